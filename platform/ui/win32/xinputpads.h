#pragma once

#include <windows.h>

// Gamepads through XInput, polled on a timer of the frame and just before
// each of its other timers; the XInput library is looked for when the frame
// opens, so that a Windows without one still runs the game.
namespace xinputpads {

void Start(HWND frame);
// True for the pads' own timer, which it has handled; any other timer's
// expiry polls the pads first, so a tick reads them as they are now.
bool OnTimer(HWND frame, UINT_PTR id);

// While it lives, a new press of a pad's south button answers the open
// message box with OK.
class BoxAnswer {
public:
    BoxAnswer();
    BoxAnswer(const BoxAnswer&) = delete;
    BoxAnswer& operator=(const BoxAnswer&) = delete;
    ~BoxAnswer();
};

}  // namespace xinputpads
