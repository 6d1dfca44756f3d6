#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// Just enough of the Windows bitmap format to check our own files: the
// headers, the palette, and pixels as 0xRRGGBB.
struct BmpFile {
    std::uint32_t fileSize = 0, offBits = 0, headerSize = 0, compression = 0, clrUsed = 0;
    std::int32_t width = 0, height = 0;
    int bitsPerPixel = 0, planes = 0;
    std::vector<std::uint32_t> palette;
    std::vector<std::uint32_t> pixels;  // top row first

    std::uint32_t at(int x, int y) const { return pixels[y * width + x]; }
};

// Empty when the bytes are not an uncompressed bottom-up bitmap we can read.
std::optional<BmpFile> ReadBmp(std::span<const unsigned char> bytes);

constexpr std::uint32_t kGreen = 0x00FF00;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;
