// A small program on the window layer for the GUI tests: it shows a known
// picture below the menu, reports every message it gets on standard output,
// and opens the boxes and dialogs the game opens.
#include <chrono>
#include <cstdio>

#include "dialogs/aboutdlg.h"
#include "dialogs/keysetdlg.h"
#include "dialogs/reditsdlg.h"
#include "platform/ui/ui.h"
#include "res/resources.h"

namespace {

constexpr std::uint32_t kBackground = 0x123456;
constexpr std::uint32_t kMarker = 0xFF0000;         // 20 x 20 at (100, 100)
constexpr std::uint32_t kClippedCorner = 0x00FF00;  // the last 10 rows and columns

// Both numbers are passed whatever format uses; printf ignores the surplus, so a format may hold
// up to two %ld. The flush sends each line out at once, which a pipe's buffering would otherwise
// delay.
void Report(const char* format, long a, long b = 0) {
    std::printf(format, a, b);
    std::printf("\n");
    std::fflush(stdout);
}

using Clock = std::chrono::steady_clock;

class CProbeFrame : public CFrameWnd {
public:
    // Create goes first because GetDC() below needs the window. The whole picture is ready before
    // InitInstance shows the frame, so the first paint has it to copy.
    CProbeFrame() {
        const CWinApp* app = AfxGetApp();
        Create(
            AfxRegisterWndClass(0, app->LoadCursor(IDC_POINTER), NULL, app->LoadIcon(IDI_MAINICON)),
            "Kestrove Probe", WS_SYSMENU, CRect(0, 0, 600, 440), nullptr, IDR_MAINMENU);
        m_memDC.CreateCompatibleDC(nullptr);
        m_bmpBuffer.CreateCompatibleBitmap(GetDC(), 600, 440);
        std::uint32_t* bits = m_bmpBuffer.Bits();
        for (int y = 0; y < 440; ++y) {
            for (int x = 0; x < 600; ++x) {
                // By position, (110, 110) becomes the marker, (595, 50) and (50, 435) the edge
                // colour, and (0, 0) keeps the background.
                std::uint32_t colour = kBackground;
                if (x >= 100 && x < 120 && y >= 100 && y < 120) {
                    colour = kMarker;
                } else if (x >= 590 || y >= 430) {
                    colour = kClippedCorner;
                }
                bits[y * 600 + x] = colour;
            }
        }
    }

protected:
    // Messages without an entry go on to CFrameWnd's map. The tables are static because the
    // returned pointer is used after the call ends.
    const MessageMap* GetMessageMap() const override {
        static constexpr MessageEntry kEntries[] = {
            msgmap::Timer<&CProbeFrame::OnTimer>,
            msgmap::Paint<&CProbeFrame::OnPaint>,
            msgmap::KeyDown<&CProbeFrame::OnKeyDown>,
            msgmap::KeyUp<&CProbeFrame::OnKeyUp>,
            msgmap::Command<ID_FILE_NEW, &CProbeFrame::OnNew>,
            msgmap::Command<ID_FILE_RESET, &CProbeFrame::OnReset>,
            msgmap::Command<ID_FILE_EXIT, &CProbeFrame::OnExit>,
            msgmap::Command<ID_HELP_ABOUT, &CProbeFrame::OnAbout>,
            msgmap::Command<ID_PLAYER_1PLAYER, &CProbeFrame::OnPlayer>,
            msgmap::Command<ID_OPTION_KEYBOARDSETTING, &CProbeFrame::OnKeyboardSetting>,
        };
        static constexpr MessageMap kMap{&CFrameWnd::GetThisMessageMap, kEntries};
        return &kMap;
    }

    void OnPaint() {
        CPaintDC dc(this);
        m_memDC.SelectObject(&m_bmpBuffer);
        dc.BitBlt(0, 0, 600, 440, &m_memDC, 0, 0, SRCCOPY);
        Report("paint", 0);
    }

    // The keydown line comes out before the key's action, while a box or dialog line follows once
    // that box has closed, because MessageBox and DoModal return only then. P thus prints keydown
    // 80 first and its box line after the answer.
    void OnKeyDown(UINT nChar, UINT, UINT) {
        Report("keydown %ld", nChar);
        switch (nChar) {
            case 'P':
                Report("box %ld", MessageBox("Tea Time Pause", "PAUSE", MB_OK | MB_ICONHAND));
                break;
            case 'Q':
                AskReset();
                break;
            case 'W':
                Report("box %ld", MessageBox("The Winner is Player 2"));
                break;
            case 'B':
                ShowAbout();
                break;
            case 'C':
                Report("dialog 115 %ld", CCreditsDlg().DoModal());
                break;
            case 'M':
                // Timers go on while a box is open.
                SetTimer(5, 100);
                Report("box %ld", MessageBox("Timers run", "Probe", MB_OK));
                KillTimer(5);
                break;
            case 'T':
                // Returns at once; the timer-check line follows from OnTimer about 1.6 s later.
                StartTimerCheck();
                break;
            default:
                break;
        }
    }

    void OnKeyUp(UINT nChar, UINT, UINT) { Report("keyup %ld", nChar); }

    // Shared by key Q and the Reset command; the answer is only reported and nothing is reset.
    void AskReset() {
        Report("box %ld", MessageBox("Are You Sure you want to Reset ?", "Question",
                                     MB_OKCANCEL | MB_ICONQUESTION));
    }
    void ShowAbout() { Report("dialog 119 %ld", CAboutDlg().DoModal()); }

    void OnNew() { Report("command %ld", ID_FILE_NEW); }
    void OnReset() {
        Report("command %ld", ID_FILE_RESET);
        AskReset();
    }
    void OnAbout() {
        Report("command %ld", ID_HELP_ABOUT);
        ShowAbout();
    }
    void OnPlayer() { Report("command %ld", ID_PLAYER_1PLAYER); }

    void OnKeyboardSetting() {
        Report("command %ld", ID_OPTION_KEYBOARDSETTING);
        Report("dialog 111 %ld", CKeySetDlg().DoModal());
    }

    // OK quits with code 2; Cancel leaves the program running, and the answer itself is not
    // reported.
    void OnExit() {
        Report("command %ld", ID_FILE_EXIT);
        if (MessageBox("Are You Sure you want to Exit ?", "Question",
                       MB_OKCANCEL | MB_ICONQUESTION) == IDOK) {
            PostQuitMessage(2);
        }
    }

    // Timer 2 (200 ms) is restarted every 50 ms by timer 3 for 600 ms, so it
    // must not tick; then it runs freely for a second, started twice over,
    // and must tick about five times, not ten.
    void StartTimerCheck() {
        // Counters and phase are set before the timers start, so another T begins a fresh check.
        m_checkStart = Clock::now();
        m_rearmTicks = 0;
        m_steadyTicks = 0;
        m_bRearming = true;
        SetTimer(2, 200);
        SetTimer(3, 50);
    }

    void OnTimer(UINT nIDEvent) {
        const auto elapsed = Clock::now() - m_checkStart;
        switch (nIDEvent) {
            case 2:
                // Picks the counter of the current phase, so ticks that come while timer 3 keeps
                // restarting timer 2 are counted apart.
                ++(m_bRearming ? m_rearmTicks : m_steadyTicks);
                break;
            case 3:
                // Measured by the clock rather than by counting ticks, so delays of timer 3 don't
                // add up over the phase.
                if (elapsed < std::chrono::milliseconds(600)) {
                    SetTimer(2, 200);
                } else {
                    KillTimer(3);
                    m_bRearming = false;
                    SetTimer(2, 200);
                    SetTimer(2, 200);
                    SetTimer(4, 1000);
                }
                break;
            case 4:
                KillTimer(4);
                KillTimer(2);
                // Timers 2 and 4 are stopped by now, so the counts are final; when restarting
                // works as described above, the line reads about timer-check 0 5.
                Report("timer-check %ld %ld", m_rearmTicks, m_steadyTicks);
                break;
            default:
                Report("timer %ld", nIDEvent);
                break;
        }
        CFrameWnd::OnTimer(nIDEvent);
    }

private:
    CDC m_memDC;
    CBitmap m_bmpBuffer;
    Clock::time_point m_checkStart;
    long m_rearmTicks = 0;
    long m_steadyTicks = 0;
    bool m_bRearming = false;
};

class CProbeApp : public CWinApp {
public:
    BOOL InitInstance() override {
        m_pMainWnd = new CProbeFrame;
        m_pMainWnd->ShowWindow(SW_SHOWNORMAL);
        return TRUE;
    }
};

// A global, so that it exists when InitInstance builds the frame, whose constructor gets the
// cursor and icon through AfxGetApp().
CProbeApp theApp;

}  // namespace
