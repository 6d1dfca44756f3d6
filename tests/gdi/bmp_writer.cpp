/*
 * Lays out a complete uncompressed BMP in one byte vector: file header, 40-byte info header,
 * palette, then padded pixel rows. The palette is gathered before anything is written, since its
 * size moves the pixel offset and the file size that the headers carry. Numbers go out through two
 * helpers that write the low byte first, whatever the byte order of the host.
 */
#include "bmp_writer.h"

#include <algorithm>
#include <cstdlib>

namespace {

void Put16(std::vector<unsigned char>& out, unsigned v) {
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

void Put32(std::vector<unsigned char>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

}  // namespace

std::vector<unsigned char> MakeBmp(int width, int height, int bitsPerPixel, bool topDown,
                                   const std::vector<std::uint32_t>& pixels) {
    std::vector<std::uint32_t> palette;
    if (bitsPerPixel <= 8) {
        for (std::uint32_t p : pixels) {
            if (std::find(palette.begin(), palette.end(), p) == palette.end()) {
                palette.push_back(p);
            }
        }
        // An index must fit in bitsPerPixel bits: a 17th distinct colour at 4 bits ends the
        // program.
        if (palette.size() > (1u << bitsPerPixel)) {
            std::abort();
        }
    }
    // Rows are padded to whole 4-byte units: 3 pixels of 24 bits need 72 bits, (72 + 31) / 32 = 3
    // units, so 12 bytes.
    const int rowBytes = ((width * bitsPerPixel + 31) / 32) * 4;
    const std::uint32_t pixelOffset = 14 + 40 + static_cast<std::uint32_t>(palette.size()) * 4;
    const std::uint32_t fileSize = pixelOffset + static_cast<std::uint32_t>(rowBytes * height);

    std::vector<unsigned char> out;
    out.push_back('B');
    out.push_back('M');
    Put32(out, fileSize);
    Put32(out, 0);
    Put32(out, pixelOffset);
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(width));
    // A negative height is how the format marks rows stored top first.
    Put32(out, static_cast<std::uint32_t>(topDown ? -height : height));
    Put16(out, 1);
    Put16(out, static_cast<unsigned>(bitsPerPixel));
    Put32(out, 0);  // no compression
    Put32(out, static_cast<std::uint32_t>(rowBytes * height));
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, static_cast<std::uint32_t>(palette.size()));
    Put32(out, 0);
    for (std::uint32_t p : palette) {
        Put32(out, p);  // B, G, R, 0 in file order
    }
    for (int row = 0; row < height; ++row) {
        const int y = topDown ? row : height - 1 - row;
        std::vector<unsigned char> line(static_cast<std::size_t>(rowBytes), 0);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = pixels[static_cast<std::size_t>(y * width + x)];
            if (bitsPerPixel == 24) {
                line[static_cast<std::size_t>(3 * x)] = static_cast<unsigned char>(p);
                line[static_cast<std::size_t>(3 * x + 1)] = static_cast<unsigned char>(p >> 8);
                line[static_cast<std::size_t>(3 * x + 2)] = static_cast<unsigned char>(p >> 16);
                continue;
            }
            const auto index = static_cast<unsigned>(std::find(palette.begin(), palette.end(), p) -
                                                     palette.begin());
            const int bit = x * bitsPerPixel;
            // The leftmost pixel takes the highest bits of its byte: at 4 bits, x = 0 shifts by 4
            // and x = 1 by 0.
            const int shift = 8 - bitsPerPixel - bit % 8;
            line[static_cast<std::size_t>(bit / 8)] |= static_cast<unsigned char>(index << shift);
        }
        out.insert(out.end(), line.begin(), line.end());
    }
    return out;
}
