/*
 * Checks the arithmetic that enlarges a fixed-size picture for dense screens. ScaleForXftDpi turns
 * a dpi text into a whole factor, FitScaleToScreen lowers a factor until the window fits, and
 * ReplicateRows draws each source pixel as a square of that factor. The first two are tested from
 * tables, the last by working out each output pixel separately.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string_view>
#include <vector>

#include "platform/ui/fltk/scale.h"

namespace {

using fltkui::FitScaleToScreen;
using fltkui::ReplicateRows;
using fltkui::ScaleForXftDpi;

TEST(ScaleForXftDpi, NearestWholeFactorOf96Dpi) {
    // The value is divided by 96, rounded to the nearest whole number and kept within 1 to 8. So
    // 143.9 (1.499) gives 1, 144 (1.5) gives 2, 48 stays at 1, and 1e300 ends at 8. Blanks around
    // the number are allowed.
    const struct {
        std::string_view value;
        int scale;
    } cases[] = {
        {"96", 1},    {"192", 2},    {"288", 3}, {"384", 4},   {"768", 8},   {"96.0", 1},
        {"191.5", 2}, {" 192\n", 2}, {"120", 1}, {"143.9", 1}, {"144", 2},   {"168", 2},
        {"240", 3},   {"48", 1},     {"1", 1},   {"2000", 8},  {"1e300", 8},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ScaleForXftDpi(c.value), c.scale) << '"' << c.value << '"';
    }
}

TEST(ScaleForXftDpi, NoUsableValueMeansPlainScreen) {
    // The whole text has to be one positive, finite decimal number. Note that "inf" gives 1,
    // whereas a huge but finite value is capped at 8.
    for (std::string_view value :
         {"", " ", "0", "-192", "dpi", "192dpi", "192 96", "nan", "inf", "0x60", "+"}) {
        EXPECT_EQ(ScaleForXftDpi(value), 1) << '"' << value << '"';
    }
}

TEST(FitScaleToScreen, ShrinksUntilTheWindowFits) {
    // The window is 600 by 440 at scale 1. On 1920x1080, scale 4 needs 1760 rows and 3 needs 1320,
    // so 2 with its 880 is the first to fit.
    const struct {
        int scale, screenWidth, screenHeight, fitted;
    } cases[] = {
        {2, 1600, 1200, 2},  // room to spare
        {3, 1800, 1320, 3},  // exactly the screen
        {3, 1799, 1320, 2},  // one column short
        {3, 1800, 1319, 2},  // one row short
        {4, 1920, 1080, 2},  // the height decides
        {8, 3840, 2160, 4}, {2, 1024, 768, 1},
        {1, 320, 200, 1},  // never below 1, even on a screen too small
        {0, 1600, 1200, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FitScaleToScreen(c.scale, 600, 440, c.screenWidth, c.screenHeight), c.fitted)
            << c.scale << " on " << c.screenWidth << "x" << c.screenHeight;
    }
}

// A picture of distinct pixels, so that a pixel from the wrong place shows.
std::vector<std::uint32_t> Picture(int width, int height) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    // A fixed seed gives the same picture in each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (std::uint32_t& p : pixels) {
        p = static_cast<std::uint32_t>(random());
    }
    return pixels;
}

TEST(ReplicateRows, EveryPixelBecomesASquare) {
    constexpr int kWidth = 37;
    constexpr int kHeight = 11;
    const std::vector<std::uint32_t> picture = Picture(kWidth, kHeight);
    for (int scale = 1; scale <= fltkui::kMaxDisplayScale; ++scale) {
        const int columns = kWidth * scale;
        const int rows = kHeight * scale;
        std::vector<std::uint32_t> out(static_cast<std::size_t>(columns) * rows, 0);
        ReplicateRows(picture.data(), kWidth, scale, 0, rows, columns, out.data(),
                      static_cast<std::size_t>(columns));
        // Mismatches are counted and checked once for each scale; at scale 8 one fault could
        // otherwise print 26048 failures.
        int wrong = 0;
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < columns; ++x) {
                // Integer division finds the source pixel: at scale 3, output column 7 comes from
                // source column 2.
                wrong += out[static_cast<std::size_t>(y) * columns + x] !=
                         picture[static_cast<std::size_t>(y / scale) * kWidth + x / scale];
            }
        }
        EXPECT_EQ(wrong, 0) << "scale " << scale;
    }
}

// A clipped part: rows starting inside a square, a width that cuts one, an
// output wider than the part, whose other pixels stay as they were.
TEST(ReplicateRows, PartsStartAndEndInsideSquares) {
    constexpr int kWidth = 20;
    constexpr int kHeight = 9;
    constexpr std::uint32_t kUntouched = 0xDEADBEEF;
    const std::vector<std::uint32_t> picture = Picture(kWidth, kHeight);
    for (int scale : {2, 3, 4, 7}) {
        // At scale 3 the part starts at output row 4, the middle row of source row 1's square, and
        // its 7 rows end at row 10, inside source row 3. Its 59 columns cut the last square short
        // by one.
        const int firstRow = scale + 1;
        const int rows = 2 * scale + 1;
        const int columns = kWidth * scale - 1;
        const std::size_t stride = static_cast<std::size_t>(kWidth * scale) + 5;
        std::vector<std::uint32_t> out(stride * rows, kUntouched);
        ReplicateRows(picture.data(), kWidth, scale, firstRow, rows, columns, out.data(), stride);
        int wrong = 0;
        for (int i = 0; i < rows; ++i) {
            // Runs over the whole stride rather than the part's columns, so that a write past the
            // end of a row is caught; 6 pixels in each row must stay untouched.
            for (std::size_t x = 0; x < stride; ++x) {
                const std::uint32_t want =
                    x < static_cast<std::size_t>(columns)
                        ? picture[static_cast<std::size_t>((firstRow + i) / scale) * kWidth +
                                  x / static_cast<std::size_t>(scale)]
                        : kUntouched;
                wrong += out[static_cast<std::size_t>(i) * stride + x] != want;
            }
        }
        EXPECT_EQ(wrong, 0) << "scale " << scale;
    }
}

}  // namespace
