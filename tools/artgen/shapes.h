#pragma once

#include <cmath>
#include <functional>

#include "canvas.h"

namespace artgen {

// A signed distance in pixels: negative inside the shape.
using Sdf = std::function<float(float x, float y)>;
using Shade = std::function<Rgb(float x, float y)>;

inline float SdCircle(float x, float y, float cx, float cy, float r) {
    return std::hypot(x - cx, y - cy) - r;
}

// Distance to the segment a-b, less the radius: a rod with round ends.
inline float SdCapsule(float x, float y, float ax, float ay, float bx, float by, float r) {
    const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    const float len2 = dx * dx + dy * dy;
    const float t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0f, 1.0f) : 0.0f;
    return std::hypot(px - dx * t, py - dy * t) - r;
}

// Paints a shape into a layer with 4 x 4 samples a pixel; grow widens it (an
// outline is the same shape grown by its width, painted first).
void PaintShape(Layer& layer, const Sdf& sdf, const Shade& shade, float grow = 0);

}  // namespace artgen
