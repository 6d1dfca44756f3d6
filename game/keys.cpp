#include "game/gamestate.h"

// Codes beyond the table cannot come from a keyboard; they are dropped rather
// than written outside it.
void GameState::KeyDown(unsigned vk) {
    if (vk < kKeyCount) {
        g_keyDown[vk] = 1;
    }
}

void GameState::KeyUp(unsigned vk) {
    if (vk < kKeyCount) {
        g_keyDown[vk] = 0;
    }
}
