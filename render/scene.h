#pragma once

#include "platform/gdi/dc.h"

class CSceneArt;
class GameState;

// Size of the off-screen buffer every scene is composed in.
constexpr int kSceneWidth = 600;
constexpr int kSceneHeight = 440;

// Composes the whole scene into the bitmap selected into memDC: the
// playfield with rocks, shots, ants and scoreboard while game.m_bRunning is
// nonzero, the title screen otherwise. Leaves the scene's brush selected.
// Reads only the game; allocates nothing.
void ComposeScene(CDC& memDC, const CSceneArt& art, const GameState& game);
