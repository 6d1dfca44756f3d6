#pragma once

// Players the computer's levels are measured against, and a referee that plays
// one game between two players to its end. They press keys as a person would
// and draw nothing from the game's generator.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "game/computer.h"

// One tick's turn at the keyboard for one player, before the tick runs.
using DuelPlayer = std::function<void(GameState&)>;

// Sets a player's five keys to a walk and the fire key.
void HoldKeys(GameState& game, int player, PlayerKeys keys);

// Holds the fire key from the first tick and never moves.
DuelPlayer Stander(int player);
// Never touches a key.
DuelPlayer Idler();
DuelPlayer Computer(int player, ComputerLevel level);

// A simple sensible player who sees the game three ticks (240 ms) late: it
// walks to the other ant's row at a distance, faces it and fires, and steps
// away from rocks and shots about to strike. It acts on what it last saw, or,
// when it anticipates, on where it expects everything to be by now: shots and
// rocks on along their way, its own ant moved by the keys it has held since,
// the other ant on along its last step.
class CReactivePlayer {
public:
    static constexpr int kLate = 3;

    CReactivePlayer(int player, bool anticipates);
    void PlayTick(GameState& game);

private:
    struct View {
        std::array<AntInfo, kPlayers> ants;
        std::array<RockInfo, GameState::g_nRocks> rocks;
        std::array<ShotInfo, kShotSlots> shots;  // the other player's
    };

    PlayerKeys Choose(const View& seen, const View& before) const;

    int m_nPlayer;
    bool m_bAnticipates;
    int m_nSeen = 0;                         // views taken so far
    std::array<View, kLate + 2> m_views{};   // the latest views, by tick
    std::array<PlayerKeys, kLate> m_held{};  // its keys of the last ticks, by tick
};

DuelPlayer Reactive(int player, bool anticipates);

struct DuelResult {
    int winner = -1;  // -1: no winner within the limit
    int ticks = 0;
};

// One game from a fresh setup of the game seeded with seed: each tick Player 1's turn at
// the keys, then Player 2's, then the tick and the winner check.
DuelResult PlayDuel(unsigned seed, const DuelPlayer& p1, const DuelPlayer& p2, int tickLimit);
