/*
 * Puts a window class with message maps on top of a backend that shows a single frame. CreateFrame
 * prepares the drawing surface, makes the window the target in g_pFrameWnd and opens the backend's
 * frame with OnBackendEvent as its callback. Events come back through that function as messages,
 * and WindowProc looks for a handler from the most derived map to the base before falling back to
 * DefWindowProc. Most operations test IsFrame first, so they have no effect on a window that is
 * not open. DestroyWindow undoes this and ends in PostNcDestroy, where a CFrameWnd deletes itself.
 */
#include "platform/ui/wnd.h"

#include <algorithm>
#include <climits>
#include <deque>
#include <string>

#include "platform/ui/backend.h"
#include "platform/ui/winapp.h"

namespace {

// The window on the screen; events of the backend go to it.
CWnd* g_pFrameWnd = nullptr;

struct WndClass {
    std::string name;
    UINT nClassStyle;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    HICON hIcon;
};

// A deque keeps the names where they are as classes are added.
std::deque<WndClass>& WndClasses() {
    // Built on first use, so classes can be registered even while global objects of other files
    // are being constructed.
    static std::deque<WndClass> classes;
    return classes;
}

const WndClass* FindWndClass(const char* name) {
    if (name == nullptr) {
        return nullptr;
    }
    const auto& classes = WndClasses();
    const auto it = std::find_if(classes.begin(), classes.end(),
                                 [name](const WndClass& wc) { return wc.name == name; });
    return it != classes.end() ? &*it : nullptr;
}

template <class Handle>
int ResourceId(Handle handle) {
    return static_cast<int>(reinterpret_cast<std::uintptr_t>(handle));
}

// Key messages carry what Windows gives a handler's nRepCnt and nFlags: a
// repeat count of 1; a key-up also has its previous-state and transition bits
// set, a system key its Alt bit.
constexpr LPARAM kRepeatOnce = 1;
// WindowProc passes the high word on as nFlags, where this bit 29 arrives as 0x2000.
constexpr LPARAM kAltDown = LPARAM{1} << 29;
// Bits 30 and 31, which arrive in nFlags as 0xC000.
constexpr LPARAM kReleased = LPARAM{3} << 30;

// Turns one backend event into one message. Nothing may use pWnd after its SendMessage, since the
// handler can delete the window.
void OnBackendEvent(const uibackend::Event& event) {
    CWnd* pWnd = g_pFrameWnd;
    if (pWnd == nullptr) {
        return;
    }
    using uibackend::EventKind;
    // A box or dialog is open: nothing behind it may start a command or
    // close the window under it.
    const bool input = event.kind != EventKind::Timer && event.kind != EventKind::Paint;
    if (input && !pWnd->IsWindowEnabled()) {
        return;
    }
    switch (event.kind) {
        case EventKind::KeyDown:
            pWnd->SendMessage(WM_KEYDOWN, event.value, kRepeatOnce);
            break;
        case EventKind::KeyUp:
            pWnd->SendMessage(WM_KEYUP, event.value, kRepeatOnce | kReleased);
            break;
        case EventKind::SysKeyDown:
            pWnd->SendMessage(WM_SYSKEYDOWN, event.value, kRepeatOnce | kAltDown);
            break;
        case EventKind::SysKeyUp:
            pWnd->SendMessage(WM_SYSKEYUP, event.value, kRepeatOnce | kAltDown | kReleased);
            break;
        case EventKind::Command:
            pWnd->SendMessage(WM_COMMAND, event.value);
            break;
        case EventKind::Timer:
            pWnd->SendMessage(WM_TIMER, event.value);
            break;
        case EventKind::Paint:
            pWnd->SendMessage(WM_PAINT);
            break;
        case EventKind::Close:
            pWnd->SendMessage(WM_CLOSE);
            break;
    }
}

}  // namespace

// Equal arguments get the name of the class already registered. Style 3, cursor 5, no brush and
// icon 7 give "Kwnd:3:5:0:7". Classes are not removed, so the returned pointer stays valid for
// later Create calls.
const char* AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground,
                                HICON hIcon) {
    const auto& classes = WndClasses();
    const auto it = std::find_if(classes.begin(), classes.end(), [&](const WndClass& wc) {
        return wc.nClassStyle == nClassStyle && wc.hCursor == hCursor &&
               wc.hbrBackground == hbrBackground && wc.hIcon == hIcon;
    });
    if (it != classes.end()) {
        return it->name.c_str();
    }
    std::string name =
        "Kwnd:" + std::to_string(nClassStyle) + ":" + std::to_string(ResourceId(hCursor)) + ":" +
        std::to_string(ResourceId(hbrBackground)) + ":" + std::to_string(ResourceId(hIcon));
    WndClasses().push_back({std::move(name), nClassStyle, hCursor, hbrBackground, hIcon});
    return WndClasses().back().name.c_str();
}

CWnd* AfxGetMainWnd() {
    return g_pFrameWnd;
}

void AfxSetDisplayScale(int nScale) {
    uibackend::SetDisplayScale(nScale);
}

void PostQuitMessage(int nExitCode) {
    uibackend::PostQuit(nExitCode);
}

CWnd::CWnd() = default;

// Covers a window deleted while still open. After DestroyWindow, IsFrame is already false and the
// backend's frame is not destroyed a second time. Neither PostNcDestroy nor PostQuitMessage is
// called on this path.
CWnd::~CWnd() {
    if (IsFrame()) {
        g_pFrameWnd = nullptr;
        uibackend::DestroyFrame();
    }
}

bool CWnd::IsFrame() const {
    return g_pFrameWnd == this;
}

BOOL CWnd::CreateFrame(const char* lpszClassName, const char* lpszWindowName, DWORD dwStyle,
                       const CRect& rect, UINT nIDMenu) {
    // One frame at a time: another can be created only after the first has been destroyed or
    // deleted.
    if (g_pFrameWnd != nullptr) {
        return FALSE;
    }
    const WndClass* wc = FindWndClass(lpszClassName);
    // An empty or reversed rectangle still gets a surface of at least one pixel: left 10 and right
    // 4 give width 1, not -6.
    const int width = std::max(rect.Width(), 1);
    const int height = std::max(rect.Height(), 1);

    m_bmpSurface.DeleteObject();
    m_bmpSurface.CreateCompatibleBitmap(nullptr, width, height);
    // Screens that keep the last picture are sent only what changed.
    m_bmpSurface.TrackChanges();
    m_dcWindow.DeleteDC();
    m_dcWindow.CreateCompatibleDC(nullptr);
    // From here on, drawing through GetDC lands in m_bmpSurface.
    m_dcWindow.SelectObject(&m_bmpSurface);

    const uibackend::FrameSpec frame{
        lpszWindowName != nullptr ? lpszWindowName : "",
        rect.left,
        rect.top,
        width,
        height,
        (dwStyle & WS_THICKFRAME) != 0,
        (dwStyle & WS_MINIMIZEBOX) != 0,
        (dwStyle & WS_MAXIMIZEBOX) != 0,
        static_cast<int>(nIDMenu),
        wc != nullptr ? ResourceId(wc->hCursor) : 0,
        wc != nullptr ? ResourceId(wc->hIcon) : 0,
    };
    // The window must be the target, and enabled, before OpenFrame, so that an event sent during
    // opening is not dropped by OnBackendEvent.
    g_pFrameWnd = this;
    m_bVisible = false;
    m_bEnabled = true;
    uibackend::OpenFrame(frame, OnBackendEvent);
    return TRUE;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return WindowProc(message, wParam, lParam);
}

const MessageMap* CWnd::GetThisMessageMap() {
    // A null base function ends the walk in WindowProc.
    static constexpr MessageMap kMap{nullptr, {}};
    return &kMap;
}

// The virtual call gives WindowProc the most derived map; from there the static functions lead
// from map to map.
const MessageMap* CWnd::GetMessageMap() const {
    return GetThisMessageMap();
}

// The first matching entry wins, so a derived class's handler hides that of its base. Commands
// must also match on the low word of wParam: 0x10065 finds the entry with id 0x65. A handled
// message returns 0, whatever the handler did.
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    for (const MessageMap* map = GetMessageMap(); map != nullptr;
         map = map->pfnGetBaseMap != nullptr ? map->pfnGetBaseMap() : nullptr) {
        for (const MessageEntry& entry : map->entries) {
            if (entry.nMessage != message ||
                (message == WM_COMMAND && entry.nID != LOWORD(wParam))) {
                continue;
            }
            // The handler may destroy and delete this window: touch nothing after it.
            if (entry.pfnTimer != nullptr) {
                (this->*entry.pfnTimer)(static_cast<UINT>(wParam));
            } else if (entry.pfnKey != nullptr) {
                (this->*entry.pfnKey)(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
            } else if (entry.pfnVoid != nullptr) {
                (this->*entry.pfnVoid)();
            }
            return 0;
        }
    }
    return DefWindowProc(message, wParam, lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM /*lParam*/) {
    switch (message) {
        case WM_CLOSE:
            DestroyWindow();
            break;
        case WM_SYSKEYDOWN:
            if (wParam == VK_F4) {
                // Sent as a message rather than destroying the window directly, so that a WM_CLOSE
                // handler of a derived class still decides.
                SendMessage(WM_CLOSE);
            }
            break;
        default:
            break;
    }
    return 0;
}

void CWnd::OnTimer(UINT nIDEvent) {
    DefWindowProc(WM_TIMER, nIDEvent, 0);
}

void CWnd::OnPaint() {
    DefWindowProc(WM_PAINT, 0, 0);
}

void CWnd::OnClose() {
    DefWindowProc(WM_CLOSE, 0, 0);
}

void CWnd::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    // Reverses the split made in WindowProc: a count of 1 and flags of 0x2000 become 0x20000001.
    DefWindowProc(WM_KEYDOWN, nChar, static_cast<LPARAM>(nRepCnt | (nFlags << 16)));
}

void CWnd::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) {
    DefWindowProc(WM_KEYUP, nChar, static_cast<LPARAM>(nRepCnt | (nFlags << 16)));
}

void CWnd::PostNcDestroy() {}

UINT CWnd::SetTimer(UINT nIDEvent, UINT nElapse, TIMERPROC /*lpfnTimer*/) {
    if (!IsFrame()) {
        return 0;
    }
    // Windows' own limits: no period shorter than 10 ms.
    const int period = static_cast<int>(std::clamp<UINT>(nElapse, 10, INT_MAX));
    uibackend::StartTimer(nIDEvent, period);
    return nIDEvent;
}

BOOL CWnd::KillTimer(UINT nIDEvent) {
    return IsFrame() && uibackend::StopTimer(nIDEvent) ? TRUE : FALSE;
}

void CWnd::InvalidateRect(const CRect* /*lpRect*/, BOOL /*bErase*/) {
    if (IsFrame()) {
        uibackend::RequestPaint();
    }
}

int CWnd::MessageBox(const char* lpszText, const char* lpszCaption, UINT nType) {
    CWnd* pOwner = IsFrame() ? this : AfxGetMainWnd();
    // With no owner this is TRUE, which also keeps the null pointer from being used below. When a
    // box opens over another, the owner is already disabled, so the inner one leaves it so and the
    // outer one enables it again.
    const BOOL wasDisabled = pOwner != nullptr ? pOwner->EnableWindow(FALSE) : TRUE;
    const int answer =
        uibackend::RunMessageBox(lpszText != nullptr ? lpszText : "",
                                 lpszCaption != nullptr ? lpszCaption : AfxGetAppName(), nType);
    if (!wasDisabled) {
        pOwner->EnableWindow(TRUE);
    }
    return answer;
}

void CWnd::EndMessageBox() {
    uibackend::EndMessageBox();
}

// The result is the earlier state, not success. Asking for the state the window already has does
// not reach the backend.
BOOL CWnd::EnableWindow(BOOL bEnable) {
    const BOOL wasDisabled = m_bEnabled ? FALSE : TRUE;
    const bool enable = bEnable != FALSE;
    if (IsFrame() && enable != m_bEnabled) {
        // Enabled first, so that the key-ups the backend sends now arrive.
        m_bEnabled = enable;
        uibackend::EnableFrame(enable);
    }
    return wasDisabled;
}

CDC* CWnd::GetDC() {
    return IsFrame() ? &m_dcWindow : nullptr;
}

int CWnd::ReleaseDC(const CDC* pDC) {
    // Nothing is freed: GetDC lends the window's own context, and this only tells whether pDC is
    // that one.
    return pDC == &m_dcWindow ? 1 : 0;
}

void CWnd::SetWindowText(const char* lpszString) {
    if (IsFrame()) {
        uibackend::SetFrameCaption(lpszString);
    }
}

BOOL CWnd::ShowWindow(int nCmdShow) {
    const BOOL wasVisible = m_bVisible ? TRUE : FALSE;
    if (IsFrame()) {
        m_bVisible = nCmdShow != SW_HIDE;
        uibackend::ShowFrame(m_bVisible);
    }
    return wasVisible;
}

BOOL CWnd::DestroyWindow() {
    if (!IsFrame()) {
        return FALSE;
    }
    // Cleared before the backend is called, so that events raised while closing find no window and
    // a nested DestroyWindow returns FALSE.
    g_pFrameWnd = nullptr;
    m_bVisible = false;
    uibackend::DestroyFrame();
    // Only the application's main window ends the message loop; closing any other frame leaves it
    // running.
    if (CWinApp* pApp = AfxGetApp(); pApp != nullptr && pApp->m_pMainWnd == this) {
        pApp->m_pMainWnd = nullptr;
        PostQuitMessage(0);
    }
    // Last: a frame deletes itself here.
    PostNcDestroy();
    return TRUE;
}

CFrameWnd::CFrameWnd() = default;

CFrameWnd::~CFrameWnd() = default;

BOOL CFrameWnd::Create(const char* lpszClassName, const char* lpszWindowName, DWORD dwStyle,
                       const CRect& rect, CWnd* /*pParentWnd*/, UINT nIDMenu, DWORD /*dwExStyle*/,
                       void* /*pContext*/) {
    return CreateFrame(lpszClassName, lpszWindowName, dwStyle, rect, nIDMenu);
}

const MessageMap* CFrameWnd::GetThisMessageMap() {
    // Adds no entries of its own and passes the search on to CWnd's map.
    static constexpr MessageMap kMap{&CWnd::GetThisMessageMap, {}};
    return &kMap;
}

const MessageMap* CFrameWnd::GetMessageMap() const {
    return GetThisMessageMap();
}

// The object must come from new, and no caller may use it after DestroyWindow has succeeded.
void CFrameWnd::PostNcDestroy() {
    delete this;
}
