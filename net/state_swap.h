#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "net/packet.h"
#include "net/peer.h"

namespace net {

// How long the sides swap their states after a desync, and how often the
// pieces not yet acknowledged are sent again.
constexpr Ms kStateSwapMs = 2000;
constexpr Ms kStateResendMs = 100;

// After a desync the two sides swap their states after the first tick that
// differed, so that each side's report holds both. A side that does not know
// that tick yet (the other found the desync) learns it from the other's
// packets; of two different ticks, both settle on the earlier one. The
// other's words are checked and bounded by the decoder: whole pieces of at
// most kMaxStateWords words, kept only for the tick agreed on.
class StateSwap {
public:
    StateSwap(std::uint32_t token, std::optional<Tick> tick, Ms now);

    // The tick whose state is swapped, once known.
    std::optional<Tick> SwapTick() const { return m_tick; }
    // True while this side's state at SwapTick() is still to be given.
    bool NeedsLocalState() const { return m_tick && !m_bLocalKnown; }
    // This side's state after SwapTick(); none when it is no longer held.
    void SetLocalState(std::vector<std::uint32_t> words);

    // A decoded packet from the other side; only State packets with the token count.
    void Receive(const Packet& packet);
    // Sends what is due; call whenever the transport wakes.
    void Update(Ms now);
    std::vector<std::vector<std::uint8_t>> TakeOutgoing();

    // Both states swapped, or the time is up.
    bool Done(Ms now) const;
    // The other side's state after SwapTick(), once whole; empty when it said
    // it no longer holds it.
    const std::vector<std::uint32_t>* RemoteState() const;

private:
    Packet Header() const;
    bool AllAcknowledged() const;

    std::uint32_t m_nToken;
    std::optional<Tick> m_tick;
    Ms m_startedAt;
    Ms m_lastSent = 0;
    bool m_bSentOnce = false;
    bool m_bLocalKnown = false;
    std::vector<std::uint32_t> m_local;
    std::uint64_t m_ackedByRemote = 0;
    bool m_bRemoteKnown = false;  // the other's total is known
    std::vector<std::uint32_t> m_remote;
    std::uint64_t m_remoteHave = 0;
    int m_nFinalAcks = 0;
    std::vector<std::vector<std::uint8_t>> m_outgoing;
};

}  // namespace net
