#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "game/gamestate.h"

// Records what the rules ask of the window.
class FakeWindow : public CGameWindow {
public:
    void StartGameTimer() override { calls.push_back("SetTimer"); }
    void KillGameTimer() override { calls.push_back("KillTimer"); }
    void ShowWinner(const char* text) override { calls.push_back(std::string("Box ") + text); }

    std::vector<std::string> calls;
};

// A fresh game from a known seed, with the fake window attached.
class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        game.m_random.Seed(12345);
        game.SetWindow(&window);
        game.SetupGame();
    }

    void Hold(std::initializer_list<unsigned> keys) {
        for (unsigned k : keys)
            game.KeyDown(k);
    }
    void Release(std::initializer_list<unsigned> keys) {
        for (unsigned k : keys)
            game.KeyUp(k);
    }

    // Moves every rock far away from the ants and each other and stills it,
    // so a test can place the few it needs.
    void ParkRocks();

    GameState game;
    FakeWindow window;
};
