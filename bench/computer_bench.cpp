#include <benchmark/benchmark.h>

#include <vector>

#include "bench/busy_game.h"
#include "game/computer.h"

namespace {

// The computer at Player 2's keys in the game of BM_BusyTick: Player 1 walks
// the field firing without a pause, so every slot of its table holds a shot in
// flight, and the computer answers it. A run of the game's ticks is recorded
// once and played back, tick after tick, to a copy of the computer as it stood
// at the first of them: each call is then what the computer does in a tick of
// that game, a decision or a look around before one, and compares with a busy
// tick.
void BM_ComputerDecision(benchmark::State& state, ComputerLevel level) {
    CBusyGame busy;
    CComputerPlayer computer(1, level);
    for (int i = 0; i < 64; ++i) {
        computer.PlayTick(busy.game);
        busy.Tick(false);
    }
    const CComputerPlayer first = computer;
    std::vector<GameState> ticks;
    for (int i = 0; i < 48; ++i) {
        ticks.push_back(busy.game);
        computer.PlayTick(busy.game);
        busy.Tick(false);
    }
    computer = first;
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(computer.Decide(ticks[i]));
        if (++i == ticks.size()) {
            i = 0;
            computer = first;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_ComputerDecision, easy, ComputerLevel::Easy);
BENCHMARK_CAPTURE(BM_ComputerDecision, normal, ComputerLevel::Normal);
BENCHMARK_CAPTURE(BM_ComputerDecision, hard, ComputerLevel::Hard);

}  // namespace
