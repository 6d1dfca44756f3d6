#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "net/peer.h"
#include "net/relay_feed.h"
#include "net/relay_protocol.h"
#include "net/session.h"

namespace net {

enum class RelayRole { Host, Join, Watch };
enum class RelayPhase {
    Asking,     // the request is out; no answer yet
    Waiting,    // a host with its room code, waiting for a player
    Connected,  // the other player (or, watching, the match) is there
    Ended,
};

// A request unanswered is sent again this often, and given up after the last.
constexpr Ms kRelayAskEveryMs = 500;
constexpr Ms kRelayGiveUpMs = 5000;
// A client that has sent nothing for this long tells the relay it is still there.
constexpr Ms kRelayKeepAliveMs = 1000;
// Messages from the relay waiting to be taken; a side that falls this far
// behind loses the oldest, as a datagram line would.
constexpr std::size_t kMaxRelayBacklog = 1024;

struct RelayClientConfig {
    RelayRole role = RelayRole::Host;
    std::uint32_t gameVersion = 0;
    relay::Code code{};  // the room to join or watch
};

// One client of the relay, as a state machine: no socket and no clock. The
// transport hands it the relay's messages and the time and sends what it
// produces; the game's packets go in and out wrapped in Data, the spectator
// feed in Feed. Shared by the native program and the browser build.
class RelayClient {
public:
    explicit RelayClient(const RelayClientConfig& config);

    // One message from the relay; anything malformed or out of turn is dropped.
    void Receive(std::span<const std::uint8_t> bytes, Ms now);
    // Resends the request, keeps the relay's seat alive, gives up on silence.
    void Update(Ms now);
    // Relay messages to send, oldest first.
    std::vector<std::vector<std::uint8_t>> TakeOutgoing();

    // A game packet for the other player; dropped unless connected as a player.
    void SendData(std::span<const std::uint8_t> packet, Ms now);
    // A piece of feed for the spectators; the host's alone.
    void SendFeed(std::span<const std::uint8_t> feed, Ms now);
    // What the relay brought: game packets from the other player, or for a
    // spectator pieces of feed, oldest first.
    std::vector<std::vector<std::uint8_t>> TakeReceived();

    // Leaves the room: the relay is told, and the client has ended.
    void Leave();
    // The transport failed or closed; text says how.
    void Fail(const std::string& text);

    RelayPhase Phase() const { return m_phase; }
    RelayRole Role() const { return m_config.role; }
    // The room's code: the one asked for, or for a host the one the relay gave.
    bool HasCode() const { return m_bHasCode; }
    const relay::Code& Code() const { return m_config.code; }
    // Once ended, what ended it; empty when this side left.
    const std::string& EndText() const { return m_endText; }
    std::optional<relay::ErrorReason> Error() const { return m_error; }
    std::optional<relay::GoneReason> Gone() const { return m_gone; }
    std::uint64_t Dropped() const { return m_nDropped; }

private:
    void Queue(std::vector<std::uint8_t> bytes, Ms now);
    void Ask(Ms now);
    void End(std::string text);
    bool HoldsRoomAlone() const;
    void Seat(std::uint32_t cookie, RelayPhase phase, Ms now);

    RelayClientConfig m_config;
    RelayPhase m_phase = RelayPhase::Asking;
    bool m_bHasCode = false;
    bool m_bStarted = false;
    std::uint32_t m_nCookie = 0;
    Ms m_askedFirst = 0;
    Ms m_askedLast = 0;
    Ms m_lastSent = 0;
    Ms m_lastKeepAlive = 0;
    bool m_bHeardSinceSeated = false;
    std::deque<std::vector<std::uint8_t>> m_outgoing;
    std::deque<std::vector<std::uint8_t>> m_received;
    std::string m_endText;
    std::optional<relay::ErrorReason> m_error;
    std::optional<relay::GoneReason> m_gone;
    bool m_bLeft = false;
    std::uint64_t m_nDropped = 0;
};

// The host's side of the spectator feed: the confirmed ticks in order become
// a Start, Inputs and at last an End. Each Inputs piece repeats the ticks of
// the few before it, so a spectator over a lossy line loses nothing unless
// several pieces in a row are lost.
constexpr Tick kFeedEveryTicks = 4;
constexpr Ms kFeedEveryMs = 400;
constexpr Tick kFeedRepeatTicks = 16;
constexpr int kFeedStartRepeats = 3;

class FeedWriter {
public:
    FeedWriter(std::uint32_t gameVersion, std::uint32_t seed);
    // The next confirmed tick; ticks must come in order from 0.
    void Add(const ConfirmedTick& tick);
    // The pieces due now.
    std::vector<std::vector<std::uint8_t>> Take(Ms now);
    // The last pieces: what is pending and the End (twice, in case one is lost).
    std::vector<std::vector<std::uint8_t>> Finish(feed::EndReason reason);
    Tick Ticks() const { return m_nTicks; }

private:
    void Pieces(std::vector<std::vector<std::uint8_t>>& out);

    struct Kept {
        std::array<Input, 2> inputs;
        std::uint64_t hash;
    };
    feed::Start m_start;
    int m_nStartsLeft = kFeedStartRepeats;
    // The ticks not yet sent and the kFeedRepeatTicks before them.
    std::deque<Kept> m_recent;
    Tick m_nRecentFirst = 0;
    Tick m_nTicks = 0;
    Tick m_nSent = 0;  // ticks in pieces already sent
    Ms m_lastPieceAt = 0;
    bool m_bClock = false;
    bool m_bFinished = false;
};

// The spectator's side: plays the feed into its own game as a live replay,
// checking the host's hashes on the way.
constexpr Tick kMaxFeedBacklog = Tick{1} << 16;

class FeedPlayer {
public:
    explicit FeedPlayer(MatchGame& game) : m_game(game) {}

    // One piece of feed from the relay.
    void Receive(std::span<const std::uint8_t> bytes);
    // Plays the next tick waiting; false when none is (or the replay failed).
    bool PlayTick();

    bool Started() const { return m_bStarted; }
    std::uint32_t Seed() const { return m_start.seed; }
    std::uint32_t GameVersion() const { return m_start.gameVersion; }
    // Ticks played into the game, and those whose inputs are here.
    Tick Played() const { return m_nPlayed; }
    Tick Known() const { return m_nPlayed + static_cast<Tick>(m_waiting.size()); }
    // The inputs of the tick played last.
    const std::array<Input, 2>& LastInputs() const { return m_last; }
    // The host's End has come and every tick it names is played.
    bool Finished() const { return m_end && m_nPlayed >= m_end->ticks; }
    const std::optional<feed::End>& EndPiece() const { return m_end; }
    // Why the replay cannot go on; empty while it can.
    const std::string& Failure() const { return m_failure; }
    std::uint64_t HashesChecked() const { return m_nChecked; }
    std::uint64_t Dropped() const { return m_nDropped; }

private:
    void Failed(std::string text);

    MatchGame& m_game;
    feed::Start m_start;
    bool m_bStarted = false;
    Tick m_nPlayed = 0;
    std::deque<std::array<Input, 2>> m_waiting;
    // The host's hashes still to compare: the state after `ticks` ticks.
    std::deque<std::pair<Tick, std::uint64_t>> m_checks;
    std::array<Input, 2> m_last{};
    std::optional<feed::End> m_end;
    std::string m_failure;
    std::uint64_t m_nChecked = 0;
    std::uint64_t m_nDropped = 0;
};

}  // namespace net
