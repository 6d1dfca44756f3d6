/*
 * Runs one online game for the window, either as a player, through m_peer and m_link, or as a
 * spectator, through m_watch, when neither of those two is created. Open builds these objects; the
 * window then calls Pump again and again, which takes in packets, plays at most one local tick,
 * sends what is waiting and returns an Outcome saying what to show. Keys and commands given
 * between pumps wait for the next tick. Confirmed ticks go through Record into the recording and
 * into m_confirmed, from which a report is written if the two sides' states come to differ.
 */
#include "app/netplay.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>
#include <random>

#include "app/recording.h"
#include "game/input.h"
#include "game/snapshot.h"

#ifdef __EMSCRIPTEN__
#include <cctype>

#include "platform/ui/web/relay_socket.h"
#include "platform/ui/web/webui.h"
#endif

namespace {

// One byte each for minor and patch, with major above them: 1.2.3 packs to 0x010203, which is
// 66051, and VersionText turns that back into "1.2.3". A minor or patch number above 255 would
// spill into the field above it.
constexpr std::uint32_t kGameVersion =
    (KESTROVE_VERSION_MAJOR << 16) | (KESTROVE_VERSION_MINOR << 8) | KESTROVE_VERSION_PATCH;
// About a day of play at 12.5 ticks a second.
constexpr std::size_t kMaxKeptTicks = 1u << 20;

std::string VersionText(std::uint32_t v) {
    return std::to_string(v >> 16) + "." + std::to_string((v >> 8) & 0xff) + "." +
           std::to_string(v & 0xff);
}

std::uint32_t RandomWord() {
    std::random_device device;
    // The standard lets random_device repeat the same sequence on every run, so the clock is mixed
    // in to make starts differ.
    return device() ^ static_cast<std::uint32_t>(std::time(nullptr));
}

}  // namespace

bool SplitHostPort(const std::string& text, std::string& host, std::uint16_t& port) {
    return net::ParseHostPort(text, host, port, net::kDefaultPort);
}

CNetPlay::CNetPlay(GameState& game, CRecorder* pRecorder)
    : m_game(game), m_pRecorder(pRecorder), m_netGame(game) {}

std::string CNetPlay::RelayName() const {
    // A colon in the host can only be an IPv6 address, which needs brackets to keep its own colons
    // apart from the port's: "::1" with port 4000 gives "[::1]:4000".
    const bool v6 = m_setup.relayHost.find(':') != std::string::npos;
    return (v6 ? "[" + m_setup.relayHost + "]" : m_setup.relayHost) + ":" +
           std::to_string(m_setup.relayPort);
}

// The transport behind the match: the socket straight to the other player,
// or the relay's room (whose spectators get the feed).
std::string CNetPlay::OpenLink(const Setup& setup) {
    if (!setup.bRelay) {
        // The callback keeps this object's address and reads m_peer when a packet comes, so Open
        // creates m_peer before it calls here, and this object must not move while the link lives.
        auto link = std::make_unique<net::CUdpMatchLink>();
        // A joiner that comes once the match has begun is told why it may not play.
        link->AnswerOthersWith(
            [this](std::span<const std::uint8_t> bytes) { return m_peer->AnswerStranger(bytes); });
        std::string error =
            setup.bHost ? link->Host(setup.port) : link->Join(setup.hostName, setup.port);
        m_link = std::move(link);
        return error;
    }
    std::string error;
    auto transport = net::OpenRelayTransport(setup.relayHost, setup.relayPort, error);
    if (!transport) {
        return error;
    }
    net::RelayClientConfig relay;
    // Watching is tested first, so it wins if bHost is set as well.
    relay.role = setup.bWatch  ? net::RelayRole::Watch
                 : setup.bHost ? net::RelayRole::Host
                               : net::RelayRole::Join;
    relay.gameVersion = kGameVersion;
    // A host has no code to give yet: it learns its room's code from the relay later, and
    // PumpMatch prints it. The others must bring one that NormalizeCode accepts, or opening stops
    // here.
    if (!setup.bHost) {
        const auto code = net::relay::NormalizeCode(setup.code);
        if (!code) {
            return "bad room code '" + setup.code + "'";
        }
        relay.code = *code;
    }
    if (setup.bWatch) {
        // From here on m_watch being set is what marks a spectator. m_link and m_peer stay null,
        // so code that a spectator can reach has to test m_watch before it touches either.
        m_watch =
            std::make_unique<net::CRelayWatch>(std::move(transport), m_netGame, relay, RelayName());
        return {};
    }
    auto link = std::make_unique<net::CRelayMatchLink>(std::move(transport), relay, RelayName(),
                                                       setup.seed);
    // The plain pointer is taken before ownership moves to m_link. It is valid just as long as
    // m_link holds this link, and it stays null for a direct match and for a spectator, which is
    // how other methods recognise a relay match.
    m_pRelay = link.get();
    m_link = std::move(link);
    return {};
}

std::string CNetPlay::Open(const Setup& setup) {
    // Stored before OpenLink runs, because RelayName reads the relay's host and port from m_setup
    // rather than from the argument.
    m_setup = setup;
    if (setup.bWatch) {
        return OpenLink(setup);
    }
    net::PeerConfig config;
    config.bHost = setup.bHost;
    config.gameVersion = kGameVersion;
    config.seed = setup.seed;
    // Setting the lowest bit keeps the token from ever being 0: a random 6 becomes 7, and 0
    // becomes 1.
    config.token = RandomWord() | 1;
    config.nonce = RandomWord();
    config.inputDelay = setup.nDelay;
    m_peer = std::make_unique<net::MatchPeer>(m_netGame, config);
    return OpenLink(setup);
}

void CNetPlay::KeyDown(unsigned vk) {
    // Codes outside the table are dropped, since vk is used directly as an index. The table keeps
    // a key down until its KeyUp, through holds too.
    if (vk < kKeyCount) {
        m_keys[vk] = 1;
    }
}

void CNetPlay::KeyUp(unsigned vk) {
    if (vk < kKeyCount) {
        m_keys[vk] = 0;
    }
}

void CNetPlay::PlayComputer(ComputerLevel level) {
    m_computer = std::make_unique<CComputerPlayer>(LocalPlayer(), level);
}

void CNetPlay::Hold(net::HoldReason reason) {
    if (m_watch) {
        // A spectator's hold stays local: it only tells the next PumpWatch to stop the feed's
        // playback, and no player is made to wait.
        m_bWatchHeld = reason != net::HoldReason::None;
        return;
    }
    m_peer->SetHold(reason);
    // The match stands still now, perhaps for long: the recording is kept up to here.
    if (reason != net::HoldReason::None && m_pRecorder != nullptr) {
        m_pRecorder->Flush();
    }
}

void CNetPlay::Leave(net::Ms now) {
    if (m_watch) {
        m_watch->Leave();
        return;
    }
    m_peer->Leave(now);
    // Whatever m_peer queued on leaving must go out before the link closes, as no later pump can
    // be counted on to send it. m_bLinkClosed keeps Close from being called a second time, here or
    // in PumpMatch.
    SendAll(now);
    if (!m_bLinkClosed) {
        m_bLinkClosed = true;
        m_link->Close(now, false);
    }
}

void CNetPlay::SendAll(net::Ms now) {
    for (const auto& bytes : m_peer->TakeOutgoing()) {
        m_link->Send(bytes, now);
    }
}

// Takes confirmed ticks in order, one call each. A reset or new game is written before the tick's
// keys, as it took effect ahead of them. The tick is kept in m_confirmed with or without a
// recorder, until kMaxKeptTicks is reached; after that the earliest ticks are the ones that stay.
void CNetPlay::Record(const net::ConfirmedTick& tick) {
    const net::TickEvents& events = m_netGame.EventsAt(tick.tick);
    if (m_pRecorder != nullptr) {
        if (events.bReset) {
            m_pRecorder->Reset();
        }
        if (events.bNew) {
            m_pRecorder->NewGame();
        }
        // A tick that ran no game (on the title, after a winner) does nothing
        // in a replay either: both sides' recordings end alike.
        if (!events.bRan) {
            if (m_confirmed.size() < kMaxKeptTicks) {
                m_confirmed.push_back(tick);
            }
            return;
        }
        // Rebuilds a keyboard table from the packed inputs. Bit k stands for the k-th key in the
        // order up, down, left, right, fire, so an input of 17 (binary 10001) sets that player's
        // up and fire keys. WriteDesyncReport relies on the same order.
        std::array<std::int32_t, kKeyCount> table{};
        for (int p = 0; p < kPlayers; ++p) {
            const PlayerBindings& b = kPlayerBindings[p];
            const unsigned keys[5] = {b.up, b.down, b.left, b.right, b.fire};
            for (int k = 0; k < 5; ++k) {
                table[keys[k]] = (tick.inputs[p] >> k) & 1;
            }
        }
        m_pRecorder->Tick(table);
    }
    if (m_confirmed.size() < kMaxKeptTicks) {
        m_confirmed.push_back(tick);
    }
}

CNetPlay::Outcome CNetPlay::Pump(net::Ms now) {
    Outcome out = m_watch ? PumpWatch(now) : PumpMatch(now);
    TellPage(out, now);
    return out;
}

CNetPlay::Outcome CNetPlay::PumpMatch(net::Ms now) {
    Outcome out;
#ifdef __EMSCRIPTEN__
    // Nobody sees a page in the background: the match waits for it, and the
    // other player is told why.
    const bool hidden = webui::PageHidden() && m_peer->Phase() == net::PeerPhase::Running;
    // Away only takes the place of no hold, and only Away is lifted when the page returns, so a
    // hold set for an open box or dialog is left alone. If that box closes while the page is still
    // hidden, the next pump sets Away.
    if (hidden && m_peer->LocalHold() == net::HoldReason::None) {
        m_peer->SetHold(net::HoldReason::Away);
    } else if (!hidden && m_peer->LocalHold() == net::HoldReason::Away) {
        m_peer->SetHold(net::HoldReason::None);
    }
#endif
    m_link->Update(now);
    m_link->Poll(
        [&](std::span<const std::uint8_t> bytes) {
            // After a desync, only the other side's state is still listened to.
            if (m_swap) {
                // Once m_swap exists, packets no longer reach m_peer. One that does not decode is
                // dropped.
                if (const net::DecodeResult r = net::DecodePacket(bytes); r.packet) {
                    m_swap->Receive(*r.packet);
                }
                return;
            }
            m_peer->Receive(bytes, now);
            // The host keeps to the first player its hello answered.
            if (m_peer->Bound()) {
                m_link->Bind();
            }
        },
        now);
    // The room's code, for the host to pass on however it likes.
    if (m_pRelay != nullptr && m_setup.bHost && !m_bCodeShown && m_pRelay->Client().HasCode()) {
        m_bCodeShown = true;
        std::printf("room code %s\n", net::relay::FormatCode(m_pRelay->Client().Code()).c_str());
        // Flushed at once, because standard output may be buffered when it goes to a pipe or file,
        // and the host needs the code now.
        std::fflush(stdout);
    }
    // Until the relay has seated both players the match has not begun, nor its
    // clock; a match that has ended says why below, whatever the link says.
    if ((!m_link->Ready() || m_bLinkClosed) && m_peer->Phase() != net::PeerPhase::Ended) {
        // An empty failure text means the link is still being set up, so the pump returns with
        // nothing to show and the next one tries again.
        if (const std::string failure = m_link->Failure(); !failure.empty()) {
            out.bEnded = true;
            out.endText = failure;
        }
        return out;
    }
    // The count is compared across Update: if it moves from 3 to 4, a past tick was corrected and
    // the window repaints. With no session yet it counts as 0.
    const std::uint64_t rollbacks = m_peer->Session() ? m_peer->Session()->Rollbacks() : 0;
    m_peer->Update(now);
    // A correction while no tick is due (a box held) still changes the scene.
    if (m_peer->Session() && m_peer->Session()->Rollbacks() != rollbacks) {
        out.bRepaint = true;
    }
    // Runs once, on the first pump that finds a session. The recording takes its seed from m_peer,
    // not from m_setup, so that it starts from the match's seed rather than this window's own.
    if (!m_bStarted && m_peer->Session() != nullptr) {
        m_bStarted = true;
        out.bRepaint = true;
        if (m_pRecorder != nullptr) {
            m_pRecorder->Seed(m_peer->Seed());
            m_pRecorder->NewGame();
        }
    }
    if (m_peer->TickDue(now)) {
        net::Input input = 0;
        if (m_computer) {
            // The computer decides from m_game as it stands before this tick is played.
            input = InputOf(m_computer->Decide(m_game));
        } else {
            // Either key set steers the local ant, as each player likes.
            GameState keys;
            // A scratch GameState carries the key table, so reading it leaves the match's own game
            // untouched. Both readings use the same bit for the same action and can be joined: up
            // on one key set (1) and fire on the other (16) give 17.
            keys.g_keyDown = m_keys;
            input = static_cast<net::Input>(ReadPlayerInput(keys, 0) | ReadPlayerInput(keys, 1));
        }
        input = net::WithCommand(input, m_queued);
        // Cleared once it is part of a tick's input, so a command is played once. One queued while
        // no tick is due waits here for the next.
        m_queued = net::Command::None;
        m_peer->AdvanceTick(input, now);
        out.bRepaint = true;
    }
    SendAll(now);

    if (const net::RollbackSession* s = m_peer->Session()) {
        // m_nSeen lasts from pump to pump, so no confirmed tick is handled twice, and one pump may
        // handle several: with m_nSeen at 10 and 13 confirmed, it takes 10, 11 and 12. Winners are
        // collected here and not when a tick is first played, because a rollback can still change
        // an unconfirmed tick.
        for (; m_nSeen < s->ConfirmedCount(); ++m_nSeen) {
            const auto tick = s->Confirmed(m_nSeen);
            if (!tick) {
                continue;
            }
            Record(*tick);
            m_link->Confirmed(*tick, now);
#ifdef __EMSCRIPTEN__
            // The 64-bit hash is passed as two 32-bit halves, the high one first:
            // 0x1122334455667788 goes as 0x11223344 and 0x55667788.
            kestrove_web_online_confirmed(tick->tick, static_cast<std::uint32_t>(tick->hash >> 32),
                                          static_cast<std::uint32_t>(tick->hash));
#endif
            const WinnerBoxes& w = m_netGame.EventsAt(m_nSeen).winners;
            for (int i = 0; i < w.count; ++i) {
                out.winners.emplace_back(w.texts[i]);
            }
        }
    }
    if (m_peer->Phase() == net::PeerPhase::Ended) {
        // After a desync the end is held back until the exchange of states is over. This returns
        // without bEnded, so the window keeps pumping, and the link stays open because the
        // exchange runs over it.
        if (m_peer->Ended() == net::EndReason::Desync && !SwapStates(now)) {
            return out;
        }
        if (!m_bLinkClosed) {
            m_bLinkClosed = true;
            m_link->Close(now, m_peer->Ended() == net::EndReason::Desync);
        }
        out.bEnded = true;
        // The text is made once and kept, since EndText writes a report file after a desync and a
        // further pump would otherwise write another.
        if (m_endText.empty()) {
            m_endText = EndText(m_peer->Ended());
        }
        out.endText = m_endText;
        if (m_pRecorder != nullptr) {
            m_pRecorder->Flush();
        }
    }
    return out;
}

#ifdef __EMSCRIPTEN__
void CNetPlay::TellPage(const Outcome& out, net::Ms now) {
    const net::RelayClient* client = m_watch    ? &m_watch->Client()
                                     : m_pRelay ? &m_pRelay->Client()
                                                : nullptr;
    const std::string code = client != nullptr && client->HasCode()
                                 ? net::relay::FormatCode(client->Code())
                                 : std::string();
    std::string state;
    std::string text;
    if (out.bEnded) {
        state = "ended";
        text = out.endText;
    } else if (m_watch) {
        state = m_watch->Client().Phase() == net::RelayPhase::Asking ? "connecting" : "watching";
        // Cuts off the title's prefix and raises the first letter, so "Kestrove - watching" would
        // become "Watching". The watch's caption has to keep that prefix; substr throws on a text
        // shorter than it.
        text = m_watch->Caption().substr(std::string("Kestrove - ").size());
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    } else if (m_peer->Phase() == net::PeerPhase::Connecting) {
        if (m_setup.bHost && !code.empty() && !m_link->Ready()) {
            state = "waiting";
            text = "Waiting for a player: give your friend the code or the link.";
        } else {
            state = "connecting";
            text =
                m_setup.bHost ? "Opening a room on the relay..." : "Joining room " + code + "...";
        }
    } else if (m_peer->Interrupted(now)) {
        state = "interrupted";
        text = "Connected as " + PlayerName() + ": connection interrupted";
    } else {
        state = "connected";
        text = "Connected as " + PlayerName() + ", round trip " +
               std::to_string(m_peer->RoundTrip()) + " ms";
        switch (m_peer->RemoteHold()) {
            case net::HoldReason::Pause:
                text += ". The other player paused the game.";
                break;
            case net::HoldReason::Box:
            case net::HoldReason::Dialog:
                text += ". The other player has a window open.";
                break;
            case net::HoldReason::Away:
                text += ". The other player's page is in the background: the match waits.";
                break;
            case net::HoldReason::None:
                break;
        }
    }
    // The page hears only of changes (the round trip moves slowly).
    const std::string said = state + "|" + code + "|" + text;
    if (said != m_pageState) {
        m_pageState = said;
        kestrove_web_online_status(state.c_str(), code.c_str(),
                                   m_peer ? static_cast<int>(m_peer->RoundTrip()) : 0,
                                   text.c_str());
    }
}

std::string CNetPlay::PlayerName() const {
    return LocalPlayer() == 0 ? "Player 1 (violet)" : "Player 2 (red-brown)";
}
#else
void CNetPlay::TellPage(const Outcome& /*out*/, net::Ms /*now*/) {}
#endif

bool CNetPlay::SwapStates(net::Ms now) {
    // Called on each pump after a desync until it returns true. The first call creates m_swap,
    // which also switches PumpMatch's receiving over to it; the time passed in lets Done end the
    // wait later.
    if (!m_swap) {
        const net::RollbackSession* s = m_peer->Session();
        m_swap = std::make_unique<net::StateSwap>(m_peer->Token(),
                                                  s != nullptr ? s->Desync() : std::nullopt, now);
    }
    if (m_swap->NeedsLocalState()) {
        // The state after the tick: one tick more than the tick's number.
        m_swap->SetLocalState(m_netGame.ConfirmedWords(*m_swap->SwapTick() + 1));
    }
    m_swap->Update(now);
    for (const auto& bytes : m_swap->TakeOutgoing()) {
        m_link->Send(bytes, now);
    }
    return m_swap->Done(now);
}

std::string CNetPlay::EndText(net::EndReason reason) const {
    switch (reason) {
        case net::EndReason::PeerLeft:
            return "The other player has left.";
        case net::EndReason::TimedOut:
            return "The connection to the other player was lost.";
        case net::EndReason::Desync: {
            const net::RollbackSession* s = m_peer->Session();
            // The tick settled in the exchange comes first, then the one this side's session
            // found, and 0 if there is neither.
            const net::Tick tick = m_swap && m_swap->SwapTick() ? *m_swap->SwapTick()
                                   : s && s->Desync()           ? *s->Desync()
                                                                : 0;
            const std::string file = WriteDesyncReport(tick);
            return "The two games went apart at tick " + std::to_string(tick) + ". " +
                   (file.empty() ? std::string("No report could be written.")
                                 : "The report is in " + file + ".");
        }
        case net::EndReason::VersionMismatch:
            return "The other player has Kestrove " + VersionText(m_peer->PeerVersion()) +
                   "; this is " + VersionText(kGameVersion) + ". Both need the same version.";
        case net::EndReason::Busy:
            return "The host is already playing with someone else.";
        case net::EndReason::NoAnswer:
            if (m_setup.bRelay) {
                return "No answer from the host of room " + m_setup.code + ".";
            }
            return "No answer from " + m_setup.hostName + ":" + std::to_string(m_setup.port) + ".";
        case net::EndReason::LocalLeft:
        case net::EndReason::None:
            // These reasons have no wording of their own and get the general sentence below the
            // switch.
            break;
    }
    return "The match has ended.";
}

// The recording of the confirmed keys up to the tick that differed, as a
// driver script, with both hashes and this side's state in comments.
std::string CNetPlay::WriteDesyncReport(net::Tick tick) const {
    const std::string file = "kestrove-desync-" + std::to_string(std::time(nullptr)) + ".txt";
    std::FILE* f = std::fopen(file.c_str(), "w");
    if (f == nullptr) {
        return {};
    }
    const net::RollbackSession* s = m_peer->Session();
    std::fprintf(f, "# Kestrove %s, online as player %d; the states differ after tick %u\n",
                 VersionText(kGameVersion).c_str(), LocalPlayer() + 1, tick);
    // The script opens with the match's seed and a new game, the same start that PumpMatch gives
    // the recorder.
    std::fprintf(f, "seed %u\nnew\n", m_peer->Seed());
    std::array<std::uint8_t, kPlayers> held{};
    for (const net::ConfirmedTick& c : m_confirmed) {
        // m_confirmed is in tick order, so the first later tick ends the loop.
        if (c.tick > tick) {
            break;
        }
        const net::TickEvents& events = m_netGame.EventsAt(c.tick);
        if (events.bReset)
            std::fprintf(f, "reset\n");
        if (events.bNew) {
            std::fprintf(f, "new\n");
            // A new game starts with every key up, so the record of held keys starts over too. A
            // key still held is then written as down again.
            held = {};
        }
        for (int p = 0; p < kPlayers; ++p) {
            const PlayerBindings& b = kPlayerBindings[p];
            const unsigned keys[5] = {b.up, b.down, b.left, b.right, b.fire};
            for (int k = 0; k < 5; ++k) {
                const int now = (c.inputs[p] >> k) & 1;
                // Only changes are written: if a player's input goes from 1 to 3, bit 0 stays
                // silent and bit 1 gives one "down" line for that player's down key. Each tick
                // line is followed by the hash confirmed for it.
                if (now != ((held[p] >> k) & 1)) {
                    std::fprintf(f, "%s %u\n", now ? "down" : "up", keys[k]);
                }
            }
            held[p] = c.inputs[p] & net::kKeyMask;
        }
        std::fprintf(f, "tick\n# hash %016llx\n", static_cast<unsigned long long>(c.hash));
    }
    std::fprintf(f, "hash\n");
    // Both sides' states after that tick, as the words the state hash reads.
    const std::vector<std::uint32_t> mine = m_netGame.ConfirmedWords(tick + 1);
    const std::vector<std::uint32_t>* theirs = m_swap ? m_swap->RemoteState() : nullptr;
    const auto words = [f](const std::vector<std::uint32_t>& w) {
        std::fprintf(f, "# words:");
        for (const std::uint32_t v : w) {
            // Words are printed as signed numbers, so 0xffffffff reads as -1.
            std::fprintf(f, " %d", static_cast<std::int32_t>(v));
        }
        std::fprintf(f, "\n");
    };
    std::fprintf(f, "# the states after tick %u\n", tick);
    if (mine.empty()) {
        std::fprintf(f, "# this side (player %d) no longer holds its state\n", LocalPlayer() + 1);
    } else {
        std::fprintf(f, "# this side (player %d): hash %016llx\n", LocalPlayer() + 1,
                     static_cast<unsigned long long>(HashWords(mine)));
        words(mine);
    }
    if (theirs == nullptr || theirs->empty()) {
        std::fprintf(
            f, "# the other side (player %d): %s\n", 2 - LocalPlayer(),
            theirs == nullptr ? "its state did not arrive" : "it no longer holds its state");
    } else {
        // Checked against the hash it sent during the match.
        const std::optional<std::uint64_t> sent = s != nullptr ? s->RemoteHash(tick) : std::nullopt;
        // The hash is worked out again from the words received, and *sent is read only after the
        // test that it holds a value.
        const std::uint64_t got = HashWords(*theirs);
        std::fprintf(f, "# the other side (player %d): hash %016llx, %s\n", 2 - LocalPlayer(),
                     static_cast<unsigned long long>(got),
                     !sent          ? "no hash of it is kept to check it against"
                     : *sent == got ? "the hash it sent in the match"
                                    : "NOT the hash it sent in the match");
        words(*theirs);
        if (!mine.empty()) {
            std::fprintf(f, "# words that differ (index: this side, the other side):");
            // Runs to the longer of the two lists and shows "-" where one has ended: 5 7 against 5
            // 9 1 gives "1: 7 9; 2: - 1;".
            for (std::size_t i = 0; i < std::max(mine.size(), theirs->size()); ++i) {
                const auto at = [i](const std::vector<std::uint32_t>& w) {
                    return i < w.size() ? std::to_string(static_cast<std::int32_t>(w[i]))
                                        : std::string("-");
                };
                if (i >= mine.size() || i >= theirs->size() || mine[i] != (*theirs)[i]) {
                    std::fprintf(f, " %zu: %s %s;", i, at(mine).c_str(), at(*theirs).c_str());
                }
            }
            std::fprintf(f, "\n");
        }
    }
    // Buffered text may fail to reach the disk until the close, so the name is returned only if
    // that succeeds. An empty name makes EndText say that no report could be written.
    const bool ok = std::fclose(f) == 0;
    return ok ? file : std::string();
}

// The feed plays into the window's game; a winner's box holds the replay
// here alone, and the match's end or a broken feed ends the watching.
CNetPlay::Outcome CNetPlay::PumpWatch(net::Ms now) {
    Outcome out;
    // The callback runs for a tick that has been played from the feed, so EventsAt already has its
    // winners. The feed needs no wait for confirmation as in PumpMatch.
    const int played = m_watch->Pump(now, m_bWatchHeld, [&](net::Tick tick) {
#ifdef __EMSCRIPTEN__
        const std::uint64_t hash = m_netGame.HashState();
        kestrove_web_online_confirmed(tick, static_cast<std::uint32_t>(hash >> 32),
                                      static_cast<std::uint32_t>(hash));
#endif
        const WinnerBoxes& w = m_netGame.EventsAt(tick).winners;
        for (int i = 0; i < w.count; ++i) {
            out.winners.emplace_back(w.texts[i]);
        }
    });
    out.bRepaint = played > 0;
    // Tested before Failure, so a connection that drops after the match is over still reads as a
    // normal end.
    if (m_watch->Finished()) {
        out.bEnded = true;
        out.endText = "The match has ended.";
    } else if (std::string failure = m_watch->Failure(); !failure.empty()) {
        out.bEnded = true;
        out.endText = std::move(failure);
    }
    // The relay frees the seat at once rather than when it times out.
    if (out.bEnded) {
        m_watch->Leave();
    }
    return out;
}

std::string CNetPlay::Caption(net::Ms now) const {
    if (m_watch) {
        return m_watch->Caption();
    }
    const std::string me = LocalPlayer() == 0 ? "Player 1 (violet)" : "Player 2 (red-brown)";
    if (m_peer->Phase() == net::PeerPhase::Connecting) {
        // A relay host without a code has nothing to pass on yet, so it shows the link's waiting
        // text without asking for a friend.
        if (m_pRelay != nullptr && m_setup.bHost && !m_pRelay->Client().HasCode()) {
            return "Kestrove - " + m_link->WaitingText();
        }
        if (m_setup.bHost) {
            return "Kestrove - waiting for a player: give your friend " + m_link->WaitingText();
        }
        return "Kestrove - joining " + m_link->JoiningText();
    }
    std::string text = "Kestrove - online as " + me + " with " + m_link->PeerText();
    if (m_peer->Interrupted(now)) {
        // An interruption hides both the round trip and the other side's hold, as neither is up to
        // date without packets.
        return text + ": connection interrupted";
    }
    text += ", " + std::to_string(m_peer->RoundTrip()) + " ms";
    switch (m_peer->RemoteHold()) {
        case net::HoldReason::Pause:
            return text + " - the other player paused the game";
        case net::HoldReason::Box:
        case net::HoldReason::Dialog:
            return text + " - the other player has a window open";
        case net::HoldReason::Away:
            return text + " - the other player's page is in the background";
        case net::HoldReason::None:
            break;
    }
    return text;
}
