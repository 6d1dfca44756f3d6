#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/backend.h"

// The window system of tests: no display. Every call of the window layer is
// written to a log; message boxes and dialogs take their answers from a queue;
// timers run on a clock the test moves; the user's actions are calls.
namespace headless {

// Forgets everything: the window, log, answers, timers, frames and script.
void Reset();

// Every backend call so far, in order:
//   "OpenFrame 'Kestrove Trail Version' 0,0 600x440 fixed menu 108 cursor 104 icon 117"
//   "SetDisplayScale 2", "ShowFrame 1", "DestroyFrame", "Invalidate", "Present 600x440",
//   "SetTimer 1 80", "KillTimer 1", "MessageBox 'Tea Time Pause' 'PAUSE' 0x10",
//   "Dialog 111", "PostQuit 2"
const std::vector<std::string>& Log();
// The log so far, which is then cleared.
std::vector<std::string> TakeLog();

// The answer of the next message box or dialog: 1 (IDOK) or 2 (IDCANCEL).
// whileOpen, if given, runs while the box is open, before it answers: the
// user's actions behind the box.
void PushAnswer(int answer, std::function<void()> whileOpen = {});
// Called with a one-line message when a box opens with no answer queued or the
// loop runs out of script; the box then answers 2, the loop returns -1. By
// default the message is printed and the program aborts.
void SetErrorHandler(std::function<void(const std::string&)> handler);

// The user's actions, delivered at once to the open window, even while it is
// disabled. Keys are also remembered as held or not: enabling the frame again
// releases those it saw go down that are no longer held.
void Deliver(uibackend::EventKind kind, unsigned value = 0);
inline void PressKey(unsigned vk) {
    Deliver(uibackend::EventKind::KeyDown, vk);
}
inline void ReleaseKey(unsigned vk) {
    Deliver(uibackend::EventKind::KeyUp, vk);
}
inline void ChooseCommand(unsigned id) {
    Deliver(uibackend::EventKind::Command, id);
}
inline void ClickClose() {
    Deliver(uibackend::EventKind::Close);
}

// The clock. FireTimer expires a running timer now (false if it is not
// running); AdvanceTime moves the clock, expiring timers as they fall due.
bool FireTimer(unsigned id);
void AdvanceTime(int milliseconds);
bool TimerRunning(unsigned id);

// Delivers the pending paint, if there is one and the window is shown.
bool DeliverPaint();

// The steps RunLoop takes, one per turn of the loop after any pending paint.
void Script(std::function<void()> step);

struct Frame {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0x00RRGGBB
    // What the window layer said may have changed since the frame before.
    std::optional<std::vector<uibackend::PictureRect>> changed;

    std::uint32_t Pixel(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

// The latest presented pictures, oldest first (the last 16), and how many
// there have been since Reset.
const std::deque<Frame>& Frames();
int PresentCount();

bool FrameOpen();
bool FrameVisible();
// False while a box or dialog of the frame is open.
bool FrameEnabled();

}  // namespace headless
