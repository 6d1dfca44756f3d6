#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

#include "net/session.h"
#include "toy_game.h"

namespace {

using net::Input;
using net::RollbackSession;
using net::Tick;

// The keys a player holds at tick t: runs of a few ticks, changing now and then.
Input KeysAt(int player, Tick t) {
    std::uint32_t h = (t / 3 + 1) * 2654435761u + static_cast<std::uint32_t>(player) * 40503u;
    h ^= h >> 13;
    return static_cast<Input>(h % 32);
}

// Plays both sides of a match with inputs carried by hand: side i's inputs
// reach the other side `lag` ticks after it played them.
struct TwoSides {
    TwoSides(int lag, int delay0, int delay1) : lag(lag), a(ga, 0, delay0), b(gb, 1, delay1) {
        ga.BeginMatch(77);
        gb.BeginMatch(77);
    }

    void Exchange(RollbackSession& from, RollbackSession& to, Tick upTo) {
        std::array<Input, 64> buf{};
        Tick start = to.RemoteInputCount();
        const std::size_t n = from.LocalInputs(start, buf);
        const Tick end = std::min<Tick>(start + static_cast<Tick>(n), upTo);
        if (end > start) {
            to.AddRemoteInputs(start, std::span(buf).first(end - start));
        }
        std::array<std::uint64_t, 16> hashes{};
        Tick hstart = to.RemoteHashCount();
        const std::size_t nh = from.LocalHashes(hstart, hashes);
        to.AddRemoteHashes(hstart, std::span(hashes).first(nh));
    }

    void Run(Tick ticks) {
        for (Tick t = 0; t < ticks; ++t) {
            if (a.CanAdvance()) {
                a.AdvanceTick(KeysAt(0, a.LocalInputCount()));
            }
            if (b.CanAdvance()) {
                b.AdvanceTick(KeysAt(1, b.LocalInputCount()));
            }
            const Tick seen = t >= static_cast<Tick>(lag) ? t - static_cast<Tick>(lag) : 0;
            Exchange(a, b, seen + 1);
            Exchange(b, a, seen + 1);
        }
    }

    int lag;
    ToyGame ga, gb;
    RollbackSession a, b;
};

// The state each side shows after its confirmed ticks is the state that
// playing the confirmed inputs from the start gives.
TEST(Rollback, BothSidesConfirmTheSameTicksAsAStraightReplay) {
    struct Case {
        int lag, delay0, delay1;
    };
    for (const Case c : {Case{0, 0, 0}, Case{1, 0, 0}, Case{3, 0, 0}, Case{6, 0, 0}, Case{3, 2, 0},
                         Case{5, 3, 3}}) {
        SCOPED_TRACE(testing::Message()
                     << "lag " << c.lag << " delays " << c.delay0 << "," << c.delay1);
        TwoSides m(c.lag, c.delay0, c.delay1);
        m.Run(400);
        ASSERT_GT(m.a.ConfirmedCount(), 300u);
        ASSERT_GT(m.b.ConfirmedCount(), 300u);
        EXPECT_FALSE(m.a.Desync());
        EXPECT_FALSE(m.b.Desync());
        if (c.lag > 0 && c.delay0 < c.lag) {
            EXPECT_GT(m.a.Rollbacks(), 0u);
        }

        ToyGame straight;
        straight.BeginMatch(77);
        const Tick confirmed = std::min(m.a.ConfirmedCount(), m.b.ConfirmedCount());
        const Tick oldest = confirmed - 50;  // the sessions keep the last ticks only
        for (Tick t = 0; t < confirmed; ++t) {
            const std::array<Input, 2> in{
                t < static_cast<Tick>(c.delay0) ? Input{0} : KeysAt(0, t),
                t < static_cast<Tick>(c.delay1) ? Input{0} : KeysAt(1, t)};
            straight.Step(in);
            if (t >= oldest) {
                const auto ca = m.a.Confirmed(t);
                const auto cb = m.b.Confirmed(t);
                ASSERT_TRUE(ca && cb) << t;
                EXPECT_EQ(ca->inputs, in) << t;
                EXPECT_EQ(cb->inputs, in) << t;
                EXPECT_EQ(ca->hash, straight.HashState()) << t;
                EXPECT_EQ(cb->hash, straight.HashState()) << t;
            }
        }
    }
}

TEST(Rollback, ASideRunsAtMostEightTicksPastWhatItKnows) {
    ToyGame g;
    g.BeginMatch(1);
    RollbackSession s(g, 0, 0);
    int played = 0;
    for (int i = 0; i < 20 && s.CanAdvance(); ++i) {
        s.AdvanceTick(1);
        ++played;
    }
    EXPECT_EQ(played, net::kMaxAhead);
    EXPECT_EQ(s.ConfirmedCount(), 0u);
    const std::array<Input, 1> one{0};
    s.AddRemoteInputs(0, one);
    EXPECT_TRUE(s.CanAdvance());
}

TEST(Rollback, AMispredictionGoesBackToItsTickAndNoFurther) {
    ToyGame g;
    g.BeginMatch(5);
    RollbackSession s(g, 0, 0);
    const std::array<Input, 3> early{4, 4, 4};
    s.AddRemoteInputs(0, early);
    for (int i = 0; i < 8; ++i) {
        s.AdvanceTick(8);
    }
    EXPECT_EQ(s.ConfirmedCount(), 3u);
    // Ticks 3 and 4 were predicted right (4 held), tick 5 was not.
    const std::array<Input, 3> late{4, 4, 16};
    s.AddRemoteInputs(3, late);
    s.Correct();
    EXPECT_EQ(s.Rollbacks(), 1u);
    EXPECT_EQ(s.ReplayedTicks(), 3u);  // ticks 5, 6 and 7
    EXPECT_EQ(s.ConfirmedCount(), 6u);

    ToyGame straight;
    straight.BeginMatch(5);
    // After the correction the fire key is what the other player is taken to hold.
    for (Input remote : {4, 4, 4, 4, 4, 16, 16, 16}) {
        straight.Step({8, remote});
    }
    EXPECT_EQ(g.state, straight.state);
}

// A command happens once: the prediction holds the keys but not the command.
TEST(Rollback, PredictionHoldsKeysButNeverRepeatsACommand) {
    ToyGame g;
    g.BeginMatch(5);
    RollbackSession s(g, 1, 0);
    const std::array<Input, 1> newGame{net::WithCommand(8, net::Command::New)};
    s.AddRemoteInputs(0, newGame);
    for (int i = 0; i < 4; ++i) {
        s.AdvanceTick(0);
    }
    EXPECT_EQ(g.state.news, 1u);
    EXPECT_EQ(g.state.x[0], 4);
}

TEST(Rollback, InputDelayPlaysLocalKeysThatManyTicksLater) {
    for (int delay = 0; delay <= net::kMaxInputDelay; ++delay) {
        ToyGame g;
        g.BeginMatch(5);
        RollbackSession s(g, 0, delay);
        std::array<Input, 8> none{};
        s.AddRemoteInputs(0, none);
        s.AdvanceTick(8);  // the local ant walks right, from the first call
        for (int i = 1; i < 6; ++i) {
            s.AdvanceTick(0);
        }
        // Exactly one tick of walking, taken at tick `delay`.
        EXPECT_EQ(g.state.x[0], 1) << delay;
        const auto c = s.Confirmed(static_cast<Tick>(delay));
        ASSERT_TRUE(c);
        EXPECT_EQ(c->inputs[0], 8) << delay;
    }
}

TEST(Rollback, RemoteInputsOutsideWhatThePeerCanHaveAreIgnored) {
    ToyGame g;
    g.BeginMatch(5);
    RollbackSession s(g, 0, 0);
    std::array<Input, 64> many{};
    many.fill(1);
    // A gap: tick 5 before ticks 0 to 4.
    EXPECT_EQ(s.AddRemoteInputs(5, std::span(many).first(3)), 0u);
    // Far ahead of anything a peer kMaxAhead past us could have sent.
    const std::size_t taken = s.AddRemoteInputs(0, many);
    EXPECT_LE(taken, static_cast<std::size_t>(net::kMaxAhead + net::kMaxInputDelay + 1));
    EXPECT_GT(taken, 0u);
    // Resent ticks count once; a changed resent tick is not taken.
    std::array<Input, 2> again{2, 2};
    EXPECT_EQ(s.AddRemoteInputs(0, again), 0u);
    EXPECT_EQ(s.RemoteInputCount(), taken);
    // A wrapping range.
    EXPECT_EQ(s.AddRemoteInputs(0xffffffffu, again), 0u);
}

TEST(Rollback, AStateThatDiffersIsFoundAtItsTick) {
    for (const Tick fault : {1u, 60u, 200u}) {
        TwoSides m(2, 0, 0);
        m.gb.faultAtTick = fault;
        m.Run(300);
        ASSERT_TRUE(m.a.Desync()) << fault;
        ASSERT_TRUE(m.b.Desync()) << fault;
        // The state after tick `fault - 1` is the first that differs.
        EXPECT_EQ(*m.a.Desync(), fault - 1);
        EXPECT_EQ(*m.b.Desync(), fault - 1);
    }
}

TEST(SyncTest, ReplaysEveryTickAndFindsStateOutsideTheSnapshot) {
    for (int back = 1; back <= net::kMaxAhead; ++back) {
        ToyGame good;
        good.BeginMatch(3);
        net::SyncTest sync(good, back);
        for (Tick t = 0; t < 200; ++t) {
            ASSERT_TRUE(sync.AdvanceTick({KeysAt(0, t), KeysAt(1, t)})) << back << " " << t;
        }
        ToyGame straight;
        straight.BeginMatch(3);
        for (Tick t = 0; t < 200; ++t) {
            straight.Step({KeysAt(0, t), KeysAt(1, t)});
        }
        EXPECT_EQ(good.state, straight.state);

        ToyGame leaky;
        leaky.leaky = true;
        leaky.BeginMatch(3);
        net::SyncTest caught(leaky, back);
        bool ok = true;
        for (Tick t = 0; t < 20 && ok; ++t) {
            ok = caught.AdvanceTick({KeysAt(0, t), KeysAt(1, t)});
        }
        EXPECT_FALSE(ok) << back;
        EXPECT_TRUE(caught.Mismatch()) << back;
    }
}

}  // namespace
