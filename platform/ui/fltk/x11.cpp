#include "platform/ui/fltk/x11.h"

#include <FL/x.H>
#include <X11/XKBlib.h>
#include <X11/Xatom.h>

#include <vector>

#include "res/cursor_icon.h"

namespace fltkui::x11 {

namespace {

// Reads a property of 32-bit items; empty when the window has none.
std::vector<long> LongProperty(Window window, const char* name, Atom type, long count) {
    const Atom atom = XInternAtom(fl_display, name, True);
    if (atom == None) {
        return {};
    }
    Atom actualType = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    std::vector<long> values;
    if (XGetWindowProperty(fl_display, window, atom, 0, count, False, type, &actualType, &format,
                           &items, &remaining, &data) == Success &&
        data != nullptr) {
        if (actualType == type && format == 32) {
            const long* longs = reinterpret_cast<const long*>(data);
            values.assign(longs, longs + items);
        }
        XFree(data);
    }
    return values;
}

}  // namespace

void EnableDetectableAutoRepeat() {
    Bool supported = False;
    XkbSetDetectableAutoRepeat(fl_display, True, &supported);
}

bool WindowManagerRunning() {
    const std::vector<long> check =
        LongProperty(RootWindow(fl_display, fl_screen), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, 1);
    return !check.empty() && check[0] != 0;
}

bool FrameExtents(Fl_Window& window, int& left, int& right, int& top, int& bottom) {
    const std::vector<long> extents =
        LongProperty(fl_xid(&window), "_NET_FRAME_EXTENTS", XA_CARDINAL, 4);
    if (extents.size() != 4) {
        return false;
    }
    left = static_cast<int>(extents[0]);
    right = static_cast<int>(extents[1]);
    top = static_cast<int>(extents[2]);
    bottom = static_cast<int>(extents[3]);
    return true;
}

void SetWindowFunctions(Fl_Window& window, bool sizable, bool minimizeBox, bool maximizeBox) {
    // The Motif hints, which window managers still read: flags, functions,
    // decorations, input mode, status.
    enum : long {
        kHintFunctions = 1,
        kHintDecorations = 2,
        kFuncResize = 2,
        kFuncMove = 4,
        kFuncMinimize = 8,
        kFuncMaximize = 16,
        kFuncClose = 32,
        kDecorBorder = 2,
        kDecorResize = 4,
        kDecorTitle = 8,
        kDecorMenu = 16,
        kDecorMinimize = 32,
        kDecorMaximize = 64,
    };
    long hints[5] = {kHintFunctions | kHintDecorations, kFuncMove | kFuncClose,
                     kDecorBorder | kDecorTitle | kDecorMenu, 0, 0};
    if (sizable) {
        hints[1] |= kFuncResize;
        hints[2] |= kDecorResize;
    }
    if (minimizeBox) {
        hints[1] |= kFuncMinimize;
        hints[2] |= kDecorMinimize;
    }
    if (maximizeBox) {
        hints[1] |= kFuncMaximize;
        hints[2] |= kDecorMaximize;
    }
    const Atom atom = XInternAtom(fl_display, "_MOTIF_WM_HINTS", False);
    XChangeProperty(fl_display, fl_xid(&window), atom, atom, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(hints), 5);
}

void MoveWindow(Fl_Window& window, int x, int y) {
    XMoveWindow(fl_display, fl_xid(&window), x, y);
    XSync(fl_display, False);
}

void SetCursor(Fl_Window& window, const ArgbImage& cursor) {
    if (cursor.width <= 0 || cursor.height <= 0) {
        return;
    }
    const int stride = (cursor.width + 7) / 8;
    std::vector<char> source(static_cast<std::size_t>(stride) * cursor.height, 0);
    std::vector<char> mask(source.size(), 0);
    for (int y = 0; y < cursor.height; ++y) {
        for (int x = 0; x < cursor.width; ++x) {
            const std::uint32_t argb =
                cursor.pixels[static_cast<std::size_t>(y) * cursor.width + x];
            const unsigned alpha = argb >> 24;
            const unsigned luma = ((argb >> 16) & 0xFF) + ((argb >> 8) & 0xFF) + (argb & 0xFF);
            const std::size_t byte = static_cast<std::size_t>(y) * stride + x / 8;
            const char bit = static_cast<char>(1 << (x % 8));
            if (alpha >= 0x80) {
                mask[byte] |= bit;
                if (luma < 3 * 0x80) {
                    source[byte] |= bit;
                }
            }
        }
    }
    const Window root = RootWindow(fl_display, fl_screen);
    const Pixmap sourceMap =
        XCreateBitmapFromData(fl_display, root, source.data(), static_cast<unsigned>(cursor.width),
                              static_cast<unsigned>(cursor.height));
    const Pixmap maskMap =
        XCreateBitmapFromData(fl_display, root, mask.data(), static_cast<unsigned>(cursor.width),
                              static_cast<unsigned>(cursor.height));
    XColor black{};
    XColor white{};
    white.red = white.green = white.blue = 0xFFFF;
    black.flags = white.flags = DoRed | DoGreen | DoBlue;
    const Cursor xCursor =
        XCreatePixmapCursor(fl_display, sourceMap, maskMap, &black, &white,
                            static_cast<unsigned>(cursor.hotX), static_cast<unsigned>(cursor.hotY));
    XDefineCursor(fl_display, fl_xid(&window), xCursor);
    XFreeCursor(fl_display, xCursor);
    XFreePixmap(fl_display, sourceMap);
    XFreePixmap(fl_display, maskMap);
}

void Focus(Fl_Window& window) {
    XSetInputFocus(fl_display, fl_xid(&window), RevertToPointerRoot, CurrentTime);
}

}  // namespace fltkui::x11
