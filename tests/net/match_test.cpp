/*
 * Plays matches between two peers over a simulated line, with a small toy game in place of the
 * real one, and checks what both ends confirmed and how the match ended. The first tests hand a
 * plan and two sides to PlayHeadless, step in through the plan's script callback while it runs,
 * and judge the result it returns. The Meeting tests drive the peers by hand through Receive,
 * Update and TakeOutgoing, passing datagrams along in vectors, to see who gets accepted, refused
 * or no answer.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "net/headless_match.h"
#include "toy_game.h"

namespace {

using net::HeadlessPlan;
using net::HeadlessResult;
using net::HeadlessSide;
using net::Input;
using net::MatchPeer;
using net::Tick;

// Keys that change every few ticks, decided by the side from its own tick.
Input ToyKeys(const MatchPeer& peer, std::uint32_t salt) {
    // Session() is used without a check, so this may only be called once the match has a session.
    // The count of local inputs is the tick the next key belongs to.
    const Tick t = peer.Session()->LocalInputCount();
    // The keys stay the same for four ticks, since t / 4 does. Salt 2 at tick 0 gives what salt 1
    // gives at tick 4, so the two sides press different keys at the same tick. The unsigned
    // product may wrap.
    std::uint32_t h = (t / 4 + salt) * 2654435761u;
    // The remainder below keeps only the low five bits, so the higher bits are folded into them
    // first.
    h ^= h >> 15;
    // 0 to 31 covers the five key bits and leaves the command bits above them clear.
    return static_cast<Input>(h % 32);
}

// The side keeps the game's address, so the game must outlive the PlayHeadless call. The drift is
// in thousandths: 10 makes that side's clock 1% fast.
HeadlessSide Side(ToyGame& game, std::uint32_t salt, int drift = 0) {
    HeadlessSide side;
    side.game = &game;
    side.keys = [salt](const MatchPeer& p) { return ToyKeys(p, salt); };
    side.driftPermille = drift;
    return side;
}

// Both sides confirmed the same inputs and states, tick for tick, and those
// states are what playing the confirmed inputs from the seed gives.
void ExpectOneGame(const HeadlessResult& r, std::uint32_t seed, Tick atLeast) {
    // An ASSERT that fails here leaves this helper only; the calling test goes on.
    ASSERT_GE(r.confirmed[0].size(), atLeast);
    ASSERT_GE(r.confirmed[1].size(), atLeast);
    // A third game, stepped straight through without any rollback, is the reference: two sides
    // that were wrong in the same way would still agree with each other.
    ToyGame straight;
    straight.BeginMatch(seed);
    // One side may have confirmed more ticks than the other when the run stopped, so only the
    // ticks both have are compared.
    const std::size_t n = std::min(r.confirmed[0].size(), r.confirmed[1].size());
    for (std::size_t i = 0; i < n; ++i) {
        const net::ConfirmedTick& a = r.confirmed[0][i];
        const net::ConfirmedTick& b = r.confirmed[1][i];
        ASSERT_EQ(a.tick, i);
        ASSERT_EQ(b.tick, i);
        ASSERT_EQ(a.inputs, b.inputs) << i;
        // A confirmed hash is that of the state after its tick, so the step comes before the
        // comparison.
        straight.Step(a.inputs);
        ASSERT_EQ(a.hash, straight.HashState()) << i;
        ASSERT_EQ(b.hash, straight.HashState()) << i;
    }
}

TEST(Match, EveryLineGivesOneGameOnBothSides) {
    for (const net::LinkProfile& profile : net::kLinkProfiles) {
        for (std::uint64_t seed : {1u, 2u, 3u}) {
            SCOPED_TRACE(testing::Message() << profile.name << ", seed " << seed);
            ToyGame host, joiner;
            HeadlessPlan plan;
            plan.profile = profile;
            plan.linkSeed = seed;
            plan.gameSeed = static_cast<std::uint32_t>(seed * 1000);
            plan.confirmTicks = 1500;
            const HeadlessResult r = PlayHeadless(plan, Side(host, 1), Side(joiner, 2, 10));
            EXPECT_NE(r.end[0], net::EndReason::Desync);
            EXPECT_EQ(r.phase[0], net::PeerPhase::Running);
            EXPECT_EQ(r.phase[1], net::PeerPhase::Running);
            ExpectOneGame(r, plan.gameSeed, 1500);
            // Nearly every confirmed tick's hash was compared on both sides; a
            // lost hash is not sent again.
            for (int i = 0; i < 2; ++i) {
                // 1500 * 9 / 10 is 1350 hashes, which leaves room for those the line loses.
                EXPECT_GE(r.hashesCompared[i], 1500u * 9 / 10) << i;
            }
            // The clocks stay together: the side whose clock runs 1% fast is held back
            // by stretched ticks, not by running into the wall of eight.
            EXPECT_LE(r.largestTickGap, 8u);
            // Side 1 is the joiner, the one given the fast clock above.
            EXPECT_LE(r.stalls[1], 20u);
            // Bytes each way stay small.
            const double seconds = static_cast<double>(r.playedMs) / 1000.0;
            EXPECT_LT(static_cast<double>(r.bytesSent[0]) / seconds, 2048.0);
            EXPECT_LT(static_cast<double>(r.bytesSent[1]) / seconds, 2048.0);
        }
    }
}

TEST(Match, TheInputDelayFollowsTheRoundTripUnlessGiven) {
    struct Case {
        int profile;
        int given;
        int expected;
    };
    // A given delay of -1 leaves the choice to the match, which must come to the same value on
    // both sides. The last case gives 3 on profile 2, where the match itself would choose 0.
    for (const Case c : {Case{0, -1, 0}, Case{2, -1, 0}, Case{3, -1, 1}, Case{2, 3, 3}}) {
        ToyGame host, joiner;
        HeadlessPlan plan;
        plan.profile = net::kLinkProfiles[c.profile];
        plan.confirmTicks = 50;
        HeadlessSide a = Side(host, 1);
        HeadlessSide b = Side(joiner, 2);
        a.inputDelay = b.inputDelay = c.given;
        const HeadlessResult r = PlayHeadless(plan, a, b);
        EXPECT_EQ(r.inputDelay[0], c.expected) << plan.profile.name;
        EXPECT_EQ(r.inputDelay[1], c.expected) << plan.profile.name;
    }
}

TEST(Match, SilenceInterruptsAfter750MsAndEndsAfterFiveSeconds) {
    ToyGame host, joiner;
    HeadlessPlan plan;
    plan.profile = net::kLinkProfiles[1];
    // More ticks than can be played before giveUpMs, so the run cannot end by reaching its goal.
    plan.confirmTicks = 1000000;
    // Zero means not yet seen. A moment that never comes stays zero and fails one of the bounds
    // below.
    net::Ms cutAt = 0, interruptedAt = 0, endedAt = 0;
    plan.script = [&](net::Ms now, MatchPeer& h, MatchPeer&, net::LinkSim& link) {
        // There is no session until the peers have met, so it is tested before its tick is read.
        if (cutAt == 0 && h.Session() && h.Session()->CurrentTick() == 100) {
            cutAt = now;
            link.SetCut(true);
        }
        if (cutAt != 0 && interruptedAt == 0 && h.Interrupted(now)) {
            interruptedAt = now;
        }
        if (cutAt != 0 && endedAt == 0 && h.Phase() == net::PeerPhase::Ended) {
            endedAt = now;
        }
    };
    plan.giveUpMs = 60000;
    const HeadlessResult r = PlayHeadless(plan, Side(host, 1), Side(joiner, 2));
    ASSERT_NE(cutAt, 0u);
    // The last packet came up to one delay and one tick before the cut.
    EXPECT_GE(interruptedAt - cutAt, 750u - 120u);
    // The silence is counted from the last packet that arrived, not from the cut, so the time
    // measured here is 630 to 750 ms, never more.
    EXPECT_LE(interruptedAt - cutAt, 750u);
    EXPECT_GE(endedAt - cutAt, 5000u - 120u);
    EXPECT_LE(endedAt - cutAt, 5001u);
    EXPECT_EQ(r.end[0], net::EndReason::TimedOut);
    EXPECT_EQ(r.end[1], net::EndReason::TimedOut);
}

TEST(Match, LeavingEndsTheMatchOnTheOtherSide) {
    ToyGame host, joiner;
    HeadlessPlan plan;
    plan.profile = net::kLinkProfiles[2];
    plan.confirmTicks = 1000000;
    plan.script = [](net::Ms now, MatchPeer&, MatchPeer& j, net::LinkSim&) {
        // The joiner leaves in the middle of a running match; the host can only learn of it over
        // the line.
        if (j.Session() && j.Session()->CurrentTick() == 200) {
            j.Leave(now);
        }
    };
    plan.giveUpMs = 60000;
    const HeadlessResult r = PlayHeadless(plan, Side(host, 1), Side(joiner, 2));
    EXPECT_EQ(r.end[1], net::EndReason::LocalLeft);
    EXPECT_EQ(r.end[0], net::EndReason::PeerLeft);
}

TEST(Match, AHoldOnEitherSideStopsBoth) {
    for (int holder = 0; holder < 2; ++holder) {
        ToyGame host, joiner;
        HeadlessPlan plan;
        plan.profile = net::kLinkProfiles[1];
        plan.confirmTicks = 400;
        // Also marks the stage of the test: 0 before the hold, 1 during it, and afterwards the
        // ticks both sides had reached. Those lie near 100, so neither branch below runs a second
        // time.
        std::array<Tick, 2> atRelease{};
        plan.script = [&](net::Ms now, MatchPeer& h, MatchPeer& j, net::LinkSim&) {
            MatchPeer& p = holder == 0 ? h : j;
            if (!p.Session()) {
                return;
            }
            static_cast<void>(now);
            if (p.Session()->CurrentTick() == 100 && p.LocalHold() == net::HoldReason::None &&
                atRelease[0] == 0) {
                p.SetHold(net::HoldReason::Pause);
                atRelease = {1, 1};
            } else if (p.LocalHold() != net::HoldReason::None && atRelease[0] == 1) {
                // Held for three seconds of simulated time, then let go.
                static net::Ms heldAt = 0;
                // heldAt is static, so it lasts from one script call to the next and is shared by
                // both rounds of the outer loop. It is set back to 0 at the release so that the
                // second round times its own hold.
                if (heldAt == 0) {
                    heldAt = now;
                }
                if (now - heldAt > 3000) {
                    // The ticks are read before the hold is lifted, while both sides should still
                    // be standing.
                    atRelease = {h.Session()->CurrentTick(), j.Session()->CurrentTick()};
                    // Only the side that does not hold sees a remote hold: with holder 1 that is
                    // the host, with holder 0 the joiner.
                    EXPECT_EQ(h.RemoteHold() != net::HoldReason::None, holder == 1);
                    EXPECT_EQ(j.RemoteHold() != net::HoldReason::None, holder == 0);
                    p.SetHold(net::HoldReason::None);
                    heldAt = 0;
                }
            }
        };
        const HeadlessResult r = PlayHeadless(plan, Side(host, 1), Side(joiner, 2));
        // Three seconds are 37 ticks; held, neither side went more than a few past 100.
        EXPECT_LE(atRelease[0], 110u) << holder;
        EXPECT_LE(atRelease[1], 110u) << holder;
        // When the joiner is the one to hold at 100, the host may be up to eight ticks behind it.
        EXPECT_GE(atRelease[0], 100u - 8) << holder;
        // After the release the match must run on to 400 ticks with no input lost or doubled by
        // the pause.
        ExpectOneGame(r, plan.gameSeed, 400);
    }
}

TEST(Match, AGameThatDiffersEndsTheMatchAsADesync) {
    ToyGame host, joiner;
    // Only the joiner's game goes wrong, so the hashes of the two sides part from about this tick
    // on.
    joiner.faultAtTick = 300;
    HeadlessPlan plan;
    plan.profile = net::kLinkProfiles[2];
    plan.confirmTicks = 1000;
    const HeadlessResult r = PlayHeadless(plan, Side(host, 1), Side(joiner, 2));
    EXPECT_EQ(r.end[0], net::EndReason::Desync);
    EXPECT_EQ(r.end[1], net::EndReason::Desync);
    // The plan asks for 1000 ticks; ending below 400 shows that the difference was noticed within
    // 100 ticks of the fault.
    EXPECT_LT(r.confirmed[0].size(), 400u);
}

}  // namespace

namespace {

// Peers meeting over a clean line, by hand: each ms from `from` to `to` every
// side takes what arrived, updates, and sends.
void Meet(std::vector<MatchPeer*> peers, net::Ms from, net::Ms to) {
    // inbox[i] holds the datagrams on their way to peers[i]. Those still waiting when Meet returns
    // are lost.
    std::vector<std::vector<std::vector<std::uint8_t>>> inbox(peers.size());
    // `to` is not played, so a following call can start there without repeating a millisecond.
    for (net::Ms now = from; now < to; ++now) {
        // The host goes first, so what it sends arrives within the same millisecond, while a
        // joiner's datagram waits for the next one.
        for (std::size_t i = 0; i < peers.size(); ++i) {
            for (auto& bytes : inbox[i]) {
                peers[i]->Receive(bytes, now);
            }
            inbox[i].clear();
            peers[i]->Update(now);
            for (auto& bytes : peers[i]->TakeOutgoing()) {
                // The host (0) answers everyone; each joiner hears only the host.
                if (i == 0) {
                    // Every joiner gets a copy, so with two of them each also hears what the host
                    // sent for the other.
                    for (std::size_t j = 1; j < peers.size(); ++j)
                        inbox[j].push_back(bytes);
                } else {
                    inbox[0].push_back(bytes);
                }
            }
        }
    }
}

// Seed and token are the same for all; peers differ in role, version and nonce. Joiners that meet
// the same host each get a nonce of their own.
net::PeerConfig Config(bool host, std::uint32_t version, std::uint32_t nonce) {
    net::PeerConfig c;
    c.bHost = host;
    c.gameVersion = version;
    c.seed = 5;
    c.token = 77;
    c.nonce = nonce;
    return c;
}

TEST(Meeting, DifferentVersionsAreToldAndNothingStarts) {
    ToyGame g0, g1;
    MatchPeer host(g0, Config(true, 0x000200, 0)), joiner(g1, Config(false, 0x000100, 9));
    Meet({&host, &joiner}, 1, 2000);
    EXPECT_EQ(joiner.Ended(), net::EndReason::VersionMismatch);
    // The joiner also learns which version the host runs.
    EXPECT_EQ(joiner.PeerVersion(), 0x000200u);
    // Refusing a joiner does not use up the host: it stays unbound and waits for another.
    EXPECT_EQ(host.Phase(), net::PeerPhase::Connecting);
    EXPECT_FALSE(host.Bound());
}

TEST(Meeting, ASecondJoinerIsToldTheHostIsBusy) {
    ToyGame g0, g1, g2;
    MatchPeer host(g0, Config(true, 1, 0)), first(g1, Config(false, 1, 9)),
        second(g2, Config(false, 1, 10));
    // The first joiner has 300 ms alone with the host, so the place is taken before the second one
    // speaks. The next call carries on from the same clock.
    Meet({&host, &first}, 1, 300);
    Meet({&host, &first, &second}, 300, 600);
    EXPECT_EQ(host.Phase(), net::PeerPhase::Running);
    EXPECT_EQ(first.Phase(), net::PeerPhase::Running);
    EXPECT_EQ(second.Ended(), net::EndReason::Busy);
}

TEST(Meeting, AJoinerNobodyAnswersGivesUpAfterFiveSeconds) {
    ToyGame g1;
    MatchPeer joiner(g1, Config(false, 1, 9));
    net::Ms endedAt = 0;
    for (net::Ms now = 1; now < 20000 && endedAt == 0; ++now) {
        joiner.Update(now);
        // The hellos are thrown away, as if nobody were there to hear them.
        joiner.TakeOutgoing();
        if (joiner.Phase() == net::PeerPhase::Ended) {
            endedAt = now;
        }
    }
    EXPECT_EQ(joiner.Ended(), net::EndReason::NoAnswer);
    EXPECT_GE(endedAt, net::kJoinGiveUpMs);
    // The small margin covers the clock, which starts at 1 and moves in whole milliseconds.
    EXPECT_LE(endedAt, net::kJoinGiveUpMs + 2);
}

// A real transport keeps to the bound joiner's address: the host answers a
// later joiner's hello apart, to that joiner alone, and nothing else.
TEST(Meeting, AJoinerFromAnotherAddressIsAnsweredApart) {
    ToyGame g0, g1, g2, g3;
    MatchPeer host(g0, Config(true, 1, 0)), first(g1, Config(false, 1, 9));
    Meet({&host, &first}, 1, 300);
    ASSERT_EQ(host.Phase(), net::PeerPhase::Running);
    struct Case {
        const char* what;
        std::uint32_t version;
        net::EndReason told;
    };
    const Case cases[] = {
        {"same version", 1, net::EndReason::Busy},
        {"another version", 2, net::EndReason::VersionMismatch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ToyGame g;
        MatchPeer late(g, Config(false, c.version, 11));
        late.Update(300);
        const std::vector<std::vector<std::uint8_t>> hello = late.TakeOutgoing();
        // One update is enough to send the hello, and it sends nothing else.
        ASSERT_EQ(hello.size(), 1u);
        // The answer is returned rather than queued with the host's own datagrams, so the caller
        // can send it to the stranger's address.
        const std::vector<std::uint8_t> answer = host.AnswerStranger(hello[0]);
        ASSERT_FALSE(answer.empty());
        late.Receive(answer, 301);
        EXPECT_EQ(late.Ended(), c.told);
        // The match goes on untouched, and a joiner has nothing to say to strangers.
        EXPECT_EQ(host.Phase(), net::PeerPhase::Running);
        EXPECT_TRUE(first.AnswerStranger(hello[0]).empty());
    }
    // Anything but a hello gets no answer: no datagram of ours is reflected.
    host.Update(400);
    const std::vector<std::vector<std::uint8_t>> ours = host.TakeOutgoing();
    ASSERT_FALSE(ours.empty());
    for (const auto& bytes : ours) {
        EXPECT_TRUE(host.AnswerStranger(bytes).empty());
    }
    // Four bytes cannot hold the eight-byte header, whatever they begin with.
    EXPECT_TRUE(host.AnswerStranger(std::vector<std::uint8_t>{'K', 'v', 1, 1}).empty());
}

}  // namespace
