/*
 * Carries a match, or the watching of one, through a relay. Received bytes go from the transport
 * into a RelayClient; what it hands back goes to the game's callback or to the feed player.
 * Outgoing messages collect in the client and are sent when Flush passes them to the transport, so
 * each method that makes the client speak must flush before returning. A host's link also turns
 * confirmed ticks into the spectator feed. Time comes only from the caller's now, so Poll and
 * Update, or Pump, have to be called regularly.
 */
#include "net/relay_link.h"

#include <algorithm>
#include <charconv>

namespace net {

namespace {

// A spectator that lags behind the match by more than this many ticks plays
// several at once until it is near the match again.
constexpr Tick kWatchLagTicks = 12;
// The cap for one Pump, so a long backlog is spread over several calls: a lag of 100 plays 32
// ticks, the 68 left play 32, the 36 left play 30, if nothing new arrives.
constexpr Tick kWatchCatchUpTicks = 32;

}  // namespace

CRelayMatchLink::CRelayMatchLink(std::unique_ptr<RelayTransport> transport,
                                 const RelayClientConfig& config, std::string relayName,
                                 std::uint32_t seed)
    : m_transport(std::move(transport)), m_client(config), m_relayName(std::move(relayName)) {
    // The other methods test m_feed instead of the role, so it must stay empty for anyone but the
    // host.
    if (config.role == RelayRole::Host) {
        m_feed.emplace(config.gameVersion, seed);
    }
}

void CRelayMatchLink::Flush() {
    for (const auto& bytes : m_client.TakeOutgoing()) {
        m_transport->Send(bytes);
    }
}

void CRelayMatchLink::Poll(const std::function<void(std::span<const std::uint8_t>)>& deliver,
                           Ms now) {
    // Everything waiting goes into the client first; deliver runs only after the transport's own
    // poll has returned.
    m_transport->Poll([&](std::span<const std::uint8_t> bytes) { m_client.Receive(bytes, now); });
    for (const auto& packet : m_client.TakeReceived()) {
        deliver(packet);
    }
    Flush();
}

void CRelayMatchLink::Send(std::span<const std::uint8_t> packet, Ms now) {
    m_client.SendData(packet, now);
    Flush();
}

void CRelayMatchLink::Update(Ms now) {
    m_client.Update(now);
    // Before the link is connected Take is not called, and the ticks given to Confirmed are left
    // with the writer.
    if (m_feed && Ready()) {
        for (const auto& piece : m_feed->Take(now)) {
            m_client.SendFeed(piece, now);
        }
    }
    Flush();
}

std::string CRelayMatchLink::Failure() const {
    // The relay's own word first: it closes a WebSocket right after saying it.
    if (m_client.Error() || m_client.Gone()) {
        return m_client.EndText();
    }
    if (std::string text = m_transport->Failure(); !text.empty()) {
        return text;
    }
    // An ended client without a text also gives an empty result, so empty alone does not prove
    // that the link works; Ready tells that.
    if (m_client.Phase() != RelayPhase::Ended || m_client.EndText().empty()) {
        return {};
    }
    if (m_client.Phase() == RelayPhase::Ended && !m_client.Error() && !m_client.Gone()) {
        return m_client.EndText() + " (" + m_relayName + ")";
    }
    return m_client.EndText();
}

void CRelayMatchLink::Confirmed(const ConfirmedTick& tick, Ms now) {
    (void)now;
    if (m_feed) {
        m_feed->Add(tick);
    }
}

void CRelayMatchLink::Close(Ms now, bool bDesync) {
    if (m_feed) {
        // The end of the feed, with its reason, is handed to the client before Leave; the one
        // Flush afterwards sends what both steps queued.
        for (const auto& piece :
             m_feed->Finish(bDesync ? feed::EndReason::Desync : feed::EndReason::Left)) {
            m_client.SendFeed(piece, now);
        }
    }
    m_client.Leave();
    Flush();
}

std::string CRelayMatchLink::WaitingText() const {
    if (!m_client.HasCode()) {
        return "asking the relay " + m_relayName + " for a room";
    }
    return "room code " + relay::FormatCode(m_client.Code()) + " at the relay " + m_relayName;
}

std::string CRelayMatchLink::JoiningText() const {
    return "room " + relay::FormatCode(m_client.Code()) + " at the relay " + m_relayName;
}

std::string CRelayMatchLink::PeerText() const {
    return "room " + relay::FormatCode(m_client.Code()) + " at the relay " + m_relayName;
}

CRelayWatch::CRelayWatch(std::unique_ptr<RelayTransport> transport, MatchGame& game,
                         const RelayClientConfig& config, std::string relayName)
    : m_transport(std::move(transport)),
      m_client(config),
      m_player(game),
      m_relayName(std::move(relayName)) {}

void CRelayWatch::Flush() {
    for (const auto& bytes : m_client.TakeOutgoing()) {
        m_transport->Send(bytes);
    }
}

int CRelayWatch::Pump(Ms now, bool bHeld, const std::function<void(Tick)>& onTick) {
    // The network part runs even when held or before the match begins, so the feed goes on
    // arriving while no tick is played.
    m_transport->Poll([&](std::span<const std::uint8_t> bytes) { m_client.Receive(bytes, now); });
    m_client.Update(now);
    for (const auto& piece : m_client.TakeReceived()) {
        m_player.Receive(piece);
    }
    Flush();
    if (!m_player.Started() || bHeld) {
        return 0;
    }
    // The clock starts at the first call that may play, so the first tick is due at once and the
    // wait before it does not count as lateness.
    if (!m_bClock) {
        m_bClock = true;
        m_nextTickAt = now;
    }
    if (now < m_nextTickAt) {
        return 0;
    }
    // A lag of 12 plays one tick, 13 plays 7, and 38 or more plays 32. Aiming at half the
    // threshold leaves six ticks in hand against uneven arrival.
    const Tick lag = m_player.Known() - m_player.Played();
    const Tick n =
        lag > kWatchLagTicks ? std::min(lag - kWatchLagTicks / 2, kWatchCatchUpTicks) : Tick{1};
    int played = 0;
    for (Tick i = 0; i < n && m_player.PlayTick(); ++i) {
        ++played;
        if (onTick) {
            onTick(m_player.Played() - 1);
        }
    }
    // If nothing could be played, the due time stays in the past and the next Pump tries again at
    // once.
    if (played > 0) {
        // After a wait the next tick is a whole period away, as in a match.
        m_nextTickAt = now > m_nextTickAt + kTickMs ? now + kTickMs : m_nextTickAt + kTickMs;
    }
    return played;
}

void CRelayWatch::Leave() {
    m_client.Leave();
    Flush();
}

std::string CRelayWatch::Failure() const {
    if (!m_player.Failure().empty()) {
        return m_player.Failure();
    }
    // A match watched to its end needs no excuse, whatever the relay says after.
    if (Finished()) {
        return {};
    }
    // Once the end piece is in and ticks still wait, the relay's last word is held back, so that a
    // closing room does not cut the playback short.
    if ((m_client.Error() || m_client.Gone()) && !(m_player.EndPiece() && !m_player.Finished())) {
        return m_client.EndText();
    }
    if (std::string text = m_transport->Failure(); !text.empty()) {
        return text;
    }
    if (m_client.Phase() != RelayPhase::Ended || m_client.EndText().empty()) {
        return {};
    }
    // The room may end before the last ticks are played: those still waiting are shown first.
    if (m_player.EndPiece() && !m_player.Finished()) {
        return {};
    }
    if (!m_client.Error() && !m_client.Gone()) {
        return m_client.EndText() + " (" + m_relayName + ")";
    }
    return m_client.EndText();
}

std::string CRelayWatch::Caption() const {
    const std::string room =
        "room " + relay::FormatCode(m_client.Code()) + " at the relay " + m_relayName;
    if (m_client.Phase() == RelayPhase::Asking) {
        return "Kestrove - asking to watch " + room;
    }
    if (!m_player.Started()) {
        return "Kestrove - watching " + room + ": waiting for the match to begin";
    }
    if (Finished()) {
        return "Kestrove - watched " + room + ": the match has ended";
    }
    return "Kestrove - watching " + room;
}

bool ParseHostPort(std::string_view text, std::string& host, std::uint16_t& port,
                   std::uint16_t defaultPort) {
    // Set before anything can fail. After a false result host and port may still have changed, so
    // use them only on true.
    port = defaultPort;
    std::string_view rest;
    if (!text.empty() && text.front() == '[') {
        const std::size_t close = text.find(']');
        if (close == std::string_view::npos) {
            return false;
        }
        host = std::string(text.substr(1, close - 1));
        rest = text.substr(close + 1);
    } else {
        // The first colon splits, so a bare IPv6 address does not work: "::1" has an empty host
        // and is refused, while "[::1]:80" gives "::1" and ":80".
        const std::size_t colon = text.find(':');
        host = std::string(text.substr(0, colon));
        rest = colon == std::string_view::npos ? std::string_view() : text.substr(colon);
    }
    if (host.empty()) {
        return false;
    }
    if (rest.empty()) {
        return true;
    }
    if (rest.front() != ':' || rest.size() < 2) {
        return false;
    }
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(rest.data() + 1, rest.data() + rest.size(), value);
    // The number must reach the end of the text: "80x" stops early and is refused, as are 0 and
    // 70000.
    if (ec != std::errc() || end != rest.data() + rest.size() || value == 0 || value > 65535) {
        return false;
    }
    port = static_cast<std::uint16_t>(value);
    return true;
}

}  // namespace net
