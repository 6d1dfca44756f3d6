/*
 * Implements a frame that turns window messages into trace lines, so tests can check what was
 * delivered and in which order. The message map routes timers, paints, keys and four commands to
 * handlers, which drive timer 1, message boxes and the about dialog. OpenTraceFrame creates the
 * frame on the heap; trace and deleted are held by reference and must outlive it, since the
 * destructor still writes to deleted.
 */
#include "tests/ui/ui_fixture.h"

#include "dialogs/aboutdlg.h"
#include "res/resources.h"

CTraceFrame::CTraceFrame(std::vector<std::string>& trace, bool& deleted)
    : m_trace(trace), m_deleted(deleted) {
    // The bitmap is made to match m_memDC, so the context has to exist first.
    m_memDC.CreateCompatibleDC(nullptr);
    m_bmpPicture.CreateCompatibleBitmap(&m_memDC, kWidth, kHeight);
}

CTraceFrame::~CTraceFrame() {
    m_deleted = true;
}

const MessageMap* CTraceFrame::GetMessageMap() const {
    static constexpr MessageEntry kEntries[] = {
        msgmap::Timer<&CTraceFrame::OnTimer>,
        msgmap::Paint<&CTraceFrame::OnPaint>,
        msgmap::KeyDown<&CTraceFrame::OnKeyDown>,
        msgmap::KeyUp<&CTraceFrame::OnKeyUp>,
        msgmap::Command<ID_FILE_EXIT, &CTraceFrame::OnExit>,
        msgmap::Command<ID_FILE_NEW, &CTraceFrame::OnNew>,
        msgmap::Command<ID_FILE_PAUSE, &CTraceFrame::OnPause>,
        msgmap::Command<ID_HELP_ABOUT, &CTraceFrame::OnAbout>,
    };
    // Both tables are static, so the returned pointer stays valid after the call.
    static constexpr MessageMap kMap{&CFrameWnd::GetThisMessageMap, kEntries};
    return &kMap;
}

void CTraceFrame::OnTimer(UINT nIDEvent) {
    m_trace.push_back("timer " + std::to_string(nIDEvent));
    InvalidateRect(nullptr, TRUE);
    CFrameWnd::OnTimer(nIDEvent);
}

void CTraceFrame::OnPaint() {
    CPaintDC dc(this);
    m_memDC.SelectObject(&m_bmpPicture);
    dc.BitBlt(0, 0, kWidth, kHeight, &m_memDC, 0, 0, SRCCOPY);
    // The hook runs after the copy, which would otherwise overwrite its pixels, and while dc is
    // still open.
    if (m_afterCopy) {
        m_afterCopy(dc);
    }
    m_trace.push_back("paint");
}

void CTraceFrame::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    m_trace.push_back("keydown " + std::to_string(nChar) + " " + std::to_string(nRepCnt) + " " +
                      std::to_string(nFlags));
}

void CTraceFrame::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) {
    m_trace.push_back("keyup " + std::to_string(nChar) + " " + std::to_string(nRepCnt) + " " +
                      std::to_string(nFlags));
}

void CTraceFrame::OnNew() {
    m_trace.push_back("new");
    SetTimer(1, 80, nullptr);
}

void CTraceFrame::OnPause() {
    // Stopping the timer first keeps ticks from arriving while the box is open; afterwards a full
    // 80 ms period begins.
    KillTimer(1);
    MessageBox("Tea Time Pause", "PAUSE", MB_OK | MB_ICONHAND);
    SetTimer(1, 80, nullptr);
}

void CTraceFrame::OnExit() {
    KillTimer(1);
    // Any answer but IDOK starts the timer again; IDOK leaves it stopped and posts exit code 2.
    if (MessageBox("Are You Sure you want to Exit ?", "Question", MB_OKCANCEL | MB_ICONQUESTION) ==
        IDOK) {
        PostQuitMessage(2);
    } else {
        SetTimer(1, 80, nullptr);
    }
}

void CTraceFrame::OnAbout() {
    KillTimer(1);
    CAboutDlg dlg;
    m_trace.push_back("about " + std::to_string(dlg.DoModal()));
}

CTraceFrame* OpenTraceFrame(std::vector<std::string>& trace, bool& deleted) {
    auto* frame = new CTraceFrame(trace, deleted);
    const char* className = AfxRegisterWndClass(0, CWinApp::LoadCursor(IDC_POINTER), nullptr,
                                                CWinApp::LoadIcon(IDI_MAINICON));
    frame->Create(className, "Kestrove Trail Version", WS_SYSMENU, CRect(0, 0, 600, 440), nullptr,
                  IDR_MAINMENU);
    return frame;
}
