/*
 * Holds the menu bar and the three dialogs as constant tables, with two lookups by id. The tables
 * nest through spans: popups refer to their item arrays and dialogs to their control arrays, so
 * each array is defined before the table that uses it. Everything has static storage, so the
 * pointers handed out stay valid for the whole run and are not the caller's to free.
 */
#include "res/templates/templates.h"

#include <algorithm>
#include <iterator>

#include "res/resources.h"

namespace {

// The value of IDOK on Windows, shared by the OK button of every dialog here.
constexpr int kIdOk = 1;

constexpr MenuItemTemplate kFileItems[] = {
    {"&New", ID_FILE_NEW, 0},     {"&Reset", ID_FILE_RESET, 0}, {"Pause", ID_FILE_PAUSE, 0},
    {nullptr, 0, kMenuSeparator}, {"E&xit", ID_FILE_EXIT, 0},
};

// The popup holding these items is grayed in kMainMenuPopups, so the template by itself offers no
// way to reach them.
constexpr MenuItemTemplate kPlayerItems[] = {
    {"1 Player", ID_PLAYER_1PLAYER, 0},
    {"2 Player", ID_PLAYER_2PLAYER, 0},
};

constexpr MenuItemTemplate kOptionItems[] = {
    {"Keyboard Setting", ID_OPTION_KEYBOARDSETTING, 0},
};

constexpr MenuItemTemplate kHelpItems[] = {
    {"About", ID_HELP_ABOUT, 0},
    {"Credits", ID_HELP_CREDITS, 0},
};

constexpr MenuPopupTemplate kMainMenuPopups[] = {
    {"&File", 0, kFileItems},
    {"&Player", kMenuGrayed, kPlayerItems},
    {"&Option", 0, kOptionItems},
    {"Help", 0, kHelpItems},
};

constexpr MenuTemplate kMainMenu = {IDR_MAINMENU, kMainMenuPopups};

// WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT
constexpr std::uint32_t kDialogStyle = 0x80C800C0;

// The look of a key on the keyboard page.
constexpr std::uint32_t kKeyEdges = kCtlStaticEdge | kCtlClientEdge;

using enum ControlKind;

// Positions count from the dialog's corner, not from the group box around a control: the LEFT key
// at x = 21 lies 6 units inside the Player 1 box at 15. Moving a box therefore means moving its
// contents too.
constexpr ControlTemplate kKeySetControls[] = {
    {DefPushButton, kIdOk, "OK", 0, 95, 122, 50, 14, kCtlTabStop, 0},
    {LeftText, IDC_STATIC, "This is Kestrove Trail Version, Keyboard Setting is not available yet.",
     0, 13, 12, 216, 10, kCtlGroup, 0},
    {GroupBox, IDC_STATIC, "Player 1", 0, 15, 34, 101, 82, 0, 0},
    {Picture, IDC_PLAYER1_PICTURE, nullptr, IDB_PLAYER1, 22, 45, 15, 13, kCtlSunken, 0},
    {GroupBox, IDC_STATIC, "Player 2", 0, 123, 33, 106, 83, 0, 0},
    {Picture, IDC_STATIC, nullptr, IDB_PLAYER2, 130, 45, 19, 15, kCtlSunken, 0},
    {CenteredText, IDC_STATIC, "UP", 0, 51, 44, 28, 14, kCtlGroup, kKeyEdges},
    {CenteredText, IDC_STATIC, "LEFT", 0, 21, 60, 29, 14, kCtlGroup, kKeyEdges},
    {CenteredText, IDC_STATIC, "DOWN", 0, 51, 60, 30, 14, kCtlGroup, kKeyEdges},
    {CenteredText, IDC_STATIC, "RIGHT", 0, 82, 60, 30, 14, kCtlGroup, kKeyEdges},
    {LeftText, IDC_STATIC, "Attack", 0, 24, 89, 33, 12, kCtlGroup, 0},
    {CenteredText, IDC_STATIC, "ENTER", 0, 61, 87, 30, 14, kCtlGroup, kKeyEdges},
    {CenteredText, IDC_STATIC, "W", 0, 163, 46, 28, 14, kCtlGroup, kKeyEdges},
    {CenteredText, IDC_STATIC, "A", 0, 133, 62, 29, 14, kCtlGroup, kKeyEdges},
    {CenteredText, IDC_STATIC, "S", 0, 163, 62, 30, 14, kCtlGroup, kKeyEdges},
    {CenteredText, IDC_STATIC, "D", 0, 194, 62, 30, 14, kCtlGroup, kKeyEdges},
    {LeftText, IDC_STATIC, "Attack", 0, 133, 89, 33, 12, kCtlGroup, 0},
    {CenteredText, IDC_STATIC, "U", 0, 171, 87, 30, 14, kCtlGroup, kKeyEdges},
};

// The button's rectangle (158 to 208 across, 88 to 102 down) lies within the picture's (3 to 361,
// 7 to 107), so a change to either affects the overlap.
constexpr ControlTemplate kCreditsControls[] = {
    {PushButton, kIdOk, "OK", 0, 158, 88, 50, 14, kCtlTabStop, kCtlClientEdge},
    {Picture, IDC_STATIC, nullptr, IDB_CREDITS, 3, 7, 358, 100, 0, 0},
};

constexpr ControlTemplate kAboutControls[] = {
    {DefPushButton, kIdOk, "OK", 0, 7, 37, 132, 14, kCtlTabStop, kCtlStaticEdge},
    {Picture, IDC_STATIC, nullptr, IDB_ABOUT, 6, 7, 133, 31, 0, 0},
    {CenteredText, IDC_STATIC, "Ombrix Game", 0, 7, 53, 132, 8, kCtlGroup, 0},
    {CenteredText, IDC_STATIC, "Made in Iceland", 0, 7, 62, 132, 8, kCtlGroup, 0},
};

// The three zeros after the style are the extended style and the position. Dialog units scale with
// the font, so another font or point size resizes every control along with the dialog.
constexpr DialogTemplate kDialogs[] = {
    {IDD_KEYSET, "Keyboard Setting", kDialogStyle, 0, 0, 0, 242, 143, "MS Sans Serif", 8,
     kKeySetControls},
    {IDD_CREDITS, "Credits", kDialogStyle, 0, 0, 0, 367, 114, "MS Sans Serif", 8, kCreditsControls},
    {IDD_ABOUTBOX, "About", kDialogStyle, 0, 0, 0, 146, 79, "MS Sans Serif", 8, kAboutControls},
};

}  // namespace

const MenuTemplate* FindMenuTemplate(int id) {
    return id == kMainMenu.id ? &kMainMenu : nullptr;
}

const DialogTemplate* FindDialogTemplate(int id) {
    // Iterators over a plain array are pointers, so the match can be returned as it is.
    const auto it = std::find_if(std::begin(kDialogs), std::end(kDialogs),
                                 [id](const DialogTemplate& dialog) { return dialog.id == id; });
    return it != std::end(kDialogs) ? it : nullptr;
}
