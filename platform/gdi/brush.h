#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi/wintypes.h"

class CBitmap;

// A pattern brush: the whole picture, repeated in both directions from the
// origin of the context it fills.
class CBrush {
public:
    CBrush() = default;
    CBrush(const CBrush&) = delete;
    CBrush& operator=(const CBrush&) = delete;

    // Takes its own copy of the pixels, so the bitmap may go away afterwards.
    BOOL CreatePatternBrush(CBitmap* pBitmap);
    BOOL DeleteObject();

    bool IsEmpty() const { return m_pattern.empty(); }

    // Paints rows [y0, y1) x columns [x0, x1) of a destination whose origin
    // is the pattern's origin. The range must lie inside the destination.
    void Fill(std::uint32_t* dest, int destStride, int x0, int y0, int x1, int y1) const;

private:
    std::vector<std::uint32_t> m_pattern;
    int m_nWidth = 0;
    int m_nHeight = 0;
};
