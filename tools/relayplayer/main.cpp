// kestrove-relay-player: one side of a relayed match with no window. It
// hosts, joins or watches through a relay, the computer pressing the keys,
// and prints every confirmed tick's hash, so that tests can hold the sides
// of a match against each other.

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>

#include "game/computer.h"
#include "game/gamestate.h"
#include "game/input.h"
#include "net/linked_player.h"
#include "net/net_game.h"
#include "net/relay_link.h"
#include "net/relay_protocol.h"
#include "net/udp_links.h"

namespace {

// The major number sits from bit 16 up, the minor in bits 8 to 15 and the patch below: 1.2.3 gives
// 0x010203. A minor or patch above 255 would run into the field above it.
constexpr std::uint32_t kGameVersion =
    (KESTROVE_VERSION_MAJOR << 16) | (KESTROVE_VERSION_MINOR << 8) | KESTROVE_VERSION_PATCH;

constexpr const char* kUsage =
    "usage: kestrove-relay-player --relay HOST[:PORT] (--host | --join CODE | --watch CODE)\n"
    "                             [--computer LEVEL] [--seed N] [--delay N] [--timeout SECONDS]\n"
    "Plays one side of a match through a relay with no window, the computer\n"
    "pressing the keys, until the first game has a winner.\n"
    "  --relay HOST[:PORT]  the relay (UDP port 47821 by default)\n"
    "  --host               open a room; prints 'code CODE' once the relay gives one\n"
    "  --join CODE          play in the room CODE\n"
    "  --watch CODE         watch the room CODE, playing its feed\n"
    "  --computer LEVEL     easy, normal (the default) or hard\n"
    "  --seed N             the host's seed (by default a random one)\n"
    "  --delay N            input delay in ticks, 0 to 3 (by default as the line needs)\n"
    "  --timeout SECONDS    give up after this long (600 by default)\n"
    "Prints 'tick N HASH' for every confirmed (watching: played) tick, 'final N HASH'\n"
    "at the tick that found the winner, and exits 0; 1 when the match fails, 2 for\n"
    "bad use.\n";

int BadUse(const std::string& text) {
    std::fprintf(stderr, "kestrove-relay-player: %s\n", text.c_str());
    return 2;
}

int Failed(const std::string& text) {
    std::fprintf(stderr, "kestrove-relay-player: %s\n", text.c_str());
    return 1;
}

// Takes at most 12 digits, leading zeros included, so the value stays below 10^12 and cannot
// overflow before it is compared with max. A number over max has already been written to value by
// then, so value means something only when the result is true.
bool ParseNumber(std::string_view text, unsigned long long max, unsigned long long& value) {
    if (text.empty() || text.size() > 12) {
        return false;
    }
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value <= max;
}

// The steady clock does not jump when the system's time is set, so the timeouts hold. Its starting
// point is arbitrary: only differences between two readings mean anything.
net::Ms SteadyMs() {
    return static_cast<net::Ms>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::steady_clock::now().time_since_epoch())
                                    .count());
}

// The hash is padded to 16 hex digits, so the lines of two sides can be compared as text. Each
// line is flushed at once, since output to a pipe is otherwise held back until a buffer fills.
void PrintTick(const char* what, net::Tick tick, std::uint64_t hash) {
    std::printf("%s %u %016llx\n", what, tick, static_cast<unsigned long long>(hash));
    std::fflush(stdout);
}

struct Options {
    std::string relayHost;
    std::uint16_t relayPort = net::relay::kDefaultPort;
    net::RelayRole role = net::RelayRole::Host;
    // role starts as Host, so this flag tells a role that was asked for from the default. It also
    // refuses a second role.
    bool bRole = false;
    net::relay::Code code{};
    ComputerLevel level = ComputerLevel::Normal;
    // Empty until --seed is given, in which case Play draws a random one; 0 is a seed like any
    // other.
    std::optional<std::uint32_t> seed;
    // -1 stands for no --delay, as the option itself takes only 0 to 3.
    int nDelay = -1;
    net::Ms timeoutMs = 600 * 1000;
};

// Plays the relay's feed into a game of its own until a tick has a winner, the match ends, the
// link fails or the time runs out. The callback only prints and sets bWon; leaving waits until
// Pump has returned.
int Watch(const Options& o, std::unique_ptr<net::CUdpRelayTransport> transport) {
    GameState game;
    net::CNetGame netGame(game);
    net::RelayClientConfig config;
    config.role = net::RelayRole::Watch;
    config.gameVersion = kGameVersion;
    config.code = o.code;
    const std::string relayName = o.relayHost + ":" + std::to_string(o.relayPort);
    net::CRelayWatch watch(std::move(transport), netGame, config, relayName);
    const net::Ms start = SteadyMs();
    bool bWon = false;
    for (net::Ms now = start; now - start < o.timeoutMs; now = SteadyMs()) {
        watch.Pump(now, false, [&](net::Tick t) {
            // One Pump may play several ticks. Those after the winner's are dropped here, so
            // 'final' stays the last line.
            if (bWon) {
                return;
            }
            // The hash is taken from the game as it stands, so it belongs to t only while the
            // callback runs before the next tick is played.
            PrintTick("tick", t, netGame.HashState());
            if (!bWon && netGame.EventsAt(t).winners.count > 0) {
                bWon = true;
                PrintTick("final", t, netGame.HashState());
            }
        });
        // The players print no tick past the winner's; neither does the spectator.
        if (bWon) {
            watch.Leave();
            return 0;
        }
        // Tested after the win, so a match that finishes or fails in the same pass that found its
        // winner still exits 0.
        if (watch.Finished()) {
            watch.Leave();
            return Failed("the match ended without a winner");
        }
        if (const std::string failure = watch.Failure(); !failure.empty()) {
            return Failed(failure);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    watch.Leave();
    return Failed("gave up after " + std::to_string(o.timeoutMs / 1000) + " s");
}

// Plays one side, host or joiner, with the computer choosing its keys. Step returns the ticks
// confirmed in each pass, and these are printed up to the winner's. The loop then goes on for a
// while, because the other side may still need this one to confirm the same tick.
int Play(const Options& o, std::unique_ptr<net::CUdpRelayTransport> transport) {
    GameState game;
    net::CNetGame netGame(game);
    const bool bHost = o.role == net::RelayRole::Host;
    std::random_device device;
    net::RelayClientConfig config;
    config.role = o.role;
    config.gameVersion = kGameVersion;
    config.code = o.code;
    net::PeerConfig peer;
    peer.bHost = bHost;
    peer.gameVersion = kGameVersion;
    // The link below is given this same value, so a random seed is drawn once and kept in peer.
    peer.seed = o.seed ? *o.seed : device();
    // Setting the lowest bit keeps the token from ever being 0.
    peer.token = device() | 1;
    peer.nonce = device();
    peer.inputDelay = o.nDelay;
    const std::string relayName = o.relayHost + ":" + std::to_string(o.relayPort);
    net::CRelayMatchLink link(std::move(transport), config, relayName, peer.seed);
    net::LinkedPlayer player(netGame, link, peer);
    CComputerPlayer computer(bHost ? 0 : 1, o.level);
    // The lambda holds game by reference, so each call decides on the game as it stands at that
    // moment, not as it was here.
    const auto keys = [&] { return net::Input{InputOf(computer.Decide(game))}; };

    const net::Ms start = SteadyMs();
    bool bCodeShown = false;
    std::optional<net::Tick> winner;
    std::optional<net::Ms> wonAt;
    for (net::Ms now = start; now - start < o.timeoutMs; now = SteadyMs()) {
        for (const net::ConfirmedTick& t : player.Step(now, keys)) {
            // A step can confirm ticks beyond the winner's; skipping them keeps 'final' the last
            // tick line and winner the first one found.
            if (winner) {
                continue;
            }
            PrintTick("tick", t.tick, t.hash);
            if (netGame.EventsAt(t.tick).winners.count > 0) {
                winner = t.tick;
                wonAt = now;
                PrintTick("final", t.tick, t.hash);
            }
        }
        // The code is not there at the start, so each pass looks for it until it has been printed
        // once. It is flushed at once because whoever starts the joiner needs it while this side
        // is still running.
        if (bHost && !bCodeShown && link.Client().HasCode()) {
            bCodeShown = true;
            std::printf("code %s\n", net::relay::FormatCode(link.Client().Code()).c_str());
            std::fflush(stdout);
        }
        if (winner) {
            // The host leaves once the joiner has confirmed the winning tick
            // too (its hashes say so), so neither side stops short of it.
            const net::RollbackSession* s = player.Peer().Session();
            // With the winner at tick 500, at least 501 hashes must have come from the other side.
            // Without a session there is nothing to count, and the host waits for its time limit.
            const bool joinerThere = s != nullptr && s->RemoteHashCount() > *winner;
            // After 10 seconds the host stops waiting for the joiner's hashes. It has its winner,
            // so it still exits 0.
            if (bHost && (joinerThere || now - *wonAt > 10000)) {
                player.Leave(now);
                return 0;
            }
            // The joiner lets the host end the match first. Its limit is 5 seconds longer than the
            // host's, so a host that waits its full 10 seconds can normally still leave before the
            // joiner gives up.
            if (!bHost && (player.Ended() || now - *wonAt > 15000)) {
                player.Leave(now);
                return 0;
            }
        } else if (player.Ended()) {
            // Reached only while there is no winner; after one, the match ending is the normal way
            // out. EndText can be empty, so a general text takes its place.
            return Failed(player.EndText().empty() ? "the match ended" : player.EndText());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The loop's now is out of scope here, so the clock is read again. The timeout runs from the
    // start and covers the wait after a win too.
    player.Leave(SteadyMs());
    return Failed("gave up after " + std::to_string(o.timeoutMs / 1000) + " s");
}

}  // namespace

// Reads the options into o, then opens the transport and hands it over to Watch or Play, which
// owns it from there. Options are taken from left to right: a bad one before --help is reported,
// one after it is not reached. A repeated option replaces its earlier value, except the role,
// which may be given once.
int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--host") {
            if (o.bRole) {
                return BadUse("give one of --host, --join and --watch");
            }
            o.bRole = true;
            o.role = net::RelayRole::Host;
            continue;
        }
        // Names are checked before a value is asked for, so an unknown option at the end of the
        // line is called unknown, not short of a value.
        const bool takesValue = arg == "--relay" || arg == "--join" || arg == "--watch" ||
                                arg == "--computer" || arg == "--seed" || arg == "--delay" ||
                                arg == "--timeout";
        if (!takesValue) {
            return BadUse("unknown option '" + std::string(arg) + "' (see --help)");
        }
        if (i + 1 == argc) {
            return BadUse(std::string(arg) + " needs a value (see --help)");
        }
        const std::string_view value = argv[++i];
        unsigned long long number = 0;
        if (arg == "--relay") {
            if (!net::ParseHostPort(value, o.relayHost, o.relayPort, net::relay::kDefaultPort)) {
                return BadUse("bad --relay value '" + std::string(value) +
                              "': expected HOST or HOST:PORT");
            }
        } else if (arg == "--join" || arg == "--watch") {
            if (o.bRole) {
                return BadUse("give one of --host, --join and --watch");
            }
            const auto code = net::relay::NormalizeCode(value);
            if (!code) {
                return BadUse("bad room code '" + std::string(value) +
                              "': expected 7 letters and digits");
            }
            o.bRole = true;
            o.role = arg == "--join" ? net::RelayRole::Join : net::RelayRole::Watch;
            o.code = *code;
        } else if (arg == "--computer") {
            const auto level = ParseComputerLevel(value);
            if (!level) {
                return BadUse("bad --computer value '" + std::string(value) +
                              "': expected easy, normal or hard");
            }
            o.level = *level;
        } else if (arg == "--seed") {
            if (!ParseNumber(value, 0xffffffffull, number)) {
                return BadUse("bad --seed value '" + std::string(value) + "'");
            }
            o.seed = static_cast<std::uint32_t>(number);
        } else if (arg == "--delay") {
            if (!ParseNumber(value, 3, number)) {
                return BadUse("bad --delay value '" + std::string(value) + "': expected 0 to 3");
            }
            o.nDelay = static_cast<int>(number);
        } else if (arg == "--timeout") {
            // ParseNumber has only an upper limit, so 0 is refused here.
            if (!ParseNumber(value, 86400, number) || number == 0) {
                return BadUse("bad --timeout value '" + std::string(value) +
                              "': expected 1 to 86400 seconds");
            }
            // At most 86400 * 1000 = 86400000 milliseconds, which fits even in 32 bits.
            o.timeoutMs = number * 1000;
        }
    }
    // relayHost is filled only by --relay, so an empty one means the option was not given.
    if (o.relayHost.empty()) {
        return BadUse("--relay HOST[:PORT] is needed (see --help)");
    }
    if (!o.bRole) {
        return BadUse("give one of --host, --join CODE and --watch CODE");
    }
    auto transport = std::make_unique<net::CUdpRelayTransport>();
    if (const std::string error = transport->Open(o.relayHost, o.relayPort); !error.empty()) {
        return Failed(error);
    }
    return o.role == net::RelayRole::Watch ? Watch(o, std::move(transport))
                                           : Play(o, std::move(transport));
}
