/*
 * Loads a TrueType font and letters one line of text into a coverage mask cut to the size of its
 * ink. The constructor reads the whole file and sets up stb_truetype's record over those bytes.
 * The record points into data_, so data_ must stay unchanged and in place while the font is used.
 * Render goes over the text twice: it first measures pen positions and ink, then draws each glyph
 * at the position found.
 */
#include "font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace artgen {

namespace {

// Decodes UTF-8 to code points (the few texts we letter are ours).
std::vector<int> CodePoints(const std::string& s) {
    std::vector<int> out;
    for (std::size_t i = 0; i < s.size();) {
        // Taken as unsigned, because a plain char may be negative and would fail the comparisons
        // below.
        const unsigned char c = s[i];
        int cp = c, len = 1;
        if (c >= 0xF0) {
            cp = c & 0x07;
            len = 4;
        } else if (c >= 0xE0) {
            cp = c & 0x0F;
            len = 3;
        } else if (c >= 0xC0) {
            cp = c & 0x1F;
            len = 2;
        }
        // Each following byte adds six bits: 0xC3 0xA9 gives 3 * 64 + 41 = 233. A sequence cut off
        // by the end of the string keeps the bits it has, and i then steps past the end.
        for (int k = 1; k < len && i + k < s.size(); ++k) {
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

}  // namespace

std::string FontPath(const std::string& file) {
    return "/usr/share/fonts/truetype/dejavu/" + file;
}

Font::Font(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    info_.resize(sizeof(stbtt_fontinfo));
    auto* info = reinterpret_cast<stbtt_fontinfo*>(info_.data());
    // A file that cannot be opened leaves data_ empty, and testing that first keeps stb from
    // parsing an empty buffer.
    if (data_.empty() || !stbtt_InitFont(info, data_.data(), 0)) {
        std::fprintf(stderr, "kestrove-artgen: cannot read font %s\n", path.c_str());
        std::exit(1);
    }
}

TextMask Font::Render(const std::string& text, float capHeight, float tracking, int margin) const {
    const auto* info = reinterpret_cast<const stbtt_fontinfo*>(info_.data());
    int x0, y0, x1, y1;
    stbtt_GetCodepointBox(info, 'H', &x0, &y0, &x1, &y1);
    // y1 is the top of the H in font units, so capitals come out capHeight pixels tall. If the H
    // were 1400 units high, 14 pixels would give a scale of 0.01.
    const float scale = capHeight / static_cast<float>(y1);
    int ascent, descent, gap;
    stbtt_GetFontVMetrics(info, &ascent, &descent, &gap);
    const std::vector<int> cps = CodePoints(text);

    // First pass: pen positions and the extent of the ink.
    std::vector<float> pens;
    float pen = 0;
    // The limits start inside out, so the first glyph with ink sets them. If none has ink they
    // stay that way, and the function returns the mask as constructed.
    int inkLeft = 1 << 20, inkRight = -(1 << 20), inkTop = 1 << 20, inkBottom = -(1 << 20);
    for (std::size_t i = 0; i < cps.size(); ++i) {
        pens.push_back(pen);
        int bx0, by0, bx1, by1;
        // The whole part of the pen picks the column and the fraction goes to the rasteriser: a
        // pen at 7.25 draws the glyph shifted by 0.25 from column 7.
        const float shift = pen - std::floor(pen);
        stbtt_GetCodepointBitmapBoxSubpixel(info, cps[i], scale, scale, shift, 0, &bx0, &by0, &bx1,
                                            &by1);
        // A space has an empty box. It moves the pen but must not widen the ink.
        if (bx1 > bx0) {
            inkLeft = std::min(inkLeft, static_cast<int>(std::floor(pen)) + bx0);
            inkRight = std::max(inkRight, static_cast<int>(std::floor(pen)) + bx1);
            inkTop = std::min(inkTop, by0);
            inkBottom = std::max(inkBottom, by1);
        }
        int advance, bearing;
        stbtt_GetCodepointHMetrics(info, cps[i], &advance, &bearing);
        pen += advance * scale + tracking;
        if (i + 1 < cps.size()) {
            pen += stbtt_GetCodepointKernAdvance(info, cps[i], cps[i + 1]) * scale;
        }
    }
    TextMask m;
    if (inkRight <= inkLeft) {
        return m;
    }
    m.w = inkRight - inkLeft + 2 * margin;
    m.h = inkBottom - inkTop + 2 * margin;
    // Glyph rows count down from the baseline, so inkTop is negative for ink above it: -11 with a
    // margin of 1 puts the baseline at row 12.
    m.baseline = margin - inkTop;
    m.cov.assign(static_cast<std::size_t>(m.w) * m.h, 0.0f);
    for (std::size_t i = 0; i < cps.size(); ++i) {
        // Must be the same shift as in the first pass, or the glyph could outgrow the box measured
        // for it.
        const float shift = pens[i] - std::floor(pens[i]);
        int gw, gh, gx, gy;
        unsigned char* bits = stbtt_GetCodepointBitmapSubpixel(info, scale, scale, shift, 0, cps[i],
                                                               &gw, &gh, &gx, &gy);
        const int ox = static_cast<int>(std::floor(pens[i])) + gx - inkLeft + margin;
        const int oy = gy - inkTop + margin;
        for (int y = 0; y < gh; ++y) {
            for (int x = 0; x < gw; ++x) {
                const int tx = ox + x, ty = oy + y;
                if (tx >= 0 && ty >= 0 && tx < m.w && ty < m.h) {
                    float& c = m.cov[ty * m.w + tx];
                    // Neighbouring glyphs may touch the same pixel, so coverage is added and
                    // capped: 200 and 100 out of 255 give 1.
                    c = std::min(1.0f, c + bits[y * gw + x] / 255.0f);
                }
            }
        }
        stbtt_FreeBitmap(bits, nullptr);
    }
    return m;
}

}  // namespace artgen
