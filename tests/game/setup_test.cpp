/*
 * Checks the state SetupGame and NewGame leave behind, and how the key table takes key codes. A
 * first setup is compared with literal values, and rock placement with a plain reference algorithm
 * fed by the same seeds. A second setup is run on a game already played, to separate what is reset
 * from what carries over. The NewGame test uses a recording window to see the state at the moment
 * the timer starts.
 */
#include <cstdlib>
#include <string>
#include <vector>

// VK_SHIFT: a code in the key table that is no player's key.
#include "platform/ui/uidefs.h"
#include "tests/game/game_fixture.h"

namespace {

TEST_F(GameTest, FirstSetupPlacesAntsShotsAndScoreboard) {
    EXPECT_EQ(game.m_ants[0], (AntInfo{42, {520, 175}, 0, 1}));
    EXPECT_EQ(game.m_ants[1], (AntInfo{23, {20, 175}, 0, 1}));
    EXPECT_EQ(game.m_shotCursor, (std::array<std::int32_t, 2>{0, 0}));
    // An unused slot is at state 5 with its near-launch flag set; firing depends on both values.
    for (const auto& table : game.m_shots) {
        ASSERT_EQ(table.size(), 150u);
        for (const ShotInfo& shot : table) {
            EXPECT_EQ(shot, (ShotInfo{{0, 0}, 5, 0, 0, 1}));
        }
    }
    ASSERT_EQ(game.m_tokens.size(), 22u);
    // Each row takes ten slots but fills nine: row 1 uses 10 to 18 and leaves 19 at zero, as row 0
    // leaves 9.
    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(game.m_tokens[10 * row], (TokenInfo{row, {0, 20 * row}}));
        for (int j = 1; j <= 8; ++j) {
            EXPECT_EQ(game.m_tokens[10 * row + j], (TokenInfo{j + 1, {20 * j, 20 * row}}));
        }
    }
    for (int unused : {9, 19, 20, 21}) {
        EXPECT_EQ(game.m_tokens[unused], (TokenInfo{0, {0, 0}}));
    }
}

// The placement, read literally: draw, compare with every earlier rock, and
// start again from scratch at the first clash.
std::vector<RockInfo> ReferencePlacement(CGameRandom& random) {
    std::vector<RockInfo> rocks(9);
    // The order of these five draws is part of what is checked: swapping two of them would give
    // other rocks from the same seed.
    auto draw = [&random](RockInfo& r) {
        r.bActive = 1;
        r.nFrame = random.Next() % 6;
        r.pt.x = random.Next() % 390 + 90;
        r.pt.y = random.Next() % 400;
        r.nHeading = random.Next() % 2;
        r.nSpeed = random.Next() % 3;
    };
    draw(rocks[0]);
    for (int i = 1; i < 9; ++i) {
        bool clash = true;
        while (clash) {
            // A clash redraws all five values, not only the position, so each retry moves the
            // generator on by five numbers.
            draw(rocks[i]);
            clash = false;
            for (int j = 0; j < i && !clash; ++j) {
                // Both axes must be within 52 for a clash: rocks 52 apart on each axis are
                // redrawn, while 53 on either axis is enough.
                clash = std::abs(rocks[i].pt.x - rocks[j].pt.x) <= 52 &&
                        std::abs(rocks[i].pt.y - rocks[j].pt.y) <= 52;
            }
        }
    }
    return rocks;
}

TEST(Setup, RocksArePlacedApartWithinTheirRanges) {
    // Enough seeds that rocks exactly 52 and 53 pixels apart occur many times.
    for (unsigned seed = 1; seed <= 500; ++seed) {
        CGameRandom random;
        random.Seed(seed);
        const std::vector<RockInfo> expected = ReferencePlacement(random);
        // One more number from each generator shows whether both used equally many, which equal
        // rocks alone would not prove.
        const int afterReference = random.Next();

        GameState game;
        game.m_random.Seed(seed);
        game.SetupGame();
        ASSERT_EQ(game.m_rocks, expected) << "seed " << seed;
        ASSERT_EQ(game.m_random.Next(), afterReference)
            << "seed " << seed << " drew a different count";

        for (int i = 0; i < 9; ++i) {
            const RockInfo& r = game.m_rocks[i];
            // The bounds follow from the draws: x is 0 to 389 plus 90, so 90 to 479, and y is 0 to
            // 399.
            EXPECT_TRUE(r.pt.x >= 90 && r.pt.x <= 479 && r.pt.y >= 0 && r.pt.y <= 399);
            EXPECT_TRUE(r.nFrame >= 0 && r.nFrame <= 5 && r.nSpeed >= 0 && r.nSpeed <= 2);
            EXPECT_TRUE(r.nHeading == 0 || r.nHeading == 1);
            EXPECT_EQ(r.bActive, 1);
            for (int j = 0; j < i; ++j) {
                const RockInfo& o = game.m_rocks[j];
                EXPECT_FALSE(std::abs(r.pt.x - o.pt.x) <= 52 && std::abs(r.pt.y - o.pt.y) <= 52);
            }
        }
    }
}

TEST_F(GameTest, SecondSetupKeepsWhatTheFirstGameLeft) {
    // Nine ticks of both players firing, with player 1 also steering, give the shots, the cadence
    // counters and possibly the picture cyclers values that differ from a fresh game.
    Hold({vk::kEnter, vk::kU, vk::kUp, vk::kA});
    for (int i = 0; i < 9; ++i) {
        game.AdvanceTick();
    }
    // Values planted by hand: the spare field and the unused token must survive the setup, while
    // the hit counters and flags set below must go back to zero.
    game.m_ants[0].nSpare1 = 7;
    game.m_tokens[9] = {3, {4, 5}};
    const auto shotsBefore = game.m_shots;
    const auto diagBefore = game.g_diagFrame;
    const auto shotTickBefore = game.g_shotTick;
    game.m_hits = {3, 4};
    game.m_halfHit = {1, 1};
    game.g_hitFlag = {1, 1};

    game.SetupGame();

    for (int p = 0; p < 2; ++p) {
        for (int k = 0; k < 150; ++k) {
            // Only the state and the near-launch flag are reset; position and direction stay from
            // the last game.
            ShotInfo expected = shotsBefore[p][k];
            expected.nState = 5;
            expected.bNearLaunch = 1;
            EXPECT_EQ(game.m_shots[p][k], expected);
        }
    }
    EXPECT_EQ(game.g_diagFrame, diagBefore);
    EXPECT_EQ(game.g_shotTick, shotTickBefore);
    EXPECT_EQ(game.m_ants[0].nSpare1, 7);
    EXPECT_EQ(game.m_tokens[9], (TokenInfo{3, {4, 5}}));
    EXPECT_EQ(game.m_hits, (std::array<std::int32_t, 2>{0, 0}));
    EXPECT_EQ(game.m_halfHit, (std::array<std::int32_t, 2>{0, 0}));
    EXPECT_EQ(game.g_hitFlag, (std::array<std::int32_t, 2>{0, 0}));
}

TEST_F(GameTest, SetupReleasesEveryKey) {
    Hold({vk::kRight, 16, 255});
    game.SetupGame();
    for (std::int32_t entry : game.g_keyDown) {
        EXPECT_EQ(entry, 0);
    }
    game.AdvanceTick();
    EXPECT_EQ(game.m_ants[0].pt.x, 520);  // the held key counts as released
}

// File > New: the window starts the timer on a game already set up but not yet
// running; then the game runs, and an earlier winner's flag is gone.
TEST(NewGame, SetsUpThenStartsTheTimerThenRuns) {
    // Records each call as text. StartGameTimer reads the game through the pointer, so the pointer
    // has to be set before NewGame runs.
    struct Window : CGameWindow {
        const GameState* game = nullptr;
        std::vector<std::string> calls;
        void StartGameTimer() override {
            calls.push_back("SetTimer with " + std::to_string(game->m_ants.size()) +
                            " ants, running " + std::to_string(game->m_bRunning));
        }
        void KillGameTimer() override { calls.push_back("KillTimer"); }
        void ShowWinner(const char*) override { calls.push_back("Box"); }
    } window;
    GameState game;
    window.game = &game;
    game.SetWindow(&window);
    game.g_bGameOver = 1;
    game.g_keyDown[vk::kUp] = 1;

    game.NewGame();

    // The text shows the order: both ants exist when the timer starts, but the running flag is
    // still 0.
    EXPECT_EQ(window.calls, (std::vector<std::string>{"SetTimer with 2 ants, running 0"}));
    EXPECT_EQ(game.m_bRunning, 1);
    EXPECT_EQ(game.g_bGameOver, 0);
    EXPECT_EQ(game.g_keyDown[vk::kUp], 0);
}

TEST(Keys, CodesOutsideTheTableAreIgnored) {
    GameState game;
    // 256 is the first code past the table's 256 entries.
    game.KeyDown(256);
    game.KeyDown(100000);
    game.KeyDown(VK_SHIFT);
    for (unsigned code = 0; code < 256; ++code) {
        EXPECT_EQ(game.g_keyDown[code], code == VK_SHIFT ? 1 : 0);
    }
    game.KeyUp(VK_SHIFT);
    EXPECT_EQ(game.g_keyDown[VK_SHIFT], 0);
}

}  // namespace
