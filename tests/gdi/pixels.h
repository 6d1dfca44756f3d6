#pragma once

#include <cstdint>
#include <functional>

#include "platform/gdi/bitmap.h"

// Creates w x h pixels, each given by f(x, y).
inline void MakeBitmap(CBitmap& bmp, int w, int h,
                       const std::function<std::uint32_t(int, int)>& f) {
    bmp.DeleteObject();
    bmp.CreateCompatibleBitmap(nullptr, w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            bmp.Bits()[y * w + x] = f(x, y);
        }
    }
}

// A background that differs at every pixel, so "left unchanged" can be seen.
inline std::uint32_t Backdrop(int x, int y) {
    return 0x00400000u | (static_cast<std::uint32_t>(y) << 8) | static_cast<std::uint32_t>(x);
}

inline std::uint32_t Pixel(const CBitmap& bmp, int x, int y) {
    return bmp.Bits()[y * bmp.Width() + x];
}
