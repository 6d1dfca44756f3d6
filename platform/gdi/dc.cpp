#include "platform/gdi/dc.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/brush.h"

namespace {

// Rectangles are clipped in 64 bits so that no coordinate can overflow.
using Coord = std::int64_t;

// Clips one axis of a copy of n pixels from s in a source of sourceSize to d
// in a destination of destSize. False when nothing is left.
bool ClipAxis(Coord& d, Coord& s, Coord& n, Coord destSize, Coord sourceSize) {
    const Coord cut = std::max<Coord>({0, -d, -s});
    d += cut;
    s += cut;
    n = std::min<Coord>({n - cut, destSize - d, sourceSize - s});
    return n > 0;
}

// True when n pixels of a and b are the same.
bool SamePixels(const std::uint32_t* a, const std::uint32_t* b, std::size_t n) {
    std::uint32_t difference = 0;
    for (std::size_t i = 0; i < n; ++i) {
        difference |= a[i] ^ b[i];
    }
    return difference == 0;
}

// Copies h rows of w pixels to a picture that notes its changes, at (dx, dy)
// of it, and marks the squares where it held something else. Only those are
// written: on a window's picture most of each frame is the last one again,
// and comparing here, while the pixels pass anyway, spares the screen a
// comparison of its own.
void CopyNotingChanges(std::uint32_t* out, std::size_t outStride, const std::uint32_t* in,
                       std::size_t inStride, Coord dx, Coord dy, Coord w, Coord h,
                       CChangedSquares& changes) {
    constexpr Coord kSide = CChangedSquares::kSide;
    for (Coord row = 0; row < h; ++row, out += outStride, in += inStride) {
        const auto band = static_cast<int>((dy + row) / kSide);
        for (Coord x = 0; x < w;) {
            const Coord column = (dx + x) / kSide;
            const Coord end = std::min(w, (column + 1) * kSide - dx);
            const auto n = static_cast<std::size_t>(end - x);
            if (!SamePixels(out + x, in + x, n)) {
                std::memcpy(out + x, in + x, n * sizeof(std::uint32_t));
                changes.MarkSquare(static_cast<int>(column), band);
            }
            x = end;
        }
    }
}

}  // namespace

BOOL CDC::CreateCompatibleDC(CDC* /*pDC*/) {
    if (m_bCreated) {
        return 0;
    }
    m_bCreated = true;
    return 1;
}

BOOL CDC::DeleteDC() {
    if (!m_bCreated) {
        return 0;
    }
    m_bCreated = false;
    m_pBitmap = nullptr;
    m_pBrush = nullptr;
    return 1;
}

CBitmap* CDC::SelectObject(CBitmap* pBitmap) {
    if (!m_bCreated || pBitmap == nullptr) {
        return nullptr;
    }
    CBitmap* previous = m_pBitmap;
    m_pBitmap = pBitmap;
    return previous;
}

const CBrush* CDC::SelectObject(const CBrush* pBrush) {
    if (!m_bCreated || pBrush == nullptr) {
        return nullptr;
    }
    const CBrush* previous = m_pBrush;
    m_pBrush = pBrush;
    return previous;
}

CBrush* CDC::SelectObject(CBrush* pBrush) {
    // Every brush handed back was selected by one of these two functions; the
    // context itself never writes to it.
    return const_cast<CBrush*>(SelectObject(static_cast<const CBrush*>(pBrush)));
}

BOOL CDC::PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop) {
    if (!m_bCreated || m_pBitmap == nullptr || m_pBitmap->IsEmpty() || m_pBrush == nullptr ||
        m_pBrush->IsEmpty() || dwRop != PATCOPY) {
        return 0;
    }
    const Coord x0 = std::max<Coord>(x, 0);
    const Coord y0 = std::max<Coord>(y, 0);
    const Coord x1 = std::min<Coord>(Coord{x} + nWidth, m_pBitmap->Width());
    const Coord y1 = std::min<Coord>(Coord{y} + nHeight, m_pBitmap->Height());
    if (x0 >= x1 || y0 >= y1) {
        return 1;
    }
    CBitmap& target = *m_pBitmap;
    const bool whole = x0 == 0 && y0 == 0 && x1 == target.Width() && y1 == target.Height();
    if (whole && target.HoldsFill(m_pBrush->Pattern())) {
        // Only what was drawn over the last fill with this pattern differs from it.
        target.DrawnOver().ListRuns(m_fillRuns);
        std::uint32_t* bits = target.DrawingBits();
        for (const CRect& r : m_fillRuns) {
            m_pBrush->Fill(bits, target.Width(), r.left, r.top, r.right, r.bottom);
            if (CChangedSquares* changes = target.Changes()) {
                changes->Mark(r.left, r.top, r.right, r.bottom);
            }
        }
        target.NoteFill(m_pBrush->Pattern());
        return 1;
    }
    m_pBrush->Fill(target.DrawingBits(), target.Width(), static_cast<int>(x0), static_cast<int>(y0),
                   static_cast<int>(x1), static_cast<int>(y1));
    target.NoteDrawn(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1),
                     static_cast<int>(y1));
    if (whole) {
        target.NoteFill(m_pBrush->Pattern());
    }
    return 1;
}

BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc,
                 DWORD dwRop) {
    if (!m_bCreated || m_pBitmap == nullptr || m_pBitmap->IsEmpty() || pSrcDC == nullptr ||
        !pSrcDC->m_bCreated || pSrcDC->m_pBitmap == nullptr || pSrcDC->m_pBitmap->IsEmpty() ||
        dwRop != SRCCOPY) {
        return 0;
    }
    CBitmap& dst = *m_pBitmap;
    const CBitmap& src = *pSrcDC->m_pBitmap;

    Coord dx = x, dy = y, sx = xSrc, sy = ySrc, w = nWidth, h = nHeight;
    if (!ClipAxis(dx, sx, w, dst.Width(), src.Width()) ||
        !ClipAxis(dy, sy, h, dst.Height(), src.Height())) {
        return 1;
    }

    const std::size_t dstStride = static_cast<std::size_t>(dst.Width());
    const std::size_t srcStride = static_cast<std::size_t>(src.Width());
    const std::size_t bytes = static_cast<std::size_t>(w) * sizeof(std::uint32_t);
    std::uint32_t* out = dst.DrawingBits() + static_cast<std::size_t>(dy) * dstStride + dx;
    const std::uint32_t* in = src.Bits() + static_cast<std::size_t>(sy) * srcStride + sx;
    const int x0 = static_cast<int>(dx);
    const int y0 = static_cast<int>(dy);
    const int x1 = static_cast<int>(dx + w);
    const int y1 = static_cast<int>(dy + h);
    CChangedSquares* const changes = dst.Changes();
    if (changes != nullptr && &dst != &src) {
        CopyNotingChanges(out, dstStride, in, srcStride, dx, dy, w, h, *changes);
        dst.NoteDrawnOverFill(x0, y0, x1, y1);
        return 1;
    }
    dst.NoteDrawn(x0, y0, x1, y1);
    if (&dst == &src) {
        // Within one bitmap, walk the rows so that none is read after being written.
        const bool upward = dy > sy;
        for (Coord row = 0; row < h; ++row) {
            const auto r = static_cast<std::size_t>(upward ? h - 1 - row : row);
            std::memmove(out + r * dstStride, in + r * srcStride, bytes);
        }
        return 1;
    }
    if (w == Coord{dst.Width()} && w == Coord{src.Width()}) {
        // Whole rows on both sides: consecutive rows are one block. Copied in
        // blocks of a moderate size, which measured faster than one copy of
        // everything as well as than one copy per row.
        constexpr Coord kBlockRows = 64;
        for (Coord row = 0; row < h; row += kBlockRows) {
            const auto rows = static_cast<std::size_t>(std::min(kBlockRows, h - row));
            const auto at = static_cast<std::size_t>(row);
            std::memcpy(out + at * dstStride, in + at * srcStride, bytes * rows);
        }
        return 1;
    }
    for (Coord row = 0; row < h; ++row) {
        std::memcpy(out, in, bytes);
        out += dstStride;
        in += srcStride;
    }
    return 1;
}
