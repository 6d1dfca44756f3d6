#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Reads what windres writes: a .res file of resources and, inside it, menu
// and extended dialog templates, field by field as Windows reads them.

struct ResEntry {
    int type = 0;  // ordinal types only: RT_BITMAP 2, RT_MENU 4, ...
    int name = 0;  // ordinal names only
    int language = 0;
    std::vector<unsigned char> data;
};

// Empty when the file is cut short or holds a named (not numbered) resource.
std::optional<std::vector<ResEntry>> ReadRes(std::span<const unsigned char> file);

struct ResMenuItem {
    std::uint32_t flags = 0;  // MF_ bits as stored, MF_END included
    int id = 0;               // items only
    std::string text;
    std::vector<ResMenuItem> items;  // popups only
};

std::optional<std::vector<ResMenuItem>> ReadMenu(std::span<const unsigned char> data);

struct ResDialogItem {
    std::uint32_t style = 0, exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    std::uint32_t id = 0;
    int classAtom = -1;     // 0x80 Button, 0x82 Static
    std::string className;  // when the class is named instead
    std::string text;       // when the text is a string
    int textOrdinal = -1;   // when it is a resource ordinal (a picture's bitmap)
};

struct ResDialog {
    std::uint32_t style = 0, exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    std::string caption;
    int pointSize = 0, weight = 0, italic = 0, charset = 0;
    std::string font;
    std::vector<ResDialogItem> items;
};

// An extended dialog template (DIALOGEX) with a font and no menu or class.
std::optional<ResDialog> ReadDialogEx(std::span<const unsigned char> data);
