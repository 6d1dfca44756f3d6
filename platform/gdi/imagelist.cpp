/*
 * Turns strips of equally sized cells into a compact form without their mask-coloured pixels, and
 * draws them onto a context's bitmap. Add cuts each cell row into runs of opaque pixels, stored in
 * one shared pixel table, with a span per run and an image record per cell holding its span range
 * and bounding box. DrawBatch clips that box against the target and copies the runs, so no pixel
 * is compared with the mask while drawing. Create must succeed before Add accepts anything, and
 * the background colour matters only at drawing time.
 */
#include "platform/gdi/imagelist.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"

namespace {

// COLORREF 0x00BBGGRR to the pixel format 0x00RRGGBB.
std::uint32_t ToPixel(COLORREF cr) {
    return (std::uint32_t{GetRValue(cr)} << 16) | (std::uint32_t{GetGValue(cr)} << 8) |
           GetBValue(cr);
}

// Copies n >= 1 pixels. Runs are short, so no library call: blocks of
// eight, four or two pixels, the last block of a run overlapping the one
// before it rather than stepping down to smaller moves, and never a pixel
// outside the run.
inline void CopyRun(std::uint32_t* dest, const std::uint32_t* src, std::int32_t n) {
    if (n >= 8) {
        // The strict comparison leaves 1 to 8 pixels for the final block, which ends exactly at n:
        // for n = 20 the loop copies 0 to 15 and the last block copies 12 to 19.
        for (std::int32_t i = 0; i + 8 < n; i += 8) {
            std::memcpy(dest + i, src + i, 32);
        }
        std::memcpy(dest + n - 8, src + n - 8, 32);
        return;
    }
    if (n >= 4) {
        std::memcpy(dest, src, 16);
        std::memcpy(dest + n - 4, src + n - 4, 16);
        return;
    }
    if (n >= 2) {
        std::memcpy(dest, src, 8);
        std::memcpy(dest + n - 2, src + n - 2, 8);
        return;
    }
    *dest = *src;
}

}  // namespace

BOOL CImageList::Create(int cx, int cy, unsigned /*nFlags*/, int nInitial, int /*nGrow*/) {
    // A nonzero m_cx marks the list as created, so a second Create fails until DeleteImageList
    // sets it back to 0.
    if (m_cx != 0 || cx <= 0 || cy <= 0) {
        return 0;
    }
    m_cx = cx;
    m_cy = cy;
    if (nInitial > 0) {
        m_images.reserve(static_cast<std::size_t>(nInitial));
    }
    return 1;
}

BOOL CImageList::DeleteImageList() {
    if (m_cx == 0) {
        return 0;
    }
    m_cx = 0;
    m_cy = 0;
    m_crBk = CLR_NONE;
    m_pixels = {};
    m_spans = {};
    m_images = {};
    return 1;
}

// Cuts the top m_cy rows of the bitmap into cells from left to right and returns the index of the
// first new image, or -1 on failure. Columns left over are ignored: a width of 70 with cells of 32
// gives 2 images.
int CImageList::Add(CBitmap* pbmImage, COLORREF crMask) {
    if (m_cx == 0 || pbmImage == nullptr || pbmImage->IsEmpty() || pbmImage->Height() < m_cy ||
        pbmImage->Width() < m_cx) {
        return -1;
    }
    const int first = GetImageCount();
    const int cells = pbmImage->Width() / m_cx;
    const std::uint32_t mask = ToPixel(crMask);
    const std::size_t stride = static_cast<std::size_t>(pbmImage->Width());
    const auto cellRow = [&](int cell, int y) {
        return std::as_const(*pbmImage).Bits() + static_cast<std::size_t>(y) * stride +
               static_cast<std::size_t>(cell) * m_cx;
    };

    // Only the opaque pixels are kept, so the tables are sized first: no
    // growing, and nothing held twice while they fill.
    std::size_t opaque = 0;
    std::size_t runs = 0;
    for (int cell = 0; cell < cells; ++cell) {
        for (int y = 0; y < m_cy; ++y) {
            const std::uint32_t* row = cellRow(cell, y);
            for (int x = 0; x < m_cx; ++x) {
                if (row[x] != mask) {
                    ++opaque;
                    // A run starts at an opaque pixel that is first in its cell row or follows a
                    // masked one. Runs never cross into the next cell, which matches how the
                    // second pass cuts them.
                    runs += (x == 0 || row[x - 1] == mask) ? 1 : 0;
                }
            }
        }
    }
    m_pixels.reserve(m_pixels.size() + opaque);
    m_spans.reserve(m_spans.size() + runs);
    m_images.reserve(m_images.size() + static_cast<std::size_t>(cells));

    for (int cell = 0; cell < cells; ++cell) {
        // The bounding box starts inverted, with left and top at the cell size and right and
        // bottom at 0, so the first run sets all four sides.
        Image image{m_cx, m_cy, 0, 0, static_cast<std::uint32_t>(m_spans.size()), 0};
        for (int y = 0; y < m_cy; ++y) {
            const std::uint32_t* row = cellRow(cell, y);
            for (int x = 0; x < m_cx;) {
                if (row[x] == mask) {
                    ++x;
                    continue;
                }
                const int start = x;
                while (x < m_cx && row[x] != mask) {
                    ++x;
                }
                // The span records the pixel table's size before its own pixels are appended,
                // which is where they begin. Spans are added in ascending row order, and the
                // clipped path of DrawBatch depends on that.
                m_spans.push_back(
                    {y, start, x - start, static_cast<std::uint32_t>(m_pixels.size())});
                m_pixels.insert(m_pixels.end(), row + start, row + x);
                image.left = std::min(image.left, start);
                image.top = std::min(image.top, y);
                image.right = std::max(image.right, x);
                image.bottom = y + 1;
            }
        }
        image.endSpan = static_cast<std::uint32_t>(m_spans.size());
        // A fully masked cell still gets an image, so that indices keep following cell positions;
        // its inverted box becomes an empty one.
        if (image.firstSpan == image.endSpan) {
            image.left = image.top = image.right = image.bottom = 0;
        }
        m_images.push_back(image);
    }
    return first;
}

COLORREF CImageList::SetBkColor(COLORREF cr) {
    const COLORREF previous = m_crBk;
    m_crBk = cr;
    return previous;
}

// A bad index fails here, whereas DrawBatch skips it and still returns 1.
BOOL CImageList::Draw(CDC* pDC, int nImage, CPoint pt, unsigned nStyle) const {
    if (nStyle != ILD_NORMAL || nImage < 0 || nImage >= GetImageCount()) {
        return 0;
    }
    const Placement one{nImage, pt.x, pt.y};
    return DrawBatch(pDC, std::span(&one, 1));
}

BOOL CImageList::DrawBatch(CDC* pDC, std::span<const Placement> placements) const {
    CBitmap* target = pDC != nullptr ? pDC->GetCurrentBitmap() : nullptr;
    if (target == nullptr || target->IsEmpty()) {
        return 0;
    }
    std::uint32_t* const bits = target->DrawingBits();
    const std::int64_t width = target->Width();
    const std::int64_t height = target->Height();
    const std::uint32_t* const pixels = m_pixels.data();
    const auto count = static_cast<unsigned>(m_images.size());
    const bool fillBk = m_crBk != CLR_NONE;
    const std::uint32_t bk = ToPixel(m_crBk);

    for (const Placement& p : placements) {
        // The cast turns a negative index into a huge one, so a single comparison rejects both
        // ends of the range.
        if (static_cast<unsigned>(p.nImage) >= count) {
            continue;
        }
        const Image& image = m_images[static_cast<std::size_t>(p.nImage)];
        // With a background colour even an image without spans has its whole cell to paint.
        if (image.firstSpan == image.endSpan && !fillBk) {
            continue;
        }
        // The part of the picture inside the target, in picture coordinates,
        // in 64 bits so that far-away points cannot overflow.
        const std::int64_t px = p.x;
        const std::int64_t py = p.y;
        // With a background the area is the whole cell, otherwise only the bounding box. For
        // example, px = -5 and image.left = 2 give left = 5, while px = 90 in a target 100 wide
        // cuts an image.right of 16 to 10.
        const std::int64_t left = std::max<std::int64_t>(fillBk ? 0 : image.left, -px);
        const std::int64_t top = std::max<std::int64_t>(fillBk ? 0 : image.top, -py);
        const std::int64_t right = std::min<std::int64_t>(fillBk ? m_cx : image.right, width - px);
        const std::int64_t bottom =
            std::min<std::int64_t>(fillBk ? m_cy : image.bottom, height - py);
        if (left >= right || top >= bottom) {
            continue;
        }
        // The clip comes first: it keeps the noted rectangle non-empty and inside the target, and
        // makes the narrowing to int lossless.
        target->NoteDrawn(static_cast<int>(px + left), static_cast<int>(py + top),
                          static_cast<int>(px + right), static_cast<int>(py + bottom));
        // Picture pixel (x, y) lands at target index origin + y * width + x;
        // only the indices of visible pixels are ever made into pointers.
        const std::int64_t origin = py * width + px;
        const Span* span = m_spans.data() + image.firstSpan;
        const Span* const end = m_spans.data() + image.endSpan;
        if (!fillBk && left == image.left && top == image.top && right == image.right &&
            bottom == image.bottom) {
            // Wholly inside: every span as it is.
            for (; span != end; ++span) {
                CopyRun(bits + (origin + span->y * width + span->x), pixels + span->src,
                        span->length);
            }
            continue;
        }
        // The background goes down before the spans, which then overwrite it where the image is
        // opaque.
        if (fillBk) {
            for (std::int64_t y = top; y < bottom; ++y) {
                std::uint32_t* row = bits + (origin + y * width + left);
                std::fill(row, row + (right - left), bk);
            }
        }
        // Spans are sorted by row, so those above the visible part are skipped here and the next
        // loop can stop at the first one below it.
        for (; span != end && span->y < top; ++span) {
        }
        for (; span != end && span->y < bottom; ++span) {
            const std::int64_t from = std::max<std::int64_t>(span->x, left);
            const std::int64_t to = std::min<std::int64_t>(span->x + span->length, right);
            if (from < to) {
                // The source advances by as many pixels as were cut on the left: a span at x = 2
                // of length 10 with left = 5 copies 7 pixels, starting 3 into its run.
                CopyRun(bits + (origin + span->y * width + from),
                        pixels + span->src + (from - span->x),
                        static_cast<std::int32_t>(to - from));
            }
        }
    }
    return 1;
}
