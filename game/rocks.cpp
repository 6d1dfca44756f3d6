/*
 * Moves the rocks once a tick, wraps those that leave the field and sets touching pairs alight. A
 * struck rock gets frame 6, counts through 7 to 8 on the next two ticks and is respawned on the
 * third, unless it wraps first. The random draws come from the game's generator, so adding or
 * reordering one changes what a seed produces.
 */
#include "game/gamestate.h"

namespace {

constexpr std::int32_t kTouchDistance = 48;

void RespawnRock(RockInfo& rock, CGameRandom& random) {
    rock.nHeading = random.Next() % 2;
    rock.pt.x = random.Next() % 580 + 20;
    rock.nFrame = random.Next() % 6;
    // Gives -50 or 600; a rock at 600 is past 400, so its next move wraps it to -50.
    rock.pt.y = (random.Next() % 2) * 650 - 50;
    rock.bActive = 1;
    rock.nSpeed = random.Next() % 3 + 1;
}

// A rock that left the field comes back at the far edge, intact and new.
void WrapRock(RockInfo& rock, CGameRandom& random) {
    if (rock.pt.y < -50) {
        rock.pt.y = 400;
    } else if (rock.pt.y > 400) {
        rock.pt.y = -50;
    } else {
        return;
    }
    rock.pt.x = random.Next() % 390 + 90;
    rock.nFrame = random.Next() % 6;
    rock.bActive = 1;
    rock.nSpeed = random.Next() % 3 + 1;
}

bool RocksTouch(const RockInfo& a, const RockInfo& b) {
    return b.pt.x - kTouchDistance <= a.pt.x && a.pt.x <= b.pt.x + kTouchDistance &&
           b.pt.y - kTouchDistance <= a.pt.y && a.pt.y <= b.pt.y + kTouchDistance;
}

bool IsIntact(const RockInfo& rock) {
    return rock.nFrame < kRockFirstFlame;
}

}  // namespace

void GameState::MoveRocks() {
    for (int i = 0; i < g_nRocks; ++i) {
        RockInfo& rock = m_rocks[i];
        if (rock.nFrame == kRockSmoke) {
            RespawnRock(rock, m_random);
            continue;
        }
        if (rock.nFrame >= kRockFirstFlame) {
            ++rock.nFrame;
        }
        rock.pt.y += rock.nHeading == 1 ? rock.nSpeed : -rock.nSpeed;
        WrapRock(rock, m_random);

        // Looks back only at rocks already moved this tick, so no pair is tested twice; a hit ends
        // the loop.
        for (int j = 0; j < i && IsIntact(rock); ++j) {
            RockInfo& other = m_rocks[j];
            if (RocksTouch(rock, other) && IsIntact(other) &&
                (rock.bActive == 1 || other.bActive == 1)) {
                rock.nFrame = other.nFrame = kRockFirstFlame;
                rock.bActive = other.bActive = 0;
            }
        }
    }
}
