#include <array>
#include <cmath>

#include "art.h"
#include "shapes.h"

namespace artgen {

namespace {

constexpr int kCell = 50;

struct AntColours {
    Rgb body, dark, light, outline, limb;
};

// Player 2's red-brown ant and Player 1's violet ant.
constexpr AntColours kRedBrown{
    {170, 74, 40}, {84, 30, 16}, {236, 150, 104}, {46, 16, 8}, {128, 52, 28}};
constexpr AntColours kViolet{
    {136, 72, 204}, {62, 26, 104}, {206, 164, 246}, {36, 14, 62}, {104, 52, 162}};
constexpr Rgb kRod{34, 24, 30};

// Light from the upper left, a little towards the viewer, the same for every
// heading so the eight turns of an ant look like one figure.
constexpr float kLx = -0.48f, kLy = -0.58f, kLz = 0.66f;

// Shading of a sphere of radius r centred at (cx, cy) seen from above.
Rgb Sphere(const AntColours& c, float x, float y, float cx, float cy, float r) {
    const float nx = (x - cx) / r, ny = (y - cy) / r;
    const float nz = std::sqrt(std::max(0.0f, 1 - nx * nx - ny * ny));
    const float lambert = std::max(0.0f, nx * kLx + ny * kLy + nz * kLz);
    // Half vector between the light and the viewer for the glossy spot.
    const float hx = kLx, hy = kLy, hz = kLz + 1;
    const float hl = std::sqrt(hx * hx + hy * hy + hz * hz);
    const float shine = std::pow(std::max(0.0f, (nx * hx + ny * hy + nz * hz) / hl), 28.0f);
    Rgb col = lambert < 0.55f ? Mix(c.dark, c.body, lambert / 0.55f)
                              : Mix(c.body, c.light, (lambert - 0.55f) / 0.45f * 0.7f);
    return Mix(col, Rgb{255, 246, 236}, shine * 0.85f);
}

// The in-plane part of the surface normal of a rod, for shading.
void CapsuleNormal(float x, float y, float ax, float ay, float bx, float by, float r, float& nx,
                   float& ny) {
    const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    const float len2 = dx * dx + dy * dy;
    const float t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0f, 1.0f) : 0.0f;
    nx = std::clamp((px - dx * t) / r, -1.0f, 1.0f);
    ny = std::clamp((py - dy * t) / r, -1.0f, 1.0f);
}

enum class Stride { Rest, LeftForward, RightForward };

// One ant, facing the unit direction (dx, dy) on the screen (y down), drawn
// in the ant's own frame: u ahead, v to its right, both scaled by k.
Layer DrawAnt(const AntColours& c, float dx, float dy, Stride stride, float k) {
    Layer layer(kCell, kCell);
    const float cx = kCell / 2.0f, cy = kCell / 2.0f;
    // The ant's own right-hand side.
    const float sx = -dy, sy = dx;
    auto world = [&](float u, float v, float& x, float& y) {
        x = cx + k * (u * dx + v * sx);
        y = cy + k * (u * dy + v * sy);
    };

    const float bodyU = -6.0f, bodyR = 10.5f;
    const float headU = 10.0f, headR = 5.8f;

    // Limbs: upper arm and forearm from a shoulder at the body's side, with a
    // round foot. Swing is the angle forward from straight out.
    const float kUpper = 1.9f * k, kLower = 1.5f * k, kFoot = 2.0f * k;
    auto limb = [&](float side, float swing) {
        const float shoulderU = bodyU + 3.0f, shoulderV = side * 7.5f;
        const float a1 = swing, a2 = swing + 0.5f;
        const float elbowU = shoulderU + 6.5f * std::sin(a1);
        const float elbowV = shoulderV + side * 6.5f * std::cos(a1);
        const float footU = elbowU + 6.5f * std::sin(a2);
        const float footV = elbowV + side * 6.5f * std::cos(a2);
        float sx0, sy0, ex, ey, fx, fy;
        world(shoulderU, shoulderV, sx0, sy0);
        world(elbowU, elbowV, ex, ey);
        world(footU, footV, fx, fy);
        const Sdf shape = [=](float x, float y) {
            return std::min({SdCapsule(x, y, sx0, sy0, ex, ey, kUpper),
                             SdCapsule(x, y, ex, ey, fx, fy, kLower),
                             SdCircle(x, y, fx, fy, kFoot)});
        };
        PaintShape(
            layer, shape, [&](float, float) { return c.outline; }, 1.0f);
        PaintShape(layer, shape, [&, sx0, sy0, ex, ey, fx, fy](float x, float y) {
            // Round in section: lit on the side facing the light.
            float nx, ny;
            if (SdCircle(x, y, fx, fy, kFoot) < 0) {
                nx = (x - fx) / kFoot;
                ny = (y - fy) / kFoot;
            } else if (SdCapsule(x, y, sx0, sy0, ex, ey, kUpper) <
                       SdCapsule(x, y, ex, ey, fx, fy, kLower)) {
                CapsuleNormal(x, y, sx0, sy0, ex, ey, kUpper, nx, ny);
            } else {
                CapsuleNormal(x, y, ex, ey, fx, fy, kLower, nx, ny);
            }
            const float nz = std::sqrt(std::max(0.0f, 1 - nx * nx - ny * ny));
            const float lambert = std::max(0.0f, nx * kLx + ny * kLy + nz * kLz);
            return lambert < 0.6f ? Mix(c.dark, c.limb, lambert / 0.6f)
                                  : Mix(c.limb, c.light, (lambert - 0.6f) / 0.4f * 0.6f);
        });
    };

    float leftSwing = 0, rightSwing = 0;
    if (stride == Stride::LeftForward) {
        leftSwing = 0.8f;
        rightSwing = -0.35f;
    } else if (stride == Stride::RightForward) {
        leftSwing = -0.35f;
        rightSwing = 0.8f;
    }
    limb(-1, leftSwing);
    limb(+1, rightSwing);

    // Two thin dark rods point ahead from the head.
    for (float side : {-1.0f, 1.0f}) {
        float ax, ay, bx, by;
        world(headU + 3.0f, side * 2.0f, ax, ay);
        world(headU + 11.0f, side * 4.4f, bx, by);
        PaintShape(
            layer,
            [=](float x, float y) {
                return std::min(SdCapsule(x, y, ax, ay, bx, by, 0.75f),
                                SdCircle(x, y, bx, by, 1.2f));
            },
            [](float, float) { return kRod; });
    }

    // Head, then the round body over the limbs' roots.
    float hx, hy, bx, by;
    world(headU, 0, hx, hy);
    world(bodyU, 0, bx, by);
    const float hr = headR * k, br = bodyR * k;
    // A narrow waist joins head and body.
    float nx0, ny0, nx1, ny1;
    world(headU - 3.0f, 0, nx0, ny0);
    world(bodyU + 8.0f, 0, nx1, ny1);
    const Sdf waist = [=](float x, float y) {
        return SdCapsule(x, y, nx0, ny0, nx1, ny1, 2.2f * k);
    };
    PaintShape(
        layer, waist, [&](float, float) { return c.outline; }, 1.0f);
    PaintShape(layer, waist, [&](float, float) { return c.limb; });
    const Sdf head = [=](float x, float y) { return SdCircle(x, y, hx, hy, hr); };
    const Sdf body = [=](float x, float y) { return SdCircle(x, y, bx, by, br); };
    PaintShape(
        layer, head, [&](float, float) { return c.outline; }, 1.0f);
    PaintShape(layer, head, [&](float x, float y) { return Sphere(c, x, y, hx, hy, hr); });
    for (float side : {-1.0f, 1.0f}) {
        float ex, ey;
        world(headU + 2.8f, side * 3.4f, ex, ey);
        PaintShape(
            layer, [=](float x, float y) { return SdCircle(x, y, ex, ey, 1.3f * k); },
            [](float, float) {
                return Rgb{16, 10, 12};
            });
    }
    PaintShape(
        layer, body, [&](float, float) { return c.outline; }, 1.0f);
    PaintShape(layer, body, [&](float x, float y) {
        Rgb col = Sphere(c, x, y, bx, by, br);
        // Faint bands across the body, as an ant's segments.
        const float u = ((x - cx) * dx + (y - cy) * dy) / k - bodyU;
        const float band = std::fabs(std::fmod(u + 40.0f, 6.0f) - 3.0f);
        if (band < 0.7f && std::fabs(u) < bodyR - 2.5f) {
            col = Mix(col, c.dark, 0.35f * (1 - band / 0.7f));
        }
        return col;
    });
    return layer;
}

}  // namespace

Image PaintAnts() {
    Image sheet(kCell * 48, kCell, kGreen);
    const float d = std::sqrt(0.5f);
    // Headings in sheet order, and whether the rest frame is the group's last.
    struct Heading {
        float dx, dy;
        bool restLast;
    };
    const std::array<Heading, 8> headings{{{-d, -d, false},
                                           {d, -d, true},
                                           {-d, d, false},
                                           {d, d, true},
                                           {0, -1, false},
                                           {0, 1, true},
                                           {-1, 0, false},
                                           {1, 0, true}}};
    const AntColours* players[2] = {&kRedBrown, &kViolet};
    for (int p = 0; p < 2; ++p) {
        for (int h = 0; h < 8; ++h) {
            // Shown order of a cycle: rest, left limb forward, right limb forward.
            std::array<Stride, 3> order{Stride::Rest, Stride::LeftForward, Stride::RightForward};
            if (headings[h].restLast) {
                order = {Stride::RightForward, Stride::LeftForward, Stride::Rest};
            }
            for (int k = 0; k < 3; ++k) {
                // Diagonal ants are drawn a little larger: the cell's corners
                // leave them room, and so every ant nearly fills its cell.
                const bool diagonal = headings[h].dx != 0 && headings[h].dy != 0;
                const Layer ant = DrawAnt(*players[p], headings[h].dx, headings[h].dy, order[k],
                                          diagonal ? 1.1f : 1.0f);
                CutInto(ant, sheet, (p * 24 + h * 3 + k) * kCell, 0, kGreen);
            }
        }
    }
    return sheet;
}

// The round body alone, heading up, for the scoreboard labels and emblems.
Layer DrawAntBody(int player, int size, float scale);

Layer DrawAntBody(int player, int size, float scale) {
    const AntColours& c = player == 1 ? kViolet : kRedBrown;
    Layer layer(size, size);
    const float cx = size / 2.0f, cy = size / 2.0f + 3.0f * scale;
    const float r = 5.0f * scale, hr = 2.6f * scale, hy = cy - r - 1.2f * scale;
    // The rods spread upwards in a V from the head.
    for (float side : {-1.0f, 1.0f}) {
        const float ax = cx + side * 1.0f * scale, ay = hy - 1.0f * scale;
        const float bx = cx + side * 4.2f * scale, by = 1.6f * scale;
        PaintShape(
            layer,
            [=](float x, float y) {
                return std::min(SdCapsule(x, y, ax, ay, bx, by, 0.55f),
                                SdCircle(x, y, bx, by, 0.9f));
            },
            [](float, float) { return kRod; });
    }
    // Two short limbs, level, either side.
    for (float side : {-1.0f, 1.0f}) {
        const float ax = cx + side * (r - 1), bx = cx + side * (r + 1.3f * scale);
        const Sdf stub = [=](float x, float y) {
            return SdCapsule(x, y, ax, cy - 0.5f, bx, cy - 1.5f, 1.0f);
        };
        PaintShape(
            layer, stub, [&](float, float) { return c.outline; }, 0.7f);
        PaintShape(layer, stub, [&](float, float) { return c.limb; });
    }
    const Sdf head = [=](float x, float y) { return SdCircle(x, y, cx, hy, hr); };
    const Sdf body = [=](float x, float y) { return SdCircle(x, y, cx, cy, r); };
    PaintShape(
        layer, head, [&](float, float) { return c.outline; }, 0.9f);
    PaintShape(layer, head, [&](float x, float y) { return Sphere(c, x, y, cx, hy, hr); });
    PaintShape(
        layer, body, [&](float, float) { return c.outline; }, 0.9f);
    PaintShape(layer, body, [&](float x, float y) { return Sphere(c, x, y, cx, cy, r); });
    return layer;
}

}  // namespace artgen
