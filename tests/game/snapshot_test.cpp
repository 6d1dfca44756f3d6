#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "game/input.h"
#include "game/random.h"
#include "game/snapshot.h"
#include "tests/game/game_fixture.h"

namespace {

// The Windows runtime's rand() after srand(seed): the generator the game was
// made with, so a seed gives the rocks it gave there.
TEST(GameRandom, FirstDrawsAreTheWindowsRuntimes) {
    struct Case {
        std::uint32_t seed;
        std::array<std::int32_t, 5> draws;
    };
    const Case cases[] = {
        {0, {38, 7719, 21238, 2437, 8855}},
        {1, {41, 18467, 6334, 26500, 19169}},
        {12345, {7584, 19164, 25795, 22125, 5828}},
    };
    for (const Case& c : cases) {
        CGameRandom random;
        random.Seed(c.seed);
        for (std::size_t i = 0; i < c.draws.size(); ++i) {
            EXPECT_EQ(random.Next(), c.draws[i]) << "seed " << c.seed << ", draw " << i;
        }
    }
}

TEST(GameRandom, UnseededIsSeedOneAndTheStateIsTheSeed) {
    CGameRandom unseeded;
    CGameRandom one;
    one.Seed(1);
    EXPECT_EQ(unseeded.State(), 1u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(unseeded.Next(), one.Next());
    }
    // Seeding with a state goes on from where that state stood: the largest
    // state and draws at the top of the range included.
    std::int32_t highest = 0;
    CGameRandom walker;
    walker.Seed(4294967295u);
    for (int i = 0; i < 100000; ++i) {
        CGameRandom copy;
        copy.Seed(walker.State());
        const std::int32_t next = walker.Next();
        ASSERT_EQ(copy.Next(), next);
        ASSERT_GE(next, 0);
        ASSERT_LE(next, CGameRandom::kMax);
        highest = std::max(highest, next);
    }
    EXPECT_EQ(highest, CGameRandom::kMax);
}

// The winner's box in a tick that has to be playable again: RunTick leaves
// the window alone and says which boxes to show; AnnounceWinners shows them
// as the tick of the rules would have.
TEST_F(GameTest, RunTickLeavesTheWinnersBoxToTheCaller) {
    struct Case {
        const char* name;
        std::array<std::int32_t, kPlayers> hits;
        std::vector<std::string> boxes;
    };
    const Case cases[] = {
        {"no winner", {7, 7}, {}},
        {"player 1 hit eight times", {8, 3}, {"The Winner is Player 2"}},
        {"player 2 hit eight times", {0, 8}, {"The Winner is Player 1"}},
        {"both at once", {8, 8}, {"The Winner is Player 2", "The Winner is Player 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game.NewGame();
        ParkRocks();
        GameState checked = game;
        window.calls.clear();
        game.m_hits = checked.m_hits = c.hits;
        game.m_halfHit = checked.m_halfHit = {1, 1};

        const WinnerBoxes boxes = game.RunTick();
        EXPECT_TRUE(window.calls.empty());
        ASSERT_EQ(boxes.count, static_cast<int>(c.boxes.size()));
        std::vector<std::string> expectedCalls;
        for (int i = 0; i < boxes.count; ++i) {
            EXPECT_EQ(boxes.texts[i], c.boxes[i]);
            expectedCalls.push_back("KillTimer");
            expectedCalls.push_back("Box " + c.boxes[i]);
        }
        // The same tick through the phases and the window's hooks ends alike.
        FakeWindow other;
        checked.SetWindow(&other);
        checked.AdvanceTick();
        checked.CheckWinner();
        EXPECT_EQ(other.calls, expectedCalls);
        EXPECT_EQ(SaveGame(game), SaveGame(checked));
        EXPECT_EQ(game.m_bTimerRunning, boxes.count == 0 ? 1 : 0);
        EXPECT_EQ(game.g_bGameOver, boxes.count == 0 ? 0 : 1);

        game.AnnounceWinners(boxes);
        EXPECT_EQ(window.calls, expectedCalls);
    }
}

// Every part of the state: changing any one value changes the hash, and a
// snapshot taken before the change puts it back.
TEST_F(GameTest, EveryValueCountsInTheHashAndComesBackWithASnapshot) {
    using Change = std::function<void(GameState&)>;
    struct Case {
        const char* name;
        Change change;
    };
    const Case cases[] = {
        {"field", [](GameState& g) { g.m_nHeight = 441; }},
        {"ant picture", [](GameState& g) { g.m_ants[1].nFrame = 22; }},
        {"ant spare", [](GameState& g) { g.m_ants[0].nSpare1 = 1; }},
        {"rock y", [](GameState& g) { g.m_rocks[8].pt.y += 1; }},
        {"rock heading", [](GameState& g) { g.m_rocks[3].nHeading ^= 1; }},
        {"unused token", [](GameState& g) { g.m_tokens[21].pt.x = 1; }},
        {"last shot slot", [](GameState& g) { g.m_shots[1][149].nDy = -15; }},
        {"near launch", [](GameState& g) { g.m_shots[0][7].bNearLaunch = 0; }},
        {"a table's size", [](GameState& g) { g.m_shots[0].pop_back(); }},
        {"cursor", [](GameState& g) { g.m_shotCursor[1] = 3; }},
        {"half hit", [](GameState& g) { g.m_halfHit[0] = 1; }},
        {"hits", [](GameState& g) { g.m_hits[1] = 2; }},
        {"running", [](GameState& g) { g.m_bRunning = 0; }},
        {"a key nothing reads", [](GameState& g) { g.g_keyDown[255] = 1; }},
        {"hit flag", [](GameState& g) { g.g_hitFlag[1] = 1; }},
        {"fire cadence", [](GameState& g) { g.g_shotTick[0] = 2; }},
        {"diagonal cycler", [](GameState& g) { g.g_diagFrame[1][3] = 10; }},
        {"game over", [](GameState& g) { g.g_bGameOver = 1; }},
        {"timer", [](GameState& g) { g.m_bTimerRunning = 0; }},
        {"generator", [](GameState& g) { g.m_random.Next(); }},
    };
    game.NewGame();
    for (int i = 0; i < 20; ++i) {
        game.RunTick();
    }
    const GameSnapshot before = SaveGame(game);
    const std::uint64_t hash = HashGame(game);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change(game);
        EXPECT_NE(HashGame(game), hash);
        EXPECT_NE(SaveGame(game), before);
        RestoreGame(game, before);
        EXPECT_EQ(HashGame(game), hash);
        EXPECT_EQ(SaveGame(game), before);
    }
    // Restoring leaves the game's window as it was.
    window.calls.clear();
    game.NewGame();
    EXPECT_EQ(window.calls, std::vector<std::string>{"SetTimer"});
}

TEST(Snapshot, RestoresIntoAGameOfAnyHistory) {
    // Before the first game the tables are empty; a snapshot of that empties
    // a game in progress, and one of a game fills a fresh state.
    GameState fresh;
    const GameSnapshot empty = SaveGame(fresh);
    GameState played;
    played.m_random.Seed(3);
    played.NewGame();
    for (int i = 0; i < 50; ++i) {
        played.RunTick();
    }
    const GameSnapshot snapshot = SaveGame(played);
    RestoreGame(fresh, snapshot);
    EXPECT_EQ(HashGame(fresh), HashGame(played));
    EXPECT_EQ(fresh.m_shots, played.m_shots);
    RestoreGame(played, empty);
    EXPECT_EQ(HashGame(played), HashGame(GameState()));
    EXPECT_TRUE(played.m_ants.empty());
    EXPECT_TRUE(played.m_shots[1].empty());
}

// Whole games, computer against computer, played in steps of eight ticks: at
// every step the game is saved, played on, put back and played again on the
// keys the seam delivered the first time, as a rollback does. Both playings
// must agree at every tick, to the winner's box.
TEST(Snapshot, EightTicksPlayedAgainFromASnapshotHashAlike) {
    struct Case {
        std::uint32_t seed;
        ComputerLevel p1, p2;
    };
    const Case cases[] = {
        {1, ComputerLevel::Hard, ComputerLevel::Normal},
        {2, ComputerLevel::Easy, ComputerLevel::Hard},
        {77, ComputerLevel::Normal, ComputerLevel::Normal},
        {4294967295u, ComputerLevel::Hard, ComputerLevel::Easy},
    };
    constexpr int kStep = 8;
    constexpr int kTickCap = 6000;
    for (const Case& c : cases) {
        SCOPED_TRACE("seed " + std::to_string(c.seed));
        GameState game;
        game.m_random.Seed(c.seed);
        game.NewGame();
        CComputerInput p1(0, c.p1);
        CComputerInput p2(1, c.p2);
        const std::array<CInputSource*, kPlayers> sources{&p1, &p2};
        int ticks = 0;
        int restores = 0;
        while (game.m_bTimerRunning == 1 && ticks < kTickCap) {
            const GameSnapshot start = SaveGame(game);
            std::array<std::vector<std::uint8_t>, kPlayers> delivered;
            std::vector<std::uint64_t> hashes;
            std::vector<int> boxes;
            for (int t = 0; t < kStep && game.m_bTimerRunning == 1; ++t) {
                const auto inputs = TakePlayerInputs(game, sources);
                delivered[0].push_back(inputs[0]);
                delivered[1].push_back(inputs[1]);
                boxes.push_back(game.RunTick().count);
                hashes.push_back(HashGame(game));
            }
            const GameSnapshot end = SaveGame(game);

            RestoreGame(game, start);
            ++restores;
            CReplayInput again1(delivered[0]);
            CReplayInput again2(delivered[1]);
            for (std::size_t t = 0; t < hashes.size(); ++t) {
                TakePlayerInputs(game, {&again1, &again2});
                ASSERT_EQ(game.RunTick().count, boxes[t]) << "tick " << ticks + t;
                ASSERT_EQ(HashGame(game), hashes[t]) << "tick " << ticks + t;
            }
            ASSERT_EQ(SaveGame(game), end);
            ticks += static_cast<int>(hashes.size());
        }
        EXPECT_EQ(game.g_bGameOver, 1) << "no winner in " << ticks << " ticks";
        EXPECT_GT(restores, 10);
    }
}

// The seam: what a source gives is what the key table holds for the tick,
// in the player's five entries and no others.
TEST(InputSeam, EachPlayersFiveKeysAndNoOther) {
    for (int player = 0; player < kPlayers; ++player) {
        for (unsigned bits = 0; bits <= kInputAll; ++bits) {
            SCOPED_TRACE("player " + std::to_string(player + 1) + ", bits " + std::to_string(bits));
            GameState game;
            game.g_keyDown.fill(1);
            const auto input = static_cast<std::uint8_t>(bits);
            WritePlayerInput(game, player, input);
            EXPECT_EQ(ReadPlayerInput(game, player), input);
            EXPECT_EQ(ReadPlayerInput(game, 1 - player), kInputAll);
            int cleared = 0;
            for (const std::int32_t down : game.g_keyDown) {
                cleared += down == 0;
            }
            EXPECT_EQ(cleared, 5 - std::popcount(bits));
        }
    }
}

// Each bit moves the ant or fires as its key does.
TEST_F(GameTest, TheBitsActAsTheKeysOfThePlayersTable) {
    struct Case {
        std::uint8_t input;
        GamePoint move;
        bool fires;
    };
    const Case cases[] = {
        {kInputUp, {0, -10}, false},   {kInputDown, {0, 10}, false},
        {kInputLeft, {-10, 0}, false}, {kInputRight, {10, 0}, false},
        {kInputFire, {0, 0}, true},    {kInputUp | kInputLeft | kInputFire, {-10, -10}, true},
    };
    for (const Case& c : cases) {
        for (int player = 0; player < kPlayers; ++player) {
            SCOPED_TRACE("player " + std::to_string(player + 1) + ", bits " +
                         std::to_string(c.input));
            game.SetupGame();
            game.g_shotTick.fill(0);  // the last case's firing carries over
            ParkRocks();
            game.m_ants[player].pt = {200, 200};
            const GamePoint other = game.m_ants[1 - player].pt;
            CReplayInput source({c.input});
            std::array<CInputSource*, kPlayers> sources{};
            sources[player] = &source;
            EXPECT_EQ(TakePlayerInputs(game, sources)[player], c.input);
            game.MoveAnts();
            game.MoveShots();
            EXPECT_EQ(game.m_ants[player].pt, (GamePoint{200 + c.move.x, 200 + c.move.y}));
            EXPECT_EQ(game.m_shots[player][0].nState != kShotIdle, c.fires);
            EXPECT_EQ(game.m_ants[1 - player].pt, other);
            EXPECT_EQ(game.m_shots[1 - player][0].nState, kShotIdle);
        }
    }
}

// The computer as a source gives the keys its PlayTick would press.
TEST(InputSeam, TheComputerSourceGivesWhatTheComputerPresses) {
    GameState asSource;
    asSource.m_random.Seed(9);
    asSource.NewGame();
    GameState pressed = asSource;
    CComputerInput source(1, ComputerLevel::Hard);
    CComputerPlayer computer(1, ComputerLevel::Hard);
    int pressing = 0;
    for (int i = 0; i < 400 && asSource.m_bTimerRunning == 1; ++i) {
        pressing += TakePlayerInputs(asSource, {nullptr, &source})[1] != 0;
        computer.PlayTick(pressed);
        ASSERT_EQ(asSource.g_keyDown, pressed.g_keyDown) << "tick " << i;
        asSource.RunTick();
        pressed.RunTick();
    }
    EXPECT_EQ(HashGame(asSource), HashGame(pressed));
    EXPECT_GT(pressing, 10);
}

}  // namespace
