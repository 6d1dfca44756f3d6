#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "game/gamestate.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "render/scene.h"
#include "render/sceneart.h"

// Art made in memory with the sizes, cells and mask colours of the real
// pictures: every kind in colours of its own, the tokens in their fixed colours.
void MakeFixtureArt(CSceneArt& art);

// The tokens' fixed square colours, frames 2 to 9, as 0x00RRGGBB.
extern const std::uint32_t kTokenSquareColours[8];

// A game whose tables have their played sizes and hold nothing visible: every
// shot idle, rocks, ants and tokens far outside the playfield.
GameState EmptyField();

// A busy game made from `game`: every rock, shot, ant and token in a random
// frame at a random place, sprites often across an edge.
GameState BusyGame(GameState game, std::mt19937& random);

// The scene as a player should see it, worked out pixel by pixel from the
// art's source bitmaps rather than from its sheets and brushes.
std::vector<std::uint32_t> ReferenceScene(const CSceneArt& art, const GameState& game);

// Pixel (i, j) of cell `frame` of a strip, or 0xFFFFFFFF when outside it.
std::uint32_t CellPixel(const CBitmap& strip, int cell, int frame, int i, int j);

// The picture in a PNG file as 0x00RRGGBB pixels, top row first; empty when
// the file cannot be read. Its size goes to width and height.
std::vector<std::uint32_t> ReadPng(const char* path, int& width, int& height);

inline std::uint32_t Pixel(const CBitmap& bmp, int x, int y) {
    return bmp.Bits()[static_cast<std::size_t>(y) * bmp.Width() + x];
}

// A paint target: the 600 x 440 buffer selected into a memory context.
struct SceneBuffer {
    CBitmap bmp;
    CDC dc;
    SceneBuffer() {
        dc.CreateCompatibleDC(nullptr);
        bmp.CreateCompatibleBitmap(&dc, kSceneWidth, kSceneHeight);
        dc.SelectObject(&bmp);
    }
    std::uint32_t At(int x, int y) const { return Pixel(bmp, x, y); }
    bool Equals(const std::vector<std::uint32_t>& expected) const {
        return expected.size() == static_cast<std::size_t>(kSceneWidth) * kSceneHeight &&
               std::equal(expected.begin(), expected.end(), bmp.Bits());
    }
};
