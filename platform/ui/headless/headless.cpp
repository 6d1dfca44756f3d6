/*
 * Stands in for a window system by keeping one State in memory, with no display behind it. The
 * window layer's calls in uibackend change that state and nearly all add a log line, while the
 * headless functions let a test act as user, clock and script. Events go through Send to the
 * handler that OpenFrame stored, so none arrive before a frame opens or after it is destroyed. A
 * paint request only sets a flag; the loop, an opening box or the test delivers it later. Boxes
 * need their answers queued before they open.
 */
#include "platform/ui/headless/headless.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <tuple>
#include <utility>

#include "platform/ui/heldkeys.h"
#include "platform/ui/quitrequest.h"
#include "res/templates/templates.h"

namespace {

// PresentCount goes on counting past this limit: after 20 presents Frames() holds the last 16 and
// the count is 20.
constexpr std::size_t kFramesKept = 16;

struct Timer {
    int period = 0;
    long long due = 0;
    long long order = 0;  // which of two timers due at once fires first
};

struct State {
    uibackend::EventHandler handler = nullptr;
    bool visible = false;
    bool paintPending = false;
    CQuitRequest quit;
    long long now = 0;
    long long timerOrder = 0;
    std::map<unsigned, Timer> timers;
    std::vector<std::string> log;
    bool enabled = true;
    // The keys the user holds, and those the frame saw go down and not up.
    PhysicalKeys held;
    CFrameKeys frameKeys;
    std::deque<std::pair<int, std::function<void()>>> answers;
    std::deque<std::function<void()>> script;
    std::deque<headless::Frame> frames;
    int presentCount = 0;
    std::function<void(const std::string&)> onError;
};

// Reset assigns into this same object, so a State& taken earlier stays valid and sees the cleared
// values.
State& S() {
    static State state;
    return state;
}

void Record(std::string entry) {
    S().log.push_back(std::move(entry));
}

// Returns when a handler is set, so callers must still have a result to fall back on; without one
// the program aborts here.
void Fail(const std::string& message) {
    if (S().onError) {
        S().onError(message);
        return;
    }
    std::fprintf(stderr, "headless: %s\n", message.c_str());
    std::abort();
}

void Send(uibackend::EventKind kind, unsigned value) {
    if (S().handler != nullptr) {
        S().handler({kind, value});
    }
}

std::string Hex(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

// A box's turn of its own modal loop: it paints what is pending, then the
// answer the test queued closes it.
int AnswerBox(const std::string& what) {
    headless::DeliverPaint();
    if (S().answers.empty()) {
        Fail(what + " opened with no answer queued");
        return uibackend::kAnswerCancel;
    }
    // Moved out and popped before the callback runs, so a box opened from inside whileOpen takes
    // the next answer in the queue, not this one.
    auto [answer, whileOpen] = std::move(S().answers.front());
    S().answers.pop_front();
    if (whileOpen) {
        whileOpen();
    }
    return answer;
}

// The next due time is set before the event goes out, because the handler may stop this timer,
// which destroys the entry, or restart it with another period, which must stand.
void Expire(unsigned id, Timer& timer) {
    timer.due = S().now + timer.period;
    Send(uibackend::EventKind::Timer, id);
}

}  // namespace

namespace uibackend {

void SetDisplayScale(int scale) {
    Record("SetDisplayScale " + std::to_string(scale));
}

// Clears what belonged to the previous frame, but leaves the clock, the log, the queued answers
// and script, and the keys the user holds. Forgetting the frame's own keys keeps the new frame
// from being sent releases for presses it never saw.
void OpenFrame(const FrameSpec& frame, EventHandler handler) {
    State& s = S();
    s.handler = handler;
    s.enabled = true;
    s.frameKeys.Clear();
    s.visible = false;
    s.paintPending = false;
    s.timers.clear();
    std::string entry = "OpenFrame '" + std::string(frame.caption) + "' " +
                        std::to_string(frame.x) + "," + std::to_string(frame.y) + " " +
                        std::to_string(frame.width) + "x" + std::to_string(frame.height);
    entry += frame.sizable ? " sizable" : " fixed";
    entry += frame.minimizeBox ? " minbox" : "";
    entry += frame.maximizeBox ? " maxbox" : "";
    Record(entry + " menu " + std::to_string(frame.menuId) + " cursor " +
           std::to_string(frame.cursorId) + " icon " + std::to_string(frame.iconId));
}

void SetFrameCaption(const char* caption) {
    Record("SetFrameCaption '" + std::string(caption) + "'");
}

void ShowFrame(bool show) {
    Record("ShowFrame " + std::to_string(show ? 1 : 0));
    // Only going from hidden to shown asks for a paint. Hiding leaves a pending one in place, and
    // it waits until the frame is shown again.
    if (show && !S().visible) {
        S().paintPending = true;
    }
    S().visible = show;
}

void DestroyFrame() {
    Record("DestroyFrame");
    S().handler = nullptr;
    S().visible = false;
    S().paintPending = false;
    S().timers.clear();
}

void EnableFrame(bool enable) {
    State& s = S();
    s.enabled = enable;
    if (!enable) {
        return;
    }
    // A key pressed before the frame was disabled and let go while it was disabled is still down
    // in frameKeys but not in held; such keys get their KeyUp here.
    s.frameKeys.ReleaseUnheld([&s](unsigned vk) { return s.held[vk]; },
                              [](unsigned vk) { Send(uibackend::EventKind::KeyUp, vk); });
}

void RequestPaint() {
    Record("Invalidate");
    S().paintPending = true;
}

void PresentFrame(const std::uint32_t* pixels, int width, int height,
                  std::optional<std::span<const PictureRect>> changed) {
    Record("Present " + std::to_string(width) + "x" + std::to_string(height));
    State& s = S();
    headless::Frame frame{width, height, {}, {}};
    frame.pixels.assign(pixels, pixels + static_cast<std::size_t>(width) * height);
    // No list and an empty list stay distinct: the first leaves the optional unset, the second
    // stores a list with no rectangles.
    if (changed) {
        frame.changed.emplace(changed->begin(), changed->end());
    }
    s.frames.push_back(std::move(frame));
    if (s.frames.size() > kFramesKept) {
        s.frames.pop_front();
    }
    ++s.presentCount;
}

void StartTimer(unsigned id, int milliseconds) {
    Record("SetTimer " + std::to_string(id) + " " + std::to_string(milliseconds));
    State& s = S();
    // Starting a running id replaces it, with a full new period and a later place among timers due
    // at the same time.
    s.timers[id] = {milliseconds, s.now + milliseconds, s.timerOrder++};
}

bool StopTimer(unsigned id) {
    Record("KillTimer " + std::to_string(id));
    return S().timers.erase(id) != 0;
}

int RunMessageBox(const char* text, const char* caption, unsigned type) {
    Record("MessageBox '" + std::string(text) + "' '" + std::string(caption) + "' " + Hex(type));
    return AnswerBox("message box '" + std::string(text) + "'");
}

void EndMessageBox() {
    // A box here is answered at once: none is ever open while the program runs.
    Record("EndMessageBox");
}

int RunDialog(int templateId) {
    Record("Dialog " + std::to_string(templateId));
    // An unknown template returns before AnswerBox, so it uses up no queued answer and delivers no
    // paint.
    if (FindDialogTemplate(templateId) == nullptr) {
        return -1;
    }
    return AnswerBox("dialog " + std::to_string(templateId));
}

int RunLoop() {
    State& s = S();
    return s.quit.RunUntilPosted([&s] {
        // A delivered paint takes the whole turn, so a script step runs only once no visible paint
        // is waiting.
        if (headless::DeliverPaint()) {
            return;
        }
        if (s.script.empty()) {
            Fail("the message loop ran out of script before a quit message");
            s.quit.Post(-1);
            return;
        }
        std::function<void()> step = std::move(s.script.front());
        // Removed before it runs, so the step may add steps or enter a nested loop without being
        // run twice.
        s.script.pop_front();
        step();
    });
}

void PostQuit(int code) {
    Record("PostQuit " + std::to_string(code));
    S().quit.Post(code);
}

}  // namespace uibackend

namespace headless {

void Reset() {
    std::function<void(const std::string&)> onError = std::move(S().onError);
    // The error handler is carried over; everything else returns to its initial value.
    S() = State{};
    S().onError = std::move(onError);
}

const std::vector<std::string>& Log() {
    return S().log;
}

std::vector<std::string> TakeLog() {
    return std::exchange(S().log, {});
}

void PushAnswer(int answer, std::function<void()> whileOpen) {
    S().answers.emplace_back(answer, std::move(whileOpen));
}

void SetErrorHandler(std::function<void(const std::string&)> handler) {
    S().onError = std::move(handler);
}

void Deliver(uibackend::EventKind kind, unsigned value) {
    State& s = S();
    const bool key = kind == uibackend::EventKind::KeyDown || kind == uibackend::EventKind::KeyUp;
    // The bound guards the index into held; a key value beyond it is not tracked but is still
    // sent.
    if (key && value < s.held.size()) {
        const bool down = kind == uibackend::EventKind::KeyDown;
        s.held[value] = down;
        // A disabled frame's keys go to the box in front of it.
        if (s.enabled) {
            if (down) {
                s.frameKeys.Down(value, value);
            } else {
                s.frameKeys.Up(value);
            }
        }
    }
    // Everything else reaches the window, as on an X server with no window
    // manager: the window layer itself must ignore what a disabled frame gets.
    Send(kind, value);
}

// Leaves the clock alone and counts the next period from now: an 80 ms timer started at 0 and
// fired at 30 is next due at 110.
bool FireTimer(unsigned id) {
    const auto it = S().timers.find(id);
    if (it == S().timers.end()) {
        return false;
    }
    Expire(id, it->second);
    return true;
}

// An 80 ms timer started at 0 fires at 80 and 160 during AdvanceTime(200), and is then due at 240.
void AdvanceTime(int milliseconds) {
    State& s = S();
    const long long end = s.now + milliseconds;
    for (;;) {
        // The handler may start and stop timers, so look again after each one.
        const auto next =
            std::min_element(s.timers.begin(), s.timers.end(), [](const auto& a, const auto& b) {
                return std::tie(a.second.due, a.second.order) <
                       std::tie(b.second.due, b.second.order);
            });
        if (next == s.timers.end() || next->second.due > end) {
            break;
        }
        // The clock stops at each due time, so a timer started by the handler counts from that
        // moment and may still fire within this same advance.
        s.now = next->second.due;
        Expire(next->first, next->second);
    }
    s.now = end;
}

bool TimerRunning(unsigned id) {
    return S().timers.count(id) != 0;
}

bool DeliverPaint() {
    State& s = S();
    if (!s.paintPending || !s.visible) {
        return false;
    }
    // Cleared before the event, so a repaint requested while painting stays pending for the next
    // delivery.
    s.paintPending = false;
    Send(uibackend::EventKind::Paint, 0);
    return true;
}

void Script(std::function<void()> step) {
    S().script.push_back(std::move(step));
}

const std::deque<Frame>& Frames() {
    return S().frames;
}

int PresentCount() {
    return S().presentCount;
}

bool FrameOpen() {
    return S().handler != nullptr;
}

bool FrameVisible() {
    return S().visible;
}

bool FrameEnabled() {
    return S().enabled;
}

}  // namespace headless
