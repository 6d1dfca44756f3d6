#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Reading and writing the integers of every message the game and its relay send.
namespace net {

// Little-endian on the wire, whatever the machine.
class Writer {
public:
    explicit Writer(std::vector<std::uint8_t>& out) : m_out(out) {}
    void U8(std::uint8_t v) { m_out.push_back(v); }
    void U16(std::uint16_t v) {
        U8(static_cast<std::uint8_t>(v));
        U8(static_cast<std::uint8_t>(v >> 8));
    }
    void U32(std::uint32_t v) {
        U16(static_cast<std::uint16_t>(v));
        U16(static_cast<std::uint16_t>(v >> 16));
    }
    void U64(std::uint64_t v) {
        U32(static_cast<std::uint32_t>(v));
        U32(static_cast<std::uint32_t>(v >> 32));
    }

private:
    std::vector<std::uint8_t>& m_out;
};

// Every read is checked against the end; a short packet leaves the reader
// failed and the values zero.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
    std::uint8_t U8() {
        if (m_pos >= m_bytes.size()) {
            m_bFailed = true;
            return 0;
        }
        return m_bytes[m_pos++];
    }
    std::uint16_t U16() {
        const std::uint16_t lo = U8();
        return static_cast<std::uint16_t>(lo | (U8() << 8));
    }
    std::uint32_t U32() {
        const std::uint32_t lo = U16();
        return lo | (std::uint32_t{U16()} << 16);
    }
    std::uint64_t U64() {
        const std::uint64_t lo = U32();
        return lo | (std::uint64_t{U32()} << 32);
    }
    std::size_t Left() const { return m_bFailed ? 0 : m_bytes.size() - m_pos; }
    bool Failed() const { return m_bFailed; }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_pos = 0;
    bool m_bFailed = false;
};

}  // namespace net
