#include "platform/ui/fltk/scale.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace fltkui {

namespace {

// The dots per inch of a screen that needs no enlarging.
constexpr double kPlainDpi = 96.0;

std::string_view Trimmed(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// One row widened: every pixel written N times. A factor known to the
// compiler lets it turn the inner loop into a few wide stores.
template <int N>
void WidenRow(const std::uint32_t* in, int columns, std::uint32_t* out) {
    const int whole = columns / N;
    for (int x = 0; x < whole; ++x) {
        const std::uint32_t pixel = in[x];
        for (int k = 0; k < N; ++k) {
            out[x * N + k] = pixel;
        }
    }
    for (int c = whole * N; c < columns; ++c) {
        out[c] = in[whole];
    }
}

using WidenFn = void (*)(const std::uint32_t*, int, std::uint32_t*);
constexpr std::array<WidenFn, kMaxDisplayScale> kWiden = {
    &WidenRow<1>, &WidenRow<2>, &WidenRow<3>, &WidenRow<4>,
    &WidenRow<5>, &WidenRow<6>, &WidenRow<7>, &WidenRow<8>,
};

}  // namespace

int ScaleForXftDpi(std::string_view value) {
    const std::string_view text = Trimmed(value);
    double dpi = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), dpi);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(dpi) || dpi <= 0) {
        return 1;
    }
    const double factor = std::floor(dpi / kPlainDpi + 0.5);
    return static_cast<int>(std::clamp(factor, 1.0, static_cast<double>(kMaxDisplayScale)));
}

int FitScaleToScreen(int scale, int width, int height, int screenWidth, int screenHeight) {
    int fitted = std::max(scale, 1);
    // 64-bit products: a factor of 8 on a large size stays defined.
    while (fitted > 1 && (static_cast<long long>(fitted) * width > screenWidth ||
                          static_cast<long long>(fitted) * height > screenHeight)) {
        --fitted;
    }
    return fitted;
}

void ReplicateRows(const std::uint32_t* pixels, int width, int scale, int firstRow, int rows,
                   int columns, std::uint32_t* out, std::size_t outStride) {
    if (scale < 1 || scale > kMaxDisplayScale || rows <= 0 || columns <= 0) {
        return;
    }
    const WidenFn widen = kWiden[static_cast<std::size_t>(scale - 1)];
    const std::size_t rowBytes = static_cast<std::size_t>(columns) * sizeof(std::uint32_t);
    for (int i = 0; i < rows; ++i) {
        const int row = firstRow + i;
        std::uint32_t* target = out + static_cast<std::size_t>(i) * outStride;
        // The other rows of a pixel square copy the one above, still in cache.
        if (i > 0 && row % scale != 0) {
            std::memcpy(target, target - outStride, rowBytes);
        } else {
            widen(pixels + static_cast<std::size_t>(row / scale) * width, columns, target);
        }
    }
}

}  // namespace fltkui
