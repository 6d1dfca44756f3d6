#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

// Windows keeps a bitmap, cursor or icon resource without the file around it:
// a bitmap loses its 14-byte file header, a cursor or icon becomes a group
// directory plus one resource per image. These put the files back together,
// as FindResourceData hands them out.

// A .bmp file from a bitmap resource (the header, palette and pixels); empty
// when the data is no bitmap.
std::vector<unsigned char> BitmapFileFromResource(std::span<const unsigned char> dib);

// The image resource of an ordinal, or empty when there is none.
using ImageLookup = std::function<std::span<const unsigned char>(int id)>;

// A .cur or .ico file from a group directory (RT_GROUP_CURSOR or
// RT_GROUP_ICON) and its images (RT_CURSOR, which begin with the hot spot, or
// RT_ICON); empty when the group or an image is malformed.
std::vector<unsigned char> CursorFileFromResource(std::span<const unsigned char> group,
                                                  const ImageLookup& image);
std::vector<unsigned char> IconFileFromResource(std::span<const unsigned char> group,
                                                const ImageLookup& image);
