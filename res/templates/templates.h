#pragma once

#include <cstdint>
#include <span>

#include "res/templates/ids.h"

// Menu and dialog templates as data: every backend builds its menu bar and
// dialogs from these, and a resource script can be written from them. Flag and
// style values are those of the Windows resource compiler.

enum MenuFlags : std::uint32_t {
    kMenuGrayed = 0x0001,     // MF_GRAYED: dimmed, cannot be chosen or opened
    kMenuSeparator = 0x0800,  // MF_SEPARATOR
};

// "&" marks the mnemonic letter. A separator has no text and no id.
struct MenuItemTemplate {
    const char* text;
    int id;
    std::uint32_t flags;
};

struct MenuPopupTemplate {
    const char* text;
    std::uint32_t flags;
    std::span<const MenuItemTemplate> items;
};

struct MenuTemplate {
    int id;
    std::span<const MenuPopupTemplate> popups;
};

enum class ControlKind {
    DefPushButton,  // the button Enter presses
    PushButton,
    GroupBox,
    LeftText,
    CenteredText,
    Picture,  // a bitmap shown at its own size, whatever size the template gives
};

// Styles a control carries beyond those of its kind.
enum ControlStyle : std::uint32_t {
    kCtlSunken = 0x00001000,   // SS_SUNKEN
    kCtlTabStop = 0x00010000,  // WS_TABSTOP
    kCtlGroup = 0x00020000,    // WS_GROUP
};

enum ControlExStyle : std::uint32_t {
    kCtlClientEdge = 0x00000200,  // WS_EX_CLIENTEDGE
    kCtlStaticEdge = 0x00020000,  // WS_EX_STATICEDGE
};

// Positions and sizes in dialog units. A picture has a bitmap id and no text.
struct ControlTemplate {
    ControlKind kind;
    int id;
    const char* text;
    int bitmapId;
    int x, y, cx, cy;
    std::uint32_t style;
    std::uint32_t exStyle;
};

struct DialogTemplate {
    int id;
    const char* caption;
    std::uint32_t style;
    std::uint32_t exStyle;
    int x, y, cx, cy;
    const char* fontName;
    int pointSize;
    std::span<const ControlTemplate> controls;
};

// Null when there is no template of that id.
const MenuTemplate* FindMenuTemplate(int id);
const DialogTemplate* FindDialogTemplate(int id);
