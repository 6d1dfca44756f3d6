#pragma once

#include <cstdint>
#include <span>
#include <vector>

// Decodes a whole .bmp file into 0x00RRGGBB pixels, top row first. Returns
// false, leaving the outputs untouched, when the bytes are not a readable BMP.
bool DecodeBmp(std::span<const unsigned char> file, std::vector<std::uint32_t>& pixels, int& width,
               int& height);
