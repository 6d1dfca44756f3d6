#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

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

}  // namespace fltkui
