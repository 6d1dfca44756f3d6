#include "platform/ui/fltk/random.h"

#include <cstdlib>

namespace fltkui {

namespace {

// The size of glibc's default generator state.
char g_toolkitState[128];
// The game's state, once the toolkit has its own; null before.
char* g_pGameState = nullptr;

}  // namespace

void SeparateToolkitRandom() {
    if (g_pGameState == nullptr) {
        g_pGameState = initstate(1, g_toolkitState, sizeof g_toolkitState);
    }
}

GameRandom::GameRandom() : m_pOther(g_pGameState != nullptr ? setstate(g_pGameState) : nullptr) {}

GameRandom::~GameRandom() {
    if (m_pOther != nullptr) {
        setstate(m_pOther);
    }
}

ToolkitRandom::ToolkitRandom()
    : m_pOther(g_pGameState != nullptr ? setstate(g_toolkitState) : nullptr) {}

ToolkitRandom::~ToolkitRandom() {
    if (m_pOther != nullptr) {
        setstate(m_pOther);
    }
}

}  // namespace fltkui
