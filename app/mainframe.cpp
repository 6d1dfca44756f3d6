#include "app/mainframe.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <utility>

#include "dialogs/aboutdlg.h"
#include "dialogs/keysetdlg.h"
#include "dialogs/reditsdlg.h"
#include "platform/ui/paintdc.h"
#include "platform/ui/winapp.h"
#include "render/scene.h"
#include "res/resources.h"
#include "res/templates/ids.h"

CMainFrame::CMainFrame(const char* caption)
    : m_rect(m_game.m_nLeft, m_game.m_nTop, m_game.m_nWidth, m_game.m_nHeight) {
    m_game.SetWindow(this);

    const HCURSOR hCursor = AfxGetApp()->LoadCursor(IDC_POINTER);
    const HICON hIcon = AfxGetApp()->LoadIcon(IDI_MAINICON);
    const char* className = AfxRegisterWndClass(0, hCursor, {}, hIcon);

    m_nSeed = static_cast<unsigned>(std::time(nullptr));
    m_game.m_random.Seed(m_nSeed);
    if (!m_art.Load()) {
        // No window yet, so the box has no owner; with none, InitInstance ends the program.
        const std::string text = "Cannot decode the picture " + m_art.FailedPicture() + ".";
        MessageBox(text.c_str(), nullptr, MB_OK | MB_ICONHAND);
        return;
    }

    Create(className, caption, WS_SYSMENU, m_rect, nullptr, IDR_MAINMENU);

    m_memDC.CreateCompatibleDC(nullptr);
    CDC* pWindowDC = GetDC();
    m_bmpBuffer.CreateCompatibleBitmap(pWindowDC, m_game.m_nWidth, m_game.m_nHeight);
    // Each scene is the playfield's fill with a few small pictures over it.
    m_bmpBuffer.RememberFills();
    ReleaseDC(pWindowDC);
}

CMainFrame::~CMainFrame() {
    m_memDC.DeleteDC();
    m_bmpBuffer.DeleteObject();
}

const MessageMap* CMainFrame::GetMessageMap() const {
    static constexpr MessageEntry kEntries[] = {
        msgmap::Timer<&CMainFrame::OnTimer>,
        msgmap::Paint<&CMainFrame::OnPaint>,
        msgmap::KeyDown<&CMainFrame::OnKeyDown>,
        msgmap::KeyUp<&CMainFrame::OnKeyUp>,
        msgmap::Command<ID_FILE_EXIT, &CMainFrame::OnExit>,
        msgmap::Command<ID_FILE_RESET, &CMainFrame::OnReset>,
        msgmap::Command<ID_FILE_NEW, &CMainFrame::OnNew>,
        msgmap::Command<ID_OPTION_KEYBOARDSETTING, &CMainFrame::OnKeyboardSetting>,
        msgmap::Command<ID_FILE_PAUSE, &CMainFrame::OnPause>,
        msgmap::Command<ID_HELP_CREDITS, &CMainFrame::OnCredits>,
        msgmap::Command<ID_HELP_ABOUT, &CMainFrame::OnAbout>,
    };
    static constexpr MessageMap kMap{&CFrameWnd::GetThisMessageMap, kEntries};
    return &kMap;
}

namespace {

constexpr UINT kNetPollMs = 10;
constexpr const char* kCaption = "Kestrove Trail Version";
constexpr const char* kHeldCaption = "Please wait";

net::Ms SteadyMs() {
    return static_cast<net::Ms>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::steady_clock::now().time_since_epoch())
                                    .count());
}

}  // namespace

std::string CMainFrame::PlayOnline(const CNetPlay::Setup& setup, const ComputerLevel* pComputer) {
    m_pNet = std::make_unique<CNetPlay>(m_game, m_pRecorder);
    CNetPlay::Setup s = setup;
    s.seed = m_nSeed;
    if (std::string error = m_pNet->Open(s); !error.empty()) {
        m_pNet.reset();
        return error;
    }
    if (pComputer != nullptr) {
        m_pNet->PlayComputer(*pComputer);
    }
    SetWindowText(m_pNet->Caption(SteadyMs()).c_str());
    SetTimer(kGameTimer, kNetPollMs, nullptr);
    return {};
}

void CMainFrame::PumpOnline() {
    // An ended match stays ended: its end is told once.
    if (m_bEndPending && m_bHeldBox) {
        EndHeldBox();
        return;
    }
    const net::Ms now = SteadyMs();
    CNetPlay::Outcome out = m_pNet->Pump(now);
    const std::string caption = m_pNet->Caption(now);
    if (caption != m_caption) {
        m_caption = caption;
        SetWindowText(caption.c_str());
    }
    if (out.bRepaint) {
        InvalidateRect(&m_rect, TRUE);
    }
    m_pendingWinners.insert(m_pendingWinners.end(), out.winners.begin(), out.winners.end());
    if (out.bEnded) {
        m_bEndPending = true;
        m_endText = out.endText;
    }
    if (m_bHeldBox) {
        if (!m_pendingWinners.empty() || m_bEndPending || m_pNet->RemoteHold() != m_heldShown) {
            EndHeldBox();
        }
        return;
    }
    // A winner is shown once the tick that found it is confirmed; the match
    // is held on both sides while the box is open.
    const std::vector<std::string> winners = std::exchange(m_pendingWinners, {});
    for (const std::string& text : winners) {
        HoldOnline(net::HoldReason::Box);
        MessageBox(text.c_str(), nullptr, MB_OK);
        if (m_pNet == nullptr) {
            return;
        }
        HoldOnline(net::HoldReason::None);
    }
    if (m_bEndPending) {
        EndOnline(m_endText);
        return;
    }
    ShowRemoteHold();
}

void CMainFrame::EndHeldBox() {
    m_bHeldBoxEnding = true;
    EndMessageBox();
}

void CMainFrame::ShowRemoteHold() {
    const net::HoldReason remote = m_pNet->RemoteHold();
    // A player who closed the box is not asked again for the same hold.
    if (remote == net::HoldReason::None || remote == m_heldShown) {
        m_heldShown = remote;
        return;
    }
    // This side's own box or dialog comes first; the caption says the rest.
    if (m_pNet->LocalHold() != net::HoldReason::None) {
        return;
    }
    const char* text = "The other player has a dialog open.";
    switch (remote) {
        case net::HoldReason::Pause:
            text = "The other player has paused the game.";
            break;
        case net::HoldReason::Box:
            text = "The other player has a box open.";
            break;
        case net::HoldReason::Away:
            text = "The other player's page is in the background.";
            break;
        case net::HoldReason::Dialog:
        case net::HoldReason::None:
            break;
    }
    m_heldShown = remote;
    m_bHeldBox = true;
    m_bHeldBoxEnding = false;
    MessageBox(text, kHeldCaption, MB_OK | MB_ICONHAND);
    m_bHeldBox = false;
    // Closed for the hold's end or for what the match brought: a later hold is told again.
    if (std::exchange(m_bHeldBoxEnding, false)) {
        m_heldShown = net::HoldReason::None;
    }
}

void CMainFrame::HoldOnline(net::HoldReason reason) {
    if (m_pNet != nullptr) {
        m_pNet->Hold(reason);
    }
}

// Back to the title, playing on one keyboard again.
void CMainFrame::EndOnline(const std::string& text) {
    m_pNet.reset();
    m_pendingWinners.clear();
    m_bEndPending = false;
    m_heldShown = net::HoldReason::None;
    KillTimer(kGameTimer);
    m_game.m_bTimerRunning = 0;
    m_game.m_bRunning = 0;
    m_game.g_keyDown.fill(0);
    m_caption = kCaption;
    SetWindowText(kCaption);
    InvalidateRect(&m_rect, TRUE);
    // Also for whoever started the program from a terminal: a desync names its report.
    std::fprintf(stderr, "%s: %s\n", AfxGetAppName(), text.c_str());
    MessageBox(text.c_str(), nullptr, MB_OK | MB_ICONHAND);
}

void CMainFrame::OnTimer(UINT nIDEvent) {
    if (m_pNet != nullptr) {
        PumpOnline();
        return;
    }
    if (m_bReplaying) {
        ReplayExpiry();
        return;
    }
    // Each player's keys for this tick from its source.
    std::array<CInputSource*, kPlayers> sources{};
    for (int p = 0; p < kPlayers; ++p) {
        sources[p] = m_sources[p].get();
    }
    TakePlayerInputs(m_game, sources);
    if (m_pRecorder != nullptr) {
        m_pRecorder->Tick(m_game.g_keyDown);
    }
    const WinnerBoxes winners = m_game.RunTick();
    // Invalidate first, so the final scene is painted while a winner's box is open.
    InvalidateRect(&m_rect, TRUE);
    m_game.AnnounceWinners(winners);
    CFrameWnd::OnTimer(nIDEvent);
}

void CMainFrame::OnPaint() {
    CPaintDC dc(this);
    m_memDC.SelectObject(&m_bmpBuffer);
    ComposeScene(m_memDC, m_art, m_game);
    dc.BitBlt(0, 0, m_game.m_nWidth, m_game.m_nHeight, &m_memDC, m_game.m_nLeft, m_game.m_nTop,
              SRCCOPY);
}

// A replay's keys are the recording's: the players' do nothing.
void CMainFrame::OnKeyDown(UINT nChar, UINT /*nRepCnt*/, UINT /*nFlags*/) {
    // Online, the keyboard's table is the match's: a rollback must not undo a key.
    if (m_pNet != nullptr) {
        m_pNet->KeyDown(nChar);
    } else if (!m_bReplaying) {
        m_game.KeyDown(nChar);
        if (nChar < m_keyboard.size()) {
            m_keyboard[nChar] = 1;
        }
    }
}

void CMainFrame::OnKeyUp(UINT nChar, UINT /*nRepCnt*/, UINT /*nFlags*/) {
    if (m_pNet != nullptr) {
        m_pNet->KeyUp(nChar);
    } else if (!m_bReplaying) {
        m_game.KeyUp(nChar);
        if (nChar < m_keyboard.size()) {
            m_keyboard[nChar] = 0;
        }
    }
}

void CMainFrame::OnNew() {
    // A spectator's window answers File > Exit alone.
    if (m_pNet != nullptr && m_pNet->Watching()) {
        return;
    }
    if (m_pNet != nullptr) {
        m_pNet->Queue(net::Command::New);
        return;
    }
    // A new game ends a replay: the keys are the players' again.
    m_bReplaying = false;
    m_replay.clear();
    m_game.NewGame();
    // The set-up let go of every key, the keyboard's with them.
    m_keyboard = m_game.g_keyDown;
    if (m_pRecorder != nullptr) {
        m_pRecorder->NewGame();
    }
}

void CMainFrame::OnReset() {
    if (m_pNet != nullptr && m_pNet->Watching()) {
        return;
    }
    if (m_pNet != nullptr) {
        HoldOnline(net::HoldReason::Box);
        const int answer = MessageBox("Are You Sure you want to Reset ?", "Question",
                                      MB_OKCANCEL | MB_ICONQUESTION);
        if (m_pNet != nullptr && answer == IDOK) {
            m_pNet->Queue(net::Command::Reset);
        }
        HoldOnline(net::HoldReason::None);
        return;
    }
    KillGameTimer();
    if (MessageBox("Are You Sure you want to Reset ?", "Question", MB_OKCANCEL | MB_ICONQUESTION) ==
        IDOK) {
        m_game.m_bRunning = 0;
        InvalidateRect(&m_rect, TRUE);
        if (m_pRecorder != nullptr) {
            m_pRecorder->Reset();
        }
    } else {
        RestartTimerIfGameGoesOn();
    }
}

void CMainFrame::OnPause() {
    if (m_pNet != nullptr && m_pNet->Watching()) {
        return;
    }
    if (m_pNet != nullptr) {
        HoldOnline(net::HoldReason::Pause);
        MessageBox("Tea Time Pause", "PAUSE", MB_OK | MB_ICONHAND);
        HoldOnline(net::HoldReason::None);
        return;
    }
    KillGameTimer();
    MessageBox("Tea Time Pause", "PAUSE", MB_OK | MB_ICONHAND);
    RestartTimerIfGameGoesOn();
}

void CMainFrame::OnExit() {
    if (m_pNet != nullptr) {
        HoldOnline(net::HoldReason::Box);
        const int answer = MessageBox("Are You Sure you want to Exit ?", "Question",
                                      MB_OKCANCEL | MB_ICONQUESTION);
        if (answer == IDOK) {
            if (m_pNet != nullptr) {
                m_pNet->Leave(SteadyMs());
            }
            PostQuitMessage(2);
            return;
        }
        HoldOnline(net::HoldReason::None);
        return;
    }
    KillGameTimer();
    if (MessageBox("Are You Sure you want to Exit ?", "Question", MB_OKCANCEL | MB_ICONQUESTION) ==
        IDOK) {
        PostQuitMessage(2);
    } else {
        RestartTimerIfGameGoesOn();
    }
}

template <class Dialog>
void CMainFrame::RunDialog() {
    if (m_pNet != nullptr) {
        HoldOnline(net::HoldReason::Dialog);
        Dialog dialog;
        dialog.DoModal();
        HoldOnline(net::HoldReason::None);
        return;
    }
    KillGameTimer();
    Dialog dialog;
    dialog.DoModal();
    RestartTimerIfGameGoesOn();
}

void CMainFrame::OnKeyboardSetting() {
    RunDialog<CKeySetDlg>();
}

void CMainFrame::OnCredits() {
    RunDialog<CCreditsDlg>();
}

void CMainFrame::OnAbout() {
    RunDialog<CAboutDlg>();
}

void CMainFrame::RestartTimerIfGameGoesOn() {
    const bool replayGoesOn =
        m_bReplaying && (m_nReplayNext < m_replay.size() || m_nReplayTicks > 0);
    if (m_game.g_bGameOver == 0 && m_game.m_bRunning == 1) {
        StartGameTimer();
    } else if (replayGoesOn) {
        // Between a recording's games only the replay's pace goes on, not the game's timer.
        SetTimer(kGameTimer, kTickMs, nullptr);
    }
}

void CMainFrame::StartGameTimer() {
    m_game.m_bTimerRunning = 1;
    SetTimer(kGameTimer, kTickMs, nullptr);
}

void CMainFrame::KillGameTimer() {
    m_game.m_bTimerRunning = 0;
    KillTimer(kGameTimer);
    // The game stands still now, perhaps for long: the recording is kept
    // up to here.
    if (m_pRecorder != nullptr) {
        m_pRecorder->Flush();
    }
}

void CMainFrame::ShowWinner(const char* text) {
    MessageBox(text, nullptr, MB_OK);
    // The recording may go on to the next game.
    if (m_bReplaying && (m_nReplayNext < m_replay.size() || m_nReplayTicks > 0)) {
        SetTimer(kGameTimer, kTickMs, nullptr);
    }
}

void CMainFrame::PlayComputer(int player, ComputerLevel level) {
    m_sources[player] = std::make_unique<CComputerInput>(player, level);
}

void CMainFrame::SeedGame(unsigned seed) {
    m_nSeed = seed;
    m_game.m_random.Seed(seed);
}

void CMainFrame::RecordInto(CRecorder* pRecorder) {
    m_pRecorder = pRecorder;
    m_pRecorder->Seed(m_nSeed);
}

void CMainFrame::Replay(std::vector<ScriptStep> steps) {
    m_replay = std::move(steps);
    m_nReplayNext = 0;
    m_nReplayTicks = 0;
    m_bReplaying = true;
    SetTimer(kGameTimer, kTickMs, nullptr);
}

void CMainFrame::ReplayExpiry() {
    for (;;) {
        if (m_nReplayTicks > 0) {
            if (m_runner.Expire([this] {
                    // So the final scene is painted while a winner's box is open.
                    InvalidateRect(&m_rect, TRUE);
                })) {
                --m_nReplayTicks;
                return;
            }
            // The game's timer is stopped: the step's other expiries do
            // nothing either, and take no time.
            m_nReplayTicks = 0;
        }
        if (m_nReplayNext == m_replay.size()) {
            // The end of the recording: its last scene stays until File > New.
            KillTimer(kGameTimer);
            return;
        }
        const ScriptStep& step = m_replay[m_nReplayNext++];
        if (step.kind == ScriptStep::Kind::Tick) {
            m_nReplayTicks = step.number;
            continue;
        }
        m_runner.Apply(step);
        if (step.kind == ScriptStep::Kind::Reset) {
            InvalidateRect(&m_rect, TRUE);
        }
    }
}
