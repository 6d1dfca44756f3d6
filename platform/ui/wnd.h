#pragma once

#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/rect.h"
#include "platform/ui/msgmap.h"
#include "platform/ui/uidefs.h"

class CPaintDC;

// Handles to a cursor, an icon or a brush: the resource id in a pointer, so
// that NULL means none, as on Windows.
using HCURSOR = const struct CursorHandle*;
using HICON = const struct IconHandle*;
using HBRUSH = const struct BrushHandle*;

using TIMERPROC = void (*)(void* hWnd, UINT uMsg, UINT nIDEvent, DWORD dwTime);

// Registers a window class and returns its name for CFrameWnd::Create. The
// class style and the background brush are kept for the record only: a window
// here never erases its background.
const char* AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = nullptr,
                                HBRUSH hbrBackground = nullptr, HICON hIcon = nullptr);

// Every window, box and dialog drawn nScale times as large (1 to 8), the
// picture enlarged pixel for pixel; 0 leaves it to the desktop. Call it before
// the frame is created.
void AfxSetDisplayScale(int nScale);

// Ends the message loop; CWinApp::Run returns nExitCode.
void PostQuitMessage(int nExitCode);

// A window. Messages reach it through SendMessage, which looks them up in the
// message maps of its class and its base classes and otherwise gives them the
// default handling (DefWindowProc). There is one on-screen window, the frame;
// the operations below act on it and do nothing on any other window.
class CWnd {
public:
    CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;
    // Closes the window without any message if it is still open.
    virtual ~CWnd();

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    // Starts timer nIDEvent with a period of nElapse ms (at least 10): each
    // expiry sends WM_TIMER with the id. Starting a running timer re-arms it,
    // its next tick a full period later. Only a null lpfnTimer is supported.
    UINT SetTimer(UINT nIDEvent, UINT nElapse, TIMERPROC lpfnTimer = nullptr);
    BOOL KillTimer(UINT nIDEvent);

    // Asks for a WM_PAINT from the message loop. The whole window is repainted
    // whatever the rectangle, and the background is never erased.
    void InvalidateRect(const CRect* lpRect, BOOL bErase = TRUE);
    void Invalidate(BOOL bErase = TRUE) { InvalidateRect(nullptr, bErase); }

    // A modal message box owned by this window; IDOK or IDCANCEL. A null
    // caption shows AfxGetAppName(). nType: MB_OK or MB_OKCANCEL, with
    // MB_ICONHAND or MB_ICONQUESTION. Timers keep running while it is open.
    int MessageBox(const char* lpszText, const char* lpszCaption = nullptr, UINT nType = MB_OK);
    // Ends the innermost message box as its OK would, from a timer's handler
    // while the box is open; a dialog over it is left alone.
    static void EndMessageBox();

    // A context over the window's surface, owned by the window. Drawing into
    // it shows at the next paint.
    CDC* GetDC();
    int ReleaseDC(const CDC* pDC);

    // A disabled frame takes no input: its keys, menu commands and close
    // requests are dropped; timers and paints go on. Returns whether the
    // window was disabled before. Boxes and dialogs disable their owner
    // while they are open.
    BOOL EnableWindow(BOOL bEnable = TRUE);
    BOOL IsWindowEnabled() const { return m_bEnabled ? TRUE : FALSE; }

    // The title bar's text.
    void SetWindowText(const char* lpszString);

    // SW_HIDE hides, anything else shows. Returns whether it was visible.
    BOOL ShowWindow(int nCmdShow);
    // Closes the window; a main window then ends the loop with PostQuitMessage(0).
    BOOL DestroyWindow();

protected:
    virtual const MessageMap* GetMessageMap() const;
    static const MessageMap* GetThisMessageMap();

    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // WM_CLOSE destroys the window; Alt+F4 (WM_SYSKEYDOWN with VK_F4) closes
    // it; every other message is ignored.
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);

    // The base class's handling, for handlers that pass a message on.
    void OnTimer(UINT nIDEvent);
    void OnPaint();
    void OnClose();
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);

    // Runs after the window has gone; a frame deletes itself here.
    virtual void PostNcDestroy();

    // Opens the on-screen window: the frame's Create.
    BOOL CreateFrame(const char* lpszClassName, const char* lpszWindowName, DWORD dwStyle,
                     const CRect& rect, UINT nIDMenu);
    bool IsFrame() const;

private:
    friend class CPaintDC;

    // The picture of the window, as large as its outer rectangle; CPaintDC
    // draws into it and presents it.
    CBitmap m_bmpSurface;
    CDC m_dcWindow;
    bool m_bVisible = false;
    bool m_bEnabled = true;
};

// The frame on the screen, or null: the owner of boxes and dialogs given none.
CWnd* AfxGetMainWnd();

// A main window with a title bar and a menu. It deletes itself once its window
// is destroyed, so it is made with new.
class CFrameWnd : public CWnd {
public:
    CFrameWnd();
    ~CFrameWnd() override;

    // Creates the window hidden: lpszClassName from AfxRegisterWndClass (or
    // null), the caption, the style (WS_THICKFRAME makes it sizable,
    // WS_MINIMIZEBOX and WS_MAXIMIZEBOX give those boxes), the outer
    // rectangle on the screen, and the id of its menu template (0: none).
    BOOL Create(const char* lpszClassName, const char* lpszWindowName,
                DWORD dwStyle = WS_OVERLAPPEDWINDOW, const CRect& rect = CRect(0, 0, 640, 480),
                CWnd* pParentWnd = nullptr, UINT nIDMenu = 0, DWORD dwExStyle = 0,
                void* pContext = nullptr);

protected:
    const MessageMap* GetMessageMap() const override;
    static const MessageMap* GetThisMessageMap();
    void PostNcDestroy() override;
};
