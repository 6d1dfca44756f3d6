#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "net/packet.h"

namespace net {

// What the rollback needs of a game: keep a few states by slot, hash the
// current one, play one tick with both players' inputs. Step must not show
// anything: a tick may be played several times.
class RollbackGame {
public:
    virtual void SaveState(int slot) = 0;
    virtual void LoadState(int slot) = 0;
    virtual std::uint64_t HashState() const = 0;
    // The hash of a saved state, without loading it.
    virtual std::uint64_t HashSaved(int slot) const = 0;
    virtual void Step(const std::array<Input, 2>& inputs) = 0;

protected:
    ~RollbackGame() = default;
};

constexpr int kMaxAhead = 8;       // unconfirmed ticks a side may run ahead
constexpr int kMaxInputDelay = 3;  // ticks
constexpr int kStateSlots = kMaxAhead + 2;
// Inputs and hashes are kept for this many ticks back; more than a packet can
// reach behind what both sides hold.
constexpr Tick kHistory = 128;

// Both players' inputs for one tick, as finally played.
struct ConfirmedTick {
    Tick tick;
    std::array<Input, 2> inputs;
    std::uint64_t hash;  // of the state after the tick
};

// One side of a match: the local player's inputs, the other's as they arrive,
// prediction, rollback and replay. No clock and no sockets: the peer that owns
// it feeds it inputs and asks what to send.
class RollbackSession {
public:
    RollbackSession(RollbackGame& game, int localPlayer, int inputDelay);

    // The number of ticks played; the game shows the state after them.
    Tick CurrentTick() const { return m_tick; }
    // Ticks whose inputs from both sides are known.
    Tick RemoteInputCount() const { return m_remoteCount; }
    Tick LocalInputCount() const { return m_tick + static_cast<Tick>(m_nDelay); }
    // Ticks played with every input real: their states are final.
    Tick ConfirmedCount() const { return m_confirmed; }
    int InputDelay() const { return m_nDelay; }
    int LocalPlayer() const { return m_nLocal; }

    // False while the side is kMaxAhead ticks past what it knows of the other.
    bool CanAdvance() const;
    // The local player's input for tick CurrentTick() + delay; corrects any
    // mispredicted tick, then plays one tick. Call only when CanAdvance().
    void AdvanceTick(Input local);
    // Corrects mispredicted ticks now (a side that waits still confirms ticks).
    void Correct();

    // Inputs of the other player, from a packet. Returns how many were new.
    // Ticks already held are skipped; a gap or a tick beyond what the other
    // side may have reached ends the list there.
    std::size_t AddRemoteInputs(Tick start, std::span<const Input> inputs);
    // The local inputs from start on, at most out.size(); start moves up to
    // the oldest still kept.
    std::size_t LocalInputs(Tick& start, std::span<Input> out) const;

    // Hashes of the other side's confirmed states; a mismatch with ours is a
    // desync. Gaps are allowed: a hash lost on the way is not waited for, as
    // a state that differs goes on differing.
    std::size_t AddRemoteHashes(Tick start, std::span<const std::uint64_t> hashes);
    // Our hashes for confirmed states from start on (state after start + 1 ticks first).
    std::size_t LocalHashes(Tick& start, std::span<std::uint64_t> out) const;
    // One past the newest hash received from the other side.
    Tick RemoteHashCount() const { return m_remoteHashCount; }
    // Ticks whose hashes from both sides were compared.
    std::uint64_t HashesCompared() const { return m_nCompared; }
    // The hash the other side sent for a confirmed tick, while kept.
    std::optional<std::uint64_t> RemoteHash(Tick tick) const;
    // The first tick whose states differ, once found.
    std::optional<Tick> Desync() const { return m_desync; }

    // A confirmed tick's inputs and hash, while still kept.
    std::optional<ConfirmedTick> Confirmed(Tick tick) const;

    // Rollbacks so far and the ticks they replayed; the largest single one.
    std::uint64_t Rollbacks() const { return m_nRollbacks; }
    std::uint64_t ReplayedTicks() const { return m_nReplayed; }
    Tick LargestRollback() const { return m_nLargest; }
    // How many rollbacks went back 1, 2, ... kMaxAhead ticks (index 0 unused).
    const std::array<std::uint64_t, kMaxAhead + 1>& RollbackDepths() const { return m_depths; }

private:
    Input RemoteFor(Tick tick) const;
    void PlayTick(Tick tick);
    void ConfirmStates();
    void CompareHashes();

    RollbackGame& m_game;
    int m_nLocal;
    int m_nDelay;
    Tick m_tick = 0;
    Tick m_remoteCount = 0;
    Tick m_confirmed = 0;
    // The first tick played with a wrong guess of the other's input.
    std::optional<Tick> m_firstWrong;
    std::array<Input, kHistory> m_localInputs{};
    std::array<Input, kHistory> m_remoteInputs{};
    std::array<Input, kHistory> m_usedRemote{};  // what each played tick assumed
    std::array<std::uint64_t, kHistory> m_localHashes{};
    std::array<std::uint64_t, kHistory> m_remoteHashes{};
    std::array<Tick, kHistory> m_remoteHashTags{};  // tick + 1 of the hash held; 0 for none
    Tick m_remoteHashCount = 0;
    std::uint64_t m_nCompared = 0;
    Tick m_comparedCount = 0;
    std::optional<Tick> m_desync;
    std::uint64_t m_nRollbacks = 0;
    std::uint64_t m_nReplayed = 0;
    Tick m_nLargest = 0;
    std::array<std::uint64_t, kMaxAhead + 1> m_depths{};
};

// Plays every tick, then goes back n ticks and plays them again, comparing
// the hashes: a state the snapshot misses, or a tick that reads something
// outside the game, shows up at once.
class SyncTest {
public:
    SyncTest(RollbackGame& game, int rollbackTicks);
    // False, with the tick, at the first replay whose hash differs.
    bool AdvanceTick(const std::array<Input, 2>& inputs);
    Tick CurrentTick() const { return m_tick; }
    std::optional<Tick> Mismatch() const { return m_mismatch; }

private:
    RollbackGame& m_game;
    int m_nBack;
    Tick m_tick = 0;
    std::array<std::array<Input, 2>, kHistory> m_inputs{};
    std::array<std::uint64_t, kHistory> m_hashes{};
    std::optional<Tick> m_mismatch;
};

}  // namespace net
