#include "platform/gdi/brush.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/gdi/bitmap.h"

BOOL CBrush::CreatePatternBrush(CBitmap* pBitmap) {
    if (!IsEmpty() || pBitmap == nullptr || pBitmap->IsEmpty()) {
        return 0;
    }
    const std::uint32_t* bits = pBitmap->Bits();
    m_pattern.assign(bits, bits + static_cast<std::size_t>(pBitmap->Width()) *
                                      static_cast<std::size_t>(pBitmap->Height()));
    m_nWidth = pBitmap->Width();
    m_nHeight = pBitmap->Height();
    return 1;
}

BOOL CBrush::DeleteObject() {
    if (IsEmpty()) {
        return 0;
    }
    m_pattern = {};
    m_nWidth = 0;
    m_nHeight = 0;
    return 1;
}

void CBrush::Fill(std::uint32_t* dest, int destStride, int x0, int y0, int x1, int y1) const {
    if (IsEmpty() || x0 >= x1 || y0 >= y1) {
        return;
    }
    const int firstColumn = x0 % m_nWidth;
    int patternRow = y0 % m_nHeight;
    if (firstColumn == 0 && x1 - x0 == m_nWidth && m_nWidth == destStride) {
        // Whole rows of a pattern as wide as the destination: consecutive
        // rows are one block in both. Copied in blocks of a moderate size,
        // which measured faster than one copy per row, and than one copy of
        // everything, for the fill itself and for what is drawn after it.
        constexpr int kBlockRows = 64;
        while (y0 < y1) {
            const int rows = std::min({y1 - y0, m_nHeight - patternRow, kBlockRows});
            std::memcpy(dest + static_cast<std::size_t>(y0) * destStride,
                        m_pattern.data() + static_cast<std::size_t>(patternRow) * m_nWidth,
                        static_cast<std::size_t>(rows) * m_nWidth * sizeof(std::uint32_t));
            y0 += rows;
            patternRow = (patternRow + rows) % m_nHeight;
        }
        return;
    }
    for (int y = y0; y < y1; ++y) {
        const std::uint32_t* src =
            m_pattern.data() + static_cast<std::size_t>(patternRow) * m_nWidth;
        std::uint32_t* out = dest + static_cast<std::size_t>(y) * destStride + x0;
        // Whole stretches of the pattern row, the first one starting mid-row.
        int column = firstColumn;
        int left = x1 - x0;
        while (left > 0) {
            const int n = left < m_nWidth - column ? left : m_nWidth - column;
            std::memcpy(out, src + column, static_cast<std::size_t>(n) * sizeof(std::uint32_t));
            out += n;
            left -= n;
            column = 0;
        }
        if (++patternRow == m_nHeight) {
            patternRow = 0;
        }
    }
}
