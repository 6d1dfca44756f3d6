/*
 * Draws pictures cut from a generated strip into small in-memory bitmaps and compares the result
 * pixel by pixel with values worked out without CImageList. StripPixel gives the strip's colours
 * and Opaque the mask rule, so a test can tell whether the cell or Backdrop must show at a target
 * position. A drawing test fills a target with Backdrop and selects it into a CDC before it calls
 * Draw or DrawBatch.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "pixels.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/imagelist.h"

namespace {

constexpr std::uint32_t kGreen = 0x00FF00;  // as a pixel, 0x00RRGGBB
constexpr int kCell = 4;
constexpr int kCellH = 3;
constexpr int kCells = 4;

// Four 4 x 3 cells on a strip two pixels wider than they need (the spare
// columns belong to no cell) and one row taller (ignored):
//   0: a shape with a hole, transparent corners and a lone pixel;
//   1: fully opaque;  2: fully transparent;  3: colours one step off the mask.
const char* const kLayout[kCellH] = {
    ".##.####....ABCD",
    "#.#.####....DCBA",
    ".#######....AB.#",
};

std::uint32_t StripPixel(int x, int y) {
    if (y >= kCellH || x >= kCell * kCells) {
        return 0x0000FF;
    }
    switch (kLayout[y][x]) {
        case '.':
            return kGreen;
        case 'A':
            // In a 5-6-5 format A, B and C would all become the same value as kGreen, so drawing
            // them as opaque shows that the mask is compared at full colour depth.
            return 0x00FE00;
        case 'B':
            return 0x01FF00;
        case 'C':
            return 0x00FF01;
        case 'D':
            return 0x000000;
        default:
            // x is at most 15 here, so each '#' gets its own colour: (1, 2) gives 0x00100081. None
            // has the 0x00400000 bit that Backdrop sets, so a picture pixel can't be mistaken for
            // the target's.
            return 0x00100000u + static_cast<std::uint32_t>(y * 64 + x);
    }
}

bool Opaque(int frame, int i, int j) {
    return StripPixel(frame * kCell + i, j) != kGreen;
}

// SetBkColor(CLR_NONE) makes mask pixels leave the target alone. The list is created with
// ILC_COLOR16, yet the tests expect 24-bit colours back unchanged.
struct Fixture {
    CBitmap strip;
    CImageList list;
    Fixture() {
        MakeBitmap(strip, kCell * kCells + 2, kCellH + 1, StripPixel);
        list.Create(kCell, kCellH, ILC_COLOR16 | ILC_MASK, 0, 5);
        list.Add(&strip, RGB(0, 255, 0));
        list.SetBkColor(CLR_NONE);
    }
};

// Add returns the index of the first picture it appended. The strip is 18 pixels wide and gives 18
// / 4 = 4 cells, so the second call returns 4 and the count becomes 8.
TEST(ImageListAdd, CutsWholeCellsFromTheLeftAndNumbersThemOnFromTheEnd) {
    Fixture f;
    EXPECT_EQ(f.list.GetImageCount(), kCells);
    EXPECT_EQ(f.list.Add(&f.strip, RGB(0, 255, 0)), kCells);
    EXPECT_EQ(f.list.GetImageCount(), 2 * kCells);
}

// A second strip's pictures draw from their own pixels, not the first's.
TEST(ImageListAdd, PicturesOfALaterStripDrawTheirOwnPixels) {
    Fixture f;
    CBitmap second;
    MakeBitmap(second, kCell * kCells, kCellH, [](int x, int y) {
        const std::uint32_t p = StripPixel(x, y);
        // Mask pixels stay as they are, so Opaque holds for this strip too. The XOR turns no other
        // colour of the pattern into kGreen, since that would take 0x00F00F.
        return p == kGreen ? p : p ^ 0x00000F0Fu;
    });
    ASSERT_EQ(f.list.Add(&second, RGB(0, 255, 0)), kCells);
    for (int frame = 0; frame < kCells; ++frame) {
        CBitmap target;
        MakeBitmap(target, kCell, kCellH, Backdrop);
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        dc.SelectObject(&target);
        ASSERT_TRUE(f.list.Draw(&dc, kCells + frame, CPoint(0, 0), ILD_NORMAL));
        for (int y = 0; y < kCellH; ++y) {
            for (int x = 0; x < kCell; ++x) {
                const std::uint32_t expected = Opaque(frame, x, y)
                                                   ? StripPixel(frame * kCell + x, y) ^ 0x00000F0Fu
                                                   : Backdrop(x, y);
                ASSERT_EQ(Pixel(target, x, y), expected)
                    << "frame " << frame << ", pixel (" << x << ", " << y << ")";
            }
        }
    }
}

TEST(ImageListAdd, RefusesWhatCannotFillACell) {
    CBitmap narrow, shallow;
    MakeBitmap(narrow, kCell - 1, kCellH, StripPixel);
    MakeBitmap(shallow, kCell * 2, kCellH - 1, StripPixel);
    CImageList list;
    EXPECT_EQ(list.Add(&narrow, CLR_NONE), -1);  // not created yet
    ASSERT_TRUE(list.Create(kCell, kCellH, ILC_MASK, 0, 5));
    EXPECT_FALSE(list.Create(kCell, kCellH, ILC_MASK, 0, 5));
    EXPECT_EQ(list.Add(&narrow, CLR_NONE), -1);
    EXPECT_EQ(list.Add(&shallow, CLR_NONE), -1);
    EXPECT_EQ(list.Add(nullptr, CLR_NONE), -1);
    EXPECT_EQ(list.GetImageCount(), 0);
    CImageList bad;
    EXPECT_FALSE(bad.Create(0, 3, ILC_MASK, 0, 5));
}

// x and y place the picture's top left corner and may be any int. name becomes part of the test's
// name, so it must be unique and made of letters, digits and underscores.
struct DrawCase {
    const char* name;
    int frame;
    int x, y;
};

constexpr int kW = 9;
constexpr int kH = 6;

class ImageListDraw : public testing::TestWithParam<DrawCase> {};

// What a player sees: the cell's opaque pixels where they land inside the
// target, and the target unchanged everywhere else.
TEST_P(ImageListDraw, MaskPixelsAndPixelsOutsideTheTargetLeaveItUnchanged) {
    const DrawCase& c = GetParam();
    Fixture f;
    CBitmap target;
    MakeBitmap(target, kW, kH, Backdrop);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SelectObject(&target);

    // Only the frame number decides the expected result: a picture that lies wholly outside the
    // target still counts as drawn.
    const bool valid = c.frame >= 0 && c.frame < kCells;
    EXPECT_EQ(f.list.Draw(&dc, c.frame, CPoint(c.x, c.y), ILD_NORMAL) != 0, valid);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            // In 64 bits because x - INT_MIN doesn't fit in an int: for x = 8 it is 2147483656.
            const std::int64_t i = std::int64_t{x} - c.x;
            const std::int64_t j = std::int64_t{y} - c.y;
            // Opaque comes last: the earlier tests keep its casts, its product frame * kCell and
            // its index into kLayout in range.
            const bool covered = valid && i >= 0 && i < kCell && j >= 0 && j < kCellH &&
                                 Opaque(c.frame, static_cast<int>(i), static_cast<int>(j));
            const std::uint32_t expected =
                covered ? StripPixel(c.frame * kCell + static_cast<int>(i), static_cast<int>(j))
                        : Backdrop(x, y);
            ASSERT_EQ(Pixel(target, x, y), expected) << "pixel (" << x << ", " << y << ")";
        }
    }
}

// over_right puts the picture at x = 7 of 9, so its columns 0 and 1 show and 2 and 3 are cut off.
// At INT_MAX the sum x + kCell overflows an int, so clipping can't rely on it.
INSTANTIATE_TEST_SUITE_P(
    Positions, ImageListDraw,
    testing::Values(
        DrawCase{"shape_inside", 0, 2, 1}, DrawCase{"opaque_inside", 1, 0, 0},
        DrawCase{"transparent_cell", 2, 3, 2}, DrawCase{"near_mask_colours_are_opaque", 3, 5, 3},
        DrawCase{"over_left", 0, -2, 1}, DrawCase{"over_top", 1, 3, -2},
        DrawCase{"over_right", 1, kW - 2, 2}, DrawCase{"over_bottom", 0, 4, kH - 1},
        DrawCase{"over_top_left_corner", 1, -3, -2}, DrawCase{"over_bottom_right_corner", 3, 7, 5},
        DrawCase{"just_outside_left", 1, -kCell, 0}, DrawCase{"just_outside_bottom", 1, 0, kH},
        DrawCase{"far_right", 1, 10000000, 2}, DrawCase{"far_left", 1, -10000000, 2},
        DrawCase{"far_down", 1, 2, 10000000}, DrawCase{"far_up", 1, 2, -10000000},
        DrawCase{"int_max", 1, INT_MAX, INT_MAX}, DrawCase{"int_min", 1, INT_MIN, INT_MIN},
        DrawCase{"int_max_x_only", 1, INT_MAX, 0}, DrawCase{"int_min_y_only", 1, 0, INT_MIN},
        DrawCase{"frame_minus_one", -1, 1, 1}, DrawCase{"frame_past_end", kCells, 1, 1},
        DrawCase{"frame_int_max", INT_MAX, 1, 1}, DrawCase{"frame_int_min", INT_MIN, 1, 1}),
    [](const testing::TestParamInfo<DrawCase>& info) { return std::string(info.param.name); });

// At (-1, 4) the target's column 0 shows cell column 1, and rows 4 and 5 show cell rows 0 and 1.
// SetBkColor returns the previous colour, which is checked on the way in and out.
TEST(ImageListDraw, ABackgroundColourFillsTheMaskPixels) {
    Fixture f;
    EXPECT_EQ(f.list.SetBkColor(RGB(1, 2, 3)), CLR_NONE);
    CBitmap target;
    MakeBitmap(target, kW, kH, Backdrop);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SelectObject(&target);
    ASSERT_TRUE(f.list.Draw(&dc, 0, CPoint(-1, 4), ILD_NORMAL));
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const int i = x + 1;
            const int j = y - 4;
            std::uint32_t expected = Backdrop(x, y);
            if (i < kCell && j >= 0 && j < kCellH) {
                expected = Opaque(0, i, j) ? StripPixel(i, j) : 0x010203u;
            }
            ASSERT_EQ(Pixel(target, x, y), expected) << "pixel (" << x << ", " << y << ")";
        }
    }
    EXPECT_EQ(f.list.SetBkColor(CLR_NONE), RGB(1, 2, 3));
}

// A COLORREF has red in the low byte, a pixel has it in the high one. For RGB(255, 0, 0) the row
// is 0xFF0000, 0x0000FF, 0x00FF00, 0xFFFFFF and just the first may vanish; without reordering the
// second would vanish instead.
TEST(ImageListDraw, OnlyTheMaskColourItselfIsTransparent) {
    struct MaskCase {
        COLORREF mask;
        std::uint32_t transparent;  // the same colour as a pixel
    };
    for (const MaskCase& m :
         {MaskCase{RGB(255, 255, 255), 0xFFFFFF}, MaskCase{RGB(255, 0, 0), 0xFF0000},
          MaskCase{RGB(0, 0, 255), 0x0000FF}, MaskCase{RGB(0, 255, 0), 0x00FF00}}) {
        // Four pixels: the mask colour, its channels swapped, pure green, pure white.
        const std::uint32_t swapped =
            ((m.transparent & 0xFF) << 16) | (m.transparent & 0xFF00) | (m.transparent >> 16);
        const std::vector<std::uint32_t> row = {m.transparent, swapped, 0x00FF00, 0xFFFFFF};
        CBitmap strip, target;
        MakeBitmap(strip, 4, 1, [&row](int x, int) { return row[static_cast<std::size_t>(x)]; });
        MakeBitmap(target, 4, 1, Backdrop);
        CImageList list;
        list.Create(4, 1, ILC_COLOR16 | ILC_MASK, 0, 5);
        list.Add(&strip, m.mask);
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        dc.SelectObject(&target);
        ASSERT_TRUE(list.Draw(&dc, 0, CPoint(0, 0), ILD_NORMAL));
        for (int x = 0; x < 4; ++x) {
            const std::uint32_t p = row[static_cast<std::size_t>(x)];
            // Compared by colour, not by position: for white and for green the swap changes
            // nothing and three of the four pixels are transparent.
            EXPECT_EQ(Pixel(target, x, 0), p == m.transparent ? Backdrop(x, 0) : p)
                << "mask " << std::hex << m.mask << ", pixel " << p;
        }
    }
}

TEST(ImageListDraw, FailsWithoutATargetAndForOtherStyles) {
    Fixture f;
    CDC bare;
    bare.CreateCompatibleDC(nullptr);
    EXPECT_FALSE(f.list.Draw(&bare, 1, CPoint(0, 0), ILD_NORMAL));
    EXPECT_FALSE(f.list.Draw(nullptr, 1, CPoint(0, 0), ILD_NORMAL));
    CBitmap target;
    MakeBitmap(target, 4, 3, Backdrop);
    bare.SelectObject(&target);
    // Target and frame are valid here, so the style alone causes the failure. Frame 1 is opaque
    // throughout, so painting it would have changed pixel (0, 0).
    EXPECT_FALSE(f.list.Draw(&bare, 1, CPoint(0, 0), 0x0001));
    EXPECT_EQ(Pixel(target, 0, 0), Backdrop(0, 0));
}

// A batch shows the same pixels as one Draw per placement, in order.
TEST(ImageListDrawBatch, PaintsWhatDrawingEachInTurnPaints) {
    Fixture f;
    std::vector<CImageList::Placement> placements;
    for (int k = 0; k < 60; ++k) {
        // Overlapping pictures, some across an edge, some far away, some not in the list.
        const int frame = (k * 7) % (kCells + 2) - 1;
        // k = 4 gives INT_MAX and k = 9 gives INT_MIN; the others give -3, 2 or 7: over the left
        // edge, inside, or over the right edge.
        const int x = (k % 5 == 4) ? (k % 2 == 0 ? INT_MAX : INT_MIN) : (k * 5) % (kW + 6) - 3;
        const int y = (k * 3) % (kH + 4) - 2;
        placements.push_back({frame, x, y});
    }
    CBitmap batched, oneByOne;
    MakeBitmap(batched, kW, kH, Backdrop);
    MakeBitmap(oneByOne, kW, kH, Backdrop);
    CDC a, b;
    a.CreateCompatibleDC(nullptr);
    b.CreateCompatibleDC(nullptr);
    a.SelectObject(&batched);
    b.SelectObject(&oneByOne);
    // True although some placements name frames outside the list; Draw fails for those, so its
    // result is ignored below.
    ASSERT_TRUE(f.list.DrawBatch(&a, placements));
    for (const auto& p : placements) {
        f.list.Draw(&b, p.nImage, CPoint(p.x, p.y), ILD_NORMAL);
    }
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            ASSERT_EQ(Pixel(batched, x, y), Pixel(oneByOne, x, y))
                << "pixel (" << x << ", " << y << ")";
        }
    }
    CDC bare;
    bare.CreateCompatibleDC(nullptr);
    EXPECT_FALSE(f.list.DrawBatch(&bare, placements));
}

// strip is destroyed at the end of the inner block, before Draw runs, so the list has to keep its
// own pixels and mask.
TEST(ImageListDraw, TheStripMayGoAwayOnceAdded) {
    CImageList list;
    list.Create(2, 1, ILC_MASK, 0, 5);
    {
        CBitmap strip;
        MakeBitmap(strip, 2, 1, [](int x, int) { return x == 0 ? 0xABCDEFu : kGreen; });
        list.Add(&strip, RGB(0, 255, 0));
    }
    CBitmap target;
    MakeBitmap(target, 2, 1, Backdrop);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SelectObject(&target);
    ASSERT_TRUE(list.Draw(&dc, 0, CPoint(0, 0), ILD_NORMAL));
    EXPECT_EQ(Pixel(target, 0, 0), 0xABCDEFu);
    EXPECT_EQ(Pixel(target, 1, 0), Backdrop(1, 0));
}

}  // namespace
