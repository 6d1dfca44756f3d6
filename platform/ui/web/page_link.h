#pragma once

#include <string>

// In the browser, an online match's "datagrams" go through the relay that
// served the page (page_link.cpp, the web build's net::CUdpLink): hosting
// opens a room there, joining takes a code. What the page shows of it:
namespace webui {

// The room's code once the relay has given or confirmed it; "" before.
std::string RelayRoomCode();
// Why the relay or the socket ended things, in words; "" while all is well.
std::string RelayTrouble();
// The relay has seated both players: the match can meet.
bool RelayPaired();

}  // namespace webui
