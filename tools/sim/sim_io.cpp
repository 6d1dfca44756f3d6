#include "tools/sim/sim_io.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>

#include <filesystem>
#include <system_error>
#else
#include <unistd.h>
#endif

namespace {

std::string Reason(int error) {
    return std::strerror(error);
}

// read and write as every system has them; Windows' take an unsigned count.
constexpr std::size_t kMostAtOnce = 1 << 30;

long long ReadSome(int fd, void* buffer, std::size_t size) {
#ifdef _WIN32
    return ::_read(fd, buffer, static_cast<unsigned>(std::min(size, kMostAtOnce)));
#else
    return ::read(fd, buffer, std::min(size, kMostAtOnce));
#endif
}

long long WriteSome(int fd, const void* bytes, std::size_t size) {
#ifdef _WIN32
    return ::_write(fd, bytes, static_cast<unsigned>(std::min(size, kMostAtOnce)));
#else
    return ::write(fd, bytes, std::min(size, kMostAtOnce));
#endif
}

// Opens a file only to read its first bytes: never through a link, and a
// fifo with no writer does not block.
int OpenForLook(const std::string& path) {
#ifdef _WIN32
    return ::_open(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
#else
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
#endif
}

// Whether the file starts as a picture paint writes: a PNG of 600 x 440.
bool IsScenePicture(const std::string& path) {
    static constexpr unsigned char kStart[] = {
        0x89, 'P', 'N',      'G',        '\r', '\n', 0x1a, '\n',  // the signature
        0,    0,   0,        13,         'I',  'H',  'D',  'R',   // the header chunk
        0,    0,   600 >> 8, 600 & 0xff,                          // width
        0,    0,   440 >> 8, 440 & 0xff,                          // height
    };
    const int fd = OpenForLook(path);
    if (fd < 0) {
        return false;
    }
    unsigned char start[sizeof kStart] = {};
    std::size_t got = 0;
    while (got < sizeof start) {
        const long long n = ReadSome(fd, start + got, sizeof start - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    CloseDescriptor(fd);
    return got == sizeof start && std::memcmp(start, kStart, sizeof start) == 0;
}

// Returns 0 or the errno of the write that failed.
int WriteAll(int fd, std::span<const unsigned char> bytes) {
    while (!bytes.empty()) {
        const long long n = WriteSome(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    return 0;
}

#ifdef _WIN32

// Windows: the bytes go beside the file under a temporary name, which then
// replaces it; a name that is no regular file (a device) is written directly.
std::string WriteFileAt(const std::string& path, std::span<const unsigned char> bytes) {
    const int fd = ::_open(path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT,
                           _S_IREAD | _S_IWRITE);
    if (fd < 0) {
        return Reason(errno);
    }
    int error = WriteAll(fd, bytes);
    if (::_close(fd) != 0 && error == 0) {
        error = errno;
    }
    return error == 0 ? std::string() : Reason(error);
}

#else

// Devices and fifos cannot be replaced by a rename: they get the bytes as they come.
std::string WriteDirectly(const std::string& path, std::span<const unsigned char> bytes,
                          int flags = 0) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | flags, 0666);
    if (fd < 0) {
        return Reason(errno);
    }
    int error = WriteAll(fd, bytes);
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    return error == 0 ? std::string() : Reason(error);
}

std::string WriteByRenaming(const std::string& target, mode_t mode,
                            std::span<const unsigned char> bytes) {
    const std::size_t slash = target.rfind('/');
    std::string temp = target.substr(0, slash == std::string::npos ? 0 : slash + 1);
    temp += ".kestrove-sim-XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        return Reason(errno);
    }
    int error = ::fchmod(fd, mode) == 0 ? 0 : errno;
    if (error == 0) {
        error = WriteAll(fd, bytes);
    }
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error == 0 && ::rename(temp.c_str(), target.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        ::unlink(temp.c_str());
        return Reason(error);
    }
    return {};
}

mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

#endif

}  // namespace

CFdReadBuf::int_type CFdReadBuf::underflow() {
    if (gptr() < egptr()) {
        return traits_type::to_int_type(*gptr());
    }
    if (m_error != 0) {
        return traits_type::eof();
    }
    for (;;) {
        const long long n = ReadSome(m_fd, m_buffer.data(), m_buffer.size());
        if (n > 0) {
            setg(m_buffer.data(), m_buffer.data(), m_buffer.data() + n);
            return traits_type::to_int_type(*gptr());
        }
        if (n == 0) {
            return traits_type::eof();
        }
        if (errno != EINTR) {
            m_error = errno;
            return traits_type::eof();
        }
    }
}

CFdWriteBuf::CFdWriteBuf(int fd) : CFdBuf(fd) {
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
}

bool CFdWriteBuf::Drain() {
    if (m_error != 0) {
        return false;
    }
    const auto* data = reinterpret_cast<const unsigned char*>(pbase());
    m_error = WriteAll(m_fd, {data, static_cast<std::size_t>(pptr() - pbase())});
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
    return m_error == 0;
}

CFdWriteBuf::int_type CFdWriteBuf::overflow(int_type c) {
    if (!Drain()) {
        return traits_type::eof();
    }
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

int CFdWriteBuf::sync() {
    return Drain() ? 0 : -1;
}

std::string IoFailure(const std::ios& stream) {
    const auto* buf = dynamic_cast<const CFdBuf*>(stream.rdbuf());
    return Reason(buf != nullptr && buf->Error() != 0 ? buf->Error() : EIO);
}

bool IoFailed(const std::ios& stream) {
    const auto* buf = dynamic_cast<const CFdBuf*>(stream.rdbuf());
    return stream.bad() || (buf != nullptr && buf->Error() != 0);
}

#ifdef _WIN32

std::string WriteWholeFile(const std::string& path, std::span<const unsigned char> bytes) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        return WriteFileAt(path, bytes);
    }
    const std::string temp = path + ".kestrove-sim-part";
    if (std::string reason = WriteFileAt(temp, bytes); !reason.empty()) {
        std::filesystem::remove(temp, ec);
        return reason;
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return ec.message();
    }
    return {};
}

std::string WritePicture(const std::string& path, std::span<const unsigned char> png) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::symlink_status(path, ec);
    if (std::filesystem::is_symlink(status)) {
        return "it is a symbolic link";
    }
    if (std::filesystem::is_regular_file(status) && !IsScenePicture(path)) {
        return "it is not a picture kestrove-sim painted";
    }
    return WriteWholeFile(path, png);
}

void GuardStandardDescriptors() {
    // The output is the same bytes as on every other system: no line end
    // becomes CR LF on the way out. The script reader takes either.
    for (int fd = 0; fd <= 2; ++fd) {
        ::_setmode(fd, _O_BINARY);
    }
}

int OpenScript(const std::string& path) {
    return ::_open(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

int CloseDescriptor(int fd) {
    return ::_close(fd);
}

#else

std::string WriteWholeFile(const std::string& path, std::span<const unsigned char> bytes) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        struct stat link {};
        // A folder's name, a path that cannot be looked up, a link to nowhere:
        // the open says what is wrong, or creates what the link names.
        if (errno != ENOENT || path.ends_with('/') || ::lstat(path.c_str(), &link) == 0) {
            return WriteDirectly(path, bytes);
        }
        return WriteByRenaming(path, NewFileMode(), bytes);
    }
    if (!S_ISREG(st.st_mode)) {
        return WriteDirectly(path, bytes);
    }
    // Through a link, the file it names is replaced, not the link.
    char* real = ::realpath(path.c_str(), nullptr);
    if (real == nullptr) {
        return Reason(errno);
    }
    const std::string target = real;
    std::free(real);
    return WriteByRenaming(target, st.st_mode & 0777, bytes);
}

std::string WritePicture(const std::string& path, std::span<const unsigned char> png) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT && !path.ends_with('/')) {
            return WriteByRenaming(path, NewFileMode(), png);
        }
        return WriteDirectly(path, png, O_NOFOLLOW);
    }
    if (S_ISLNK(st.st_mode)) {
        return "it is a symbolic link";
    }
    if (!S_ISREG(st.st_mode)) {
        return WriteDirectly(path, png, O_NOFOLLOW);
    }
    if (!IsScenePicture(path)) {
        return "it is not a picture kestrove-sim painted";
    }
    // The rename replaces the name itself, whatever took its place meanwhile.
    return WriteByRenaming(path, st.st_mode & 0777, png);
}

void GuardStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            // Open for the other direction, so that using it still fails.
            const int placeholder = ::open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
            if (placeholder >= 0 && placeholder != fd) {
                ::dup2(placeholder, fd);
                ::close(placeholder);
            }
        }
    }
}

int OpenScript(const std::string& path) {
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

int CloseDescriptor(int fd) {
    return ::close(fd);
}

#endif
