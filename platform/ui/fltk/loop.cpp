#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include <bitset>

#include "platform/ui/backend.h"
#include "platform/ui/fltk/fltkui.h"
#include "platform/ui/fltk/scale.h"
#include "platform/ui/fltk/x11.h"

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
    // A scale the user chose is taken as given, even where the window then
    // runs off the screen: they asked for it.
    if (g_scale > 0) {
        return;
    }
    int screenWidth = 0;
    int screenHeight = 0;
    x11::ScreenSize(screenWidth, screenHeight);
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
