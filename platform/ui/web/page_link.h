#pragma once

#include <cstdint>
#include <string>

#include "net/peer.h"

// In the browser, an online match's "datagrams" go through the relay that
// served the page (page_link.cpp, the web build's net::CUdpLink): hosting
// opens a room there, joining takes a code. What the page shows of it, and
// what the host's spectators are fed:
namespace webui {

// The room's code once the relay has given or confirmed it; "" before.
std::string RelayRoomCode();
// Why the relay or the socket ended things, in words; "" while all is well.
std::string RelayTrouble();
// The relay has seated both players: the match can meet.
bool RelayPaired();
// The host's seed, for the spectators' feed; set before Host.
void SetRelaySeed(std::uint32_t seed);
// Each confirmed tick in order, for the spectators; the match's end.
void RelayConfirmed(const net::ConfirmedTick& tick, net::Ms now);
void RelayClose(net::Ms now, bool bDesync);

}  // namespace webui
