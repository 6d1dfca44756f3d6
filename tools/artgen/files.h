#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "canvas.h"

namespace artgen {

struct Rgb8 {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb8&) const = default;
};

Rgb8 ToRgb8(Rgb c);

// A palette picture: one palette index per pixel, rows top to bottom.
struct Indexed {
    int w = 0, h = 0;
    std::vector<std::uint8_t> idx;
    std::vector<Rgb8> palette;
};

// Reduces a picture to a palette of exactly paletteSize entries. The reserved
// colours come first and are only ever used by pixels of exactly that colour;
// every other pixel takes the nearest of the remaining entries, which are
// chosen by median cut, so a key colour is never hit by accident.
Indexed Quantise(const Image& img, int paletteSize, const std::vector<Rgb8>& reserved);

// Maps a picture onto a given palette: exact matches first, else the nearest
// entry that is not one of the reserved colours.
Indexed MapToPalette(const Image& img, const std::vector<Rgb8>& palette,
                     const std::vector<Rgb8>& reserved);

// Bottom-up, uncompressed Windows bitmaps with a BITMAPINFOHEADER. The palette
// writers store exactly the palette's entries and name that count in
// biClrUsed.
std::vector<std::uint8_t> EncodeBmp24(const Image& img);
std::vector<std::uint8_t> EncodeBmpIndexed(const Indexed& img, int bitsPerPixel);

bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace artgen
