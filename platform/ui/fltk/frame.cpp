#include <FL/Fl.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/backend.h"
#include "platform/ui/fltk/fltkui.h"
#include "platform/ui/fltk/keymap.h"
#include "platform/ui/fltk/menubar.h"
#include "platform/ui/fltk/scale.h"
#include "platform/ui/fltk/widgets.h"
#include "platform/ui/fltk/x11.h"
#include "platform/ui/uidefs.h"
#include "res/cursor_icon.h"
#include "res/templates/templates.h"

namespace {

// The height of a Windows menu bar at 96 dpi, in the window's own pixels.
constexpr int kMenuBarHeight = 20;
// The sunken edge a frame draws round its client area, as thick as Windows'.
constexpr int kClientEdge = 2;
// How long to wait for a window manager to say how large its decorations are.
constexpr double kExtentsWait = 1.0;
// Rows of a picture converted at a time where the screen needs RGB bytes.
constexpr int kRgbBlockRows = 16;

class MainWindow;

struct Frame {
    MainWindow* window = nullptr;
    fltkui::MenuBar* menuBar = nullptr;
    // False while a box or dialog is open in front of the window.
    bool enabled = true;
    // The keys the window saw go down and not yet up, by their X key codes.
    CFrameKeys keys;
    uibackend::EventHandler handler = nullptr;
    uibackend::FrameSpec request{};
    std::string caption;
    std::unique_ptr<Fl_RGB_Image> icon;
    bool placed = false;
    // Screen pixels per pixel of the window, fixed as it opens.
    int scale = 1;
    // A few rows of a picture as RGB bytes, for screens that do not take its
    // pixels as they are.
    std::vector<unsigned char> rgbRows;
    bool painting = false;
    // The paint was asked for by the window layer alone: nothing of the
    // window was exposed, it still shows the last picture.
    bool requestedOnly = false;
    // The window shows all of the last picture, of this size, so that the
    // next requested paint need send only what changed.
    bool shownWhole = false;
    int shownWidth = 0;
    int shownHeight = 0;
};

Frame g_frame;

void Send(uibackend::EventKind kind, unsigned value = 0) {
    fltkui::SendToFrame(kind, value);
}

int MenuBarHeight() {
    return g_frame.menuBar != nullptr ? kMenuBarHeight * g_frame.scale : 0;
}

int ClientEdge() {
    return kClientEdge * g_frame.scale;
}

// A key-up that went to a box or to another program never came here.
void ReleaseKeysNoLongerHeld() {
    const PhysicalKeys held = fltkui::x11::KeysDown();
    g_frame.keys.ReleaseUnheld([&held](unsigned code) { return held[code]; },
                               [](unsigned vk) { Send(uibackend::EventKind::KeyUp, vk); });
}

// What a disabled window does not take.
bool IsInput(int event) {
    switch (event) {
        case FL_PUSH:
        case FL_RELEASE:
        case FL_DRAG:
        case FL_MOUSEWHEEL:
        case FL_KEYDOWN:
        case FL_KEYUP:
        case FL_SHORTCUT:
            return true;
        default:
            return false;
    }
}

class MainWindow : public Fl_Window {
public:
    MainWindow(int w, int h, const char* caption) : Fl_Window(w, h, caption) {}

    int handle(int event) override {
        // A box or dialog is open: the window takes nothing, as a disabled
        // owner window on Windows. A shortcut is the box's key offered round
        // every window: refusing it lets the box have it (Escape closes it).
        if (!g_frame.enabled && IsInput(event)) {
            // A key let go here before the box had the keyboard.
            if (event == FL_KEYUP) {
                fltkui::BoxKeyFilter().Released(fltkui::x11::EventKeycode());
            }
            return event == FL_SHORTCUT ? 0 : 1;
        }
        switch (event) {
            case FL_FOCUS:
                if (g_frame.enabled) {
                    ReleaseKeysNoLongerHeld();
                }
                return 1;
            case FL_UNFOCUS:
                if (g_frame.menuBar != nullptr) {
                    g_frame.menuBar->LeaveKeyboardMode();
                }
                return 1;
            case FL_KEYDOWN:
                return OnKey(true) ? 1 : Fl_Window::handle(event);
            case FL_SHORTCUT:
                // A key that reached no focus: take the focus so its release
                // comes here too. Alt keys were seen as FL_KEYDOWN already.
                if (Fl::focus() == nullptr) {
                    Fl::focus(this);
                    if (OnKey(true)) {
                        return 1;
                    }
                }
                return Fl_Window::handle(event);
            case FL_KEYUP:
                return OnKey(false) ? 1 : Fl_Window::handle(event);
            default:
                return Fl_Window::handle(event);
        }
    }

    void draw() override {
        // The menu bar's own redraws need no new picture; anything else does.
        // The picture goes first: the menu bar's first text waits for the
        // font library to start, and the two do not overlap.
        const uchar damaged = damage();
        if ((damaged & ~FL_DAMAGE_CHILD) != 0) {
            const int top = MenuBarHeight();
            fltkui::DrawClientEdge(0, top, w(), h() - top);
            g_frame.painting = true;
            g_frame.requestedOnly = (damaged & ~FL_DAMAGE_CHILD) == FL_DAMAGE_USER1;
            Send(uibackend::EventKind::Paint);
            g_frame.painting = false;
            g_frame.requestedOnly = false;
        }
        // USER1: the window layer asked for a paint, which draws no widget.
        if ((damaged & ~FL_DAMAGE_USER1) != 0) {
            clear_damage(damaged & ~FL_DAMAGE_USER1);
            Fl_Window::draw();
            clear_damage(damaged);
        }
    }

private:
    // True when the key was the game's or the menu bar's: the window keeps
    // it. Keys with Alt held go on to the menu bar, as system keys do.
    bool OnKey(bool down) {
        const unsigned vk = FltkKeyToVk(Fl::event_key());
        const bool system =
            vk != 0 && ((Fl::event_state() & FL_ALT) != 0 || vk == VK_MENU || vk == VK_F10);
        if (system) {
            Send(down ? uibackend::EventKind::SysKeyDown : uibackend::EventKind::SysKeyUp, vk);
        }
        // Alt+F4 may have closed the window: g_frame is empty then.
        if (g_frame.menuBar != nullptr && g_frame.menuBar->OnKey(down)) {
            return true;
        }
        if (vk == 0 || system) {
            return false;
        }
        if (const unsigned code = fltkui::x11::EventKeycode(); down && code != 0) {
            g_frame.keys.Down(vk, code);
        } else {
            g_frame.keys.Up(vk);
        }
        Send(down ? uibackend::EventKind::KeyDown : uibackend::EventKind::KeyUp, vk);
        return true;
    }
};

// Puts a picture, enlarged to the window's scale, on the window: rows
// [first, end) of the screen's pixels, `columns` wide, at (left, top). After a
// paint that exposed nothing, while the window shows all of the picture
// before, only the rectangles that changed: a frame is mostly the last one
// again, and every pixel put is one for the X server to copy. `whole` says
// the window then shows all of this one.
void PutPicture(const std::uint32_t* pixels, int width, int height, int columns, int first, int end,
                int left, int top, bool whole,
                std::optional<std::span<const uibackend::PictureRect>> changed, bool shownWhole) {
    Frame& f = g_frame;
    const int scale = f.scale;
    if (scale > 1) {
        fltkui::x11::StartEnlargedFrame();
    }
    if (f.requestedOnly && shownWhole && changed && f.shownWidth == width &&
        f.shownHeight == height) {
        for (const uibackend::PictureRect& r : *changed) {
            const int x0 = r.x * scale;
            const int y0 = std::max(r.y * scale, first);
            const int x1 = std::min((r.x + r.width) * scale, columns);
            const int y1 = std::min((r.y + r.height) * scale, end);
            if (x1 > x0 && y1 > y0) {
                fltkui::x11::PutRows(pixels, width, height, scale, x0, y0, x1 - x0, y1 - y0, left,
                                     top);
            }
        }
        f.shownWhole = whole;
        return;
    }
    fltkui::x11::PutRows(pixels, width, height, scale, 0, first, columns, end - first, left, top);
    f.shownWhole = whole;
    f.shownWidth = width;
    f.shownHeight = height;
}

// Draws a picture, enlarged to the window's scale, inside the client edge
// below the menu bar of the window being drawn: only what the clip and the
// edge leave visible, straight from the caller's pixels where the screen
// takes them as they are and the scale is 1.
void DrawPicture(const std::uint32_t* pixels, int width, int height,
                 std::optional<std::span<const uibackend::PictureRect>> changed) {
    // Whatever this paint does not put, the window no longer shows whole.
    const bool shownWhole = std::exchange(g_frame.shownWhole, false);
    const int scale = g_frame.scale;
    const int left = ClientEdge();
    const int top = MenuBarHeight() + ClientEdge();
    // Screen pixels from here on.
    const int columns = std::min(width * scale, g_frame.window->w() - 2 * ClientEdge());
    int clipX = 0;
    int clipY = 0;
    int clipW = 0;
    int clipH = 0;
    fl_clip_box(left, top, columns, height * scale, clipX, clipY, clipW, clipH);
    const int visibleRows = std::min(height * scale, g_frame.window->h() - ClientEdge() - top);
    const int first = std::max(clipY - top, 0);
    const int end = std::min(clipY + clipH - top, visibleRows);
    if (clipW <= 0 || columns <= 0 || end <= first) {
        return;
    }
    if (fltkui::x11::TakesPixelsAsTheyAre()) {
        const bool whole =
            first == 0 && end == visibleRows && clipX <= left && clipX + clipW >= left + columns;
        PutPicture(pixels, width, height, columns, first, end, left, top, whole, changed,
                   shownWhole);
        return;
    }
    // Made ready with the window; grows only for a picture wider than it.
    g_frame.rgbRows.resize(
        std::max(g_frame.rgbRows.size(), static_cast<std::size_t>(columns) * kRgbBlockRows * 3));
    for (int row = first; row < end; row += kRgbBlockRows) {
        const int rows = std::min(kRgbBlockRows, end - row);
        unsigned char* out = g_frame.rgbRows.data();
        for (int i = 0; i < rows; ++i) {
            const std::uint32_t* in = pixels + static_cast<std::size_t>((row + i) / scale) * width;
            // Each pixel `scale` times across.
            for (int c = 0, repeat = 0; c < columns; ++c, out += 3) {
                out[0] = static_cast<unsigned char>(*in >> 16);
                out[1] = static_cast<unsigned char>(*in >> 8);
                out[2] = static_cast<unsigned char>(*in);
                if (++repeat == scale) {
                    repeat = 0;
                    ++in;
                }
            }
        }
        fl_draw_image(g_frame.rgbRows.data(), left, top + row, columns, rows, 3, columns * 3);
    }
}

// The pointer enlarged as everything else in the window, its hot spot with it.
ArgbImage Enlarged(const ArgbImage& image, int scale) {
    ArgbImage large;
    large.width = image.width * scale;
    large.height = image.height * scale;
    large.hotX = image.hotX * scale;
    large.hotY = image.hotY * scale;
    large.pixels.resize(static_cast<std::size_t>(large.width) * large.height);
    fltkui::ReplicateRows(image.pixels.data(), image.width, scale, 0, large.height, large.width,
                          large.pixels.data(), static_cast<std::size_t>(large.width));
    return large;
}

void OnWindowCallback(Fl_Widget*, void*) {
    // Escape also lands here; only the close box closes, and not behind a box:
    // the code that opened the box still needs the window.
    if (Fl::event() == FL_CLOSE && g_frame.enabled) {
        Send(uibackend::EventKind::Close);
    }
}

// The outer rectangle is what the game asks for, enlarged, so the client area
// is made smaller by whatever the window manager puts round it.
void PlaceFrame() {
    MainWindow& window = *g_frame.window;
    const uibackend::FrameSpec& request = g_frame.request;
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    if (fltkui::WindowManager()) {
        const double deadline = kExtentsWait;
        double waited = 0;
        while (!fltkui::x11::FrameExtents(window, left, right, top, bottom) && waited < deadline) {
            Fl::wait(0.02);
            waited += 0.02;
        }
    }
    const int scale = g_frame.scale;
    const int width = std::max(request.width * scale - left - right, 1);
    const int height = std::max(request.height * scale - top - bottom, 1);
    window.resize(request.x * scale + left, request.y * scale + top, width, height);
    if (g_frame.menuBar != nullptr) {
        g_frame.menuBar->resize(0, 0, width, MenuBarHeight());
    }
    // FLTK keeps a bordered window 20 pixels off the top of the screen; put it
    // where it belongs.
    fltkui::x11::MoveWindow(window, request.x * scale + left, request.y * scale + top);
    // resize() rewrote the window-manager hints with the toolkit's own; say
    // again what the frame offers.
    fltkui::x11::SetWindowFunctions(window, request.sizable, request.minimizeBox,
                                    request.maximizeBox);
}

}  // namespace

namespace fltkui {

Fl_Window* FrameWindow() {
    return g_frame.window;
}

void SendToFrame(uibackend::EventKind kind, unsigned value) {
    if (g_frame.handler != nullptr) {
        g_frame.handler({kind, value});
    }
}

}  // namespace fltkui

namespace uibackend {

void OpenFrame(const FrameSpec& request, EventHandler handler) {
    fltkui::OpenDisplay();
    DestroyFrame();
    g_frame.request = request;
    g_frame.caption = request.caption;
    g_frame.request.caption = g_frame.caption.c_str();
    g_frame.handler = handler;
    fltkui::FitDisplayScale(request.width, request.height);
    const int scale = fltkui::DisplayScale();
    g_frame.scale = scale;

    auto* window = new MainWindow(std::max(request.width * scale, 1),
                                  std::max(request.height * scale, 1), g_frame.caption.c_str());
    window->xclass(fltkui::kWindowClass);
    window->box(FL_NO_BOX);  // the background is never erased
    window->callback(OnWindowCallback);
    if (const MenuTemplate* menu = FindMenuTemplate(request.menuId)) {
        g_frame.menuBar =
            new fltkui::MenuBar(0, 0, window->w(), kMenuBarHeight * scale, *menu, scale);
    }
    window->end();
    if (request.sizable) {
        window->resizable(window);
    } else {
        window->resizable(nullptr);
        window->size_range(window->w(), window->h(), window->w(), window->h());
    }
    window->position(request.x * scale, request.y * scale);
    if (!fltkui::x11::TakesPixelsAsTheyAre()) {
        g_frame.rgbRows.resize(static_cast<std::size_t>(window->w()) * kRgbBlockRows * 3);
    }
    g_frame.icon = fltkui::LoadIconImage(request.iconId);
    if (g_frame.icon) {
        window->icon(g_frame.icon.get());
    }
    g_frame.window = window;
}

void SetFrameCaption(const char* caption) {
    g_frame.caption = caption;
    if (g_frame.window != nullptr) {
        g_frame.window->label(g_frame.caption.c_str());
    }
}

void ShowFrame(bool show) {
    MainWindow* window = g_frame.window;
    if (window == nullptr) {
        return;
    }
    if (!show) {
        window->hide();
        return;
    }
    fltkui::x11::ShowWithFunctions(*window, g_frame.request.sizable, g_frame.request.minimizeBox,
                                   g_frame.request.maximizeBox);
    if (!g_frame.placed) {
        g_frame.placed = true;
        PlaceFrame();
        if (ArgbImage cursor; fltkui::LoadCursorImage(g_frame.request.cursorId, cursor)) {
            fltkui::x11::SetCursor(*window,
                                   g_frame.scale > 1 ? Enlarged(cursor, g_frame.scale) : cursor);
        }
    }
    if (!fltkui::WindowManager()) {
        fltkui::x11::Focus(*window);
    }
    Fl::focus(window);
}

void DestroyFrame() {
    fltkui::StopAllTimers();
    if (g_frame.window != nullptr) {
        g_frame.window->hide();
        // It may be the window whose callback is running now: FLTK deletes it
        // later, its menu bar and the bar's items with it.
        Fl::delete_widget(g_frame.window);
    }
    g_frame = Frame{};
}

void EnableFrame(bool enable) {
    if (g_frame.window == nullptr) {
        return;
    }
    g_frame.enabled = enable;
    if (!enable) {
        if (g_frame.menuBar != nullptr) {
            g_frame.menuBar->LeaveKeyboardMode();
        }
        return;
    }
    ReleaseKeysNoLongerHeld();
}

void RequestPaint() {
    if (g_frame.window != nullptr) {
        g_frame.window->damage(FL_DAMAGE_USER1);
    }
}

void PresentFrame(const std::uint32_t* pixels, int width, int height,
                  std::optional<std::span<const PictureRect>> changed) {
    MainWindow* window = g_frame.window;
    if (window == nullptr || pixels == nullptr || width <= 0 || height <= 0) {
        g_frame.shownWhole = false;
        return;
    }
    if (g_frame.painting) {
        DrawPicture(pixels, width, height, changed);
        return;
    }
    // Outside a paint the picture goes to the screen at once. A window not
    // on the screen has nowhere to show it; its first paint brings its own.
    if (window->shown()) {
        window->make_current();
        DrawPicture(pixels, width, height, changed);
    } else {
        g_frame.shownWhole = false;
    }
}

}  // namespace uibackend
