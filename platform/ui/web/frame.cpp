#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platform/ui/backend.h"
#include "platform/ui/heldkeys.h"
#include "platform/ui/menukeys.h"
#include "platform/ui/quitrequest.h"
#include "platform/ui/web/pads.h"
#include "platform/ui/web/webui.h"
#include "res/cursor_icon.h"
#include "res/resources.h"
#include "res/templates/templates.h"

namespace {

struct Timer {
    unsigned id;
    double period;
    double due;
};

struct Frame {
    bool open = false;
    bool shown = false;
    uibackend::EventHandler handler = nullptr;
    bool paintRequested = false;
    // The picture as the canvas takes it, made ready with the frame.
    std::vector<std::uint32_t> rgba;
    // The menu bar's state, which the page draws; the item chosen last.
    std::optional<CMenuKeys> menu;
    unsigned chosen = 0;
};

Frame g_frame;
std::vector<Timer> g_timers;
CQuitRequest g_quit;

// A box open, by the page's number of it, with the keys it may see.
struct OpenBox {
    int id;
    bool message;  // a message box, not a dialog
    CBoxKeyFilter filter;
};
// The boxes open now, innermost last, and one that EndMessageBox ends.
std::vector<OpenBox> g_openBoxes;
int g_boxToEnd = 0;

// The loop sleeps at most this long without input, so a lost wake-up costs
// no more than a moment.
constexpr int kLongestWait = 250;

void Send(uibackend::EventKind kind, unsigned value = 0) {
    if (g_frame.handler != nullptr) {
        g_frame.handler({kind, value});
    }
}

Timer* FindTimer(unsigned id) {
    const auto it =
        std::find_if(g_timers.begin(), g_timers.end(), [id](const Timer& t) { return t.id == id; });
    return it != g_timers.end() ? &*it : nullptr;
}

void DeliverInput() {
    unsigned value = 0;
    for (int kind = kestrove_web_next_event(&value); kind != 0 && !g_quit.Posted();
         kind = kestrove_web_next_event(&value)) {
        Send(static_cast<uibackend::EventKind>(kind - 1), value);
    }
}

void FireDueTimers() {
    const double now = emscripten_get_now();
    std::vector<unsigned> due;
    for (const Timer& timer : g_timers) {
        if (timer.due <= now) {
            due.push_back(timer.id);
        }
    }
    for (const unsigned id : due) {
        Timer* timer = FindTimer(id);
        // An earlier handler may have stopped or restarted it.
        if (g_quit.Posted() || timer == nullptr || timer->due > now) {
            continue;
        }
        // The next expiry is set before the handler runs, which may stop or
        // restart the timer; a late one does not come in a burst.
        timer->due = std::max(timer->due + timer->period, now + 1);
        Send(uibackend::EventKind::Timer, id);
    }
}

// One turn of the loop: the page's input, the timers that are due and a
// paint if one was asked for; then a sleep until the next timer or input.
void PumpOnce() {
    DeliverInput();
    webui::PollPads();
    if (!g_quit.Posted()) {
        FireDueTimers();
    }
    if (!g_quit.Posted() && g_frame.paintRequested && g_frame.shown) {
        g_frame.paintRequested = false;
        Send(uibackend::EventKind::Paint);
    }
    if (g_quit.Posted() || (g_frame.paintRequested && g_frame.shown)) {
        return;
    }
    double wait = std::min(kLongestWait, webui::PadWait());
    const double now = emscripten_get_now();
    for (const Timer& timer : g_timers) {
        wait = std::min(wait, timer.due - now);
    }
    kestrove_web_wait(static_cast<int>(std::ceil(std::max(wait, 0.0))));
}

void LoadPointer(int id, bool icon) {
    ArgbImage image;
    if (id == 0) {
        return;
    }
    if (icon ? !DecodeIcon(FindResourceData(id), image)
             : !DecodeCursor(FindResourceData(id), image)) {
        return;
    }
    if (icon) {
        kestrove_web_set_icon(image.pixels.data(), image.width, image.height);
    } else {
        kestrove_web_set_cursor(image.pixels.data(), image.width, image.height, image.hotX,
                                image.hotY);
    }
}

// Has the page draw the menu bar as it now is; notes an item chosen.
void ShowMenu(unsigned chosen = 0) {
    if (!g_frame.menu) {
        return;
    }
    if (chosen != 0) {
        g_frame.chosen = chosen;
    }
    kestrove_web_menu_show(g_frame.menu->Highlighted(), g_frame.menu->Open(), g_frame.menu->Item());
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE int kestrove_web_menu_key(unsigned vk, int down, int alt, int others) {
    if (!g_frame.menu) {
        return 0;
    }
    if (down == 0) {
        g_frame.menu->KeyUp(vk);
        ShowMenu();
        return 0;
    }
    const CMenuKeys::Result result = g_frame.menu->KeyDown(vk, alt != 0, others != 0);
    ShowMenu(result.command);
    return result.taken ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void kestrove_web_menu_press_title(int title) {
    if (g_frame.menu) {
        g_frame.menu->PressTitle(title);
        ShowMenu();
    }
}

EMSCRIPTEN_KEEPALIVE void kestrove_web_menu_enter_title(int title) {
    if (g_frame.menu) {
        g_frame.menu->EnterTitle(title);
        ShowMenu();
    }
}

EMSCRIPTEN_KEEPALIVE void kestrove_web_menu_enter_item(int item) {
    if (g_frame.menu) {
        g_frame.menu->EnterItem(item);
        ShowMenu();
    }
}

EMSCRIPTEN_KEEPALIVE void kestrove_web_menu_click_item(int item) {
    if (g_frame.menu) {
        const unsigned chosen = g_frame.menu->ClickItem(item);
        ShowMenu(chosen);
    }
}

EMSCRIPTEN_KEEPALIVE void kestrove_web_menu_leave() {
    if (g_frame.menu) {
        g_frame.menu->Leave();
        ShowMenu();
    }
}

EMSCRIPTEN_KEEPALIVE unsigned kestrove_web_menu_chosen() {
    return std::exchange(g_frame.chosen, 0u);
}

EMSCRIPTEN_KEEPALIVE int kestrove_web_box_key(int box, unsigned physical, int down) {
    for (OpenBox& open : g_openBoxes) {
        if (open.id == box) {
            return open.filter.Passes(physical, down != 0) ? 1 : 0;
        }
    }
    return 1;
}

EMSCRIPTEN_KEEPALIVE void kestrove_web_box_keys_lost() {
    for (OpenBox& open : g_openBoxes) {
        open.filter.KeepOnly(PhysicalKeys{});
    }
}

}  // extern "C"

namespace webui {

int RunBox(int cancelResult, bool message) {
    const int box = kestrove_web_box_show();
    unsigned char down[256];
    const int count = kestrove_web_keys_held(down, sizeof down);
    PhysicalKeys held;
    for (int i = 0; i < count; ++i) {
        held.set(down[i]);
    }
    g_openBoxes.push_back({box, message, {}});
    g_openBoxes.back().filter.Open(held);
    int result = kestrove_web_box_result(box);
    while (result == 0 && !g_quit.Posted()) {
        PumpOnce();
        result = kestrove_web_box_result(box);
        if (result == 0 && (PadAnsweredBox() || g_boxToEnd == box)) {
            kestrove_web_box_end(box, uibackend::kAnswerOk);
            result = uibackend::kAnswerOk;
        }
    }
    g_openBoxes.pop_back();
    if (g_boxToEnd == box) {
        g_boxToEnd = 0;
    }
    if (result == 0) {
        kestrove_web_box_end(box, cancelResult);
        result = cancelResult;
    }
    return result;
}

}  // namespace webui

namespace uibackend {

void EndMessageBox() {
    if (!g_openBoxes.empty() && g_openBoxes.back().message) {
        g_boxToEnd = g_openBoxes.back().id;
    }
}

void SetDisplayScale(int /*scale*/) {
    // The page enlarges the canvas by whole factors to fit the browser window.
}

void OpenFrame(const FrameSpec& frame, EventHandler handler) {
    DestroyFrame();
    const int width = std::max(frame.width, 1);
    const int height = std::max(frame.height, 1);
    kestrove_web_open_frame(frame.caption, width, height);
    const auto kind = [](EventKind k) { return static_cast<int>(k) + 1; };
    kestrove_web_event_kinds(kind(EventKind::KeyDown), kind(EventKind::KeyUp),
                             kind(EventKind::SysKeyDown), kind(EventKind::SysKeyUp),
                             kind(EventKind::Command), kind(EventKind::Close));
    const MenuTemplate* menu = FindMenuTemplate(frame.menuId);
    if (menu != nullptr) {
        for (const MenuPopupTemplate& popup : menu->popups) {
            kestrove_web_menu_popup(popup.text, (popup.flags & kMenuGrayed) != 0);
            for (const MenuItemTemplate& item : popup.items) {
                kestrove_web_menu_item(item.text != nullptr ? item.text : "", item.id,
                                       (item.flags & kMenuGrayed) != 0,
                                       (item.flags & kMenuSeparator) != 0);
            }
        }
    }
    LoadPointer(frame.cursorId, false);
    LoadPointer(frame.iconId, true);
    g_frame.open = true;
    g_frame.handler = handler;
    if (menu != nullptr) {
        g_frame.menu.emplace(*menu);
    }
    g_frame.rgba.assign(static_cast<std::size_t>(width) * height, 0);
}

void SetFrameCaption(const char* /*caption*/) {
    // The page plays no online match, the only user of captions that change.
}

void ShowFrame(bool show) {
    if (!g_frame.open) {
        return;
    }
    g_frame.shown = show;
    kestrove_web_show_frame(show ? 1 : 0);
    if (show) {
        g_frame.paintRequested = true;
    }
}

void DestroyFrame() {
    g_timers.clear();
    if (g_frame.open) {
        kestrove_web_destroy_frame();
    }
    g_frame = Frame{};
}

void EnableFrame(bool enable) {
    if (!g_frame.open) {
        return;
    }
    if (!enable && g_frame.menu) {
        g_frame.menu->Leave();
        ShowMenu();
    }
    unsigned char released[256];
    const int count = kestrove_web_enable_frame(enable ? 1 : 0, released, sizeof released);
    for (int i = 0; i < count && g_frame.open; ++i) {
        Send(EventKind::KeyUp, released[i]);
    }
}

void RequestPaint() {
    if (g_frame.open) {
        g_frame.paintRequested = true;
    }
}

void PresentFrame(const std::uint32_t* pixels, int width, int height,
                  std::optional<std::span<const PictureRect>> /*changed*/) {
    if (!g_frame.open || pixels == nullptr || width <= 0 || height <= 0) {
        return;
    }
    const std::size_t count = static_cast<std::size_t>(width) * height;
    if (g_frame.rgba.size() < count) {
        g_frame.rgba.resize(count);
    }
    // 0x00RRGGBB to the bytes R, G, B, A of a little-endian word, opaque.
    std::uint32_t* out = g_frame.rgba.data();
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t p = pixels[i];
        out[i] = 0xFF000000u | (p & 0x0000FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
    }
    kestrove_web_present(out, width, height);
}

void StartTimer(unsigned id, int milliseconds) {
    const double period = std::max(milliseconds, 1);
    const double due = emscripten_get_now() + period;
    if (Timer* timer = FindTimer(id)) {
        timer->period = period;
        timer->due = due;
        return;
    }
    g_timers.push_back({id, period, due});
}

bool StopTimer(unsigned id) {
    const auto it =
        std::find_if(g_timers.begin(), g_timers.end(), [id](const Timer& t) { return t.id == id; });
    if (it == g_timers.end()) {
        return false;
    }
    g_timers.erase(it);
    return true;
}

int RunLoop() {
    return g_quit.RunUntilPosted(PumpOnce);
}

void PostQuit(int code) {
    g_quit.Post(code);
}

}  // namespace uibackend
