/*
 * Supplies the render tests with art, games and an independent model of the scene. MakeFixtureArt
 * fills the source bitmaps and then makes the brushes and sheets from them; EmptyField gives the
 * tables their played sizes and BusyGame scatters their records. ReferenceScene reads only the
 * source bitmaps, through CellPixel and ReferenceDraw, so a mistake in a sheet or brush cannot
 * show up on both sides of a comparison. ReadPng decodes with stb_image, whose implementation is
 * compiled into this source file with internal linkage.
 */
#include "scene_fixture.h"

#include <cstddef>

#include "render/scene.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace {

constexpr std::uint32_t kGreen = 0x00FF00;
constexpr std::uint32_t kWhite = 0xFFFFFF;

// Calls f once for each pixel, row by row from the top, and stores the result as 0x00RRGGBB.
template <typename F>
void Fill(CBitmap& bmp, int w, int h, F f) {
    bmp.CreateCompatibleBitmap(nullptr, w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            bmp.Bits()[static_cast<std::size_t>(y) * w + x] = f(x, y);
        }
    }
}

// The rim itself is outside: with centre 25 and radius 21, the middle row covers i = 5 to 45,
// because 21 * 21 is not less than 441.
bool InDisc(int i, int j, int centre, int radius) {
    return (i - centre) * (i - centre) + (j - centre) * (j - centre) < radius * radius;
}

// The mask is a COLORREF, with red in the low byte, while bitmap pixels have blue there. Green and
// white read the same in both orders, so the masks match the pixels; another colour would need its
// bytes swapped.
void Sheet(CImageList& sheet, int cell, CBitmap& strip, COLORREF mask) {
    sheet.Create(cell, cell, ILC_COLOR16 | ILC_MASK, 0, 5);
    sheet.Add(&strip, mask);
    sheet.SetBkColor(CLR_NONE);
}

// Draws one strip cell the slow way: every pixel checked on its own.
void ReferenceDraw(std::vector<std::uint32_t>& out, const CBitmap& strip, int cell,
                   std::uint32_t mask, int frame, std::int64_t x, std::int64_t y) {
    for (int j = 0; j < cell; ++j) {
        for (int i = 0; i < cell; ++i) {
            // A frame outside the strip gives 0xFFFFFFFF for each pixel, so the whole cell is
            // skipped.
            const std::uint32_t p = CellPixel(strip, cell, frame, i, j);
            // The sum is made in 64 bits, so a sprite at x = INT_MAX does not overflow and simply
            // fails the range check.
            const std::int64_t px = x + i;
            const std::int64_t py = y + j;
            if (p != 0xFFFFFFFF && p != mask && px >= 0 && px < kSceneWidth && py >= 0 &&
                py < kSceneHeight) {
                out[static_cast<std::size_t>(py * kSceneWidth + px)] = p;
            }
        }
    }
}

}  // namespace

const std::uint32_t kTokenSquareColours[8] = {0xFD0303, 0xFD0385, 0xE903FD, 0x8503FD,
                                              0x037FFD, 0x03F5FD, 0x03FD62, 0xD1FD03};

void MakeFixtureArt(CSceneArt& art) {
    // Playfield colours run from 0x100000 to 0x14073F and title colours from 0x800000 to 0x83A97F,
    // so a wrong background or a shifted pixel cannot pass for the right one.
    Fill(art.m_bmpPlayfield, 600, 440,
         [](int x, int y) { return 0x100000u + static_cast<std::uint32_t>(y * 600 + x); });
    Fill(art.m_bmpTitle, 600, 400,
         [](int x, int y) { return 0x800000u + static_cast<std::uint32_t>(y * 600 + x); });
    art.m_brushPlayfield.CreatePatternBrush(&art.m_bmpPlayfield);
    art.m_brushTitle.CreatePatternBrush(&art.m_bmpTitle);

    // Each sprite pixel has a colour of its own: kind, frame and place in the cell.
    const auto unique = [](std::uint32_t base, int cell, int x, int y) {
        // Numbers the pixels cell by cell. For a 50-pixel cell, x = 103 and y = 4 lie in frame 2,
        // column 3: (2 * 50 + 4) * 50 + 3 = 5203.
        return base + static_cast<std::uint32_t>(((x / cell) * cell + y) * cell + x % cell);
    };
    Fill(art.m_bmpAnts, 48 * 50, 50, [&](int x, int y) {
        return InDisc(x % 50, y, 25, 21) ? unique(0xA00000u, 50, x, y) : kGreen;
    });
    Fill(art.m_bmpRocks, 9 * 50, 50, [&](int x, int y) {
        return InDisc(x % 50, y, 25, 23) ? unique(0xC00000u, 50, x, y) : kGreen;
    });
    Fill(art.m_bmpShots, 6 * 5, 5, [&](int x, int y) {
        const bool corner = (x % 5 == 0 || x % 5 == 4) && (y == 0 || y == 4);
        // Frame 5, the idle shot, is all mask; the other frames lose only their four corners.
        return x / 5 == 5 || corner ? kGreen : unique(0xD00000u, 5, x, y);
    });
    Fill(art.m_bmpTokens, 11 * 20, 20, [&](int x, int y) {
        const int frame = x / 20;
        const int i = x % 20;
        if (frame <= 1) {
            return InDisc(i, y, 10, 7) ? unique(0x600000u, 20, x, y) : kWhite;
        }
        // The square spans 2 to 16 both ways, so its centre is (9, 9). Around it, and all over
        // frame 10, the pixels are black, which is not the mask and therefore covers what lies
        // below.
        const bool square = i >= 2 && i <= 16 && y >= 2 && y <= 16;
        return frame <= 9 && square ? kTokenSquareColours[frame - 2] : 0u;
    });
    Sheet(art.m_antSheet, 50, art.m_bmpAnts, RGB(0, 255, 0));
    Sheet(art.m_rockSheet, 50, art.m_bmpRocks, RGB(0, 255, 0));
    Sheet(art.m_tokenSheet, 20, art.m_bmpTokens, RGB(255, 255, 255));
    Sheet(art.m_shotSheet, 5, art.m_bmpShots, RGB(0, 255, 0));
}

// Works on its own copy of the game and keeps the table sizes and m_bRunning. The ranges reach
// past the edges: a 50-pixel rock at x = -60 or 610 is wholly out of sight, one at -20 is cut.
GameState BusyGame(GameState game, std::mt19937& random) {
    const auto pick = [&random](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(random);
    };
    for (auto& r : game.m_rocks) {
        r.nFrame = pick(0, 8);
        r.pt = {pick(-60, 610), pick(-60, 450)};
    }
    for (auto& table : game.m_shots) {
        for (auto& s : table) {
            s.nState = pick(0, 5);
            s.pt = {pick(-8, 605), pick(-8, 445)};
        }
    }
    for (auto& a : game.m_ants) {
        a.nFrame = pick(0, 47);
        a.pt = {pick(-60, 610), pick(-60, 450)};
    }
    for (auto& t : game.m_tokens) {
        t.nFrame = pick(0, 10);
        t.pt = {pick(-25, 605), pick(-25, 445)};
    }
    return game;
}

GameState EmptyField() {
    GameState game;
    game.m_bRunning = 1;
    // These sizes are the ones ReferenceScene indexes without checking: 2 ants, 9 rocks, at least
    // 19 tokens and 150 shots for each player.
    game.m_ants.assign(2, AntInfo{0, {-1000, -1000}, 0, 1});
    game.m_rocks.assign(9, RockInfo{0, {-1000, -1000}, 0, 0, 1});
    game.m_tokens.assign(22, TokenInfo{2, {-1000, -1000}});
    for (auto& table : game.m_shots) {
        // The shots lie inside the field on purpose; only state 5, whose picture is all mask,
        // hides them.
        table.assign(150, ShotInfo{{100, 100}, 5, 0, 0, 1});
    }
    return game;
}

std::uint32_t CellPixel(const CBitmap& strip, int cell, int frame, int i, int j) {
    // The value returned here has its top byte set, so no 0x00RRGGBB pixel can equal it. A
    // 30-pixel strip of 5-pixel cells has frames 0 to 5.
    if (frame < 0 || frame >= strip.Width() / cell || i < 0 || i >= cell || j < 0 || j >= cell) {
        return 0xFFFFFFFF;
    }
    // In that strip, frame 2, i = 3, j = 1 is element 1 * 30 + 2 * 5 + 3 = 43.
    return strip.Bits()[static_cast<std::size_t>(j) * strip.Width() + frame * cell + i];
}

std::vector<std::uint32_t> ReferenceScene(const CSceneArt& art, const GameState& game) {
    std::vector<std::uint32_t> out(static_cast<std::size_t>(kSceneWidth) * kSceneHeight);
    const CBitmap& back = game.m_bRunning != 0 ? art.m_bmpPlayfield : art.m_bmpTitle;
    for (int y = 0; y < kSceneHeight; ++y) {
        for (int x = 0; x < kSceneWidth; ++x) {
            out[static_cast<std::size_t>(y * kSceneWidth + x)] =
                back.Bits()[static_cast<std::size_t>((y % back.Height()) * back.Width() +
                                                     x % back.Width())];
        }
    }
    // Must come before the tables are read, since they are empty before the first game.
    if (game.m_bRunning == 0) {
        return out;
    }
    // Rocks, shots, ants and tokens in this order: each draw overwrites the one before, so the
    // loops define what covers what.
    for (int i = 0; i < 9; ++i) {
        const RockInfo& r = game.m_rocks[i];
        ReferenceDraw(out, art.m_bmpRocks, 50, kGreen, r.nFrame, r.pt.x, r.pt.y);
    }
    for (int p = 0; p < 2; ++p) {
        for (int k = 0; k < 150; ++k) {
            const ShotInfo& s = game.m_shots[p][k];
            ReferenceDraw(out, art.m_bmpShots, 5, kGreen, s.nState, s.pt.x, s.pt.y);
        }
    }
    for (int a = 0; a < 2; ++a) {
        const AntInfo& ant = game.m_ants[a];
        ReferenceDraw(out, art.m_bmpAnts, 50, kGreen, ant.nFrame, ant.pt.x, ant.pt.y);
    }
    // Indices 0 to 8 are the top scoreboard row and 10 to 18 the second; 9 and 19 to 21 are not
    // shown.
    for (int t : {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17, 18}) {
        const TokenInfo& token = game.m_tokens[t];
        ReferenceDraw(out, art.m_bmpTokens, 20, kWhite, token.nFrame, token.pt.x, token.pt.y);
    }
    return out;
}

std::vector<std::uint32_t> ReadPng(const char* path, int& width, int& height) {
    int channels = 0;
    width = height = 0;
    // The final 3 asks for red, green and blue bytes whatever channels the file holds, which the
    // loop below counts on.
    unsigned char* rgb = stbi_load(path, &width, &height, &channels, 3);
    std::vector<std::uint32_t> pixels;
    if (rgb == nullptr) {
        return pixels;
    }
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    pixels.reserve(count);
    // The reader fills all width * height * 3 bytes; the analyzer cannot see into it.
    // NOLINTBEGIN(clang-analyzer-core.UndefinedBinaryOperatorResult)
    for (std::size_t i = 0; i < count; ++i) {
        // Bytes 0x12, 0x34, 0x56 become 0x123456, the layout of a bitmap's pixels.
        pixels.push_back((std::uint32_t{rgb[3 * i]} << 16) | (std::uint32_t{rgb[3 * i + 1]} << 8) |
                         rgb[3 * i + 2]);
    }
    // NOLINTEND(clang-analyzer-core.UndefinedBinaryOperatorResult)
    stbi_image_free(rgb);
    return pixels;
}
