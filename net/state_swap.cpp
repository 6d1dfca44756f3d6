/*
 * Swaps one saved state between two sides by packets that may be lost, repeated or reordered.
 * Receive settles on a common tick, records which of our pieces the other side holds and copies
 * its pieces into place; Update queues the pieces not yet acknowledged, and TakeOutgoing hands the
 * encoded packets to the caller. Bit i of both 64-bit masks stands for piece i. The caller has to
 * keep watching NeedsLocalState, since a packet with an earlier tick discards both halves.
 */
#include "net/state_swap.h"

#include <algorithm>
#include <utility>

namespace net {

namespace {

// A repeated last acknowledgement lets the other side stop sending soon too.
constexpr int kFinalAcks = 3;

// Rounds up: one word more than two full packets makes 3 pieces and the mask 0b111. Zero words
// give mask 0, which counts as complete at once. A shift by 64 would be undefined, hence the
// separate case.
std::uint64_t PiecesMask(std::size_t words) {
    const std::size_t pieces = (words + kStateWordsPerPacket - 1) / kStateWordsPerPacket;
    return pieces >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << pieces) - 1;
}

}  // namespace

StateSwap::StateSwap(std::uint32_t token, std::optional<Tick> tick, Ms now)
    : m_nToken(token), m_tick(tick), m_startedAt(now) {}

void StateSwap::SetLocalState(std::vector<std::uint32_t> words) {
    // An oversized state goes out as an empty one, which the other side takes as no longer held.
    if (words.size() > kMaxStateWords) {
        words.clear();
    }
    m_local = std::move(words);
    m_bLocalKnown = true;
    m_ackedByRemote = 0;
    m_bSentOnce = false;  // at once
}

Packet StateSwap::Header() const {
    Packet p;
    p.type = PacketType::State;
    p.token = m_nToken;
    p.state.tick = m_tick.value_or(0);
    // kStateNotYet tells a state still to be given from an empty one, whose total is 0.
    p.state.total = m_bLocalKnown ? static_cast<std::uint16_t>(m_local.size()) : kStateNotYet;
    p.state.have = m_remoteHave;
    return p;
}

bool StateSwap::AllAcknowledged() const {
    const std::uint64_t mask = PiecesMask(m_local.size());
    return m_bLocalKnown && (m_ackedByRemote & mask) == mask;
}

const std::vector<std::uint32_t>* StateSwap::RemoteState() const {
    if (!m_bRemoteKnown ||
        (m_remoteHave & PiecesMask(m_remote.size())) != PiecesMask(m_remote.size())) {
        return nullptr;
    }
    return &m_remote;
}

void StateSwap::Receive(const Packet& packet) {
    if (packet.type != PacketType::State || packet.token != m_nToken) {
        return;
    }
    const StatePacket& q = packet.state;
    if (!m_tick || q.tick < *m_tick) {
        // The earlier of two ticks is the first that differed: start over on it.
        m_tick = q.tick;
        // NeedsLocalState turns true again here. m_startedAt stays, so the new tick gets no extra
        // time.
        m_bLocalKnown = false;
        m_local.clear();
        m_ackedByRemote = 0;
        m_bRemoteKnown = false;
        m_remote.clear();
        m_remoteHave = 0;
        m_bSentOnce = false;
    }
    if (q.tick != *m_tick) {
        return;  // the other side comes over to ours
    }
    if (m_bLocalKnown) {
        // Or-ed in, so a late packet with an older mask cannot take an acknowledgement back.
        m_ackedByRemote |= q.have;
    }
    if (q.total == kStateNotYet) {
        return;
    }
    if (!m_bRemoteKnown) {
        m_bRemoteKnown = true;
        m_remote.assign(q.total, 0);
        m_remoteHave = 0;
    } else if (m_remote.size() != q.total) {
        return;  // a state whose size changes is not one state
    }
    // The decoder let through only whole pieces inside the total.
    if (!q.words.empty() && q.offset + q.words.size() <= m_remote.size()) {
        std::copy(q.words.begin(), q.words.end(), m_remote.begin() + q.offset);
        // A repeated piece writes the same place again and sets the same bit.
        m_remoteHave |= std::uint64_t{1} << (q.offset / kStateWordsPerPacket);
    }
}

bool StateSwap::Done(Ms now) const {
    // The time limit also ends a swap that is incomplete, so RemoteState may still be null when
    // this is true.
    return now - m_startedAt >= kStateSwapMs || (RemoteState() != nullptr && AllAcknowledged());
}

void StateSwap::Update(Ms now) {
    if (!m_tick) {
        return;  // nothing to say until the tick is known
    }
    if (Done(now)) {
        // One acknowledgement per call, not spaced by kStateResendMs.
        if (m_nFinalAcks < kFinalAcks) {
            ++m_nFinalAcks;
            m_outgoing.push_back(EncodePacket(Header()));
        }
        return;
    }
    if (m_bSentOnce && now - m_lastSent < kStateResendMs) {
        return;
    }
    m_bSentOnce = true;
    m_lastSent = now;
    const Packet header = Header();
    bool sentPiece = false;
    if (m_bLocalKnown) {
        for (std::size_t offset = 0; offset < m_local.size(); offset += kStateWordsPerPacket) {
            if ((m_ackedByRemote >> (offset / kStateWordsPerPacket) & 1) != 0) {
                continue;
            }
            // Built on the header, so a piece also acknowledges what has come from the other side.
            Packet p = header;
            p.state.offset = static_cast<std::uint16_t>(offset);
            const std::size_t end = std::min(m_local.size(), offset + kStateWordsPerPacket);
            p.state.words.assign(m_local.begin() + static_cast<std::ptrdiff_t>(offset),
                                 m_local.begin() + static_cast<std::ptrdiff_t>(end));
            m_outgoing.push_back(EncodePacket(p));
            sentPiece = true;
        }
    }
    // With nothing left to send, the acknowledgement still goes out.
    if (!sentPiece) {
        m_outgoing.push_back(EncodePacket(header));
    }
}

std::vector<std::vector<std::uint8_t>> StateSwap::TakeOutgoing() {
    return std::exchange(m_outgoing, {});
}

}  // namespace net
