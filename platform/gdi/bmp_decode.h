#pragma once

#include <cstdint>
#include <span>

// Decodes a whole .bmp file into 0x00RRGGBB pixels, top row first, in a block
// of its own that the caller releases with std::free. Null, leaving width and
// height untouched, when the bytes are not a readable BMP or stop short of the
// pixels its headers describe.
std::uint32_t* DecodeBmp(std::span<const unsigned char> file, int& width, int& height);
