#pragma once

#include "game/gamestate.h"
#include "game/input.h"

// A game in which both players fire and walk: after the warm-up every slot the
// cursor reaches holds a shot in flight.
class CBusyGame {
public:
    CBusyGame() {
        game.m_random.Seed(2024);
        game.SetupGame();
        game.KeyDown(kPlayerBindings[0].fire);
        game.KeyDown(kPlayerBindings[1].fire);
        for (int i = 0; i < 300; ++i)
            game.AdvanceTick();
    }

    // One tick; every 16 ticks the ants turn, so they keep walking the field.
    // Player 2's keys are left alone when someone else plays it.
    void Tick(bool steerPlayerTwo = true) {
        static constexpr const PlayerBindings& b1 = kPlayerBindings[0];
        static constexpr const PlayerBindings& b2 = kPlayerBindings[1];
        static constexpr unsigned p1[] = {b1.up, b1.left, b1.down, b1.right};
        static constexpr unsigned p2[] = {b2.right, b2.down, b2.left, b2.up};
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
