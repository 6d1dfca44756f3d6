#pragma once

#include <array>
#include <cstdint>

#include "game/gamestate.h"
#include "game/input.h"

// The keys as the keyboard alone holds them, by virtual-key code. The key
// table also holds what a pad held at the last tick, so the keyboard's own
// state is kept beside it, written by the same key events.
using KeyboardKeys = std::array<std::int32_t, kKeyCount>;

// The keys a pad holds, in the game's bits.
std::uint8_t InputOfPad(std::uint8_t padKeys);

// A player at the keyboard with a gamepad too: a key held on either counts.
// With no pad playing that player it is the keyboard exactly.
class CKeyboardPadInput final : public CInputSource {
public:
    explicit CKeyboardPadInput(const KeyboardKeys& keyboard) : m_keyboard(keyboard) {}
    std::uint8_t InputForTick(const GameState& game, int player) override;

private:
    const KeyboardKeys& m_keyboard;
};
