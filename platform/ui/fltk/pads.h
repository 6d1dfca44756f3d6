#pragma once

namespace fltkui {

class ModalWindow;

// Starts reading gamepads (SDL2) and polling them from the toolkit's loop:
// often while pads are plugged in, seldom while none is.
void StartPads();
// Brings every pad's state up to date now; the game's tick asks first.
void PollPads();

// While it lives, a new press of any pad's south button ends the box with OK.
class PadAnswersOk {
public:
    PadAnswersOk(ModalWindow& box, int okResult);
    PadAnswersOk(const PadAnswersOk&) = delete;
    PadAnswersOk& operator=(const PadAnswersOk&) = delete;
    ~PadAnswersOk();
};

}  // namespace fltkui
