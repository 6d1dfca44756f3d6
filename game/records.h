#pragma once

#include <cstdint>

// The records of a game. Every field is a 32-bit signed integer, and a table
// creates its records zero-filled.

struct GamePoint {
    std::int32_t x;
    std::int32_t y;

    bool operator==(const GamePoint&) const = default;
};

struct AntInfo {
    std::int32_t nFrame;
    GamePoint pt;
    std::int32_t nSpare1;
    std::int32_t nSpare2;

    bool operator==(const AntInfo&) const = default;
};

struct RockInfo {
    std::int32_t nFrame;
    GamePoint pt;
    std::int32_t nSpeed;
    std::int32_t nHeading;
    std::int32_t bActive;

    bool operator==(const RockInfo&) const = default;
};

struct ShotInfo {
    GamePoint pt;
    std::int32_t nState;
    std::int32_t nDx;
    std::int32_t nDy;
    std::int32_t bNearLaunch;

    bool operator==(const ShotInfo&) const = default;
};

struct TokenInfo {
    std::int32_t nFrame;
    GamePoint pt;

    bool operator==(const TokenInfo&) const = default;
};

// Windows virtual-key codes of the keys the game reads.
namespace vk {
constexpr unsigned kEnter = 13;
constexpr unsigned kLeft = 37;
constexpr unsigned kUp = 38;
constexpr unsigned kRight = 39;
constexpr unsigned kDown = 40;
constexpr unsigned kA = 65;
constexpr unsigned kD = 68;
constexpr unsigned kS = 83;
constexpr unsigned kU = 85;
constexpr unsigned kW = 87;
}  // namespace vk

// Frame numbers with a meaning of their own.
constexpr std::int32_t kShotBurst = 4;
constexpr std::int32_t kShotIdle = 5;
constexpr std::int32_t kRockFirstFlame = 6;
constexpr std::int32_t kRockSmoke = 8;
constexpr std::int32_t kTokenMarked = 10;
