/*
 * Runs the FLTK event loops: the main one in RunLoop and a nested one in RunModal for a box or
 * dialog. Both end on the quit request that PostQuit records in g_quit. OpenDisplay does its setup
 * once, however often it is called, and RunLoop calls it before starting the pads.
 */
#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include <algorithm>
#include <bitset>
#include <cstdio>

#include "platform/ui/backend.h"
#include "platform/ui/fltk/fltkui.h"
#include "platform/ui/fltk/menubar.h"
#include "platform/ui/fltk/pads.h"
#include "platform/ui/fltk/scale.h"
#include "platform/ui/fltk/x11.h"
#include "platform/ui/quitrequest.h"

namespace {

CQuitRequest g_quit;
int g_modalDepth = 0;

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

int ModalDepth() {
    return g_modalDepth;
}

bool QuitPosted() {
    return g_quit.Posted();
}

CBoxKeyFilter& BoxKeyFilter() {
    static CBoxKeyFilter filter;
    return filter;
}

void RunModal(Fl_Window& window, int x, int y) {
    CloseOpenMenu();
    // Wherever its owner stands, a box or dialog lies on the screen, so that
    // its buttons can be reached; one larger than the screen keeps its
    // top-left corner there.
    x = std::max(Fl::x(), std::min(x, Fl::x() + Fl::w() - window.w()));
    // On a screen 1080 high starting at 0, a window 300 high asked for at 900 goes to 780.
    y = std::max(Fl::y(), std::min(y, Fl::y() + Fl::h() - window.h()));
    window.position(x, y);
    window.resizable(nullptr);
    window.set_modal();
    window.xclass(kWindowClass);
    x11::ShowWithFunctions(window, false, false, false);
    // With no window manager to place the window or give it the keyboard, both are done here.
    if (!WindowManager()) {
        x11::MoveWindow(window, x, y);
        Fl::flush();
        x11::Focus(window);
    }
    ++g_modalDepth;
    // A quit can end this loop with the window still shown, which is why it is hidden below.
    while (window.shown() && !g_quit.Posted()) {
        Fl::wait();
    }
    --g_modalDepth;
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

int RunLoop() {
    fltkui::OpenDisplay();
    fltkui::StartPads();
    return g_quit.RunUntilPosted([] { Fl::wait(); });
}

void PostQuit(int code) {
    g_quit.Post(code);
}

}  // namespace uibackend
