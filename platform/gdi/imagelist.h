#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/gdi/rect.h"
#include "platform/gdi/wintypes.h"

class CBitmap;
class CDC;

// A sheet of equal pictures addressed by index, each drawn through a mask
// made once when it is added.
class CImageList {
public:
    CImageList() = default;
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    // An empty list of cx x cy pictures. The colour flag changes nothing:
    // pictures keep their colours exactly. nInitial reserves room; nGrow is
    // accepted for the callers' sake.
    BOOL Create(int cx, int cy, unsigned nFlags, int nInitial, int nGrow);
    BOOL DeleteImageList();

    // Cuts the bitmap from the left into as many whole cells as its width
    // holds (its top cy rows) and appends them. Pixels of exactly crMask are
    // transparent. Returns the index of the first new picture, or -1.
    int Add(CBitmap* pbmImage, COLORREF crMask);

    // CLR_NONE (the default): transparent pixels leave the destination as it
    // is. Any other colour fills them. Returns the previous colour.
    COLORREF SetBkColor(COLORREF cr);
    COLORREF GetBkColor() const { return m_crBk; }

    int GetImageCount() const { return static_cast<int>(m_images.size()); }

    // Draws picture nImage with its top-left corner at pt into the bitmap
    // selected into pDC, clipped to that bitmap. ILD_NORMAL only; a picture
    // index outside the list draws nothing.
    BOOL Draw(CDC* pDC, int nImage, CPoint pt, unsigned nStyle) const;

    // One picture to draw: its index and top-left corner, as Draw takes them.
    struct Placement {
        int nImage;
        int x;
        int y;
    };
    // Draws every placement in order with ILD_NORMAL: the same pixels as one
    // Draw each, without paying for the context's checks each time.
    BOOL DrawBatch(CDC* pDC, std::span<const Placement> placements) const;

private:
    // A stretch of opaque pixels on one row of a picture; its colours start
    // at m_pixels[src].
    struct Span {
        std::int32_t y;
        std::int32_t x;
        std::int32_t length;
        std::uint32_t src;
    };
    // A picture: its spans, top row first, and the smallest box around them
    // (empty, left == right, when the picture is all mask).
    struct Image {
        std::int32_t left, top, right, bottom;
        std::uint32_t firstSpan, endSpan;
    };

    int m_cx = 0;
    int m_cy = 0;
    COLORREF m_crBk = CLR_NONE;
    std::vector<std::uint32_t> m_pixels;  // the opaque pixels of every span, one after another
    std::vector<Span> m_spans;
    std::vector<Image> m_images;
};
