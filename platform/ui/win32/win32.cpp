// The window layer on the real USER32 and GDI32: one frame window with the
// menu, cursor and icon of the program's resources, timers on that window,
// MessageBoxA and dialogs from the resource templates.
#include <windows.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/backend.h"
#include "platform/ui/heldkeys.h"
#include "platform/ui/win32/xinputpads.h"

namespace {

constexpr char kFrameClassPrefix[] = "KestroveFrame";

HWND g_frame = nullptr;
uibackend::EventHandler g_handler = nullptr;
// The context of the paint in progress; PresentFrame draws into it.
HDC g_paintDC = nullptr;
// The keys the frame saw go down and not yet up.
CFrameKeys g_frameKeys;
// The keys held down when the open box or dialog appeared, until released.
CBoxKeyFilter g_boxKeys;
// Boxes and dialogs open now; the frame is disabled behind them.
int g_modalDepth = 0;
// The modal depths at which the open message boxes run, innermost last.
std::vector<int> g_boxAt;

HINSTANCE Instance() {
    return GetModuleHandleA(nullptr);
}

void Send(uibackend::EventKind kind, unsigned value) {
    if (g_handler != nullptr) {
        g_handler({kind, value});
    }
}

bool KeyHeld(unsigned vk) {
    return (GetAsyncKeyState(static_cast<int>(vk)) & 0x8000) != 0;
}

// The keys held now; Windows asks for them by virtual key.
PhysicalKeys KeysHeld() {
    PhysicalKeys held;
    for (unsigned vk = 1; vk < held.size(); ++vk) {
        held[vk] = KeyHeld(vk);
    }
    return held;
}

// A key-up that went to a box or another program never reached the frame.
void ReleaseKeysNoLongerHeld() {
    g_frameKeys.ReleaseUnheld(KeyHeld, [](unsigned vk) { Send(uibackend::EventKind::KeyUp, vk); });
}

// Inside a box or dialog: the repeats of a key already held when it opened
// (a player holding Enter to fire) must not press its OK button.
LRESULT CALLBACK ModalKeyFilter(int code, WPARAM wParam, LPARAM lParam) {
    if (code >= 0) {
        const MSG& msg = *reinterpret_cast<const MSG*>(lParam);
        const unsigned vk = static_cast<unsigned>(msg.wParam) & 0xFF;
        if ((msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) &&
            !g_boxKeys.Passes(vk, true)) {
            return TRUE;
        }
        // The box has the release, which makes the next press count.
        if (msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP) {
            g_boxKeys.Released(vk);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Runs a box or dialog with the filter above in its message loop.
template <class Run>
int RunModal(Run run) {
    g_boxKeys.Open(KeysHeld());
    const HHOOK hook =
        SetWindowsHookExA(WH_MSGFILTER, ModalKeyFilter, nullptr, GetCurrentThreadId());
    ++g_modalDepth;
    const int result = run();
    --g_modalDepth;
    if (hook != nullptr) {
        UnhookWindowsHookEx(hook);
    }
    return result;
}

LRESULT CALLBACK FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages of a window being replaced or torn down reach no handler.
    if (hwnd != g_frame) {
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    using uibackend::EventKind;
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            g_paintDC = BeginPaint(hwnd, &ps);
            Send(EventKind::Paint, 0);
            g_paintDC = nullptr;
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_TIMER:
            if (xinputpads::OnTimer(hwnd, wParam)) {
                return 0;
            }
            Send(EventKind::Timer, static_cast<unsigned>(wParam));
            return 0;
        case WM_KEYDOWN:
            g_frameKeys.Down(wParam & 0xFF, wParam & 0xFF);
            Send(EventKind::KeyDown, static_cast<unsigned>(wParam));
            return 0;
        case WM_KEYUP:
            g_frameKeys.Up(wParam & 0xFF);
            Send(EventKind::KeyUp, static_cast<unsigned>(wParam));
            return 0;
        case WM_ACTIVATE:
            // Behind a closing box the key-ups would be dropped: EnableFrame
            // releases them once the frame takes input again.
            if (LOWORD(wParam) != WA_INACTIVE && g_modalDepth == 0) {
                ReleaseKeysNoLongerHeld();
            }
            return DefWindowProcA(hwnd, message, wParam, lParam);
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP:
            Send(message == WM_SYSKEYDOWN ? EventKind::SysKeyDown : EventKind::SysKeyUp,
                 static_cast<unsigned>(wParam));
            // Alt and F10 still open the menu bar; Alt+F4 may have closed the
            // window already.
            if (hwnd == g_frame) {
                return DefWindowProcA(hwnd, message, wParam, lParam);
            }
            return 0;
        case WM_COMMAND:
            Send(EventKind::Command, LOWORD(wParam));
            return 0;
        case WM_CLOSE:
            // Whether and how the window closes is the frame's decision.
            Send(EventKind::Close, 0);
            return 0;
        default:
            return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

// One class per cursor and icon; the class has no background brush, so
// Windows never paints behind the picture.
const char* FrameClass(int cursorId, int iconId) {
    static std::string name;
    name = std::string(kFrameClassPrefix) + "_" + std::to_string(cursorId) + "_" +
           std::to_string(iconId);
    WNDCLASSA existing;
    if (GetClassInfoA(Instance(), name.c_str(), &existing)) {
        return name.c_str();
    }
    WNDCLASSA wc = {};
    wc.style = 0;
    wc.lpfnWndProc = FrameProc;
    wc.hInstance = Instance();
    wc.hCursor = cursorId != 0 ? LoadCursorA(Instance(), MAKEINTRESOURCEA(cursorId))
                               : LoadCursorA(nullptr, IDC_ARROW);
    wc.hIcon = iconId != 0 ? LoadIconA(Instance(), MAKEINTRESOURCEA(iconId)) : nullptr;
    wc.hbrBackground = nullptr;
    wc.lpszClassName = name.c_str();
    RegisterClassA(&wc);
    return name.c_str();
}

void CloseFrame() {
    if (g_frame == nullptr) {
        return;
    }
    const HWND frame = g_frame;
    g_frame = nullptr;
    g_handler = nullptr;
    g_frameKeys.Clear();
    DestroyWindow(frame);  // its timers go with it
}

// Centres a dialog over its owner, as the class library does for its dialogs.
void CentreOverOwner(HWND dialog) {
    const HWND owner = GetWindow(dialog, GW_OWNER);
    RECT box;
    GetWindowRect(dialog, &box);
    RECT area;
    if (owner != nullptr && IsWindowVisible(owner)) {
        GetWindowRect(owner, &area);
    } else {
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    }
    const int width = box.right - box.left;
    const int height = box.bottom - box.top;
    int x = area.left + (area.right - area.left - width) / 2;
    int y = area.top + (area.bottom - area.top - height) / 2;
    // Keep the title bar on the screen.
    x = x < 0 ? 0 : x;
    y = y < 0 ? 0 : y;
    SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM /*lParam*/) {
    switch (message) {
        case WM_INITDIALOG:
            CentreOverOwner(dialog);
            return TRUE;  // focus to the first control that takes it
        case WM_COMMAND:
            // OK and Enter send IDOK; Escape and the close box send IDCANCEL.
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
                EndDialog(dialog, LOWORD(wParam));
                return TRUE;
            }
            return FALSE;
        default:
            return FALSE;
    }
}

}  // namespace

namespace uibackend {

void SetDisplayScale(int /*scale*/) {
    // Windows enlarges a program that declares no DPI awareness by itself.
}

void OpenFrame(const FrameSpec& frameSpec, EventHandler handler) {
    CloseFrame();
    DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
    if (frameSpec.sizable) {
        style |= WS_THICKFRAME;
    }
    if (frameSpec.minimizeBox) {
        style |= WS_MINIMIZEBOX;
    }
    if (frameSpec.maximizeBox) {
        style |= WS_MAXIMIZEBOX;
    }
    const HMENU menu =
        frameSpec.menuId != 0 ? LoadMenuA(Instance(), MAKEINTRESOURCEA(frameSpec.menuId)) : nullptr;
    g_handler = handler;
    // The messages of creation itself take the default handling.
    const HWND frame =
        CreateWindowExA(WS_EX_CLIENTEDGE, FrameClass(frameSpec.cursorId, frameSpec.iconId),
                        frameSpec.caption, style, frameSpec.x, frameSpec.y, frameSpec.width,
                        frameSpec.height, nullptr, menu, Instance(), nullptr);
    g_frame = frame;
    xinputpads::Start(frame);
}

void SetFrameCaption(const char* caption) {
    if (g_frame != nullptr) {
        SetWindowTextA(g_frame, caption);
    }
}

void ShowFrame(bool show) {
    if (g_frame != nullptr) {
        ShowWindow(g_frame, show ? SW_SHOWNORMAL : SW_HIDE);
    }
}

void DestroyFrame() {
    CloseFrame();
}

void EnableFrame(bool enable) {
    // MessageBoxA and DialogBoxParamA disable their owner themselves.
    if (g_frame != nullptr && enable) {
        ReleaseKeysNoLongerHeld();
    }
}

void RequestPaint() {
    if (g_frame != nullptr) {
        InvalidateRect(g_frame, nullptr, TRUE);
    }
}

void PresentFrame(const std::uint32_t* pixels, int width, int height,
                  std::optional<std::span<const PictureRect>> /*changed*/) {
    if (g_frame == nullptr || pixels == nullptr || width <= 0 || height <= 0) {
        return;
    }
    const bool inPaint = g_paintDC != nullptr;
    const HDC dc = inPaint ? g_paintDC : GetDC(g_frame);
    // 0x00RRGGBB in memory is the blue, green, red, unused byte order of a
    // 32-bit DIB; a negative height makes the first row the top one.
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0, 0,
                      static_cast<UINT>(height), pixels, &info, DIB_RGB_COLORS);
    if (!inPaint) {
        ReleaseDC(g_frame, dc);
    }
}

void StartTimer(unsigned id, int milliseconds) {
    if (g_frame != nullptr) {
        // Windows re-arms a timer that is set again with the same id.
        SetTimer(g_frame, id, static_cast<UINT>(milliseconds), nullptr);
    }
}

bool StopTimer(unsigned id) {
    return g_frame != nullptr && KillTimer(g_frame, id) != 0;
}

int RunMessageBox(const char* text, const char* caption, unsigned type) {
    // A player with a pad can close the winner's box.
    const xinputpads::BoxAnswer padAnswer;
    const int answer = RunModal([&] {
        // Known by its depth, so that EndMessageBox finds the box and not a dialog.
        g_boxAt.push_back(g_modalDepth);
        const int a = MessageBoxA(g_frame, text, caption, type);
        g_boxAt.pop_back();
        return a;
    });
    // A box with OK alone answers OK however it is closed, Escape included;
    // not every implementation of the call says so itself.
    if ((type & MB_TYPEMASK) == MB_OK) {
        return kAnswerOk;
    }
    // Anything else, a box that could not open included, is Cancel.
    return answer == IDOK ? kAnswerOk : kAnswerCancel;
}

}  // namespace uibackend

namespace {

// A named callback: the 32-bit API wants its own calling convention.
BOOL CALLBACK EndBoxIfInnermost(HWND window, LPARAM /*unused*/) {
    std::array<char, 8> name{};
    GetClassNameA(window, name.data(), static_cast<int>(name.size()));
    if (GetWindow(window, GW_OWNER) == g_frame && IsWindowEnabled(window) &&
        std::string_view(name.data()) == "#32770") {
        PostMessageA(window, WM_COMMAND, IDOK, 0);
        return FALSE;
    }
    return TRUE;
}

}  // namespace

namespace uibackend {

void EndMessageBox() {
    if (g_boxAt.empty() || g_boxAt.back() != g_modalDepth) {
        return;
    }
    // The innermost box is the one of this thread's boxes over the frame that
    // is not disabled by another over it.
    EnumThreadWindows(GetCurrentThreadId(), EndBoxIfInnermost, 0);
}

int RunDialog(int templateId) {
    return RunModal([&] {
        return static_cast<int>(
            DialogBoxParamA(Instance(), MAKEINTRESOURCEA(templateId), g_frame, DialogProc, 0));
    });
}

int RunLoop() {
    MSG msg;
    BOOL got;
    while ((got = GetMessageA(&msg, nullptr, 0, 0)) != 0) {
        if (got == -1) {
            return -1;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return static_cast<int>(msg.wParam);
}

void PostQuit(int code) {
    PostQuitMessage(code);
}

}  // namespace uibackend
