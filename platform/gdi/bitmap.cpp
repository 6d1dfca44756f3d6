/*
 * Owns a picture's 32-bit pixels and keeps notes on what has been drawn on them. A bitmap gets its
 * pixels from a load or a create, each of which needs it empty, and gives them up in DeleteObject.
 * Beside that, it can track changed areas and remember the pattern it was last filled with; write
 * counters on both bitmaps tell whether that memory still holds.
 */
#include "platform/gdi/bitmap.h"

#include <cstddef>
#include <cstdlib>

#include "platform/gdi/bmp_decode.h"
#include "platform/gdi/pixelmem.h"
#include "res/resources.h"

void CBitmap::FreePixels::operator()(std::uint32_t* pixels) const noexcept {
    // Buffers given to m_bits must therefore come from malloc or its relatives, not from new.
    std::free(pixels);
}

BOOL CBitmap::LoadBitmap(unsigned nIDResource) {
    // FindResourceData takes an int, so a larger id would change its value in the cast.
    if (nIDResource > static_cast<unsigned>(INT32_MAX)) {
        return 0;
    }
    const std::span<const unsigned char> resource = FindResourceData(static_cast<int>(nIDResource));
    const BOOL loaded = LoadBitmapData(resource);
    // Everything is drawn from the pixels now. The built-in bytes' pages can
    // go, to come back from the file if a dialog loads the picture again.
    ReleaseFilePages(resource.data(), resource.size());
    return loaded;
}

BOOL CBitmap::LoadBitmapData(std::span<const unsigned char> bmpFile) {
    if (!IsEmpty()) {
        return 0;
    }
    int w = 0;
    int h = 0;
    std::uint32_t* pixels = DecodeBmp(bmpFile, w, h);
    if (pixels == nullptr) {
        return 0;
    }
    // From here m_bits owns the decoded buffer.
    m_bits.reset(pixels);
    m_nWidth = w;
    m_nHeight = h;
    return 1;
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* /*pDC*/, int nWidth, int nHeight) {
    if (!IsEmpty() || nWidth <= 0 || nHeight <= 0) {
        return 0;
    }
    // Widened before multiplying: 40000 by 60000 is 2.4 billion pixels, already more than a 32-bit
    // int holds.
    void* pixels = AllocateZeroedPixels(static_cast<std::size_t>(nWidth) *
                                        static_cast<std::size_t>(nHeight) * sizeof(std::uint32_t));
    if (pixels == nullptr) {
        return 0;
    }
    m_bits.reset(static_cast<std::uint32_t*>(pixels));
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    return 1;
}

BOOL CBitmap::DeleteObject() {
    if (IsEmpty()) {
        return 0;
    }
    m_bits.reset();
    // A brush painting with this picture paints something else from now on.
    ++m_nWrites;
    m_nWidth = 0;
    m_nHeight = 0;
    m_bTracking = false;
    // Turns fill memory off as well; after a new load, TrackChanges and RememberFills have to be
    // called again.
    m_fill = {};
    return 1;
}

void CBitmap::TrackChanges() {
    // Takes the present size, so call this once the bitmap has its pixels.
    m_changes.Reset(m_nWidth, m_nHeight);
    m_bTracking = true;
}

void CBitmap::RememberFills() {
    m_fill = {};
    m_fill.on = true;
    m_fill.drawnOver.Reset(m_nWidth, m_nHeight);
}

bool CBitmap::HoldsFill(const CBitmap* pattern) const {
    // If a fill was noted with the pattern at count 2 and the pattern is then deleted, its count
    // is 3 and the fill no longer matches, though the pointer does. Areas in drawnOver are not
    // considered here.
    return m_fill.on && m_fill.writes == m_nWrites && pattern != nullptr &&
           pattern == m_fill.pattern && pattern->WriteCount() == m_fill.patternWrites;
}

void CBitmap::NoteFill(const CBitmap* pattern) {
    if (!m_fill.on) {
        return;
    }
    // A null pattern makes HoldsFill false until the next fill is noted.
    m_fill.pattern = pattern;
    m_fill.patternWrites = pattern != nullptr ? pattern->WriteCount() : 0;
    m_fill.writes = m_nWrites;
    m_fill.drawnOver.Clear();
}

void CBitmap::NoteDrawn(int x0, int y0, int x1, int y1) {
    if (m_bTracking) {
        m_changes.Mark(x0, y0, x1, y1);
    }
    // Both records are kept apart: clearing drawnOver at a new fill leaves m_changes as it was.
    NoteDrawnOverFill(x0, y0, x1, y1);
}

void CBitmap::NoteDrawnOverFill(int x0, int y0, int x1, int y1) {
    if (m_fill.on) {
        m_fill.drawnOver.Mark(x0, y0, x1, y1);
    }
}
