#include "platform/gdi/brush.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/gdi/bitmap.h"

BOOL CBrush::CreatePatternBrush(const CBitmap* pBitmap) {
    if (!IsEmpty() || pBitmap == nullptr || pBitmap->IsEmpty()) {
        return 0;
    }
    m_pBitmap = pBitmap;
    return 1;
}

BOOL CBrush::DeleteObject() {
    if (IsEmpty()) {
        return 0;
    }
    m_pBitmap = nullptr;
    return 1;
}

bool CBrush::IsEmpty() const {
    return m_pBitmap == nullptr || m_pBitmap->IsEmpty();
}

void CBrush::Fill(std::uint32_t* dest, int destStride, int x0, int y0, int x1, int y1) const {
    if (IsEmpty() || x0 >= x1 || y0 >= y1) {
        return;
    }
    const std::uint32_t* const pattern = m_pBitmap->Bits();
    const int width = m_pBitmap->Width();
    const int height = m_pBitmap->Height();
    const int firstColumn = x0 % width;
    int patternRow = y0 % height;
    if (firstColumn == 0 && x1 - x0 == width && width == destStride) {
        // Whole rows of a pattern as wide as the destination: consecutive
        // rows are one block in both. Copied in blocks of a moderate size,
        // which measured faster than one copy per row, and than one copy of
        // everything, for the fill itself and for what is drawn after it.
        constexpr int kBlockRows = 64;
        while (y0 < y1) {
            const int rows = std::min({y1 - y0, height - patternRow, kBlockRows});
            std::memcpy(dest + static_cast<std::size_t>(y0) * destStride,
                        pattern + static_cast<std::size_t>(patternRow) * width,
                        static_cast<std::size_t>(rows) * width * sizeof(std::uint32_t));
            y0 += rows;
            patternRow = (patternRow + rows) % height;
        }
        return;
    }
    for (int y = y0; y < y1; ++y) {
        const std::uint32_t* src = pattern + static_cast<std::size_t>(patternRow) * width;
        std::uint32_t* out = dest + static_cast<std::size_t>(y) * destStride + x0;
        // Whole stretches of the pattern row, the first one starting mid-row.
        int column = firstColumn;
        int left = x1 - x0;
        while (left > 0) {
            const int n = left < width - column ? left : width - column;
            std::memcpy(out, src + column, static_cast<std::size_t>(n) * sizeof(std::uint32_t));
            out += n;
            left -= n;
            column = 0;
        }
        if (++patternRow == height) {
            patternRow = 0;
        }
    }
}
