/*
 * Turns key states into five-bit inputs and back, so that a keyboard, a computer player or a
 * replay can drive a player in the same way. TakePlayerInputs runs before a tick: it asks the
 * players' sources in turn and writes the answers into the key table, where the tick finds them.
 * The order of the keys in KeysOf has to match the kInput bits.
 */
#include "game/input.h"

namespace {

// The entries of a player's keys, in the order of the bits.
std::array<unsigned, 5> KeysOf(int player) {
    const PlayerBindings& b = kPlayerBindings[player];
    return {b.up, b.down, b.left, b.right, b.fire};
}

}  // namespace

std::uint8_t ReadPlayerInput(const GameState& game, int player) {
    std::uint8_t input = 0;
    const std::array<unsigned, 5> keys = KeysOf(player);
    for (std::size_t bit = 0; bit < keys.size(); ++bit) {
        if (game.g_keyDown[keys[bit]] != 0) {
            input |= static_cast<std::uint8_t>(1u << bit);
        }
    }
    return input;
}

void WritePlayerInput(GameState& game, int player, std::uint8_t input) {
    const std::array<unsigned, 5> keys = KeysOf(player);
    for (std::size_t bit = 0; bit < keys.size(); ++bit) {
        // Clears as well as sets: input 17 holds up and fire and lets the other three go.
        game.g_keyDown[keys[bit]] = (input >> bit) & 1u;
    }
}

std::uint8_t CKeyboardInput::InputForTick(const GameState& game, int player) {
    return ReadPlayerInput(game, player);
}

std::uint8_t CComputerInput::InputForTick(const GameState& game, int /*player*/) {
    return InputOf(m_computer.Decide(game));
}

std::uint8_t CReplayInput::InputForTick(const GameState& /*game*/, int /*player*/) {
    return Done() ? 0 : m_inputs[m_nNext++];
}

std::array<std::uint8_t, kPlayers> TakePlayerInputs(
    GameState& game, const std::array<CInputSource*, kPlayers>& sources) {
    std::array<std::uint8_t, kPlayers> inputs{};
    for (int p = 0; p < kPlayers; ++p) {
        inputs[p] =
            sources[p] != nullptr ? sources[p]->InputForTick(game, p) : ReadPlayerInput(game, p);
        // Written before the next player is asked, so a later source already sees this answer in
        // the table.
        WritePlayerInput(game, p, inputs[p]);
    }
    return inputs;
}

std::uint8_t InputOf(const PlayerKeys& keys) {
    std::uint8_t input = 0;
    input |= keys.dy < 0 ? kInputUp : 0;
    input |= keys.dy > 0 ? kInputDown : 0;
    input |= keys.dx < 0 ? kInputLeft : 0;
    input |= keys.dx > 0 ? kInputRight : 0;
    input |= keys.fire ? kInputFire : 0;
    return input;
}
