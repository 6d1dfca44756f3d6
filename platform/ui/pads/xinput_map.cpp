#include "platform/ui/pads/xinput_map.h"

#include <algorithm>

namespace pads {

PadState PadStateOfXInput(const XInputGamepad& pad) {
    PadState state;
    const std::uint16_t b = pad.buttons;
    state.buttons |= (b & kXInputDpadUp) != 0 ? kPadUp : 0;
    state.buttons |= (b & kXInputDpadDown) != 0 ? kPadDown : 0;
    state.buttons |= (b & kXInputDpadLeft) != 0 ? kPadLeft : 0;
    state.buttons |= (b & kXInputDpadRight) != 0 ? kPadRight : 0;
    state.buttons |= (b & kXInputA) != 0 ? kPadSouth : 0;
    state.buttons |= (b & kXInputB) != 0 ? kPadEast : 0;
    const std::uint16_t others = b & ~(kXInputDpadUp | kXInputDpadDown | kXInputDpadLeft |
                                       kXInputDpadRight | kXInputA | kXInputB);
    state.buttons |= others != 0 ? kPadOther : 0;
    state.stickX = pad.thumbLX;
    // Down is positive here; full up (32767) is full up, and full down
    // (-32768) has no opposite in 16 bits, so it stops one short.
    state.stickY = static_cast<std::int16_t>(std::min(-static_cast<int>(pad.thumbLY), 32767));
    return state;
}

}  // namespace pads
