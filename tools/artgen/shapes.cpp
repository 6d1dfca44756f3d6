/*
 * Rasterises a shape given as a signed distance function, turning the share of samples inside it
 * into coverage.
 */
#include "shapes.h"

namespace artgen {

void PaintShape(Layer& layer, const Sdf& sdf, const Shade& shade, float grow) {
    for (int y = 0; y < layer.h; ++y) {
        for (int x = 0; x < layer.w; ++x) {
            // A cheap test at the centre skips pixels far from the shape.
            if (sdf(x + 0.5f, y + 0.5f) - grow > 1.5f) {
                continue;
            }
            int inside = 0;
            for (int sy = 0; sy < 4; ++sy) {
                for (int sx = 0; sx < 4; ++sx) {
                    // Subtracting grow moves the outline outwards by that many pixels.
                    if (sdf(x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4) - grow < 0) {
                        ++inside;
                    }
                }
            }
            // The colour is taken once, at the centre; 8 samples of 16 inside give coverage 0.5.
            if (inside > 0) {
                layer.Over(x, y, shade(x + 0.5f, y + 0.5f), inside / 16.0f);
            }
        }
    }
}

}  // namespace artgen
