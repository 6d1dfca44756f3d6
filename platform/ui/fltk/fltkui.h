#pragma once

#include <FL/Enumerations.H>

#include <bitset>
#include <memory>

#include "platform/ui/backend.h"
#include "platform/ui/heldkeys.h"

class Fl_RGB_Image;
class Fl_Window;
struct ArgbImage;

// What the parts of the FLTK backend share.
namespace fltkui {

// MS Sans Serif 8 stands in as the nearest face at its 13-pixel line.
constexpr Fl_Font kFont = FL_HELVETICA;
constexpr Fl_Fontsize kFontSize = 10;
// The class of every window (X's WM_CLASS "kestrove", "Kestrove"): taskbars
// group the windows by it and find the launcher entry and icon.
constexpr const char* kWindowClass = "kestrove";

// Opens the display once, with the settings every window relies on.
void OpenDisplay();

// The keys of the open box or dialog, by X key code: those held when it
// appeared and not seen let go since, by any window, must not press its
// buttons.
CBoxKeyFilter& BoxKeyFilter();

// The main window, or null.
Fl_Window* FrameWindow();
// Gives an event to the main window's handler, if there is one.
void SendToFrame(uibackend::EventKind kind, unsigned value = 0);
// Stops every timer: the window they belonged to has gone.
void StopAllTimers();

// The window's icon and pointer from the program's resources; null or false
// for an id of 0 or a picture that cannot be decoded.
std::unique_ptr<Fl_RGB_Image> LoadIconImage(int id);
bool LoadCursorImage(int id, ArgbImage& cursor);

// How many screen pixels each of the windows' pixels takes, across and down:
// the scale the program set, or else the desktop's (Xft.dpi).
int DisplayScale();
// Lowers the desktop's scale until a window of this outer size, enlarged,
// fits on the screen; the main window calls it as it opens.
void FitDisplayScale(int width, int height);

// Whether PostQuit has been called; the loops stop then.
bool QuitPosted();
bool WindowManager();

// Shows a modal window at (x, y) and runs the loop, timers included, until it
// hides or a quit is posted. The main window takes the keyboard back after.
void RunModal(Fl_Window& window, int x, int y);
// How many RunModal loops run now, one inside the other.
int ModalDepth();

}  // namespace fltkui
