#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "game/gamestate.h"

enum class ComputerLevel { Easy, Normal, Hard };

// The levels by the names players use: "easy", "normal" and "hard".
std::optional<ComputerLevel> ParseComputerLevel(std::string_view name);
const char* ComputerLevelName(ComputerLevel level);

// What a player holds for one tick: a walk of -1, 0 or 1 on each axis and the
// fire key.
struct PlayerKeys {
    std::int32_t dx = 0;
    std::int32_t dy = 0;
    bool fire = false;

    bool operator==(const PlayerKeys&) const = default;
};

// The computer at the keyboard for one player. Once a tick, before the ants
// move, it reads the game and presses or releases its player's five keys in
// the key table, so it plays by exactly the rules a person plays by. It never
// draws from the game's generator, which belongs to the rocks: its few random
// choices come from a generator of its own.
class CComputerPlayer {
public:
    CComputerPlayer(int player, ComputerLevel level);

    // Decides this tick's keys and sets the player's five entries of the key
    // table to them, whatever the keyboard had put there.
    void PlayTick(GameState& game);
    // Lets go of the five keys, handing the player back to the keyboard.
    void Release(GameState& game) const;

    // The keys for this tick in the game as it stands. Between its decisions
    // the computer keeps holding what it chose last; on the tick before one
    // it looks around for what could strike it then.
    PlayerKeys Decide(const GameState& game);

    int Player() const { return m_nPlayer; }
    ComputerLevel Level() const { return m_level; }

private:
    PlayerKeys Choose(const GameState& game, GamePoint otherWalk);
    void LookAround(const GameState& game);
    std::uint32_t NextRandom();

    int m_nPlayer;
    ComputerLevel m_level;
    PlayerKeys m_keys;        // chosen at the last decision
    int m_nWait = 0;          // ticks until the next decision
    GamePoint m_otherLast{};  // the other ant's corner at the last tick
    bool m_bSawOther = false;
    std::uint32_t m_nRandom;  // its own generator's state

    // What the look around on the tick before a decision found: the half hits
    // each walk would take from where the decision starts, that place, the
    // other player's cursor, and the slot a shot may leave from in between.
    std::array<int, 9> m_seenHarms{};
    bool m_bLookedAround = false;
    GamePoint m_seenFrom{};
    int m_nSeenCursor = 0;
    int m_nLaunchSlot = -1;
};
