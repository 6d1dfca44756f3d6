#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "net/link_sim.h"
#include "net/state_swap.h"

namespace {

using net::Ms;
using net::StateSwap;
using net::Tick;

constexpr std::uint32_t kToken = 0x5eed1234;

// A state as a side holds it: words that tell the side and the tick apart.
std::vector<std::uint32_t> StateOf(int side, Tick tick, std::size_t size = 2217) {
    std::vector<std::uint32_t> words(size);
    for (std::size_t i = 0; i < size; ++i) {
        words[i] = static_cast<std::uint32_t>(i * 2654435761u) ^ (tick << 8) ^ (side == 0 ? 0 : 7);
    }
    return words;
}

struct SwapRun {
    std::array<std::optional<Tick>, 2> asked{};  // the last tick each side was asked about
    std::array<Ms, 2> doneAt{};
    std::array<std::uint64_t, 2> sent{};
};

// Two swaps over a simulated line, one ms at a time, until both are done.
SwapRun RunSwaps(std::array<StateSwap*, 2> swaps, const net::LinkProfile& profile,
                 std::uint64_t seed,
                 const std::function<std::vector<std::uint32_t>(int, Tick)>& state) {
    net::LinkSim link(profile, seed);
    SwapRun run;
    std::array<bool, 2> done{};
    for (Ms now = 0; now <= net::kStateSwapMs + 500 && !(done[0] && done[1]); ++now) {
        for (int side = 0; side < 2; ++side) {
            StateSwap& s = *swaps[side];
            for (const auto& bytes : link.Deliver(side, now)) {
                if (const net::DecodeResult r = net::DecodePacket(bytes); r.packet) {
                    s.Receive(*r.packet);
                }
            }
            if (s.NeedsLocalState()) {
                run.asked[side] = *s.SwapTick();
                s.SetLocalState(state(side, *s.SwapTick()));
            }
            s.Update(now);
            for (auto& bytes : s.TakeOutgoing()) {
                run.sent[side] += bytes.size();
                link.Send(side, std::move(bytes), now);
            }
            if (!done[side] && s.Done(now)) {
                done[side] = true;
                run.doneAt[side] = now;
            }
        }
    }
    return run;
}

// The side that found the desync knows the tick; the other learns it from
// the first piece. Over every line, both end with the other's whole state
// well before the time is up.
TEST(StateSwap, BothSidesGetTheOthersStateOverEveryLine) {
    for (const net::LinkProfile& profile : net::kLinkProfiles) {
        SCOPED_TRACE(profile.name);
        StateSwap finder(kToken, Tick{40}, 0), told(kToken, std::nullopt, 0);
        const SwapRun run = RunSwaps({&finder, &told}, profile, 7,
                                     [](int side, Tick tick) { return StateOf(side, tick); });
        ASSERT_TRUE(finder.RemoteState());
        ASSERT_TRUE(told.RemoteState());
        EXPECT_EQ(*finder.RemoteState(), StateOf(1, 40));
        EXPECT_EQ(*told.RemoteState(), StateOf(0, 40));
        EXPECT_EQ(told.SwapTick(), Tick{40});
        EXPECT_LT(run.doneAt[0], net::kStateSwapMs);
        EXPECT_LT(run.doneAt[1], net::kStateSwapMs);
        // Bounded: a few rounds of the state, not a stream.
        EXPECT_LT(run.sent[0], 6u * 2217 * 4) << run.sent[0];
    }
}

// Each side found a different first tick (a hash lost on the way hides an
// earlier one): both settle on the earlier, and the side that named the later
// gives its state again.
TEST(StateSwap, TwoTicksSettleOnTheEarlier) {
    StateSwap a(kToken, Tick{40}, 0), b(kToken, Tick{35}, 0);
    const SwapRun run = RunSwaps({&a, &b}, net::kLinkProfiles[2], 3,
                                 [](int side, Tick tick) { return StateOf(side, tick); });
    EXPECT_EQ(a.SwapTick(), Tick{35});
    EXPECT_EQ(b.SwapTick(), Tick{35});
    EXPECT_EQ(run.asked[0], Tick{35});
    ASSERT_TRUE(a.RemoteState() && b.RemoteState());
    EXPECT_EQ(*a.RemoteState(), StateOf(1, 35));
    EXPECT_EQ(*b.RemoteState(), StateOf(0, 35));
}

// A side that no longer holds the state says so, and gets the other's.
TEST(StateSwap, AStateNoLongerHeldArrivesAsNone) {
    StateSwap a(kToken, Tick{40}, 0), b(kToken, std::nullopt, 0);
    RunSwaps({&a, &b}, net::kLinkProfiles[1], 5, [](int side, Tick tick) {
        return side == 1 ? std::vector<std::uint32_t>{} : StateOf(side, tick, 300);
    });
    ASSERT_TRUE(a.RemoteState());
    EXPECT_TRUE(a.RemoteState()->empty());
    ASSERT_TRUE(b.RemoteState());
    EXPECT_EQ(*b.RemoteState(), StateOf(0, 40, 300));
}

// Pieces with another token, or of a state whose size changes, are not taken;
// with nothing from the other side the swap ends when its time is up.
TEST(StateSwap, ForeignAndInconsistentPiecesAreIgnored) {
    StateSwap s(kToken, Tick{40}, 1000);
    s.SetLocalState(StateOf(0, 40, 200));
    net::Packet p;
    p.type = net::PacketType::State;
    p.token = kToken + 1;
    p.state.tick = 40;
    p.state.total = 100;
    p.state.words.assign(100, 9);
    s.Receive(p);  // another match's
    p.token = kToken;
    p.state.tick = 30;
    p.state.total = net::kStateNotYet;
    p.state.words.clear();
    s.Receive(p);  // an earlier tick: the swap starts over on it
    EXPECT_EQ(s.SwapTick(), Tick{30});
    EXPECT_TRUE(s.NeedsLocalState());
    p.state.total = 100;
    p.state.words.assign(100, 9);
    s.Receive(p);
    ASSERT_TRUE(s.RemoteState());
    EXPECT_EQ(s.RemoteState()->size(), 100u);
    p.state.total = 150;
    p.state.words.assign(112, 8);
    s.Receive(p);  // the same state cannot grow
    EXPECT_EQ(*s.RemoteState(), std::vector<std::uint32_t>(100, 9));
    EXPECT_FALSE(s.Done(1000 + net::kStateSwapMs - 1));  // its own state not yet acknowledged
    EXPECT_TRUE(s.Done(1000 + net::kStateSwapMs));
}

}  // namespace
