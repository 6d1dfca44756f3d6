#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/gamestate.h"
#include "game/snapshot.h"
#include "net/peer.h"

namespace net {

// What one tick of an online match did besides moving things: the commands
// both sides gave at it and the winner it found. The window acts on these
// only once the tick is confirmed, never on a prediction.
struct TickEvents {
    WinnerBoxes winners{};
    bool bRan = false;  // the game's timer ran: the tick moved things
    bool bNew = false;
    bool bReset = false;
    std::array<bool, 2> exit{};
};

// The game as the rollback plays it: each step writes both players' keys into
// the key table and runs a tick without any window call; New and Reset come
// in the inputs, so both sides apply them at the same tick.
class CNetGame final : public MatchGame {
public:
    explicit CNetGame(GameState& game) : m_game(game) {}

    // The generator is seeded with the host's seed and a game starts at once.
    void BeginMatch(std::uint32_t seed) override;
    void SaveState(int slot) override;
    void LoadState(int slot) override;
    std::uint64_t HashState() const override;
    std::uint64_t HashSaved(int slot) const override;
    void Step(const std::array<Input, 2>& inputs) override;

    // The events of a tick played in the last kHistory ticks.
    const TickEvents& EventsAt(Tick tick) const { return m_events[tick % kHistory]; }
    // Ticks played (the count rolls back with the game).
    Tick Ticks() const { return m_nTicks; }
    const GameState& Game() const { return m_game; }
    // The words of the state after `ticks` ticks as it was when confirmed and
    // hashed, while kept (the last kHistory confirmed states); none otherwise.
    std::vector<std::uint32_t> ConfirmedWords(Tick ticks) const;

private:
    struct Saved {
        GameSnapshot snapshot;
        Tick ticks = 0;
    };
    GameState& m_game;
    Tick m_nTicks = 0;
    std::array<Saved, kStateSlots> m_slots{};
    std::array<TickEvents, kHistory> m_events{};
    // For hashing a saved state: restored here, never into the shown game.
    mutable GameState m_scratch;
    // Every state the session hashes is a confirmed one: kept for a desync's
    // report, by its tick count; made on the first hash.
    struct Kept {
        Tick ticks = 0;
        bool bHeld = false;
        GameSnapshot snapshot;
    };
    void Keep(Tick ticks, const GameSnapshot& snapshot) const;
    mutable std::vector<Kept> m_kept;
};

// File > New with no window to call: the game is set up and its timer runs.
void StartNetGame(GameState& game);

}  // namespace net
