#pragma once

// The Windows virtual-key code of an FLTK key (Fl::event_key()), or 0 for a
// key that has none. Letters give 'A' to 'Z' whatever the shift state, both
// Shift, Control and Alt keys give the one code of their kind, and the keypad
// gives the numpad codes with Num Lock on and the cursor keys with it off.
unsigned FltkKeyToVk(int flKey);
