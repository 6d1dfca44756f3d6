#pragma once

#include <cstdint>

#include "platform/ui/pads/roster.h"

namespace pads {

// A pad as XInput reports it (XINPUT_GAMEPAD), in plain numbers so that the
// mapping is the same code on every system: the button bits and the left
// stick, whose y grows upward.
struct XInputGamepad {
    std::uint16_t buttons = 0;
    std::int16_t thumbLX = 0;
    std::int16_t thumbLY = 0;
};

// XInput's own bit values (XINPUT_GAMEPAD_DPAD_UP and so on).
constexpr std::uint16_t kXInputDpadUp = 0x0001;
constexpr std::uint16_t kXInputDpadDown = 0x0002;
constexpr std::uint16_t kXInputDpadLeft = 0x0004;
constexpr std::uint16_t kXInputDpadRight = 0x0008;
constexpr std::uint16_t kXInputA = 0x1000;
constexpr std::uint16_t kXInputB = 0x2000;

PadState PadStateOfXInput(const XInputGamepad& pad);

}  // namespace pads
