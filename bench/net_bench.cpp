#include <benchmark/benchmark.h>

#include <array>

#include "busy_game.h"
#include "game/input.h"
#include "net/net_game.h"
#include "net/session.h"

namespace {

// The baseline: one tick of a busy game.
void BM_BusyTick(benchmark::State& state) {
    CBusyGame busy;
    for (auto _ : state) {
        busy.Tick();
        benchmark::DoNotOptimize(busy.game.m_ants.data());
    }
}
BENCHMARK(BM_BusyTick);

// A rollback of 8 ticks in a busy game: the state 8 ticks back restored and
// the 8 ticks played again, each saved again as the session saves it.
void BM_RestoreAndReplay8(benchmark::State& state) {
    CBusyGame busy;
    net::CNetGame game(busy.game);
    const std::array<net::Input, 2> keys{kInputFire | kInputUp, kInputFire | kInputLeft};
    game.SaveState(0);
    for (auto _ : state) {
        game.LoadState(0);
        for (int i = 0; i < net::kMaxAhead; ++i) {
            game.SaveState(1 + i);
            game.Step(keys);
        }
        benchmark::DoNotOptimize(busy.game.m_ants.data());
    }
}
BENCHMARK(BM_RestoreAndReplay8);

// The hash of a confirmed state, once per tick and side.
void BM_HashConfirmed(benchmark::State& state) {
    CBusyGame busy;
    net::CNetGame game(busy.game);
    game.SaveState(0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(game.HashSaved(0));
    }
}
BENCHMARK(BM_HashConfirmed);

// The whole correction as the session makes it: a late input
// that was mispredicted 8 ticks back, the state restored and 8 ticks played
// again (each saved again), the confirmed states hashed.
void BM_Rollback8(benchmark::State& state) {
    CBusyGame busy;
    net::CNetGame game(busy.game);
    net::RollbackSession session(game, 0, 0);
    net::Tick remote = 0;
    const std::array<net::Input, 1> held{kInputFire | kInputLeft};
    const std::array<net::Input, 1> turned{kInputFire | kInputRight};
    // Warm up: both players firing, every slot in flight.
    for (int i = 0; i < 300; ++i) {
        session.AddRemoteInputs(remote++, held);
        session.AdvanceTick(kInputFire | kInputUp);
    }
    bool turn = true;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < net::kMaxAhead; ++i) {
            session.AdvanceTick(kInputFire | kInputUp);
        }
        state.ResumeTiming();
        // The other player turned 8 ticks ago: all 8 ticks are played again.
        const auto& keys = turn ? turned : held;
        turn = !turn;
        for (int i = 0; i < net::kMaxAhead; ++i) {
            session.AddRemoteInputs(remote++, keys);
        }
        session.Correct();
        benchmark::DoNotOptimize(session.ConfirmedCount());
    }
    state.counters["replayed"] = benchmark::Counter(static_cast<double>(session.ReplayedTicks()),
                                                    benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Rollback8);

}  // namespace
