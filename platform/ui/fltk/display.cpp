#include <FL/Fl.H>

#include <cstdio>

#include "platform/ui/backend.h"
#include "platform/ui/fltk/fltkui.h"
#include "platform/ui/fltk/scale.h"
#include "platform/ui/fltk/x11.h"
#include "platform/ui/winapp.h"

// The display, and what it asks of the windows: the scale they are drawn at,
// and whether a window manager places and decorates them.
namespace {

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

bool WindowManager() {
    OpenDisplay();
    return x11::WindowManagerRunning();
}

}  // namespace fltkui

namespace uibackend {

void SetDisplayScale(int scale) {
    g_scale = scale;
}

}  // namespace uibackend
