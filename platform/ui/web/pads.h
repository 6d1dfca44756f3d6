#pragma once

// Gamepads through the browser's Gamepad API (emscripten's html5.h), sampled
// at every turn of the loop. The browser gives a page pads only while it is
// the one in front, as it gives it keys.
namespace webui {

void PollPads();
// How long the loop may sleep and still see a pad in time, in ms.
int PadWait();

// While it lives, a new press of a pad's south button answers the open
// message box with OK: Answered says so once.
class PadBoxAnswer {
public:
    PadBoxAnswer();
    PadBoxAnswer(const PadBoxAnswer&) = delete;
    PadBoxAnswer& operator=(const PadBoxAnswer&) = delete;
    ~PadBoxAnswer();
};
bool PadAnsweredBox();

}  // namespace webui
