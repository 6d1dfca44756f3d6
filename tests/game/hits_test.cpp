/*
 * Checks how collisions turn into half hits, full hits, scoreboard marks and finally the winner
 * box. Each test starts from a freshly set up game with the rocks parked, changes only the state
 * it needs, calls the rule phases directly and reads the game's fields. CheckHits feeds m_halfHit,
 * m_hits and g_hitFlag; UpdateScoreboard turns g_hitFlag into marks in m_tokens; CheckWinner
 * starts from m_hits and speaks to the window. Index 0 is Player 1 throughout.
 */
#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/game/game_fixture.h"

namespace {

class HitTest : public GameTest {
protected:
    // The base set-up has to run first: parking then overwrites the rock and ant positions of the
    // new game, so the distances in the tests can be worked out by hand.
    void SetUp() override {
        GameTest::SetUp();
        ParkRocks();
    }
    ShotInfo& Shot(int player, int slot) { return game.m_shots[player][slot]; }
};

struct AntRockCase {
    // The ant's position minus the rock's, so {-42, -42} puts the ant up and to the left of the
    // rock.
    GamePoint offset;
    std::int32_t rockFrame;
    bool hit;
};

void PrintTo(const AntRockCase& c, std::ostream* os) {
    *os << "offset (" << c.offset.x << ", " << c.offset.y << ") rock frame " << c.rockFrame;
}

class AntRockTest : public HitTest, public ::testing::WithParamInterface<AntRockCase> {};

TEST_P(AntRockTest, AntTouchingAnIntactRockTakesHalfAHit) {
    const AntRockCase& c = GetParam();
    // Frames 0 to 5 are an intact rock and 6 upwards a burning one, so the active flag is set to
    // match the frame.
    const std::int32_t active = c.rockFrame < 6 ? 1 : 0;
    game.m_rocks[2] = RockInfo{c.rockFrame, {300, 150}, 1, 1, active};
    game.m_ants[0].pt = {300 + c.offset.x, 150 + c.offset.y};
    game.CheckHits();
    EXPECT_EQ(game.m_halfHit[0], c.hit ? 1 : 0);
    // A touched rock goes to frame 6 and turns inactive, which keeps it from costing another half
    // hit on the next call.
    EXPECT_EQ(game.m_rocks[2].nFrame, c.hit ? 6 : c.rockFrame);
    EXPECT_EQ(game.m_rocks[2].bActive, c.hit ? 0 : active);
    EXPECT_EQ(game.m_halfHit[1], 0);
}

// The reach is 42 on each axis, ends included, and the axes are judged separately: {42, 42} still
// touches although it is about 59 away in a straight line, while {43, 0} misses. The last two
// cases put the ant right on the rock, so only the burning frame can be what spares it.
INSTANTIATE_TEST_SUITE_P(
    Distances, AntRockTest,
    ::testing::Values(AntRockCase{{42, 42}, 0, true}, AntRockCase{{-42, -42}, 5, true},
                      AntRockCase{{43, 0}, 0, false}, AntRockCase{{0, -43}, 0, false},
                      AntRockCase{{0, 0}, 6, false}, AntRockCase{{0, 0}, 8, false}));

TEST_F(HitTest, SecondHalfMakesAFullHitAndMarksTheScoreboard) {
    game.m_rocks[2] = RockInfo{0, {300, 150}, 0, 1, 1};
    game.m_ants[0].pt = {300, 150};
    game.CheckHits();
    EXPECT_EQ(game.m_halfHit[0], 1);
    EXPECT_EQ(game.m_hits[0], 0);

    // Rock 2 is burning by now and cannot hurt again, so a second intact rock has to deliver the
    // other half.
    game.m_rocks[5] = RockInfo{3, {300, 150}, 0, 1, 1};
    game.CheckHits();
    EXPECT_EQ(game.m_halfHit[0], 0);
    EXPECT_EQ(game.m_hits[0], 1);
    EXPECT_EQ(game.g_hitFlag[0], 1);
    game.UpdateScoreboard();
    // Player 1's squares are tokens 11 to 18, filled from 18 down, and frame 10 is a marked
    // square. Marking uses up the flag.
    EXPECT_EQ(game.m_tokens[18].nFrame, 10);
    EXPECT_EQ(game.g_hitFlag[0], 0);
}

TEST_F(HitTest, AntTouchingSeveralRocksTakesHalfAHitForEach) {
    game.m_rocks[1] = RockInfo{0, {300, 150}, 0, 1, 1};
    game.m_rocks[2] = RockInfo{1, {330, 150}, 0, 1, 1};
    game.m_rocks[3] = RockInfo{2, {300, 180}, 0, 1, 1};
    // The ant is 10 or 20 away from each rock on either axis, so all three touch in one call. The
    // first gives a half, the second completes a full hit and clears the half, and the third
    // leaves a new half.
    game.m_ants[1].pt = {310, 160};
    game.CheckHits();
    EXPECT_EQ(game.m_hits[1], 1);
    EXPECT_EQ(game.m_halfHit[1], 1);
}

struct ShotBoxCase {
    const char* name;
    GamePoint shot;  // relative to the box's corner
    int rock;        // whose box, or -1 for the target ant's
    // 5 is a stopped or idle slot, 4 a burst still showing, and 1 the state the shot started in,
    // meaning that nothing stopped it.
    std::int32_t endState;
    std::int32_t halfHits;
};

void PrintTo(const ShotBoxCase& c, std::ostream* os) {
    *os << c.name;
}

class ShotBoxTest : public HitTest, public ::testing::WithParamInterface<ShotBoxCase> {};

TEST_P(ShotBoxTest, ShotsStopInBoxes) {
    const ShotBoxCase& c = GetParam();
    // Ant 1 stands at {0, 0} after parking, well clear of the rocks, so each case can meet only
    // the box it names.
    const GamePoint corner = c.rock < 0 ? game.m_ants[1].pt : game.m_rocks[c.rock].pt;
    Shot(0, 7) = ShotInfo{{corner.x + c.shot.x, corner.y + c.shot.y}, 1, 15, 0, 1};
    const RockInfo rockBefore = c.rock < 0 ? RockInfo{} : game.m_rocks[c.rock];
    game.CheckHits();
    EXPECT_EQ(Shot(0, 7).nState, c.endState);
    EXPECT_EQ(game.m_halfHit[1], c.halfHits);
    if (c.rock >= 0) {
        EXPECT_EQ(game.m_rocks[c.rock], rockBefore);  // shots never harm rocks
    }
}

// Boxes include their top left corner but not the far edge: a rock covers offsets 0 to 39 and an
// ant 0 to 44. A shot in rock 3 ends at 5 because the next rock's turn retires the burst, but rock
// 8 comes last, so its burst stays at 4.
INSTANTIATE_TEST_SUITE_P(Boxes, ShotBoxTest,
                         ::testing::Values(ShotBoxCase{"RockCorner", {0, 0}, 3, 5, 0},
                                           ShotBoxCase{"RockInnerEdge", {39, 39}, 3, 5, 0},
                                           ShotBoxCase{"RockRightOutside", {40, 10}, 3, 1, 0},
                                           ShotBoxCase{"RockBottomOutside", {10, 40}, 3, 1, 0},
                                           ShotBoxCase{"RockLeftOutside", {-1, 10}, 3, 1, 0},
                                           ShotBoxCase{"LastRockShowsABurst", {20, 20}, 8, 4, 0},
                                           ShotBoxCase{"AntCorner", {0, 0}, -1, 5, 1},
                                           ShotBoxCase{"AntInnerEdge", {44, 44}, -1, 5, 1},
                                           ShotBoxCase{"AntRightOutside", {45, 0}, -1, 1, 0},
                                           ShotBoxCase{"AntBottomOutside", {0, 45}, -1, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HitTest, BurstInTheLastRockFliesOnAfterTheNextMove) {
    const GamePoint corner = game.m_rocks[8].pt;
    Shot(0, 2) = ShotInfo{{corner.x + 1, corner.y + 1}, 0, 15, 0, 1};
    game.CheckHits();
    ASSERT_EQ(Shot(0, 2).nState, 4);
    game.MoveShots();
    // Only state 5 keeps a slot still, so the burst moves like a live shot: x goes from corner + 1
    // to corner + 16 and the state drops back to 0.
    EXPECT_EQ(Shot(0, 2), (ShotInfo{{corner.x + 16, corner.y + 1}, 0, 15, 0, 1}));
}

TEST_F(HitTest, ShotsNeverStrikeTheirOwnAnt) {
    Shot(0, 0) = ShotInfo{{game.m_ants[0].pt.x + 5, game.m_ants[0].pt.y + 5}, 1, 15, 0, 1};
    Shot(1, 0) = ShotInfo{{game.m_ants[1].pt.x + 5, game.m_ants[1].pt.y + 5}, 3, 15, 0, 1};
    game.CheckHits();
    EXPECT_EQ(Shot(0, 0).nState, 1);
    EXPECT_EQ(Shot(1, 0).nState, 3);
    EXPECT_EQ(game.m_halfHit, (std::array<std::int32_t, 2>{0, 0}));
}

TEST_F(HitTest, EachShotCountsOnceAgainstTheOtherPlayer) {
    game.m_ants[0].pt = game.m_rocks[0].pt;  // Player 1 inside rock 0's box
    // The shot lies in both rock 0's box and the ant's. Stopping in the rock does not shield the
    // ant, and the shot is retired before it could count again on a later rock's turn.
    Shot(1, 5) = ShotInfo{{game.m_ants[0].pt.x + 3, game.m_ants[0].pt.y + 3}, 2, 15, 0, 1};
    game.m_rocks[0].nFrame = 6;  // burning: the ant takes nothing from it
    game.m_rocks[0].bActive = 0;
    game.CheckHits();
    EXPECT_EQ(game.m_halfHit[0], 1);
    EXPECT_EQ(Shot(1, 5).nState, 5);
}

TEST_F(HitTest, IdleSlotsAndSlot140AreNeverStopped) {
    const GamePoint ant = game.m_ants[1].pt;
    Shot(0, 0) = ShotInfo{{ant.x + 1, ant.y + 1}, 5, 0, 0, 1};
    // Shots can be launched into slot 140, but the collision scan ends at 139, so a shot there
    // passes through rocks and ants alike.
    Shot(0, 140) = ShotInfo{{ant.x + 1, ant.y + 1}, 1, 0, 0, 1};
    Shot(1, 140) = ShotInfo{{game.m_rocks[8].pt.x, game.m_rocks[8].pt.y}, 2, 0, 0, 1};
    game.CheckHits();
    EXPECT_EQ(Shot(0, 0).nState, 5);
    EXPECT_EQ(Shot(0, 140).nState, 1);
    EXPECT_EQ(Shot(1, 140).nState, 2);
    EXPECT_EQ(game.m_halfHit[1], 0);
}

TEST_F(HitTest, TwoFullHitsInOneTickMarkOneSquare) {
    // The waiting half plus three touched rocks makes four halves, hence two full hits. The flag
    // is not a count, so both hits share one mark and the second update finds nothing to do.
    game.m_halfHit[0] = 1;
    for (int i = 0; i < 3; ++i) {
        game.m_rocks[i] = RockInfo{0, {300 + 10 * i, 150}, 0, 1, 1};
    }
    game.m_ants[0].pt = {310, 150};
    game.CheckHits();
    EXPECT_EQ(game.m_hits[0], 2);
    game.UpdateScoreboard();
    game.UpdateScoreboard();
    int marked = 0;
    for (int a = 1; a <= 8; ++a)
        marked += game.m_tokens[10 + a].nFrame == 10;
    EXPECT_EQ(marked, 1);
}

TEST_F(HitTest, ScoreboardServesTheRowWithFewerMarksFirst) {
    // With both rows empty the tie goes to Player 1, and one call marks one square. Player 2's
    // row, tokens 1 to 8, is served by the next call.
    game.g_hitFlag = {1, 1};
    game.UpdateScoreboard();
    EXPECT_EQ(game.m_tokens[18].nFrame, 10);
    EXPECT_EQ(game.m_tokens[8].nFrame, 9);
    game.UpdateScoreboard();
    EXPECT_EQ(game.m_tokens[8].nFrame, 10);
    EXPECT_EQ(game.g_hitFlag, (std::array<std::int32_t, 2>{0, 0}));

    game.g_hitFlag = {1, 0};
    game.m_tokens[17].nFrame = 10;
    game.UpdateScoreboard();
    EXPECT_EQ(game.m_tokens[16].nFrame, 10);  // skips the marked square
}

TEST_F(HitTest, FullRowLeavesTheFlagSet) {
    for (int a = 1; a <= 8; ++a)
        game.m_tokens[a].nFrame = 10;
    game.g_hitFlag = {0, 1};
    game.UpdateScoreboard();
    // With no free square the request is not consumed, so the flag outlives the call.
    EXPECT_EQ(game.g_hitFlag[1], 1);
}

// Eight full hits end the game for the other player; both at eight get a box
// each, Player 1's loss first; seven announce nothing.
struct WinnerCase {
    const char* what;
    std::array<std::int32_t, 2> hits;
    std::array<std::int32_t, 2> halfHit;
    std::vector<std::string> calls;
    // The counters afterwards, where the case says.
    std::optional<std::array<std::int32_t, 2>> hitsAfter;
    std::optional<std::array<std::int32_t, 2>> halfHitAfter;
    std::int32_t gameOver;
};

void PrintTo(const WinnerCase& c, std::ostream* os) {
    *os << c.what;
}

class WinnerTest : public HitTest, public ::testing::WithParamInterface<WinnerCase> {};

TEST_P(WinnerTest, EightFullHitsAnnounceTheOtherPlayer) {
    const WinnerCase& c = GetParam();
    game.m_hits = c.hits;
    game.m_halfHit = c.halfHit;
    game.CheckWinner();
    EXPECT_EQ(window.calls, c.calls);
    if (c.hitsAfter) {
        EXPECT_EQ(game.m_hits, *c.hitsAfter);
    }
    if (c.halfHitAfter) {
        EXPECT_EQ(game.m_halfHit, *c.halfHitAfter);
    }
    EXPECT_EQ(game.g_bGameOver, c.gameOver);
}

// In the first case only the loser's counters are cleared: hits {8, 5} become {0, 5} and halves
// {1, 1} become {0, 1}.
INSTANTIATE_TEST_SUITE_P(
    Hits, WinnerTest,
    ::testing::Values(
        WinnerCase{"eight",
                   {8, 5},
                   {1, 1},
                   {"KillTimer", "Box The Winner is Player 2"},
                   std::array<std::int32_t, 2>{0, 5},
                   std::array<std::int32_t, 2>{0, 1},
                   1},
        WinnerCase{
            "both at eight or more",
            {8, 9},
            {0, 0},
            {"KillTimer", "Box The Winner is Player 2", "KillTimer", "Box The Winner is Player 1"},
            std::nullopt,
            std::nullopt,
            1},
        WinnerCase{
            "seven", {7, 7}, {0, 0}, {}, std::array<std::int32_t, 2>{7, 7}, std::nullopt, 0}));

// The game over flag is set only after the box has been closed.
TEST_F(HitTest, GameOverIsSetAfterTheBoxCloses) {
    // Reads the flag at the moment the box is up. Starting from -1 makes the test fail as well if
    // no box is shown at all.
    struct Window : CGameWindow {
        GameState* game = nullptr;
        std::int32_t seenDuringBox = -1;
        void StartGameTimer() override {}
        void KillGameTimer() override {}
        void ShowWinner(const char*) override { seenDuringBox = game->g_bGameOver; }
    } probe;
    // ShowWinner reads through this pointer, so it must be set before CheckWinner runs.
    probe.game = &game;
    game.SetWindow(&probe);
    game.m_hits[1] = 8;
    game.CheckWinner();
    EXPECT_EQ(probe.seenDuringBox, 0);
    EXPECT_EQ(game.g_bGameOver, 1);
}

}  // namespace
