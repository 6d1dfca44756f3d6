#include "app/recording.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <istream>
#include <streambuf>

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

constexpr auto kFlushEvery = std::chrono::seconds(1);
// What is written at once, cut at a line end: a pipe takes a write of up to
// this many bytes whole or not at all.
constexpr std::size_t kChunk = 4096;

#ifdef _WIN32
constexpr int kWriteFlags = O_WRONLY | O_CREAT | O_TRUNC | O_BINARY;
constexpr int kReadFlags = O_RDONLY | O_BINARY;
int Truncate(int fd, std::int64_t size) {
    return _chsize_s(fd, size) == 0 ? 0 : -1;
}
std::int64_t Offset(int fd) {
    return _lseeki64(fd, 0, SEEK_CUR);
}
#else
constexpr int kWriteFlags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK;
constexpr int kReadFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
int Truncate(int fd, std::int64_t size) {
    return ::ftruncate(fd, static_cast<off_t>(size));
}
std::int64_t Offset(int fd) {
    return ::lseek(fd, 0, SEEK_CUR);
}
#endif

// Opened without waiting for the other end of a fifo; what follows blocks
// as on any file.
void Block(int fd) {
#ifdef _WIN32
    (void)fd;
#else
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1) {
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
#endif
}

// A stream over a file descriptor that keeps the errno of a failed read.
class CFdReadBuf final : public std::streambuf {
public:
    explicit CFdReadBuf(int fd) : m_fd(fd) {}
    int Error() const { return m_error; }

protected:
    int_type underflow() override {
        if (gptr() < egptr()) {
            return traits_type::to_int_type(*gptr());
        }
        while (m_error == 0) {
            const auto n = ::read(m_fd, m_buffer.data(), static_cast<unsigned>(m_buffer.size()));
            if (n > 0) {
                setg(m_buffer.data(), m_buffer.data(), m_buffer.data() + n);
                return traits_type::to_int_type(*gptr());
            }
            if (n == 0) {
                break;
            }
            if (errno != EINTR) {
                m_error = errno;
            }
        }
        return traits_type::eof();
    }

private:
    int m_fd;
    int m_error = 0;
    std::array<char, 65536> m_buffer;
};

}  // namespace

CRecorder::~CRecorder() {
    if (m_fd >= 0) {
        Flush();
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
}

std::string CRecorder::Open(const std::string& path) {
#ifndef _WIN32
    // A full disk, a size limit or a reader that went away must not end the
    // game: the write that meets them fails instead, and the recording stops.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    m_fd = ::open(path.c_str(), kWriteFlags, 0666);
    if (m_fd < 0) {
        return errno == ENXIO ? "it is a fifo that nothing reads" : std::strerror(errno);
    }
    Block(m_fd);
    struct stat st {};
    m_bRegular = ::fstat(m_fd, &st) == 0 && S_ISREG(st.st_mode);
    m_path = path;
    m_lastFlush = std::chrono::steady_clock::now();
    char date[32] = "";
    const std::time_t now = std::time(nullptr);
    if (const std::tm* local = std::localtime(&now); local != nullptr) {
        std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", local);
    }
    m_pending = std::string(kRecordingMark) + ", " + date + "; kestrove-sim plays it\n";
    Flush();
    if (m_fd < 0) {
        return "it cannot be written";
    }
    return {};
}

void CRecorder::Seed(unsigned seed) {
    Write("seed " + std::to_string(seed));
}

void CRecorder::NewGame() {
    WritePendingTicks();
    Write("new");
    // New clears the key table: from here on, changes count from nothing held.
    m_keys.fill(0);
    Flush();
}

void CRecorder::Reset() {
    WritePendingTicks();
    Write("reset");
    Flush();
}

void CRecorder::Tick(const std::array<std::int32_t, 256>& keyDown) {
    for (std::size_t vk = 0; vk < keyDown.size(); ++vk) {
        if (keyDown[vk] != m_keys[vk]) {
            WritePendingTicks();
            Write((keyDown[vk] != 0 ? "down " : "up ") + std::to_string(vk));
            m_keys[vk] = keyDown[vk];
        }
    }
    ++m_nPendingTicks;
    if (std::chrono::steady_clock::now() - m_lastFlush >= kFlushEvery) {
        Flush();
    }
}

void CRecorder::Flush() {
    WritePendingTicks();
    m_lastFlush = std::chrono::steady_clock::now();
    std::size_t done = 0;
    while (m_fd >= 0 && done < m_pending.size()) {
        // Whole lines only, so that a write that fails part of the way can be
        // taken back to a line end.
        std::size_t size = std::min(kChunk, m_pending.size() - done);
        if (const std::size_t end = m_pending.rfind('\n', done + size - 1);
            done + size < m_pending.size() && end != std::string::npos && end >= done) {
            size = end + 1 - done;
        }
        const std::int64_t before = m_bRegular ? Offset(m_fd) : -1;
        std::size_t put = 0;
        int error = 0;
        while (put < size && error == 0) {
            const auto n =
                ::write(m_fd, m_pending.data() + done + put, static_cast<unsigned>(size - put));
            if (n > 0) {
                put += static_cast<std::size_t>(n);
            } else if (n == 0 || errno != EINTR) {
                error = n == 0 ? EIO : errno;
            }
        }
        if (error == 0) {
            done += size;
            continue;
        }
        // What went out of this piece is taken back: the file ends at a line end.
        if (put > 0 && before >= 0) {
            Truncate(m_fd, before);
        }
        Stop(error);
    }
    m_pending.erase(0, done);
    if (m_fd < 0) {
        m_pending.clear();
    }
}

void CRecorder::WritePendingTicks() {
    if (m_nPendingTicks != 0) {
        const std::uint64_t ticks = m_nPendingTicks;
        m_nPendingTicks = 0;
        Write(ticks == 1 ? "tick" : "tick " + std::to_string(ticks));
    }
}

void CRecorder::Write(const std::string& line) {
    if (m_fd < 0) {
        return;
    }
    m_pending += line;
    m_pending += '\n';
    if (m_pending.size() >= kChunk) {
        Flush();
    }
}

void CRecorder::Stop(int error) {
    // The game goes on; only the recording stops, and says so once.
    std::fprintf(stderr, "kestrove: cannot write '%s': %s; the recording stops here\n",
                 m_path.c_str(), std::strerror(error));
    ::close(m_fd);
    m_fd = -1;
}

bool ReadRecording(const std::string& path, std::vector<ScriptStep>& steps, std::string& problem) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        return false;
    }
    const int fd = ::open(path.c_str(), kReadFlags);
    if (fd < 0) {
        return false;
    }
    Block(fd);
    CFdReadBuf buffer(fd);
    std::istream in(&buffer);
    CScriptReader reader(in);
    problem.clear();
    for (ScriptStep step;;) {
        const CScriptReader::Result result = reader.Next(step);
        if (buffer.Error() != 0 || in.bad()) {
            problem = std::string("cannot read it: ") +
                      std::strerror(buffer.Error() != 0 ? buffer.Error() : EIO);
            break;
        }
        if (result == CScriptReader::Result::End) {
            break;
        }
        if (result == CScriptReader::Result::Error) {
            problem = reader.Error();
            break;
        }
        if (step.kind != ScriptStep::Kind::Dump && step.kind != ScriptStep::Kind::Hash &&
            step.kind != ScriptStep::Kind::Paint) {
            steps.push_back(step);
        }
    }
    ::close(fd);
    return true;
}
