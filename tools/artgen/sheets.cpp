/*
 * Paints the sprite sheets for rocks, tokens and shots, each a single row of equal frames whose
 * position is the frame number. Boulder, IceLump, Flames and Smoke each fill a transparent layer
 * of one rock cell, and PaintRocks cuts these into a green sheet in order. Boulders and ice are
 * lit by one shared light through Lambert, while flames and smoke get their colour from a heat or
 * density value. Randomness comes from hashes and generators with fixed seeds, so a rerun gives
 * the same sheets. Tokens and shots are set pixel by pixel, apart from the two ant bodies.
 */
#include <array>
#include <cmath>
#include <vector>

#include "art.h"
#include "noise.h"
#include "shapes.h"

namespace artgen {

Layer DrawAntBody(int player, int size, float scale);

// PaintTokens uses entry f - 2 for frame f, so the order here is the order on the sheet. main also
// hands these colours to Quantise as keys.
const Rgb kTokenColours[8] = {{253, 3, 3},   {253, 3, 133}, {233, 3, 253}, {133, 3, 253},
                              {3, 127, 253}, {3, 245, 253}, {3, 253, 98},  {209, 253, 3}};

namespace {

constexpr float kPi = 3.14159265f;
// The painters below write the middle of the cell as a plain 25, so a new size means changing
// those too.
constexpr int kRockCell = 50;

// Noise around a circle, so an outline closes on itself.
float RingNoise(float angle, float freq, std::uint32_t seed) {
    // The angle is turned into a point on a circle in the noise plane, so 0 and 2 pi read the same
    // spot. A larger freq makes a larger circle and thus more wiggles per turn.
    return Fbm(std::cos(angle) * freq + 10, std::sin(angle) * freq + 10, seed, 3);
}

// The outline of a lump: radius by angle.
float LumpRadius(float angle, float base, std::uint32_t seed) {
    // The factor lies between 0.80 and 1.24. A base of 19.5 therefore gives radii of 15.6 to 24.2,
    // within the 25 pixels from the middle to the cell's edge.
    return base * (0.80f + 0.34f * RingNoise(angle, 1.2f, seed) +
                   0.10f * RingNoise(angle, 3.5f, seed + 3));
}

struct Lump {
    float cx, cy, base;
    std::uint32_t seed;
    float bumps;
    float Sd(float x, float y) const {
        // Measured along the ray from the centre, not to the nearest point of the outline. The
        // sign is exact, but the size is an approximation where the outline is steep.
        const float a = std::atan2(y - cy, x - cx);
        return std::hypot(x - cx, y - cy) - LumpRadius(a, base, seed);
    }
    // Height above the ground: a dome with bumps, for the light.
    float Height(float x, float y) const {
        const float a = std::atan2(y - cy, x - cx);
        // 0 in the middle and 1 on the outline. The dome stays high for long, about 0.94 at t =
        // 0.5, and drops steeply at the rim. The max below covers points past the outline, which
        // Normal can ask for. Bumps are scaled by the dome, so they vanish at the rim as well.
        const float t = std::hypot(x - cx, y - cy) / LumpRadius(a, base, seed);
        const float dome = std::sqrt(std::max(0.0f, 1 - t * t * t));
        return dome * base * 0.8f + bumps * Fbm(x * 0.16f, y * 0.16f, seed + 11, 4) * dome;
    }
};

void Normal(const Lump& l, float x, float y, float& nx, float& ny, float& nz) {
    // Slopes come from heights half a pixel to either side. The normal is (-gx, -gy, 1) scaled to
    // length 1, so level ground gives (0, 0, 1).
    const float e = 0.5f;
    const float gx = (l.Height(x + e, y) - l.Height(x - e, y)) / (2 * e);
    const float gy = (l.Height(x, y + e) - l.Height(x, y - e)) / (2 * e);
    const float len = std::sqrt(gx * gx + gy * gy + 1);
    nx = -gx / len;
    ny = -gy / len;
    nz = 1 / len;
}

// Direction towards the light: left, up the picture and out of it. Its length is almost exactly 1,
// so Lambert needs no division; a level surface gets 0.62.
constexpr float kLx = -0.5f, kLy = -0.6f, kLz = 0.62f;

float Lambert(float nx, float ny, float nz) {
    return std::max(0.0f, nx * kLx + ny * kLy + nz * kLz);
}

float Specular(float nx, float ny, float nz, float power) {
    // The vector halfway between the light and a viewer straight above, which is why 1 is added to
    // z. It is not of length 1, hence the division by hl. A level surface with power 14 gives
    // about 0.23.
    const float hx = kLx, hy = kLy, hz = kLz + 1;
    const float hl = std::sqrt(hx * hx + hy * hy + hz * hz);
    return std::pow(std::max(0.0f, (nx * hx + ny * hy + nz * hz) / hl), power);
}

// A rough brown-grey boulder with a pink glint at (gx, gy) from its middle.
Layer Boulder(std::uint32_t seed, float gx, float gy) {
    Layer layer(kRockCell, kRockCell);
    const Lump lump{25, 25, 19.5f, seed, 5.0f};
    const Rgb outline{40, 32, 28};
    // The dark shape grown by one pixel goes down first; the lit body then covers its inside and
    // leaves a thin rim.
    PaintShape(
        layer, [&](float x, float y) { return lump.Sd(x, y); },
        [&](float, float) { return outline; }, 1.0f);
    PaintShape(
        layer, [&](float x, float y) { return lump.Sd(x, y); },
        [&](float x, float y) {
            float nx, ny, nz;
            Normal(lump, x, y, nx, ny, nz);
            const float light = Lambert(nx, ny, nz);
            const float grain = Fbm(x * 0.45f, y * 0.45f, seed + 29, 3);
            // Light of 0.5 shows the plain stone colour, less goes to shadow and more to
            // highlight. A level spot with 0.62 is mixed about 0.19 towards the highlight.
            const Rgb base = Mix(Rgb{124, 104, 88}, Rgb{146, 138, 128}, grain);
            Rgb col = light < 0.5f ? Mix(Rgb{50, 42, 38}, base, light / 0.5f)
                                   : Mix(base, Rgb{222, 210, 192}, (light - 0.5f) / 0.5f * 0.8f);
            // Dark cracks where ridged noise runs thin, and pock marks.
            const float ridge = std::fabs(ValueNoise(x * 0.16f, y * 0.16f, seed + 41) - 0.5f);
            if (ridge < 0.035f) {
                col = Mix(col, Rgb{46, 38, 34}, (0.035f - ridge) / 0.035f * 0.85f);
            }
            // The casts turn the sample position back into its pixel, so a speck is one pixel in
            // size. About 7 in 100 pixels are changed, half of them darkened and half lightened.
            const float speck = Hash2(static_cast<int>(x), static_cast<int>(y), seed + 43);
            if (speck > 0.93f) {
                col = Mix(col, Scale(col, speck > 0.965f ? 1.3f : 0.6f), 0.7f);
            }
            // The glint: a small pink star with a soft halo.
            const float dx = x - (25 + gx), dy = y - (25 + gy);
            const float g = std::hypot(dx, dy);
            const float arms =
                std::max(Clamp01(1 - std::fabs(dx) / 0.9f) * Clamp01(1 - std::fabs(dy) / 4.2f),
                         Clamp01(1 - std::fabs(dy) / 0.9f) * Clamp01(1 - std::fabs(dx) / 4.2f));
            // The glint is laid over the finished shading, so the light does not dim it: first the
            // wide halo, then the thin arms, and the near-white core on top.
            col = Mix(col, Rgb{226, 120, 160}, Clamp01(1.3f - g / 3.2f) * 0.55f);
            col = Mix(col, Rgb{250, 170, 204}, arms);
            col = Mix(col, Rgb{255, 230, 240}, Clamp01(1.4f - g / 1.1f));
            return col;
        });
    return layer;
}

// A pale blue-grey icy lump: flat facets catching cyan light.
Layer IceLump(std::uint32_t seed, float turn) {
    Layer layer(kRockCell, kRockCell);
    const Rgb outline{46, 60, 80};
    // Ice breaks in straight edges: the outline is a polygon through points
    // of the lump's own outline.
    const int corners = 11;
    std::array<float, corners> cornerR{};
    for (int i = 0; i < corners; ++i) {
        // The corners lie at equal angles and differ in radius alone. edgeDistance depends on that
        // when it finds the edge from the angle.
        cornerR[i] = LumpRadius(turn + 2 * kPi * i / corners, 19.0f, seed) *
                     (0.96f + 0.08f * Hash2(i, 3, seed));
    }
    auto edgeDistance = [&, corners](float x, float y) {
        float a = std::atan2(y - 25, x - 25) - turn;
        // atan2 gives -pi to pi, so after taking off turn more than one full circle may be needed.
        // With turn 4.2 and angle -3, a goes from -7.2 to about 5.37, which is wedge 9.
        while (a < 0) {
            a += 2 * kPi;
        }
        // The remainder keeps the index in range should rounding bring the quotient up to 11.
        // Wedge 10 joins the last corner to corner 0.
        const int i = static_cast<int>(a / (2 * kPi) * corners) % corners;
        const float a0 = turn + 2 * kPi * i / corners, a1 = turn + 2 * kPi * (i + 1) / corners;
        const float x0 = 25 + cornerR[i] * std::cos(a0), y0 = 25 + cornerR[i] * std::sin(a0);
        const float x1 = 25 + cornerR[(i + 1) % corners] * std::cos(a1);
        const float y1 = 25 + cornerR[(i + 1) % corners] * std::sin(a1);
        // Signed distance to the edge line between the two corners.
        const float ex = x1 - x0, ey = y1 - y0, len = std::hypot(ex, ey);
        return ((x - x0) * ey - (y - y0) * ex) / len;
    };
    // The sign of the edge distance depends on the direction in which the corners run. Testing the
    // middle, which lies inside, settles it once, so that polySd is negative inside as PaintShape
    // needs.
    const float inside = edgeDistance(25, 25) < 0 ? 1.0f : -1.0f;
    const Sdf polySd = [&](float x, float y) { return inside * edgeDistance(x, y); };
    PaintShape(
        layer, polySd, [&](float, float) { return outline; }, 1.0f);
    const float ct = std::cos(turn), st = std::sin(turn);
    PaintShape(layer, polySd, [&](float x, float y) {
        // Facets: each Voronoi cell is a plane tilted away from the middle.
        const float rx = (x - 25) * ct - (y - 25) * st + 25,
                    ry = (x - 25) * st + (y - 25) * ct + 25;
        // The facet pattern is looked up in a turned frame, and the two lines below turn the
        // cell's centre back, so that the tilt is in picture directions and the light still comes
        // from the upper left.
        const Cells cell = Voronoi(rx, ry, 8.0f, 0.9f, seed + 5);
        const float fx = (cell.cx - 25) * ct + (cell.cy - 25) * st;
        const float fy = -(cell.cx - 25) * st + (cell.cy - 25) * ct;
        // The tilt grows with distance: a facet 22 pixels from the middle has slope 1, give or
        // take 0.25 from the hash. It depends on the cell alone, so a facet has one normal and a
        // flat tone.
        float tx = fx / 22.0f + (Hash2(cell.id, 1, seed) - 0.5f) * 0.5f;
        float ty = fy / 22.0f + (Hash2(cell.id, 2, seed) - 0.5f) * 0.5f;
        const float len = std::sqrt(tx * tx + ty * ty + 1);
        const float nx = tx / len, ny = ty / len, nz = 1 / len;
        const float light = Lambert(nx, ny, nz);
        Rgb col = Mix(Rgb{92, 108, 128}, Rgb{200, 214, 226}, light);
        const float edge = cell.f2 - cell.f1;
        // f2 - f1 nears 0 where two cells meet, so this draws a thin bright line between facets,
        // weaker where little light falls.
        if (edge < 1.0f) {
            col = Mix(col, Rgb{232, 246, 252}, (1.0f - edge) * 0.55f * light);
        }
        col = Mix(col, Rgb{96, 236, 250}, Specular(nx, ny, nz, 14.0f) * 0.9f);
        return col;
    });
    return layer;
}

// Expects heat from 0 up. Neighbouring segments share a colour, so heat 0.55 is halfway from
// orange to yellow with no visible step.
Rgb FlameColour(float heat) {
    // Deep orange at the tips through orange to pale yellow at the core.
    if (heat < 0.35f) {
        return Mix(Rgb{214, 70, 16}, Rgb{250, 140, 24}, heat / 0.35f);
    }
    if (heat < 0.75f) {
        return Mix(Rgb{250, 140, 24}, Rgb{255, 214, 60}, (heat - 0.35f) / 0.4f);
    }
    return Mix(Rgb{255, 214, 60}, Rgb{255, 250, 196}, (heat - 0.75f) / 0.25f);
}

// A burst of flame streaks: tapering rays from a hot core, hottest in the
// middle and orange at the tips, with a few loose sparks.
Layer Flames(std::uint32_t seed, float reach, int rays, float core) {
    Layer layer(kRockCell, kRockCell);
    // Rays and sparks draw from this one sequence, so an extra draw anywhere changes everything
    // after it.
    Rng rng(seed);
    struct Ray {
        float angle, length, width;
    };
    std::vector<Ray> streaks;
    for (int i = 0; i < rays; ++i) {
        // The jitter is 0.3 of the spacing, so neighbouring rays cannot swap places or coincide.
        const float angle = 2 * kPi * (i + rng.Range(-0.3f, 0.3f)) / rays;
        // Flames lean upwards: rays pointing up run longer.
        const float up = std::max(0.0f, -std::sin(angle));
        // y points down, so a negative sine means up. The limit of 23 on the next line keeps tips
        // inside the cell, whose edge is 25 from the middle.
        const float length = reach * rng.Range(0.55f, 0.9f) * (0.8f + 0.25f * up);
        streaks.push_back({angle, std::min(length, 23.0f), rng.Range(2.0f, 3.4f)});
    }
    std::vector<std::array<float, 3>> sparks;
    for (int i = 0; i < rays / 3; ++i) {
        const float a = rng.Range(0, 2 * kPi), r = reach * rng.Range(0.8f, 1.05f);
        sparks.push_back({25 + std::min(r, 22.0f) * std::cos(a),
                          25 + std::min(r, 22.0f) * std::sin(a), rng.Range(0.8f, 1.3f)});
    }
    // Heat of a point: how deep it lies inside the burst.
    auto heat = [&](float x, float y) {
        const float dx = x - 25, dy = y - 25, r = std::hypot(dx, dy);
        // Full heat out to 0.15 of core and none from 1.15 of it: a core of 5.5 fades out at about
        // 6.3 pixels.
        float h = Clamp01(1.15f - r / core);
        for (const Ray& ray : streaks) {
            const float ux = std::cos(ray.angle), uy = std::sin(ray.angle);
            // The offset is split into distance along the ray and distance beside it. Points
            // behind the middle or past the tip are skipped.
            const float along = dx * ux + dy * uy, across = std::fabs(-dx * uy + dy * ux);
            if (along <= 0 || along >= ray.length) {
                continue;
            }
            const float t = along / ray.length;
            const float halfW = ray.width * (1 - t) + 0.3f;
            if (across < halfW) {
                // Halfway along the axis this gives 0.85 * 0.5 + 0.08 = 0.505. The added 0.08
                // keeps the tip above 0, so it still counts as part of the flame.
                h = std::max(h, (1 - t) * 0.85f * (1 - 0.5f * across / halfW) + 0.08f);
            }
        }
        for (const auto& sp : sparks) {
            if (std::hypot(x - sp[0], y - sp[1]) < sp[2]) {
                h = std::max(h, 0.25f);
            }
        }
        return h;
    };
    for (int y = 0; y < kRockCell; ++y) {
        for (int x = 0; x < kRockCell; ++x) {
            int inside = 0;
            float sum = 0;
            // Nine samples in a 3 x 3 grid: s % 3 is the column and s / 3 the row.
            for (int s = 0; s < 9; ++s) {
                const float h = heat(x + (s % 3 + 0.5f) / 3, y + (s / 3 + 0.5f) / 3);
                if (h > 0) {
                    ++inside;
                    sum += h;
                }
            }
            if (inside > 0) {
                const float flicker = 0.12f * (ValueNoise(x * 0.5f, y * 0.5f, seed + 1) - 0.5f);
                // Heat is averaged over the samples inside, so edge pixels do not cool from empty
                // ones; coverage carries that instead. Three samples inside with a sum of 1.5 give
                // mean heat 0.5 and coverage 1/3.
                layer.Over(x, y, FlameColour(sum / inside * 1.15f + flicker), inside / 9.0f);
            }
        }
    }
    return layer;
}

// A few faint wisps of grey-green smoke curling upwards. Only their cores are
// solid; the rest is stippled so the ground shows through.
Layer Smoke(std::uint32_t seed) {
    Layer layer(kRockCell, kRockCell);
    Rng rng(seed);
    struct Wisp {
        float x0, y0, length, amp, phase, turns;
    };
    std::vector<Wisp> wisps;
    for (int w = 0; w < 4; ++w) {
        // The braces fix the order of these draws from left to right. As plain function arguments
        // their order would be unspecified, and the picture could differ between compilers.
        wisps.push_back({13 + 8.5f * w + rng.Range(-2, 2), rng.Range(36, 42), rng.Range(22, 30),
                         rng.Range(2.5f, 4.0f), rng.Range(0, 2 * kPi), rng.Range(0.7f, 1.1f)});
    }
    for (int y = 2; y < kRockCell - 2; ++y) {
        for (int x = 2; x < kRockCell - 2; ++x) {
            float best = 0, along = 0;
            for (const Wisp& w : wisps) {
                // Sample the path; the wisp widens as it rises.
                for (int i = 0; i <= 40; ++i) {
                    const float t = i / 40.0f;
                    // The sway is multiplied by t, so a wisp starts exactly at its foot and swings
                    // wider as it rises.
                    const float px = w.x0 + w.amp * std::sin(w.phase + t * 2 * kPi * w.turns) * t;
                    const float py = w.y0 - t * w.length;
                    const float r = 1.2f + 2.4f * t;
                    // 1 on the path and 0 at the wisp's radius there, which grows from 1.2 to 3.6.
                    // The strongest sample wins and its height along the wisp is kept for the
                    // stipple.
                    const float c = 1 - std::hypot(x + 0.5f - px, y + 0.5f - py) / r;
                    if (c > best) {
                        best = c;
                        along = t;
                    }
                }
            }
            if (best <= 0) {
                continue;
            }
            const Rgb light{178, 190, 170}, dark{122, 136, 118};
            const Rgb col = Mix(dark, light, Clamp01(best * 1.4f));
            const bool checker = ((x + y) & 1) == 0;
            const bool sparse = (x & 1) == 0 && (y & 1) == 0;
            // Pixels are either solid or left out, so the fading comes from the pattern: solid in
            // the core of the lower 70 percent, every second pixel up to 85 percent, and one in
            // four above that.
            if (best > 0.45f && along < 0.7f) {
                layer.Over(x, y, col, 1);
            } else if (along < 0.85f ? checker : sparse) {
                layer.Over(x, y, col, 1);
            }
        }
    }
    return layer;
}

}  // namespace

Image PaintRocks() {
    Image sheet(kRockCell * 9, kRockCell, kGreen);
    const Layer frames[9] = {
        Boulder(101, -6, -7),         Boulder(202, 7, -4),          Boulder(303, -2, 8),
        IceLump(404, 0.0f),           IceLump(505, 2.1f),           IceLump(606, 4.2f),
        Flames(707, 19.0f, 14, 5.5f), Flames(808, 24.0f, 19, 8.0f), Smoke(909)};
    for (int f = 0; f < 9; ++f) {
        // The array index sets the place on the sheet, so reordering the list renumbers the
        // frames.
        CutInto(frames[f], sheet, f * kRockCell, 0, kGreen);
    }
    return sheet;
}

Image PaintTokens() {
    Image sheet(20 * 11, 20, kWhite);
    // Player 2's emblem first, then Player 1's.
    CutInto(DrawAntBody(2, 20, 1.0f), sheet, 0, 0, kWhite);
    CutInto(DrawAntBody(1, 20, 1.0f), sheet, 20, 0, kWhite);
    for (int f = 2; f <= 10; ++f) {
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 20; ++x) {
                // Frames 2 to 9 hold a coloured square of 15 x 15 pixels on black. Frame 10 fails
                // the first test and stays wholly black, which also keeps the colour index within
                // 0 to 7.
                const bool square = f <= 9 && x >= 2 && x <= 16 && y >= 2 && y <= 16;
                sheet.at(f * 20 + x, y) = square ? kTokenColours[f - 2] : kBlack;
            }
        }
    }
    return sheet;
}

Image PaintShots() {
    Image sheet(30, 5, kGreen);
    // x must stay within 0 to 4; a value of 5 would land in the next frame.
    auto put = [&](int frame, int x, int y, Rgb c) { sheet.at(frame * 5 + x, y) = c; };
    // Frames 0 and 1: shaded discs, the four corners left out.
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 5; ++x) {
            if ((x == 0 || x == 4) && (y == 0 || y == 4)) {
                continue;
            }
            // Grows towards the lower right. Without the corners it runs from 0.125 to 0.875, and
            // the two frames use it in opposite directions, dark to light and light to dark.
            const float t = (x + y) / 8.0f;
            put(0, x, y, Mix(Rgb{8, 8, 8}, Rgb{188, 188, 188}, t));
            put(1, x, y, Mix(Rgb{250, 250, 250}, Rgb{6, 6, 6}, t));
        }
    }
    // Frames 2 and 3: a middle line, bars on rows 1 and 3, dots on row 2.
    const Rgb lines[2] = {Rgb{0, 0, 0}, Rgb{14, 18, 84}};
    const Rgb dots[2] = {Rgb{255, 230, 0}, Rgb{40, 90, 255}};
    for (int f = 2; f <= 3; ++f) {
        for (int x = 1; x <= 3; ++x) {
            put(f, x, 1, Rgb{220, 16, 16});
            put(f, x, 3, Rgb{220, 16, 16});
        }
        // Drawn after the bars, so the line covers their middle pixel; the dots then go on either
        // side of it.
        for (int y = 0; y < 5; ++y) {
            put(f, 2, y, lines[f - 2]);
        }
        put(f, 1, 2, dots[f - 2]);
        put(f, 3, 2, dots[f - 2]);
    }
    // Frame 4: a diamond burst.
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 5; ++x) {
            // Steps counted along rows and columns give the diamond: one red pixel, four yellow
            // and eight black. Pixels further out keep the green of the sheet.
            const int d = std::abs(x - 2) + std::abs(y - 2);
            if (d == 0) {
                put(4, x, y, Rgb{232, 20, 12});
            } else if (d == 1) {
                put(4, x, y, Rgb{255, 222, 0});
            } else if (d == 2) {
                put(4, x, y, Rgb{0, 0, 0});
            }
        }
    }
    return sheet;
}

}  // namespace artgen
