/*
 * Turns lattice points and a seed into repeatable noise, with no state kept between calls. Hash2
 * is the base: ValueNoise blends it between the four lattice corners around a point, Fbm sums
 * ValueNoise at rising frequencies, and Voronoi uses it to shift the feature points of a grid.
 */
#include "noise.h"

#include <cmath>

namespace artgen {

namespace {

std::uint32_t Mix32(std::uint32_t h) {
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

float Fade(float t) {
    return t * t * t * (t * (t * 6 - 15) + 10);
}

}  // namespace

float Hash2(int x, int y, std::uint32_t seed) {
    const std::uint32_t h = Mix32(static_cast<std::uint32_t>(x) * 0x8DA6B343u ^
                                  static_cast<std::uint32_t>(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu);
    // The top 24 bits fit a float exactly, so the largest result stays just below 1.
    return static_cast<float>(h >> 8) / static_cast<float>(1 << 24);
}

float ValueNoise(float x, float y, std::uint32_t seed) {
    // floor, unlike a plain cast, rounds negative coordinates down too: -0.3 gives cell -1 and
    // fraction 0.7.
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const float tx = Fade(x - fx), ty = Fade(y - fy);
    const float a = Hash2(ix, iy, seed), b = Hash2(ix + 1, iy, seed);
    const float c = Hash2(ix, iy + 1, seed), d = Hash2(ix + 1, iy + 1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

float Fbm(float x, float y, std::uint32_t seed, int octaves) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        // A separate seed per octave keeps the layers from repeating one pattern. The division by
        // norm below needs at least one octave.
        sum += amp * ValueNoise(x, y, seed + static_cast<std::uint32_t>(i) * 101u);
        norm += amp;
        x = x * 2.03f + 17.1f;
        y = y * 2.03f + 5.3f;
        amp *= 0.5f;
    }
    return sum / norm;
}

Cells Voronoi(float x, float y, float cellSize, float jitter, std::uint32_t seed) {
    const float gx = x / cellSize, gy = y / cellSize;
    const int cx = static_cast<int>(std::floor(gx)), cy = static_cast<int>(std::floor(gy));
    Cells r{1e9f, 1e9f, 1e9f, 0, 0, 0};
    // With jitter up to 1 a point stays inside its own cell, so two rings of neighbours are
    // searched. The branches keep f1 <= f2 <= f3.
    for (int j = -2; j <= 2; ++j) {
        for (int i = -2; i <= 2; ++i) {
            const int px = cx + i, py = cy + j;
            const float fx = (px + 0.5f + (Hash2(px, py, seed) - 0.5f) * jitter) * cellSize;
            const float fy = (py + 0.5f + (Hash2(px, py, seed + 7) - 0.5f) * jitter) * cellSize;
            const float d = std::hypot(fx - x, fy - y);
            if (d < r.f1) {
                r.f3 = r.f2;
                r.f2 = r.f1;
                r.f1 = d;
                r.id = px * 7919 + py * 104729;
                r.cx = fx;
                r.cy = fy;
            } else if (d < r.f2) {
                r.f3 = r.f2;
                r.f2 = d;
            } else if (d < r.f3) {
                r.f3 = d;
            }
        }
    }
    return r;
}

}  // namespace artgen
