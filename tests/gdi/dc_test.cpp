/*
 * Checks pattern fills and copies pixel by pixel against a simple model: for each target pixel the
 * test works out which pattern or source pixel belongs there, or else that Backdrop must remain.
 * Pattern and source colours encode their position, so a shift by one shows. Table-driven cases
 * push the rectangles over the edges and to the limits of int; the other tests cover copying by
 * whole rows, overlap within one bitmap, and calls that must fail. A context has to be created
 * before anything can be selected into it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

#include "pixels.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/brush.h"
#include "platform/gdi/dc.h"

namespace {

// Neither side is a multiple of the 3 x 2 pattern, so the last tile is cut off both across and
// down.
constexpr int kW = 11;
constexpr int kH = 7;

struct RectCase {
    const char* name;
    int x, y, w, h;
};

// Pixel (x, y) of the 3 x 2 pattern: its own colour at every position.
std::uint32_t Pattern(int x, int y) {
    return 0x00A00000u + static_cast<std::uint32_t>(y * 16 + x);
}

// Whether (px, py) lies in the w x h rectangle at (x, y), without overflow.
bool Inside(std::int64_t px, std::int64_t py, const RectCase& r) {
    // The far edge is added in 64 bits, since INT_MAX + INT_MAX does not fit an int. A zero or
    // negative size leaves no pixel: x = 5 with w = -3 asks for px >= 5 and px < 2.
    return px >= r.x && px < std::int64_t{r.x} + r.w && py >= r.y && py < std::int64_t{r.y} + r.h;
}

class PatBltTiling : public testing::TestWithParam<RectCase> {};

TEST_P(PatBltTiling, RepeatsThePatternFromTheContextOriginInsideTheClippedRectangle) {
    const RectCase& r = GetParam();
    CBitmap pattern, target;
    MakeBitmap(pattern, 3, 2, Pattern);
    MakeBitmap(target, kW, kH, Backdrop);
    CBrush brush;
    ASSERT_TRUE(brush.CreatePatternBrush(&pattern));
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    dc.SelectObject(&target);
    dc.SelectObject(&brush);

    // Success does not mean pixels were painted: empty, negative and far-off rectangles must
    // return true as well.
    EXPECT_TRUE(dc.PatBlt(r.x, r.y, r.w, r.h, PATCOPY));
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            // The pattern counts from (0, 0) of the target, not from the rectangle's corner: a
            // rectangle at (4, 1) starts with pattern pixel (1, 1).
            const std::uint32_t expected = Inside(x, y, r) ? Pattern(x % 3, y % 2) : Backdrop(x, y);
            ASSERT_EQ(Pixel(target, x, y), expected) << "pixel (" << x << ", " << y << ")";
        }
    }
}

// The extreme cases exercise the clipping arithmetic: from INT_MIN with size INT_MAX the rectangle
// ends at -1, just short of the target. The case name becomes part of the test's name, so it has
// to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Rectangles, PatBltTiling,
    testing::Values(RectCase{"whole", 0, 0, kW, kH}, RectCase{"inside_unaligned", 4, 1, 5, 5},
                    RectCase{"over_left_top", -5, -3, 8, 6},
                    RectCase{"over_right_bottom", 7, 4, 100, 100},
                    RectCase{"larger_on_all_sides", -20, -20, 60, 60},
                    RectCase{"one_pixel", 10, 6, 1, 1}, RectCase{"far_right", 1000000000, 0, 5, 5},
                    RectCase{"extreme_corner", INT_MAX, INT_MAX, INT_MAX, INT_MAX},
                    RectCase{"from_int_min", INT_MIN, INT_MIN, INT_MAX, INT_MAX},
                    RectCase{"empty", 2, 2, 0, 3}, RectCase{"negative_size", 5, 5, -3, -3}),
    [](const testing::TestParamInfo<RectCase>& info) { return std::string(info.param.name); });

TEST(PatBlt, ABrushAsLargeAsTheTargetShowsItsPictureOnceUnrepeated) {
    CBitmap picture, target;
    // The XOR changes the colour of each pixel, so one the fill left out differs from the picture.
    MakeBitmap(picture, 600, 440, [](int x, int y) { return Backdrop(x, y) ^ 0x00FF0000u; });
    MakeBitmap(target, 600, 440, Backdrop);
    CBrush brush;
    brush.CreatePatternBrush(&picture);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SelectObject(&target);
    dc.SelectObject(&brush);
    ASSERT_TRUE(dc.PatBlt(0, 0, 600, 440, PATCOPY));
    EXPECT_EQ(std::memcmp(target.Bits(), picture.Bits(), 600 * 440 * 4), 0);
}

// A pattern as wide as the target is painted in blocks of whole rows; the
// rows must still come from the pattern row that the target row calls for.
TEST(PatBlt, APatternAsWideAsTheTargetRepeatsDownwardFromTheOrigin) {
    constexpr int kWide = 5;
    constexpr int kTall = 70;
    constexpr int kTargetH = 200;
    const auto pattern = [](int x, int y) {
        return 0x00300000u + static_cast<std::uint32_t>(y * 8 + x);
    };
    struct Rows {
        int y, h;
    };
    // Several starts fall inside the pattern: rows 65 + 100 begin at pattern row 65 and wrap after
    // 5 rows, 69 + 2 takes the pattern's last row and then its first, and -10 + 300 is clipped at
    // both ends but still begins with pattern row 0.
    for (const Rows r : {Rows{0, kTargetH}, Rows{3, 150}, Rows{65, 100}, Rows{-10, 300},
                         Rows{69, 2}, Rows{140, 1}}) {
        CBitmap picture, target;
        MakeBitmap(picture, kWide, kTall, pattern);
        MakeBitmap(target, kWide, kTargetH, Backdrop);
        CBrush brush;
        brush.CreatePatternBrush(&picture);
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        dc.SelectObject(&target);
        dc.SelectObject(&brush);
        ASSERT_TRUE(dc.PatBlt(0, r.y, kWide, r.h, PATCOPY));
        for (int y = 0; y < kTargetH; ++y) {
            for (int x = 0; x < kWide; ++x) {
                const bool painted = y >= r.y && y < r.y + r.h;
                ASSERT_EQ(Pixel(target, x, y), painted ? pattern(x, y % kTall) : Backdrop(x, y))
                    << "rows " << r.y << " + " << r.h << ", pixel (" << x << ", " << y << ")";
            }
        }
    }
}

// The brush paints from its bitmap, not from a copy: a fill shows the
// bitmap as it is then, and a deleted bitmap leaves nothing to paint.
TEST(PatBlt, TheBrushPaintsItsBitmapAsItIsAtEachFill) {
    CBitmap picture;
    MakeBitmap(picture, 2, 1, [](int x, int) { return x == 0 ? 0x123456u : 0x654321u; });
    CBrush brush;
    ASSERT_TRUE(brush.CreatePatternBrush(&picture));
    // Written after the brush was made, so only a brush that reads its bitmap at fill time shows
    // this colour.
    picture.Bits()[1] = 0xABCDEFu;

    CBitmap target;
    MakeBitmap(target, 3, 1, Backdrop);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SelectObject(&target);
    dc.SelectObject(&brush);
    ASSERT_TRUE(dc.PatBlt(0, 0, 3, 1, PATCOPY));
    EXPECT_EQ(Pixel(target, 0, 0), 0x123456u);
    EXPECT_EQ(Pixel(target, 1, 0), 0xABCDEFu);
    // The pattern is 2 wide, so column 2 shows its column 0 again.
    EXPECT_EQ(Pixel(target, 2, 0), 0x123456u);

    // The brush stays selected while its bitmap goes away, so the context must notice at the fill
    // that the brush is now empty.
    picture.DeleteObject();
    EXPECT_TRUE(brush.IsEmpty());
    // Restores the backdrop, so that anything the failing fill painted would show.
    MakeBitmap(target, 3, 1, Backdrop);
    EXPECT_FALSE(dc.PatBlt(0, 0, 3, 1, PATCOPY));
    for (int x = 0; x < 3; ++x) {
        EXPECT_EQ(Pixel(target, x, 0), Backdrop(x, 0));
    }
    // The emptied brush takes a bitmap again.
    EXPECT_TRUE(brush.CreatePatternBrush(&target));
}

TEST(PatBlt, FailsWithoutBitmapBrushOrPatternOperationAndPaintsNothing) {
    CBitmap pattern, target;
    MakeBitmap(pattern, 2, 2, [](int, int) { return 0xFFFFFFu; });
    MakeBitmap(target, 4, 4, Backdrop);
    CBrush brush, emptyBrush;
    brush.CreatePatternBrush(&pattern);

    CDC noBrush;
    noBrush.CreateCompatibleDC(nullptr);
    noBrush.SelectObject(&target);
    EXPECT_FALSE(noBrush.PatBlt(0, 0, 4, 4, PATCOPY));
    noBrush.SelectObject(&emptyBrush);
    EXPECT_FALSE(noBrush.PatBlt(0, 0, 4, 4, PATCOPY));

    CDC noBitmap;
    noBitmap.CreateCompatibleDC(nullptr);
    noBitmap.SelectObject(&brush);
    EXPECT_FALSE(noBitmap.PatBlt(0, 0, 4, 4, PATCOPY));

    CDC wrongOp;
    wrongOp.CreateCompatibleDC(nullptr);
    wrongOp.SelectObject(&target);
    wrongOp.SelectObject(&brush);
    // PatBlt has no source to copy from, so SRCCOPY is refused even with bitmap and brush in
    // place.
    EXPECT_FALSE(wrongOp.PatBlt(0, 0, 4, 4, SRCCOPY));

    CDC deleted;
    deleted.CreateCompatibleDC(nullptr);
    deleted.SelectObject(&target);
    deleted.SelectObject(&brush);
    // Bitmap and brush were selected in time; losing the context alone makes the fill fail.
    deleted.DeleteDC();
    EXPECT_FALSE(deleted.PatBlt(0, 0, 4, 4, PATCOPY));

    // One check serves all the calls above, as each of them that had a bitmap had this one.
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            ASSERT_EQ(Pixel(target, x, y), Backdrop(x, y));
        }
    }
}

TEST(SelectObject, ReturnsWhatWasSelectedBefore) {
    CBitmap a, b;
    a.CreateCompatibleBitmap(nullptr, 1, 1);
    b.CreateCompatibleBitmap(nullptr, 1, 1);
    CBrush p, q;
    CDC dc;
    EXPECT_EQ(dc.SelectObject(&a), nullptr);  // not created yet: refused
    EXPECT_EQ(dc.GetCurrentBitmap(), nullptr);
    dc.CreateCompatibleDC(nullptr);
    EXPECT_EQ(dc.SelectObject(&a), nullptr);
    EXPECT_EQ(dc.SelectObject(&b), &a);
    EXPECT_EQ(dc.GetCurrentBitmap(), &b);
    // Bitmap and brush are held apart: the first brush selected returns null although a bitmap is
    // in place.
    EXPECT_EQ(dc.SelectObject(&p), nullptr);
    EXPECT_EQ(dc.SelectObject(&q), &p);
    const CBrush& constBrush = p;
    EXPECT_EQ(dc.SelectObject(&constBrush), &q);
}

struct BlitCase {
    const char* name;
    int x, y, w, h, sx, sy;
};

constexpr int kSrcW = 7;
constexpr int kSrcH = 5;

std::uint32_t Source(int x, int y) {
    return 0x00C00000u + static_cast<std::uint32_t>(y * 16 + x);
}

class BitBltClipping : public testing::TestWithParam<BlitCase> {};

TEST_P(BitBltClipping, CopiesOnlyPixelsThatLieInsideBothBitmaps) {
    const BlitCase& c = GetParam();
    CBitmap source, target;
    MakeBitmap(source, kSrcW, kSrcH, Source);
    MakeBitmap(target, kW, kH, Backdrop);
    CDC from, to;
    from.CreateCompatibleDC(nullptr);
    to.CreateCompatibleDC(&from);
    from.SelectObject(&source);
    to.SelectObject(&target);

    EXPECT_TRUE(to.BitBlt(c.x, c.y, c.w, c.h, &from, c.sx, c.sy, SRCCOPY));
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            // 64 bits keep the distance exact: from x = INT_MIN, pixel 0 lies 2147483648 in, one
            // more than an int holds.
            const std::int64_t i = std::int64_t{x} - c.x;
            const std::int64_t j = std::int64_t{y} - c.y;
            const std::int64_t sx = c.sx + i;
            const std::int64_t sy = c.sy + j;
            const bool copied = i >= 0 && i < c.w && j >= 0 && j < c.h && sx >= 0 && sx < kSrcW &&
                                sy >= 0 && sy < kSrcH;
            const std::uint32_t expected =
                copied ? Source(static_cast<int>(sx), static_cast<int>(sy)) : Backdrop(x, y);
            ASSERT_EQ(Pixel(target, x, y), expected) << "pixel (" << x << ", " << y << ")";
        }
    }
}

// Clipping one bitmap moves the corner in the other: copying to (2, 2) from (-2, -3), the first
// source pixel (0, 0) lands on (4, 5). From (5, 3) only 2 x 2 source pixels remain.
INSTANTIATE_TEST_SUITE_P(
    Rectangles, BitBltClipping,
    testing::Values(BlitCase{"whole_source", 0, 0, kSrcW, kSrcH, 0, 0},
                    BlitCase{"offset_both", 3, 2, 4, 3, 2, 1},
                    BlitCase{"larger_than_source", 1, 1, 50, 50, 0, 0},
                    BlitCase{"over_target_right_bottom", 8, 5, 7, 5, 0, 0},
                    BlitCase{"over_target_left_top", -3, -2, 7, 5, 0, 0},
                    BlitCase{"from_before_source", 2, 2, 7, 5, -2, -3},
                    BlitCase{"from_past_source", 0, 0, 7, 5, 5, 3},
                    BlitCase{"both_sides_negative", -1, 2, 6, 4, -2, -1},
                    BlitCase{"source_far_away", 0, 0, 5, 5, 1000000000, 0},
                    BlitCase{"target_far_away", INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 0},
                    BlitCase{"extreme_source", 0, 0, INT_MAX, INT_MAX, INT_MIN, INT_MIN},
                    BlitCase{"empty", 1, 1, 0, 0, 0, 0}),
    [](const testing::TestParamInfo<BlitCase>& info) { return std::string(info.param.name); });

// Bitmaps of one width are copied in blocks of whole rows.
TEST(BitBlt, CopiesWholeRowsBetweenBitmapsOfOneWidth) {
    constexpr int kWide = 6;
    constexpr int kTall = 150;
    struct Rows {
        int y, h, sy;
    };
    // The row counts go past either end: -20 + 100 from 3 fills target rows 0 to 79, beginning
    // with source row 23, while 0 + 200 from 7 runs out of source after target row 142. Rows 149 +
    // 5 leave a single row.
    for (const Rows r : {Rows{0, kTall, 0}, Rows{10, 140, 0}, Rows{0, 200, 7}, Rows{-20, 100, 3},
                         Rows{65, 64, 64}, Rows{149, 5, 0}}) {
        CBitmap source, target;
        MakeBitmap(source, kWide, kTall, Source);
        MakeBitmap(target, kWide, kTall, Backdrop);
        CDC from, to;
        from.CreateCompatibleDC(nullptr);
        to.CreateCompatibleDC(nullptr);
        from.SelectObject(&source);
        to.SelectObject(&target);
        ASSERT_TRUE(to.BitBlt(0, r.y, kWide, r.h, &from, 0, r.sy, SRCCOPY));
        for (int y = 0; y < kTall; ++y) {
            const int sy = r.sy + (y - r.y);
            const bool copied = y >= r.y && y < r.y + r.h && sy >= 0 && sy < kTall;
            for (int x = 0; x < kWide; ++x) {
                ASSERT_EQ(Pixel(target, x, y), copied ? Source(x, sy) : Backdrop(x, y))
                    << "rows " << r.y << " + " << r.h << " from " << r.sy << ", pixel (" << x
                    << ", " << y << ")";
            }
        }
    }
}

TEST(BitBlt, CopiesWithinOneBitmapAsIfThroughACopy) {
    struct Shift {
        int dx, dy;
    };
    // Opposite shifts need opposite orders of copying: going down by one, rows copied from the top
    // would read rows already overwritten. The purely sideways shifts raise the same danger within
    // a row.
    for (const Shift s : {Shift{1, 1}, Shift{-1, -1}, Shift{2, 0}, Shift{-2, 0}, Shift{0, 3},
                          Shift{0, -3}, Shift{3, -2}}) {
        CBitmap bmp, before;
        MakeBitmap(bmp, kW, kH, Backdrop);
        // An untouched twin, since bmp no longer holds its old pixels when it is checked.
        MakeBitmap(before, kW, kH, Backdrop);
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        dc.SelectObject(&bmp);
        ASSERT_TRUE(dc.BitBlt(s.dx, s.dy, kW, kH, &dc, 0, 0, SRCCOPY));
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                const int fx = x - s.dx;
                const int fy = y - s.dy;
                const bool moved = fx >= 0 && fx < kW && fy >= 0 && fy < kH;
                ASSERT_EQ(Pixel(bmp, x, y), moved ? Pixel(before, fx, fy) : Pixel(before, x, y))
                    << "shift (" << s.dx << ", " << s.dy << ") pixel (" << x << ", " << y << ")";
            }
        }
    }
}

TEST(BitBlt, FailsWithoutBitmapsOrForOtherOperations) {
    CBitmap source, target;
    MakeBitmap(source, 2, 2, Source);
    MakeBitmap(target, 2, 2, Backdrop);
    CDC from, to, bare;
    from.CreateCompatibleDC(nullptr);
    to.CreateCompatibleDC(nullptr);
    bare.CreateCompatibleDC(nullptr);
    from.SelectObject(&source);
    to.SelectObject(&target);
    // Both contexts are complete here, so the operation alone is what fails.
    EXPECT_FALSE(to.BitBlt(0, 0, 2, 2, &from, 0, 0, PATCOPY));
    EXPECT_FALSE(to.BitBlt(0, 0, 2, 2, nullptr, 0, 0, SRCCOPY));
    EXPECT_FALSE(to.BitBlt(0, 0, 2, 2, &bare, 0, 0, SRCCOPY));
    EXPECT_FALSE(bare.BitBlt(0, 0, 2, 2, &from, 0, 0, SRCCOPY));
    // This comes last because the calls above need the source context alive.
    from.DeleteDC();
    EXPECT_FALSE(to.BitBlt(0, 0, 2, 2, &from, 0, 0, SRCCOPY));
    EXPECT_EQ(Pixel(target, 1, 1), Backdrop(1, 1));
}

}  // namespace
