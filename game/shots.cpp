#include "game/gamestate.h"
#include "game/geometry.h"
#include "game/input.h"

namespace {

constexpr std::int32_t kLastCursorSlot = 140;

// A shot nothing stops flies on for as long as its slot is not reused. Beyond
// this distance it can neither be seen nor strike anything, so it stops
// advancing there and its coordinates stay well inside 32 bits.
constexpr std::int32_t kShotFarLimit = 1 << 24;

struct ShotRules {
    std::int32_t antBase;      // first ant picture of the player's block
    std::int32_t launchState;  // first flight picture; the second is one more
};

constexpr ShotRules kShotRules[kPlayers] = {
    {kAntFrameBase[0], 0},
    {kAntFrameBase[1], 2},
};

// Whether v lies within the limit on either side, in one unsigned comparison.
bool IsNear(std::int32_t v) {
    return static_cast<std::uint32_t>(v) + kShotFarLimit <= 2u * kShotFarLimit;
}

}  // namespace

void GameState::MoveShots() {
    FirePlayerShots(0);
    FirePlayerShots(1);
}

void GameState::FirePlayerShots(int player) {
    const ShotRules& rules = kShotRules[player];
    const AntInfo& ant = m_ants[player];
    std::vector<ShotInfo>& shots = m_shots[player];
    std::int32_t& tick = g_shotTick[player];
    std::int32_t& cursor = m_shotCursor[player];

    if (g_keyDown[kPlayerBindings[player].fire] != 0) {
        if (tick == 0) {
            ShotInfo& shot = shots[cursor];
            shot.nState = rules.launchState;
            if (shot.bNearLaunch != 0) {
                shot.pt = {ant.pt.x + kNearLaunch, ant.pt.y + kNearLaunch};
                shots[cursor + 1].bNearLaunch = 0;
            } else {
                shot.pt = {ant.pt.x + kFarLaunch, ant.pt.y + kFarLaunch};
            }
            const std::int32_t heading = ant.nFrame - rules.antBase;
            if (heading >= 0 && heading < 24) {
                shot.nDx = kHeadingStep[heading / 3].dx;
                shot.nDy = kHeadingStep[heading / 3].dy;
            }
            tick = 1;
        }
        if (tick < 2) {
            ++tick;
        } else {
            tick = 0;
            ++cursor;
        }
        if (cursor > kLastCursorSlot) {
            cursor = 0;
        }
    }

    // Branch-free, since nearly every slot of a busy table is in flight.
    const std::int32_t first = rules.launchState;
    for (ShotInfo& shot : shots) {
        const bool flying = shot.nState != kShotIdle;
        const bool advances = flying && IsNear(shot.pt.x) && IsNear(shot.pt.y);
        shot.pt.x += advances ? shot.nDx : 0;
        shot.pt.y += advances ? shot.nDy : 0;
        const std::int32_t next = shot.nState == first ? first + 1 : first;
        shot.nState = flying ? next : kShotIdle;
    }
}
