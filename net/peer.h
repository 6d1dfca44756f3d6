#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "net/packet.h"
#include "net/session.h"

namespace net {

// Milliseconds on the side's own steady clock.
using Ms = std::uint64_t;

constexpr Ms kTickMs = 80;
// Ticks are stretched or shortened by at most this much to bring the clocks together.
constexpr Ms kMaxStretchMs = 8;
constexpr Ms kHelloEveryMs = 250;
constexpr Ms kKeepAliveMs = 80;
constexpr Ms kInterruptedMs = 750;
constexpr Ms kSilenceEndMs = 5000;
// A joiner that hears nothing from the host gives up after this long.
constexpr Ms kJoinGiveUpMs = 5000;
constexpr std::uint16_t kDefaultPort = 47820;

// The input delay that suits a round trip: none up to 150 ms or so, a tick
// more for every 160 ms beyond, at most kMaxInputDelay.
int AutoInputDelay(Ms roundTripMs);

// A game the peer can start once both sides agree on the seed.
class MatchGame : public RollbackGame {
public:
    virtual void BeginMatch(std::uint32_t seed) = 0;

protected:
    ~MatchGame() = default;
};

struct PeerConfig {
    bool bHost = false;
    std::uint32_t gameVersion = 0;
    // The host's choice of seed and session token; the joiner's nonce.
    std::uint32_t seed = 0;
    std::uint32_t token = 0;
    std::uint32_t nonce = 0;
    // 0 to 3, or -1 for AutoInputDelay of the round trip measured when the sides meet.
    int inputDelay = -1;
};

enum class PeerPhase { Connecting, Running, Ended };
enum class EndReason {
    None,
    LocalLeft,
    PeerLeft,
    TimedOut,
    Desync,
    VersionMismatch,
    Busy,
    NoAnswer,
};

// One side of an online match over an unreliable datagram link: the meeting
// (versions, token, seed, round trip), the rollback session, what to send and
// when, the clocks kept in step, silence. It owns no socket and no clock: the
// transport hands it datagrams and the time, and takes what it has to send.
class MatchPeer {
public:
    MatchPeer(MatchGame& game, const PeerConfig& config);

    // A datagram from the other side (the transport has already dropped those
    // from other addresses once Bound()).
    void Receive(std::span<const std::uint8_t> bytes, Ms now);
    // A datagram from another address than the bound other side's: a
    // joiner's hello gets the refusal it is owed (another version, or busy),
    // to go back to its sender alone; anything else gets nothing.
    std::vector<std::uint8_t> AnswerStranger(std::span<const std::uint8_t> bytes) const;
    // Resends, keep-alives and silence; call whenever the transport wakes.
    void Update(Ms now);
    // The datagrams to send, oldest first; at most a few are ever waiting.
    std::vector<std::vector<std::uint8_t>> TakeOutgoing();

    // True when a tick is due and the session may play it: not held by either
    // side and not too far ahead.
    bool TickDue(Ms now) const;
    // When the next tick is due (stretched to bring the clocks together).
    Ms NextTickAt() const { return m_nextTickAt; }
    // Plays one tick with the local player's input.
    void AdvanceTick(Input local, Ms now);

    // Holds the match on both sides while the local side shows a box; None lets go.
    void SetHold(HoldReason reason) { m_localHold = reason; }
    HoldReason LocalHold() const { return m_localHold; }
    HoldReason RemoteHold() const { return m_remoteHold; }
    // Ends the match: the other side is told.
    void Leave(Ms now);

    PeerPhase Phase() const { return m_phase; }
    EndReason Ended() const { return m_endReason; }
    // The other side has answered the hello: the transport keeps to its address from now on.
    bool Bound() const { return m_bBound; }
    bool Interrupted(Ms now) const;
    // The host's version as it told us, when it refused us for a different one.
    std::uint32_t PeerVersion() const { return m_nPeerVersion; }
    std::uint32_t Seed() const { return m_nSeed; }
    // The session token both sides' packets carry once they have met.
    std::uint32_t Token() const { return m_nToken; }
    int LocalPlayer() const { return m_config.bHost ? 0 : 1; }
    // Smoothed round trip; 0 before the first measurement.
    Ms RoundTrip() const { return m_nRoundTrip; }
    // How many ticks this side runs ahead of the other (averaged), for the clocks.
    double Advantage() const { return m_advantage; }
    Ms CurrentPeriod() const { return m_nPeriod; }

    // The session once the match runs.
    const RollbackSession* Session() const { return m_session.get(); }
    RollbackSession* Session() { return m_session.get(); }

    std::uint64_t BytesSent() const { return m_nBytesSent; }
    std::uint64_t PacketsDropped() const { return m_nDropped; }
    // Times a tick was due and the side had to wait for the other.
    std::uint64_t Stalls() const { return m_nStalls; }

private:
    void Send(const Packet& packet);
    Packet Header(PacketType type) const;
    void SendInputs(Ms now);
    void Start(Ms now);
    void End(EndReason reason);
    void OnInput(const InputPacket& q, Ms now);
    void MeasureRoundTrip(Ms sample);

    MatchGame& m_game;
    PeerConfig m_config;
    PeerPhase m_phase = PeerPhase::Connecting;
    EndReason m_endReason = EndReason::None;
    std::unique_ptr<RollbackSession> m_session;
    std::deque<std::vector<std::uint8_t>> m_outgoing;
    bool m_bBound = false;
    bool m_bWelcomed = false;  // the joiner has its welcome and waits for the first inputs
    std::uint32_t m_nToken = 0;
    std::uint32_t m_nSeed = 0;
    std::uint32_t m_nPeerVersion = 0;
    Ms m_startedAt = 0;
    bool m_bClockStarted = false;
    Ms m_lastHeard = 0;
    Ms m_lastSent = 0;
    Ms m_lastHello = 0;
    Ms m_nextTickAt = 0;
    Ms m_nPeriod = kTickMs;
    Ms m_nRoundTrip = 0;
    std::uint32_t m_nPeerStamp = 0;
    Ms m_peerStampAt = 0;
    std::uint32_t m_nHostStamp = 0;  // the joiner echoes it in Ready
    Ms m_hostStampAt = 0;
    Tick m_peerInputAck = 0;
    Tick m_peerHashAck = 0;
    double m_advantage = 0;
    double m_peerAdvantage = 0;
    HoldReason m_localHold = HoldReason::None;
    HoldReason m_remoteHold = HoldReason::None;
    std::uint64_t m_nBytesSent = 0;
    std::uint64_t m_nDropped = 0;
    std::uint64_t m_nStalls = 0;
    bool m_bWaiting = false;
};

}  // namespace net
