/*
 * Checks how a bitmap keeps account of what was drawn on it: as squares that a screen must show
 * again, and as a remembered whole fill that a later one can build on. The tests draw through a
 * context on a small picture, list the changed squares as runs and compare them with what the
 * drawing should have touched. Since write access through Bits() counts as a change to the whole
 * picture, checks on a tracked picture read through a const view or Pixel.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <utility>
#include <vector>

#include "pixels.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/brush.h"
#include "platform/gdi/changes.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/imagelist.h"

namespace {

constexpr int kSide = CChangedSquares::kSide;

struct Span {
    int left, top, right, bottom;
    friend bool operator==(const Span&, const Span&) = default;
};

// The list starts with a rectangle that does not belong there, so a ListRuns that added to its
// argument instead of replacing it would fail the comparisons.
std::vector<Span> Runs(const CChangedSquares& changes) {
    std::vector<CRect> rects{CRect(1, 2, 3, 4)};
    changes.ListRuns(rects);
    std::vector<Span> runs;
    for (const CRect& r : rects) {
        runs.push_back({r.left, r.top, r.right, r.bottom});
    }
    return runs;
}

// A context on a picture that notes its changes, taken to none.
struct Tracked {
    // A picture counts as wholly changed when tracking starts, so Clear() must follow
    // TrackChanges() for a test to see only its own drawing.
    Tracked(int w, int h) {
        MakeBitmap(bitmap, w, h, Backdrop);
        bitmap.TrackChanges();
        bitmap.Changes()->Clear();
        dc.CreateCompatibleDC(nullptr);
        dc.SelectObject(&bitmap);
    }
    CBitmap bitmap;
    CDC dc;
};

TEST(ChangedSquares, OnlyAPictureAskedForThemKeepsThem) {
    CBitmap bitmap;
    MakeBitmap(bitmap, 40, 20, Backdrop);
    EXPECT_EQ(bitmap.Changes(), nullptr);
    bitmap.TrackChanges();
    ASSERT_NE(bitmap.Changes(), nullptr);
    // From the start all of it is new to a screen.
    EXPECT_EQ(Runs(*bitmap.Changes()), (std::vector<Span>{{0, 0, 40, 16}, {0, 16, 40, 20}}));
    bitmap.DeleteObject();
    EXPECT_EQ(bitmap.Changes(), nullptr);
}

// A copy onto a 40 x 20 picture: squares of 16, narrower at the right and
// lower at the bottom; only squares whose pixels differ count.
TEST(ChangedSquares, ACopyMarksTheSquaresWhosePixelsItChanged) {
    // Runs follow from the pixels by squares of 16: (17, 3) lies in column 1 of band 0, hence 16
    // to 32 by 0 to 16. Columns 0 and 1 join when both changed; columns 0 and 2 stay apart.
    // Squares in different bands are listed separately, upper band first.
    const struct {
        const char* what;
        std::vector<std::pair<int, int>> pixels;
        std::vector<Span> runs;
    } cases[] = {
        {"nothing", {}, {}},
        {"one pixel", {{17, 3}}, {{16, 0, 32, 16}}},
        {"the last corner", {{39, 19}}, {{32, 16, 40, 20}}},
        {"neighbours make one run", {{15, 0}, {16, 15}}, {{0, 0, 32, 16}}},
        {"a gap makes two", {{0, 0}, {35, 5}}, {{0, 0, 16, 16}, {32, 0, 40, 16}}},
        {"bands top to bottom", {{20, 18}, {1, 1}}, {{0, 0, 16, 16}, {16, 16, 32, 20}}},
    };
    for (const auto& c : cases) {
        Tracked target(40, 20);
        CBitmap source;
        MakeBitmap(source, 40, 20, Backdrop);
        for (const auto& [x, y] : c.pixels) {
            source.Bits()[y * 40 + x] ^= 0x00010101;
        }
        CDC sourceDC;
        sourceDC.CreateCompatibleDC(nullptr);
        sourceDC.SelectObject(&source);
        ASSERT_TRUE(target.dc.BitBlt(0, 0, 40, 20, &sourceDC, 0, 0, SRCCOPY));
        // The const view matters: Bits() on the non-const bitmap would mark the whole picture and
        // spoil the runs compared next.
        EXPECT_TRUE(
            std::equal(source.Bits(), source.Bits() + 40 * 20, std::as_const(target.bitmap).Bits()))
            << c.what;
        EXPECT_EQ(Runs(*target.bitmap.Changes()), c.runs) << c.what;
    }
}

// Copies of parts at odd places, frame after frame: the picture is the
// source's, every changed pixel lies in a listed run, and every listed square
// holds a change.
TEST(ChangedSquares, CopiesOverFramesListEveryChangeAndNothingElse) {
    constexpr int kWidth = 100;
    constexpr int kHeight = 70;
    std::mt19937 random(3);
    Tracked target(kWidth, kHeight);
    CBitmap source;
    MakeBitmap(source, kWidth, kHeight, Backdrop);
    CDC sourceDC;
    sourceDC.CreateCompatibleDC(nullptr);
    sourceDC.SelectObject(&source);
    std::vector<CRect> runs;
    for (int frame = 0; frame < 40; ++frame) {
        const std::vector<std::uint32_t> before(
            std::as_const(target.bitmap).Bits(),
            std::as_const(target.bitmap).Bits() + kWidth * kHeight);
        for (int i = 0; i < 6; ++i) {
            source.Bits()[random() % (kWidth * kHeight)] += 1;
        }
        // The target corner lies between -10 and 29 across and -10 and 19 down, with sizes up to
        // 90 x 60, so a copy can be clipped on any side: 29 + 90 passes the width of 100, 19 + 60
        // the height of 70.
        const int x = static_cast<int>(random() % 40) - 10;
        const int y = static_cast<int>(random() % 30) - 10;
        const int w = static_cast<int>(random() % 90) + 1;
        const int h = static_cast<int>(random() % 60) + 1;
        ASSERT_TRUE(target.dc.BitBlt(x, y, w, h, &sourceDC, x + 3, y + 2, SRCCOPY));
        target.bitmap.Changes()->ListRuns(runs);
        std::vector<char> covered(before.size(), 0);
        for (const CRect& r : runs) {
            // A run may join several squares, so it is cut again at steps of kSide and each square
            // must hold a change of its own. The last column is narrower, 96 to 100, hence the min
            // below.
            for (int left = r.left; left < r.right; left += kSide) {
                bool squareChanged = false;
                for (int py = r.top; py < r.bottom; ++py) {
                    for (int px = left; px < std::min(left + kSide, r.right); ++px) {
                        const std::size_t at = static_cast<std::size_t>(py) * kWidth + px;
                        covered[at] = 1;
                        squareChanged =
                            squareChanged || before[at] != std::as_const(target.bitmap).Bits()[at];
                    }
                }
                EXPECT_TRUE(squareChanged) << "frame " << frame << ": square at " << left << ","
                                           << r.top << " listed but unchanged";
            }
        }
        int missed = 0;
        int wrong = 0;
        for (int py = 0; py < kHeight; ++py) {
            for (int px = 0; px < kWidth; ++px) {
                const std::size_t at = static_cast<std::size_t>(py) * kWidth + px;
                const std::uint32_t now = std::as_const(target.bitmap).Bits()[at];
                missed += before[at] != now && covered[at] == 0;
                // The copy reads from (x + 3, y + 2), so target pixel (px, py) shows source pixel
                // (px + 3, py + 2) however the rectangle was clipped. Those are at least 3 and 2,
                // which leaves only the far edges of the source to check.
                const int sx = px + 3;
                const int sy = py + 2;
                const bool copied = px >= std::max(x, 0) && px < x + w && py >= std::max(y, 0) &&
                                    py < y + h && sx < kWidth && sy < kHeight;
                wrong += now != (copied ? Pixel(source, sx, sy) : before[at]);
            }
        }
        EXPECT_EQ(missed, 0) << "frame " << frame;
        EXPECT_EQ(wrong, 0) << "frame " << frame;
        // The next frame compares with its own snapshot, so squares left over from this one could
        // be reported as listed but unchanged.
        target.bitmap.Changes()->Clear();
    }
}

// Drawing that does not compare marks all it covered, clipped to the picture.
TEST(ChangedSquares, FillsScrollsAndImagesMarkWhatTheyCover) {
    {
        Tracked target(40, 40);
        CBitmap pattern;
        MakeBitmap(pattern, 2, 2, Backdrop);
        CBrush brush;
        ASSERT_TRUE(brush.CreatePatternBrush(&pattern));
        target.dc.SelectObject(&brush);
        // Clipping leaves x 0 to 17 and y 20 to 40. Pixel column 16 alone brings in the second
        // column of squares, and the rows touch the bands from 16 and from 32.
        ASSERT_TRUE(target.dc.PatBlt(-5, 20, 22, 100, PATCOPY));
        EXPECT_EQ(Runs(*target.bitmap.Changes()),
                  (std::vector<Span>{{0, 16, 32, 32}, {0, 32, 32, 40}}))
            << "a fill";
    }
    {
        Tracked target(40, 40);
        // Within one picture: its rows move, the destination is marked.
        ASSERT_TRUE(target.dc.BitBlt(20, 0, 10, 10, &target.dc, 0, 0, SRCCOPY));
        EXPECT_EQ(Runs(*target.bitmap.Changes()), (std::vector<Span>{{16, 0, 32, 16}}))
            << "a copy within the picture";
    }
    {
        Tracked target(40, 40);
        CBitmap sprite;
        MakeBitmap(sprite, 8, 8, [](int, int) { return 0x00FF0000u; });
        CImageList images;
        ASSERT_TRUE(images.Create(8, 8, ILC_COLOR16 | ILC_MASK, 1, 0));
        ASSERT_EQ(images.Add(&sprite, RGB(0, 0, 0)), 0);
        // The image spans x 36 to 44 and y 12 to 20: cut at the right edge of 40, and across the
        // band border at 16, so two bands are marked.
        ASSERT_TRUE(images.Draw(&target.dc, 0, CPoint(36, 12), ILD_NORMAL));
        EXPECT_EQ(Runs(*target.bitmap.Changes()),
                  (std::vector<Span>{{32, 0, 40, 16}, {32, 16, 40, 32}}))
            << "an image";
    }
}

// A fill of all of a remembering picture repaints only what was drawn over
// the last one, yet always shows the brush's picture as it is now.
TEST(RememberedFills, EveryWholeFillShowsTheBrushAsItIsNow) {
    CBitmap patternA, patternB;
    MakeBitmap(patternA, 3, 2, [](int x, int y) { return 0x00A00000u + y * 16 + x; });
    MakeBitmap(patternB, 5, 1, [](int x, int) { return 0x0000B000u + x; });
    CBrush brushA, brushB;
    ASSERT_TRUE(brushA.CreatePatternBrush(&patternA));
    ASSERT_TRUE(brushB.CreatePatternBrush(&patternB));
    CBitmap target;
    MakeBitmap(target, 40, 40, Backdrop);
    target.RememberFills();
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SelectObject(&target);
    const auto expectFilledWith = [&target](const CBitmap& pattern, const char* what) {
        int wrong = 0;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 40; ++x) {
                wrong += Pixel(target, x, y) !=
                         Pixel(pattern, x % pattern.Width(), y % pattern.Height());
            }
        }
        EXPECT_EQ(wrong, 0) << what;
    };
    CBitmap sprite;
    MakeBitmap(sprite, 4, 4, [](int, int) { return 0x00FFFFFFu; });
    CImageList images;
    ASSERT_TRUE(images.Create(4, 4, ILC_COLOR16 | ILC_MASK, 1, 0));
    ASSERT_EQ(images.Add(&sprite, RGB(0, 0, 0)), 0);

    // The steps share one target and build on each other: each finds the fill the one before left,
    // disturbs it or the brush in its own way, then fills the whole again. Their order matters, as
    // the last two rely on the brush used just before.
    const struct {
        const char* what;
        std::function<void()> between;
        const CBrush* brush;
        const CBitmap* pattern;
    } steps[] = {
        {"the first fill", [] {}, &brushA, &patternA},
        {"an image drawn over it", [&] { images.Draw(&dc, 0, CPoint(30, 17), ILD_NORMAL); },
         &brushA, &patternA},
        {"a part filled with another brush",
         [&] {
             dc.SelectObject(&brushB);
             dc.PatBlt(2, 3, 5, 5, PATCOPY);
         },
         &brushA, &patternA},
        {"a pixel written outside the drawing functions", [&] { target.Bits()[41 * 7] = 1; },
         &brushA, &patternA},
        {"a pixel written, then an image drawn elsewhere",
         [&] {
             // This pixel is column 0 of the last row, far from the image at (10, 10): repainting
             // just the area of the image would leave it wrong.
             target.Bits()[40 * 39] = 1;
             images.Draw(&dc, 0, CPoint(10, 10), ILD_NORMAL);
         },
         &brushA, &patternA},
        {"the brush's picture changed", [&] { patternA.Bits()[4] ^= 0x00FFFFFF; }, &brushA,
         &patternA},
        {"another brush", [] {}, &brushB, &patternB},
        {"the first brush again", [] {}, &brushA, &patternA},
    };
    for (const auto& step : steps) {
        step.between();
        dc.SelectObject(step.brush);
        ASSERT_TRUE(dc.PatBlt(0, 0, 40, 40, PATCOPY));
        expectFilledWith(*step.pattern, step.what);
    }
}

// A fill is what its pattern leaves: filling again with another brush of the
// same picture repaints, and marks for the screen, only what was drawn over.
TEST(RememberedFills, AnotherBrushOfTheSamePictureRepaintsOnlyWhatWasDrawnOver) {
    CBitmap pattern;
    MakeBitmap(pattern, 3, 2, [](int x, int y) { return 0x00A00000u + y * 16 + x; });
    CBrush first, second;
    ASSERT_TRUE(first.CreatePatternBrush(&pattern));
    ASSERT_TRUE(second.CreatePatternBrush(&pattern));
    Tracked target(40, 40);
    // Remembering must be on before the first fill, and the marks of that fill are cleared, so
    // what is listed below comes from the image and the second fill alone.
    target.bitmap.RememberFills();
    target.dc.SelectObject(&first);
    ASSERT_TRUE(target.dc.PatBlt(0, 0, 40, 40, PATCOPY));
    target.bitmap.Changes()->Clear();
    CBitmap sprite;
    MakeBitmap(sprite, 4, 4, [](int, int) { return 0x00FFFFFFu; });
    CImageList images;
    ASSERT_TRUE(images.Create(4, 4, ILC_COLOR16 | ILC_MASK, 1, 0));
    ASSERT_EQ(images.Add(&sprite, RGB(0, 0, 0)), 0);
    ASSERT_TRUE(images.Draw(&target.dc, 0, CPoint(20, 3), ILD_NORMAL));

    target.dc.SelectObject(&second);
    ASSERT_TRUE(target.dc.PatBlt(0, 0, 40, 40, PATCOPY));
    // The image covers x 20 to 24 and y 3 to 7, inside one square. A second fill that repainted
    // everything would have marked the other squares too.
    EXPECT_EQ(Runs(*target.bitmap.Changes()), (std::vector<Span>{{16, 0, 32, 16}}));
    int wrong = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            wrong += Pixel(target.bitmap, x, y) != Pixel(pattern, x % 3, y % 2);
        }
    }
    EXPECT_EQ(wrong, 0);
}

// Bits() hands out the pixels with no word of what will be written: the
// picture counts all of itself as changed.
TEST(ChangedSquares, AWriteThroughBitsMarksAllOfThePicture) {
    Tracked target(40, 20);
    target.bitmap.Bits()[21] = 1;
    EXPECT_EQ(Runs(*target.bitmap.Changes()), (std::vector<Span>{{0, 0, 40, 16}, {0, 16, 40, 20}}));
}

}  // namespace
