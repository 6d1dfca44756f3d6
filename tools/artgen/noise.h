#pragma once

#include <cstdint>

namespace artgen {

// A small fixed generator (splitmix64): the pictures must come out byte for
// byte the same on every run.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    float Unit() { return static_cast<float>(Next() >> 40) / static_cast<float>(1 << 24); }
    float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }

private:
    std::uint64_t state_;
};

// Hash of a lattice point to [0, 1).
float Hash2(int x, int y, std::uint32_t seed);

// Smooth value noise in [0, 1) and its fractal sum (octaves halve in size).
float ValueNoise(float x, float y, std::uint32_t seed);
float Fbm(float x, float y, std::uint32_t seed, int octaves);

// Distances to the nearest and second-nearest feature point of a jittered
// grid of the given cell size, with the nearest point's cell id.
struct Cells {
    float f1, f2, f3;
    int id;
    float cx, cy;  // the nearest feature point
};
Cells Voronoi(float x, float y, float cellSize, float jitter, std::uint32_t seed);

}  // namespace artgen
