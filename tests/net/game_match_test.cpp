#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>

#include "game/computer.h"
#include "game/input.h"
#include "game/snapshot.h"
#include "net/headless_match.h"
#include "net/net_game.h"
#include "net/state_swap.h"
#include "tools/sim/driver.h"

namespace {

using net::CNetGame;
using net::HeadlessPlan;
using net::HeadlessResult;
using net::HeadlessSide;
using net::Input;
using net::MatchPeer;
using net::Tick;

// The confirmed ticks as a driver script: the seed, a new game, and before
// each tick the keys that changed.
std::string ConfirmedScript(std::uint32_t seed, const std::vector<net::ConfirmedTick>& ticks) {
    std::ostringstream script;
    script << "seed " << seed << "\nnew\n";
    std::array<Input, 2> held{};
    for (const net::ConfirmedTick& c : ticks) {
        for (int p = 0; p < kPlayers; ++p) {
            const PlayerBindings& b = kPlayerBindings[p];
            const unsigned keys[5] = {b.up, b.down, b.left, b.right, b.fire};
            for (int k = 0; k < 5; ++k) {
                const bool now = (c.inputs[p] >> k) & 1;
                if (now != static_cast<bool>((held[p] >> k) & 1)) {
                    script << (now ? "down " : "up ") << keys[k] << "\n";
                }
            }
            held[p] = c.inputs[p] & net::kKeyMask;
        }
        script << "tick\n";
    }
    script << "hash\n";
    return script.str();
}

std::uint64_t DriverHash(const std::string& script) {
    std::istringstream in(script);
    std::ostringstream out, err;
    CSimDriver driver(out);
    EXPECT_EQ(RunScript(in, driver, out, err), 0) << err.str();
    const std::string text = out.str();
    const auto at = text.rfind("\"hash\":\"");
    EXPECT_NE(at, std::string::npos) << text;
    return std::stoull(text.substr(at + 8, 16), nullptr, 16);
}

struct Player {
    GameState game;
    CNetGame net{game};
    CComputerPlayer computer;

    Player(int player, ComputerLevel level) : computer(player, level) {}

    HeadlessSide Side(int driftPermille) {
        HeadlessSide side;
        side.game = &net;
        // The computer sees what the window would show: the game with its predictions.
        side.keys = [this](const MatchPeer&) { return Input{InputOf(computer.Decide(game))}; };
        side.driftPermille = driftPermille;
        return side;
    }
};

// The first confirmed tick that found a winner, if any.
std::optional<Tick> WinnerTick(const CNetGame& g, const MatchPeer& peer, Tick& scanned) {
    const net::RollbackSession* s = peer.Session();
    if (!s) {
        return std::nullopt;
    }
    for (; scanned < s->ConfirmedCount(); ++scanned) {
        if (g.EventsAt(scanned).winners.count > 0) {
            return scanned;
        }
    }
    return std::nullopt;
}

// Whole games between two computers over every line: both sides confirm the
// same keys and states tick by tick, both see the winner at the same tick, and
// the driver replaying the confirmed keys ends in the same state.
TEST(GameMatch, WholeGamesOverEveryLineAreOneGame) {
    struct Case {
        int profile;
        std::uint32_t seed;
        ComputerLevel a, b;
    };
    const Case cases[] = {
        {0, 11, ComputerLevel::Hard, ComputerLevel::Normal},
        {1, 12, ComputerLevel::Normal, ComputerLevel::Hard},
        {2, 13, ComputerLevel::Hard, ComputerLevel::Hard},
        {3, 14, ComputerLevel::Easy, ComputerLevel::Hard},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(net::kLinkProfiles[c.profile].name);
        Player host(0, c.a), joiner(1, c.b);
        HeadlessPlan plan;
        plan.profile = net::kLinkProfiles[c.profile];
        plan.linkSeed = c.seed;
        plan.gameSeed = c.seed;
        plan.confirmTicks = 20000;
        Tick scanned[2] = {0, 0};
        std::optional<Tick> won[2];
        plan.stop = [&](const MatchPeer& h, const MatchPeer& j) {
            if (!won[0])
                won[0] = WinnerTick(host.net, h, scanned[0]);
            if (!won[1])
                won[1] = WinnerTick(joiner.net, j, scanned[1]);
            return won[0] && won[1];
        };
        const HeadlessResult r = PlayHeadless(plan, host.Side(0), joiner.Side(10));
        ASSERT_TRUE(won[0] && won[1]) << "no winner in " << r.ticks[0] << " ticks";
        EXPECT_EQ(*won[0], *won[1]);
        EXPECT_FALSE(r.end[0] == net::EndReason::Desync || r.end[1] == net::EndReason::Desync);

        const std::size_t n = std::min(r.confirmed[0].size(), r.confirmed[1].size());
        ASSERT_GT(n, *won[0]);
        for (std::size_t i = 0; i < n; ++i) {
            ASSERT_EQ(r.confirmed[0][i].inputs, r.confirmed[1][i].inputs) << i;
            ASSERT_EQ(r.confirmed[0][i].hash, r.confirmed[1][i].hash) << i;
        }
        std::vector<net::ConfirmedTick> upToWinner(r.confirmed[0].begin(),
                                                   r.confirmed[0].begin() + *won[0] + 1);
        EXPECT_EQ(DriverHash(ConfirmedScript(c.seed, upToWinner)), upToWinner.back().hash);
        EXPECT_GT(r.rollbacks[0] + r.rollbacks[1], 0u);
    }
}

// The real game under the sync test: every tick rolled back and replayed
// eight deep gives the same hashes, over whole games of the computers.
TEST(GameMatch, SyncTestOfTheRealGame) {
    for (std::uint32_t seed : {1u, 2u}) {
        GameState game;
        CNetGame net(game);
        net.BeginMatch(seed);
        net::SyncTest sync(net, net::kMaxAhead);
        CComputerPlayer a(0, ComputerLevel::Hard), b(1, ComputerLevel::Easy);
        Tick t = 0;
        for (; t < 5000 && game.g_bGameOver == 0; ++t) {
            const std::array<Input, 2> in{InputOf(a.Decide(game)), InputOf(b.Decide(game))};
            ASSERT_TRUE(sync.AdvanceTick(in)) << seed << " tick " << t;
        }
        EXPECT_EQ(game.g_bGameOver, 1) << seed;
    }
}

// New and Reset given by either side happen on both at the same tick.
TEST(GameMatch, NewAndResetFromEitherSideHappenAtOneTick) {
    Player host(0, ComputerLevel::Normal), joiner(1, ComputerLevel::Normal);
    HeadlessPlan plan;
    plan.profile = net::kLinkProfiles[2];
    plan.confirmTicks = 400;
    HeadlessSide a = host.Side(0), b = joiner.Side(0);
    auto withCommands = [](HeadlessSide side, Tick resetAt, Tick newAt) {
        auto keys = side.keys;
        side.keys = [=](const MatchPeer& p) {
            const Tick t = p.Session()->LocalInputCount();
            const Input k = keys(p);
            if (t == resetAt)
                return net::WithCommand(k, net::Command::Reset);
            if (t == newAt)
                return net::WithCommand(k, net::Command::New);
            return k;
        };
        return side;
    };
    const HeadlessResult r =
        PlayHeadless(plan, withCommands(a, 100, 250), withCommands(b, 180, 300));
    for (int side = 0; side < 2; ++side) {
        std::vector<Tick> resets, news;
        for (const net::ConfirmedTick& c : r.confirmed[side]) {
            for (int p = 0; p < 2; ++p) {
                if (net::CommandOf(c.inputs[p]) == net::Command::Reset)
                    resets.push_back(c.tick);
                if (net::CommandOf(c.inputs[p]) == net::Command::New)
                    news.push_back(c.tick);
            }
        }
        EXPECT_EQ(resets, (std::vector<Tick>{100, 180})) << side;
        EXPECT_EQ(news, (std::vector<Tick>{250, 300})) << side;
    }
    ASSERT_GE(r.confirmed[0].size(), 400u);
    // Both sides confirmed the same states through the commands.
    for (std::size_t i = 0; i < 400; ++i) {
        ASSERT_EQ(r.confirmed[0][i].hash, r.confirmed[1][i].hash) << i;
    }
    // After the last new game both sides show a game that runs.
    for (const GameState* g : {&host.game, &joiner.game}) {
        EXPECT_EQ(g->m_bRunning, 1);
        EXPECT_EQ(g->m_bTimerRunning, 1);
    }
}

// A game that goes apart on one side (a key no player has, held on the
// joiner's machine alone, from 4 s on) ends the match as a desync; each side
// still holds its state after the first tick that differed, the two swap
// them, and each received state is the one whose hash the other side sent.
TEST(GameMatch, ADesyncSwapsTheStatesOfTheFirstTickThatDiffered) {
    constexpr unsigned kStrayKey = 200;
    Player host(0, ComputerLevel::Hard), joiner(1, ComputerLevel::Normal);
    HeadlessPlan plan;
    plan.profile = net::kLinkProfiles[2];
    plan.linkSeed = 21;
    plan.gameSeed = 21;
    plan.confirmTicks = 2000;
    plan.script = [&](net::Ms now, MatchPeer&, MatchPeer&, net::LinkSim&) {
        if (now >= 4000) {
            joiner.game.g_keyDown[kStrayKey] = 1;
        }
    };
    const HeadlessResult r = PlayHeadless(plan, host.Side(0), joiner.Side(0));
    ASSERT_EQ(r.end[0], net::EndReason::Desync);
    ASSERT_EQ(r.end[1], net::EndReason::Desync);
    std::optional<Tick> first;
    for (std::size_t i = 0; i < std::min(r.confirmed[0].size(), r.confirmed[1].size()); ++i) {
        if (r.confirmed[0][i].hash != r.confirmed[1][i].hash) {
            first = static_cast<Tick>(i);
            break;
        }
    }
    ASSERT_TRUE(first);
    EXPECT_GE(*first, 40u);  // not before 4 s

    // The host found it; the joiner learns the tick from the host's pieces.
    net::StateSwap swaps[2] = {{0x77, first, 0}, {0x77, std::nullopt, 0}};
    const CNetGame* nets[2] = {&host.net, &joiner.net};
    net::LinkSim link(plan.profile, 4);
    for (net::Ms now = 0; now < net::kStateSwapMs && !(swaps[0].Done(now) && swaps[1].Done(now));
         ++now) {
        for (int side = 0; side < 2; ++side) {
            for (const auto& bytes : link.Deliver(side, now)) {
                if (const net::DecodeResult d = net::DecodePacket(bytes); d.packet) {
                    swaps[side].Receive(*d.packet);
                }
            }
            if (swaps[side].NeedsLocalState()) {
                swaps[side].SetLocalState(nets[side]->ConfirmedWords(*swaps[side].SwapTick() + 1));
            }
            swaps[side].Update(now);
            for (auto& bytes : swaps[side].TakeOutgoing()) {
                link.Send(side, std::move(bytes), now);
            }
        }
    }
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(side);
        const std::vector<std::uint32_t> own = nets[side]->ConfirmedWords(*first + 1);
        ASSERT_FALSE(own.empty());
        EXPECT_EQ(HashWords(own), r.confirmed[side][*first].hash);
        const std::vector<std::uint32_t>* other = swaps[side].RemoteState();
        ASSERT_TRUE(other);
        EXPECT_EQ(HashWords(*other), r.confirmed[1 - side][*first].hash);
        ASSERT_EQ(other->size(), own.size());
        // The two states differ in the stray key alone.
        std::vector<std::size_t> differ;
        for (std::size_t i = 0; i < own.size(); ++i) {
            if (own[i] != (*other)[i]) {
                differ.push_back(i);
            }
        }
        ASSERT_EQ(differ.size(), 1u);
        EXPECT_EQ(own[differ[0]] + (*other)[differ[0]], 1u);
    }
}

}  // namespace
