/*
 * Plays a two-player game ahead on guessed remote inputs and replays it when a guess was wrong.
 * AddRemoteInputs notes the first wrong tick; the next Correct, which AdvanceTick runs first,
 * reloads the state before it and plays forward again. Ticks played with real inputs are then
 * confirmed and hashed, and the hashes compared with the other side's to find a desync. Inputs and
 * hashes live in rings indexed by tick, so an old entry lasts only until a later tick takes its
 * place. SyncTest checks without a remote side that replaying gives the same states.
 */
#include "net/session.h"

#include <algorithm>

namespace net {

namespace {

constexpr std::size_t Ring(Tick tick) {
    return tick % kHistory;
}
constexpr int Slot(Tick tick) {
    return static_cast<int>(tick % kStateSlots);
}

}  // namespace

RollbackSession::RollbackSession(RollbackGame& game, int localPlayer, int inputDelay)
    : m_game(game),
      m_nLocal(localPlayer == 1 ? 1 : 0),
      m_nDelay(std::clamp(inputDelay, 0, kMaxInputDelay)) {}

bool RollbackSession::CanAdvance() const {
    // Limits how far play runs past the real remote inputs, and so how far Correct must go back.
    return m_tick < m_remoteCount + static_cast<Tick>(kMaxAhead);
}

Input RollbackSession::RemoteFor(Tick tick) const {
    if (tick < m_remoteCount) {
        return m_remoteInputs[Ring(tick)];
    }
    // The keys held last go on being held; a command happens once.
    return m_remoteCount == 0 ? Input{0} : (m_remoteInputs[Ring(m_remoteCount - 1)] & kKeyMask);
}

void RollbackSession::PlayTick(Tick tick) {
    // Saved before the step, so the slot holds the state tick starts from. A replay overwrites it,
    // along with the remote input noted below for AddRemoteInputs to compare.
    m_game.SaveState(Slot(tick));
    std::array<Input, 2> inputs{};
    inputs[m_nLocal] = m_localInputs[Ring(tick)];
    inputs[1 - m_nLocal] = RemoteFor(tick);
    m_usedRemote[Ring(tick)] = inputs[1 - m_nLocal];
    m_game.Step(inputs);
}

void RollbackSession::AdvanceTick(Input local) {
    Correct();
    // The local input is not stored in this case; the caller has to offer one again later.
    if (!CanAdvance()) {
        return;
    }
    // With a delay of 2, the input given at tick 10 is played at tick 12. With none, PlayTick
    // reads it right below, so it must be stored first.
    m_localInputs[Ring(m_tick + static_cast<Tick>(m_nDelay))] = local;
    PlayTick(m_tick);
    ++m_tick;
    ConfirmStates();
    CompareHashes();
}

void RollbackSession::Correct() {
    if (m_firstWrong && *m_firstWrong < m_tick) {
        const Tick from = *m_firstWrong;
        // If tick 95 was wrong and m_tick is 100, ticks 95 to 99 are replayed, a depth of 5.
        m_game.LoadState(Slot(from));
        for (Tick t = from; t < m_tick; ++t) {
            PlayTick(t);
        }
        ++m_nRollbacks;
        m_nReplayed += m_tick - from;
        m_nLargest = std::max(m_nLargest, m_tick - from);
        ++m_depths[std::min<Tick>(m_tick - from, kMaxAhead)];
    }
    // Cleared first, or ConfirmStates would stop at the tick just corrected.
    m_firstWrong.reset();
    ConfirmStates();
    CompareHashes();
}

// A state is final once every tick before it was played with real inputs.
void RollbackSession::ConfirmStates() {
    Tick limit = std::min(m_remoteCount, m_tick);
    if (m_firstWrong) {
        limit = std::min(limit, *m_firstWrong);
    }
    for (; m_confirmed < limit; ++m_confirmed) {
        // A tick's hash is that of the state after it. At m_tick 10, tick 8 uses saved state 9,
        // but tick 9 uses the live game, as state 10 is not saved yet.
        const Tick state = m_confirmed + 1;
        m_localHashes[Ring(m_confirmed)] =
            state == m_tick ? m_game.HashState() : m_game.HashSaved(Slot(state));
    }
}

void RollbackSession::CompareHashes() {
    const Tick both = std::min(m_confirmed, m_remoteHashCount);
    for (; m_comparedCount < both; ++m_comparedCount) {
        const Tick t = m_comparedCount;
        // Tags hold tick + 1, so 0 matches no tick. A tick that fails here is passed over for
        // good.
        const bool bothHeld = m_confirmed - t <= kHistory && m_remoteHashTags[Ring(t)] == t + 1;
        if (!bothHeld) {
            continue;
        }
        ++m_nCompared;
        if (!m_desync && m_localHashes[Ring(t)] != m_remoteHashes[Ring(t)]) {
            m_desync = t;
        }
    }
}

std::optional<std::uint64_t> RollbackSession::RemoteHash(Tick tick) const {
    if (m_remoteHashTags[Ring(tick)] != tick + 1) {
        return std::nullopt;
    }
    return m_remoteHashes[Ring(tick)];
}

std::size_t RollbackSession::AddRemoteInputs(Tick start, std::span<const Input> inputs) {
    // The other side cannot have gone further than kMaxAhead past our inputs,
    // and adds its delay on top; anything beyond is not to be trusted.
    const Tick reach = m_tick + static_cast<Tick>(m_nDelay + kMaxAhead + kMaxInputDelay + 1);
    std::size_t added = 0;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const Tick t = start + static_cast<Tick>(i);
        if (t < start || t > m_remoteCount || t >= reach) {
            break;
        }
        // With 20 inputs held, five from tick 18 skip 18 and 19 and add 20 to 22; a batch from 21
        // would leave a gap and adds nothing.
        if (t < m_remoteCount || !IsValidInput(inputs[i])) {
            continue;
        }
        m_remoteInputs[Ring(t)] = inputs[i];
        if (t < m_tick && m_usedRemote[Ring(t)] != inputs[i] && !m_firstWrong) {
            m_firstWrong = t;
        }
        ++m_remoteCount;
        ++added;
    }
    return added;
}

std::size_t RollbackSession::LocalInputs(Tick& start, std::span<Input> out) const {
    const Tick end = LocalInputCount();
    const Tick oldest = end > kHistory ? end - kHistory : 0;
    // Moved up to the oldest input still held, so the caller must read start back.
    start = std::max(start, oldest);
    std::size_t n = 0;
    for (Tick t = start; t < end && n < out.size(); ++t) {
        out[n++] = m_localInputs[Ring(t)];
    }
    return n;
}

std::size_t RollbackSession::AddRemoteHashes(Tick start, std::span<const std::uint64_t> hashes) {
    // The other side cannot confirm a tick it has not had our input for, and
    // the ring keeps what is not compared yet.
    const Tick reach =
        std::min(LocalInputCount() + 1, m_comparedCount + static_cast<Tick>(kHistory));
    std::size_t added = 0;
    for (std::size_t i = 0; i < hashes.size(); ++i) {
        const Tick t = start + static_cast<Tick>(i);
        if (t < start || t >= reach) {
            break;
        }
        if (t < m_comparedCount) {
            continue;
        }
        m_remoteHashes[Ring(t)] = hashes[i];
        m_remoteHashTags[Ring(t)] = t + 1;
        m_remoteHashCount = std::max(m_remoteHashCount, t + 1);
        ++added;
    }
    CompareHashes();
    return added;
}

std::size_t RollbackSession::LocalHashes(Tick& start, std::span<std::uint64_t> out) const {
    const Tick oldest = m_confirmed > kHistory ? m_confirmed - kHistory : 0;
    start = std::max(start, oldest);
    std::size_t n = 0;
    for (Tick t = start; t < m_confirmed && n < out.size(); ++t) {
        out[n++] = m_localHashes[Ring(t)];
    }
    return n;
}

std::optional<ConfirmedTick> RollbackSession::Confirmed(Tick tick) const {
    // Only ticks within half a ring of the newest local input are given, well before their entries
    // are overwritten.
    if (tick >= m_confirmed || tick + kHistory / 2 < LocalInputCount()) {
        return std::nullopt;
    }
    ConfirmedTick c{tick, {}, m_localHashes[Ring(tick)]};
    c.inputs[m_nLocal] = m_localInputs[Ring(tick)];
    c.inputs[1 - m_nLocal] = m_remoteInputs[Ring(tick)];
    return c;
}

SyncTest::SyncTest(RollbackGame& game, int rollbackTicks)
    : m_game(game), m_nBack(std::clamp(rollbackTicks, 1, kStateSlots - 1)) {}

bool SyncTest::AdvanceTick(const std::array<Input, 2>& inputs) {
    m_game.SaveState(Slot(m_tick));
    m_inputs[Ring(m_tick)] = inputs;
    m_game.Step(inputs);
    m_hashes[Ring(m_tick)] = m_game.HashState();
    ++m_tick;
    if (m_tick < static_cast<Tick>(m_nBack)) {
        return true;
    }
    // With m_nBack 3 and m_tick 10, ticks 7 to 9 are replayed and must repeat their hashes. The
    // game ends at tick 10 again, and one mismatch makes every later result false.
    const Tick from = m_tick - static_cast<Tick>(m_nBack);
    m_game.LoadState(Slot(from));
    for (Tick t = from; t < m_tick; ++t) {
        m_game.SaveState(Slot(t));
        m_game.Step(m_inputs[Ring(t)]);
        if (m_game.HashState() != m_hashes[Ring(t)] && !m_mismatch) {
            m_mismatch = t;
        }
    }
    return !m_mismatch;
}

}  // namespace net
