#pragma once

#include <cstdint>
#include <memory>
#include <span>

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
    std::uint32_t* Bits() { return m_bits.get(); }
    const std::uint32_t* Bits() const { return m_bits.get(); }

private:
    // The pixels come from the picture reader or AllocateZeroedPixels: both
    // go with free.
    struct FreePixels {
        void operator()(std::uint32_t* pixels) const noexcept;
    };

    std::unique_ptr<std::uint32_t[], FreePixels> m_bits;
    int m_nWidth = 0;
    int m_nHeight = 0;
};
