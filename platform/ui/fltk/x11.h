#pragma once

#include <FL/Fl_Window.H>

struct ArgbImage;

// The few things FLTK leaves to the X calls themselves.
namespace fltkui::x11 {

// A held key then gives repeated presses and one release, not pairs.
void EnableDetectableAutoRepeat();

// Whether a window manager that speaks EWMH runs.
bool WindowManagerRunning();

// The sizes of the decorations the window manager put round the window;
// false until it has said.
bool FrameExtents(Fl_Window& window, int& left, int& right, int& top, int& bottom);

// Offers only the functions and decorations the window should have: moving and
// closing always, resizing, minimising and maximising as asked. Window
// managers that follow the Motif hints (mutter, xfwm4, KWin) drop the boxes;
// the size hints alone already keep any of them from resizing a fixed window.
void SetWindowFunctions(Fl_Window& window, bool sizable, bool minimizeBox, bool maximizeBox);

// Moves the X window itself, for when nobody honours FLTK's position.
void MoveWindow(Fl_Window& window, int x, int y);

// A two-colour pointer from a decoded cursor: dark pixels black, light ones
// white, transparent ones clear.
void SetCursor(Fl_Window& window, const ArgbImage& cursor);

// Gives the window the keyboard; without a window manager nobody else does.
void Focus(Fl_Window& window);

}  // namespace fltkui::x11
