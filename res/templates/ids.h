#pragma once

// Menu 108 with its commands, the three dialogs and the one control that has
// an id of its own.
enum : int {
    IDR_MAINMENU = 108,

    IDD_KEYSET = 111,
    IDD_CREDITS = 115,
    IDD_ABOUTBOX = 119,

    ID_FILE_NEW = 40001,
    ID_FILE_EXIT = 40002,
    ID_PLAYER_1PLAYER = 40003,
    ID_PLAYER_2PLAYER = 40004,
    ID_OPTION_KEYBOARDSETTING = 40005,
    ID_FILE_RESET = 40006,
    ID_HELP_CREDITS = 40007,
    ID_HELP_ABOUT = 40008,
    ID_FILE_PAUSE = 40009,

    IDC_PLAYER1_PICTURE = 1001,
    // Controls that need no id of their own share this one.
    IDC_STATIC = -1,
};
