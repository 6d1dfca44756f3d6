#pragma once

class CBitmap;
class CSceneArt;
class GameState;

// Writes a bitmap to a PNG file, 8-bit RGB. False when the file cannot be written.
bool WriteBitmapPng(const CBitmap& bitmap, const char* path);

// Composes the game's scene in a 600 x 440 buffer, as a paint would, and
// writes it to a PNG file. False when the file cannot be written.
bool WriteScenePng(const CSceneArt& art, const GameState& game, const char* path);
