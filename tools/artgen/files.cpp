/*
 * Turns float images into the bytes of Windows bitmaps, in full colour or with a palette, and
 * writes bytes to disk. For a palette picture, Quantise gathers the colours, splits them into
 * boxes and averages each box into an entry, then leaves the choice of entry for each pixel to
 * MapToPalette. The result goes to EncodeBmpIndexed, while full colour goes straight to
 * EncodeBmp24. Pixels are rounded by the same ToRgb8 on each path, so a key colour is recognised
 * by exact comparison throughout. Nothing is kept between calls.
 */
#include "files.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace artgen {

namespace {

// Writes the low byte first on any host and drops the bits above 16.
void Put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}

void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// Builds the 54 bytes in front of the palette. The caller must append exactly the given number of
// palette entries and then the rows, or the offsets and sizes stored here will not match.
std::vector<std::uint8_t> Headers(int w, int h, int bpp, int colours) {
    // Rows are padded to a multiple of 4 bytes. Five pixels at 24 bits are 120 bits, and (120 +
    // 31) / 32 * 4 gives 16 bytes.
    const std::uint32_t stride = ((w * bpp + 31) / 32) * 4;
    // Where the pixels begin: 54 without a palette, 118 with 16 colours.
    const std::uint32_t offBits = 14 + 40 + colours * 4;
    std::vector<std::uint8_t> b;
    b.push_back('B');
    b.push_back('M');
    Put32(b, offBits + stride * h);
    Put32(b, 0);
    Put32(b, offBits);
    Put32(b, 40);
    Put32(b, w);
    // A positive height means the bottom row is stored first, which is why both encoders count y
    // down.
    Put32(b, h);
    Put16(b, 1);
    Put16(b, bpp);
    Put32(b, 0);  // BI_RGB
    Put32(b, stride * h);
    Put32(b, 2835);  // 72 dpi
    Put32(b, 2835);
    Put32(b, colours);
    Put32(b, 0);
    return b;
}

// A group of distinct colours, each with its number of pixels. Splitting moves colours from one
// box to another, so no colour is in two boxes, and no box is left empty.
struct Box {
    std::vector<std::pair<Rgb8, std::uint32_t>> colours;
};

int Channel(const Rgb8& c, int axis) {
    return axis == 0 ? c.r : axis == 1 ? c.g : c.b;
}

// Returns the channel with the widest weighted spread and puts that spread in range. Red from 100
// to 130 gives 90 and green from 0 to 25 gives 100, so green is chosen. Of equal spreads the first
// wins.
int LongestAxis(const Box& box, int& range) {
    int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
    for (const auto& [c, n] : box.colours) {
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], Channel(c, a));
            hi[a] = std::max(hi[a], Channel(c, a));
        }
    }
    // Green counts a little more: the eye tells its steps apart best.
    const int spans[3] = {(hi[0] - lo[0]) * 3, (hi[1] - lo[1]) * 4, (hi[2] - lo[2]) * 2};
    const int axis = static_cast<int>(std::max_element(spans, spans + 3) - spans);
    range = spans[axis];
    return axis;
}

// The mean is weighted by pixel count: three pixels of 10 and one of 20 give 12.5, rounded to 13.
// The box must not be empty, as n is the divisor.
Rgb8 Average(const Box& box) {
    double r = 0, g = 0, b = 0, n = 0;
    for (const auto& [c, k] : box.colours) {
        r += c.r * double(k);
        g += c.g * double(k);
        b += c.b * double(k);
        n += k;
    }
    return {static_cast<std::uint8_t>(std::lround(r / n)),
            static_cast<std::uint8_t>(std::lround(g / n)),
            static_cast<std::uint8_t>(std::lround(b / n))};
}

// A squared distance, enough for comparing. Its largest value is 9 * 255 * 255 = 585225, well
// inside an int and below the starting value in MapToPalette.
int Distance(const Rgb8& a, const Rgb8& b) {
    const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

std::uint32_t Key(const Rgb8& c) {
    return (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
}

}  // namespace

Rgb8 ToRgb8(Rgb c) {
    auto q = [](float v) {
        // Rounds first and clamps after, so 255.6 becomes 256 and then 255 instead of wrapping to
        // 0.
        return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0l, 255l));
    };
    return {q(c.r), q(c.g), q(c.b)};
}

Indexed Quantise(const Image& img, int paletteSize, const std::vector<Rgb8>& reserved) {
    // The map is ordered by colour, so the boxes start from the same sequence whatever the order
    // of the pixels, and equal pictures give equal palettes.
    std::map<std::uint32_t, std::uint32_t> histogram;
    std::vector<Rgb8> pixels(img.px.size());
    for (std::size_t i = 0; i < img.px.size(); ++i) {
        pixels[i] = ToRgb8(img.px[i]);
        // Reserved colours are left out, so a large key-coloured background does not use up the
        // free entries.
        if (std::find(reserved.begin(), reserved.end(), pixels[i]) == reserved.end()) {
            ++histogram[Key(pixels[i])];
        }
    }
    Indexed out;
    out.w = img.w;
    out.h = img.h;
    out.palette = reserved;
    const int free = paletteSize - static_cast<int>(reserved.size());

    std::vector<Box> boxes;
    if (!histogram.empty() && free > 0) {
        Box all;
        for (const auto& [k, n] : histogram) {
            all.colours.push_back(
                {Rgb8{std::uint8_t(k >> 16), std::uint8_t(k >> 8), std::uint8_t(k)}, n});
        }
        boxes.push_back(std::move(all));
        while (static_cast<int>(boxes.size()) < free) {
            // Split the box whose spread weighs most, at its weighted median.
            int best = -1;
            double bestScore = 0;
            for (std::size_t i = 0; i < boxes.size(); ++i) {
                if (boxes[i].colours.size() < 2) {
                    continue;
                }
                int range = 0;
                LongestAxis(boxes[i], range);
                double count = 0;
                for (const auto& cn : boxes[i].colours) {
                    count += cn.second;
                }
                // The root keeps sheer area from deciding alone. A spread of 100 over 400 pixels
                // scores 2000 and one of 300 over 25 pixels scores 1500, so the first is split.
                const double score = range * std::sqrt(count);
                if (score > bestScore) {
                    bestScore = score;
                    best = static_cast<int>(i);
                }
            }
            // Each box is down to a single colour, so the picture has no more colours than there
            // are free entries.
            if (best < 0) {
                break;
            }
            Box& box = boxes[best];
            int range = 0;
            const int axis = LongestAxis(box, range);
            std::stable_sort(box.colours.begin(), box.colours.end(),
                             [axis](const auto& a, const auto& b) {
                                 return Channel(a.first, axis) < Channel(b.first, axis);
                             });
            double total = 0;
            for (const auto& cn : box.colours) {
                total += cn.second;
            }
            double run = 0;
            std::size_t cut = 1;
            for (; cut < box.colours.size(); ++cut) {
                run += box.colours[cut - 1].second;
                if (run >= total / 2) {
                    break;
                }
            }
            // The cut must leave a colour on both sides. With counts 1, 1 and 6 the run never
            // reaches half before the loop ends at 3, and the clamp brings the cut back to 2,
            // leaving the last colour in a box of its own.
            cut = std::clamp<std::size_t>(cut, 1, box.colours.size() - 1);
            Box upper;
            upper.colours.assign(box.colours.begin() + cut, box.colours.end());
            box.colours.resize(cut);
            // This may move the boxes in memory, so the reference box must not be used after it.
            boxes.push_back(std::move(upper));
        }
    }
    const std::size_t firstFree = out.palette.size();
    for (const Box& box : boxes) {
        // An average can land on a reserved colour though the box holds none: blues of 99 and 101
        // in equal number meet at 100.
        Rgb8 c = Average(box);
        // A chosen colour must never equal a key colour.
        while (std::find(reserved.begin(), reserved.end(), c) != reserved.end()) {
            c.b = c.b > 0 ? c.b - 1 : c.b + 1;
        }
        out.palette.push_back(c);
    }
    // Fills up to the promised size with copies of the first chosen colour, or black if none was
    // chosen. MapToPalette prefers the earlier of equal entries, so the copies of a chosen colour
    // stay unused.
    while (static_cast<int>(out.palette.size()) < paletteSize) {
        out.palette.push_back(out.palette.size() > firstFree ? out.palette[firstFree] : Rgb8{});
    }

    return MapToPalette(img, out.palette, reserved);
}

Indexed MapToPalette(const Image& img, const std::vector<Rgb8>& palette,
                     const std::vector<Rgb8>& reserved) {
    Indexed out;
    out.w = img.w;
    out.h = img.h;
    out.palette = palette;
    // Remembers the entry found for each colour, so the palette is searched once per distinct
    // colour rather than once per pixel.
    std::map<std::uint32_t, std::uint8_t> memo;
    out.idx.resize(img.px.size());
    for (std::size_t i = 0; i < img.px.size(); ++i) {
        const Rgb8 c = ToRgb8(img.px[i]);
        const auto hit = memo.find(Key(c));
        if (hit != memo.end()) {
            out.idx[i] = hit->second;
            continue;
        }
        std::size_t best = 0;
        int bestD = 1 << 30;
        const bool isReserved = std::find(reserved.begin(), reserved.end(), c) != reserved.end();
        for (std::size_t p = 0; p < palette.size(); ++p) {
            // An entry counts as reserved by its colour, not by its place in the palette. A pixel
            // of a reserved colour may take any entry and finds its own at distance 0 if the
            // palette has it.
            const bool reservedEntry =
                std::find(reserved.begin(), reserved.end(), palette[p]) != reserved.end();
            if (reservedEntry && !isReserved) {
                continue;
            }
            const int d = Distance(c, palette[p]);
            // Strictly less, so the lowest index wins a tie. If each entry was skipped, the index
            // stays 0.
            if (d < bestD) {
                bestD = d;
                best = p;
            }
        }
        // Indices are stored in one byte, so the palette may not exceed 256 entries.
        memo[Key(c)] = static_cast<std::uint8_t>(best);
        out.idx[i] = static_cast<std::uint8_t>(best);
    }
    return out;
}

std::vector<std::uint8_t> EncodeBmp24(const Image& img) {
    std::vector<std::uint8_t> b = Headers(img.w, img.h, 24, 0);
    // Must agree with the stride in Headers: a width of 5 gives 15 bytes and a pad of 1. The outer
    // remainder turns a pad of 4 into 0.
    const int pad = (4 - (img.w * 3) % 4) % 4;
    for (int y = img.h - 1; y >= 0; --y) {
        for (int x = 0; x < img.w; ++x) {
            const Rgb8 c = ToRgb8(img.at(x, y));
            b.push_back(c.b);
            b.push_back(c.g);
            b.push_back(c.r);
        }
        b.insert(b.end(), pad, 0);
    }
    return b;
}

std::vector<std::uint8_t> EncodeBmpIndexed(const Indexed& img, int bitsPerPixel) {
    const int colours = static_cast<int>(img.palette.size());
    std::vector<std::uint8_t> b = Headers(img.w, img.h, bitsPerPixel, colours);
    for (const Rgb8& c : img.palette) {
        b.push_back(c.b);
        b.push_back(c.g);
        b.push_back(c.r);
        b.push_back(0);
    }
    const int stride = ((img.w * bitsPerPixel + 31) / 32) * 4;
    for (int y = img.h - 1; y >= 0; --y) {
        // Starts at zero because the 4-bit case ORs into it, and so that the padding is zero too.
        std::vector<std::uint8_t> row(stride, 0);
        for (int x = 0; x < img.w; ++x) {
            const std::uint8_t v = img.idx[y * img.w + x];
            if (bitsPerPixel == 8) {
                row[x] = v;
            } else {
                // Any depth other than 8 is packed as 4 bits, the left pixel in the high half:
                // indices 3 and 10 make 0x3A. Indices must be below 16, or an odd pixel would
                // spill into its neighbour.
                row[x / 2] |= x % 2 == 0 ? std::uint8_t(v << 4) : v;
            }
        }
        b.insert(b.end(), row.begin(), row.end());
    }
    return b;
}

bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        return false;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first in the expression so that the file is closed even after a short write.
    // Its result counts as well, because buffered bytes may only fail to reach the disk at that
    // point.
    return std::fclose(f) == 0 && ok;
}

}  // namespace artgen
