/*
 * Adapts a GameState to the save, load, hash and step calls of a rollback session. m_nTicks
 * travels with each saved state, so after a load the replayed steps overwrite the events of the
 * same ticks. Hashing also files a copy of the state under its tick count, from which
 * ConfirmedWords can later rebuild the words.
 */
#include "net/net_game.h"

#include "game/input.h"

namespace net {

void StartNetGame(GameState& game) {
    game.SetupGame();
    game.m_bTimerRunning = 1;
    game.m_bRunning = 1;
    game.g_bGameOver = 0;
}

void CNetGame::BeginMatch(std::uint32_t seed) {
    // Seeding comes first, so whatever the setup draws follows from the shared seed.
    m_game.m_random.Seed(seed);
    StartNetGame(m_game);
    m_nTicks = 0;
    m_events = {};
    // Tick counts start again at 0, so states kept from an earlier match could be taken for this
    // one's.
    m_kept.clear();
}

void CNetGame::SaveState(int slot) {
    m_slots[slot].snapshot = SaveGame(m_game);
    m_slots[slot].ticks = m_nTicks;
}

void CNetGame::LoadState(int slot) {
    RestoreGame(m_game, m_slots[slot].snapshot);
    m_nTicks = m_slots[slot].ticks;
}

std::uint64_t CNetGame::HashState() const {
    Keep(m_nTicks, SaveGame(m_game));
    return HashGame(m_game);
}

std::uint64_t CNetGame::HashSaved(int slot) const {
    Keep(m_slots[slot].ticks, m_slots[slot].snapshot);
    // HashGame needs a GameState, so the snapshot is unpacked into the scratch game and the
    // running one stays untouched.
    RestoreGame(m_scratch, m_slots[slot].snapshot);
    return HashGame(m_scratch);
}

void CNetGame::Keep(Tick ticks, const GameSnapshot& snapshot) const {
    if (m_kept.empty()) {
        m_kept.resize(kHistory);
    }
    // Ticks 3 and kHistory + 3 share an entry; the later call replaces the earlier state.
    Kept& k = m_kept[ticks % kHistory];
    k.ticks = ticks;
    k.bHeld = true;
    k.snapshot = snapshot;
}

std::vector<std::uint32_t> CNetGame::ConfirmedWords(Tick ticks) const {
    // bHeld tells an unfilled entry, whose count is also 0, from a kept state of tick 0; the count
    // check rejects an entry reused by another tick.
    if (m_kept.empty() || !m_kept[ticks % kHistory].bHeld ||
        m_kept[ticks % kHistory].ticks != ticks) {
        return {};
    }
    RestoreGame(m_scratch, m_kept[ticks % kHistory].snapshot);
    return GameWords(m_scratch);
}

void CNetGame::Step(const std::array<Input, 2>& inputs) {
    TickEvents events;
    for (int p = 0; p < kPlayers; ++p) {
        switch (CommandOf(inputs[p])) {
            case Command::New:
                events.bNew = true;
                break;
            case Command::Reset:
                events.bReset = true;
                break;
            case Command::Exit:
                events.exit[p] = true;
                break;
            case Command::None:
                break;
        }
    }
    // Reset before New: given at one tick by the two sides, a new game wins.
    if (events.bReset) {
        m_game.m_bRunning = 0;
        m_game.m_bTimerRunning = 0;
    }
    if (events.bNew) {
        StartNetGame(m_game);
    }
    for (int p = 0; p < kPlayers; ++p) {
        WritePlayerInput(m_game, p, static_cast<std::uint8_t>(inputs[p] & kKeyMask));
    }
    if (m_game.m_bTimerRunning != 0) {
        events.bRan = true;
        events.winners = m_game.RunTick();
    }
    // Stored under the count before the increment: the first step is tick 0 and leaves m_nTicks at
    // 1. A stopped game still counts its ticks.
    m_events[m_nTicks % kHistory] = events;
    ++m_nTicks;
}

}  // namespace net
