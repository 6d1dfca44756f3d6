#include <array>
#include <string>
#include <vector>

#include "bench/reference_players.h"
#include "game/computer.h"
#include "game/geometry.h"
#include "tests/game/game_fixture.h"

// Test names and messages name a level as players do.
void PrintTo(ComputerLevel level, std::ostream* os) {
    *os << ComputerLevelName(level);
}

namespace {

constexpr unsigned kOwnKeys[kPlayers][5] = {
    {vk::kLeft, vk::kRight, vk::kUp, vk::kDown, vk::kEnter},
    {vk::kA, vk::kD, vk::kW, vk::kS, vk::kU},
};

bool IsOwnKey(int player, unsigned key) {
    for (unsigned own : kOwnKeys[player]) {
        if (own == key) {
            return true;
        }
    }
    return false;
}

TEST_F(GameTest, ComputerSetsItsOwnFiveKeysAndNoOther) {
    for (int player = 0; player < kPlayers; ++player) {
        SCOPED_TRACE("player " + std::to_string(player + 1));
        CComputerPlayer computer(player, ComputerLevel::Hard);
        // Everything held, as if the keyboard pressed it all: the computer's
        // own entries become its choice, the others stay.
        game.g_keyDown.fill(1);
        computer.PlayTick(game);
        const auto& keys = kOwnKeys[player];
        EXPECT_FALSE(game.g_keyDown[keys[0]] == 1 && game.g_keyDown[keys[1]] == 1);
        EXPECT_FALSE(game.g_keyDown[keys[2]] == 1 && game.g_keyDown[keys[3]] == 1);
        int held = 0;
        for (unsigned key : keys) {
            held += game.g_keyDown[key];
        }
        EXPECT_LT(held, 5);
        for (unsigned key = 0; key < kKeyCount; ++key) {
            if (!IsOwnKey(player, key)) {
                EXPECT_EQ(game.g_keyDown[key], 1) << "key " << key;
            }
        }

        computer.Release(game);
        for (unsigned key = 0; key < kKeyCount; ++key) {
            EXPECT_EQ(game.g_keyDown[key], IsOwnKey(player, key) ? 0 : 1) << "key " << key;
        }
    }
}

// Small positions where the right move is plain. The computer plays Player 2
// against a Player 1 that stands still, among the parked rocks.
struct Position {
    const char* name;
    GamePoint me;
    std::int32_t heading;  // the first picture of Player 2's heading
    GamePoint other;
    RockInfo rock;    // replaces parked rock 0
    ShotInfo threat;  // Player 1's shot in slot 0
    enum Expect { kFires, kTurnsAndFires, kTakesNoHit } expect;
    // For kTakesNoHit: the move that would cost a half hit there, held.
    PlayerKeys naive{};
};

void PrintTo(const Position& c, std::ostream* os) {
    *os << c.name;
}

constexpr std::int32_t kRight = 21, kLeft = 18, kUp = 12, kDownRight = 11;
constexpr RockInfo kFarRock{0, {90, 300}, 0, 1, 1};
constexpr ShotInfo kNoShot{{0, 0}, kShotIdle, 0, 0, 1};

const Position kPositions[] = {
    {"LinedUpOnARow", {100, 150}, kRight, {400, 150}, kFarRock, kNoShot, Position::kFires},
    {"LinedUpOnADiagonal", {100, 50}, kDownRight, {300, 240}, kFarRock, kNoShot, Position::kFires},
    {"FacingAway", {100, 150}, kLeft, {400, 150}, kFarRock, kNoShot, Position::kTurnsAndFires},
    // Turning to fire would brush the rock.
    {"ARockBesideTheTurn",
     {100, 150},
     kLeft,
     {400, 150},
     {0, {150, 108}, 0, 1, 1},
     kNoShot,
     Position::kTakesNoHit,
     {1, 0, true}},
    {"ARockFallingOnIt",
     {100, 100},
     kUp,
     {450, 20},
     {0, {100, 52}, 3, 1, 1},
     kNoShot,
     Position::kTakesNoHit},
    {"AShotComingAlongItsRow",
     {200, 150},
     kUp,
     {500, 330},
     kFarRock,
     {{290, 172}, 0, -15, 0, 1},
     Position::kTakesNoHit},
    {"AShotComingDownItsColumn",
     {200, 150},
     kUp,
     {500, 330},
     kFarRock,
     {{225, 70}, 0, 0, 15, 1},
     Position::kTakesNoHit},
};

class ComputerPositionTest
    : public GameTest,
      public ::testing::WithParamInterface<std::tuple<Position, ComputerLevel>> {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ParkRocks();
        const Position& c = std::get<0>(GetParam());
        game.m_ants[1].pt = c.me;
        game.m_ants[1].nFrame = c.heading;
        game.m_ants[0].pt = c.other;
        game.m_rocks[0] = c.rock;
        game.m_shots[0][0] = c.threat;
    }

    static int HalfHitsTaken(const GameState& played) {
        return 2 * played.m_hits[1] + played.m_halfHit[1];
    }

    // Ticks of a game with the computer at Player 2's keys, or the same keys held.
    static void Play(GameState& played, CComputerPlayer* computer, PlayerKeys held, int ticks) {
        for (int i = 0; i < ticks; ++i) {
            if (computer != nullptr) {
                computer->PlayTick(played);
            } else {
                const bool down[] = {held.dx<0, held.dx> 0, held.dy<0, held.dy> 0, held.fire};
                for (int k = 0; k < 5; ++k) {
                    down[k] ? played.KeyDown(kOwnKeys[1][k]) : played.KeyUp(kOwnKeys[1][k]);
                }
            }
            played.AdvanceTick();
        }
    }
};

TEST_P(ComputerPositionTest, MakesThePlainMove) {
    const Position& c = std::get<0>(GetParam());
    CComputerPlayer computer(1, std::get<1>(GetParam()));
    if (c.expect == Position::kTakesNoHit) {
        // The naive move costs a half hit within a few ticks; the computer's play does not.
        GameState naive = game;
        Play(naive, nullptr, c.naive, 8);
        ASSERT_GT(HalfHitsTaken(naive), 0) << "the position is no threat";
        Play(game, &computer, {}, 8);
        EXPECT_EQ(HalfHitsTaken(game), 0);
        return;
    }
    const PlayerKeys keys = computer.Decide(game);
    switch (c.expect) {
        case Position::kFires:
            EXPECT_TRUE(keys.fire);
            break;
        case Position::kTurnsAndFires:
            EXPECT_EQ(keys, (PlayerKeys{1, 0, true}));
            break;
        case Position::kTakesNoHit:
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(Positions, ComputerPositionTest,
                         ::testing::Combine(::testing::ValuesIn(kPositions),
                                            ::testing::Values(ComputerLevel::Normal,
                                                              ComputerLevel::Hard)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    ComputerLevelName(std::get<1>(info.param));
                         });

// Up-left of the other ant, 40 pixels of x - y off its diagonal: the line
// seems to cross the other's square, but a diagonal shot steps past its
// corner. Hard, which aims exactly, does not stand there firing.
TEST_F(GameTest, HardHoldsItsFireWhereADiagonalShotStepsPastTheSquare) {
    ParkRocks();
    game.m_rocks[1].pt = {530, 330};  // out of the way of the shots
    game.m_ants[0].pt = {20, 175};
    game.m_ants[1].pt = {140, 255};
    game.m_ants[1].nFrame = 2;  // Player 2 faces up-left
    GameState firing = game;
    for (int i = 0; i < 30; ++i) {
        HoldKeys(firing, 1, {0, 0, true});
        firing.AdvanceTick();
    }
    ASSERT_GT(firing.m_shotCursor[1], 10) << "no stream was fired";
    ASSERT_EQ(2 * firing.m_hits[0] + firing.m_halfHit[0], 0) << "the stream strikes";

    CComputerPlayer computer(1, ComputerLevel::Hard);
    EXPECT_FALSE(computer.Decide(game).fire);
}

// A stream of shots on its row, from an ant that faces it and holds its fire:
// every level steps out of it instead of standing to trade shots, which
// costs half hits within the same ticks.
class ComputerStreamTest : public GameTest, public ::testing::WithParamInterface<ComputerLevel> {};

TEST_P(ComputerStreamTest, StepsOutOfAStreamOnItsRow) {
    ParkRocks();
    game.m_ants[0].pt = {420, 150};
    game.m_ants[0].nFrame = 42;  // Player 1 faces left, at Player 2
    game.m_ants[1].pt = {100, 150};
    game.m_ants[1].nFrame = 23;  // Player 2 faces right, at Player 1
    // The stream is under way when the computer sits down.
    for (int i = 0; i < 6; ++i) {
        HoldKeys(game, 0, {0, 0, true});
        game.AdvanceTick();
    }
    constexpr int kTicks = 40;
    GameState trading = game;
    for (int i = 0; i < kTicks; ++i) {
        HoldKeys(trading, 0, {0, 0, true});
        HoldKeys(trading, 1, {0, 0, true});
        trading.AdvanceTick();
    }
    ASSERT_GT(2 * trading.m_hits[1] + trading.m_halfHit[1], 2) << "the stream is no threat";

    CComputerPlayer computer(1, GetParam());
    for (int i = 0; i < kTicks; ++i) {
        HoldKeys(game, 0, {0, 0, true});
        computer.PlayTick(game);
        game.AdvanceTick();
    }
    EXPECT_EQ(2 * game.m_hits[1] + game.m_halfHit[1], 0);
    // Off the row: both launch points miss its square.
    const std::int32_t y = game.m_ants[1].pt.y;
    EXPECT_TRUE(y > 150 + kFarLaunch || y + kAntBox <= 150 + kNearLaunch) << "y " << y;
}

INSTANTIATE_TEST_SUITE_P(Levels, ComputerStreamTest,
                         ::testing::Values(ComputerLevel::Easy, ComputerLevel::Normal,
                                           ComputerLevel::Hard),
                         [](const auto& info) { return ComputerLevelName(info.param); });

// The reference players of the duels tool against each level over a few
// seeds (the computer is Player 2 on odd seeds); kestrove-duels plays a hundred.
struct Tally {
    int won = 0;  // by the reference player
    int lost = 0;
};

Tally AgainstLevel(DuelPlayer (*reference)(int player), ComputerLevel level, int seeds) {
    Tally tally;
    for (int seed = 1; seed <= seeds; ++seed) {
        const int me = seed % 2;
        const DuelPlayer computer = Computer(me, level);
        const DuelPlayer them = reference(1 - me);
        const DuelResult r = PlayDuel(static_cast<unsigned>(seed), me == 0 ? computer : them,
                                      me == 1 ? computer : them, 6000);
        tally.won += r.winner == 1 - me;
        tally.lost += r.winner == me;
    }
    return tally;
}

constexpr int kTableSeeds = 8;

TEST(ComputerReference, TheStanderLosesToNormalAndHardAlwaysAndToEasyMostly) {
    const auto stander = [](int p) { return Stander(p); };
    EXPECT_EQ(AgainstLevel(stander, ComputerLevel::Hard, kTableSeeds).lost, kTableSeeds);
    EXPECT_EQ(AgainstLevel(stander, ComputerLevel::Normal, kTableSeeds).lost, kTableSeeds);
    EXPECT_GE(2 * AgainstLevel(stander, ComputerLevel::Easy, kTableSeeds).lost, kTableSeeds);
}

TEST(ComputerReference, ALatePlayerBeatsEasyHalfTheTimeAndFindsTheLevelsInOrder) {
    for (bool anticipates : {false, true}) {
        SCOPED_TRACE(anticipates ? "anticipating" : "reacting to what it saw");
        DuelPlayer (*reactive)(int) = anticipates ? [](int p) { return Reactive(p, true); }
                                                  : [](int p) { return Reactive(p, false); };
        const int easy = AgainstLevel(reactive, ComputerLevel::Easy, kTableSeeds).won;
        const int normal = AgainstLevel(reactive, ComputerLevel::Normal, kTableSeeds).won;
        const int hard = AgainstLevel(reactive, ComputerLevel::Hard, kTableSeeds).won;
        // Even the player who reacts to what it saw 240 ms ago wins half its games on easy.
        EXPECT_GE(2 * easy, kTableSeeds);
        EXPECT_GT(easy, normal);
        EXPECT_GE(normal, hard);
    }
}

// One game: each side is a computer or stands still; the winner's index, or
// -1 if no one has won within the limit.
struct Match {
    int winner = -1;
    int ticks = 0;
};

Match PlayMatch(unsigned seed, CComputerPlayer* p1, CComputerPlayer* p2, int limit,
                GameState* end = nullptr) {
    FakeWindow window;
    GameState game;
    game.m_random.Seed(seed);
    game.SetWindow(&window);
    game.SetupGame();
    Match match;
    while (match.ticks < limit && window.calls.empty()) {
        for (CComputerPlayer* computer : {p1, p2}) {
            if (computer != nullptr) {
                computer->PlayTick(game);
            }
        }
        game.AdvanceTick();
        game.CheckWinner();
        ++match.ticks;
    }
    if (!window.calls.empty()) {
        match.winner = window.calls.back() == "Box The Winner is Player 1" ? 0 : 1;
    }
    if (end != nullptr) {
        *end = game;
    }
    return match;
}

TEST(ComputerGame, EachLevelBeatsAStandingAnt) {
    for (ComputerLevel level : {ComputerLevel::Easy, ComputerLevel::Normal, ComputerLevel::Hard}) {
        for (unsigned seed : {1u, 2u, 3u, 4u}) {
            SCOPED_TRACE(std::string(ComputerLevelName(level)) + ", seed " + std::to_string(seed));
            const int side = static_cast<int>(seed % 2);
            CComputerPlayer computer(side, level);
            const Match match = PlayMatch(seed, side == 0 ? &computer : nullptr,
                                          side == 1 ? &computer : nullptr, 6000);
            EXPECT_EQ(match.winner, side);
        }
    }
}

TEST(ComputerGame, SameSeedSameGame) {
    GameState first;
    GameState second;
    CComputerPlayer hard1(0, ComputerLevel::Hard);
    CComputerPlayer normal1(1, ComputerLevel::Normal);
    const Match a = PlayMatch(31, &hard1, &normal1, 3000, &first);
    CComputerPlayer hard2(0, ComputerLevel::Hard);
    CComputerPlayer normal2(1, ComputerLevel::Normal);
    const Match b = PlayMatch(31, &hard2, &normal2, 3000, &second);
    EXPECT_GT(a.ticks, 100);
    EXPECT_EQ(a.ticks, b.ticks);
    EXPECT_EQ(a.winner, b.winner);
    EXPECT_EQ(first.m_ants, second.m_ants);
    EXPECT_EQ(first.m_rocks, second.m_rocks);
    EXPECT_EQ(first.m_shots, second.m_shots);
    EXPECT_EQ(first.m_halfHit, second.m_halfHit);
    EXPECT_EQ(first.g_keyDown, second.g_keyDown);
}

// The rocks' random numbers stay the seed's: a long game with the computer at
// Player 2 and the same key presses replayed with no computer give the same
// rocks at every tick and leave the generator at the same place.
TEST(ComputerGame, DrawsNothingFromTheGamesGenerator) {
    constexpr int kTicks = 1500;
    GameState played;
    played.m_random.Seed(5);
    played.SetupGame();
    CComputerPlayer computer(1, ComputerLevel::Hard);
    CComputerPlayer opponent(0, ComputerLevel::Easy);
    std::vector<std::array<std::int32_t, kKeyCount>> keys;
    std::vector<std::vector<RockInfo>> rocks;
    for (int i = 0; i < kTicks; ++i) {
        opponent.PlayTick(played);
        computer.PlayTick(played);
        keys.push_back(played.g_keyDown);
        played.AdvanceTick();
        played.CheckWinner();
        rocks.push_back(played.m_rocks);
    }
    const int nextDraw = played.m_random.Next();

    GameState replayed;
    replayed.m_random.Seed(5);
    replayed.SetupGame();
    int redrawn = 0;  // rocks placed anew, each from the generator
    for (int i = 0; i < kTicks; ++i) {
        replayed.g_keyDown = keys[i];
        replayed.AdvanceTick();
        replayed.CheckWinner();
        ASSERT_EQ(replayed.m_rocks, rocks[i]) << "tick " << i;
        for (int r = 0; r < GameState::g_nRocks && i > 0; ++r) {
            redrawn += rocks[i][r].pt.x != rocks[i - 1][r].pt.x;
        }
    }
    EXPECT_EQ(replayed.m_random.Next(), nextDraw);
    EXPECT_GT(redrawn, 5);
}

}  // namespace
