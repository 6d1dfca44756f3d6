#pragma once

#include <vector>

#include "platform/gdi/rect.h"
#include "platform/gdi/wintypes.h"

class CBitmap;
class CBrush;

// A drawing context over the bitmap selected into it. Its origin is the
// bitmap's top-left pixel; drawing is clipped to the bitmap.
class CDC {
public:
    CDC() = default;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // Makes this a memory context; the reference context is not needed, as
    // every bitmap has the same pixel format.
    BOOL CreateCompatibleDC(CDC* pDC);
    // Forgets the selections; drawing fails until the context is created again.
    BOOL DeleteDC();

    // Both return what was selected before (null at first).
    CBitmap* SelectObject(CBitmap* pBitmap);
    CBrush* SelectObject(CBrush* pBrush);
    // A brush is never changed through a context, so a const one may be selected.
    const CBrush* SelectObject(const CBrush* pBrush);

    CBitmap* GetCurrentBitmap() const { return m_pBitmap; }

    // PATCOPY only: paints the rectangle with the selected brush.
    BOOL PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop);
    // SRCCOPY only: copies nWidth x nHeight pixels from (xSrc, ySrc) of the
    // source's bitmap to (x, y), clipped to both bitmaps. The source may be
    // this context, with overlapping rectangles.
    BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc,
                DWORD dwRop);

private:
    bool m_bCreated = false;
    CBitmap* m_pBitmap = nullptr;
    const CBrush* m_pBrush = nullptr;
    // Kept from fill to fill, so that a fill allocates nothing once it has grown.
    std::vector<CRect> m_fillRuns;
};
