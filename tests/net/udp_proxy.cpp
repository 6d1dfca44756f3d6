// A line between two programs on this machine: datagrams that reach
// 127.0.0.1:LISTEN go on to 127.0.0.1:TARGET, and the answers back to whoever
// sent them, each delayed and some lost, for SECONDS at most.
//   kestrove-udp-proxy LISTEN TARGET DELAY_MS LOSS_PERCENT SEED SECONDS
#include <asio.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <random>
#include <string>
#include <thread>
#include <vector>

using asio::ip::udp;
using Clock = std::chrono::steady_clock;

namespace {

// A datagram waiting out its delay. It owns a copy of the bytes, since the receive buffer is
// reused. `toTarget` is true for one read on the listening port, false for an answer.
struct Held {
    Clock::time_point due;
    bool toTarget;
    std::vector<unsigned char> bytes;
};

// Accepts a whole decimal argument from `low` to `high`, or exits with status 2. strtol stops at
// the first bad character, so "80x" leaves `end` on the x and is refused; a number too big for
// long is clamped and fails the range check.
int Number(const char* text, int low, int high) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (*text == '\0' || *end != '\0' || v < low || v > high) {
        std::fprintf(stderr, "kestrove-udp-proxy: bad number '%s'\n", text);
        std::exit(2);
    }
    return static_cast<int>(v);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(
            stderr, "usage: kestrove-udp-proxy LISTEN TARGET DELAY_MS LOSS_PERCENT SEED SECONDS\n");
        return 2;
    }
    const int listen = Number(argv[1], 1, 65535), target = Number(argv[2], 1, 65535);
    const int delay = Number(argv[3], 0, 5000), loss = Number(argv[4], 0, 100);
    const int seed = Number(argv[5], 0, 1 << 30), seconds = Number(argv[6], 1, 3600);
    const auto loopback = asio::ip::make_address_v4("127.0.0.1");
    asio::io_context io;
    udp::socket front(io, udp::endpoint(loopback, static_cast<unsigned short>(listen)));
    // The target sees this system-chosen port as the sender, so its answers arrive here, apart
    // from the client's datagrams.
    udp::socket back(io, udp::endpoint(loopback, 0));
    // One thread polls both sockets, so an empty one must give an error instead of blocking.
    front.non_blocking(true);
    back.non_blocking(true);
    const udp::endpoint targetEnd(loopback, static_cast<unsigned short>(target));
    // Port 0 marks that no client has sent anything yet.
    udp::endpoint client;
    std::mt19937 random(static_cast<unsigned>(seed));
    std::deque<Held> held;
    std::vector<unsigned char> buffer(2048);
    unsigned long forwarded = 0, dropped = 0;
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < end) {
        for (int side = 0; side < 2; ++side) {
            udp::socket& s = side == 0 ? front : back;
            // A bounded batch keeps a busy side from holding up the other side and the sends.
            for (int i = 0; i < 64; ++i) {
                asio::error_code ec;
                udp::endpoint from;
                const std::size_t n = s.receive_from(asio::buffer(buffer), from, 0, ec);
                if (ec) {
                    break;
                }
                // Only this machine's programs take part.
                if (!from.address().is_loopback()) {
                    continue;
                }
                if (side == 0) {
                    client = from;
                }
                // The remainder is 0 to 99, so a loss of 0 drops nothing by chance and 100 drops
                // everything.
                if (static_cast<int>(random() % 100) < loss || held.size() > 4096) {
                    ++dropped;
                    continue;
                }
                // The delay is constant and the clock steady, so the queue stays in order of `due`
                // and checking its front is enough.
                held.push_back({Clock::now() + std::chrono::milliseconds(delay), side == 0,
                                std::vector<unsigned char>(buffer.begin(), buffer.begin() + n)});
            }
        }
        while (!held.empty() && held.front().due <= Clock::now()) {
            const Held& h = held.front();
            asio::error_code ec;
            if (h.toTarget) {
                back.send_to(asio::buffer(h.bytes), targetEnd, 0, ec);
            } else if (client.port() != 0) {
                front.send_to(asio::buffer(h.bytes), client, 0, ec);
            }
            ++forwarded;
            held.pop_front();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::printf("kestrove-udp-proxy: forwarded %lu, dropped %lu\n", forwarded, dropped);
    return 0;
}
