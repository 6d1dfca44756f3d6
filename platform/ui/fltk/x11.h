#pragma once

#include <FL/Fl_Window.H>

#include <bitset>
#include <cstdint>
#include <string>

struct ArgbImage;

// The few things FLTK leaves to the X calls themselves.
namespace fltkui::x11 {

// Opens the display as fl_open_display() does, but in the C locale with no
// input method server, and with the toolkit's atoms asked for in one round
// trip rather than one each.
void OpenDisplay();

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

// Shows the window for the first time with these functions already offered,
// so that a window manager reading them only when it takes the window on
// (openbox does) never adds the boxes the window must not have.
void ShowWithFunctions(Fl_Window& window, bool sizable, bool minimizeBox, bool maximizeBox);

// The X key code of the key event being handled, or 0 outside one.
unsigned EventKeycode();
// The key codes the server has down now.
std::bitset<256> KeysDown();

// Moves the X window itself, for when nobody honours FLTK's position.
void MoveWindow(Fl_Window& window, int x, int y);

// A two-colour pointer from a decoded cursor: dark pixels black, light ones
// white, transparent ones clear.
void SetCursor(Fl_Window& window, const ArgbImage& cursor);

// Gives the window the keyboard; without a window manager nobody else does.
void Focus(Fl_Window& window);

// Whether the screen stores a pixel as 32 bits of 0x00RRGGBB, so that a
// picture can go to it as it is, with no conversion. Known from OpenDisplay.
bool TakesPixelsAsTheyAre();

// Sends part of a picture of 0x00RRGGBB pixels (stride = width) enlarged
// `scale` times to the window being drawn: the columns x rows pixels of the
// enlarged picture at (left, top), left a multiple of the scale, landing at
// (x + left, y + top). Only where TakesPixelsAsTheyAre(). At scale 1 the
// pixels go straight from the picture's memory; enlarged ones are written
// into an image the server reads, which StartEnlargedFrame() makes ready.
void PutRows(const std::uint32_t* pixels, int width, int height, int scale, int left, int top,
             int columns, int rows, int x, int y);

// Called before the PutRows of each enlarged frame: the server must have read
// the last frame's pixels before they are written again. The parts of one
// frame do not overlap, so they need no wait between them.
void StartEnlargedFrame();

// The value of the X resource Xft.dpi that the desktop set on the display
// (xrdb), or empty.
std::string XftDpi();

// The size of the screen in pixels.
void ScreenSize(int& width, int& height);

}  // namespace fltkui::x11
