/*
 * Drives CMenuKeys, the state behind a menu bar worked by keyboard and mouse, through scripted
 * steps and compares where it ends up. Each case is a list of steps played into a new CMenuKeys
 * over the main menu's template. Key downs report whether they were taken and may yield a command;
 * a click on an item may yield one too. After the last step the highlighted title, the open menu,
 * the highlighted item and the commands gathered on the way must match the case. A second test
 * checks how MenuMnemonic finds the letter in a menu text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/menukeys.h"
#include "platform/ui/uidefs.h"
#include "res/templates/ids.h"
#include "res/templates/templates.h"

namespace {

// What a player does to the menu bar of menu 108: File (New, Reset, Pause,
// a separator, Exit), the grayed Player, Option (Keyboard Setting), Help
// (About, Credits).
struct Step {
    // Down and Up use vk, the mouse kinds use index; fields that a kind does not use keep their
    // defaults.
    enum Kind { Down, Up, PressTitle, EnterTitle, EnterItem, ClickItem } kind;
    unsigned vk = 0;
    bool alt = false;
    // Goes to KeyDown as its third argument. The Shift+F10 case sets it, which is what keeps F10
    // from highlighting the bar there.
    bool others = false;
    // A title's place on the bar for PressTitle and EnterTitle, an item's place in the open menu
    // for EnterItem and ClickItem. Both count from 0 and include what cannot be chosen, so Option
    // is 2 and File's Exit is 4.
    int index = 0;
};

Step Key(unsigned vk) {
    return {Step::Down, vk};
}
// A key pressed with Alt reported as held. It does not send Alt's own key down; a case that cares
// about Alt's release puts that step in itself.
Step AltKey(unsigned vk) {
    return {Step::Down, vk, true};
}
Step KeyUp(unsigned vk) {
    return {Step::Up, vk};
}
Step Mouse(Step::Kind kind, int index) {
    return {kind, 0, false, false, index};
}

// Alt's own key. Its steps leave the alt flag false, and only the keys pressed while it is held
// carry the flag.
constexpr unsigned kAltDown = VK_MENU;

struct Case {
    const char* what;
    std::vector<Step> steps;
    // Indexes as in Step, with -1 for none. A title can be highlighted with no menu open, and a
    // menu can be open with no item highlighted, so the three are checked apart.
    int highlighted, open, item;
    // The non-zero commands in the order the steps gave them; an empty list means that nothing was
    // chosen.
    std::vector<unsigned> commands;
    // Whether the last key down was taken from the window.
    bool lastTaken;
};

TEST(MenuKeys, TheBarFollowsTheKeysAndTheMouseAsOnWindows) {
    // Two traces show how grayed titles and separators are passed over. F10 highlights title 0;
    // Right skips the grayed 1 and goes to 2, then 3, then wraps to 0. Alt+F opens File on item 0;
    // Down goes to 1, then 2, then over the separator at 3 to Exit at 4.
    const Case cases[] = {
        {"F10 highlights File", {Key(VK_F10)}, 0, -1, -1, {}, true},
        {"F10 again leaves", {Key(VK_F10), Key(VK_F10)}, -1, -1, -1, {}, true},
        {"Shift+F10 is not the menu's", {{Step::Down, VK_F10, false, true}}, -1, -1, -1, {}, false},
        {"Alt alone highlights File", {Key(kAltDown), KeyUp(kAltDown)}, 0, -1, -1, {}, false},
        {"Alt alone twice leaves",
         {Key(kAltDown), KeyUp(kAltDown), Key(kAltDown), KeyUp(kAltDown)},
         -1,
         -1,
         -1,
         {},
         false},
        {"Alt+F opens File on New; Alt's release then is no lone Alt",
         {Key(kAltDown), AltKey('F'), KeyUp('F'), KeyUp(kAltDown)},
         0,
         0,
         0,
         {},
         true},
        {"Alt with a letter of no title is not taken",
         {Key(kAltDown), AltKey('Q')},
         -1,
         -1,
         -1,
         {},
         false},
        {"the grayed Player cannot be opened by its letter", {AltKey('P')}, -1, -1, -1, {}, false},
        {"Right passes over the grayed Player", {Key(VK_F10), Key(VK_RIGHT)}, 2, -1, -1, {}, true},
        {"Right wraps round to File",
         {Key(VK_F10), Key(VK_RIGHT), Key(VK_RIGHT), Key(VK_RIGHT)},
         0,
         -1,
         -1,
         {},
         true},
        {"Left from File goes to Help", {Key(VK_F10), Key(VK_LEFT)}, 3, -1, -1, {}, true},
        {"Down opens the highlighted title on its first item",
         {Key(VK_F10), Key(VK_RIGHT), Key(VK_DOWN)},
         2,
         2,
         0,
         {},
         true},
        {"Enter chooses the highlighted item and closes everything",
         {Key(VK_F10), Key(VK_RIGHT), Key(VK_RETURN), Key(VK_RETURN)},
         -1,
         -1,
         -1,
         {ID_OPTION_KEYBOARDSETTING},
         true},
        {"a title's letter in keyboard mode opens it", {Key(VK_F10), Key('O')}, 2, 2, 0, {}, true},
        {"an item's letter chooses it", {AltKey('F'), Key('X')}, -1, -1, -1, {ID_FILE_EXIT}, true},
        {"Down passes over the separator",
         {AltKey('F'), Key(VK_DOWN), Key(VK_DOWN), Key(VK_DOWN)},
         0,
         0,
         4,
         {},
         true},
        {"Up from the first item wraps to Exit", {AltKey('F'), Key(VK_UP)}, 0, 0, 4, {}, true},
        {"Right in an open menu opens the next one that can be",
         {AltKey('F'), Key(VK_RIGHT)},
         2,
         2,
         0,
         {},
         true},
        {"Escape closes the menu and keeps its title highlighted",
         {AltKey('F'), Key(VK_ESCAPE)},
         0,
         -1,
         -1,
         {},
         true},
        {"Escape on a title leaves",
         {AltKey('F'), Key(VK_ESCAPE), Key(VK_ESCAPE)},
         -1,
         -1,
         -1,
         {},
         true},
        {"other keys do nothing while the bar has the keyboard",
         {Key(VK_F10), Key('W'), Key(VK_SPACE)},
         0,
         -1,
         -1,
         {},
         true},
        {"game keys are the game's when the bar is idle",
         {Key(VK_LEFT), Key('W')},
         -1,
         -1,
         -1,
         {},
         false},
        {"a click on a title opens it with no item highlighted",
         {Mouse(Step::PressTitle, 0)},
         0,
         0,
         -1,
         {},
         false},
        {"a second click closes it",
         {Mouse(Step::PressTitle, 0), Mouse(Step::PressTitle, 0)},
         -1,
         -1,
         -1,
         {},
         false},
        {"the grayed title does not open", {Mouse(Step::PressTitle, 1)}, -1, -1, -1, {}, false},
        {"moving onto another title opens that one; a click chooses",
         {Mouse(Step::PressTitle, 0), Mouse(Step::EnterTitle, 3), Mouse(Step::EnterItem, 1),
          Mouse(Step::ClickItem, 1)},
         -1,
         -1,
         -1,
         {ID_HELP_CREDITS},
         false},
        {"Enter with no item highlighted closes the menu",
         {Mouse(Step::PressTitle, 0), Key(VK_RETURN)},
         -1,
         -1,
         -1,
         {},
         true},
        {"a click on the separator chooses nothing",
         {Mouse(Step::PressTitle, 0), Mouse(Step::ClickItem, 3)},
         0,
         0,
         -1,
         {},
         false},
    };
    const MenuTemplate* menu = FindMenuTemplate(IDR_MAINMENU);
    // The loop dereferences the template for each case, so the test must stop here if there is
    // none.
    ASSERT_NE(menu, nullptr);
    for (const Case& c : cases) {
        // A new object for each case, so that no highlight or open menu is carried over from the
        // case before.
        CMenuKeys keys(*menu);
        std::vector<unsigned> commands;
        // Changed by Down steps alone. Mouse-only cases therefore expect false, and the Alt+F case
        // stays true through the two key ups that follow the F.
        bool lastTaken = false;
        for (const Step& step : c.steps) {
            unsigned command = 0;
            switch (step.kind) {
                case Step::Down: {
                    const CMenuKeys::Result result = keys.KeyDown(step.vk, step.alt, step.others);
                    lastTaken = result.taken;
                    command = result.command;
                    break;
                }
                case Step::Up:
                    keys.KeyUp(step.vk);
                    break;
                case Step::PressTitle:
                    keys.PressTitle(step.index);
                    break;
                case Step::EnterTitle:
                    keys.EnterTitle(step.index);
                    break;
                case Step::EnterItem:
                    keys.EnterItem(step.index);
                    break;
                case Step::ClickItem:
                    // Choosing nothing gives 0, as for the separator at index 3, and is not
                    // recorded below.
                    command = keys.ClickItem(step.index);
                    break;
            }
            if (command != 0) {
                commands.push_back(command);
            }
        }
        EXPECT_EQ(keys.Highlighted(), c.highlighted) << c.what;
        EXPECT_EQ(keys.Open(), c.open) << c.what;
        EXPECT_EQ(keys.Item(), c.item) << c.what;
        EXPECT_EQ(commands, c.commands) << c.what;
        EXPECT_EQ(lastTaken, c.lastTaken) << c.what;
    }
}

TEST(MenuKeys, MnemonicsAreTheLetterAfterTheAmpersand) {
    // A doubled ampersand stands for a literal one and marks no letter: in "&&x &y" the pair is
    // passed over, x is plain text and y is the mnemonic. The letter comes back as a capital, and
    // 0 means there is none, as when the ampersand ends the text.
    const struct {
        const char* text;
        char letter;
    } cases[] = {{"&File", 'F'},  {"E&xit", 'X'}, {"Pause", 0}, {"A && B", 0},
                 {"&&x &y", 'Y'}, {"end&", 0},    {"", 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(MenuMnemonic(c.text), c.letter) << c.text;
    }
}

}  // namespace
