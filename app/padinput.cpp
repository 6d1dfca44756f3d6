/*
 * Merges a player's keyboard and gamepad into one input byte per tick, by translating both into
 * the same kInput bits.
 */
#include "app/padinput.h"

#include "platform/ui/pads/roster.h"

// The pad's bits are mapped one by one, so their layout need not match the game's.
std::uint8_t InputOfPad(std::uint8_t padKeys) {
    std::uint8_t input = 0;
    input |= (padKeys & pads::kKeyUp) != 0 ? kInputUp : 0;
    input |= (padKeys & pads::kKeyDown) != 0 ? kInputDown : 0;
    input |= (padKeys & pads::kKeyLeft) != 0 ? kInputLeft : 0;
    input |= (padKeys & pads::kKeyRight) != 0 ? kInputRight : 0;
    input |= (padKeys & pads::kKeyFire) != 0 ? kInputFire : 0;
    return input;
}

std::uint8_t CKeyboardPadInput::InputForTick(const GameState& /*game*/, int player) {
    const PlayerBindings& b = kPlayerBindings[player];
    std::uint8_t input = 0;
    input |= m_keyboard[b.up] != 0 ? kInputUp : 0;
    input |= m_keyboard[b.down] != 0 ? kInputDown : 0;
    input |= m_keyboard[b.left] != 0 ? kInputLeft : 0;
    input |= m_keyboard[b.right] != 0 ? kInputRight : 0;
    input |= m_keyboard[b.fire] != 0 ? kInputFire : 0;
    // Up on the keyboard and fire on the pad give both bits; a key held on both counts once.
    return input | InputOfPad(pads::Roster().PlayerKeys(player));
}
