/*
 * Runs a menu bar as a small state machine: idle, a title highlighted or a menu open, as
 * m_nHighlighted and m_nOpen tell. The constructor copies the template into m_titles, and later
 * calls move indices into that copy. KeyDown deals with Alt itself, then F10, then Alt with a
 * letter, then the keys of an open menu, then those of a highlighted title. Keyboard and mouse
 * meet in OpenTitle, Choose and Leave, so a choice made either way closes the menu and gives the
 * item's id.
 */
#include "platform/ui/menukeys.h"

#include <cctype>

#include "platform/ui/uidefs.h"
#include "res/templates/templates.h"

namespace {

// The next of count places from `from` in direction step, wrapping round,
// for which usable(i) holds; -1 if there is none.
template <class Usable>
int NextWrapping(int count, int from, int step, Usable usable) {
    // The last step comes back to `from` itself, so a sole usable place is found again. A count of
    // 0 skips the loop.
    for (int n = 1; n <= count; ++n) {
        // In C++ the remainder of a negative number is not positive, hence the second one: count
        // 3, from 0, step -1 gives -1, then 2.
        const int i = ((from + step * n) % count + count) % count;
        if (usable(static_cast<std::size_t>(i))) {
            return i;
        }
    }
    return -1;
}

}  // namespace

char MenuMnemonic(const char* text) {
    for (const char* c = text; c != nullptr && *c != '\0'; ++c) {
        if (*c == '&' && c[1] != '\0' && c[1] != '&') {
            return static_cast<char>(std::toupper(static_cast<unsigned char>(c[1])));
        }
        // Without stepping over both, "A&&B" would have its second '&' taken as marking B.
        if (*c == '&' && c[1] == '&') {
            ++c;  // "&&" is an ampersand
        }
    }
    return 0;
}

CMenuKeys::CMenuKeys(const MenuTemplate& menu) {
    for (const MenuPopupTemplate& popup : menu.popups) {
        Title title{MenuMnemonic(popup.text), (popup.flags & kMenuGrayed) != 0, {}};
        for (const MenuItemTemplate& item : popup.items) {
            const bool separator = (item.flags & kMenuSeparator) != 0;
            // Separators keep their place, so indices here match those of the template.
            title.items.push_back({separator ? '\0' : MenuMnemonic(item.text),
                                   (item.flags & kMenuGrayed) != 0, separator,
                                   static_cast<unsigned>(item.id)});
        }
        m_titles.push_back(std::move(title));
    }
}

CMenuKeys::Result CMenuKeys::KeyDown(unsigned vk, bool alt, bool others) {
    if (vk == VK_MENU) {
        m_bAltAlone = true;
        return {};
    }
    // Any other key going down, F10 included, means that letting Alt go later does not toggle the
    // bar.
    m_bAltAlone = false;
    const bool active = m_nHighlighted >= 0 || m_nOpen >= 0;
    if (vk == VK_F10 && !alt && !others) {
        if (active) {
            Leave();
        } else {
            Highlight(NextTitle(-1, 1));
        }
        return {true, 0};
    }
    if (alt) {
        if (const int title = TitleWithLetter(vk); title >= 0) {
            OpenTitle(title);
            return {true, 0};
        }
        // With the bar active, an Alt combination that matches no title is still kept from the
        // rest of the program.
        return {active, 0};
    }
    if (m_nOpen >= 0) {
        const std::vector<Entry>& items = m_titles[static_cast<std::size_t>(m_nOpen)].items;
        switch (vk) {
            case VK_DOWN:
                m_nItem = NextItem(m_nItem, 1);
                break;
            case VK_UP:
                // With nothing highlighted, Up starts from 0 to reach the last item: of 4 items, 0
                // - 1 wraps to 3, while -1 - 1 would give 2.
                m_nItem = NextItem(m_nItem < 0 ? 0 : m_nItem, -1);
                break;
            case VK_LEFT:
                OpenTitle(NextTitle(m_nOpen, -1));
                break;
            case VK_RIGHT:
                OpenTitle(NextTitle(m_nOpen, 1));
                break;
            case VK_RETURN:
                if (m_nItem >= 0) {
                    // A grayed item gives 0 and leaves the menu open, but the key still counts as
                    // taken.
                    return {true, Choose(m_nItem)};
                }
                Leave();
                break;
            case VK_ESCAPE:
                // The index is passed by value, so Highlight can reset m_nOpen before it stores
                // the title.
                Highlight(m_nOpen);
                break;
            default:
                // Virtual-key codes of letters and digits equal their upper-case ASCII codes, so
                // they compare directly. The first item with the letter decides, even if grayed.
                for (std::size_t i = 0; i < items.size(); ++i) {
                    if (items[i].letter != 0 && static_cast<unsigned>(items[i].letter) == vk) {
                        return {true, Choose(static_cast<int>(i))};
                    }
                }
                break;
        }
        // Every other key does nothing while a menu is open.
        return {true, 0};
    }
    if (m_nHighlighted >= 0) {
        switch (vk) {
            case VK_LEFT:
                Highlight(NextTitle(m_nHighlighted, -1));
                break;
            case VK_RIGHT:
                Highlight(NextTitle(m_nHighlighted, 1));
                break;
            case VK_DOWN:
            case VK_UP:
            case VK_RETURN:
                OpenTitle(m_nHighlighted);
                break;
            case VK_ESCAPE:
                Leave();
                break;
            default:
                // A title's letter opens it, as Alt and the letter would.
                if (const int title = TitleWithLetter(vk); title >= 0) {
                    OpenTitle(title);
                }
                break;
        }
        return {true, 0};
    }
    return {};
}

void CMenuKeys::KeyUp(unsigned vk) {
    if (vk != VK_MENU || !m_bAltAlone) {
        return;
    }
    m_bAltAlone = false;
    if (m_nHighlighted >= 0 || m_nOpen >= 0) {
        Leave();
    } else {
        Highlight(NextTitle(-1, 1));
    }
}

void CMenuKeys::PressTitle(int title) {
    if (title == m_nOpen) {
        Leave();
        return;
    }
    OpenTitle(title);
    // Opened by the mouse, no item is highlighted until the pointer is on one.
    if (m_nOpen >= 0) {
        m_nItem = -1;
    }
}

// Moving onto a grayed title closes the open menu; after that, moving opens nothing until a title
// is opened again.
void CMenuKeys::EnterTitle(int title) {
    if (m_nOpen >= 0 && title != m_nOpen) {
        PressTitle(title);
    }
}

// The index is stored unchecked; Choose does the range check.
void CMenuKeys::EnterItem(int item) {
    if (m_nOpen >= 0) {
        m_nItem = item;
    }
}

unsigned CMenuKeys::ClickItem(int item) {
    return m_nOpen >= 0 ? Choose(item) : 0;
}

void CMenuKeys::Leave() {
    m_nHighlighted = -1;
    m_nOpen = -1;
    m_nItem = -1;
}

// The title may be -1 when every title is grayed, which leaves the bar idle.
void CMenuKeys::Highlight(int title) {
    m_nOpen = -1;
    m_nItem = -1;
    m_nHighlighted = title;
}

void CMenuKeys::OpenTitle(int title) {
    if (title < 0 || title >= static_cast<int>(m_titles.size()) ||
        m_titles[static_cast<std::size_t>(title)].grayed) {
        // A grayed title cannot be opened: nothing stays open.
        m_nOpen = -1;
        m_nItem = -1;
        return;
    }
    m_nHighlighted = title;
    m_nOpen = title;
    m_nItem = -1;
    // NextItem reads m_nOpen, so this must follow its setting. Starting from -1 tries item 0
    // first.
    m_nItem = NextItem(-1, 1);
}

int CMenuKeys::NextTitle(int from, int step) const {
    return NextWrapping(static_cast<int>(m_titles.size()), from, step,
                        [this](std::size_t i) { return !m_titles[i].grayed; });
}

// Needs an open menu. Grayed items can be highlighted, separators cannot.
int CMenuKeys::NextItem(int from, int step) const {
    const std::vector<Entry>& items = m_titles[static_cast<std::size_t>(m_nOpen)].items;
    return NextWrapping(static_cast<int>(items.size()), from, step,
                        [&items](std::size_t i) { return !items[i].separator; });
}

int CMenuKeys::TitleWithLetter(unsigned vk) const {
    for (std::size_t i = 0; i < m_titles.size(); ++i) {
        const Title& title = m_titles[i];
        if (title.letter != 0 && static_cast<unsigned>(title.letter) == vk && !title.grayed) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

unsigned CMenuKeys::Choose(int item) {
    const std::vector<Entry>& items = m_titles[static_cast<std::size_t>(m_nOpen)].items;
    if (item < 0 || item >= static_cast<int>(items.size())) {
        return 0;
    }
    const Entry& entry = items[static_cast<std::size_t>(item)];
    if (entry.separator || entry.grayed) {
        return 0;
    }
    // Leave resets only the indices, so entry, which refers into m_titles, can still be read.
    Leave();
    return entry.id;
}
