#include <FL/Fl.H>

#include "platform/ui/backend.h"
#include "platform/ui/fltk/fltkui.h"
#include "platform/ui/fltk/pads.h"
#include "platform/ui/quitrequest.h"

namespace {

CQuitRequest g_quit;

}  // namespace

namespace fltkui {

bool QuitPosted() {
    return g_quit.Posted();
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
