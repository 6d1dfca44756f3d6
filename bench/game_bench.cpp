#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench/busy_game.h"
#include "game/gamestate.h"
#include "game/snapshot.h"

namespace {

void BM_BusyTick(benchmark::State& state) {
    CBusyGame busy;
    for (auto _ : state) {
        busy.Tick();
        benchmark::DoNotOptimize(busy.game.m_shots[0].data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BusyTick);

// What a rollback pays per tick it goes back, against the busy tick above:
// saving the whole busy game and putting it back.
void BM_SnapshotRestore(benchmark::State& state) {
    CBusyGame busy;
    GameSnapshot snapshot;
    for (auto _ : state) {
        snapshot = SaveGame(busy.game);
        benchmark::DoNotOptimize(&snapshot);
        RestoreGame(busy.game, snapshot);
        benchmark::DoNotOptimize(busy.game.m_shots[0].data());
    }
}
BENCHMARK(BM_SnapshotRestore);

// One hash of the busy game, as two machines compare them.
void BM_HashGame(benchmark::State& state) {
    CBusyGame busy;
    for (auto _ : state) {
        benchmark::DoNotOptimize(HashGame(busy.game));
    }
}
BENCHMARK(BM_HashGame);

void BM_SetupGame(benchmark::State& state) {
    GameState game;
    game.m_random.Seed(7);
    for (auto _ : state) {
        game.SetupGame();
        benchmark::DoNotOptimize(game.m_rocks.data());
    }
}
BENCHMARK(BM_SetupGame);

}  // namespace
