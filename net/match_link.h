#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "net/peer.h"
#include "net/session.h"

namespace net {

// What carries an online match's packets to the other player: a UDP socket
// straight to it, or a relay. The match itself (MatchPeer) neither knows nor
// cares which.
class MatchLink {
public:
    virtual ~MatchLink() = default;

    // Takes what has arrived and hands over the other player's game packets.
    virtual void Poll(const std::function<void(std::span<const std::uint8_t>)>& deliver,
                      Ms now) = 0;
    // A game packet for the other player.
    virtual void Send(std::span<const std::uint8_t> packet, Ms now) = 0;
    // The match has met the other side; a direct link keeps to the address of
    // the datagram handed over last.
    virtual void Bind() {}
    // The link's own resends and keep-alives.
    virtual void Update(Ms now) { (void)now; }
    // The other player can be reached: the match may begin.
    virtual bool Ready() const { return true; }
    // The sentence that ends the match once the link has failed; empty while it works.
    virtual std::string Failure() const { return {}; }
    // Each confirmed tick of the match, in order (a relay's spectators watch them).
    virtual void Confirmed(const ConfirmedTick& tick, Ms now) {
        (void)tick;
        (void)now;
    }
    // The match is over; bDesync when the games went apart.
    virtual void Close(Ms now, bool bDesync) {
        (void)now;
        (void)bDesync;
    }
    // For the caption: what a waiting host tells a friend, what a joiner is
    // joining, and who the other side is once the match runs.
    virtual std::string WaitingText() const = 0;
    virtual std::string JoiningText() const = 0;
    virtual std::string PeerText() const = 0;
};

}  // namespace net
