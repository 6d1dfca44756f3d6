// Whole online matches between computers over one simulated line: the bytes
// each side sends a second, how deep the corrections go, and any desync.
//   kestrove-net-matches [MATCHES [PROFILE]]   (PROFILE: 0 to 3, default 2)
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "game/computer.h"
#include "game/input.h"
#include "net/headless_match.h"
#include "net/net_game.h"

namespace {

// One end of a match: its own game, the net wrapper around it and the computer that plays it. The
// wrapper is bound to game, so game must be declared first.
struct Side {
    GameState game;
    net::CNetGame net{game};
    CComputerPlayer computer;
    // Confirmed ticks below this one have been searched for a winner already.
    net::Tick scanned = 0;
    std::optional<net::Tick> won;

    Side(int player, ComputerLevel level) : computer(player, level) {}

    net::HeadlessSide Headless(int drift) {
        net::HeadlessSide side;
        side.game = &net;
        // The computer looks at this side's own game and returns its keys rather than pressing
        // them. The function keeps a pointer to the Side, which must stay in place until the match
        // is over.
        side.keys = [this](const net::MatchPeer&) {
            return net::Input{InputOf(computer.Decide(game))};
        };
        side.driftPermille = drift;
        return side;
    }
    void Scan(const net::MatchPeer& peer) {
        const net::RollbackSession* s = peer.Session();
        // Goes on where the last call ended and stops at the first winner. Only confirmed ticks
        // are read, since a win in a predicted tick could vanish when that tick is replayed.
        // Without a session there is nothing to do yet.
        for (; s && !won && scanned < s->ConfirmedCount(); ++scanned) {
            if (net.EventsAt(scanned).winners.count > 0) {
                won = scanned;
            }
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    const int matches = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int profileIndex = argc > 2 ? std::atoi(argv[2]) : 2;
    // The profile index is checked before it is used on the table below. A MATCHES that is no
    // number becomes 0 and is refused.
    if (matches < 1 || profileIndex < 0 || profileIndex > 3) {
        std::fprintf(stderr, "usage: kestrove-net-matches [MATCHES [PROFILE 0-3]]\n");
        return 2;
    }
    const net::LinkProfile& profile = net::kLinkProfiles[profileIndex];
    constexpr ComputerLevel kLevels[] = {ComputerLevel::Easy, ComputerLevel::Normal,
                                         ComputerLevel::Hard};
    // Indexed by the depth itself, hence one slot more than kMaxAhead.
    std::array<std::uint64_t, net::kMaxAhead + 1> depths{};
    std::uint64_t bytes[2] = {0, 0}, playedMs = 0, ticks = 0, unfinished = 0, desyncs = 0;
    std::uint64_t mismatches = 0, delays[net::kMaxInputDelay + 1] = {};
    for (int m = 0; m < matches; ++m) {
        // Nine matches in a row go through every pairing of levels: match 5 has a Hard host (5 % 3
        // = 2) and a Normal joiner (5 / 3 = 1).
        Side host(0, kLevels[m % 3]), joiner(1, kLevels[(m / 3) % 3]);
        net::HeadlessPlan plan;
        plan.profile = profile;
        // Both seeds come from the match number alone, so a match gets the same ones in every run.
        // Match 2 has link seed 3 and game seed 15839.
        plan.linkSeed = static_cast<std::uint64_t>(m) + 1;
        plan.gameSeed = static_cast<std::uint32_t>(m) * 7919u + 1;
        plan.confirmTicks = 30000;
        // One side may confirm the deciding tick before the other, so the match runs on until both
        // have seen a winner.
        plan.stop = [&](const net::MatchPeer& h, const net::MatchPeer& j) {
            host.Scan(h);
            joiner.Scan(j);
            return host.won && joiner.won;
        };
        // In odd matches the joiner is given a drift of 10 permille, one percent; in even ones
        // neither side drifts.
        const net::HeadlessResult r =
            net::PlayHeadless(plan, host.Headless(0), joiner.Headless(m % 2 ? 10 : 0));
        if (!(host.won && joiner.won)) {
            ++unfinished;
        }
        if (r.end[0] == net::EndReason::Desync || r.end[1] == net::EndReason::Desync) {
            ++desyncs;
        }
        // One side may have confirmed more ticks than the other when the match ends, so only the
        // part both have is compared.
        const std::size_t n = std::min(r.confirmed[0].size(), r.confirmed[1].size());
        for (std::size_t i = 0; i < n; ++i) {
            if (r.confirmed[0][i].hash != r.confirmed[1][i].hash ||
                r.confirmed[0][i].inputs != r.confirmed[1][i].inputs) {
                // Counts matches, not ticks: the first difference is enough. This comparison does
                // not depend on whether the sides reported a desync themselves.
                ++mismatches;
                break;
            }
        }
        for (int d = 0; d <= net::kMaxAhead; ++d) {
            depths[d] += r.depths[d];
        }
        bytes[0] += r.bytesSent[0];
        bytes[1] += r.bytesSent[1];
        playedMs += r.playedMs;
        // Ticks confirmed by both sides, counted once per match and not once per side.
        ticks += n;
        ++delays[r.inputDelay[0]];
        ++delays[r.inputDelay[1]];
    }
    std::uint64_t total = 0;
    // Starts at 1 because depth 0 replays nothing and is no correction.
    for (int d = 1; d <= net::kMaxAhead; ++d) {
        total += depths[d];
    }
    int median = 0, largest = 0;
    std::uint64_t seen = 0;
    for (int d = 1; d <= net::kMaxAhead; ++d) {
        if (depths[d] > 0) {
            largest = d;
        }
        // The first depth at which the running sum reaches half of all corrections: counts of 3, 4
        // and 3 for depths 1 to 3 give 6 < 10, then 14 >= 10, so 2. Without the test of total, a
        // run with no corrections would report a median of 1.
        if (median == 0 && (seen += depths[d]) * 2 >= total && total > 0) {
            median = d;
        }
    }
    const double seconds = static_cast<double>(playedMs) / 1000.0;
    std::printf("line: %s; %d matches, %llu confirmed ticks, %.0f s of play\n", profile.name,
                matches, static_cast<unsigned long long>(ticks), seconds);
    std::printf("bytes per second: host %.0f, joiner %.0f (datagram payloads)\n",
                static_cast<double>(bytes[0]) / seconds, static_cast<double>(bytes[1]) / seconds);
    std::printf(
        "input delay chosen: 0: %llu, 1: %llu, 2: %llu, 3: %llu (sides)\n",
        static_cast<unsigned long long>(delays[0]), static_cast<unsigned long long>(delays[1]),
        static_cast<unsigned long long>(delays[2]), static_cast<unsigned long long>(delays[3]));
    std::printf("corrections: %llu; ticks replayed, median %d, largest %d; by depth:",
                static_cast<unsigned long long>(total), median, largest);
    for (int d = 1; d <= net::kMaxAhead; ++d) {
        std::printf(" %llu", static_cast<unsigned long long>(depths[d]));
    }
    std::printf("\ndesyncs: %llu found, %llu confirmed lists differing; unfinished: %llu\n",
                static_cast<unsigned long long>(desyncs),
                static_cast<unsigned long long>(mismatches),
                static_cast<unsigned long long>(unfinished));
    // Fails on a desync or differing lists; unfinished matches are printed but do not change the
    // exit code.
    return desyncs + mismatches == 0 ? 0 : 1;
}
