/*
 * Reads the command line into a relay configuration, checks it, and runs the server on one thread
 * until SIGINT or SIGTERM. Options are taken strictly in pairs of name and value, and the first
 * bad one ends the program before a socket is opened. After the loop the two timeouts are copied
 * back into the limits, and the send queue is checked against the feed retention. The server must
 * have started before the event loop runs, and the signal handler ends that loop by stopping first
 * the server and then the loop itself.
 */
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>

#include "net/relay_protocol.h"
#include "tools/relay/relay_server.h"

#ifndef KESTROVE_RELAY_WEB_DIR
// Must stay a string literal when a build overrides it, because the usage text joins it to its
// neighbours at compile time.
#define KESTROVE_RELAY_WEB_DIR "/usr/share/kestrove/web"
#endif

namespace {

// The defaults in this text are written by hand, apart from the web directory. The real ones come
// from the relay's Limits and kDefaultPort, so a change there has to be repeated here.
constexpr const char* kUsage =
    "usage: kestrove-relay [OPTION]...\n"
    "Seats two Kestrove players in a room by a short code and forwards their\n"
    "packets (UDP, or WebSocket at /ws), lets others watch a room, and serves\n"
    "the browser build over HTTP, all on one port. Logs one line per room event.\n"
    "  --port N               UDP and TCP port (default 47821)\n"
    "  --bind ADDRESS         listen on this address only (default: every address)\n"
    "  --web DIR              the browser build to serve (default " KESTROVE_RELAY_WEB_DIR
    ")\n"
    "  --max-rooms N          rooms at once (default 2000)\n"
    "  --max-spectators N     spectators per room (default 16)\n"
    "  --max-per-address N    UDP clients and TCP connections per address (default 16)\n"
    "  --max-connections N    TCP connections in all (default 4096)\n"
    "  --max-udp-clients N    UDP clients in all (default 8192)\n"
    "  --rate N               messages per second a client may send (default 50)\n"
    "  --requests N           host, join and watch requests per address per 10 s\n"
    "                         (default 5)\n"
    "  --handshake-timeout MS time to prove an address or send a first request\n"
    "                         (default 5000)\n"
    "  --idle-timeout MS      silence that ends a client (default 10000)\n"
    "  --feed-retention BYTES feed kept per room for late spectators (default 262144)\n"
    "  --send-queue BYTES     output a WebSocket client may leave unread before it\n"
    "                         is cut off (default 393216)\n"
    "  --help                 print this help\n";

// Returns 2, the exit status for a bad command line; a relay that fails to start exits with 1
// instead.
int Fail(const std::string& what) {
    std::cerr << "kestrove-relay: " << what << '\n';
    return 2;
}

// Accepts the text only if the whole of it is one decimal number within low and high, both
// included. "12x", "" and " 5" fail, "-1" fails for the unsigned types used here, and "70000" read
// as a 16-bit port fails as out of range instead of wrapping. On failure out keeps its old value,
// so the defaults survive.
template <class Number>
bool ParseNumber(std::string_view text, Number low, Number high, Number& out) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
        return false;
    }
    out = value;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    relay::Config config;
    config.port = net::relay::kDefaultPort;
    config.webDir = KESTROVE_RELAY_WEB_DIR;
    relay::Limits& limits = config.limits;
    // Kept as plain integers while options are read, since std::from_chars cannot fill a duration.
    std::uint64_t handshakeMs = static_cast<std::uint64_t>(limits.handshakeTimeout.count());
    std::uint64_t idleMs = static_cast<std::uint64_t>(limits.idleTimeout.count());

    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            // A failed flush, such as a full disk behind a redirect, turns into exit status 1.
            return std::cout.flush() ? 0 : 1;
        }
        if (arg.size() < 2 || arg.substr(0, 2) != "--") {
            return Fail("unexpected argument '" + std::string(arg) + "' (see --help)");
        }
        if (i + 1 >= argc) {
            return Fail(std::string(arg) + " needs a value (see --help)");
        }
        // The next word is the value whatever it looks like: in "--port --bind" the word "--bind"
        // is taken as the port and refused as a number.
        const std::string_view value = argv[++i];
        const auto bad = [&](const char* expected) {
            return Fail("bad " + std::string(arg) + " value '" + std::string(value) +
                        "': expected " + expected);
        };
        constexpr std::size_t kMany = 1'000'000;
        if (arg == "--port") {
            // Port 0 is refused here, although the server's Start accepts it from a Config filled
            // in by other code and then picks a free port.
            if (!ParseNumber<std::uint16_t>(value, 1, 65535, config.port)) {
                return bad("1 to 65535");
            }
        } else if (arg == "--bind") {
            config.bindAddress = value;
        } else if (arg == "--web") {
            config.webDir = value;
        } else if (arg == "--max-rooms") {
            if (!ParseNumber<std::size_t>(value, 1, kMany, limits.maxRooms)) {
                return bad("1 to 1000000");
            }
        } else if (arg == "--max-spectators") {
            // Zero is a valid choice and turns spectators away altogether.
            if (!ParseNumber<std::size_t>(value, 0, 10'000, limits.maxSpectators)) {
                return bad("0 to 10000");
            }
        } else if (arg == "--max-per-address") {
            if (!ParseNumber<std::size_t>(value, 1, kMany, limits.maxPerAddress)) {
                return bad("1 to 1000000");
            }
        } else if (arg == "--max-connections") {
            if (!ParseNumber<std::size_t>(value, 1, kMany, limits.maxConnections)) {
                return bad("1 to 1000000");
            }
        } else if (arg == "--max-udp-clients") {
            if (!ParseNumber<std::size_t>(value, 1, kMany, limits.maxUdpClients)) {
                return bad("1 to 1000000");
            }
        } else if (arg == "--rate") {
            if (!ParseNumber<unsigned>(value, 1, 100'000, limits.messagesPerSecond)) {
                return bad("1 to 100000");
            }
        } else if (arg == "--requests") {
            if (!ParseNumber<unsigned>(value, 1, 100'000, limits.requestsPer10s)) {
                return bad("1 to 100000");
            }
        } else if (arg == "--handshake-timeout") {
            if (!ParseNumber<std::uint64_t>(value, 100, 600'000, handshakeMs)) {
                return bad("100 to 600000 milliseconds");
            }
        } else if (arg == "--idle-timeout") {
            if (!ParseNumber<std::uint64_t>(value, 100, 3'600'000, idleMs)) {
                return bad("100 to 3600000 milliseconds");
            }
        } else if (arg == "--feed-retention") {
            if (!ParseNumber<std::size_t>(value, 0, 64 << 20, limits.feedRetention)) {
                return bad("0 to 67108864 bytes");
            }
        } else if (arg == "--send-queue") {
            if (!ParseNumber<std::size_t>(value, 4096, 256 << 20, limits.sendQueue)) {
                return bad("4096 to 268435456 bytes");
            }
        } else {
            return Fail("unknown option '" + std::string(arg) + "' (see --help)");
        }
    }
    // Only now, so that a timeout given twice ends up with its last value.
    limits.handshakeTimeout = std::chrono::milliseconds(handshakeMs);
    limits.idleTimeout = std::chrono::milliseconds(idleMs);
    // A late spectator is sent the whole kept feed at once.
    if (limits.sendQueue < limits.feedRetention + net::relay::kMaxMessageSize) {
        // Checked after the loop because the two options may come in either order. With the
        // defaults named in the usage text, --feed-retention 400000 alone fails, as it exceeds the
        // queue of 393216.
        return Fail("--send-queue must be at least --feed-retention + 600");
    }

    // The hint of 1 promises that a single thread runs this context, which the server relies on:
    // it keeps its tables without locks.
    boost::asio::io_context io(1);
    // Declared after io, so it is destroyed first, while the context its sockets and timer belong
    // to still exists.
    relay::Server server(io, config, std::cout);
    if (const std::string error = server.Start(); !error.empty()) {
        std::cerr << "kestrove-relay: " << error << '\n';
        return 1;
    }
    std::cout << "kestrove-relay listening on "
              << (config.bindAddress.empty() ? "*" : config.bindAddress) << " port "
              << server.Port() << " (UDP and TCP), serving " << config.webDir.string() << std::endl;
    boost::asio::signal_set signals(io, SIGINT, SIGTERM);
    signals.async_wait([&](const boost::system::error_code& ec, int signal) {
        // Set when the wait was cancelled, in which case no signal has arrived.
        if (ec) {
            return;
        }
        std::cout << "kestrove-relay stopping on " << (signal == SIGTERM ? "SIGTERM" : "SIGINT")
                  << std::endl;
        server.Stop();
        // Makes run return without waiting for handlers still outstanding, such as those of the
        // sockets just closed.
        io.stop();
    });
    // A client that vanished mid-write must not end the relay.
    std::signal(SIGPIPE, SIG_IGN);
    // Blocks for the relay's whole life: the server keeps rearming its own operations, so the
    // context does not run out of work before the handler above stops it.
    io.run();
    return 0;
}
