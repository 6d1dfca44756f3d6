#include "platform/ui/fltk/menubar.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <cstdint>

#include "platform/ui/fltk/fltkui.h"
#include "platform/ui/fltk/keymap.h"
#include "res/templates/templates.h"

namespace fltkui {

namespace {

// FLTK opens a menu from the keyboard with no item highlighted; Windows
// highlights the first, so that Enter chooses it. A Down key given to the open
// menu does that, once the menu is up: from its own loop, or before the first
// key that reaches it, whichever comes first (a quick Alt+F, Enter).
bool g_highlightPending = false;

void HighlightFirstItem(void*) {
    Fl_Window* menu = Fl::grab();
    if (!g_highlightPending || menu == nullptr) {
        return;
    }
    g_highlightPending = false;
    const int key = Fl::e_keysym;
    const int state = Fl::e_state;
    Fl::e_keysym = FL_Down;
    Fl::e_state = 0;
    Fl::handle(FL_KEYBOARD, menu);
    Fl::e_keysym = key;
    Fl::e_state = state;
}

int HighlightBeforeTheFirstKey(int event, Fl_Window* window) {
    if (event == FL_KEYBOARD || event == FL_SHORTCUT) {
        HighlightFirstItem(nullptr);
    }
    return Fl::handle_(event, window);
}

// How many menu loops are running: a menu is open while it is above 0.
int g_nMenuLoops = 0;

struct MenuLoop {
    MenuLoop() { ++g_nMenuLoops; }
    ~MenuLoop() { --g_nMenuLoops; }
    MenuLoop(const MenuLoop&) = delete;
    MenuLoop& operator=(const MenuLoop&) = delete;
};

// FLTK spaces menu titles and items by their labels' measures plus a few
// pixels of its own: 16 across between titles, 4 down between items. For a
// menu `scale` times as large, a label measures `scale` times its size at
// the plain font with those gaps, less the gaps FLTK adds, and its text
// stands as far in as the enlarged text would.
constexpr Fl_Labeltype kScaledLabel = FL_FREE_LABELTYPE;
constexpr int kTitleGap = 16;
constexpr int kItemLeading = 4;
constexpr int kTextIndent = 3;

void DrawScaledLabel(const Fl_Label* label, int x, int y, int w, int h, Fl_Align align) {
    const int scale = DisplayScale();
    fl_font(label->font, label->size);
    fl_color(label->color);
    const int indent = kTextIndent * (scale - 1);
    fl_draw(label->value, x + indent, y, w - indent, h, align, label->image);
}

void MeasureScaledLabel(const Fl_Label* label, int& w, int& h) {
    const int scale = DisplayScale();
    fl_font(label->font, label->size / scale);
    int plainW = 0;
    int plainH = 0;
    fl_measure(label->value, plainW, plainH);
    w = scale * (plainW + kTitleGap) - kTitleGap;
    h = scale * (plainH + kItemLeading) - kItemLeading;
}

void OnMenuItem(Fl_Widget*, void* data) {
    SendToFrame(uibackend::EventKind::Command,
                static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(data)));
}

std::vector<Fl_Menu_Item> BuildMenu(const MenuTemplate& menu, int scale) {
    if (scale > 1) {
        Fl::set_labeltype(kScaledLabel, DrawScaledLabel, MeasureScaledLabel);
    }
    std::vector<Fl_Menu_Item> items;
    auto add = [&items, scale](const char* text, int id, int flags) {
        Fl_Menu_Item item{};
        item.text = text;
        item.callback_ = id != 0 ? OnMenuItem : nullptr;
        item.user_data_ = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
        item.flags = flags;
        item.labeltype_ = scale > 1 ? kScaledLabel : FL_NORMAL_LABEL;
        item.labelfont_ = kFont;
        item.labelsize_ = kFontSize * scale;
        items.push_back(item);
    };
    for (const MenuPopupTemplate& popup : menu.popups) {
        add(popup.text, 0, FL_SUBMENU | ((popup.flags & kMenuGrayed) != 0 ? FL_MENU_INACTIVE : 0));
        for (const MenuItemTemplate& entry : popup.items) {
            if ((entry.flags & kMenuSeparator) != 0) {
                // FLTK draws the divider under the item before it.
                if (items.size() > 1) {
                    items.back().flags |= FL_MENU_DIVIDER;
                }
                continue;
            }
            add(entry.text, entry.id, (entry.flags & kMenuGrayed) != 0 ? FL_MENU_INACTIVE : 0);
        }
        items.push_back(Fl_Menu_Item{});
    }
    items.push_back(Fl_Menu_Item{});
    return items;
}

}  // namespace

MenuBar::MenuBar(int x, int y, int w, int h, const MenuTemplate& menu, int scale)
    : Fl_Menu_Bar(x, y, w, h), m_items(BuildMenu(menu, scale)), m_keys(menu) {
    box(FL_FLAT_BOX);
    down_box(FL_THIN_DOWN_BOX);
    textfont(kFont);
    textsize(kFontSize * scale);
    clear_visible_focus();
    this->menu(m_items.data());
}

int MenuBar::handle(int event) {
    switch (event) {
        case FL_PUSH:
            LeaveKeyboardMode();
            break;
        case FL_SHORTCUT:
            if (const Fl_Menu_Item* title =
                    menu() != nullptr ? menu()->find_shortcut(nullptr, true) : nullptr;
                title != nullptr && title->submenu() != 0) {
                Open(title);
                return 1;
            }
            break;
        default:
            break;
    }
    // A click on a title runs the menu's loop in here.
    const MenuLoop loop;
    return Fl_Menu_Bar::handle(event);
}

void MenuBar::draw() {
    Fl_Menu_Bar::draw();
    const int highlighted = m_keys.Highlighted();
    if (highlighted < 0) {
        return;
    }
    // The titles lie where Fl_Menu_Bar::draw puts them.
    int x = this->x() + 6;
    for (int i = 0; i < TitleCount(); ++i) {
        const Fl_Menu_Item* title = Title(i);
        const int w = title->measure(nullptr, this) + 16;
        if (i == highlighted) {
            fl_draw_box(FL_THIN_UP_BOX, x, y() + 1, w, h() - 2, color());
            title->draw(x, y(), w, h(), this);
            return;
        }
        x += w;
    }
}

bool MenuBar::OnKey(bool down) {
    const unsigned vk = FltkKeyToVk(Fl::event_key());
    const int highlighted = m_keys.Highlighted();
    if (!down) {
        m_keys.KeyUp(vk);
        Follow(highlighted);
        return false;
    }
    const int state = Fl::event_state();
    const bool taken =
        m_keys.KeyDown(vk, (state & FL_ALT) != 0, (state & (FL_SHIFT | FL_CTRL)) != 0).taken;
    Follow(highlighted);
    return taken;
}

void MenuBar::LeaveKeyboardMode() {
    const int highlighted = m_keys.Highlighted();
    m_keys.Leave();
    Follow(highlighted);
}

void MenuBar::Follow(int highlightedBefore) {
    if (const int open = m_keys.Open(); open >= 0) {
        Open(Title(open));
        return;
    }
    if (m_keys.Highlighted() != highlightedBefore) {
        redraw();
    }
}

void MenuBar::Open(const Fl_Menu_Item* title) {
    // The bar shows no highlight while FLTK runs the menu, nor after it.
    m_keys.Leave();
    redraw();
    if (title == nullptr || !title->active()) {
        return;
    }
    g_highlightPending = true;
    const Fl_Event_Dispatch dispatch = Fl::event_dispatch();
    Fl::event_dispatch(HighlightBeforeTheFirstKey);
    Fl::add_timeout(0.0, HighlightFirstItem);
    const MenuLoop loop;
    const Fl_Menu_Item* chosen = menu()->pulldown(x(), y(), w(), h(), title, this, nullptr, 1);
    Fl::remove_timeout(HighlightFirstItem);
    Fl::event_dispatch(dispatch);
    g_highlightPending = false;
    picked(chosen);
}

const Fl_Menu_Item* MenuBar::Title(int index) const {
    return menu()->next(index);
}

int MenuBar::TitleCount() const {
    int count = 0;
    for (const Fl_Menu_Item* title = menu(); title != nullptr && title->text != nullptr;
         title = title->next()) {
        ++count;
    }
    return count;
}

void CloseOpenMenu() {
    Fl_Window* menu = Fl::grab();
    if (g_nMenuLoops == 0 || menu == nullptr) {
        return;
    }
    g_highlightPending = false;
    // Escape ends the menu's loop, with nothing chosen, as soon as the loop
    // runs again; until then the menu takes no event and shows nowhere.
    const int key = Fl::e_keysym;
    const int state = Fl::e_state;
    Fl::e_keysym = FL_Escape;
    Fl::e_state = 0;
    menu->handle(FL_KEYBOARD);
    Fl::e_keysym = key;
    Fl::e_state = state;
    Fl::grab(nullptr);
    for (Fl_Window* window = Fl::first_window(); window != nullptr;) {
        Fl_Window* next = Fl::next_window(window);
        // Menus are the only override-redirect windows of the program.
        if (window->override() != 0) {
            window->hide();
        }
        window = next;
    }
}

}  // namespace fltkui
