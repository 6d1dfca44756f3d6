#pragma once

#include <cstdlib>

#include "game/gamestate.h"

// A game in which both players fire and walk: after the warm-up every slot the
// cursor reaches holds a shot in flight.
class CBusyGame {
public:
    CBusyGame() {
        std::srand(2024);
        game.SetupGame();
        game.KeyDown(vk::kEnter);
        game.KeyDown(vk::kU);
        for (int i = 0; i < 300; ++i)
            game.AdvanceTick();
    }

    // One tick; every 16 ticks the ants turn, so they keep walking the field.
    // Player 2's keys are left alone when someone else plays it.
    void Tick(bool steerPlayerTwo = true) {
        static constexpr unsigned p1[] = {vk::kUp, vk::kLeft, vk::kDown, vk::kRight};
        static constexpr unsigned p2[] = {vk::kD, vk::kS, vk::kA, vk::kW};
        if (m_nTick % 16 == 0) {
            const unsigned turn = m_nTick / 16;
            game.KeyUp(p1[(turn + 3) % 4]);
            game.KeyDown(p1[turn % 4]);
            if (steerPlayerTwo) {
                game.KeyUp(p2[(turn + 3) % 4]);
                game.KeyDown(p2[turn % 4]);
            }
        }
        ++m_nTick;
        game.AdvanceTick();
        game.CheckWinner();
    }

    GameState game;

private:
    unsigned m_nTick = 0;
};
