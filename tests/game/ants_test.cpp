/*
 * Checks how one call of MoveAnts turns the held keys into an ant's step and picture, without
 * running the rest of a tick. Tests hold keys, move, and read the position and nFrame back from
 * the game. The picture cyclers are part of GameState, and a diagonal one keeps its place when
 * SetupGame begins a new game, so the expected pictures depend on what was walked before.
 */
#include "tests/game/game_fixture.h"

namespace {

// The keys are held for the whole row, and the length of frames sets the number of ticks. A
// straight walk is back at its first picture on the fourth tick (36, 37, 38, 36), while a diagonal
// shows it twice in a row there (24, 25, 26, 24, 24). Opposite keys cancel the step but still
// choose a picture.
struct WalkCase {
    const char* name;
    std::vector<unsigned> keys;
    int ant;
    std::vector<std::int32_t> frames;  // one per tick
    GamePoint stepPerTick;
};

void PrintTo(const WalkCase& c, std::ostream* os) {
    *os << c.name;
}

class WalkTest : public GameTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(WalkTest, PicturesAndMovesTickByTick) {
    const WalkCase& c = GetParam();
    game.m_ants[c.ant].pt = {250, 150};  // room to move in every direction
    for (unsigned k : c.keys)
        game.KeyDown(k);
    for (std::size_t t = 0; t < c.frames.size(); ++t) {
        game.MoveAnts();
        const auto n = static_cast<std::int32_t>(t + 1);
        EXPECT_EQ(game.m_ants[c.ant].nFrame, c.frames[t]) << "tick " << n;
        EXPECT_EQ(game.m_ants[c.ant].pt.x, 250 + n * c.stepPerTick.x) << "tick " << n;
        EXPECT_EQ(game.m_ants[c.ant].pt.y, 150 + n * c.stepPerTick.y) << "tick " << n;
    }
}

// Ant 0 starts at 42 (left), ant 1 at 23 (right), cyclers at their first pictures.
INSTANTIATE_TEST_SUITE_P(
    Keys, WalkTest,
    ::testing::Values(
        WalkCase{"P1None", {}, 0, {42, 42}, {0, 0}},
        WalkCase{"P1Up", {vk::kUp}, 0, {36, 37, 38, 36}, {0, -10}},
        WalkCase{"P1Down", {vk::kDown}, 0, {41, 40, 39, 41}, {0, 10}},
        WalkCase{"P1Right", {vk::kRight}, 0, {47, 46, 45, 47}, {10, 0}},
        WalkCase{"P1LeftFromRest", {vk::kLeft}, 0, {43, 44, 42, 43}, {-10, 0}},
        WalkCase{"P1UpLeft", {vk::kUp, vk::kLeft}, 0, {24, 25, 26, 24, 24, 25, 26, 24}, {-10, -10}},
        WalkCase{"P1UpRight", {vk::kUp, vk::kRight}, 0, {29, 28, 27, 29, 29}, {10, -10}},
        WalkCase{"P1DownLeft", {vk::kDown, vk::kLeft}, 0, {30, 31, 32, 30, 30}, {-10, 10}},
        WalkCase{"P1DownRight", {vk::kDown, vk::kRight}, 0, {35, 34, 33, 35, 35}, {10, 10}},
        WalkCase{"P1UpDown", {vk::kUp, vk::kDown}, 0, {41, 41, 41}, {0, 0}},
        WalkCase{"P1LeftRight", {vk::kLeft, vk::kRight}, 0, {42, 42, 42}, {0, 0}},
        WalkCase{"P1UpDownLeft", {vk::kUp, vk::kDown, vk::kLeft}, 0, {30, 31, 32}, {-10, 0}},
        WalkCase{"P1AllFour",
                 {vk::kUp, vk::kDown, vk::kLeft, vk::kRight},
                 0,
                 {35, 34, 33, 35, 35},
                 {0, 0}},
        WalkCase{"P2W", {vk::kW}, 1, {12, 13, 14, 12}, {0, -10}},
        WalkCase{"P2S", {vk::kS}, 1, {17, 16, 15, 17}, {0, 10}},
        WalkCase{"P2DFromRest", {vk::kD}, 1, {22, 21, 23, 22}, {10, 0}},
        WalkCase{"P2A", {vk::kA}, 1, {18, 19, 20, 18}, {-10, 0}},
        WalkCase{"P2WA", {vk::kW, vk::kA}, 1, {0, 1, 2, 0, 0}, {-10, -10}},
        WalkCase{"P2WS", {vk::kW, vk::kS}, 1, {17, 17}, {0, 0}},
        WalkCase{"P2AD", {vk::kA, vk::kD}, 1, {18, 18}, {0, 0}},
        WalkCase{"P2AllFour", {vk::kW, vk::kS, vk::kA, vk::kD}, 1, {11, 10, 9, 11, 11}, {0, 0}},
        WalkCase{"P1KeysLeaveAnt2", {vk::kUp, vk::kLeft}, 1, {23, 23}, {0, 0}},
        WalkCase{"OtherKeysMoveNothing", {16, 17, 32}, 0, {42}, {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameTest, AllFourKeysStepEveryCycler) {
    Hold({vk::kUp, vk::kDown, vk::kLeft, vk::kRight});
    game.MoveAnts();
    game.MoveAnts();
    // With all four keys down the ant shows just the down-right pictures, yet the other cyclers
    // step too: two moves take 24, 29, 30 and 35 to 26, 27, 32 and 33. Player 2's stay at their
    // first pictures.
    EXPECT_EQ(game.g_diagFrame[0], (std::array<std::int32_t, 4>{26, 27, 32, 33}));
    EXPECT_EQ(game.g_diagFrame[1], (std::array<std::int32_t, 4>{0, 5, 6, 11}));
}

// A step over the edge is cut short, not refused: from y 335 a step of 10 would give 345, which
// becomes 340.
struct ClampCase {
    GamePoint start;
    unsigned key;
    GamePoint end;
};

void PrintTo(const ClampCase& c, std::ostream* os) {
    *os << "(" << c.start.x << ", " << c.start.y << ") key " << c.key;
}

class ClampTest : public GameTest, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(ClampTest, AntsStayInsideTheField) {
    const ClampCase& c = GetParam();
    // The row's key decides which ant is placed and checked, so a row with another of Player 2's
    // keys has to be added to this test as well.
    const int ant = c.key == vk::kW ? 1 : 0;
    game.m_ants[ant].pt = c.start;
    game.KeyDown(c.key);
    game.MoveAnts();
    EXPECT_EQ(game.m_ants[ant].pt.x, c.end.x);
    EXPECT_EQ(game.m_ants[ant].pt.y, c.end.y);
}

INSTANTIATE_TEST_SUITE_P(Edges, ClampTest,
                         ::testing::Values(ClampCase{{100, 335}, vk::kDown, {100, 340}},
                                           ClampCase{{100, 5}, vk::kW, {100, 0}},
                                           ClampCase{{545, 100}, vk::kRight, {550, 100}},
                                           ClampCase{{5, 100}, vk::kLeft, {0, 100}},
                                           ClampCase{{550, 340}, vk::kDown, {550, 340}}));

TEST_F(GameTest, RightArrowFromTheStartReachesTheEdgeAndWalksInPlace) {
    Hold({vk::kRight});
    // From 520 the fourth step would give 560 and is held at 550, but the picture still goes on
    // from 45 to 47.
    const std::int32_t xs[] = {530, 540, 550, 550};
    const std::int32_t frames[] = {47, 46, 45, 47};
    for (int t = 0; t < 4; ++t) {
        game.MoveAnts();
        EXPECT_EQ(game.m_ants[0].pt.x, xs[t]);
        EXPECT_EQ(game.m_ants[0].nFrame, frames[t]);
    }
}

TEST_F(GameTest, DiagonalCyclerResumesInTheNextGame) {
    Hold({vk::kUp, vk::kLeft});
    game.MoveAnts();  // 24
    game.MoveAnts();  // 25, the cycler now holds 26
    Release({vk::kUp, vk::kLeft});
    game.SetupGame();
    Hold({vk::kUp, vk::kLeft});
    game.MoveAnts();
    // A picture of 24 here would mean that SetupGame had set the cycler back.
    EXPECT_EQ(game.m_ants[0].nFrame, 26);
}

}  // namespace
