#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "net/link_sim.h"
#include "net/peer.h"

namespace net {

// One side of a headless match: its game, who presses its keys, and how fast
// its clock runs against the other's.
struct HeadlessSide {
    MatchGame* game = nullptr;
    // The local player's input for the next tick, read from the side's own
    // game as it stands (predictions and all), as a player at the screen would.
    std::function<Input(const MatchPeer&)> keys;
    // Its clock gains this many ms per 1000 ms of the other's.
    int driftPermille = 0;
    int inputDelay = -1;
};

struct HeadlessResult {
    std::array<PeerPhase, 2> phase{};
    std::array<EndReason, 2> end{};
    // Every confirmed tick in order, as each side saw it.
    std::array<std::vector<ConfirmedTick>, 2> confirmed;
    std::array<Tick, 2> ticks{};
    std::array<std::uint64_t, 2> bytesSent{};
    std::array<std::uint64_t, 2> rollbacks{};
    std::array<std::uint64_t, 2> hashesCompared{};
    std::array<std::uint64_t, 2> replayedTicks{};
    std::array<Tick, 2> largestRollback{};
    std::array<std::uint64_t, 2> stalls{};
    std::array<int, 2> inputDelay{};
    std::array<Ms, 2> roundTrip{};
    // Ms the match ran, from the host's first tick.
    Ms playedMs = 0;
    // The largest gap between the sides' ticks once both ran.
    Tick largestTickGap = 0;
    // How many rollbacks of each depth, both sides together.
    std::array<std::uint64_t, kMaxAhead + 1> depths{};
};

struct HeadlessPlan {
    LinkProfile profile = kLinkProfiles[0];
    std::uint64_t linkSeed = 1;
    std::uint32_t gameSeed = 1;
    // Stops once both sides have confirmed this many ticks, or stop() says so.
    Tick confirmTicks = 1000;
    std::function<bool(const MatchPeer& host, const MatchPeer& joiner)> stop;
    // Called every simulated ms before the sides act; for cuts, holds and leaving.
    std::function<void(Ms now, MatchPeer& host, MatchPeer& joiner, LinkSim& link)> script;
    Ms giveUpMs = 30 * 60 * 1000;
};

// Plays a whole match between a host and a joiner over a simulated line, in
// simulated time: every loop is bounded by giveUpMs.
HeadlessResult PlayHeadless(const HeadlessPlan& plan, HeadlessSide host, HeadlessSide joiner);

}  // namespace net
