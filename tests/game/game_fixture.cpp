#include "tests/game/game_fixture.h"

void GameTest::ParkRocks() {
    for (int i = 0; i < GameState::g_nRocks; ++i) {
        game.m_rocks[i] = RockInfo{0, {90 + 60 * i, 300 - 30 * (i % 2)}, 0, 1, 1};
    }
    // The ants stand where no parked rock reaches them.
    game.m_ants[0].pt = {540, 0};
    game.m_ants[1].pt = {0, 0};
}
