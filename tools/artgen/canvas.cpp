/*
 * Flattens a layer into a sheet without bounds checks, so the whole layer must fit at its offset.
 */
#include "canvas.h"

namespace artgen {

void CutInto(const Layer& layer, Image& sheet, int left, int top, Rgb key) {
    for (int y = 0; y < layer.h; ++y) {
        for (int x = 0; x < layer.w; ++x) {
            const int i = y * layer.w + x;
            sheet.at(left + x, top + y) = layer.alpha[i] >= 0.5f ? layer.col[i] : key;
        }
    }
}

}  // namespace artgen
