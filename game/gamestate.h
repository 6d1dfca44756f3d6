#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/random.h"
#include "game/records.h"

// What the rules need from a window: starting and stopping the tick timer and
// a modal box naming the winner. The main frame, the driver and tests provide them.
class CGameWindow {
public:
    virtual void StartGameTimer() = 0;
    virtual void KillGameTimer() = 0;
    // Returns when the player has closed the box.
    virtual void ShowWinner(const char* text) = 0;

protected:
    ~CGameWindow() = default;
};

constexpr int kPlayers = 2;
constexpr int kShotSlots = 150;
constexpr int kTokenCount = 22;
constexpr int kKeyCount = 256;

// The winners' boxes a tick found, in the order they are shown: usually none,
// one when a player has taken eight full hits, two when both have at once.
struct WinnerBoxes {
    int count = 0;
    std::array<const char*, kPlayers> texts{};
};

// Everything one game consists of, including the program-wide counters that
// survive from one game to the next.
class GameState {
public:
    static constexpr std::int32_t g_nRocks = 9;

    // File > New: SetupGame, then the window starts the tick timer, then the
    // game runs.
    void NewGame();

    // One tick's rules, in the order the tick runs them. The window is
    // invalidated between UpdateScoreboard and CheckWinner.
    void SetupGame();
    void MoveAnts();
    void MoveShots();
    void CheckHits();
    void MoveRocks();
    void UpdateScoreboard();
    void CheckWinner();

    // MoveAnts to UpdateScoreboard: all of a tick but the winner check.
    void AdvanceTick();

    // One whole tick that shows nothing, so that it can be played again from
    // a snapshot: AdvanceTick, then the winner check, which stops the timer
    // and ends the game but leaves the boxes to the caller. The window
    // invalidates and then calls AnnounceWinners once the tick is final.
    WinnerBoxes RunTick();
    // Stops the window's timer and shows each box; returns when all are closed.
    void AnnounceWinners(const WinnerBoxes& boxes);

    void KeyDown(unsigned vk);
    void KeyUp(unsigned vk);

    void SetWindow(CGameWindow* pWindow) { m_pWindow = pWindow; }

    std::int32_t m_nLeft = 0;
    std::int32_t m_nTop = 0;
    std::int32_t m_nWidth = 600;
    std::int32_t m_nHeight = 440;

    std::vector<AntInfo> m_ants;
    std::vector<RockInfo> m_rocks;
    std::vector<TokenInfo> m_tokens;
    std::array<std::vector<ShotInfo>, kPlayers> m_shots;

    std::array<std::int32_t, kPlayers> m_shotCursor{};
    std::array<std::int32_t, kPlayers> m_halfHit{};
    std::array<std::int32_t, kPlayers> m_hits{};
    std::int32_t m_bRunning = 0;

    std::array<std::int32_t, kKeyCount> g_keyDown{};
    std::array<std::int32_t, kPlayers> g_hitFlag{};
    std::array<std::int32_t, kPlayers> g_shotTick{};
    // Per player: the up-left, up-right, down-left and down-right cyclers.
    std::array<std::array<std::int32_t, 4>, kPlayers> g_diagFrame{
        {{24, 29, 30, 35}, {0, 5, 6, 11}}};
    std::int32_t g_bGameOver = 0;

    // Whether the game's tick timer runs: 1 from New until Reset or a winner,
    // and 0 while a box or dialog holds the game. A tick runs only while it
    // is 1; it is part of the state so that a snapshot knows whether the game
    // goes on.
    std::int32_t m_bTimerRunning = 0;
    // The rocks' generator, seeded once per run; nothing else draws from it.
    CGameRandom m_random;

private:
    // Ends the game of a player with eight full hits; returns the box's text,
    // or nullptr.
    const char* TakeWinner(int player);
    void AddHalfHit(int player);
    void PlaceRocks();
    void MovePlayerAnt(int player);
    void FirePlayerShots(int player);
    void CheckPlayerShots(int shooter);

    CGameWindow* m_pWindow = nullptr;
};
