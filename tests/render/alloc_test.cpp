/*
 * Checks that ComposeScene calls operator new neither for a playfield full of sprites nor for the
 * title. Art, buffer and both games are built before the counter is read, because filling the
 * tables allocates and would be counted too.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "render/scene.h"
#include "render/sceneart.h"
#include "scene_fixture.h"

// Counts every allocation of the program, so that a paint can be shown to make none.
namespace {
long g_allocations = 0;
}

void* operator new(std::size_t size) {
    ++g_allocations;
    // malloc(0) may return null, which would look like a failure here, so an empty request asks
    // for one byte.
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

TEST(ComposeScene, AllocatesNothing) {
    CSceneArt art;
    ASSERT_TRUE(art.Load());
    CDC dc;
    CBitmap buffer;
    dc.CreateCompatibleDC(nullptr);
    buffer.CreateCompatibleBitmap(&dc, kSceneWidth, kSceneHeight);
    dc.SelectObject(&buffer);
    GameState game = EmptyField();
    for (int k = 0; k < 150; ++k) {
        // States 0 to 4 fly and 5 is idle, so all 300 shots have pixels to draw.
        game.m_shots[0][k] = {{k * 4, k * 2}, k % 5, 0, 0, 1};
        game.m_shots[1][k] = {{600 - k * 4, 440 - k * 2}, 2 + k % 3, 0, 0, 1};
    }
    game.m_ants[0] = {30, {-20, 100}, 0, 1};
    game.m_rocks[4] = {3, {200, 420}, 0, 0, 1};
    GameState title;

    const long before = g_allocations;
    ComposeScene(dc, art, game);
    ComposeScene(dc, art, title);
    EXPECT_EQ(g_allocations, before);
}

}  // namespace
