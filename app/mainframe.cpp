#include "app/mainframe.h"

#include <cstdlib>
#include <ctime>

#include "dialogs/aboutdlg.h"
#include "dialogs/keysetdlg.h"
#include "dialogs/reditsdlg.h"
#include "platform/ui/paintdc.h"
#include "platform/ui/winapp.h"
#include "render/scene.h"
#include "res/resources.h"
#include "res/templates/ids.h"

CMainFrame::CMainFrame(const std::array<std::optional<ComputerLevel>, kPlayers>& computer)
    : m_rect(m_game.m_nLeft, m_game.m_nTop, m_game.m_nWidth, m_game.m_nHeight) {
    m_game.SetWindow(this);
    for (int player = 0; player < kPlayers; ++player) {
        if (computer[player]) {
            m_computers[player].emplace(player, *computer[player]);
        }
    }

    const HCURSOR hCursor = AfxGetApp()->LoadCursor(IDC_POINTER);
    const HICON hIcon = AfxGetApp()->LoadIcon(IDI_MAINICON);
    const char* className = AfxRegisterWndClass(0, hCursor, {}, hIcon);

    std::srand(static_cast<unsigned>(std::time(nullptr)));
    m_art.Load();

    Create(className, "Kestrove Trail Version", WS_SYSMENU, m_rect, nullptr, IDR_MAINMENU);

    m_memDC.CreateCompatibleDC(nullptr);
    CDC* pWindowDC = GetDC();
    m_bmpBuffer.CreateCompatibleBitmap(pWindowDC, m_game.m_nWidth, m_game.m_nHeight);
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

void CMainFrame::OnTimer(UINT nIDEvent) {
    for (std::optional<CComputerPlayer>& computer : m_computers) {
        if (computer) {
            computer->PlayTick(m_game);
        }
    }
    m_game.AdvanceTick();
    // Invalidate first, so the final scene is painted while a winner's box is open.
    InvalidateRect(&m_rect, TRUE);
    m_game.CheckWinner();
    CFrameWnd::OnTimer(nIDEvent);
}

void CMainFrame::OnPaint() {
    CPaintDC dc(this);
    m_memDC.SelectObject(&m_bmpBuffer);
    ComposeScene(m_memDC, m_art, m_game);
    dc.BitBlt(0, 0, m_game.m_nWidth, m_game.m_nHeight, &m_memDC, m_game.m_nLeft, m_game.m_nTop,
              SRCCOPY);
}

void CMainFrame::OnKeyDown(UINT nChar, UINT /*nRepCnt*/, UINT /*nFlags*/) { m_game.KeyDown(nChar); }

void CMainFrame::OnKeyUp(UINT nChar, UINT /*nRepCnt*/, UINT /*nFlags*/) { m_game.KeyUp(nChar); }

void CMainFrame::OnNew() {
    m_game.SetupGame();
    SetTimer(kGameTimer, kTickMs, nullptr);
    m_game.m_bRunning = 1;
    // A game started after an earlier winner must be able to resume from a
    // pause or a dialog.
    m_game.g_bGameOver = 0;
}

void CMainFrame::OnReset() {
    KillTimer(kGameTimer);
    if (MessageBox("Are You Sure you want to Reset ?", "Question", MB_OKCANCEL | MB_ICONQUESTION) ==
        IDOK) {
        m_game.m_bRunning = 0;
        InvalidateRect(&m_rect, TRUE);
    } else {
        RestartTimerIfGameGoesOn();
    }
}

void CMainFrame::OnPause() {
    KillTimer(kGameTimer);
    MessageBox("Tea Time Pause", "PAUSE", MB_OK | MB_ICONHAND);
    RestartTimerIfGameGoesOn();
}

void CMainFrame::OnExit() {
    KillTimer(kGameTimer);
    if (MessageBox("Are You Sure you want to Exit ?", "Question", MB_OKCANCEL | MB_ICONQUESTION) ==
        IDOK) {
        PostQuitMessage(2);
    } else {
        RestartTimerIfGameGoesOn();
    }
}

template <class Dialog>
void CMainFrame::RunDialog() {
    KillTimer(kGameTimer);
    Dialog dialog;
    dialog.DoModal();
    RestartTimerIfGameGoesOn();
}

void CMainFrame::OnKeyboardSetting() { RunDialog<CKeySetDlg>(); }

void CMainFrame::OnCredits() { RunDialog<CCreditsDlg>(); }

void CMainFrame::OnAbout() { RunDialog<CAboutDlg>(); }

void CMainFrame::RestartTimerIfGameGoesOn() {
    if (m_game.g_bGameOver == 0 && m_game.m_bRunning == 1) {
        SetTimer(kGameTimer, kTickMs, nullptr);
    }
}

void CMainFrame::KillGameTimer() { KillTimer(kGameTimer); }

void CMainFrame::ShowWinner(const char* text) { MessageBox(text, nullptr, MB_OK); }
