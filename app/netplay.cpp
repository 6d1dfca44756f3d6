#include "app/netplay.h"

#include <charconv>
#include <cstdio>
#include <ctime>
#include <random>

#include "app/recording.h"
#include "game/input.h"
#include "game/snapshot.h"

#ifdef __EMSCRIPTEN__
#include "platform/ui/web/page_link.h"
#include "platform/ui/web/relay_socket.h"
#include "platform/ui/web/webui.h"
#endif

namespace {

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
    return device() ^ static_cast<std::uint32_t>(std::time(nullptr));
}

}  // namespace

bool SplitHostPort(const std::string& text, std::string& host, std::uint16_t& port) {
    port = net::kDefaultPort;
    std::string rest;
    if (!text.empty() && text.front() == '[') {
        const std::size_t close = text.find(']');
        if (close == std::string::npos) {
            return false;
        }
        host = text.substr(1, close - 1);
        rest = text.substr(close + 1);
    } else {
        const std::size_t colon = text.find(':');
        host = text.substr(0, colon);
        rest = colon == std::string::npos ? "" : text.substr(colon);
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
    if (ec != std::errc() || end != rest.data() + rest.size() || value == 0 || value > 65535) {
        return false;
    }
    port = static_cast<std::uint16_t>(value);
    return true;
}

CNetPlay::CNetPlay(GameState& game, CRecorder* pRecorder)
    : m_game(game), m_pRecorder(pRecorder), m_netGame(game) {}

std::string CNetPlay::Open(const Setup& setup) {
    m_setup = setup;
    net::PeerConfig config;
    config.bHost = setup.bHost;
    config.gameVersion = kGameVersion;
    config.seed = setup.seed;
    config.token = RandomWord() | 1;
    config.nonce = RandomWord();
    config.inputDelay = setup.nDelay;
    m_peer = std::make_unique<net::MatchPeer>(m_netGame, config);
#ifdef __EMSCRIPTEN__
    webui::SetRelaySeed(setup.seed);
#endif
    return setup.bHost ? m_link.Host(setup.port) : m_link.Join(setup.hostName, setup.port);
}

void CNetPlay::KeyDown(unsigned vk) {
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
    m_peer->SetHold(reason);
    // The match stands still now, perhaps for long: the recording is kept up to here.
    if (reason != net::HoldReason::None && m_pRecorder != nullptr) {
        m_pRecorder->Flush();
    }
}

void CNetPlay::Leave(net::Ms now) {
    m_peer->Leave(now);
    SendAll();
}

void CNetPlay::SendAll() {
    for (const auto& bytes : m_peer->TakeOutgoing()) {
        m_link.Send(bytes);
    }
}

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
    Outcome out;
#ifdef __EMSCRIPTEN__
    // Nobody sees a page in the background: the match waits for it, and the
    // other player is told why.
    const bool hidden = webui::PageHidden() && m_peer->Phase() == net::PeerPhase::Running;
    if (hidden && m_peer->LocalHold() == net::HoldReason::None) {
        m_peer->SetHold(net::HoldReason::Away);
    } else if (!hidden && m_peer->LocalHold() == net::HoldReason::Away) {
        m_peer->SetHold(net::HoldReason::None);
    }
#endif
    m_link.Poll([&](std::span<const std::uint8_t> bytes) {
        m_peer->Receive(bytes, now);
        // The host keeps to the first player its hello answered.
        if (m_peer->Bound() && !m_link.Locked()) {
            m_link.LockToSender();
        }
    });
    const std::uint64_t rollbacks = m_peer->Session() ? m_peer->Session()->Rollbacks() : 0;
    m_peer->Update(now);
    // A correction while no tick is due (a box held) still changes the scene.
    if (m_peer->Session() && m_peer->Session()->Rollbacks() != rollbacks) {
        out.bRepaint = true;
    }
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
            input = InputOf(m_computer->Decide(m_game));
        } else {
            // Either key set steers the local ant, as each player likes.
            GameState keys;
            keys.g_keyDown = m_keys;
            input = static_cast<net::Input>(ReadPlayerInput(keys, 0) | ReadPlayerInput(keys, 1));
        }
        input = net::WithCommand(input, m_queued);
        m_queued = net::Command::None;
        m_peer->AdvanceTick(input, now);
        out.bRepaint = true;
    }
    SendAll();

    if (const net::RollbackSession* s = m_peer->Session()) {
        for (; m_nSeen < s->ConfirmedCount(); ++m_nSeen) {
            const auto tick = s->Confirmed(m_nSeen);
            if (!tick) {
                continue;
            }
            Record(*tick);
#ifdef __EMSCRIPTEN__
            kestrove_web_online_confirmed(tick->tick, static_cast<std::uint32_t>(tick->hash >> 32),
                                          static_cast<std::uint32_t>(tick->hash));
            webui::RelayConfirmed(*tick, now);
#endif
            const WinnerBoxes& w = m_netGame.EventsAt(m_nSeen).winners;
            for (int i = 0; i < w.count; ++i) {
                out.winners.emplace_back(w.texts[i]);
            }
        }
    }
    if (m_peer->Phase() == net::PeerPhase::Ended) {
        out.bEnded = true;
        out.endText = EndText(m_peer->Ended());
        if (m_pRecorder != nullptr) {
            m_pRecorder->Flush();
        }
    }
#ifdef __EMSCRIPTEN__
    // The relay or the page's socket ended things: the match ends with its word.
    if (!out.bEnded && !webui::RelayTrouble().empty()) {
        out.bEnded = true;
        out.endText = webui::RelayTrouble();
    }
    if (out.bEnded) {
        webui::RelayClose(now, m_peer->Ended() == net::EndReason::Desync);
    }
#endif
    TellPage(out, now);
    return out;
}

#ifdef __EMSCRIPTEN__
void CNetPlay::TellPage(const Outcome& out, net::Ms now) {
    const std::string code = webui::RelayRoomCode();
    const std::string me = LocalPlayer() == 0 ? "Player 1 (violet)" : "Player 2 (red-brown)";
    std::string state;
    std::string text;
    if (out.bEnded) {
        state = "ended";
        text = out.endText;
    } else if (m_peer->Phase() == net::PeerPhase::Connecting) {
        if (m_setup.bHost && !code.empty() && !webui::RelayPaired()) {
            state = "waiting";
            text = "Waiting for a player: give your friend the code or the link.";
        } else {
            state = "connecting";
            text = m_setup.bHost ? "Opening a room on the relay..." : "Joining room " + code + "...";
        }
    } else if (m_peer->Interrupted(now)) {
        state = "interrupted";
        text = "Connected as " + me + ": connection interrupted";
    } else {
        state = "connected";
        text = "Connected as " + me + ", round trip " + std::to_string(m_peer->RoundTrip()) +
               " ms";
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
                                   static_cast<int>(m_peer->RoundTrip()), text.c_str());
    }
}
#else
void CNetPlay::TellPage(const Outcome& /*out*/, net::Ms /*now*/) {}
#endif

std::string CNetPlay::EndText(net::EndReason reason) const {
    switch (reason) {
        case net::EndReason::PeerLeft:
            return "The other player has left.";
        case net::EndReason::TimedOut:
            return "The connection to the other player was lost.";
        case net::EndReason::Desync: {
            const net::Tick tick =
                m_peer->Session() && m_peer->Session()->Desync() ? *m_peer->Session()->Desync() : 0;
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
            return "No answer from " + m_setup.hostName + ":" + std::to_string(m_setup.port) + ".";
        case net::EndReason::LocalLeft:
        case net::EndReason::None:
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
    std::fprintf(f, "seed %u\nnew\n", m_peer->Seed());
    std::array<std::uint8_t, kPlayers> held{};
    for (const net::ConfirmedTick& c : m_confirmed) {
        if (c.tick > tick) {
            break;
        }
        const net::TickEvents& events = m_netGame.EventsAt(c.tick);
        if (events.bReset)
            std::fprintf(f, "reset\n");
        if (events.bNew) {
            std::fprintf(f, "new\n");
            held = {};
        }
        for (int p = 0; p < kPlayers; ++p) {
            const PlayerBindings& b = kPlayerBindings[p];
            const unsigned keys[5] = {b.up, b.down, b.left, b.right, b.fire};
            for (int k = 0; k < 5; ++k) {
                const int now = (c.inputs[p] >> k) & 1;
                if (now != ((held[p] >> k) & 1)) {
                    std::fprintf(f, "%s %u\n", now ? "down" : "up", keys[k]);
                }
            }
            held[p] = c.inputs[p] & net::kKeyMask;
        }
        std::fprintf(f, "tick\n# hash %016llx\n", static_cast<unsigned long long>(c.hash));
    }
    std::fprintf(f, "hash\n");
    if (s != nullptr) {
        std::fprintf(f, "# this side's state now, at tick %u, hash %016llx\n", s->CurrentTick(),
                     static_cast<unsigned long long>(HashGame(m_game)));
        const GameSnapshot snap = SaveGame(m_game);
        const auto* words = reinterpret_cast<const std::int32_t*>(&snap);
        std::fprintf(f, "# state words:");
        for (std::size_t i = 0; i < sizeof snap / sizeof(std::int32_t); ++i) {
            std::fprintf(f, " %d", words[i]);
        }
        std::fprintf(f, "\n");
    }
    const bool ok = std::fclose(f) == 0;
    return ok ? file : std::string();
}

std::string CNetPlay::Caption(net::Ms now) const {
    const std::string me = LocalPlayer() == 0 ? "Player 1 (violet)" : "Player 2 (red-brown)";
    if (m_peer->Phase() == net::PeerPhase::Connecting) {
        if (m_setup.bHost) {
            return "Kestrove - waiting for a player: give your friend " + net::LocalHostName() +
                   ":" + std::to_string(m_link.LocalPort());
        }
        return "Kestrove - joining " + m_setup.hostName + ":" + std::to_string(m_setup.port);
    }
    std::string text = "Kestrove - online as " + me + " with " + m_link.PeerAddress();
    if (m_peer->Interrupted(now)) {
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
