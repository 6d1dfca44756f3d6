#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include <boost/asio/io_context.hpp>

// kestrove-relay: seats two players in a room by a short code and forwards
// their packets unread, fans the host's feed out to spectators, and serves the
// browser build. One port: UDP for the relay's datagrams, TCP for HTTP and
// WebSocket (/ws). Everything runs on the one io_context it is given, on one
// thread; nothing here is safe to call from another.
namespace relay {

// Every bound the relay keeps. The defaults suit a public server; the tests
// and the load benchmark shorten or widen them.
struct Limits {
    std::size_t maxRooms = 2000;
    std::size_t maxSpectators = 16;  // per room
    // UDP clients and TCP connections from one address together.
    std::size_t maxPerAddress = 16;
    std::size_t maxConnections = 4096;  // TCP connections in all
    std::size_t maxUdpClients = 8192;
    // Messages a client may send per second (and in one burst) before it is cut off.
    unsigned messagesPerSecond = 50;
    // Host, Join and Watch requests per address per ten seconds.
    unsigned requestsPer10s = 5;
    std::chrono::milliseconds handshakeTimeout{5000};
    std::chrono::milliseconds idleTimeout{10000};
    // The feed kept per room for spectators who come late.
    std::size_t feedRetention = 256 * 1024;
    // What may wait to be written to one WebSocket client; more and it is cut off.
    std::size_t sendQueue = 384 * 1024;
    // Largest HTTP request head.
    std::size_t maxRequestBytes = 8 * 1024;
};

struct Config {
    std::string bindAddress;  // empty: every address, IPv6 and IPv4
    std::uint16_t port = 0;   // 0: any free port (the tests)
    std::filesystem::path webDir;
    Limits limits;
};

// What the relay holds now, for the tests and the benchmark.
struct Counts {
    std::size_t rooms = 0;
    std::size_t udpClients = 0;
    std::size_t tcpConnections = 0;
    std::size_t cutOff = 0;  // clients ended for what they sent or failed to read
};

class Server {
public:
    // Log lines (one per room event) go to log.
    Server(boost::asio::io_context& io, Config config, std::ostream& log);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Opens the sockets; an error sentence, or empty.
    std::string Start();
    // The port both sockets listen on (after Start).
    std::uint16_t Port() const;
    // Closes every socket and room; the io_context then runs out of work.
    void Stop();
    Counts GetCounts() const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

}  // namespace relay
