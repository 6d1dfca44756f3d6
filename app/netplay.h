#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/computer.h"
#include "game/gamestate.h"
#include "net/match_link.h"
#include "net/net_game.h"
#include "net/peer.h"
#include "net/relay_link.h"
#include "net/relay_protocol.h"
#include "net/state_swap.h"
#include "net/udp_link.h"
#include "net/udp_links.h"

class CRecorder;

// An online match as the window runs it: the socket, one side of the match
// over the window's game, the keyboard's own key table (a rollback must not
// undo a key press), and what the window has to show once ticks are confirmed.
class CNetPlay {
public:
    struct Setup {
        bool bHost = false;
        std::uint16_t port = net::kDefaultPort;
        std::string hostName;  // joining
        int nDelay = -1;
        std::uint32_t seed = 0;  // the host's
        // Through a relay: its address, and the room's code when joining or watching.
        bool bRelay = false;
        std::string relayHost;
        std::uint16_t relayPort = net::relay::kDefaultPort;
        std::string code;
        bool bWatch = false;
    };

    // What the window does after a wake-up.
    struct Outcome {
        bool bRepaint = false;
        std::vector<std::string> winners;  // boxes to show, in order
        bool bEnded = false;
        std::string endText;  // the box that says why
    };

    CNetPlay(GameState& game, CRecorder* pRecorder);

    // Opens the socket; the reason when it cannot.
    std::string Open(const Setup& setup);
    // Takes datagrams, plays a tick when one is due, sends.
    Outcome Pump(net::Ms now);

    void KeyDown(unsigned vk);
    void KeyUp(unsigned vk);
    // The computer plays the local player's keys instead of the keyboard.
    void PlayComputer(ComputerLevel level);
    // File > New and Reset go to both sides inside the next tick's input.
    void Queue(net::Command command) { m_queued = command; }
    void Hold(net::HoldReason reason);
    // A spectator holds nothing and is held by nobody: it has no side in the match.
    net::HoldReason LocalHold() const {
        return m_peer ? m_peer->LocalHold() : net::HoldReason::None;
    }
    // What the other side holds the match for, as it last said.
    net::HoldReason RemoteHold() const {
        return m_peer ? m_peer->RemoteHold() : net::HoldReason::None;
    }
    void Leave(net::Ms now);

    std::string Caption(net::Ms now) const;
    int LocalPlayer() const { return m_peer->LocalPlayer(); }
    // A spectator's window: the match's feed plays, the keys and commands do nothing.
    bool Watching() const { return m_watch != nullptr; }

private:
    void SendAll(net::Ms now);
    void Record(const net::ConfirmedTick& tick);
    std::string WriteDesyncReport(net::Tick tick) const;
    // The browser's page: its panel shows the match, a hidden page holds it.
    void TellPage(const Outcome& out, net::Ms now);
    std::string PlayerName() const;
    Outcome PumpMatch(net::Ms now);
    // After a desync: swaps states with the other side; true once done.
    bool SwapStates(net::Ms now);
    std::string EndText(net::EndReason reason) const;
    std::string OpenLink(const Setup& setup);
    std::string RelayName() const;
    Outcome PumpWatch(net::Ms now);

    GameState& m_game;
    CRecorder* m_pRecorder;
    Setup m_setup;
    net::CNetGame m_netGame;
    // The way to the other player: straight over UDP, or through a relay.
    std::unique_ptr<net::MatchLink> m_link;
    net::CRelayMatchLink* m_pRelay = nullptr;  // m_link, when it is the relay's
    bool m_bCodeShown = false;
    bool m_bLinkClosed = false;
    // Watching instead of playing: the relay's feed into the window's game.
    std::unique_ptr<net::CRelayWatch> m_watch;
    bool m_bWatchHeld = false;
    std::unique_ptr<net::MatchPeer> m_peer;  // made by Open
    std::array<std::int32_t, kKeyCount> m_keys{};
    std::unique_ptr<CComputerPlayer> m_computer;
    net::Command m_queued = net::Command::None;
    bool m_bStarted = false;
    net::Tick m_nSeen = 0;  // confirmed ticks acted upon
    std::string m_pageState;
    // The confirmed inputs of the match, for the desync report; bounded.
    std::vector<net::ConfirmedTick> m_confirmed;
    // Made on a desync, for the report to hold the other side's state too.
    std::unique_ptr<net::StateSwap> m_swap;
    std::string m_endText;  // said once the match has ended
};

// "HOST[:PORT]" or "[IPV6][:PORT]"; false for a bad port.
bool SplitHostPort(const std::string& text, std::string& host, std::uint16_t& port);
