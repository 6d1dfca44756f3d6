#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include <algorithm>

#include "platform/ui/fltk/fltkui.h"
#include "platform/ui/fltk/menubar.h"
#include "platform/ui/fltk/x11.h"

// Boxes and dialogs: where they stand, the loop that runs while one is open,
// and the keys it may see.
namespace {

int g_modalDepth = 0;

}  // namespace

namespace fltkui {

int ModalDepth() {
    return g_modalDepth;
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
    ++g_modalDepth;
    while (window.shown() && !QuitPosted()) {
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
