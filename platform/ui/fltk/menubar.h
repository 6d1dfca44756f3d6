#pragma once

#include <FL/Fl_Menu_Bar.H>

#include <vector>

#include "platform/ui/menukeys.h"

struct MenuTemplate;

namespace fltkui {

// The frame's menu bar, with the keyboard of a Windows menu bar (CMenuKeys):
// the bar's keys are the window layer's; FLTK runs an open menu itself, with
// its first item highlighted so that Enter chooses it.
// Choosing an item sends its id to the main window as a command.
// At a display scale above 1 its titles and items are `scale` times as large,
// so that the menus lie where the enlarged ones would.
class MenuBar : public Fl_Menu_Bar {
public:
    MenuBar(int x, int y, int w, int h, const MenuTemplate& menu, int scale);

    int handle(int event) override;
    void draw() override;

    // Sees every key of the frame first. True when the menu bar took it: then
    // it goes nowhere else.
    bool OnKey(bool down);
    void LeaveKeyboardMode();

private:
    void Open(const Fl_Menu_Item* title);
    // Draws what the keys left: a highlighted title, or an open menu.
    void Follow(int highlightedBefore);
    const Fl_Menu_Item* Title(int index) const;
    int TitleCount() const;

    // The items as FLTK takes them; they live as long as the bar.
    std::vector<Fl_Menu_Item> m_items;
    CMenuKeys m_keys;
};

// Closes the menu that is open, if one is, choosing nothing. A box or dialog
// that must appear while a menu's own loop runs (a winner announced by a tick
// behind the menu) calls it first: events meant for the box would otherwise
// reach the menu, whose loop is suspended under the box.
void CloseOpenMenu();

}  // namespace fltkui
