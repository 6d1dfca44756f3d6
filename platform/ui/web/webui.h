#pragma once

#include <cstdint>

// The page's half of the backend (library.js over page.js), and what the C++
// files of the backend share. Pixels cross as bytes R, G, B, A or, where
// said, as the layer's 0x00RRGGBB words.
extern "C" {

// The frame: a canvas of width x height below an HTML menu bar, hidden until
// shown. The page hands its input back as these kinds (uibackend::EventKind
// plus one, 0 being none), so it holds no copy of the numbers.
void kestrove_web_open_frame(const char* caption, int width, int height);
void kestrove_web_event_kinds(int keyDown, int keyUp, int sysKeyDown, int sysKeyUp, int command,
                              int close);
void kestrove_web_menu_popup(const char* text, int grayed);
void kestrove_web_menu_item(const char* text, int id, int grayed, int separator);
// Draws the menu bar as the window layer's menu keys have it (CMenuKeys):
// the title highlighted, the one open and its item highlighted, -1 for none.
void kestrove_web_menu_show(int highlighted, int open, int item);
// 0xAARRGGBB pixels.
void kestrove_web_set_cursor(const std::uint32_t* argb, int width, int height, int hotX, int hotY);
void kestrove_web_set_icon(const std::uint32_t* argb, int width, int height);
void kestrove_web_show_frame(int show);
void kestrove_web_destroy_frame();
// Writes the virtual keys to let go now to released; returns how many.
int kestrove_web_enable_frame(int enable, unsigned char* released, int capacity);
void kestrove_web_present(const std::uint32_t* rgba, int width, int height);

// The next input of the page: its uibackend::EventKind plus one, or 0 when
// there is none.
int kestrove_web_next_event(unsigned* value);
// Returns after milliseconds, or as soon as input comes or a box is
// answered. The C++ stack waits in place (Asyncify).
void kestrove_web_wait(int milliseconds);
// Returns when the player asks for a game, at once for the page's first:
// writes the options chosen on the page (the opponent) to options, as words
// of a command line. Waits in place as kestrove_web_wait does.
void kestrove_web_next_game(char* options, int capacity);
// The program ended with code.
void kestrove_web_ended(int code);

// A box: a modal window over the frame, client area width x height, built
// control by control, then shown. Enter ends it with enterResult unless a
// button has the focus; Escape and its close box with cancelResult.
void kestrove_web_box_begin(const char* caption, int width, int height, int enterResult,
                            int cancelResult);
// result 0: a button that ends nothing. edge: "client", "static" or "" for none.
void kestrove_web_box_button(int x, int y, int width, int height, const char* text, int result,
                             int isDefault, const char* edge, int tabStop);
void kestrove_web_box_text(int x, int y, int width, int height, const char* text, int centred,
                           const char* edge);
void kestrove_web_box_group(int x, int y, int width, int height, const char* text);
// 0x00RRGGBB pixels at their own size, in a one-pixel sunken edge if asked.
void kestrove_web_box_picture(int x, int y, const std::uint32_t* pixels, int width, int height,
                              int sunken);
// A message box laid out by the page: text, an icon ("hand", the stop sign,
// "question" or "" for none) and OK or OK and Cancel.
void kestrove_web_box_message(const char* text, const char* icon, int okCancel);
// Shows the box built last and returns its number.
int kestrove_web_box_show();
// Writes the physical keys down now (the page's numbers of them, 1 to 255)
// to keys; returns how many.
int kestrove_web_keys_held(unsigned char* keys, int capacity);
// 0 while the box is open, then how it ended; the box is gone then.
int kestrove_web_box_result(int box);
// Ends the box with result, as a click would.
void kestrove_web_box_end(int box, int result);

// What the page calls: the keys and clicks of its menu bar. The page sends
// every key down and up here before anywhere else; a key down returns 1 when
// the menu bar took it. Whatever chose an item leaves its id for
// kestrove_web_menu_chosen, which the page hands on as a command.
int kestrove_web_menu_key(unsigned vk, int down, int alt, int others);
void kestrove_web_menu_press_title(int title);
void kestrove_web_menu_enter_title(int title);
void kestrove_web_menu_enter_item(int item);
void kestrove_web_menu_click_item(int item);
void kestrove_web_menu_leave();
unsigned kestrove_web_menu_chosen();

// Online (online.js): one WebSocket to the relay that served the page, which
// carries whole relay messages both ways. Open returns 0 when there is none
// to open. State: 0 connecting, 1 open, 2 closed, the reason then in words.
int kestrove_web_socket_open();
int kestrove_web_socket_state();
void kestrove_web_socket_closed_text(char* out, int capacity);
// 1 when sent, 0 when dropped (not open, or the browser holds too much).
int kestrove_web_socket_send(const std::uint8_t* bytes, int size);
// The next message into out: its size, 0 for none, -1 for one over capacity.
int kestrove_web_socket_receive(std::uint8_t* out, int capacity);
void kestrove_web_socket_close();
// 1 while the page is in the background.
int kestrove_web_page_hidden();
// The match as the panel beside the canvas shows it: state is one of
// "connecting", "waiting", "connected", "interrupted", "watching", "ended";
// code the room's ("" while unknown); text the state in words.
void kestrove_web_online_status(const char* state, const char* code, int roundTrip,
                                const char* text);
// A confirmed tick's hash, and a spectator's last, for the page to keep.
void kestrove_web_online_confirmed(unsigned tick, std::uint32_t high, std::uint32_t low);
void kestrove_web_online_final(std::uint32_t high, std::uint32_t low);
// The page sends every key down and up over a box here first, with the
// box's number and the key's physical number: 1 when the box is to see it
// (CBoxKeyFilter). The page lost the keyboard: every key held is let go.
int kestrove_web_box_key(int box, unsigned physical, int down);
void kestrove_web_box_keys_lost();
}

namespace webui {

// Runs the loop, timers and paints included, until the box on top is
// answered or a quit is posted; returns the answer (cancelResult after a quit).
// A message box can be ended by EndMessageBox.
int RunBox(int cancelResult, bool message = false);

}  // namespace webui
