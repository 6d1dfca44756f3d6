#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

#include "bench/busy_game.h"
#include "game/computer.h"

namespace {

// The computer's decision for Player 2 in the game of BM_BusyTick, taken in
// turn over a run of its ticks, so that it compares with a busy tick.
void BM_ComputerDecision(benchmark::State& state, ComputerLevel level) {
    CBusyGame busy;
    std::vector<GameState> ticks;
    for (int i = 0; i < 16; ++i) {
        busy.Tick();
        ticks.push_back(busy.game);
    }
    CComputerPlayer computer(1, level);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(computer.Decide(ticks[i]));
        i = (i + 1) % ticks.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_ComputerDecision, normal, ComputerLevel::Normal);
BENCHMARK_CAPTURE(BM_ComputerDecision, hard, ComputerLevel::Hard);

}  // namespace
