#pragma once

#include <vector>

struct MenuTemplate;

// The keyboard and mouse of a Windows menu bar, for backends that draw their
// own: F10, or Alt pressed and let go alone, highlights the first title; Left
// and Right move along the titles that can be opened (a grayed one is passed
// over); Down, Up or Enter opens the highlighted one with its first item
// highlighted; Alt with a title's letter opens that one; in an open menu the
// arrows move, Enter or an item's letter chooses, Escape goes back to the
// title. A backend reports keys as virtual-key codes and draws what the state
// says; a backend whose toolkit runs open menus itself uses the bar alone and
// calls Leave when the menu it ran closes.
class CMenuKeys {
public:
    explicit CMenuKeys(const MenuTemplate& menu);

    struct Result {
        // The menu bar took the key: it goes nowhere else.
        bool taken = false;
        // The id of the item chosen, or 0.
        unsigned command = 0;
    };
    // A key went down; alt and others (Shift or Control) say what was held.
    Result KeyDown(unsigned vk, bool alt, bool others);
    // A key went up. Key-ups are never taken: a game key let go in the menu
    // is let go.
    void KeyUp(unsigned vk);

    // The mouse: a press on a title opens it, or closes it if open; moving
    // onto another title while a menu is open opens that one; an item under
    // the pointer is highlighted; a click on it chooses it (its id, or 0 for
    // one that cannot be chosen).
    void PressTitle(int title);
    void EnterTitle(int title);
    void EnterItem(int item);
    unsigned ClickItem(int item);
    // Out of the keyboard mode and any open menu: a click elsewhere, the
    // window losing the keyboard, a box opening.
    void Leave();

    // The title highlighted in the bar, the one open below it, and the item
    // highlighted in that one; -1 for none.
    int Highlighted() const { return m_nHighlighted; }
    int Open() const { return m_nOpen; }
    int Item() const { return m_nItem; }

    // Counts from the first title and from the first item of each title.
    struct Entry {
        char letter;  // the mnemonic, upper case, or 0
        bool grayed;
        bool separator;
        unsigned id;
    };
    struct Title {
        char letter;
        bool grayed;
        std::vector<Entry> items;
    };
    const std::vector<Title>& Titles() const { return m_titles; }

private:
    void Highlight(int title);
    void OpenTitle(int title);
    // The next title or item from `from` in direction step that can be
    // opened or highlighted, wrapping round; -1 if there is none.
    int NextTitle(int from, int step) const;
    int NextItem(int from, int step) const;
    int TitleWithLetter(unsigned vk) const;
    unsigned Choose(int item);

    std::vector<Title> m_titles;
    int m_nHighlighted = -1;
    int m_nOpen = -1;
    int m_nItem = -1;
    // Alt is down and no other key was pressed with it.
    bool m_bAltAlone = false;
};

// The mnemonic of a menu text ("E&xit" gives 'X'), upper case, or 0.
char MenuMnemonic(const char* text);
