#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ui/fltk/scale.h"

namespace {

using fltkui::FindChanges;
using fltkui::FitScaleToScreen;
using fltkui::PictureRect;
using fltkui::ReplicateRows;
using fltkui::ScaleForXftDpi;

TEST(ScaleForXftDpi, NearestWholeFactorOf96Dpi) {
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
    for (std::string_view value :
         {"", " ", "0", "-192", "dpi", "192dpi", "192 96", "nan", "inf", "0x60", "+"}) {
        EXPECT_EQ(ScaleForXftDpi(value), 1) << '"' << value << '"';
    }
}

TEST(FitScaleToScreen, ShrinksUntilTheWindowFits) {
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
        int wrong = 0;
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < columns; ++x) {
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
        const int firstRow = scale + 1;
        const int rows = 2 * scale + 1;
        const int columns = kWidth * scale - 1;
        const std::size_t stride = static_cast<std::size_t>(kWidth * scale) + 5;
        std::vector<std::uint32_t> out(stride * rows, kUntouched);
        ReplicateRows(picture.data(), kWidth, scale, firstRow, rows, columns, out.data(), stride);
        int wrong = 0;
        for (int i = 0; i < rows; ++i) {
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

// Changes in a 40 x 20 picture: squares of 16, narrower at the right and
// lower at the bottom.
TEST(FindChanges, ListsTheChangedSquaresRunByRun) {
    constexpr int kWidth = 40;
    constexpr int kHeight = 20;
    const struct {
        const char* what;
        std::vector<std::pair<int, int>> pixels;
        std::vector<PictureRect> changes;
    } cases[] = {
        {"nothing", {}, {}},
        {"one pixel", {{17, 3}}, {{16, 0, 16, 16}}},
        {"the last corner", {{39, 19}}, {{32, 16, 8, 4}}},
        {"neighbours make one run", {{15, 0}, {16, 15}}, {{0, 0, 32, 16}}},
        {"a gap makes two", {{0, 0}, {35, 5}}, {{0, 0, 16, 16}, {32, 0, 8, 16}}},
        {"bands top to bottom", {{20, 18}, {1, 1}}, {{0, 0, 16, 16}, {16, 16, 16, 4}}},
    };
    for (const auto& c : cases) {
        std::vector<std::uint32_t> previous = Picture(kWidth, kHeight);
        std::vector<std::uint32_t> picture = previous;
        for (const auto& [x, y] : c.pixels) {
            picture[static_cast<std::size_t>(y) * kWidth + x] ^= 0x00010101;
        }
        std::vector<PictureRect> changes{{1, 2, 3, 4}};
        FindChanges(picture.data(), previous.data(), kWidth, kHeight, changes);
        EXPECT_EQ(changes, c.changes) << c.what;
        EXPECT_EQ(previous, picture) << c.what << ": the changes were not taken over";
    }
}

// Scattered changes over frames: every changed pixel lies in a listed
// rectangle, and each rectangle holds a change in every square.
TEST(FindChanges, CoversEveryChangeAndOnlySquaresThatChanged) {
    constexpr int kWidth = 600;
    constexpr int kHeight = 440;
    std::mt19937 random(3);
    std::vector<std::uint32_t> shown = Picture(kWidth, kHeight);
    std::vector<std::uint32_t> picture = shown;
    std::vector<PictureRect> changes;
    for (int frame = 0; frame < 20; ++frame) {
        const std::vector<std::uint32_t> before = shown;
        for (int i = 0; i < 40; ++i) {
            const int x = static_cast<int>(random() % kWidth);
            const int y = static_cast<int>(random() % kHeight);
            picture[static_cast<std::size_t>(y) * kWidth + x] += 1;
        }
        FindChanges(picture.data(), shown.data(), kWidth, kHeight, changes);
        ASSERT_EQ(shown, picture);
        std::vector<char> covered(picture.size(), 0);
        for (const PictureRect& r : changes) {
            for (int tx = r.x; tx < r.x + r.width; tx += fltkui::kChangeTile) {
                bool squareChanged = false;
                for (int y = r.y; y < r.y + r.height; ++y) {
                    for (int x = tx; x < std::min(tx + fltkui::kChangeTile, kWidth); ++x) {
                        const std::size_t at = static_cast<std::size_t>(y) * kWidth + x;
                        covered[at] = 1;
                        squareChanged = squareChanged || before[at] != picture[at];
                    }
                }
                EXPECT_TRUE(squareChanged) << "frame " << frame << ": square at " << tx << ","
                                           << r.y << " listed but unchanged";
            }
        }
        int missed = 0;
        for (std::size_t at = 0; at < picture.size(); ++at) {
            missed += before[at] != picture[at] && covered[at] == 0;
        }
        EXPECT_EQ(missed, 0) << "frame " << frame;
    }
}

}  // namespace
