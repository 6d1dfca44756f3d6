/*
 * Checks FltkKeyToVk, which turns an FLTK key number into a Windows virtual-key code, or into 0
 * when the key has none. Scattered keys are checked from tables of pairs, contiguous ranges by
 * loops. A wrong row is reported with its key in hex and does not stop the rows after it.
 */
#include <FL/Enumerations.H>
#include <gtest/gtest.h>

#include "game/records.h"
#include "platform/ui/fltk/keymap.h"
#include "platform/ui/uidefs.h"

namespace {

struct KeyCase {
    int flKey;
    unsigned vk;
};

TEST(FltkKeyToVk, GamesKeysGetTheirCodes) {
    const KeyCase cases[] = {
        {FL_Up, vk::kUp},       {FL_Down, vk::kDown}, {FL_Right, vk::kRight}, {FL_Left, vk::kLeft},
        {FL_Enter, vk::kEnter}, {'w', vk::kW},        {'s', vk::kS},          {'d', vk::kD},
        {'a', vk::kA},          {'u', vk::kU},
    };
    for (const KeyCase& c : cases) {
        EXPECT_EQ(FltkKeyToVk(c.flKey), c.vk) << std::hex << c.flKey;
    }
}

TEST(FltkKeyToVk, KeysThatShareACodeOnWindowsShareItHere) {
    // The mapping is many to one: left and right modifiers fall together, and a letter gives its
    // capital's code in either case.
    const KeyCase cases[] = {
        {FL_KP_Enter, VK_RETURN},
        {FL_Shift_L, VK_SHIFT},
        {FL_Shift_R, VK_SHIFT},
        {FL_Control_L, VK_CONTROL},
        {FL_Control_R, VK_CONTROL},
        {FL_Alt_L, VK_MENU},
        {FL_Alt_R, VK_MENU},
        {'q', 'Q'},
        {'Q', 'Q'},
    };
    for (const KeyCase& c : cases) {
        EXPECT_EQ(FltkKeyToVk(c.flKey), c.vk) << std::hex << c.flKey;
    }
}

TEST(FltkKeyToVk, RangesMapEndToEnd) {
    for (int i = 0; i < 26; ++i) {
        // Virtual-key codes of letters are the ASCII capitals, so 'a' + 2 must give 'C'.
        EXPECT_EQ(FltkKeyToVk('a' + i), static_cast<unsigned>('A' + i));
    }
    for (int i = 0; i <= 9; ++i) {
        EXPECT_EQ(FltkKeyToVk('0' + i), static_cast<unsigned>('0' + i));
        // FLTK numbers a keypad key as FL_KP plus its character, so the digit's own ASCII value
        // belongs in the sum.
        EXPECT_EQ(FltkKeyToVk(FL_KP + '0' + i), VK_NUMPAD0 + i);
    }
    // FL_F + 1 is F1, while VK_F1 is already the first code, hence the - 1: F24 is VK_F1 + 23.
    for (int i = 1; i <= 24; ++i) {
        EXPECT_EQ(FltkKeyToVk(FL_F + i), VK_F1 + i - 1) << "F" << i;
    }
}

TEST(FltkKeyToVk, OtherKeys) {
    const KeyCase cases[] = {
        {FL_Escape, VK_ESCAPE},
        {' ', VK_SPACE},
        {FL_BackSpace, VK_BACK},
        {FL_Tab, VK_TAB},
        {FL_Page_Up, VK_PRIOR},
        {FL_Page_Down, VK_NEXT},
        {FL_Home, VK_HOME},
        {FL_End, VK_END},
        {FL_Insert, VK_INSERT},
        {FL_Delete, VK_DELETE},
        {FL_Pause, VK_PAUSE},
        {FL_Print, VK_SNAPSHOT},
        {FL_Caps_Lock, VK_CAPITAL},
        {FL_Num_Lock, VK_NUMLOCK},
        {FL_Scroll_Lock, VK_SCROLL},
        {FL_Meta_L, VK_LWIN},
        {FL_Menu, VK_APPS},
        {FL_KP + '*', VK_MULTIPLY},
        {FL_KP + '/', VK_DIVIDE},
        {';', VK_OEM_1},
        {'/', VK_OEM_2},
        {'\'', VK_OEM_7},
        {FL_Volume_Up, VK_VOLUME_UP},
    };
    for (const KeyCase& c : cases) {
        EXPECT_EQ(FltkKeyToVk(c.flKey), c.vk) << std::hex << c.flKey;
    }
}

TEST(FltkKeyToVk, KeysWithoutACodeGiveZero) {
    // FL_F + 25 lies one past the range tested above, and FL_Button + 1 is a mouse button, which
    // FLTK numbers in the same space as keys.
    for (int flKey : {0, FL_F + 25, FL_KP + '=', 0xe9 /* e acute */, FL_Button + 1, 0x1008ff99}) {
        EXPECT_EQ(FltkKeyToVk(flKey), 0u) << std::hex << flKey;
    }
}

}  // namespace
