#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include <bitset>

#include "platform/ui/backend.h"
#include "platform/ui/fltk/fltkui.h"
#include "platform/ui/fltk/random.h"
#include "platform/ui/fltk/scale.h"
#include "platform/ui/fltk/x11.h"
#include "platform/ui/quitrequest.h"

namespace {

CQuitRequest g_quit;

}  // namespace

namespace fltkui {

void OpenDisplay() {
    static bool opened = false;
    if (opened) {
        return;
    }
    opened = true;
    SeparateToolkitRandom();
    x11::OpenDisplay();
    Fl::scheme("none");
    Fl::background(192, 192, 192);
    x11::EnableDetectableAutoRepeat();
}

bool QuitPosted() {
    return g_quit.Posted();
}

CBoxKeyFilter& BoxKeyFilter() {
    static CBoxKeyFilter filter;
    return filter;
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
    while (window.shown() && !g_quit.Posted()) {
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

int RunLoop() {
    fltkui::OpenDisplay();
    return g_quit.RunUntilPosted([] { Fl::wait(); });
}

void PostQuit(int code) {
    g_quit.Post(code);
}

}  // namespace uibackend
