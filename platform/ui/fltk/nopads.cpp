#include "platform/ui/fltk/pads.h"

// Built without SDL2: no pads, and the game as it is with none plugged in.
namespace fltkui {

void StartPads() {}
void PollPads() {}
PadAnswersOk::PadAnswersOk(ModalWindow& /*box*/, int /*okResult*/) {}
PadAnswersOk::~PadAnswersOk() = default;

}  // namespace fltkui
