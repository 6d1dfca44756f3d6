/*
 * Runs ComposeScene and WriteScenePng with the pictures that CSceneArt::Load brings in, where the
 * fixture tests use made-up ones. The first tests fix the sizes, frame counts and mask pixels that
 * the drawing relies on. The others compose a game into a SceneBuffer or a PNG file and compare it
 * with ReferenceScene, with source pixels or with a second buffer. The loaded art is shared by the
 * tests and handed out as const, so no test can alter it for the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "render/scene.h"
#include "render/scene_png.h"
#include "render/sceneart.h"
#include "scene_fixture.h"

namespace {

constexpr std::uint32_t kGreen = 0x00FF00;
constexpr std::uint32_t kWhite = 0xFFFFFF;

// The game's own pictures, loaded once as the main window does.
const CSceneArt& Art() {
    // Made on first use and never deleted, so no destructor runs at program exit. The result of
    // Load is dropped here; the first test below asserts it on an object of its own.
    static CSceneArt* art = [] {
        auto* made = new CSceneArt;
        made->Load();
        return made;
    }();
    return *art;
}

using Buffer = SceneBuffer;

GameState NewGame(unsigned seed) {
    GameState game;
    // The seed goes in before SetupGame, so that whatever the setup draws at random is the same in
    // each run.
    game.m_random.Seed(seed);
    game.SetupGame();
    game.m_bRunning = 1;
    return game;
}

TEST(RealArt, LoadsEveryPictureAtItsSizeAndCutsTheSheets) {
    CSceneArt art;
    ASSERT_TRUE(art.Load());
    struct Size {
        const CBitmap* bmp;
        int w, h;
    };
    for (const Size& s : {Size{&art.m_bmpPlayfield, 600, 440}, Size{&art.m_bmpTitle, 600, 400},
                          Size{&art.m_bmpAnts, 2400, 50}, Size{&art.m_bmpRocks, 450, 50},
                          Size{&art.m_bmpTokens, 220, 20}, Size{&art.m_bmpShots, 30, 5}}) {
        EXPECT_EQ(s.bmp->Width(), s.w);
        EXPECT_EQ(s.bmp->Height(), s.h);
    }
    // The counts follow from the strip widths: 2400 / 50 = 48 ants, 450 / 50 = 9 rocks, 220 / 20 =
    // 11 tokens and 30 / 5 = 6 shots.
    EXPECT_EQ(art.m_antSheet.GetImageCount(), 48);
    EXPECT_EQ(art.m_rockSheet.GetImageCount(), 9);
    EXPECT_EQ(art.m_tokenSheet.GetImageCount(), 11);
    EXPECT_EQ(art.m_shotSheet.GetImageCount(), 6);
    for (const CImageList* sheet :
         {&art.m_antSheet, &art.m_rockSheet, &art.m_tokenSheet, &art.m_shotSheet}) {
        EXPECT_EQ(sheet->GetBkColor(), CLR_NONE);
    }
}

TEST(RealArt, TheTitleSceneRepeatsThePicturesTopFortyRows) {
    GameState game;
    Buffer buffer;
    ComposeScene(buffer.dc, Art(), game);
    for (int y = 0; y < kSceneHeight; ++y) {
        for (int x = 0; x < kSceneWidth; ++x) {
            // The picture is 400 rows high and the scene 440, so row 400 shows row 0 again and row
            // 439 shows row 39.
            ASSERT_EQ(buffer.At(x, y), Pixel(Art().m_bmpTitle, x, y % 400))
                << "pixel (" << x << ", " << y << ")";
        }
    }
}

TEST(RealArt, ANewGameShowsTheFieldOnceWithItsSpritesAndScoreboard) {
    const GameState game = NewGame(7);
    Buffer buffer;
    ComposeScene(buffer.dc, Art(), game);
    EXPECT_TRUE(buffer.Equals(ReferenceScene(Art(), game)));
    for (int j = 1; j <= 8; ++j) {
        // Cells are 20 pixels wide, so square j starts at x = 20 * j and 9 pixels further in is
        // its centre: square 3 is looked at in x = 69.
        EXPECT_EQ(buffer.At(20 * j + 9, 9), kTokenSquareColours[j - 1]) << "top row, square " << j;
        EXPECT_EQ(buffer.At(20 * j + 9, 29), kTokenSquareColours[j - 1])
            << "second row, square " << j;
    }
    // Player 2's ant at (20, 175) facing right, with its rest frame's own pixels at its centre.
    const std::uint32_t antCentre = CellPixel(Art().m_bmpAnts, 50, 23, 25, 25);
    // A mask pixel here would let the field show through, and the next check would then compare
    // the wrong thing.
    ASSERT_NE(antCentre, kGreen);
    // The cell's pixel (25, 25) lands at (20 + 25, 175 + 25) = (45, 200).
    EXPECT_EQ(buffer.At(45, 200), antCentre);
}

TEST(RealArt, BusyScenesMatchThePixelByPixelModel) {
    std::mt19937 random(99);
    Buffer buffer;
    for (int round = 0; round < 4; ++round) {
        // The generator runs on from round to round, so the four scenes differ, yet the fixed seed
        // repeats them in each run.
        const GameState game = BusyGame(NewGame(static_cast<unsigned>(round)), random);
        ComposeScene(buffer.dc, Art(), game);
        ASSERT_TRUE(buffer.Equals(ReferenceScene(Art(), game))) << "round " << round;
    }
}

TEST(RealArt, TheSheetsKeepTheirMaskRules) {
    const auto count = [](const CBitmap& strip, int cell, int frame, std::uint32_t colour) {
        int n = 0;
        for (int j = 0; j < cell; ++j) {
            for (int i = 0; i < cell; ++i) {
                n += CellPixel(strip, cell, frame, i, j) == colour;
            }
        }
        return n;
    };
    // The idle shot is nothing but mask, the flying ones have a transparent surround.
    EXPECT_EQ(count(Art().m_bmpShots, 5, 5, kGreen), 25);
    for (int frame = 0; frame <= 4; ++frame) {
        EXPECT_LT(count(Art().m_bmpShots, 5, frame, kGreen), 25) << "shot frame " << frame;
    }
    // Unmarked and marked squares are fully opaque; the labels show the field around them.
    for (int frame = 2; frame <= 10; ++frame) {
        EXPECT_EQ(count(Art().m_bmpTokens, 20, frame, kWhite), 0) << "token frame " << frame;
    }
    for (int frame = 0; frame <= 1; ++frame) {
        EXPECT_GT(count(Art().m_bmpTokens, 20, frame, kWhite), 0) << "token frame " << frame;
    }
    EXPECT_EQ(CellPixel(Art().m_bmpTokens, 20, 10, 9, 9), 0u);
}

TEST(RealArt, AnIdleShotTableLeavesThePictureUnchanged) {
    GameState game = NewGame(3);
    for (int k = 0; k < 150; ++k) {
        // Only the points move. The states stay as SetupGame left them, so this also depends on a
        // new game having no shot in flight.
        game.m_shots[0][k].pt = {k * 4, 60 + k * 2};
        game.m_shots[1][k].pt = {k * 4, 240 + k};
    }
    GameState noShots = game;
    for (auto& table : noShots.m_shots) {
        // ComposeScene has to accept an empty shot table. ReferenceScene reads 150 slots of each
        // table and cannot be given this game, which is why two composed buffers are compared
        // instead.
        table.clear();
    }
    Buffer with, without;
    ComposeScene(with.dc, Art(), game);
    ComposeScene(without.dc, Art(), noShots);
    EXPECT_TRUE(std::equal(with.bmp.Bits(), with.bmp.Bits() + kSceneWidth * kSceneHeight,
                           without.bmp.Bits()));
}

std::string TempPath(const char* name) {
    return (std::filesystem::temp_directory_path() / name).string();
}

TEST(ScenePng, WritesThePaintedPixels) {
    GameState game = NewGame(11);
    game.m_shots[1][4] = {{300, 200}, 2, 15, 0, 0};
    const std::string path = TempPath("kestrove_render_scene_test.png");
    ASSERT_TRUE(WriteScenePng(Art(), game, path.c_str()));

    int w = 0, h = 0;
    const std::vector<std::uint32_t> written = ReadPng(path.c_str(), w, h);
    // Removed before the checks, so that a failed one leaves no file behind. If nothing could be
    // read, the size is 0 x 0 and the checks below fail.
    std::filesystem::remove(path);
    EXPECT_EQ(w, kSceneWidth);
    EXPECT_EQ(h, kSceneHeight);
    EXPECT_TRUE(written == ReferenceScene(Art(), game));
}

TEST(ScenePng, FailsWhenTheFileCannotBeWritten) {
    const GameState game;
    EXPECT_FALSE(WriteScenePng(Art(), game, "/nonexistent-dir/scene.png"));
    // This path exists but names a directory, which cannot be opened as a file to write.
    EXPECT_FALSE(WriteScenePng(Art(), game, std::filesystem::temp_directory_path().c_str()));
}

}  // namespace
