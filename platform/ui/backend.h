#pragma once

#include <cstdint>
#include <optional>
#include <span>

// Everything the window layer asks of a window system, and everything it gets
// back. One backend library defines these functions (fltk, headless, ...); the
// build chooses it by linking it. Only standard types, and no name that the
// Windows headers define as a macro, so that a backend can include its
// system's headers next to this one.
namespace uibackend {

enum class EventKind {
    KeyDown,     // value: the virtual-key code
    KeyUp,       // value: the virtual-key code
    SysKeyDown,  // a key pressed while Alt is held (the menu bar's keys)
    SysKeyUp,
    Command,  // value: the id of the menu item chosen
    Timer,    // value: the timer id
    Paint,    // the client area needs its picture; answer with PresentFrame
    Close,    // the user asked to close the window (close box, Alt+F4)
};

struct Event {
    EventKind kind;
    unsigned value;
};

// Called for every event of the frame, one at a time, on the one thread;
// also from inside RunMessageBox and RunDialog.
using EventHandler = void (*)(const Event& event);

struct FrameSpec {
    const char* caption;
    // The outer rectangle: title bar, menu bar and borders included.
    int x, y, width, height;
    bool sizable;
    bool minimizeBox;
    bool maximizeBox;
    int menuId;    // a menu template id, or 0 for none
    int cursorId;  // resource ids; 0 leaves the system's own
    int iconId;
};

// How many screen pixels every pixel of the windows, boxes and dialogs
// takes, across and down: 1 to 8, or 0 for what the desktop asks of an old
// program. Set before the frame opens.
void SetDisplayScale(int scale);

// The one main window, created hidden. A second call replaces the first window.
void OpenFrame(const FrameSpec& frame, EventHandler handler);
void ShowFrame(bool show);
// The text of the frame's title bar.
void SetFrameCaption(const char* caption);
// Closes the window for good and stops every timer. No event follows.
void DestroyFrame();

// While a box or dialog of the frame is open the frame is disabled, as an
// owner window is on Windows: it takes no keys, clicks, menu commands or close
// requests. Enabling it again releases every key the frame saw go down that is
// no longer held, since its key-up went to the box; the frame getting the
// keyboard back from another program does the same.
void EnableFrame(bool enable);

// Asks the loop for a Paint event; requests made before it comes give one paint.
void RequestPaint();
// A rectangle of a picture, in its pixels.
struct PictureRect {
    int x, y, width, height;
    friend bool operator==(const PictureRect&, const PictureRect&) = default;
};

// Puts a finished picture on the client area, its top-left corner at the
// client area's top-left below the menu bar, clipped by the window. Pixels
// are 0x00RRGGBB, row-major, stride = width. `changed`, when given, covers
// every pixel that may differ from the picture presented before: a screen
// still showing all of that one need put only these rectangles.
void PresentFrame(const std::uint32_t* pixels, int width, int height,
                  std::optional<std::span<const PictureRect>> changed);

// Starting a running timer re-arms it: its next tick comes a full period later.
void StartTimer(unsigned id, int milliseconds);
// False when no such timer was running.
bool StopTimer(unsigned id);

// Modal boxes over the frame; timers keep firing while they are open. Both
// return kAnswerOk or kAnswerCancel. type holds the Windows MB_ bits: MB_OK (0) or
// MB_OKCANCEL (1), with MB_ICONHAND (0x10) or MB_ICONQUESTION (0x20).
constexpr int kAnswerOk = 1;
constexpr int kAnswerCancel = 2;
int RunMessageBox(const char* text, const char* caption, unsigned type);
int RunDialog(int templateId);
// Ends the innermost open message box as its OK would, from a handler that
// runs while it is open; nothing when the innermost modal window is no message box.
void EndMessageBox();

// Delivers events until PostQuit; returns its code.
int RunLoop();
void PostQuit(int code);

}  // namespace uibackend
