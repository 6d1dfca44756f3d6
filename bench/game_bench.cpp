/*
 * Times two things: a tick of a game in which both ants keep walking and firing, and setting up a
 * game over and over in the same GameState.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench/busy_game.h"
#include "game/gamestate.h"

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
