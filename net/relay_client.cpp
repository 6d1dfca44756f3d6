/*
 * Keeps one client's conversation with a relay going and turns a match into a spectator feed and
 * back. The caller passes the time in and drains the client's two queues; the phase decides which
 * messages count. On the host, ticks given to FeedWriter come out of Take or Finish as encoded
 * pieces, which SendFeed wraps for the relay. For a spectator, the payloads from TakeReceived are
 * such pieces: FeedPlayer::Receive lines up their inputs and PlayTick steps them into the game one
 * at a time.
 */
#include "net/relay_client.h"

#include <algorithm>

namespace net {

RelayClient::RelayClient(const RelayClientConfig& config) : m_config(config) {}

// An empty message leaves m_lastSent alone, so it cannot put off the next keep-alive. With 1024
// messages waiting, the oldest gives way to the new one.
void RelayClient::Queue(std::vector<std::uint8_t> bytes, Ms now) {
    if (bytes.empty()) {
        return;
    }
    if (m_outgoing.size() >= kMaxRelayBacklog) {
        m_outgoing.pop_front();
    }
    m_outgoing.push_back(std::move(bytes));
    m_lastSent = now;
}

// Works after the end too: Leave queues its messages just before ending, so the caller must drain
// once more after it.
std::vector<std::vector<std::uint8_t>> RelayClient::TakeOutgoing() {
    std::vector<std::vector<std::uint8_t>> out(std::make_move_iterator(m_outgoing.begin()),
                                               std::make_move_iterator(m_outgoing.end()));
    m_outgoing.clear();
    return out;
}

std::vector<std::vector<std::uint8_t>> RelayClient::TakeReceived() {
    std::vector<std::vector<std::uint8_t>> out(std::make_move_iterator(m_received.begin()),
                                               std::make_move_iterator(m_received.end()));
    m_received.clear();
    return out;
}

void RelayClient::Ask(Ms now) {
    switch (m_config.role) {
        case RelayRole::Host:
            Queue(relay::EncodeHost(m_config.gameVersion), now);
            break;
        case RelayRole::Join:
            Queue(relay::EncodeJoin(m_config.gameVersion, m_config.code), now);
            break;
        case RelayRole::Watch:
            Queue(relay::EncodeWatch(m_config.gameVersion, m_config.code), now);
            break;
    }
    m_askedLast = now;
}

// The first ending stays: a later call changes neither phase nor text. So Leave, on a host whose
// joiner has gone, keeps the text about the joiner.
void RelayClient::End(std::string text) {
    if (m_phase == RelayPhase::Ended) {
        return;
    }
    m_phase = RelayPhase::Ended;
    m_endText = std::move(text);
}

// The relay answers nothing more until the cookie comes back from this address.
void RelayClient::Seat(std::uint32_t cookie, RelayPhase phase, Ms now) {
    m_nCookie = cookie;
    m_phase = phase;
    Queue(relay::EncodeKeepAlive(m_nCookie), now);
    m_lastKeepAlive = now;
}

void RelayClient::Update(Ms now) {
    if (m_phase == RelayPhase::Ended) {
        return;
    }
    if (!m_bStarted) {
        m_bStarted = true;
        m_askedFirst = now;
        Ask(now);
        return;
    }
    if (m_phase == RelayPhase::Asking) {
        // Tested before the resend, so nothing is asked at the limit itself. With Update called
        // every 500 ms from 0, requests are queued from 0 to 4500 and the client ends at 5000.
        if (now - m_askedFirst >= kRelayGiveUpMs) {
            End("The relay does not answer.");
        } else if (now - m_askedLast >= kRelayAskEveryMs) {
            Ask(now);
        }
        return;
    }
    // Idle, or not yet heard from since seated (the first keep-alive may be lost).
    if (now - m_lastSent >= kRelayKeepAliveMs ||
        (!m_bHeardSinceSeated && now - m_lastKeepAlive >= kRelayKeepAliveMs)) {
        Queue(relay::EncodeKeepAlive(m_nCookie), now);
        // Kept apart from m_lastSent, which game packets refresh too. A client seated at 1000 and
        // sending data every 50 ms never looks idle, yet an Update at 2000 repeats the cookie if
        // nothing has been heard.
        m_lastKeepAlive = now;
    }
}

void RelayClient::Receive(std::span<const std::uint8_t> bytes, Ms now) {
    const relay::DecodeResult r = relay::DecodeFromRelay(bytes);
    if (!r.message || m_phase == RelayPhase::Ended || !m_bStarted) {
        ++m_nDropped;
        return;
    }
    const relay::Message& m = *r.message;
    const bool asking = m_phase == RelayPhase::Asking;
    const bool host = m_config.role == RelayRole::Host;
    const bool watching = m_config.role == RelayRole::Watch;
    if (!asking) {
        m_bHeardSinceSeated = true;
    }
    // A case that accepts its message returns; one that breaks out reaches the dropped count
    // below. A repeated Room or Seated is thus counted and gives no second seat.
    switch (m.type) {
        case relay::Type::Room:
            if (host && asking) {
                m_config.code = m.code;
                m_bHasCode = true;
                Seat(m.cookie, RelayPhase::Waiting, now);
                return;
            }
            break;
        case relay::Type::Seated:
            // The seat must fit the role. A watcher given a spectator's seat compares true with
            // true; a joiner given one compares true with false and goes on asking.
            if (asking && !host && (m.role == relay::Role::Spectator) == watching) {
                m_bHasCode = true;
                Seat(m.cookie, RelayPhase::Connected, now);
                return;
            }
            break;
        case relay::Type::PeerArrived:
            if (host && m_phase == RelayPhase::Waiting) {
                m_phase = RelayPhase::Connected;
                return;
            }
            break;
        case relay::Type::PeerData:
            // The joiner's first packet may overtake the news of its arrival.
            if (!watching && !asking) {
                // This moves on a host that is still Waiting; the late PeerArrived then finds it
                // Connected and is counted as dropped.
                m_phase = RelayPhase::Connected;
                if (m_received.size() >= kMaxRelayBacklog) {
                    m_received.pop_front();
                }
                m_received.emplace_back(m.payload.begin(), m.payload.end());
                return;
            }
            break;
        case relay::Type::PeerFeed:
            if (watching && !asking) {
                if (m_received.size() >= kMaxRelayBacklog) {
                    m_received.pop_front();
                }
                m_received.emplace_back(m.payload.begin(), m.payload.end());
                return;
            }
            break;
        case relay::Type::PeerGone:
            if (!asking) {
                // With this set, a host satisfies HoldsRoomAlone, so SendFeed and Leave still work
                // for it although the phase is Ended.
                m_gone = m.gone;
                End(watching ? "The match has ended." : relay::GoneText(m.gone));
                return;
            }
            break;
        case relay::Type::Error:
            m_error = m.error;
            End(relay::ErrorText(m.error));
            return;
        default:
            break;
    }
    ++m_nDropped;
}

void RelayClient::SendData(std::span<const std::uint8_t> packet, Ms now) {
    if (m_config.role != RelayRole::Watch && m_phase == RelayPhase::Connected) {
        Queue(relay::EncodeData(packet), now);
    }
}

// A host whose joiner has gone still holds its room: the spectators get the
// match's last ticks and its end before the host leaves.
bool RelayClient::HoldsRoomAlone() const {
    return m_config.role == RelayRole::Host && m_gone.has_value() && !m_bLeft;
}

void RelayClient::SendFeed(std::span<const std::uint8_t> feed, Ms now) {
    if (m_config.role == RelayRole::Host &&
        (m_phase == RelayPhase::Waiting || m_phase == RelayPhase::Connected || HoldsRoomAlone())) {
        Queue(relay::EncodeFeed(feed), now);
    }
}

void RelayClient::Leave() {
    if (m_phase == RelayPhase::Ended && !HoldsRoomAlone()) {
        return;
    }
    // Makes HoldsRoomAlone false, so a second Leave stops at the guard above and queues nothing.
    m_bLeft = true;
    // Twice, as a datagram may be lost; the relay's own timeout covers the rest.
    if (m_bStarted) {
        Queue(relay::EncodeLeave(), m_lastSent);
        Queue(relay::EncodeLeave(), m_lastSent);
    }
    End({});
}

void RelayClient::Fail(const std::string& text) {
    End(text);
}

FeedWriter::FeedWriter(std::uint32_t gameVersion, std::uint32_t seed) {
    m_start.gameVersion = gameVersion;
    m_start.seed = seed;
    m_start.firstTick = 0;
}

void FeedWriter::Add(const ConfirmedTick& tick) {
    // Repeats and ticks after a gap are ignored, so m_recent has no holes and Pieces can index it
    // by tick number.
    if (m_bFinished || tick.tick != m_nTicks || m_nTicks >= kMaxTick) {
        return;
    }
    m_recent.push_back({tick.inputs, tick.hash});
    ++m_nTicks;
}

// The ticks not sent yet, in pieces that each repeat up to kFeedRepeatTicks before them.
void FeedWriter::Pieces(std::vector<std::vector<std::uint8_t>>& out) {
    constexpr Tick kNewPerPiece = feed::kMaxFeedTicks - kFeedRepeatTicks;
    while (m_nSent < m_nTicks) {
        const Tick end = std::min<Tick>(m_nTicks, m_nSent + kNewPerPiece);
        // A piece covers the last 16 ticks, or just its new ones if they are more. With 100 sent
        // and 104 known it runs from 88 to 103: 12 old ticks and 4 new. At that pace three pieces
        // in a row can be lost, as the one ending at 116 starts at 100. With 400 known, the first
        // piece takes 224 new ticks, 100 to 323, and repeats none.
        const Tick start = std::min(
            m_nSent,
            std::max(m_nRecentFirst, end > kFeedRepeatTicks ? end - kFeedRepeatTicks : Tick{0}));
        feed::Inputs piece;
        piece.firstTick = start;
        for (Tick t = start; t < end; ++t) {
            piece.ticks.push_back(m_recent[t - m_nRecentFirst].inputs);
        }
        piece.hash = m_recent[end - 1 - m_nRecentFirst].hash;
        if (m_nStartsLeft > 0) {
            out.push_back(feed::EncodeStart(m_start));
            --m_nStartsLeft;
        }
        out.push_back(feed::EncodeInputs(piece));
        m_nSent = end;
    }
    // Keeps the 16 ticks before m_nSent for the next repeat; at 104 sent, m_nRecentFirst moves up
    // to 88.
    while (m_nRecentFirst + kFeedRepeatTicks < m_nSent) {
        m_recent.pop_front();
        ++m_nRecentFirst;
    }
}

std::vector<std::vector<std::uint8_t>> FeedWriter::Take(Ms now) {
    std::vector<std::vector<std::uint8_t>> out;
    if (m_bFinished) {
        return out;
    }
    if (!m_bClock) {
        m_bClock = true;
        m_lastPieceAt = now;
        out.push_back(feed::EncodeStart(m_start));
        --m_nStartsLeft;
    }
    const Tick pending = m_nTicks - m_nSent;
    // Four pending ticks go out at once; fewer wait until 400 ms after the last piece or, before
    // any piece, after the first call.
    if (pending >= kFeedEveryTicks || (pending > 0 && now - m_lastPieceAt >= kFeedEveryMs)) {
        Pieces(out);
        m_lastPieceAt = now;
    }
    return out;
}

std::vector<std::vector<std::uint8_t>> FeedWriter::Finish(feed::EndReason reason) {
    std::vector<std::vector<std::uint8_t>> out;
    if (m_bFinished) {
        return out;
    }
    if (!m_bClock) {
        m_bClock = true;
        out.push_back(feed::EncodeStart(m_start));
        --m_nStartsLeft;
    }
    Pieces(out);
    m_bFinished = true;
    const std::vector<std::uint8_t> end = feed::EncodeEnd({m_nTicks, reason});
    out.push_back(end);
    out.push_back(end);
    return out;
}

void FeedPlayer::Failed(std::string text) {
    if (m_failure.empty()) {
        m_failure = std::move(text);
    }
}

void FeedPlayer::Receive(std::span<const std::uint8_t> bytes) {
    const feed::DecodeResult r = feed::Decode(bytes);
    if (!r.message || !m_failure.empty()) {
        ++m_nDropped;
        return;
    }
    const feed::Message& m = *r.message;
    switch (m.type) {
        case feed::Type::Start:
            if (m_bStarted) {
                return;
            }
            if (m.start.firstTick != 0) {
                Failed("The match began before its feed; it cannot be watched.");
                return;
            }
            m_start = m.start;
            m_bStarted = true;
            m_game.BeginMatch(m_start.seed);
            return;
        case feed::Type::Inputs: {
            if (!m_bStarted) {
                ++m_nDropped;
                return;
            }
            const Tick first = m.inputs.firstTick;
            const Tick end = first + static_cast<Tick>(m.inputs.ticks.size());
            const Tick known = Known();
            if (first > known) {
                Failed("The feed lost ticks " + std::to_string(known) + " to " +
                       std::to_string(first - 1) + "; the replay cannot go on.");
                return;
            }
            if (end > known && end - m_nPlayed > kMaxFeedBacklog) {
                Failed("The replay fell too far behind the match.");
                return;
            }
            // Skips the ticks already here: with 100 known and a piece of 88 to 103, only indexes
            // 12 to 15 are added. A stale piece adds none.
            for (Tick t = known; t < end; ++t) {
                m_waiting.push_back(m.inputs.ticks[t - first]);
            }
            // Keeps m_checks in rising order, as PlayTick looks only at its front. If a piece
            // ending at 108 comes before one ending at 104, the check for 104 is left out.
            if (end > m_nPlayed && (m_checks.empty() || end > m_checks.back().first)) {
                m_checks.emplace_back(end, m.inputs.hash);
            }
            return;
        }
        case feed::Type::End:
            // The End may overtake the last inputs, so it only sets where PlayTick stops.
            if (!m_end) {
                m_end = m.end;
            }
            return;
    }
}

bool FeedPlayer::PlayTick() {
    if (!m_failure.empty() || !m_bStarted || m_waiting.empty() ||
        (m_end && m_nPlayed >= m_end->ticks)) {
        return false;
    }
    m_last = m_waiting.front();
    m_waiting.pop_front();
    m_game.Step(m_last);
    ++m_nPlayed;
    while (!m_checks.empty() && m_checks.front().first <= m_nPlayed) {
        if (m_checks.front().first == m_nPlayed) {
            ++m_nChecked;
            // m_nPlayed is already raised: a check for 104 is compared once tick 103 has been
            // stepped, and the text names 103. A mismatch still returns true here; the next call
            // returns false.
            if (m_game.HashState() != m_checks.front().second) {
                Failed("The replay went apart from the match at tick " +
                       std::to_string(m_nPlayed - 1) + ".");
            }
        }
        m_checks.pop_front();
    }
    return true;
}

}  // namespace net
