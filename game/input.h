#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "game/computer.h"
#include "game/gamestate.h"

// The five keys a player holds during a tick, as bits.
constexpr std::uint8_t kInputUp = 1;
constexpr std::uint8_t kInputDown = 2;
constexpr std::uint8_t kInputLeft = 4;
constexpr std::uint8_t kInputRight = 8;
constexpr std::uint8_t kInputFire = 16;
constexpr std::uint8_t kInputAll = 31;

// A player's keys, as Windows virtual-key codes.
struct PlayerBindings {
    unsigned up, down, left, right, fire;
};

// The one table of both players' keys; the mapping is fixed. Player 1: the
// arrows and Enter; Player 2: W, S, A, D and U.
constexpr PlayerBindings kPlayerBindings[kPlayers] = {
    {vk::kUp, vk::kDown, vk::kLeft, vk::kRight, vk::kEnter},
    {vk::kW, vk::kS, vk::kA, vk::kD, vk::kU},
};

// A player's five keys as the key table holds them.
std::uint8_t ReadPlayerInput(const GameState& game, int player);
// Sets the player's five entries of the key table to the bits; no other entry.
void WritePlayerInput(GameState& game, int player, std::uint8_t input);

// Where a player's keys come from, asked once before every tick. The tick
// itself reads only the key table, which the answers are written into.
class CInputSource {
public:
    virtual ~CInputSource() = default;
    virtual std::uint8_t InputForTick(const GameState& game, int player) = 0;
};

// The keyboard: the key table as the key events left it.
class CKeyboardInput final : public CInputSource {
public:
    std::uint8_t InputForTick(const GameState& game, int player) override;
};

// The computer at the keyboard for one player.
class CComputerInput final : public CInputSource {
public:
    CComputerInput(int player, ComputerLevel level) : m_computer(player, level) {}
    std::uint8_t InputForTick(const GameState& game, int player) override;
    const CComputerPlayer& Computer() const { return m_computer; }

private:
    CComputerPlayer m_computer;
};

// A player's keys played back, one entry per tick; nothing held after the end.
class CReplayInput final : public CInputSource {
public:
    explicit CReplayInput(std::vector<std::uint8_t> inputs) : m_inputs(std::move(inputs)) {}
    std::uint8_t InputForTick(const GameState& game, int player) override;
    bool Done() const { return m_nNext >= m_inputs.size(); }

private:
    std::vector<std::uint8_t> m_inputs;
    std::size_t m_nNext = 0;
};

// What each player's source gives for the coming tick, each written into the
// key table; a player with no source keeps the table's keys. Returns what
// was written.
std::array<std::uint8_t, kPlayers> TakePlayerInputs(
    GameState& game, const std::array<CInputSource*, kPlayers>& sources);

// The computer's choice as keys.
std::uint8_t InputOf(const PlayerKeys& keys);
