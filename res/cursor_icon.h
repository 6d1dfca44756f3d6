#pragma once

#include <cstdint>
#include <span>
#include <vector>

// A decoded cursor or icon image, rows top to bottom, pixels 0xAARRGGBB.
struct ArgbImage {
    int width = 0;
    int height = 0;
    int hotX = 0;
    int hotY = 0;
    std::vector<std::uint32_t> pixels;
};

// Decodes the first image of a .cur file (1, 4, 8, 24 or 32 bits) with its hot
// spot. Pixels the mask leaves transparent become 0x00000000; pixels that would
// invert the screen beneath become half-transparent black (0x80000000), which
// reads as a darkened lens on any background.
bool DecodeCursor(std::span<const unsigned char> file, ArgbImage& out);

// Decodes the first image of an .ico file the same way; the hot spot is (0, 0).
bool DecodeIcon(std::span<const unsigned char> file, ArgbImage& out);
