#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include <algorithm>
#include <bitset>
#include <cstdio>

#include "platform/ui/backend.h"
#include "platform/ui/fltk/fltkui.h"
#include "platform/ui/fltk/menubar.h"
#include "platform/ui/fltk/scale.h"
#include "platform/ui/fltk/x11.h"
#include "platform/ui/winapp.h"

namespace {

bool g_quitPosted = false;
int g_quitCode = 0;
// As the program asked: 1 to 8, or 0 for the desktop's.
int g_scale = 0;
// The desktop's, once read from the display.
int g_desktopScale = 0;

int DesktopScale() {
    if (g_desktopScale == 0) {
        fltkui::OpenDisplay();
        g_desktopScale = fltkui::ScaleForXftDpi(fltkui::x11::XftDpi());
    }
    return g_desktopScale;
}

}  // namespace

namespace fltkui {

void OpenDisplay() {
    static bool opened = false;
    if (opened) {
        return;
    }
    opened = true;
    x11::OpenDisplay();
    Fl::scheme("none");
    Fl::background(192, 192, 192);
    x11::EnableDetectableAutoRepeat();
}

int DisplayScale() {
    return g_scale > 0 ? g_scale : DesktopScale();
}

void FitDisplayScale(int width, int height) {
    int screenWidth = 0;
    int screenHeight = 0;
    x11::ScreenSize(screenWidth, screenHeight);
    if (g_scale > 0) {
        // A scale the user chose is reduced too, as far as the screen needs,
        // and they are told so.
        const int fitted = FitScaleToScreen(g_scale, width, height, screenWidth, screenHeight);
        if (fitted != g_scale) {
            std::fprintf(stderr, "%s: --scale %d does not fit the %dx%d screen; using %d\n",
                         AfxGetAppName(), g_scale, screenWidth, screenHeight, fitted);
            g_scale = fitted;
        }
        return;
    }
    g_desktopScale = FitScaleToScreen(DesktopScale(), width, height, screenWidth, screenHeight);
}

bool QuitPosted() {
    return g_quitPosted;
}

bool WindowManager() {
    OpenDisplay();
    return x11::WindowManagerRunning();
}

std::bitset<256>& HeldFromBeforeTheBox() {
    static std::bitset<256> held;
    return held;
}

void RunModal(Fl_Window& window, int x, int y) {
    CloseOpenMenu();
    // Wherever its owner stands, a box or dialog lies on the screen, so that
    // its buttons can be reached; one larger than the screen keeps its
    // top-left corner there.
    x = std::max(Fl::x(), std::min(x, Fl::x() + Fl::w() - window.w()));
    y = std::max(Fl::y(), std::min(y, Fl::y() + Fl::h() - window.h()));
    window.position(x, y);
    window.resizable(nullptr);
    window.set_modal();
    window.xclass(kWindowClass);
    x11::ShowWithFunctions(window, false, false, false);
    if (!WindowManager()) {
        x11::MoveWindow(window, x, y);
        Fl::flush();
        x11::Focus(window);
    }
    while (window.shown() && !g_quitPosted) {
        Fl::wait();
    }
    window.hide();
    if (Fl_Window* frame = FrameWindow(); frame != nullptr && frame->shown()) {
        if (!WindowManager()) {
            x11::Focus(*frame);
        }
        Fl::focus(frame);
    }
}

}  // namespace fltkui

namespace uibackend {

void SetDisplayScale(int scale) {
    g_scale = scale;
}

int RunLoop() {
    fltkui::OpenDisplay();
    while (!g_quitPosted) {
        Fl::wait();
    }
    g_quitPosted = false;
    return g_quitCode;
}

void PostQuit(int code) {
    g_quitPosted = true;
    g_quitCode = code;
}

}  // namespace uibackend
