/*
 * Runs one side of a two-player match as a state machine that goes from Connecting to Running to
 * Ended and does not go back. The joiner repeats Hello until a Welcome arrives, then Ready until
 * the host's first Input packet; the host starts on Ready, the joiner on that Input. Receive,
 * Update, AdvanceTick and Leave queue encoded datagrams, which the caller must collect with
 * TakeOutgoing. The session is created by Start, so code that uses it must first know that the
 * phase is Running. Times passed in must come from one clock that does not run backwards, as
 * differences are taken unsigned.
 */
#include "net/peer.h"

#include <algorithm>
#include <cmath>

namespace net {

namespace {

// Bounds the queue when the transport does not collect it; Send then discards the oldest datagram.
constexpr std::size_t kMaxOutgoing = 32;
// A Bye is not acknowledged, so copies are sent to make it likely that one gets through.
constexpr int kByeRepeats = 3;
// A round trip beyond this is a forged or mangled echo, not a measurement.
constexpr Ms kLongestRoundTrip = 10000;

// Keeps the low 32 bits, which wrap after about 49.7 days. Differences between stamps are taken in
// 32 bits too, so they stay right across the wrap.
std::uint32_t Stamp(Ms now) {
    return static_cast<std::uint32_t>(now);
}

}  // namespace

// Whole steps of 160 ms above 120: 279 ms still gives 0, 280 gives 1 and 440 gives 2, up to
// kMaxInputDelay. The early return also keeps the unsigned subtraction from wrapping.
int AutoInputDelay(Ms roundTripMs) {
    if (roundTripMs <= 120) {
        return 0;
    }
    return static_cast<int>(std::min<Ms>((roundTripMs - 120) / 160, kMaxInputDelay));
}

MatchPeer::MatchPeer(MatchGame& game, const PeerConfig& config) : m_game(game), m_config(config) {}

// The token is 0 until the sides have met, so a packet built before binding needs its token set
// afterwards, as the first Welcome does in Receive.
Packet MatchPeer::Header(PacketType type) const {
    Packet p;
    p.type = type;
    p.token = m_nToken;
    return p;
}

// Encodes at once, so later changes to the packet have no effect. Bytes are counted when queued,
// including those of a datagram that is later pushed out of a full queue.
void MatchPeer::Send(const Packet& packet) {
    std::vector<std::uint8_t> bytes = EncodePacket(packet);
    m_nBytesSent += bytes.size();
    if (m_outgoing.size() >= kMaxOutgoing) {
        m_outgoing.pop_front();
    }
    m_outgoing.push_back(std::move(bytes));
}

// Moves the buffers out and leaves the queue empty. It works in any phase, and must still be
// called after the match ends for the last Byes to go out.
std::vector<std::vector<std::uint8_t>> MatchPeer::TakeOutgoing() {
    std::vector<std::vector<std::uint8_t>> out(std::make_move_iterator(m_outgoing.begin()),
                                               std::make_move_iterator(m_outgoing.end()));
    m_outgoing.clear();
    return out;
}

// The first reason stands: a later call, such as one after the other side has left, changes
// nothing. The session is kept and can still be read.
void MatchPeer::End(EndReason reason) {
    if (m_phase != PeerPhase::Ended) {
        m_phase = PeerPhase::Ended;
        m_endReason = reason;
    }
}

// The first sample is taken whole and raised to at least 1, because 0 means not yet measured.
// Later ones count for an eighth: 100 ms followed by a sample of 180 gives (700 + 180) / 8 = 110.
// An echo from the future wraps to a huge number and is discarded by the limit.
void MatchPeer::MeasureRoundTrip(Ms sample) {
    if (sample > kLongestRoundTrip) {
        return;
    }
    m_nRoundTrip = m_nRoundTrip == 0 ? std::max<Ms>(sample, 1) : (7 * m_nRoundTrip + sample) / 8;
}

// Callers measure the round trip first, since the automatic delay is fixed here for the whole
// match. The game is set up from the seed before the session takes hold of it. The packet sent at
// the end matters on the host: it is what takes the joiner out of Connecting.
void MatchPeer::Start(Ms now) {
    const int delay = m_config.inputDelay >= 0 ? m_config.inputDelay : AutoInputDelay(m_nRoundTrip);
    m_game.BeginMatch(m_nSeed);
    m_session = std::make_unique<RollbackSession>(m_game, LocalPlayer(), delay);
    m_phase = PeerPhase::Running;
    m_nextTickAt = now;
    m_lastHeard = now;
    SendInputs(now);
}

void MatchPeer::Receive(std::span<const std::uint8_t> bytes, Ms now) {
    DecodeResult decoded = DecodePacket(bytes);
    if (!decoded.packet || m_phase == PeerPhase::Ended) {
        ++m_nDropped;
        return;
    }
    const Packet& p = *decoded.packet;
    const bool sameVersion = p.version == kProtocolVersion;
    // In the cases below, return means the packet was dealt with, while break leads to the drop
    // counter at the end.
    switch (p.type) {
        case PacketType::Hello: {
            if (!m_config.bHost) {
                break;
            }
            Packet answer = Header(PacketType::Welcome);
            // Versions are compared before binding, so a joiner that cannot play does not take the
            // host's one place.
            if (!sameVersion || p.hello.gameVersion != m_config.gameVersion) {
                answer = Header(PacketType::Refuse);
                answer.refuse = {RefuseReason::Version, m_config.gameVersion, p.hello.nonce};
                Send(answer);
                return;
            }
            if (!m_bBound) {
                // The first acceptable Hello claims the match. The host's nonce field now
                // remembers the joiner's, so a repeated Hello from it gets the same Welcome again
                // while a different nonce is told the host is busy.
                m_bBound = true;
                m_nToken = m_config.token;
                m_nSeed = m_config.seed;
                m_config.nonce = p.hello.nonce;
                answer.token = m_nToken;
            } else if (p.hello.nonce != m_config.nonce) {
                answer = Header(PacketType::Refuse);
                answer.token = 0;
                answer.refuse = {RefuseReason::Busy, m_config.gameVersion, p.hello.nonce};
                Send(answer);
                return;
            }
            // A delayed copy of the joiner's Hello, arriving once the match runs, needs no answer.
            if (m_phase != PeerPhase::Connecting) {
                return;
            }
            m_lastHeard = now;
            answer.welcome = {m_config.gameVersion, p.hello.nonce, m_nSeed, Stamp(now),
                              p.hello.stamp};
            Send(answer);
            return;
        }
        case PacketType::Welcome:
            if (m_config.bHost || p.welcome.nonce != m_config.nonce ||
                m_phase != PeerPhase::Connecting) {
                break;
            }
            if (p.welcome.gameVersion != m_config.gameVersion) {
                m_nPeerVersion = p.welcome.gameVersion;
                End(EndReason::VersionMismatch);
                return;
            }
            // Repeated Hellos can bring several Welcomes. Token, seed and the first round trip are
            // taken from the first; later ones just refresh the stamp to echo and bring another
            // Ready.
            if (!m_bWelcomed) {
                m_bWelcomed = true;
                m_bBound = true;
                m_nToken = p.token;
                m_nSeed = p.welcome.seed;
                MeasureRoundTrip(Stamp(now) - p.welcome.echo);
            }
            m_nHostStamp = p.welcome.stamp;
            m_hostStampAt = now;
            m_lastHeard = now;
            {
                Packet ready = Header(PacketType::Ready);
                // The echo delay stays 0 here because the answer is immediate; Update fills it in
                // when it repeats the Ready.
                ready.ready.echo = m_nHostStamp;
                Send(ready);
                // Puts off the repeat in Update by a full kHelloEveryMs.
                m_lastHello = now;
            }
            return;
        case PacketType::Refuse:
            // Once welcomed, the joiner ignores a Refuse, so a late or stray one cannot undo the
            // meeting.
            if (m_config.bHost || p.refuse.nonce != m_config.nonce || m_bWelcomed) {
                break;
            }
            m_nPeerVersion = p.refuse.gameVersion;
            End(p.refuse.reason == RefuseReason::Version ? EndReason::VersionMismatch
                                                         : EndReason::Busy);
            return;
        case PacketType::Ready:
            if (!m_config.bHost || !m_bBound || p.token != m_nToken) {
                break;
            }
            if (m_phase == PeerPhase::Connecting) {
                // The time the joiner held the stamp is taken off: a Welcome stamped 5000 and
                // echoed at 5400 with a delay of 250 measures 150 ms. This must precede Start,
                // which derives the input delay from it.
                MeasureRoundTrip(Stamp(now) - p.ready.echo - p.ready.echoDelay);
                Start(now);
            }
            return;
        case PacketType::Input:
            if (!m_bBound || p.token != m_nToken) {
                break;
            }
            if (m_phase == PeerPhase::Connecting) {
                // The host waits for Ready and does not start on an Input. A joiner must have its
                // Welcome first, as the seed comes with it.
                if (m_config.bHost || !m_bWelcomed) {
                    break;
                }
                Start(now);
            }
            OnInput(p.input, now);
            return;
        case PacketType::Bye:
            if (!m_bBound || p.token != m_nToken) {
                break;
            }
            End(p.bye.reason == ByeReason::Desync ? EndReason::Desync : EndReason::PeerLeft);
            return;
        case PacketType::State:
            // Sent only after a desync: its Bye was lost on the way.
            if (!m_bBound || p.token != m_nToken || m_phase != PeerPhase::Running) {
                break;
            }
            End(EndReason::Desync);
            return;
    }
    ++m_nDropped;
}

// Touches neither the queue nor the counters, so a stranger's datagram cannot disturb a running
// match. The reply is returned, not queued, because the queue goes to the bound side.
std::vector<std::uint8_t> MatchPeer::AnswerStranger(std::span<const std::uint8_t> bytes) const {
    const DecodeResult decoded = DecodePacket(bytes);
    if (!m_config.bHost || !decoded.packet || decoded.packet->type != PacketType::Hello) {
        return {};
    }
    const Packet& p = *decoded.packet;
    Packet answer = Header(PacketType::Refuse);
    // Overrides the token set by Header, so the session's token does not go to another address.
    answer.token = 0;
    const bool sameVersion =
        p.version == kProtocolVersion && p.hello.gameVersion == m_config.gameVersion;
    answer.refuse = {sameVersion ? RefuseReason::Busy : RefuseReason::Version, m_config.gameVersion,
                     p.hello.nonce};
    return EncodePacket(answer);
}

void MatchPeer::OnInput(const InputPacket& q, Ms now) {
    m_lastHeard = now;
    m_nPeerStamp = q.stamp;
    m_peerStampAt = now;
    // A zero echo means the other side has not yet received a stamp from us, so there is nothing
    // to measure.
    if (q.echo != 0) {
        MeasureRoundTrip(static_cast<std::uint32_t>(Stamp(now) - q.echo - q.echoDelay));
    }
    RollbackSession& s = *m_session;
    // Acknowledgements never run past what we have sent.
    m_peerInputAck = std::max(m_peerInputAck, std::min(q.inputAck, s.LocalInputCount()));
    // The inner min keeps the mark within what this side has confirmed; the outer max keeps an old
    // packet that arrives late from moving it back.
    m_peerHashAck = std::max(m_peerHashAck, std::min(q.hashAck, s.ConfirmedCount()));
    s.AddRemoteInputs(q.inputStart, q.inputs);
    s.AddRemoteHashes(q.hashStart, q.hashes);
    m_remoteHold = q.hold;

    // The reported tick is half a round trip old. A tick of 100 with a round trip of 160 ms puts
    // the other side at 101 now; if we are at 103, the sample is 2.
    const double remoteNow =
        static_cast<double>(q.tick) + static_cast<double>(m_nRoundTrip) / 2.0 / kTickMs;
    const double sample = std::clamp(static_cast<double>(s.CurrentTick()) - remoteNow, -64.0, 64.0);
    // A tenth of each new sample is mixed in, so one late packet hardly moves the clocks.
    m_advantage = 0.9 * m_advantage + 0.1 * sample;
    m_peerAdvantage = q.advantage / 16.0;
    // Looked at after the new inputs and hashes are in, so a mismatch they reveal ends the match
    // in this same call.
    if (s.Desync()) {
        Packet bye = Header(PacketType::Bye);
        bye.bye.reason = ByeReason::Desync;
        for (int i = 0; i < kByeRepeats; ++i) {
            Send(bye);
        }
        End(EndReason::Desync);
    }
}

void MatchPeer::SendInputs(Ms now) {
    const RollbackSession& s = *m_session;
    Packet p = Header(PacketType::Input);
    InputPacket& q = p.input;
    q.inputAck = s.RemoteInputCount();
    q.hashAck = s.RemoteHashCount();
    q.tick = s.CurrentTick();
    // Sixteenths of a tick in a signed byte, so the value saturates at about 7.9 ticks either way.
    q.advantage = static_cast<std::int8_t>(std::clamp(std::lround(m_advantage * 16), -127L, 127L));
    q.hold = m_localHold;
    q.stamp = Stamp(now);
    q.echo = m_nPeerStamp;
    q.echoDelay = static_cast<std::uint16_t>(std::min<Ms>(now - m_peerStampAt, 65535));
    // Starts from the first unacknowledged input, not the newest, so a lost packet is made good by
    // the next. If the other side has 100 and we hold 105, inputs 100 to 104 go out again.
    q.inputStart = m_peerInputAck;
    // Sized to the limit first to give the session room to write, then cut to the number it
    // returned.
    q.inputs.resize(kMaxInputsPerPacket);
    q.inputs.resize(s.LocalInputs(q.inputStart, q.inputs));
    // The newest hashes, with any the other side has not acknowledged among them.
    const Tick confirmed = s.ConfirmedCount();
    // With 10 confirmed hashes and 5 acknowledged this starts at 6; with 8 acknowledged it starts
    // at 8. The test against the limit avoids an unsigned wrap early in the match.
    q.hashStart = std::max<Tick>(
        m_peerHashAck, confirmed > kMaxHashesPerPacket ? confirmed - kMaxHashesPerPacket : 0);
    q.hashes.resize(kMaxHashesPerPacket);
    q.hashes.resize(s.LocalHashes(q.hashStart, q.hashes));
    Send(p);
    m_lastSent = now;
}

void MatchPeer::Update(Ms now) {
    // The clock's origin is arbitrary, so silence is counted from the first call and not from 0.
    if (!m_bClockStarted) {
        m_bClockStarted = true;
        m_startedAt = now;
        m_lastHeard = now;
    }
    if (m_phase == PeerPhase::Connecting) {
        if (m_config.bHost) {
            // An unbound host waits without limit. After binding, silence is counted from the
            // joiner's last accepted Hello.
            if (m_bBound && now - m_lastHeard > kSilenceEndMs) {
                End(EndReason::TimedOut);
            }
            return;
        }
        if (now - m_lastHeard > (m_bWelcomed ? kSilenceEndMs : kJoinGiveUpMs)) {
            End(m_bWelcomed ? EndReason::TimedOut : EndReason::NoAnswer);
            return;
        }
        if (m_lastHello == 0 || now - m_lastHello >= kHelloEveryMs) {
            // 0 marks that nothing was sent yet, so a clock reading of 0 is stored as 1.
            m_lastHello = std::max<Ms>(now, 1);
            if (m_bWelcomed) {
                Packet ready = Header(PacketType::Ready);
                ready.ready.echo = m_nHostStamp;
                ready.ready.echoDelay =
                    static_cast<std::uint16_t>(std::min<Ms>(now - m_hostStampAt, 65535));
                Send(ready);
            } else {
                Packet hello = Header(PacketType::Hello);
                hello.hello = {m_config.gameVersion, m_config.nonce, Stamp(now)};
                Send(hello);
            }
        }
        return;
    }
    if (m_phase != PeerPhase::Running) {
        return;
    }
    if (now - m_lastHeard > kSilenceEndMs) {
        Packet bye = Header(PacketType::Bye);
        bye.bye.reason = ByeReason::TimedOut;
        Send(bye);
        End(EndReason::TimedOut);
        return;
    }
    // The session makes its corrections before Desync and CanAdvance are asked below.
    m_session->Correct();
    if (m_session->Desync()) {
        Packet bye = Header(PacketType::Bye);
        bye.bye.reason = ByeReason::Desync;
        for (int i = 0; i < kByeRepeats; ++i) {
            Send(bye);
        }
        End(EndReason::Desync);
        return;
    }
    const bool waiting = now >= m_nextTickAt && m_localHold == HoldReason::None &&
                         m_remoteHold == HoldReason::None && !m_session->CanAdvance();
    // Counts the start of a wait, not the calls made during it, so the figure does not depend on
    // how often Update runs.
    if (waiting && !m_bWaiting) {
        ++m_nStalls;
    }
    m_bWaiting = waiting;
    // Ticks send their own packets, so this matters when a hold or a wait stops them:
    // acknowledgements, stamps and the hold reason still get across. SetHold itself sends nothing.
    if (now - m_lastSent >= kKeepAliveMs) {
        SendInputs(now);
    }
}

bool MatchPeer::TickDue(Ms now) const {
    return m_phase == PeerPhase::Running && now >= m_nextTickAt &&
           m_localHold == HoldReason::None && m_remoteHold == HoldReason::None &&
           m_session->CanAdvance();
}

// Checks neither the due time nor the holds; the caller is expected to ask TickDue first.
void MatchPeer::AdvanceTick(Input local, Ms now) {
    if (m_phase != PeerPhase::Running) {
        return;
    }
    if (!m_session->CanAdvance()) {
        return;
    }
    m_session->AdvanceTick(local);
    // The side ahead stretches its ticks, the side behind shortens them; half
    // the gap each, as the other side does the same.
    const double gap = (m_advantage - m_peerAdvantage) / 2.0;
    double stretch = 0;
    // Gaps under a quarter of a tick are left alone. Advantages of 0.5 here and -0.5 there give a
    // gap of 0.5 and a period of 84 ms; 2 and -2 would ask for 16 ms more but are held to 8,
    // giving 88.
    if (std::abs(gap) >= 0.25) {
        stretch = std::clamp(gap * static_cast<double>(kMaxStretchMs), -double{kMaxStretchMs},
                             double{kMaxStretchMs});
    }
    m_nPeriod = static_cast<Ms>(static_cast<double>(kTickMs) + std::lround(stretch));
    // After a hold or a wait the next tick is a whole period away: never a burst to catch up.
    m_nextTickAt = now > m_nextTickAt + m_nPeriod ? now + m_nPeriod : m_nextTickAt + m_nPeriod;
    // Sent after the tick so that the packet reports the new tick number, and it also restarts the
    // keep-alive interval.
    SendInputs(now);
}

void MatchPeer::Leave(Ms now) {
    (void)now;
    if (m_phase == PeerPhase::Ended) {
        return;
    }
    // Before binding there is no agreed token and so no match for the other side to end.
    if (m_bBound) {
        Packet bye = Header(PacketType::Bye);
        bye.bye.reason = ByeReason::Left;
        for (int i = 0; i < kByeRepeats; ++i) {
            Send(bye);
        }
    }
    End(EndReason::LocalLeft);
}

// Reports silence from kInterruptedMs on, well before Update gives up at kSilenceEndMs. It changes
// nothing and turns false again with the next Input packet.
bool MatchPeer::Interrupted(Ms now) const {
    return m_phase == PeerPhase::Running && now - m_lastHeard >= kInterruptedMs;
}

}  // namespace net
