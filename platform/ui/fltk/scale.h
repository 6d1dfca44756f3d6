#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// How much larger than its own pixels the windows are drawn on a screen of
// many dots per inch, and the enlarging of pictures by whole pixels. No
// display needed: tests check these alone.
namespace fltkui {

constexpr int kMaxDisplayScale = 8;

// The factor an X desktop asks of an old program with its Xft.dpi resource:
// the whole number nearest to dpi / 96, halves rounded up, from 1 to
// kMaxDisplayScale. A missing or unreadable value means 96 dpi, factor 1.
int ScaleForXftDpi(std::string_view value);

// The largest factor up to `scale`, and at least 1, at which a window of
// width x height fits on a screen of screenWidth x screenHeight.
int FitScaleToScreen(int scale, int width, int height, int screenWidth, int screenHeight);

// Writes `rows` rows of a picture enlarged `scale` times across and down,
// each pixel a square of scale x scale, nearest neighbour: output row
// firstRow + i goes to out + i * outStride and takes its `columns` pixels
// from row (firstRow + i) / scale of the picture (stride `width` pixels).
// The caller keeps the output inside the enlarged picture.
void ReplicateRows(const std::uint32_t* pixels, int width, int scale, int firstRow, int rows,
                   int columns, std::uint32_t* out, std::size_t outStride);

// A rectangle of a picture, in its pixels.
struct PictureRect {
    int x, y, width, height;
    friend bool operator==(const PictureRect&, const PictureRect&) = default;
};

// The side of the squares in which FindChanges compares pictures.
constexpr int kChangeTile = 16;

// Compares a picture with the one shown before it in squares of kChangeTile
// pixels, copies the squares that differ into `previous`, and lists them:
// along each band of kChangeTile rows, each run of neighbouring changed
// squares as one rectangle, bands top to bottom, runs left to right. Both
// pictures are width x height, stride width. `changes` is cleared first and
// keeps its memory, so a paint allocates nothing once it has grown.
void FindChanges(const std::uint32_t* pixels, std::uint32_t* previous, int width, int height,
                 std::vector<PictureRect>& changes);

}  // namespace fltkui
