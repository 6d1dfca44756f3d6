/*
 * Moves both ants one tick by the keys held down and picks the picture each one shows. MoveAnts
 * steps them from the shared g_keyDown table and then clamps both to the field, so an ant pushing
 * against an edge stays put but keeps walking on the spot. A straight heading reads its place in
 * the cycle from nFrame, a diagonal from g_diagFrame.
 */
#include "game/gamestate.h"
#include "game/geometry.h"
#include "game/input.h"

namespace {

// Straight headings keep their place in the ant's own picture.
std::int32_t CycleUp(std::int32_t frame, std::int32_t first) {
    // With first 12 the pictures run 12, 13, 14, 12; a frame from another heading's block starts
    // at 12.
    return (frame > first + 1 || frame < first) ? first : frame + 1;
}

std::int32_t CycleDown(std::int32_t frame, std::int32_t first) {
    // With first 17 they run 17, 16, 15, 17.
    return (frame > first || frame < first - 1) ? first : frame - 1;
}

// Diagonals keep their place in a cycler of their own, which shows its first
// picture twice at every turn of the cycle.
std::int32_t CyclerUp(std::int32_t& cycler, std::int32_t first) {
    if (cycler > first + 2) {
        cycler = first;
        return first;
    }
    return cycler++;
}

std::int32_t CyclerDown(std::int32_t& cycler, std::int32_t first) {
    if (cycler < first - 2) {
        cycler = first;
        return first;
    }
    return cycler--;
}

}  // namespace

void GameState::MoveAnts() {
    MovePlayerAnt(0);
    MovePlayerAnt(1);

    for (AntInfo& ant : m_ants) {
        if (ant.pt.x < 0) {
            ant.pt.x = 0;
        }
        if (ant.pt.y < 0) {
            ant.pt.y = 0;
        }
        if (ant.pt.x + kAntRightMargin > m_nWidth) {
            ant.pt.x = m_nWidth - kAntRightMargin;
        }
        if (ant.pt.y + kAntBottomMargin > m_nHeight) {
            ant.pt.y = m_nHeight - kAntBottomMargin;
        }
    }
}

void GameState::MovePlayerAnt(int player) {
    const PlayerBindings& keys = kPlayerBindings[player];
    AntInfo& ant = m_ants[player];
    std::array<std::int32_t, 4>& cyclers = g_diagFrame[player];
    const bool up = g_keyDown[keys.up] != 0;
    const bool down = g_keyDown[keys.down] != 0;
    const bool right = g_keyDown[keys.right] != 0;
    const bool left = g_keyDown[keys.left] != 0;
    const std::int32_t b = kAntFrameBase[player];

    if (up) {
        ant.pt.y -= kAntStep;
        ant.nFrame = CycleUp(ant.nFrame, b + 12);
    }
    if (down) {
        ant.pt.y += kAntStep;
        ant.nFrame = CycleDown(ant.nFrame, b + 17);
    }
    if (right) {
        ant.pt.x += kAntStep;
        ant.nFrame = CycleDown(ant.nFrame, b + 23);
    }
    if (left) {
        ant.pt.x -= kAntStep;
        ant.nFrame = CycleUp(ant.nFrame, b + 18);
    }
    // The diagonals come last: the straight branches above have already moved the ant on both axes
    // and set nFrame, which has to be overwritten here.
    if (left && up) {
        ant.nFrame = CyclerUp(cyclers[0], b + 0);
    }
    if (right && up) {
        ant.nFrame = CyclerDown(cyclers[1], b + 5);
    }
    if (left && down) {
        ant.nFrame = CyclerUp(cyclers[2], b + 6);
    }
    if (right && down) {
        ant.nFrame = CyclerDown(cyclers[3], b + 11);
    }
}
