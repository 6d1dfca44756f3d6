#pragma once

#include <cstdint>

#include "platform/gdi/wintypes.h"

class CBitmap;

// A pattern brush: the whole picture, repeated in both directions from the
// origin of the context it fills.
class CBrush {
public:
    CBrush() = default;
    CBrush(const CBrush&) = delete;
    CBrush& operator=(const CBrush&) = delete;

    // Paints with the bitmap itself rather than a copy of it, as the pictures
    // stay loaded for the whole run: the bitmap must outlive the brush, and
    // every fill shows its pixels as they are then. A bitmap deleted since
    // leaves the brush empty.
    BOOL CreatePatternBrush(const CBitmap* pBitmap);
    BOOL DeleteObject();

    bool IsEmpty() const;
    // The picture it paints with; null when empty.
    const CBitmap* Pattern() const { return IsEmpty() ? nullptr : m_pBitmap; }

    // Paints rows [y0, y1) x columns [x0, x1) of a destination whose origin
    // is the pattern's origin. The range must lie inside the destination.
    void Fill(std::uint32_t* dest, int destStride, int x0, int y0, int x1, int y1) const;

private:
    const CBitmap* m_pBitmap = nullptr;
};
