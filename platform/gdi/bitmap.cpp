#include "platform/gdi/bitmap.h"

#include <cstddef>
#include <utility>

#include "platform/gdi/bmp_decode.h"
#include "res/resources.h"

BOOL CBitmap::LoadBitmap(unsigned nIDResource) {
    if (nIDResource > static_cast<unsigned>(INT32_MAX)) {
        return 0;
    }
    return LoadBitmapData(FindResourceData(static_cast<int>(nIDResource)));
}

BOOL CBitmap::LoadBitmapData(std::span<const unsigned char> bmpFile) {
    if (!IsEmpty()) {
        return 0;
    }
    std::vector<std::uint32_t> pixels;
    int w = 0;
    int h = 0;
    if (!DecodeBmp(bmpFile, pixels, w, h)) {
        return 0;
    }
    m_bits = std::move(pixels);
    m_nWidth = w;
    m_nHeight = h;
    return 1;
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* /*pDC*/, int nWidth, int nHeight) {
    if (!IsEmpty() || nWidth <= 0 || nHeight <= 0) {
        return 0;
    }
    m_bits.assign(static_cast<std::size_t>(nWidth) * static_cast<std::size_t>(nHeight), 0);
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    return 1;
}

BOOL CBitmap::DeleteObject() {
    if (IsEmpty()) {
        return 0;
    }
    m_bits = {};
    m_nWidth = 0;
    m_nHeight = 0;
    return 1;
}
