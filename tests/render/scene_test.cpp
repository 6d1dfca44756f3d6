/*
 * Tests ComposeScene with the in-memory art of MakeFixtureArt, where a pixel's colour tells which
 * kind of picture it came from. The title tests need m_bRunning to be 0; the playfield tests build
 * on EmptyField and put records where they would be seen if drawn. A scene is composed into a
 * SceneBuffer and then compared with single source pixels, the whole playfield picture or
 * ReferenceScene. Several tests compose more than once into the same buffer, so that leftovers of
 * an earlier scene would show.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "render/scene.h"
#include "render/sceneart.h"
#include "scene_fixture.h"

namespace {

// Built once, on first use, and never deleted. The tests share it through a const reference, so
// its pictures stay as MakeFixtureArt made them.
const CSceneArt& Art() {
    static CSceneArt* art = [] {
        auto* made = new CSceneArt;
        MakeFixtureArt(*made);
        return made;
    }();
    return *art;
}

using Buffer = SceneBuffer;

// ASSERT_EQ leaves only this function, at the first wrong pixel. A caller that loops over scenes
// has to ask HasFatalFailure itself, or it would go on to the next one.
void ExpectScene(const Buffer& buffer, const std::vector<std::uint32_t>& expected) {
    for (int y = 0; y < kSceneHeight; ++y) {
        for (int x = 0; x < kSceneWidth; ++x) {
            ASSERT_EQ(buffer.At(x, y), expected[static_cast<std::size_t>(y * kSceneWidth + x)])
                << "pixel (" << x << ", " << y << ")";
        }
    }
}

TEST(TitleScene, FillsTheBufferAndRepeatsTheTopFortyRowsBelowRow399) {
    GameState game;  // before the first game: every table empty
    Buffer buffer;
    ComposeScene(buffer.dc, Art(), game);
    const CBitmap& title = Art().m_bmpTitle;
    for (int y = 0; y < kSceneHeight; ++y) {
        for (int x = 0; x < kSceneWidth; ++x) {
            ASSERT_EQ(buffer.At(x, y), Pixel(title, x, y % 400))
                << "pixel (" << x << ", " << y << ")";
        }
    }
}

TEST(TitleScene, IgnoresTheTablesOfAGameThatWasReset) {
    GameState game = EmptyField();
    // Both records would be plainly visible on the playfield: the ant's centre would fall on (125,
    // 125), the pixel checked at the end.
    game.m_ants[0].pt = {100, 100};
    game.m_tokens[1].pt = {20, 0};
    game.m_bRunning = 0;
    Buffer buffer;
    ComposeScene(buffer.dc, Art(), game);
    ExpectScene(buffer, ReferenceScene(Art(), game));
    EXPECT_EQ(buffer.At(125, 125), Pixel(Art().m_bmpTitle, 125, 125));
}

TEST(PlayfieldScene, IdleShotsAndSpritesOutsideTheFieldLeaveOnlyTheBackground) {
    GameState game = EmptyField();
    // Idle slots all over the field, and sprites far off every edge.
    for (int k = 0; k < 150; ++k) {
        // The points run down to (596, 447), so the last three slots, from k = 147 with y = 441,
        // also lie below the field.
        game.m_shots[0][k].pt = {k * 4, k * 3};
        game.m_shots[1][k].pt = {596 - k * 4, k * 2};
    }
    // The first four rocks just miss the field: at y = -50 the last row is -1, and x = 600 is the
    // first column past the right edge.
    game.m_rocks[0].pt = {0, -50};
    game.m_rocks[1].pt = {600, 0};
    game.m_rocks[2].pt = {-50, 200};
    game.m_rocks[3].pt = {100, 440};
    // Adding the cell size to INT_MAX overflows an int, so clipping has to cope with such points
    // without wrapping them back into view.
    game.m_rocks[4].pt = {INT_MAX, INT_MAX};
    game.m_rocks[5].pt = {INT_MIN, 0};
    game.m_ants[0].pt = {10000000, 5};
    game.m_ants[1].pt = {-10000000, 5};
    Buffer buffer;
    ComposeScene(buffer.dc, Art(), game);
    // The playfield picture is as large as the scene, so untouched background means equal memory
    // from the first pixel to the last.
    EXPECT_EQ(std::memcmp(buffer.bmp.Bits(), Art().m_bmpPlayfield.Bits(),
                          sizeof(std::uint32_t) * kSceneWidth * kSceneHeight),
              0);
}

// One overlap of two records and the pixel that decides it. The strip is a pointer to member, so
// the table of cases can be written without an art object; the test applies it to Art().
struct Cover {
    const char* name;
    std::function<void(GameState&)> place;
    int x, y;  // the pixel looked at
    // Which picture must show there: strip, cell size, frame, pixel in the cell.
    const CBitmap CSceneArt::*strip;
    int cell, frame, i, j;
};

class DrawOrder : public testing::TestWithParam<Cover> {};

TEST_P(DrawOrder, TheLaterKindOrRecordCoversTheEarlier) {
    const Cover& c = GetParam();
    GameState game = EmptyField();
    c.place(game);
    Buffer buffer;
    ComposeScene(buffer.dc, Art(), game);
    // Read straight from the strip, so this check does not depend on the order of the loops in
    // ReferenceScene. The comparison of the whole scene follows it.
    const std::uint32_t expected = CellPixel(Art().*c.strip, c.cell, c.frame, c.i, c.j);
    EXPECT_EQ(buffer.At(c.x, c.y), expected);
    ExpectScene(buffer, ReferenceScene(Art(), game));
}

INSTANTIATE_TEST_SUITE_P(Overlaps, DrawOrder,
                         testing::Values(Cover{"shot_covers_rock",
                                               [](GameState& g) {
                                                   g.m_rocks[8] = {1, {100, 100}, 0, 0, 1};
                                                   // Pixel (122, 122) is (2, 2) in the shot and (22,
                                                   // 22) in the rock. Both are opaque there, so the
                                                   // colour shows which was drawn last.
                                                   g.m_shots[0][0] = {{120, 120}, 0, 0, 0, 1};
                                               },
                                               122, 122, &CSceneArt::m_bmpShots, 5, 0, 2, 2},
                                         Cover{"ant_covers_shot",
                                               [](GameState& g) {
                                                   // The very last shot slot against the first ant: all
                                                   // shots must be done before any ant is drawn.
                                                   g.m_shots[1][149] = {{120, 120}, 3, 0, 0, 1};
                                                   g.m_ants[0] = {30, {100, 100}, 0, 1};
                                               },
                                               122, 122, &CSceneArt::m_bmpAnts, 50, 30, 22, 22},
                                         Cover{"ant_covers_rock",
                                               [](GameState& g) {
                                                   g.m_rocks[0] = {4, {300, 300}, 0, 0, 1};
                                                   g.m_ants[1] = {7, {310, 305}, 0, 1};
                                               },
                                               330, 325, &CSceneArt::m_bmpAnts, 50, 7, 20, 20},
                                         Cover{"token_covers_ant_under_the_scoreboard",
                                               [](GameState& g) {
                                                   // The pixel (29, 9) is the token's centre and (19,
                                                   // 9) in the ant, which lies inside the ant's disc.
                                                   g.m_ants[0] = {42, {10, 0}, 0, 1};
                                                   g.m_tokens[1] = {2, {20, 0}};
                                               },
                                               29, 9, &CSceneArt::m_bmpTokens, 20, 2, 9, 9},
                                         Cover{"token_covers_shot",
                                               [](GameState& g) {
                                                   g.m_shots[0][3] = {{27, 27}, 1, 0, 0, 1};
                                                   // Frame 10 is black all over, so the expected pixel
                                                   // is 0: black must cover the shot and not count as
                                                   // transparent.
                                                   g.m_tokens[11] = {10, {20, 20}};
                                               },
                                               29, 29, &CSceneArt::m_bmpTokens, 20, 10, 9, 9},
                                         Cover{"rock_8_covers_rock_0",
                                               [](GameState& g) {
                                                   g.m_rocks[0] = {1, {200, 200}, 0, 0, 1};
                                                   g.m_rocks[8] = {2, {210, 200}, 0, 0, 1};
                                               },
                                               235, 225, &CSceneArt::m_bmpRocks, 50, 2, 25, 25},
                                         Cover{"player_2_shot_covers_player_1_shot",
                                               [](GameState& g) {
                                                   // Slot 140 against slot 0 tells apart two ways of
                                                   // looping: going slot by slot through both players
                                                   // would draw player 1's shot last.
                                                   g.m_shots[0][140] = {{50, 60}, 1, 0, 0, 1};
                                                   g.m_shots[1][0] = {{50, 60}, 2, 0, 0, 1};
                                               },
                                               52, 62, &CSceneArt::m_bmpShots, 5, 2, 2, 2},
                                         Cover{"later_slot_covers_earlier",
                                               [](GameState& g) {
                                                   g.m_shots[0][7] = {{50, 60}, 0, 0, 0, 1};
                                                   // One pixel apart, so (52, 62) is (1, 2) in the
                                                   // later shot and (2, 2) in the earlier.
                                                   g.m_shots[0][8] = {{51, 60}, 4, 0, 0, 1};
                                               },
                                               52, 62, &CSceneArt::m_bmpShots, 5, 4, 1, 2},
                                         Cover{"ant_1_covers_ant_0",
                                               [](GameState& g) {
                                                   g.m_ants[0] = {40, {400, 100}, 0, 1};
                                                   g.m_ants[1] = {16, {405, 100}, 0, 1};
                                               },
                                               425, 125, &CSceneArt::m_bmpAnts, 50, 16, 20, 25},
                                         Cover{"token_10_covers_token_8",
                                               [](GameState& g) {
                                                   // Index 10 comes straight after 8 in the drawing,
                                                   // since 9 is skipped. Pixel (310, 310) is (5, 10) in
                                                   // the later token and (10, 10) in the earlier.
                                                   g.m_tokens[8] = {3, {300, 300}};
                                                   g.m_tokens[10] = {4, {305, 300}};
                                               },
                                               310, 310, &CSceneArt::m_bmpTokens, 20, 4, 5, 10},
                                         Cover{"idle_shot_over_a_rock_leaves_the_rock",
                                               [](GameState& g) {
                                                   g.m_rocks[3] = {5, {100, 100}, 0, 0, 1};
                                                   // The idle frame is drawn over the rock but consists
                                                   // of mask only, so the rock's pixel (22, 22) must
                                                   // remain.
                                                   g.m_shots[1][10] = {{120, 120}, 5, 0, 0, 1};
                                               },
                                               122, 122, &CSceneArt::m_bmpRocks, 50, 5, 22, 22}),
                         [](const testing::TestParamInfo<Cover>& info) {
                             // GoogleTest adds this to the test's name, so each case needs a
                             // unique one made of letters, digits and underscores.
                             return std::string(info.param.name);
                         });

TEST(PlayfieldScene, TokensOffTheScoreboardRowsAreNeverDrawn) {
    GameState game = EmptyField();
    for (int t : {9, 19, 20, 21}) {
        // Frame 10 is opaque and the place is in mid-field, so a drawn token would turn (260, 260)
        // black.
        game.m_tokens[t] = {10, {250, 250}};
    }
    Buffer buffer;
    ComposeScene(buffer.dc, Art(), game);
    EXPECT_EQ(buffer.At(260, 260), Pixel(Art().m_bmpPlayfield, 260, 260));
}

TEST(PlayfieldScene, TheScoreboardShowsItsFixedColoursAtEverySquareCentre) {
    GameState game = EmptyField();
    for (int j = 0; j <= 8; ++j) {
        // Column 0 holds the row's label, frame 0 or 1. Square j has frame j + 1 and so colour j -
        // 1: square 3 shows frame 4, entry 2.
        game.m_tokens[j] = {j == 0 ? 0 : j + 1, {20 * j, 0}};
        game.m_tokens[10 + j] = {j == 0 ? 1 : j + 1, {20 * j, 20}};
    }
    // Token 13 is 10 + 3, the third square of the second row, hence the exception for j == 3
    // below.
    game.m_tokens[13].nFrame = 10;  // a crossed-off square
    Buffer buffer;
    ComposeScene(buffer.dc, Art(), game);
    for (int j = 1; j <= 8; ++j) {
        EXPECT_EQ(buffer.At(20 * j + 9, 9), kTokenSquareColours[j - 1]) << "top row, square " << j;
        const std::uint32_t second = j == 3 ? 0u : kTokenSquareColours[j - 1];
        EXPECT_EQ(buffer.At(20 * j + 9, 29), second) << "second row, square " << j;
    }
    // The label's white surround shows the field.
    EXPECT_EQ(buffer.At(0, 0), Pixel(Art().m_bmpPlayfield, 0, 0));
    EXPECT_EQ(buffer.At(0, 20), Pixel(Art().m_bmpPlayfield, 0, 20));
}

// Every pixel as the slow model says.
TEST(PlayfieldScene, BusyScenesMatchThePixelByPixelModel) {
    std::mt19937 random(2024);
    Buffer buffer;
    for (int round = 0; round < 6; ++round) {
        // Each round starts from a new EmptyField, while the buffer is kept, so sprites of the
        // round before must be painted over.
        const GameState game = BusyGame(EmptyField(), random);
        ComposeScene(buffer.dc, Art(), game);
        ExpectScene(buffer, ReferenceScene(Art(), game));
        if (HasFatalFailure()) {
            return;
        }
    }
}

// A buffer that repaints only what was drawn over its last fill composes
// every scene as a fresh one: busy games one after another, the title between
// them, an empty field, and a pixel written past the drawing functions.
TEST(PlayfieldScene, ABufferThatRemembersItsFillsComposesTheSameScenes) {
    std::mt19937 random(77);
    Buffer buffer;
    buffer.bmp.RememberFills();
    GameState title;
    std::vector<GameState> games;
    for (int round = 0; round < 12; ++round) {
        // Round 5 switches the background to the title and round 6 back again. Rounds 8 and 9 are
        // both empty, so the second follows a scene with no sprites to repaint.
        games.push_back(round == 5                 ? title
                        : round == 8 || round == 9 ? EmptyField()
                                                   : BusyGame(EmptyField(), random));
    }
    for (std::size_t round = 0; round < games.size(); ++round) {
        if (round == 9) {
            // The last pixel, where an empty field draws nothing.
            buffer.bmp.Bits()[kSceneWidth * kSceneHeight - 1] ^= 0x00FFFFFF;
        }
        ComposeScene(buffer.dc, Art(), games[round]);
        ExpectScene(buffer, ReferenceScene(Art(), games[round]));
        if (HasFatalFailure()) {
            // The message from ExpectScene names only the pixel, so the round is added here.
            ADD_FAILURE() << "round " << round;
            return;
        }
    }
}

// The same demand on a buffer that has not been told to remember its fills: the rock and the ant
// must vanish with the next scene.
TEST(PlayfieldScene, NothingOfAnEarlierSceneSurvives) {
    GameState busy = EmptyField();
    busy.m_rocks[0] = {0, {10, 10}, 0, 0, 1};
    busy.m_ants[0] = {0, {300, 200}, 0, 1};
    Buffer buffer;
    ComposeScene(buffer.dc, Art(), busy);
    GameState empty = EmptyField();
    ComposeScene(buffer.dc, Art(), empty);
    ExpectScene(buffer, ReferenceScene(Art(), empty));
}

TEST(PlayfieldScene, OutOfRangeFramesDrawNothing) {
    GameState game = EmptyField();
    // Each frame is one past the last of its sheet, or -1 for the second ant: rocks end at 8, ants
    // at 47, shots at 5 and tokens at 10. All lie in view, so a neighbouring cell or stray memory
    // drawn by mistake would differ from the background.
    game.m_rocks[0] = {9, {100, 100}, 0, 0, 1};
    game.m_ants[0] = {48, {200, 100}, 0, 1};
    game.m_ants[1] = {-1, {300, 100}, 0, 1};
    game.m_shots[0][0] = {{50, 50}, 6, 0, 0, 1};
    game.m_tokens[0] = {11, {0, 0}};
    Buffer buffer;
    ComposeScene(buffer.dc, Art(), game);
    EXPECT_EQ(std::memcmp(buffer.bmp.Bits(), Art().m_bmpPlayfield.Bits(),
                          sizeof(std::uint32_t) * kSceneWidth * kSceneHeight),
              0);
}

}  // namespace
