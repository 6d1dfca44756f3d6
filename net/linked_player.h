#pragma once

#include <functional>
#include <string>
#include <vector>

#include "net/match_link.h"
#include "net/peer.h"

namespace net {

// One player of an online match over any link, with no window: what the
// headless relay player and the tests run. Each Step is one wake-up.
class LinkedPlayer {
public:
    LinkedPlayer(MatchGame& game, MatchLink& link, const PeerConfig& config);

    // Takes packets, plays a tick with keys() when one is due, sends; returns
    // the ticks confirmed since the last call, in order.
    std::vector<ConfirmedTick> Step(Ms now, const std::function<Input()>& keys);
    // Ends the match: the other side and the link are told.
    void Leave(Ms now);

    MatchPeer& Peer() { return m_peer; }
    const MatchPeer& Peer() const { return m_peer; }
    // Why the match ended (the link's failure or the peer's end); empty while it goes on.
    std::string EndText() const;
    bool Ended() const;

private:
    MatchLink& m_link;
    MatchPeer m_peer;
    Tick m_nSeen = 0;
    bool m_bClosed = false;
};

const char* EndReasonText(EndReason reason);

}  // namespace net
