#pragma once

#include <span>

// Resource ids of the pictures, the cursor and the icon built into the program.
enum : int {
    IDB_PLAYFIELD = 101,
    IDC_POINTER = 104,
    IDB_ROCKS = 105,
    IDB_TOKENS = 106,
    IDB_SHOTS = 107,
    IDB_TITLE = 109,
    IDB_ANTS = 110,
    IDB_PLAYER1 = 112,
    IDB_PLAYER2 = 113,
    IDB_CREDITS = 116,
    IDI_MAINICON = 117,
    IDB_ABOUT = 120,
    IDB_TITLE_TEXT = 121
};

// The bytes of a built-in resource file by id; empty when there is none.
// Bitmaps are whole .bmp files (with their file header), the cursor a .cur
// file and the icon an .ico file, each holding one image.
std::span<const unsigned char> FindResourceData(int id);

// The file in res/ a built-in resource was made from, such as "res/ants.bmp";
// null for an id that has none.
const char* ResourceFileName(int id);
