/*
 * Translates an FLTK key number to a Windows virtual-key code. Letters, digits, keypad digits and
 * function keys form runs in both numberings and are converted by arithmetic. Other keys are
 * looked up in two tables, punctuation first, and a key that matches nothing gives 0.
 */
#include "platform/ui/fltk/keymap.h"

#include <FL/Enumerations.H>

#include <iterator>

#include "platform/ui/uidefs.h"

namespace {

struct KeyPair {
    int flKey;
    unsigned vk;
};

// Find takes the first match, so an flKey listed twice would use its upper row; several keys may
// share one vk, as both Enter keys do.
constexpr KeyPair kSpecialKeys[] = {
    {FL_BackSpace, VK_BACK},
    {FL_Tab, VK_TAB},
    {FL_Iso_Key, VK_OEM_102},
    {FL_Enter, VK_RETURN},
    {FL_Pause, VK_PAUSE},
    {FL_Scroll_Lock, VK_SCROLL},
    {FL_Escape, VK_ESCAPE},
    {FL_Home, VK_HOME},
    {FL_Left, VK_LEFT},
    {FL_Up, VK_UP},
    {FL_Right, VK_RIGHT},
    {FL_Down, VK_DOWN},
    {FL_Page_Up, VK_PRIOR},
    {FL_Page_Down, VK_NEXT},
    {FL_End, VK_END},
    {FL_Print, VK_SNAPSHOT},
    {FL_Insert, VK_INSERT},
    {FL_Menu, VK_APPS},
    {FL_Help, VK_HELP},
    {FL_Num_Lock, VK_NUMLOCK},
    {FL_KP_Enter, VK_RETURN},
    {FL_KP + '*', VK_MULTIPLY},
    {FL_KP + '+', VK_ADD},
    {FL_KP + ',', VK_SEPARATOR},
    {FL_KP + '-', VK_SUBTRACT},
    {FL_KP + '.', VK_DECIMAL},
    {FL_KP + '/', VK_DIVIDE},
    {0xff0b, VK_CLEAR},  // keypad 5 with Num Lock off
    {FL_Shift_L, VK_SHIFT},
    {FL_Shift_R, VK_SHIFT},
    {FL_Control_L, VK_CONTROL},
    {FL_Control_R, VK_CONTROL},
    {FL_Caps_Lock, VK_CAPITAL},
    {FL_Meta_L, VK_LWIN},
    {FL_Meta_R, VK_RWIN},
    {FL_Alt_L, VK_MENU},
    {FL_Alt_R, VK_MENU},
    {FL_Delete, VK_DELETE},
    {FL_Volume_Down, VK_VOLUME_DOWN},
    {FL_Volume_Mute, VK_VOLUME_MUTE},
    {FL_Volume_Up, VK_VOLUME_UP},
    {FL_Media_Play, VK_MEDIA_PLAY_PAUSE},
    {FL_Media_Stop, VK_MEDIA_STOP},
    {FL_Media_Prev, VK_MEDIA_PREV_TRACK},
    {FL_Media_Next, VK_MEDIA_NEXT_TRACK},
    {FL_Home_Page, VK_BROWSER_HOME},
    {FL_Mail, VK_LAUNCH_MAIL},
    {FL_Search, VK_BROWSER_SEARCH},
    {FL_Back, VK_BROWSER_BACK},
    {FL_Forward, VK_BROWSER_FORWARD},
    {FL_Stop, VK_BROWSER_STOP},
    {FL_Refresh, VK_BROWSER_REFRESH},
    {FL_Sleep, VK_SLEEP},
    {FL_Favorites, VK_BROWSER_FAVORITES},
};

// The punctuation keys of a US keyboard, by their unshifted character.
constexpr KeyPair kPunctuation[] = {
    {';', VK_OEM_1},      {'=', VK_OEM_PLUS}, {',', VK_OEM_COMMA}, {'-', VK_OEM_MINUS},
    {'.', VK_OEM_PERIOD}, {'/', VK_OEM_2},    {'`', VK_OEM_3},     {'[', VK_OEM_4},
    {'\\', VK_OEM_5},     {']', VK_OEM_6},    {'\'', VK_OEM_7},
};

// The 0 for a missing key is also what sends FltkKeyToVk on to the next table, so no row may carry
// a vk of 0.
unsigned Find(const KeyPair* begin, const KeyPair* end, int flKey) {
    for (const KeyPair* pair = begin; pair != end; ++pair) {
        if (pair->flKey == flKey) {
            return pair->vk;
        }
    }
    return 0;
}

}  // namespace

unsigned FltkKeyToVk(int flKey) {
    if (flKey >= 'a' && flKey <= 'z') {
        return static_cast<unsigned>(flKey - 'a' + 'A');
    }
    // These characters have the same value in both numberings: '7' is 0x37 either way.
    if ((flKey >= 'A' && flKey <= 'Z') || (flKey >= '0' && flKey <= '9') || flKey == ' ') {
        return static_cast<unsigned>(flKey);
    }
    // FLTK numbers a keypad key as FL_KP plus its character, so FL_KP + '7' gives VK_NUMPAD0 + 7.
    if (flKey >= FL_KP + '0' && flKey <= FL_KP + '9') {
        return VK_NUMPAD0 + static_cast<unsigned>(flKey - FL_KP - '0');
    }
    // F1 is FL_F + 1, hence the strict lower bound and the - 1. FL_F + 24 gives VK_F1 + 23, which
    // is VK_F24, the last function key Windows has a code for.
    if (flKey > FL_F && flKey <= FL_F + 24) {
        return VK_F1 + static_cast<unsigned>(flKey - FL_F - 1);
    }
    if (const unsigned vk = Find(std::begin(kPunctuation), std::end(kPunctuation), flKey)) {
        return vk;
    }
    return Find(std::begin(kSpecialKeys), std::end(kSpecialKeys), flKey);
}
