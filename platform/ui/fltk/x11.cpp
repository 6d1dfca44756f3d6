#include "platform/ui/fltk/x11.h"

#include <FL/Fl.H>
#include <FL/x.H>
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>

#include <bit>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

#include "platform/ui/fltk/scale.h"
#include "platform/ui/fltk/xpresent.h"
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

// Whether the screen stores a pixel as 32 bits of 0x00RRGGBB; known once the
// display is open, so that no paint has to ask.
bool g_directPixels = false;

bool ScreenTakesPixelsAsTheyAre() {
    const XVisualInfo& visual = *fl_visual;
    if (visual.c_class != TrueColor || visual.depth != 24 || visual.red_mask != 0xFF0000 ||
        visual.green_mask != 0x00FF00 || visual.blue_mask != 0x0000FF) {
        return false;
    }
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(fl_display, &count);
    bool wholeWords = false;
    for (int i = 0; i < count; ++i) {
        if (formats[i].depth == visual.depth) {
            wholeWords = formats[i].bits_per_pixel == 32;
        }
    }
    if (formats != nullptr) {
        XFree(formats);
    }
    return wholeWords;
}

// The atoms FLTK 1.3 asks for one by one, a round trip each, as it opens the
// display.
constexpr const char* kToolkitAtoms[] = {
    "WM_DELETE_WINDOW",
    "WM_PROTOCOLS",
    "_MOTIF_WM_HINTS",
    "TARGETS",
    "CLIPBOARD",
    "TIMESTAMP",
    "PRIMARY_TIMESTAMP",
    "CLIPBOARD_TIMESTAMP",
    "INCR",
    "XdndAware",
    "XdndSelection",
    "XdndEnter",
    "XdndTypeList",
    "XdndPosition",
    "XdndLeave",
    "XdndDrop",
    "XdndStatus",
    "XdndActionCopy",
    "XdndFinished",
    "text/uri-list",
    "text/plain;charset=UTF-8",
    "text/plain;charset=utf-8",
    "text/plain",
    "TEXT",
    "COMPOUND_TEXT",
    "UTF8_STRING",
    "image/bmp",
    "image/png",
    "_NET_WM_PID",
    "_NET_WM_NAME",
    "_NET_WM_ICON_NAME",
    "_NET_SUPPORTING_WM_CHECK",
    "_NET_WM_STATE",
    "_NET_WM_STATE_FULLSCREEN",
    "_NET_WM_FULLSCREEN_MONITORS",
    "_NET_WORKAREA",
    "_NET_WM_ICON",
    "_NET_ACTIVE_WINDOW",
};

// The toolkit's own handlers do the same: an error is reported and the
// program goes on; a lost connection ends it.
int OnError(Display* display, XErrorEvent* error) {
    char request[32];
    std::snprintf(request, sizeof request, "XRequest.%d", error->request_code);
    char name[128];
    XGetErrorDatabaseText(display, "", request, request, name, sizeof name);
    char text[128];
    XGetErrorText(display, error->error_code, text, sizeof text);
    Fl::warning("%s: %s 0x%lx", name, text, error->resourceid);
    return 0;
}

int OnIOError(Display* /*display*/) {
    Fl::fatal("X I/O error");
    return 0;
}

// The enlarged picture, made as large as the largest one shown.
std::unique_ptr<PresentImage> g_present;

PresentImage& ThePresentImage() {
    if (!g_present) {
        g_present = std::make_unique<PresentImage>(fl_display, fl_visual->visual);
    }
    return *g_present;
}

// An enlarged picture is written straight into an image the server reads,
// shared with it where it can be: at 2x it is four times the pixels, too many
// to send down the connection every frame.
void PutScaledRows(const std::uint32_t* pixels, int width, int height, int scale, int left, int top,
                   int columns, int rows, int x, int y) {
    PresentImage& present = ThePresentImage();
    if (!present.Reserve(width * scale, height * scale)) {
        return;
    }
    const std::size_t stride = present.Stride();
    ReplicateRows(pixels + left / scale, width, scale, top, rows, columns,
                  present.Pixels() + static_cast<std::size_t>(top) * stride + left, stride);
    present.Put(fl_window, fl_gc, left, top, x + left, y + top, columns, rows);
}

}  // namespace

void OpenDisplay() {
    // The game reads keys, never text: the plain C locale and no input
    // method server, whatever the environment says, spare the start the
    // parse of a UTF-8 compose table of thousands of sequences and a font
    // set of a dozen character sets, a round trip each.
    std::setlocale(LC_CTYPE, "C");
    XSetLocaleModifiers("@im=none");
    XSetIOErrorHandler(OnIOError);
    XSetErrorHandler(OnError);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        Fl::fatal("Can't open display: %s", XDisplayName(nullptr));
        return;
    }
    // Xlib answers the toolkit's own requests for these names from its cache.
    Atom atoms[std::size(kToolkitAtoms)];
    // Xlib takes the names as non-const but only reads them.
    XInternAtoms(display, const_cast<char**>(kToolkitAtoms),
                 static_cast<int>(std::size(kToolkitAtoms)), False, atoms);
    fl_open_display(display);
    g_directPixels = ScreenTakesPixelsAsTheyAre();
}

void EnableDetectableAutoRepeat() {
    Bool supported = False;
    XkbSetDetectableAutoRepeat(fl_display, True, &supported);
}

bool WindowManagerRunning() {
    const std::vector<long> check =
        LongProperty(RootWindow(fl_display, fl_screen), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, 1);
    if (check.empty() || check[0] == 0) {
        return false;
    }
    // A window manager that has gone leaves the root's property behind; a
    // running one keeps its check window, which names itself.
    XSync(fl_display, False);
    const auto previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    const std::vector<long> self =
        LongProperty(static_cast<Window>(check[0]), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, 1);
    XSync(fl_display, False);
    XSetErrorHandler(previous);
    return !self.empty() && self[0] == check[0];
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

void ShowWithFunctions(Fl_Window& window, bool sizable, bool minimizeBox, bool maximizeBox) {
    if (window.shown()) {
        window.show();
        return;
    }
    // Nobody else's requests are served until the hints are in place.
    XGrabServer(fl_display);
    window.show();
    SetWindowFunctions(window, sizable, minimizeBox, maximizeBox);
    XUngrabServer(fl_display);
    XFlush(fl_display);
}

unsigned EventKeycode() {
    if (fl_xevent == nullptr || (fl_xevent->type != KeyPress && fl_xevent->type != KeyRelease)) {
        return 0;
    }
    return fl_xevent->xkey.keycode;
}

std::bitset<256> KeysDown() {
    char keys[32] = {};
    XQueryKeymap(fl_display, keys);
    std::bitset<256> down;
    for (unsigned code = 0; code < down.size(); ++code) {
        down[code] = (static_cast<unsigned char>(keys[code / 8]) >> (code % 8) & 1) != 0;
    }
    return down;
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

bool TakesPixelsAsTheyAre() {
    return g_directPixels;
}

void PutRows(const std::uint32_t* pixels, int width, int height, int scale, int left, int top,
             int columns, int rows, int x, int y) {
    if (scale > 1) {
        PutScaledRows(pixels, width, height, scale, left, top, columns, rows, x, y);
        return;
    }
    // The image describes the caller's memory; rows as wide as the image
    // go out from it without a copy.
    XImage image{};
    image.width = width;
    image.height = height;
    image.format = ZPixmap;
    // The pixels are const to us; Xlib only reads them.
    image.data = reinterpret_cast<char*>(const_cast<std::uint32_t*>(pixels));
    image.byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    image.bitmap_unit = 32;
    image.bitmap_bit_order = image.byte_order;
    image.bitmap_pad = 32;
    image.depth = 24;
    image.bytes_per_line = width * 4;
    image.bits_per_pixel = 32;
    image.red_mask = 0xFF0000;
    image.green_mask = 0x00FF00;
    image.blue_mask = 0x0000FF;
    XInitImage(&image);
    XPutImage(fl_display, fl_window, fl_gc, &image, left, top, x + left, y + top,
              static_cast<unsigned>(columns), static_cast<unsigned>(rows));
}

void StartEnlargedFrame() {
    ThePresentImage().WaitForServer();
}

std::string XftDpi() {
    // The desktop's resources as they were when the display was opened.
    const char* resources = XResourceManagerString(fl_display);
    if (resources == nullptr) {
        return {};
    }
    XrmInitialize();
    const XrmDatabase database = XrmGetStringDatabase(resources);
    if (database == nullptr) {
        return {};
    }
    std::string dpi;
    char* type = nullptr;
    XrmValue value{};
    if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) == True &&
        value.addr != nullptr) {
        // The size may count a closing NUL.
        dpi.assign(value.addr, strnlen(value.addr, value.size));
    }
    XrmDestroyDatabase(database);
    return dpi;
}

void ScreenSize(int& width, int& height) {
    width = DisplayWidth(fl_display, fl_screen);
    height = DisplayHeight(fl_display, fl_screen);
}

}  // namespace fltkui::x11
