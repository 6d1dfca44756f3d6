#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace artgen {

// A colour with channels 0..255 as floats; painting works in floats and only
// the file writers round.
struct Rgb {
    float r = 0, g = 0, b = 0;
};

inline Rgb Mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
inline Rgb Scale(Rgb a, float k) {
    return {a.r * k, a.g * k, a.b * k};
}
inline float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
inline float SmoothStep(float e0, float e1, float x) {
    const float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// An opaque colour picture.
struct Image {
    int w = 0, h = 0;
    std::vector<Rgb> px;
    Image() = default;
    Image(int width, int height, Rgb fill = {}) : w(width), h(height), px(width * height, fill) {}
    Rgb& at(int x, int y) { return px[y * w + x]; }
    const Rgb& at(int x, int y) const { return px[y * w + x]; }
    // Paints colour c over the pixel with coverage a.
    void Blend(int x, int y, Rgb c, float a) {
        if (x < 0 || y < 0 || x >= w || y >= h || a <= 0) {
            return;
        }
        Rgb& d = at(x, y);
        d = Mix(d, c, Clamp01(a));
    }
};

// A sprite layer: colour plus coverage. Sprites are built by painting parts
// over each other, then cut to hard edges against the sheet's key colour.
struct Layer {
    int w = 0, h = 0;
    std::vector<Rgb> col;
    std::vector<float> alpha;
    Layer(int width, int height)
        : w(width), h(height), col(width * height), alpha(width * height) {}
    void Over(int x, int y, Rgb c, float a) {
        if (x < 0 || y < 0 || x >= w || y >= h || a <= 0) {
            return;
        }
        a = Clamp01(a);
        const int i = y * w + x;
        const float out = a + alpha[i] * (1 - a);
        // Colour stays un-premultiplied so that an edge pixel keeps the part's
        // own colour when the layer is cut.
        col[i] = out > 0 ? Mix(col[i], c, a / out) : c;
        alpha[i] = out;
    }
    // Colour over what is already there, without adding coverage.
    void Tint(int x, int y, Rgb c, float a) {
        if (x < 0 || y < 0 || x >= w || y >= h || a <= 0) {
            return;
        }
        const int i = y * w + x;
        col[i] = Mix(col[i], c, Clamp01(a));
    }
};

// Writes a layer into a cell of a sheet: pixels covered at least half take the
// layer's colour, all others the key colour exactly.
void CutInto(const Layer& layer, Image& sheet, int left, int top, Rgb key);

}  // namespace artgen
