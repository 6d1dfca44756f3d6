#pragma once

#include <cstdint>
#include <vector>

#include "canvas.h"

namespace artgen {

inline constexpr Rgb kGreen{0, 255, 0};
inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kBlack{0, 0, 0};

// The sprite strips, cell 0 at the left.
Image PaintAnts();    // 48 cells of 50 x 50 on green
Image PaintRocks();   // 9 cells of 50 x 50 on green
Image PaintTokens();  // 11 cells of 20 x 20, white around the emblems
Image PaintShots();   // 6 cells of 5 x 5 on green

// The token frames 2-9 colours, exactly.
extern const Rgb kTokenColours[8];

// Backgrounds and dialog pictures.
Image PaintPlayfield();             // 600 x 440
Image PaintTitle(bool withAuthor);  // 600 x 400
Image PaintAbout();                 // 200 x 50
Image PaintCredits();               // 530 x 163
Image PaintEmblem(int player);      // 1: 21 x 19, 2: 19 x 20, on white

// The cursor and the 32-pixel icon as whole .cur and .ico files, and the icon
// as 0xAARRGGBB pixels for the desktop's PNGs, drawn at any size.
std::vector<std::uint8_t> EncodePointerCursor();
std::vector<std::uint8_t> EncodeMainIcon();
std::vector<std::uint32_t> MainIconArgb(int size);

}  // namespace artgen
