/*
 * Checks the drawing inside the sprite strips, where frames stand side by side and frame f begins
 * at column f times the cell size. Each test decodes its strip with Load and reads pixels through
 * BmpFile::at, treating those equal to the mask colour as empty. Sizes and palettes are checked by
 * table, shots and tokens by fixed positions and colours. The ants are checked by shape: Asymmetry
 * and RunsAtTheFront tell the pose and heading of a frame from its outline, for both players' sets
 * of 24 frames.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "bmp_reader.h"
#include "res/resources.h"

namespace {

BmpFile Load(int id) {
    auto bmp = ReadBmp(FindResourceData(id));
    if (!bmp) {
        // ADD_FAILURE is used because the ASSERT macros return without a value and so do not
        // compile in a function that returns one.
        ADD_FAILURE() << "resource " << id << " does not read";
        return {};
    }
    return *bmp;
}

struct SheetCase {
    const char* name;
    int id;
    int cell;  // square cells
    int frames;
    std::uint32_t mask;
};

void PrintTo(const SheetCase& c, std::ostream* os) {
    *os << c.name;
}

class Sheet : public testing::TestWithParam<SheetCase> {};

TEST_P(Sheet, StripHoldsTheFrameCount) {
    const SheetCase& c = GetParam();
    const BmpFile bmp = Load(c.id);
    EXPECT_EQ(bmp.height, c.cell);
    // For the ants 48 cells of 50 pixels make 2400, for the tokens 11 cells of 20 make 220.
    EXPECT_EQ(bmp.width, c.cell * c.frames);
}

TEST_P(Sheet, MaskColourIsInThePaletteExactly) {
    const SheetCase& c = GetParam();
    const BmpFile bmp = Load(c.id);
    // Must match to the bit, because the tests here tell mask from drawing by plain equality.
    EXPECT_NE(std::find(bmp.palette.begin(), bmp.palette.end(), c.mask), bmp.palette.end());
}

INSTANTIATE_TEST_SUITE_P(Resources, Sheet,
                         testing::Values(SheetCase{"ants", IDB_ANTS, 50, 48, kGreen},
                                         SheetCase{"rocks", IDB_ROCKS, 50, 9, kGreen},
                                         SheetCase{"tokens", IDB_TOKENS, 20, 11, kWhite},
                                         SheetCase{"shots", IDB_SHOTS, 5, 6, kGreen}),
                         [](const auto& info) { return std::string(info.param.name); });

// Pixels of a cell that are not the mask colour.
int Opaque(const BmpFile& bmp, int frame, int cell, std::uint32_t mask) {
    int n = 0;
    for (int y = 0; y < cell; ++y) {
        for (int x = 0; x < cell; ++x) {
            n += bmp.at(frame * cell + x, y) != mask ? 1 : 0;
        }
    }
    return n;
}

// The outermost ring of a cell.
bool RingIs(const BmpFile& bmp, int frame, int cell, std::uint32_t colour) {
    for (int i = 0; i < cell; ++i) {
        // One pass over i walks all four edges. The corners are looked at more than once, which
        // does no harm.
        for (auto [x, y] :
             {std::pair{i, 0}, std::pair{i, cell - 1}, std::pair{0, i}, std::pair{cell - 1, i}}) {
            if (bmp.at(frame * cell + x, y) != colour) {
                return false;
            }
        }
    }
    return true;
}

TEST(Sprites, AntAndRockCellsHaveGreenSurroundingsAndSomethingInside) {
    for (int id : {IDB_ANTS, IDB_ROCKS}) {
        const BmpFile bmp = Load(id);
        // The frame count comes from the width, so frames added to a strip are checked as well.
        for (int f = 0; f < bmp.width / 50; ++f) {
            EXPECT_TRUE(RingIs(bmp, f, 50, kGreen)) << "resource " << id << " frame " << f;
            EXPECT_GT(Opaque(bmp, f, 50, kGreen), 60) << "resource " << id << " frame " << f;
        }
    }
}

TEST(Sprites, NoOpaquePixelIsAlmostTheMaskGreen) {
    // A pixel blended half-way into the key colour would show as a green fringe.
    for (int id : {IDB_ANTS, IDB_ROCKS, IDB_SHOTS}) {
        const BmpFile bmp = Load(id);
        for (std::uint32_t p : bmp.pixels) {
            // The exact mask colour would itself meet the condition below, so it is skipped first.
            if (p == kGreen) {
                continue;
            }
            const int r = p >> 16, g = (p >> 8) & 0xFF, b = p & 0xFF;
            EXPECT_FALSE(g > 200 && r < 90 && b < 90)
                << "resource " << id << " pixel " << std::hex << p;
        }
    }
}

TEST(Shots, CornersAreMaskAndFrameFiveIsEmpty) {
    const BmpFile bmp = Load(IDB_SHOTS);
    for (int f = 0; f <= 4; ++f) {
        for (auto [x, y] : {std::pair{0, 0}, std::pair{4, 0}, std::pair{0, 4}, std::pair{4, 4}}) {
            EXPECT_EQ(bmp.at(f * 5 + x, y), kGreen) << "frame " << f;
        }
        EXPECT_NE(bmp.at(f * 5 + 2, 2), kGreen) << "frame " << f << " has a middle";
    }
    // The last frame must hold nothing but mask, corners and middle included.
    EXPECT_EQ(Opaque(bmp, 5, 5, kGreen), 0);
}

TEST(Shots, PlayerTwoShotsHaveTheirLineAndBars) {
    const BmpFile bmp = Load(IDB_SHOTS);
    for (int f : {2, 3}) {
        for (int y = 0; y < 5; ++y) {
            EXPECT_NE(bmp.at(f * 5 + 2, y), kGreen) << "middle line, frame " << f;
        }
        for (int y : {1, 3}) {
            // Column 1 lies just left of the middle line, and the bars cross it in rows 1 and 3.
            const std::uint32_t bar = bmp.at(f * 5 + 1, y);
            EXPECT_GT(bar >> 16, 180u) << "red bar, frame " << f;
            EXPECT_LT((bar >> 8) & 0xFF, 64u) << "red bar, frame " << f;
        }
    }
    // Only frame 2 is held to a black top of the line; for frame 3 any colour but the mask will
    // do.
    EXPECT_EQ(bmp.at(2 * 5 + 2, 0), kBlack);
}

TEST(Tokens, SquaresHaveTheirExactColourInsideABlackFrame) {
    const std::uint32_t colours[8] = {0xFD0303, 0xFD0385, 0xE903FD, 0x8503FD,
                                      0x037FFD, 0x03F5FD, 0x03FD62, 0xD1FD03};
    const BmpFile bmp = Load(IDB_TOKENS);
    for (int f = 2; f <= 10; ++f) {
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 20; ++x) {
                // The square covers 2 to 16 both ways, 15 pixels, which leaves a frame of 2 pixels
                // at the left and top and 3 at the right and bottom. Frame 10 has no inside, so it
                // must be all black and the colour table is not read past its eight entries.
                const bool inside = f <= 9 && x >= 2 && x <= 16 && y >= 2 && y <= 16;
                ASSERT_EQ(bmp.at(f * 20 + x, y), inside ? colours[f - 2] : kBlack)
                    << "frame " << f << " at " << x << "," << y;
            }
        }
    }
}

TEST(Tokens, EmblemsSitOnWhiteAndAreRedBrownThenViolet) {
    const BmpFile bmp = Load(IDB_TOKENS);
    // Sums over all the pixels that are not white, so single odd pixels do not decide the hue.
    long red[2] = {0, 0}, blue[2] = {0, 0};
    for (int f = 0; f < 2; ++f) {
        EXPECT_TRUE(RingIs(bmp, f, 20, kWhite)) << "frame " << f;
        EXPECT_GT(Opaque(bmp, f, 20, kWhite), 80) << "frame " << f;
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 20; ++x) {
                const std::uint32_t p = bmp.at(f * 20 + x, y);
                if (p != kWhite) {
                    red[f] += p >> 16;
                    blue[f] += p & 0xFF;
                }
            }
        }
    }
    EXPECT_GT(red[0], blue[0]) << "frame 0 is Player 2's red-brown ant";
    // Blue must exceed red by more than a tenth.
    EXPECT_GT(blue[1], red[1] * 11 / 10) << "frame 1 is Player 1's violet ant";
}

// Reflection of a cell pixel across the line through the middle along a heading.
using Mirror = std::function<std::pair<int, int>(int, int)>;

// One heading's three frames. The group number counts from the start of a player's set; adding 24
// gives the same heading in the second set.
struct HeadingCase {
    const char* name;
    int group;   // first frame of Player 2's group
    int rest;    // rest frame's place in the group (0 or 2)
    int dx, dy;  // heading on the screen
    Mirror mirror;
};

void PrintTo(const HeadingCase& c, std::ostream* os) {
    *os << c.name;
}

class AntHeading : public testing::TestWithParam<HeadingCase> {};

// Compares outlines only, not colours. Each mirror undoes itself, so a mismatched pair is counted
// from both sides and the result is even: a limit of 4 allows two such pairs. Pixels on a diagonal
// mirror line match themselves.
int Asymmetry(const BmpFile& bmp, int frame, const Mirror& mirror) {
    int n = 0;
    for (int y = 0; y < 50; ++y) {
        for (int x = 0; x < 50; ++x) {
            const auto [mx, my] = mirror(x, y);
            n += (bmp.at(frame * 50 + x, y) == kGreen) != (bmp.at(frame * 50 + mx, my) == kGreen);
        }
    }
    return n;
}

TEST_P(AntHeading, RestFrameIsTheSymmetricOneForBothPlayers) {
    const HeadingCase& c = GetParam();
    const BmpFile bmp = Load(IDB_ANTS);
    for (int base : {0, 24}) {
        for (int k = 0; k < 3; ++k) {
            // UpRight, with group 3, covers frames 3 to 5 and 27 to 29; its rest place 2 picks
            // frames 5 and 29.
            const int frame = base + c.group + k;
            const int asym = Asymmetry(bmp, frame, c.mirror);
            if (k == c.rest) {
                EXPECT_LE(asym, 4) << "rest frame " << frame << " has both limbs level";
            } else {
                // The wide gap between 4 and 40 keeps a few stray pixels from passing for a pose.
                EXPECT_GE(asym, 40) << "frame " << frame << " has a limb thrust forward";
            }
        }
    }
}

// Separate runs among the ink pixels lying within a pixel of the cell's
// furthest ink in direction (dx, dy): the two rods' tips make two.
int RunsAtTheFront(const BmpFile& bmp, int frame, int dx, int dy) {
    // Doubled coordinates about the middle keep the diagonals in integers.
    int front = -1000;
    for (int y = 0; y < 50; ++y) {
        for (int x = 0; x < 50; ++x) {
            if (bmp.at(frame * 50 + x, y) != kGreen) {
                front = std::max(front, (2 * x - 49) * dx + (2 * y - 49) * dy);
            }
        }
    }
    std::vector<int> across;
    for (int y = 0; y < 50; ++y) {
        for (int x = 0; x < 50; ++x) {
            const int along = (2 * x - 49) * dx + (2 * y - 49) * dy;
            // One pixel step along the heading changes the projection by 2 when straight and by 4
            // on a diagonal, which is just what this margin allows.
            if (bmp.at(frame * 50 + x, y) != kGreen && along >= front - 2 * (dx * dx + dy * dy)) {
                // The position at right angles to the heading, by which the front pixels are
                // sorted to find gaps.
                across.push_back((2 * x - 49) * -dy + (2 * y - 49) * dx);
            }
        }
    }
    std::sort(across.begin(), across.end());
    int runs = across.empty() ? 0 : 1;
    for (std::size_t i = 1; i < across.size(); ++i) {
        // Values differ by even amounts, so a new run needs a gap of at least 8. Heading up, ink
        // in columns 10, 11 and 30 gives -29, -27 and 11: gaps of 2 and 38, hence two runs. A cell
        // without ink gives 0.
        runs += across[i] - across[i - 1] > 6 ? 1 : 0;
    }
    return runs;
}

TEST_P(AntHeading, TwoRodsLeadInItsHeadingAndOneBodyTrails) {
    const HeadingCase& c = GetParam();
    const BmpFile bmp = Load(IDB_ANTS);
    for (int base : {0, 24}) {
        for (int k = 0; k < 3; ++k) {
            const int frame = base + c.group + k;
            EXPECT_EQ(RunsAtTheFront(bmp, frame, c.dx, c.dy), 2) << "frame " << frame;
            // Turning the heading round looks at the rear with the same measure.
            EXPECT_EQ(RunsAtTheFront(bmp, frame, -c.dx, -c.dy), 1) << "frame " << frame;
        }
    }
}

// Swaps left and right for the vertical headings: (10, 3) becomes (39, 3).
const Mirror kAcrossX = [](int x, int y) { return std::pair{49 - x, y}; };
const Mirror kAcrossY = [](int x, int y) { return std::pair{x, 49 - y}; };
// The mirror line runs from top left to bottom right, so it serves both UpLeft and DownRight.
const Mirror kAlongFalling = [](int x, int y) { return std::pair{y, x}; };
// The line from bottom left to top right: (10, 3) becomes (46, 39).
const Mirror kAlongRising = [](int x, int y) { return std::pair{49 - y, 49 - x}; };

// Groups step by three, and eight headings fill the 24 frames of one player. The opposite headings
// of a pair share a mirror but differ in where the rest frame stands.
INSTANTIATE_TEST_SUITE_P(Ants, AntHeading,
                         testing::Values(HeadingCase{"UpLeft", 0, 0, -1, -1, kAlongFalling},
                                         HeadingCase{"UpRight", 3, 2, 1, -1, kAlongRising},
                                         HeadingCase{"DownLeft", 6, 0, -1, 1, kAlongRising},
                                         HeadingCase{"DownRight", 9, 2, 1, 1, kAlongFalling},
                                         HeadingCase{"Up", 12, 0, 0, -1, kAcrossX},
                                         HeadingCase{"Down", 15, 2, 0, 1, kAcrossX},
                                         HeadingCase{"Left", 18, 0, -1, 0, kAcrossY},
                                         HeadingCase{"Right", 21, 2, 1, 0, kAcrossY}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Ants, PlayerTwoIsRedBrownAndPlayerOneViolet) {
    const BmpFile bmp = Load(IDB_ANTS);
    for (int frame = 0; frame < 48; ++frame) {
        long r = 0, b = 0;
        for (int y = 0; y < 50; ++y) {
            for (int x = 0; x < 50; ++x) {
                const std::uint32_t p = bmp.at(frame * 50 + x, y);
                if (p != kGreen) {
                    r += p >> 16;
                    b += p & 0xFF;
                }
            }
        }
        if (frame < 24) {
            // Frames 0 to 23 need more than twice as much red as blue; the violet frames only a
            // tenth more blue than red, as violet holds much red itself.
            EXPECT_GT(r, b * 2) << "frame " << frame;
        } else {
            EXPECT_GT(b, r * 11 / 10) << "frame " << frame;
        }
    }
}

TEST(Ants, EveryFrameIsCentredAndNearlyFillsItsCell) {
    const BmpFile bmp = Load(IDB_ANTS);
    for (int frame = 0; frame < 48; ++frame) {
        // Starting values beyond the cell: a frame without ink keeps them, its span comes out as
        // -51, and the size check fails.
        int left = 50, right = -1, top = 50, bottom = -1;
        for (int y = 0; y < 50; ++y) {
            for (int x = 0; x < 50; ++x) {
                if (bmp.at(frame * 50 + x, y) != kGreen) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        // A difference of 38 means 39 pixels, and only the longer side has to reach it.
        EXPECT_GE(std::max(right - left, bottom - top), 38) << "frame " << frame;
        // The middle of columns 0 to 49 is 24.5. Ink from 3 to 44 has its middle at 23.5, well
        // within the 5 pixels allowed.
        EXPECT_NEAR((left + right) / 2.0, 24.5, 5.0) << "frame " << frame;
        EXPECT_NEAR((top + bottom) / 2.0, 24.5, 5.0) << "frame " << frame;
    }
}

}  // namespace
