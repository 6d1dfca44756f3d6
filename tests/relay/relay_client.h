/*
 * Gives tests blocking calls with time limits over a UDP socket, a Beast WebSocket stream and a
 * bare TCP socket. The two message clients send bytes that are already encoded and pass what they
 * receive through DecodeKeeping, which stores it in the caller's buffer so the payload stays
 * readable. UdpClient counts bytes both ways, while WsClient remembers a failed read and refuses
 * later ones. RawTcp gathers what it reads as text, and Frame builds the frames to send through it
 * once Upgrade has succeeded. Each client has its own io_context and is driven by the calling
 * thread.
 */
#pragma once

// Clients of kestrove-relay for the tests: UDP and WebSocket, each waiting for
// at most a given time, and a raw TCP connection for what no proper client
// would send. Loopback only.

#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include "net/relay_protocol.h"

namespace relay_test {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace proto = net::relay;
using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kGameVersion = 0x00010000;

// Decodes from the caller's copy because `bytes` is a local of Next that is about to go. Using the
// same `keep` again overwrites the payload of the message before, so compare or copy that payload
// first.
inline std::optional<proto::Message> DecodeKeeping(const Bytes& bytes, Bytes& keep) {
    keep = bytes;
    const proto::DecodeResult result = proto::DecodeFromRelay(keep);
    return result.message;
}

// Waits until the descriptor is readable, for at most `timeout`.
inline bool Readable(int fd, std::chrono::milliseconds timeout) {
    // An error or a hang-up also makes poll return a positive count, so the read that follows must
    // check its own result. A timeout (0) and a failed poll (-1) both count as not readable.
    pollfd entry{fd, POLLIN, 0};
    return ::poll(&entry, 1, static_cast<int>(timeout.count())) > 0;
}

class UdpClient {
public:
    explicit UdpClient(std::uint16_t port)
        : m_socket(m_io, asio::ip::udp::endpoint(asio::ip::address_v4::loopback(), 0)),
          m_relay(asio::ip::address_v4::loopback(), port) {
        m_socket.non_blocking(true);
    }
    void Send(std::span<const std::uint8_t> bytes) {
        boost::system::error_code ec;
        m_socket.send_to(asio::buffer(bytes.data(), bytes.size()), m_relay, 0, ec);
        // Payload bytes only, without UDP or IP headers, as in `m_received`, so the two can be
        // compared.
        m_sent += bytes.size();
    }
    std::optional<Bytes> Receive(std::chrono::milliseconds timeout = 2000ms) {
        const Clock::time_point end = Clock::now() + timeout;
        while (true) {
            Bytes buffer(2048);
            boost::system::error_code ec;
            asio::ip::udp::endpoint from;
            // The read comes before the look at the clock, so a datagram already queued is
            // returned even when the timeout is zero.
            const std::size_t size = m_socket.receive_from(asio::buffer(buffer), from, 0, ec);
            if (!ec) {
                // Cuts the buffer to the datagram's length. An empty datagram gives an empty
                // vector, which differs from the nullopt of a timeout.
                buffer.resize(size);
                m_received += size;
                return buffer;
            }
            // Measured against the fixed `end`, so waking without a datagram does not lengthen the
            // wait. The cast rounds down: less than a millisecond left counts as none.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
            if (left <= 0ms || !Readable(m_socket.native_handle(), left)) {
                return std::nullopt;
            }
        }
    }
    // The next message, decoded; payload points into `keep`.
    std::optional<proto::Message> Next(Bytes& keep, std::chrono::milliseconds timeout = 2000ms) {
        const std::optional<Bytes> bytes = Receive(timeout);
        if (!bytes) {
            return std::nullopt;
        }
        return DecodeKeeping(*bytes, keep);
    }
    std::size_t sent() const { return m_sent; }
    std::size_t received() const { return m_received; }

private:
    asio::io_context m_io;
    asio::ip::udp::socket m_socket;
    asio::ip::udp::endpoint m_relay;
    std::size_t m_sent = 0;
    std::size_t m_received = 0;
};

class WsClient {
public:
    // Connects and upgrades; a small receive buffer makes one that stops
    // reading fill up soon.
    explicit WsClient(std::uint16_t port, int receiveBuffer = 0) : m_ws(m_io) {
        auto& socket = beast::get_lowest_layer(m_ws);
        // Opened by hand because the receive buffer has to be set before connecting: TCP settles
        // its window scaling in the opening handshake.
        socket.open(asio::ip::tcp::v4());
        if (receiveBuffer > 0) {
            socket.set_option(asio::socket_base::receive_buffer_size(receiveBuffer));
        }
        socket.connect({asio::ip::address_v4::loopback(), port});
        // This call and the connect above throw on failure, so a constructed client is an upgraded
        // one.
        m_ws.handshake("127.0.0.1:" + std::to_string(port), "/ws");
        m_ws.binary(true);
    }
    void Send(std::span<const std::uint8_t> bytes) {
        boost::system::error_code ec;
        m_ws.write(asio::buffer(bytes.data(), bytes.size()), ec);
    }
    void SendText(const std::string& text) {
        boost::system::error_code ec;
        // The text flag stays set on the stream, so it is turned back to binary afterwards for
        // later calls of Send.
        m_ws.text(true);
        m_ws.write(asio::buffer(text), ec);
        m_ws.binary(true);
    }
    asio::ip::tcp::socket& socket() { return beast::get_lowest_layer(m_ws); }
    websocket::stream<asio::ip::tcp::socket>& stream() { return m_ws; }

    // The next message, or nothing if none comes in time or the connection ends.
    std::optional<Bytes> Receive(std::chrono::milliseconds timeout = 2000ms) {
        if (m_failed) {
            return std::nullopt;
        }
        beast::flat_buffer buffer;
        bool done = false;
        boost::system::error_code error;
        m_ws.async_read(buffer, [&](boost::system::error_code ec, std::size_t) {
            done = true;
            error = ec;
        });
        // An io_context that ran out of work stays stopped, and run_for would return at once
        // without this.
        m_io.restart();
        m_io.run_for(timeout);
        if (!done) {
            boost::system::error_code ignored;
            // The pending read refers to locals of this method. Cancelling it and running the
            // context again lets its handler finish before they go out of scope.
            socket().cancel(ignored);
            m_io.restart();
            m_io.run_for(1s);
            // A cancelled read may have stopped inside a frame, so the stream is not read again.
            // `m_closed` stays false, because a timeout does not mean the relay ended the
            // connection.
            m_failed = true;
            return std::nullopt;
        }
        if (error) {
            m_failed = true;
            // A close frame, an end of file and a reset all arrive here as errors, and all count
            // as ended.
            m_closed = true;
            return std::nullopt;
        }
        const auto data = buffer.data();
        const auto* begin = static_cast<const std::uint8_t*>(data.data());
        return Bytes(begin, begin + data.size());
    }
    std::optional<proto::Message> Next(Bytes& keep, std::chrono::milliseconds timeout = 2000ms) {
        const std::optional<Bytes> bytes = Receive(timeout);
        if (!bytes) {
            return std::nullopt;
        }
        return DecodeKeeping(*bytes, keep);
    }
    // True once the relay has ended the connection, read through whatever it
    // sent before; false if it is still open after `timeout`.
    bool EndedWithin(std::chrono::milliseconds timeout) {
        const Clock::time_point end = Clock::now() + timeout;
        while (!m_failed && Clock::now() < end) {
            Receive(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()));
        }
        // After an earlier Receive that timed out, the loop is skipped and this is false at once,
        // so wait for the end only on a client whose reads have not timed out.
        return m_closed;
    }

private:
    asio::io_context m_io;
    websocket::stream<asio::ip::tcp::socket> m_ws;
    bool m_failed = false;
    bool m_closed = false;
};

// A plain TCP connection, for bytes no WebSocket library would send.
class RawTcp {
public:
    explicit RawTcp(std::uint16_t port) : m_socket(m_io) {
        m_socket.connect({asio::ip::address_v4::loopback(), port});
    }
    void Send(std::span<const std::uint8_t> bytes) {
        boost::system::error_code ec;
        // Errors are dropped because the relay may close while the test is still sending;
        // EndedWithin shows the outcome.
        asio::write(m_socket, asio::buffer(bytes.data(), bytes.size()), ec);
    }
    void Send(const std::string& text) {
        Send(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    }
    // Reads until the relay closes the connection; false if it is still
    // open after `timeout`. What was read is kept.
    bool EndedWithin(std::chrono::milliseconds timeout) {
        const Clock::time_point end = Clock::now() + timeout;
        while (true) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
            if (left <= 0ms || !Readable(m_socket.native_handle(), left)) {
                return false;
            }
            char buffer[4096];
            const ssize_t got = ::recv(m_socket.native_handle(), buffer, sizeof buffer, 0);
            // 0 is an orderly close and a negative result an error such as a reset; both mean the
            // connection is over.
            if (got <= 0) {
                return true;
            }
            m_read.append(buffer, static_cast<std::size_t>(got));
        }
    }
    const std::string& read() const { return m_read; }

    // The WebSocket upgrade, answered; after it the bytes are frames.
    bool Upgrade(std::uint16_t port) {
        Send("GET /ws HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
             "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
             "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
        const Clock::time_point end = Clock::now() + 2s;
        while (m_read.find("\r\n\r\n") == std::string::npos && Clock::now() < end) {
            if (!Readable(m_socket.native_handle(), 100ms)) {
                continue;
            }
            char c;
            // Reads one byte at a time to stop exactly after the blank line, leaving any frames
            // that follow in the socket.
            if (::recv(m_socket.native_handle(), &c, 1, 0) != 1) {
                return false;
            }
            m_read += c;
        }
        const bool upgraded = m_read.starts_with("HTTP/1.1 101");
        // Drops the HTTP head, so read() later holds only what came after the upgrade.
        m_read.clear();
        return upgraded;
    }

private:
    asio::io_context m_io;
    asio::ip::tcp::socket m_socket;
    std::string m_read;
};

// A client frame as a browser sends it: final, masked (with a zero mask, so
// the payload reads as is).
inline Bytes Frame(std::uint8_t opcode, const Bytes& payload, bool final = true, bool masked = true) {
    Bytes frame;
    // The top bit marks the last fragment: opcode 2 gives 0x82 when final and 0x02 when more
    // follows.
    frame.push_back(static_cast<std::uint8_t>((final ? 0x80 : 0) | opcode));
    const std::uint8_t mask = masked ? 0x80 : 0;
    if (payload.size() < 126) {
        frame.push_back(static_cast<std::uint8_t>(mask | payload.size()));
    } else {
        // 126 announces a two-byte length, high byte first. A masked payload of 400 bytes gives
        // 0xfe 0x01 0x90. Payloads must stay within 65535 bytes, since the eight-byte form is not
        // built here.
        frame.push_back(mask | 126);
        frame.push_back(static_cast<std::uint8_t>(payload.size() >> 8));
        frame.push_back(static_cast<std::uint8_t>(payload.size()));
    }
    if (masked) {
        frame.insert(frame.end(), 4, 0);
    }
    frame.insert(frame.end(), payload.begin(), payload.end());
    return frame;
}

}  // namespace relay_test
