#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "net/match_link.h"
#include "net/relay_client.h"

namespace net {

// What carries relay messages: a UDP socket to the relay natively, a
// WebSocket in the browser. One message each way per call; never blocks.
class RelayTransport {
public:
    virtual ~RelayTransport() = default;
    virtual void Poll(const std::function<void(std::span<const std::uint8_t>)>& deliver) = 0;
    virtual void Send(std::span<const std::uint8_t> bytes) = 0;
    // Why the transport no longer works (a closed WebSocket); empty while it does.
    virtual std::string Failure() const { return {}; }
};

// A match's link through the relay: its client asks for a room (hosting) or
// a seat (joining), wraps the game's packets, and for a host writes the
// spectator feed from the confirmed ticks.
class CRelayMatchLink final : public MatchLink {
public:
    // relayName is "HOST:PORT" for the captions; seed is the host's, for the feed.
    CRelayMatchLink(std::unique_ptr<RelayTransport> transport, const RelayClientConfig& config,
                    std::string relayName, std::uint32_t seed);

    void Poll(const std::function<void(std::span<const std::uint8_t>)>& deliver, Ms now) override;
    void Send(std::span<const std::uint8_t> packet, Ms now) override;
    void Update(Ms now) override;
    bool Ready() const override { return m_client.Phase() == RelayPhase::Connected; }
    std::string Failure() const override;
    void Confirmed(const ConfirmedTick& tick, Ms now) override;
    void Close(Ms now, bool bDesync) override;
    std::string WaitingText() const override;
    std::string JoiningText() const override;
    std::string PeerText() const override;

    const RelayClient& Client() const { return m_client; }

private:
    void Flush();

    std::unique_ptr<RelayTransport> m_transport;
    RelayClient m_client;
    std::string m_relayName;
    std::optional<FeedWriter> m_feed;  // the host's
};

// A spectator's end of the relay: the seat, and the feed played into a game
// at the match's pace, faster while it lags behind.
class CRelayWatch {
public:
    CRelayWatch(std::unique_ptr<RelayTransport> transport, MatchGame& game,
                const RelayClientConfig& config, std::string relayName);

    // Takes what has arrived and plays the ticks that are due; returns how
    // many were played, each told to onTick as it is. Held, it plays none (a
    // box is open).
    int Pump(Ms now, bool bHeld = false, const std::function<void(Tick)>& onTick = {});
    void Leave();

    const RelayClient& Client() const { return m_client; }
    const FeedPlayer& Player() const { return m_player; }
    // The match has ended and every tick of it is played.
    bool Finished() const { return m_player.Finished(); }
    // Why watching ends early; empty while it goes on.
    std::string Failure() const;
    std::string Caption() const;

private:
    void Flush();

    std::unique_ptr<RelayTransport> m_transport;
    RelayClient m_client;
    FeedPlayer m_player;
    std::string m_relayName;
    Ms m_nextTickAt = 0;
    bool m_bClock = false;
};

// The relay at host:port over this build's transport (UDP natively); null,
// with the reason in error, when it cannot be reached.
std::unique_ptr<RelayTransport> OpenRelayTransport(const std::string& host, std::uint16_t port,
                                                   std::string& error);

// "HOST[:PORT]" or "[IPV6][:PORT]", the port defaultPort when none is given;
// false for an empty host or a bad port.
bool ParseHostPort(std::string_view text, std::string& host, std::uint16_t& port,
                   std::uint16_t defaultPort);

}  // namespace net
