#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "platform/gdi/changes.h"
#include "platform/gdi/wintypes.h"

class CDC;

// A picture in the buffer's own format: 32-bit 0x00RRGGBB pixels, row-major,
// top row first, stride = width.
class CBitmap {
public:
    CBitmap() = default;
    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;

    // Loads a built-in bitmap resource. Fails when this object already holds a
    // picture or the resource is missing or unreadable.
    BOOL LoadBitmap(unsigned nIDResource);
    // The same from the bytes of a whole .bmp file (1, 4, 8, 16, 24 or 32 bits).
    BOOL LoadBitmapData(std::span<const unsigned char> bmpFile);
    // A black picture of nWidth x nHeight. The context is only a reference:
    // every context here works on the same pixel format.
    BOOL CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight);
    // Releases the pixels; the object can then load or create again.
    BOOL DeleteObject();

    bool IsEmpty() const { return m_bits == nullptr; }
    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    // The pixels for writing. The picture cannot see what is written through
    // them, so it takes all of itself for changed: what it remembers of its
    // fills is no longer trusted, and a screen is sent all of it. (Contexts
    // and image lists draw through their own way in and say what they drew.)
    std::uint32_t* Bits() {
        ++m_nWrites;
        if (m_bTracking) {
            m_changes.Reset(m_nWidth, m_nHeight);
        }
        return m_bits.get();
    }
    const std::uint32_t* Bits() const { return m_bits.get(); }
    std::uint64_t WriteCount() const { return m_nWrites; }

    // From now on the contexts drawing on this picture note the squares they
    // change, starting from all of it; until it is deleted.
    void TrackChanges();
    // Those squares, or null when nobody asked for them.
    CChangedSquares* Changes() { return m_bTracking ? &m_changes : nullptr; }

    // From now on the picture remembers the pattern that last filled all of
    // it and the squares drawn on since, so that filling all of it with that
    // pattern again repaints only those: for a picture that is a fill and a
    // few small things drawn over it, frame after frame. Until it is deleted.
    // A fill repeats its pattern from the picture's top-left corner, so the
    // pattern alone says what the fill left, whichever brush carried it.
    void RememberFills();
    // Whether all of the picture holds a fill with this pattern, as the
    // pattern is now, except for the squares DrawnOver lists.
    bool HoldsFill(const CBitmap* pattern) const;
    const CChangedSquares& DrawnOver() const { return m_fill.drawnOver; }
    // The whole picture was just filled with this pattern, or the squares
    // DrawnOver listed were.
    void NoteFill(const CBitmap* pattern);

private:
    friend class CDC;
    friend class CImageList;

    // The pixels for drawing code that notes what it draws with these.
    std::uint32_t* DrawingBits() { return m_bits.get(); }
    // Drawing on [x0, x1) x [y0, y1), inside the picture, is done: noted in
    // the changed squares and in the squares drawn over a fill. A copy that
    // noted its changed squares itself notes only the second.
    void NoteDrawn(int x0, int y0, int x1, int y1);
    void NoteDrawnOverFill(int x0, int y0, int x1, int y1);

    // The pixels come from the picture reader or AllocateZeroedPixels: both
    // go with free.
    struct FreePixels {
        void operator()(std::uint32_t* pixels) const noexcept;
    };

    std::unique_ptr<std::uint32_t[], FreePixels> m_bits;
    int m_nWidth = 0;
    int m_nHeight = 0;
    std::uint64_t m_nWrites = 0;
    bool m_bTracking = false;
    CChangedSquares m_changes;

    struct FillMemory {
        bool on = false;
        // The pattern that filled all of the picture last, null for none, and
        // its write count then.
        const CBitmap* pattern = nullptr;
        std::uint64_t patternWrites = 0;
        // This picture's write count then.
        std::uint64_t writes = 0;
        CChangedSquares drawnOver;
    };
    FillMemory m_fill;
};
