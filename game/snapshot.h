#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "game/gamestate.h"

// The whole of a game as a plain value: every table with its size, every
// counter and flag, the timer's running flag and the generator's state. It
// holds the tables in place, so saving and restoring allocate nothing.
struct GameSnapshot {
    std::array<std::int32_t, 4> field{};  // m_nLeft, m_nTop, m_nWidth, m_nHeight
    std::int32_t nAnts = 0;
    std::int32_t nRocks = 0;
    std::int32_t nTokens = 0;
    std::array<std::int32_t, kPlayers> nShots{};
    std::array<AntInfo, kPlayers> ants{};
    std::array<RockInfo, GameState::g_nRocks> rocks{};
    std::array<TokenInfo, kTokenCount> tokens{};
    std::array<std::array<ShotInfo, kShotSlots>, kPlayers> shots{};
    std::array<std::int32_t, kPlayers> shotCursor{};
    std::array<std::int32_t, kPlayers> halfHit{};
    std::array<std::int32_t, kPlayers> hits{};
    std::int32_t bRunning = 0;
    std::array<std::int32_t, kKeyCount> keyDown{};
    std::array<std::int32_t, kPlayers> hitFlag{};
    std::array<std::int32_t, kPlayers> shotTick{};
    std::array<std::array<std::int32_t, 4>, kPlayers> diagFrame{};
    std::int32_t bGameOver = 0;
    std::int32_t bTimerRunning = 0;
    std::uint32_t nRandomState = 0;

    bool operator==(const GameSnapshot&) const = default;
};

GameSnapshot SaveGame(const GameState& game);
// Puts the game back as it was saved; the game's window stays as it is.
void RestoreGame(GameState& game, const GameSnapshot& snapshot);

// A 64-bit hash of the whole game, defined over its values, never its memory:
// the values as 32-bit words in a fixed order (the order of the snapshot's
// members, each table's size before its records, every record field by
// field), hashed with NH under a fixed key and mixed to 64 bits (snapshot.cpp
// says how). So the same game hashes alike on every system and build, and two
// different games almost never do. The driver's tick count is not part of it.
std::uint64_t HashGame(const GameState& game);

// The words HashGame reads, in its order: the whole game as plain numbers,
// the same on every system, for reports and for sending.
std::vector<std::uint32_t> GameWords(const GameState& game);
// HashGame of the game these words were read from; 0 for more words than any game has.
std::uint64_t HashWords(std::span<const std::uint32_t> words);
