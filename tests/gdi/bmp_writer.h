#pragma once

#include <cstdint>
#include <vector>

// Builds .bmp files in memory for the decoding tests: the pixels are given
// top row first as 0x00RRGGBB; paletted depths get a palette of the distinct
// colours in order of first appearance.
std::vector<unsigned char> MakeBmp(int width, int height, int bitsPerPixel, bool topDown,
                                   const std::vector<std::uint32_t>& pixels);
