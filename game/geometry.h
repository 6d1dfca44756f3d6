#pragma once

#include <cstdint>

// The rules' distances and sizes, in pixels, shared by the tick phases and by
// the computer player, which looks ahead with them.

// How far an ant walks and a shot flies in one tick.
constexpr std::int32_t kAntStep = 10;
constexpr std::int32_t kShotStep = 15;

// An ant's corner stays this far from the field's right and bottom edges; the
// bottom keeps 100 pixels, not the picture's 50.
constexpr std::int32_t kAntRightMargin = 50;
constexpr std::int32_t kAntBottomMargin = 100;

// A shot strikes an ant or a rock when it lies in this square from its corner.
constexpr std::int32_t kAntBox = 45;
constexpr std::int32_t kRockBox = 40;
// An ant touches a rock whose corner is at most this far on both axes.
constexpr std::int32_t kAntRockReach = 42;

// A shot leaves from this far right of and below its ant's corner, by its
// slot's bNearLaunch.
constexpr std::int32_t kNearLaunch = 15;
constexpr std::int32_t kFarLaunch = 35;
// Slots from here on are never tested, so a shot fired from slot 140 passes
// through rocks and ants alike.
constexpr int kTestedSlots = 140;

// An ant's heading is (nFrame - base) / 3, base being the first picture of
// its player's block.
constexpr std::int32_t kAntFrameBase[2] = {24, 0};

struct ShotStep {
    std::int32_t dx, dy;
};

// Indexed by heading: up-left, up-right, down-left, down-right, up, down, left, right.
constexpr ShotStep kHeadingStep[8] = {
    {-kShotStep, -kShotStep}, {kShotStep, -kShotStep}, {-kShotStep, kShotStep},
    {kShotStep, kShotStep},   {0, -kShotStep},         {0, kShotStep},
    {-kShotStep, 0},          {kShotStep, 0},
};
