/*
 * Joins a MatchPeer, which runs the match, to a MatchLink, which carries its packets. A Step first
 * services the link and feeds arrivals to the peer, then advances a due tick, sends what the peer
 * produced and reports newly confirmed ticks. The link is closed once, either by the Step that
 * finds the peer ended or by Leave, and m_bClosed remembers it.
 */
#include "net/linked_player.h"

namespace net {

LinkedPlayer::LinkedPlayer(MatchGame& game, MatchLink& link, const PeerConfig& config)
    : m_link(link), m_peer(game, config) {}

std::vector<ConfirmedTick> LinkedPlayer::Step(Ms now, const std::function<Input()>& keys) {
    std::vector<ConfirmedTick> confirmed;
    m_link.Update(now);
    m_link.Poll(
        [&](std::span<const std::uint8_t> bytes) {
            m_peer.Receive(bytes, now);
            // Binding happens inside the callback because a direct link keeps the address of the
            // datagram handed over last; after the poll that could be another sender's.
            if (m_peer.Bound()) {
                m_link.Bind();
            }
        },
        now);
    // A joiner's clock starts once it can reach the host, not while it asks the relay.
    if ((!m_link.Ready() && m_peer.Phase() != PeerPhase::Ended) || m_bClosed) {
        // The link was still updated and polled above. An ended peer gets past an unready link so
        // that the closing code below is reached.
        return confirmed;
    }
    m_peer.Update(now);
    if (m_peer.TickDue(now)) {
        m_peer.AdvanceTick(keys(), now);
    }
    for (const auto& packet : m_peer.TakeOutgoing()) {
        m_link.Send(packet, now);
    }
    if (const RollbackSession* s = m_peer.Session()) {
        // m_nSeen lasts between calls, so a tick is passed on once, and before the link is closed.
        for (; m_nSeen < s->ConfirmedCount(); ++m_nSeen) {
            if (const auto tick = s->Confirmed(m_nSeen)) {
                m_link.Confirmed(*tick, now);
                confirmed.push_back(*tick);
            }
        }
    }
    if (m_peer.Phase() == PeerPhase::Ended && !m_bClosed) {
        m_bClosed = true;
        m_link.Close(now, m_peer.Ended() == EndReason::Desync);
    }
    return confirmed;
}

void LinkedPlayer::Leave(Ms now) {
    m_peer.Leave(now);
    // The peer's parting packets must go out before the link closes. This does not wait for the
    // link to be ready.
    for (const auto& packet : m_peer.TakeOutgoing()) {
        m_link.Send(packet, now);
    }
    if (!m_bClosed) {
        m_bClosed = true;
        m_link.Close(now, false);
    }
}

bool LinkedPlayer::Ended() const {
    return m_peer.Phase() == PeerPhase::Ended || !m_link.Failure().empty();
}

std::string LinkedPlayer::EndText() const {
    // After a local leave the text comes from the link, so it is empty if the link has not failed.
    if (m_peer.Phase() == PeerPhase::Ended && m_peer.Ended() != EndReason::LocalLeft) {
        return EndReasonText(m_peer.Ended());
    }
    return m_link.Failure();
}

const char* EndReasonText(EndReason reason) {
    switch (reason) {
        case EndReason::PeerLeft:
            return "The other player has left.";
        case EndReason::TimedOut:
            return "The connection to the other player was lost.";
        case EndReason::Desync:
            return "The two games went apart.";
        case EndReason::VersionMismatch:
            return "The other player has another version of Kestrove.";
        case EndReason::Busy:
            return "The host is already playing with someone else.";
        case EndReason::NoAnswer:
            return "No answer from the host.";
        case EndReason::LocalLeft:
        case EndReason::None:
            break;
    }
    return "The match has ended.";
}

}  // namespace net
