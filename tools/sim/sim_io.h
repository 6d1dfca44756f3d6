#pragma once

#include <array>
#include <ios>
#include <span>
#include <streambuf>
#include <string>

// Stream buffers straight over a file descriptor. Unlike the standard streams
// they keep the errno of a failed read or write, so an error can say why.
class CFdBuf : public std::streambuf {
public:
    // The errno of the first failed read or write, or 0.
    int Error() const { return m_error; }

protected:
    explicit CFdBuf(int fd) : m_fd(fd) {}

    int m_fd;
    int m_error = 0;
};

class CFdReadBuf final : public CFdBuf {
public:
    explicit CFdReadBuf(int fd) : CFdBuf(fd) {}

protected:
    int_type underflow() override;

private:
    std::array<char, 65536> m_buffer;
};

class CFdWriteBuf final : public CFdBuf {
public:
    explicit CFdWriteBuf(int fd);
    ~CFdWriteBuf() override { Drain(); }

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    bool Drain();

    std::array<char, 65536> m_buffer;
};

// Whether a read or write on a stream failed, an end of file aside.
bool IoFailed(const std::ios& stream);

// Why a read or write on a stream failed, as strerror says it. Streams that
// do not tell are reported as an input/output error.
std::string IoFailure(const std::ios& stream);

// Writes all of bytes to the file at path and closes it. A regular file, or a
// name that does not exist yet, is written beside it under a temporary name
// and renamed into place, so a failed write leaves nothing half-written
// under its name; anything else (a device, a fifo) is written directly.
// Returns strerror of what failed, or an empty string.
std::string WriteWholeFile(const std::string& path, std::span<const unsigned char> bytes);

// Writes a picture of paint to path as WriteWholeFile does, but never
// through a symbolic link that path names, nor over a regular file that is
// not a picture paint could have written (a PNG of 600 x 440): a script
// cannot destroy other files. Returns what is wrong, or an empty string.
std::string WritePicture(const std::string& path, std::span<const unsigned char> png);

// Opens a script for reading; a descriptor, or -1 with errno set.
int OpenScript(const std::string& path);
int CloseDescriptor(int fd);

// The standard descriptors as every system numbers them.
constexpr int kStdIn = 0;
constexpr int kStdOut = 1;

// Makes sure descriptors 0, 1 and 2 are open, so that no file the program opens
// takes the place of a closed standard stream. A closed one is replaced by a
// descriptor that fails every read or write on it with EBADF, as before.
// On Windows it puts them into binary mode instead.
void GuardStandardDescriptors();
