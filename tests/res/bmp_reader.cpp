/*
 * Decodes a bitmap held in memory into headers, palette and top-down pixels. The headers are
 * checked first, then the palette and pixel data are each measured against the buffer before they
 * are read; a failed check returns nothing.
 */
#include "bmp_reader.h"

namespace {

std::uint32_t U16(std::span<const unsigned char> b, std::size_t at) {
    return b[at] | (b[at + 1] << 8);
}

std::uint32_t U32(std::span<const unsigned char> b, std::size_t at) {
    return U16(b, at) | (U16(b, at + 2) << 16);
}

}  // namespace

std::optional<BmpFile> ReadBmp(std::span<const unsigned char> b) {
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') {
        return std::nullopt;
    }
    BmpFile f;
    f.fileSize = U32(b, 2);
    f.offBits = U32(b, 10);
    f.headerSize = U32(b, 14);
    // Read as signed, so a top-down bitmap shows a negative height and is refused below.
    f.width = static_cast<std::int32_t>(U32(b, 18));
    f.height = static_cast<std::int32_t>(U32(b, 22));
    f.planes = static_cast<int>(U16(b, 26));
    f.bitsPerPixel = static_cast<int>(U16(b, 28));
    f.compression = U32(b, 30);
    f.clrUsed = U32(b, 46);
    if (f.headerSize != 40 || f.width <= 0 || f.height <= 0 || f.compression != 0) {
        return std::nullopt;
    }
    const int bpp = f.bitsPerPixel;
    if (bpp != 4 && bpp != 8 && bpp != 24) {
        return std::nullopt;
    }
    // A count of 0 means the full palette: 16 or 256 entries.
    const std::size_t colours = bpp == 24 ? 0 : (f.clrUsed != 0 ? f.clrUsed : 1u << bpp);
    if (54 + colours * 4 > b.size()) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < colours; ++i) {
        const std::size_t at = 54 + i * 4;
        f.palette.push_back((b[at + 2] << 16) | (b[at + 1] << 8) | b[at]);
    }
    // Rows are padded to four bytes: 21 pixels at 4 bits are 84 bits, so 12 bytes.
    const std::size_t stride = ((static_cast<std::size_t>(f.width) * bpp + 31) / 32) * 4;
    if (f.offBits + stride * f.height > b.size()) {
        return std::nullopt;
    }
    f.pixels.resize(static_cast<std::size_t>(f.width) * f.height);
    for (int y = 0; y < f.height; ++y) {
        // The last stored row is the top one.
        const std::size_t row = f.offBits + (f.height - 1 - y) * stride;
        for (int x = 0; x < f.width; ++x) {
            std::uint32_t value;
            if (bpp == 24) {
                const std::size_t at = row + x * 3;
                value = (b[at + 2] << 16) | (b[at + 1] << 8) | b[at];
            } else {
                // At 4 bits the left pixel is the high half: 0x3A gives 3, then 10.
                const std::size_t index =
                    bpp == 8 ? b[row + x] : (b[row + x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0xF;
                if (index >= f.palette.size()) {
                    return std::nullopt;
                }
                value = f.palette[index];
            }
            f.pixels[y * f.width + x] = value;
        }
    }
    return f;
}
