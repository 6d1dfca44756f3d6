/*
 * Plays a host and a joiner against each other in one thread, with a loop counter standing for the
 * milliseconds. In each pass the host, then the joiner, takes its datagrams from the shared line,
 * updates, advances a tick if one is due and puts its packets on the line. Newly confirmed ticks
 * are copied out as the match goes, while the per-side counters are read from the peers and their
 * sessions after the loop.
 */
#include "net/headless_match.h"

#include <algorithm>

namespace net {

namespace {

constexpr std::uint32_t kTestVersion = 0x000100;

}  // namespace

HeadlessResult PlayHeadless(const HeadlessPlan& plan, HeadlessSide host, HeadlessSide joiner) {
    LinkSim link(plan.profile, plan.linkSeed);
    PeerConfig hostConfig;
    hostConfig.bHost = true;
    hostConfig.gameVersion = kTestVersion;
    hostConfig.seed = plan.gameSeed;
    // The product is cut to 32 bits and its low bit set, so the token cannot be zero: linkSeed 2
    // gives 1013904226, then 1013904227.
    hostConfig.token = static_cast<std::uint32_t>(plan.linkSeed * 2654435761u) | 1;
    hostConfig.inputDelay = host.inputDelay;
    PeerConfig joinConfig;
    joinConfig.gameVersion = kTestVersion;
    joinConfig.nonce = static_cast<std::uint32_t>(plan.linkSeed) ^ 0x5a5a5a5a;
    joinConfig.inputDelay = joiner.inputDelay;

    std::array<MatchPeer, 2> peers{MatchPeer(*host.game, hostConfig),
                                   MatchPeer(*joiner.game, joinConfig)};
    const std::array<HeadlessSide*, 2> sides{&host, &joiner};
    HeadlessResult result;
    std::array<Tick, 2> collected{};
    Ms startedAt = 0;
    bool started = false;

    for (Ms now = 1; now < plan.giveUpMs; ++now) {
        if (plan.script) {
            plan.script(now, peers[0], peers[1], link);
        }
        for (int i = 0; i < 2; ++i) {
            MatchPeer& peer = peers[i];
            // A drift of 5 makes local 1005 when now is 1000; the division drops fractions, so the
            // first extra ms comes at 200. A negative drift counts as none. The line itself runs
            // on now for both sides, so drift does not change how long a datagram travels.
            const Ms local =
                now + now * static_cast<Ms>(std::max(sides[i]->driftPermille, 0)) / 1000;
            for (auto& bytes : link.Deliver(i, now)) {
                peer.Receive(bytes, local);
            }
            peer.Update(local);
            if (peer.TickDue(local)) {
                peer.AdvanceTick(sides[i]->keys(peer), local);
            }
            for (auto& bytes : peer.TakeOutgoing()) {
                link.Send(i, std::move(bytes), now);
            }
            if (const RollbackSession* s = peer.Session()) {
                // The cursor moves on even where the session has no tick to give, so the loop
                // ends.
                for (; collected[i] < s->ConfirmedCount(); ++collected[i]) {
                    if (auto c = s->Confirmed(collected[i])) {
                        result.confirmed[i].push_back(*c);
                    }
                }
            }
        }
        const RollbackSession* a = peers[0].Session();
        const RollbackSession* b = peers[1].Session();
        if (a && b) {
            if (!started) {
                started = true;
                startedAt = now;
            }
            const Tick gap = a->CurrentTick() > b->CurrentTick()
                                 ? a->CurrentTick() - b->CurrentTick()
                                 : b->CurrentTick() - a->CurrentTick();
            result.largestTickGap = std::max(result.largestTickGap, gap);
            if (a->ConfirmedCount() >= plan.confirmTicks &&
                b->ConfirmedCount() >= plan.confirmTicks) {
                break;
            }
        }
        if (plan.stop && plan.stop(peers[0], peers[1])) {
            break;
        }
        // One ended side is not enough to stop: the other may still have packets to take.
        if (peers[0].Phase() == PeerPhase::Ended && peers[1].Phase() == PeerPhase::Ended) {
            break;
        }
        // The breaks above skip this, so the pass that stops the match is not counted: started at
        // 40 and stopped at 1040 gives 999.
        result.playedMs = started ? now - startedAt : 0;
    }
    for (int i = 0; i < 2; ++i) {
        const MatchPeer& peer = peers[i];
        result.phase[i] = peer.Phase();
        result.end[i] = peer.Ended();
        result.bytesSent[i] = peer.BytesSent();
        result.stalls[i] = peer.Stalls();
        result.roundTrip[i] = peer.RoundTrip();
        // A side without a session keeps the zeros set in the result.
        if (const RollbackSession* s = peer.Session()) {
            result.ticks[i] = s->CurrentTick();
            result.rollbacks[i] = s->Rollbacks();
            result.hashesCompared[i] = s->HashesCompared();
            result.replayedTicks[i] = s->ReplayedTicks();
            result.largestRollback[i] = s->LargestRollback();
            result.inputDelay[i] = s->InputDelay();
            for (int d = 0; d <= kMaxAhead; ++d) {
                result.depths[d] += s->RollbackDepths()[d];
            }
        }
    }
    return result;
}

}  // namespace net
