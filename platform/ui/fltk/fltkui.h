#pragma once

#include <FL/Enumerations.H>

class Fl_Window;

// What the parts of the FLTK backend share.
namespace fltkui {

// MS Sans Serif 8 stands in as the nearest face at its 13-pixel line.
constexpr Fl_Font kFont = FL_HELVETICA;
constexpr Fl_Fontsize kFontSize = 10;

// Opens the display once, with the settings every window relies on.
void OpenDisplay();

// The main window, or null.
Fl_Window* FrameWindow();
bool QuitPosted();
bool WindowManager();

// Shows a modal window at (x, y) and runs the loop, timers included, until it
// hides or a quit is posted. The main window takes the keyboard back after.
void RunModal(Fl_Window& window, int x, int y);

}  // namespace fltkui
