/*
 * Turns the bytes of an icon or cursor file into a top-down ARGB image. DecodeCursor and
 * DecodeIcon differ only in the type number they pass to Decode, which checks the directory, the
 * header and the extent of palette, colour rows and mask rows before it reads a pixel. Nothing is
 * written to the output until these checks have passed, so a false result leaves it as it was.
 */
#include "res/cursor_icon.h"

#include <cstddef>

namespace {

constexpr std::uint32_t kTransparent = 0x00000000;
constexpr std::uint32_t kInverted = 0x80000000;

// Little-endian, without a bounds check: the caller must know that at + 1 lies inside the span.
std::uint32_t U16(std::span<const unsigned char> b, std::size_t at) {
    return b[at] | (b[at + 1] << 8);
}

std::uint32_t U32(std::span<const unsigned char> b, std::size_t at) {
    return U16(b, at) | (U16(b, at + 2) << 16);
}

std::int32_t S32(std::span<const unsigned char> b, std::size_t at) {
    return static_cast<std::int32_t>(U32(b, at));
}

// Decodes the first directory entry of an icon-format file of the given type
// (1 icon, 2 cursor).
bool Decode(std::span<const unsigned char> file, std::uint32_t type, ArgbImage& out) {
    // The smallest file holds the 6-byte directory header and one 16-byte entry.
    if (file.size() < 6 + 16 || U16(file, 0) != 0 || U16(file, 2) != type || U16(file, 4) == 0) {
        return false;
    }
    const std::size_t size = U32(file, 6 + 8);
    const std::size_t offset = U32(file, 6 + 12);
    // Subtracting instead of adding keeps a huge offset and size from wrapping past the test. 40
    // bytes is the smallest header accepted below.
    if (offset > file.size() || size > file.size() - offset || size < 40) {
        return false;
    }
    const auto img = file.subspan(offset, size);
    const std::uint32_t headerSize = U32(img, 0);
    const std::int32_t width = S32(img, 4);
    // The stored height counts colour rows and mask rows together: 64 for an image 32 pixels tall.
    const std::int32_t doubleHeight = S32(img, 8);
    const std::uint32_t bpp = U16(img, 14);
    const std::uint32_t compression = U32(img, 16);
    std::uint32_t colours = U32(img, 32);
    if (headerSize < 40 || headerSize > img.size() || width <= 0 || width > 256 ||
        doubleHeight <= 0 || doubleHeight > 512 || doubleHeight % 2 != 0 || compression != 0) {
        return false;
    }
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) {
        return false;
    }
    // A count of zero means a full palette, so 4 bits give 16 colours.
    if (bpp <= 8 && colours == 0) {
        colours = 1u << bpp;
    }
    if (bpp > 8) {
        colours = 0;
    }
    const int height = doubleHeight / 2;
    const std::size_t paletteAt = headerSize;
    const std::size_t xorAt = paletteAt + std::size_t{colours} * 4;
    // Rows are padded to whole 32-bit units. At 24 bits, 17 pixels need 51 bytes, and (408 + 31) /
    // 32 * 4 gives 52.
    const std::size_t xorStride = ((std::size_t{bpp} * width + 31) / 32) * 4;
    const std::size_t andAt = xorAt + xorStride * height;
    const std::size_t andStride = ((std::size_t{1} * width + 31) / 32) * 4;
    // The mask comes last, so this one test covers palette, colours and mask, and the loops below
    // can index without checks.
    if (colours > 256 || andAt + andStride * height > img.size()) {
        return false;
    }

    auto paletteColour = [&](std::uint32_t index) -> std::uint32_t {
        // A palette may be shorter than the bit depth allows; an index past its end becomes black.
        if (index >= colours) {
            return 0;
        }
        const std::size_t at = paletteAt + std::size_t{index} * 4;
        return (std::uint32_t{img[at + 2]} << 16) | (std::uint32_t{img[at + 1]} << 8) | img[at];
    };

    // A 32-bit image whose alpha bytes are all zero is treated as having no alpha, and the mask
    // decides instead. Otherwise it would come out wholly invisible.
    bool hasAlpha = false;
    if (bpp == 32) {
        for (int y = 0; y < height && !hasAlpha; ++y) {
            for (int x = 0; x < width; ++x) {
                if (img[xorAt + y * xorStride + x * 4 + 3] != 0) {
                    hasAlpha = true;
                    break;
                }
            }
        }
    }

    out.width = width;
    out.height = height;
    // A cursor entry keeps the hot spot in bytes 4 to 7 of its directory entry.
    out.hotX = type == 2 ? static_cast<int>(U16(file, 6 + 4)) : 0;
    out.hotY = type == 2 ? static_cast<int>(U16(file, 6 + 6)) : 0;
    out.pixels.assign(static_cast<std::size_t>(width) * height, kTransparent);
    for (int y = 0; y < height; ++y) {
        // Both bitmaps are stored bottom row first.
        const std::size_t xorRow = xorAt + static_cast<std::size_t>(height - 1 - y) * xorStride;
        const std::size_t andRow = andAt + static_cast<std::size_t>(height - 1 - y) * andStride;
        for (int x = 0; x < width; ++x) {
            std::uint32_t rgb = 0;
            std::uint32_t alpha = 0xFF;
            switch (bpp) {
                case 1:
                    // The leftmost pixel sits in the highest bit: x = 0 shifts by 7, x = 7 by 0.
                    rgb = paletteColour((img[xorRow + x / 8] >> (7 - x % 8)) & 1);
                    break;
                case 4:
                    // Even columns take the high half of the byte, odd ones the low half.
                    rgb = paletteColour((img[xorRow + x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0xF);
                    break;
                case 8:
                    rgb = paletteColour(img[xorRow + x]);
                    break;
                case 24: {
                    const std::size_t at = xorRow + x * 3;
                    rgb = (std::uint32_t{img[at + 2]} << 16) | (img[at + 1] << 8) | img[at];
                    break;
                }
                default: {
                    const std::size_t at = xorRow + x * 4;
                    rgb = (std::uint32_t{img[at + 2]} << 16) | (img[at + 1] << 8) | img[at];
                    if (hasAlpha) {
                        alpha = img[at + 3];
                    }
                    break;
                }
            }
            std::uint32_t& px = out.pixels[static_cast<std::size_t>(y) * width + x];
            // With real alpha the mask is ignored.
            if (hasAlpha) {
                px = (alpha << 24) | rgb;
                continue;
            }
            // A clear mask bit means opaque. A set bit leaves the screen alone where the colour is
            // black and inverts it where it is not.
            const bool andBit = (img[andRow + x / 8] >> (7 - x % 8)) & 1;
            if (!andBit) {
                px = 0xFF000000 | rgb;
            } else {
                px = rgb == 0 ? kTransparent : kInverted;
            }
        }
    }
    return true;
}

}  // namespace

bool DecodeCursor(std::span<const unsigned char> file, ArgbImage& out) {
    return Decode(file, 2, out);
}

bool DecodeIcon(std::span<const unsigned char> file, ArgbImage& out) {
    return Decode(file, 1, out);
}
