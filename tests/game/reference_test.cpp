/*
 * Plays random matches on two games in lockstep, one using the game's own phases and the other the
 * reference ones, and compares their state after every tick. Both get the same seeds and key
 * changes, so a difference must come from the shot, collision or rock phase.
 */
#include <random>

#include "tests/game/game_fixture.h"
#include "tests/game/reference_rules.h"

namespace {

// A failed ASSERT_EQ returns only from this helper, so the caller has to ask for fatal failures
// itself.
void ExpectSameGame(const GameState& a, const GameState& b, int tick) {
    ASSERT_EQ(a.m_ants, b.m_ants) << "tick " << tick;
    ASSERT_EQ(a.m_rocks, b.m_rocks) << "tick " << tick;
    ASSERT_EQ(a.m_tokens, b.m_tokens) << "tick " << tick;
    ASSERT_EQ(a.m_shots, b.m_shots) << "tick " << tick;
    ASSERT_EQ(a.m_shotCursor, b.m_shotCursor) << "tick " << tick;
    ASSERT_EQ(a.m_halfHit, b.m_halfHit) << "tick " << tick;
    ASSERT_EQ(a.m_hits, b.m_hits) << "tick " << tick;
    ASSERT_EQ(a.g_hitFlag, b.g_hitFlag) << "tick " << tick;
    ASSERT_EQ(a.g_shotTick, b.g_shotTick) << "tick " << tick;
    ASSERT_EQ(a.g_diagFrame, b.g_diagFrame) << "tick " << tick;
}

// Random two-player matches: every tick of the game must leave the state the
// literal reading of the rules leaves, shots through rocks and ants included.
TEST(ReferenceRules, RandomMatchesAgreeTickForTick) {
    const unsigned keys[] = {vk::kUp, vk::kDown, vk::kLeft, vk::kRight, vk::kEnter,
                             vk::kW,  vk::kS,    vk::kA,    vk::kD,     vk::kU};
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 player(seed);
        GameState game;
        GameState model;
        game.m_random.Seed(seed);
        game.SetupGame();
        model.m_random.Seed(seed);
        model.SetupGame();

        for (int tick = 0; tick < 4000; ++tick) {
            // With 4000 ticks this happens twice, at 1499 and 2999.
            if (tick % 1500 == 1499) {  // a new game over the old one
                game.m_random.Seed(seed + tick);
                game.SetupGame();
                model.m_random.Seed(seed + tick);
                model.SetupGame();
            }
            for (int change = player() % 3; change > 0; --change) {
                const unsigned key = keys[player() % 10];
                // Attack keys are held most of the time so the tables fill.
                const bool down =
                    key == vk::kEnter || key == vk::kU ? player() % 8 != 0 : player() % 2 == 0;
                game.g_keyDown[key] = model.g_keyDown[key] = down ? 1 : 0;
            }

            // Reseeding both sides each tick makes the draws depend on seed and tick alone, not on
            // how many numbers earlier ticks used. Seed 2 at tick 10 gives 15848.
            game.m_random.Seed(seed * 7919u + tick);
            game.MoveAnts();
            game.MoveShots();
            game.CheckHits();
            game.MoveRocks();
            game.UpdateScoreboard();

            // The phases must run in the same order as above. MoveAnts and UpdateScoreboard are
            // the game's own on both sides, so this test does not check them independently.
            model.m_random.Seed(seed * 7919u + tick);
            model.MoveAnts();
            reference::MoveShots(model);
            reference::CheckHits(model);
            reference::MoveRocks(model);
            model.UpdateScoreboard();

            ExpectSameGame(game, model, tick);
            if (::testing::Test::HasFatalFailure())
                return;
        }
        EXPECT_GT(game.m_hits[0] + game.m_hits[1], 0);  // the matches did fight
    }
}

}  // namespace
