#include <benchmark/benchmark.h>

#include <cstdlib>

#include "game/gamestate.h"

namespace {

// Both players fire and walk; after the warm-up every slot the cursor reaches
// holds a shot in flight.
void BM_BusyTick(benchmark::State& state) {
    std::srand(2024);
    GameState game;
    game.SetupGame();
    game.KeyDown(vk::kEnter);
    game.KeyDown(vk::kU);
    for (int i = 0; i < 300; ++i)
        game.AdvanceTick();

    const unsigned p1[] = {vk::kUp, vk::kLeft, vk::kDown, vk::kRight};
    const unsigned p2[] = {vk::kD, vk::kS, vk::kA, vk::kW};
    unsigned tick = 0;
    for (auto _ : state) {
        // Turn both ants every 16 ticks so they keep walking the field.
        if (tick % 16 == 0) {
            const unsigned turn = tick / 16;
            game.KeyUp(p1[(turn + 3) % 4]);
            game.KeyUp(p2[(turn + 3) % 4]);
            game.KeyDown(p1[turn % 4]);
            game.KeyDown(p2[turn % 4]);
        }
        ++tick;
        game.AdvanceTick();
        game.CheckWinner();
        benchmark::DoNotOptimize(game.m_shots[0].data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BusyTick);

void BM_SetupGame(benchmark::State& state) {
    std::srand(7);
    GameState game;
    for (auto _ : state) {
        game.SetupGame();
        benchmark::DoNotOptimize(game.m_rocks.data());
    }
}
BENCHMARK(BM_SetupGame);

}  // namespace
