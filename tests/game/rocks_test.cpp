/*
 * Checks MoveRocks, the phase that moves, burns and respawns the rocks, by placing chosen rocks on
 * a field of parked ones and running the phase. Expected random values come from Draws, which runs
 * a second generator from the same seed, so a test can tell which number went into which field.
 * MoveRocksSeeded starts the game's own generator at that seed, and its return value, compared
 * with an entry of Draws, gives the count of numbers used.
 */
#include <ostream>

#include "tests/game/game_fixture.h"

namespace {

std::vector<int> Draws(unsigned seed, int count) {
    CGameRandom random;
    random.Seed(seed);
    std::vector<int> values;
    for (int i = 0; i < count; ++i)
        values.push_back(random.Next());
    return values;
}

class RockTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ParkRocks();
    }
    // Runs MoveRocks from a known seed and returns the next number the
    // generator gives, which tells how many numbers the phase drew.
    int MoveRocksSeeded(unsigned seed) {
        game.m_random.Seed(seed);
        game.MoveRocks();
        return game.m_random.Next();
    }
};

TEST_F(RockTest, RockLeavingTheBottomComesBackAtTheTop) {
    // 398 + 3 = 401 passes the limit of 400, so the rock wraps to y = -50. The three draws go to
    // x, picture and speed, in that order; the heading is kept.
    game.m_rocks[4] = RockInfo{2, {300, 398}, 3, 1, 1};
    const std::vector<int> r = Draws(77, 4);
    EXPECT_EQ(MoveRocksSeeded(77), r[3]);  // exactly three draws
    EXPECT_EQ(game.m_rocks[4], (RockInfo{r[1] % 6, {r[0] % 390 + 90, -50}, r[2] % 3 + 1, 1, 1}));
}

TEST_F(RockTest, RockAtTheLimitDoesNotWrapYet) {
    // 399 + 1 = 400 still counts as on the field. The second call reaches 401 and wraps, which
    // costs the three draws.
    game.m_rocks[4] = RockInfo{2, {300, 399}, 1, 1, 1};
    const std::vector<int> r = Draws(5, 4);
    EXPECT_EQ(MoveRocksSeeded(5), r[0]);  // no draw
    EXPECT_EQ(game.m_rocks[4].pt.y, 400);
    EXPECT_EQ(MoveRocksSeeded(5), r[3]);
    EXPECT_EQ(game.m_rocks[4].pt.y, -50);
}

TEST_F(RockTest, SmokeRespawnsWithFiveDrawsAndDoesNotMove) {
    // At picture 8 the rock is replaced, not moved. The five draws go to heading, x, picture, edge
    // and speed; an even fourth draw gives y = -50, an odd one 650 - 50 = 600.
    game.m_rocks[4] = RockInfo{8, {300, 200}, 2, 1, 0};
    const std::vector<int> r = Draws(9, 6);
    EXPECT_EQ(MoveRocksSeeded(9), r[5]);
    EXPECT_EQ(
        game.m_rocks[4],
        (RockInfo{r[2] % 6, {r[1] % 580 + 20, (r[3] % 2) * 650 - 50}, r[4] % 3 + 1, r[0] % 2, 1}));
}

TEST_F(RockTest, BurningRockAdvancesAndWrapsIntact) {
    game.m_rocks[4] = RockInfo{6, {300, 200}, 1, 1, 0};
    // Heading 0 goes up: -49 - 2 = -51 takes the rock off the top, so it returns at y = 400,
    // intact and with its heading kept.
    game.m_rocks[5] = RockInfo{7, {380, -49}, 2, 0, 0};
    const std::vector<int> r = Draws(3, 3);
    MoveRocksSeeded(3);
    EXPECT_EQ(game.m_rocks[4], (RockInfo{7, {300, 201}, 1, 1, 0}));
    EXPECT_EQ(game.m_rocks[5], (RockInfo{r[1] % 6, {r[0] % 390 + 90, 400}, r[2] % 3 + 1, 0, 1}));
}

struct TouchCase {
    GamePoint offset;
    bool destroyed;
};

void PrintTo(const TouchCase& c, std::ostream* os) {
    *os << "offset (" << c.offset.x << ", " << c.offset.y << ")";
}

class RockTouchTest : public RockTest, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(RockTouchTest, TouchingIntactRocksBurnTogether) {
    const TouchCase& c = GetParam();
    game.m_rocks[1] = RockInfo{1, {200, 150}, 0, 1, 1};
    game.m_rocks[6] = RockInfo{4, {200 + c.offset.x, 150 + c.offset.y}, 0, 1, 1};
    // Burning draws nothing, so the next number is still the seed's first.
    EXPECT_EQ(MoveRocksSeeded(1), Draws(1, 1)[0]);
    EXPECT_EQ(game.m_rocks[1].nFrame, c.destroyed ? 6 : 1);
    EXPECT_EQ(game.m_rocks[6].nFrame, c.destroyed ? 6 : 4);
    EXPECT_EQ(game.m_rocks[1].bActive, c.destroyed ? 0 : 1);
    EXPECT_EQ(game.m_rocks[6].bActive, c.destroyed ? 0 : 1);
}

// Rocks touch when both axis distances are at most 48. A distance of 49 on one axis is enough to
// spare them, even with 48 on the other.
INSTANTIATE_TEST_SUITE_P(Distances, RockTouchTest,
                         ::testing::Values(TouchCase{{48, 48}, true}, TouchCase{{-48, -48}, true},
                                           TouchCase{{48, -48}, true}, TouchCase{{0, 0}, true},
                                           TouchCase{{49, 0}, false}, TouchCase{{0, 49}, false},
                                           TouchCase{{-49, 48}, false}));

TEST_F(RockTest, IntactRockTouchingABurningOneIsSpared) {
    game.m_rocks[1] = RockInfo{6, {200, 150}, 0, 1, 0};
    game.m_rocks[2] = RockInfo{3, {210, 160}, 0, 1, 1};
    game.MoveRocks();
    EXPECT_EQ(game.m_rocks[1].nFrame, 7);
    EXPECT_EQ(game.m_rocks[2], (RockInfo{3, {210, 160}, 0, 1, 1}));
}

TEST_F(RockTest, ThirdRockOfACloseGroupSurvives) {
    game.m_rocks[0] = RockInfo{0, {200, 150}, 0, 1, 1};
    game.m_rocks[1] = RockInfo{1, {220, 160}, 0, 1, 1};
    // This rock is within 48 of both others, but those two burn each other first, and a burning
    // rock does not set fire to an intact one.
    game.m_rocks[2] = RockInfo{2, {210, 170}, 0, 1, 1};
    game.MoveRocks();
    EXPECT_EQ(game.m_rocks[0].nFrame, 6);
    EXPECT_EQ(game.m_rocks[1].nFrame, 6);
    EXPECT_EQ(game.m_rocks[2].nFrame, 2);
    EXPECT_EQ(game.m_rocks[2].bActive, 1);
}

TEST_F(RockTest, RocksDriftByTheirSpeedAndHeading) {
    game.m_rocks[3] = RockInfo{0, {250, 100}, 3, 0, 1};
    game.m_rocks[7] = RockInfo{5, {500, 100}, 2, 1, 1};
    game.MoveRocks();
    EXPECT_EQ(game.m_rocks[3].pt.y, 97);
    EXPECT_EQ(game.m_rocks[7].pt.y, 102);
    EXPECT_EQ(game.m_rocks[7].pt.x, 500);
}

}  // namespace
