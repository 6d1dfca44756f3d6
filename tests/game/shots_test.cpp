/*
 * Checks MoveShots, which fires for a held attack key and flies every shot that is not idle. The
 * phase is called directly, so ants and rocks stay where a test puts them. Launch point, cadence
 * counter and slot cursor carry over from tick to tick, and the tests follow them through a held
 * key, a full round of the slots, a released key and a new setup. Others place shots by hand to
 * check flight and pictures.
 */
#include "tests/game/game_fixture.h"

namespace {

TEST_F(GameTest, FirstThreeShotsOfAHeldEnter) {
    Hold({vk::kEnter});
    game.MoveShots();
    // The near point is the ant's position plus 15 on both axes: (535, 190). The new shot flies in
    // the same tick, so it already stands at x = 520.
    EXPECT_EQ(game.m_shots[0][0], (ShotInfo{{520, 190}, 1, -15, 0, 1}));
    // A shot from the near point clears the flag of the next slot, which makes the next shot start
    // from the far point.
    EXPECT_EQ(game.m_shots[0][1].bNearLaunch, 0);
    EXPECT_EQ(game.g_shotTick[0], 2);
    EXPECT_EQ(game.m_shotCursor[0], 0);

    game.MoveShots();
    EXPECT_EQ(game.m_shots[0][0], (ShotInfo{{505, 190}, 0, -15, 0, 1}));
    EXPECT_EQ(game.g_shotTick[0], 0);
    EXPECT_EQ(game.m_shotCursor[0], 1);

    game.MoveShots();
    // The far point is the ant's position plus 35: (555, 210), then one step left to 540. A far
    // shot sets the next slot's flag, so the two points alternate.
    EXPECT_EQ(game.m_shots[0][1], (ShotInfo{{540, 210}, 1, -15, 0, 0}));
    EXPECT_EQ(game.m_shots[0][2].bNearLaunch, 1);
}

TEST_F(GameTest, PlayerTwosFirstShotFliesRight) {
    Hold({vk::kU});
    game.MoveShots();
    EXPECT_EQ(game.m_shots[1][0], (ShotInfo{{50, 190}, 3, 15, 0, 1}));
    EXPECT_EQ(game.m_shots[0][0].nState, 5);  // Player 1 fired nothing
}

struct HeadingCase {
    int heading;
    std::int32_t dx, dy;
};

void PrintTo(const HeadingCase& c, std::ostream* os) {
    *os << "heading " << c.heading;
}

class HeadingTest : public GameTest, public ::testing::WithParamInterface<HeadingCase> {};

TEST_P(HeadingTest, EveryPictureOfAHeadingAimsTheSameWay) {
    const HeadingCase& c = GetParam();
    Hold({vk::kEnter, vk::kU});
    for (int player = 0; player < 2; ++player) {
        for (int i = 0; i < 3; ++i) {
            // Three pictures share a heading, and player 1's pictures start at 24. The starting
            // picture 42 is (42 - 24) / 3 = heading 6, to the left; player 2's 23 is heading 7, to
            // the right.
            const std::int32_t frame = (player == 0 ? 24 : 0) + 3 * c.heading + i;
            SCOPED_TRACE("frame " + std::to_string(frame));
            game.SetupGame();
            // The setup has just released the keys, so they are held again.
            Hold({vk::kEnter, vk::kU});
            // The setup keeps the cadence counter. Left at 2 by the previous shot, it would make
            // this tick pass without firing.
            game.g_shotTick = {0, 0};
            game.m_ants[player].nFrame = frame;
            game.MoveShots();
            EXPECT_EQ(game.m_shots[player][0].nDx, c.dx);
            EXPECT_EQ(game.m_shots[player][0].nDy, c.dy);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Headings, HeadingTest,
                         ::testing::Values(HeadingCase{0, -15, -15}, HeadingCase{1, 15, -15},
                                           HeadingCase{2, -15, 15}, HeadingCase{3, 15, 15},
                                           HeadingCase{4, 0, -15}, HeadingCase{5, 0, 15},
                                           HeadingCase{6, -15, 0}, HeadingCase{7, 15, 0}));

TEST_F(GameTest, CursorWrapsAfterSlot140) {
    Hold({vk::kEnter});
    int fired = 0;
    // A held key fires on every other tick, so 282 ticks give 141 shots, filling slots 0 to 140.
    for (int tick = 0; tick < 2 * 141; ++tick) {
        game.MoveShots();
        fired += tick % 2 == 0;
    }
    EXPECT_EQ(fired, 141);
    EXPECT_NE(game.m_shots[0][140].nState, 5);
    EXPECT_EQ(game.m_shots[0][141].bNearLaunch, 0);  // cleared by slot 140
    for (int k = 141; k < 150; ++k) {
        EXPECT_EQ(game.m_shots[0][k].nState, 5);
    }
    EXPECT_EQ(game.m_shotCursor[0], 0);

    // Slot 0 still has its flag set, so the shot after slot 140 also starts near: two near shots
    // in a row at the wrap. Moving the ant tells the new shot from the old one.
    game.m_ants[0].pt = {300, 100};
    game.MoveShots();  // the 142nd shot replaces slot 0 from the near point
    EXPECT_EQ(game.m_shots[0][0].pt.x, 300 + 15 - 15);
    EXPECT_EQ(game.m_shots[0][0].pt.y, 100 + 15);
    game.MoveShots();
    game.MoveShots();  // the 143rd from the far point
    EXPECT_EQ(game.m_shots[0][1].pt.x, 300 + 35 - 15);
}

TEST_F(GameTest, NewGameInheritsAFiringTickCounter) {
    Hold({vk::kEnter});
    game.MoveShots();  // a firing tick leaves the counter at 2
    game.SetupGame();
    Hold({vk::kEnter});
    // The inherited counter of 2 makes this a tick without a shot, and it moves the cursor on. The
    // first shot of the new game therefore goes to slot 1, not 0.
    game.MoveShots();
    for (const ShotInfo& shot : game.m_shots[0]) {
        EXPECT_EQ(shot.nState, 5);
    }
    EXPECT_EQ(game.m_shotCursor[0], 1);
    game.MoveShots();
    EXPECT_EQ(game.m_shots[0][1].nState, 1);
    // Slot 1's flag had been cleared by the shot before the setup; the setup set it again, hence
    // the near point.
    EXPECT_EQ(game.m_shots[0][1].pt.x, 520 + 15 - 15);  // near point
    EXPECT_EQ(game.m_shots[0][2].bNearLaunch, 0);
}

TEST_F(GameTest, ReleasedAttackKeyFreezesTheCadence) {
    Hold({vk::kEnter});
    game.MoveShots();
    Release({vk::kEnter});
    for (int i = 0; i < 5; ++i)
        game.MoveShots();
    // The counter only moves while the attack key is held, so it waits at 2 however many ticks
    // pass.
    EXPECT_EQ(game.g_shotTick[0], 2);
    EXPECT_EQ(game.m_shotCursor[0], 0);
}

TEST_F(GameTest, ShotsFlyOnOffTheFieldAndIdleSlotsStay) {
    game.m_shots[0][3] = ShotInfo{{-400, 50}, 1, -15, 15, 1};
    // State 5 keeps a slot still even though it has a direction.
    game.m_shots[1][4] = ShotInfo{{10, 20}, 5, 15, 15, 1};
    game.MoveShots();
    EXPECT_EQ(game.m_shots[0][3], (ShotInfo{{-415, 65}, 0, -15, 15, 1}));
    EXPECT_EQ(game.m_shots[1][4], (ShotInfo{{10, 20}, 5, 15, 15, 1}));
    game.MoveShots();
    EXPECT_EQ(game.m_shots[0][3].nState, 1);
}

TEST_F(GameTest, BurstShotsFlyOnWithTheirPlayersPicture) {
    // State 4 lasts one tick: the shot moves on and returns to its player's first flight picture,
    // 0 for player 1 and 2 for player 2.
    game.m_shots[0][0] = ShotInfo{{100, 100}, 4, 15, 0, 1};
    game.m_shots[1][0] = ShotInfo{{100, 100}, 4, 0, 15, 1};
    game.MoveShots();
    EXPECT_EQ(game.m_shots[0][0], (ShotInfo{{115, 100}, 0, 15, 0, 1}));
    EXPECT_EQ(game.m_shots[1][0], (ShotInfo{{100, 115}, 2, 0, 15, 1}));
}

TEST_F(GameTest, AShotFlyingForeverKeepsADefinedPosition) {
    constexpr std::int32_t kFar = 1 << 24;
    game.m_shots[0][0] = ShotInfo{{kFar - 5, 100}, 0, 15, 0, 1};
    game.m_shots[1][0] = ShotInfo{{100, -kFar + 5}, 2, 0, -15, 1};
    for (int i = 0; i < 1000; ++i)
        game.MoveShots();
    // kFar - 5 + 15 = kFar + 10 is past the limit, so later ticks no longer add to it. Without a
    // stop, the 32-bit coordinate would overflow in the end.
    EXPECT_EQ(game.m_shots[0][0].pt.x, kFar + 10);  // one step beyond, then it stops
    EXPECT_EQ(game.m_shots[1][0].pt.y, -kFar - 10);
    EXPECT_EQ(game.m_shots[0][0].nState, 0);  // still flickering, an even count of ticks
    game.MoveShots();
    EXPECT_EQ(game.m_shots[0][0].nState, 1);
}

}  // namespace
