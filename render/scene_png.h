#pragma once

#include <vector>

class CBitmap;
class CSceneArt;
class GameState;

// Encodes a bitmap as PNG, 8-bit RGB. Empty when the bitmap is empty.
std::vector<unsigned char> EncodeBitmapPng(const CBitmap& bitmap);

// Writes a bitmap to a PNG file, 8-bit RGB. False when the file cannot be
// written completely, the close included.
bool WriteBitmapPng(const CBitmap& bitmap, const char* path);

// Composes the game's scene in a 600 x 440 buffer, as a paint would, and
// encodes it as PNG.
std::vector<unsigned char> EncodeScenePng(const CSceneArt& art, const GameState& game);

// EncodeScenePng written to a file. False when the file cannot be written.
bool WriteScenePng(const CSceneArt& art, const GameState& game, const char* path);
