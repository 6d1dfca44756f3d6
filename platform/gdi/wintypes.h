#pragma once

#include <cstdint>

// The few Windows types and constants the game's drawing code is written in.

using BOOL = int;
using DWORD = std::uint32_t;

// A colour as the game names it: 0x00BBGGRR.
using COLORREF = std::uint32_t;

constexpr COLORREF RGB(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) |
           (static_cast<COLORREF>(b) << 16);
}

constexpr std::uint8_t GetRValue(COLORREF cr) {
    return static_cast<std::uint8_t>(cr);
}
constexpr std::uint8_t GetGValue(COLORREF cr) {
    return static_cast<std::uint8_t>(cr >> 8);
}
constexpr std::uint8_t GetBValue(COLORREF cr) {
    return static_cast<std::uint8_t>(cr >> 16);
}

// Raster operations: copy the source, paint the selected brush.
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD PATCOPY = 0x00F00021;

// "No colour": an image list whose background is this draws through its masks.
constexpr COLORREF CLR_NONE = 0xFFFFFFFF;

// Image list creation flags and draw styles.
constexpr unsigned ILC_MASK = 0x0001;
constexpr unsigned ILC_COLOR16 = 0x0010;
constexpr unsigned ILD_NORMAL = 0x0000;
