/*
 * Checks the menu and dialog templates, looked up by id, against tables written out by hand here.
 * The menu test walks the popups and items of template 108 in order. The dialog tests run once for
 * each row of kExpectedDialogs, one comparing field by field and the other checking geometry and
 * pictures. Text turns null strings into a printable marker, so absent text can be compared and
 * traced like any other. The table comparisons assert sizes before they index, so a missing entry
 * ends the test instead of reading past a vector.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "res/resources.h"
#include "res/templates/templates.h"

namespace {

// Comparing std::string values compares characters rather than addresses, and a null pointer, as
// separators and pictures have, gets a value that differs from an empty string.
std::string Text(const char* text) {
    return text != nullptr ? text : "<none>";
}

struct ExpectedItem {
    const char* text;
    int id;
    std::uint32_t flags;
};

// Rows nest as the menu does. The flags here belong to the popup itself, such as kMenuGrayed on
// &Player, whose two items keep flags 0.
struct ExpectedPopup {
    const char* text;
    std::uint32_t flags;
    std::vector<ExpectedItem> items;
};

TEST(MenuTemplate, MainMenuIsTheFileMenuBarOfTheGame) {
    const std::vector<ExpectedPopup> expected = {
        {"&File",
         0,
         {{"&New", 40001, 0},
          {"&Reset", 40006, 0},
          {"Pause", 40009, 0},
          {nullptr, 0, kMenuSeparator},
          {"E&xit", 40002, 0}}},
        {"&Player", kMenuGrayed, {{"1 Player", 40003, 0}, {"2 Player", 40004, 0}}},
        {"&Option", 0, {{"Keyboard Setting", 40005, 0}}},
        {"Help", 0, {{"About", 40008, 0}, {"Credits", 40007, 0}}},
    };
    const MenuTemplate* menu = FindMenuTemplate(108);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->popups.size(), expected.size());
    for (std::size_t p = 0; p < expected.size(); ++p) {
        const MenuPopupTemplate& popup = menu->popups[p];
        EXPECT_EQ(Text(popup.text), Text(expected[p].text));
        EXPECT_EQ(popup.flags, expected[p].flags) << popup.text;
        ASSERT_EQ(popup.items.size(), expected[p].items.size()) << popup.text;
        for (std::size_t i = 0; i < popup.items.size(); ++i) {
            const auto& want = expected[p].items[i];
            // Names the item in failures of this pass, since a separator has no text to tell it
            // by.
            SCOPED_TRACE(Text(popup.text) + " item " + std::to_string(i));
            EXPECT_EQ(Text(popup.items[i].text), Text(want.text));
            EXPECT_EQ(popup.items[i].id, want.id);
            EXPECT_EQ(popup.items[i].flags, want.flags);
        }
    }
    EXPECT_EQ(FindMenuTemplate(109), nullptr);
}

// A bitmapId of 0 goes with controls that are not pictures. A null text on a Picture is compared
// as absent text, while on another kind it leaves the text unchecked.
struct ExpectedControl {
    ControlKind kind;
    int id;
    const char* text;
    int bitmapId;
    int x, y, cx, cy;
    std::uint32_t style, exStyle;
};

struct ExpectedDialog {
    int id;
    const char* caption;
    int cx, cy;
    std::vector<ExpectedControl> controls;
};

using enum ControlKind;
// Extended style shared by the key name boxes of dialog 111; it belongs in the exStyle column, not
// in style.
constexpr std::uint32_t kKey = kCtlStaticEdge | kCtlClientEdge;

const ExpectedDialog kExpectedDialogs[] = {
    {111,
     "Keyboard Setting",
     242,
     143,
     {
         {DefPushButton, 1, "OK", 0, 95, 122, 50, 14, kCtlTabStop, 0},
         {LeftText, -1, "This is Kestrove Trail Version, Keyboard Setting is not available yet.", 0,
          13, 12, 216, 10, kCtlGroup, 0},
         {GroupBox, -1, "Player 1", 0, 15, 34, 101, 82, 0, 0},
         {Picture, 1001, nullptr, 112, 22, 45, 15, 13, kCtlSunken, 0},
         {GroupBox, -1, "Player 2", 0, 123, 33, 106, 83, 0, 0},
         {Picture, -1, nullptr, 113, 130, 45, 19, 15, kCtlSunken, 0},
         {CenteredText, -1, "UP", 0, 51, 44, 28, 14, kCtlGroup, kKey},
         {CenteredText, -1, "LEFT", 0, 21, 60, 29, 14, kCtlGroup, kKey},
         {CenteredText, -1, "DOWN", 0, 51, 60, 30, 14, kCtlGroup, kKey},
         {CenteredText, -1, "RIGHT", 0, 82, 60, 30, 14, kCtlGroup, kKey},
         {LeftText, -1, "Attack", 0, 24, 89, 33, 12, kCtlGroup, 0},
         {CenteredText, -1, "ENTER", 0, 61, 87, 30, 14, kCtlGroup, kKey},
         {CenteredText, -1, "W", 0, 163, 46, 28, 14, kCtlGroup, kKey},
         {CenteredText, -1, "A", 0, 133, 62, 29, 14, kCtlGroup, kKey},
         {CenteredText, -1, "S", 0, 163, 62, 30, 14, kCtlGroup, kKey},
         {CenteredText, -1, "D", 0, 194, 62, 30, 14, kCtlGroup, kKey},
         {LeftText, -1, "Attack", 0, 133, 89, 33, 12, kCtlGroup, 0},
         {CenteredText, -1, "U", 0, 171, 87, 30, 14, kCtlGroup, kKey},
     }},
    {115,
     "Credits",
     367,
     114,
     {
         {PushButton, 1, "OK", 0, 158, 88, 50, 14, kCtlTabStop, kCtlClientEdge},
         {Picture, -1, nullptr, 116, 3, 7, 358, 100, 0, 0},
     }},
    {119,
     "About",
     146,
     79,
     {
         {DefPushButton, 1, "OK", 0, 7, 37, 132, 14, kCtlTabStop, kCtlStaticEdge},
         {Picture, -1, nullptr, 120, 6, 7, 133, 31, 0, 0},
         {CenteredText, -1, "Ombrix Game", 0, 7, 53, 132, 8, kCtlGroup, 0},
         {CenteredText, -1, nullptr, 0, 7, 62, 132, 8, kCtlGroup, 0},  // the country line
     }},
};

class DialogTemplateTest : public ::testing::TestWithParam<ExpectedDialog> {};

TEST_P(DialogTemplateTest, MatchesItsControlTable) {
    const ExpectedDialog& want = GetParam();
    const DialogTemplate* dialog = FindDialogTemplate(want.id);
    ASSERT_NE(dialog, nullptr);
    EXPECT_STREQ(dialog->caption, want.caption);
    // All dialogs have to share this style, extended style, origin and font, so these have no
    // columns in the table.
    EXPECT_EQ(dialog->style, 0x80C800C0u);
    EXPECT_EQ(dialog->exStyle, 0u);
    EXPECT_EQ(dialog->x, 0);
    EXPECT_EQ(dialog->y, 0);
    EXPECT_EQ(dialog->cx, want.cx);
    EXPECT_EQ(dialog->cy, want.cy);
    EXPECT_STREQ(dialog->fontName, "MS Sans Serif");
    EXPECT_EQ(dialog->pointSize, 8);
    ASSERT_EQ(dialog->controls.size(), want.controls.size());
    for (std::size_t i = 0; i < want.controls.size(); ++i) {
        const ControlTemplate& got = dialog->controls[i];
        const ExpectedControl& c = want.controls[i];
        SCOPED_TRACE("control " + std::to_string(i) + " " + Text(got.text));
        EXPECT_EQ(got.kind, c.kind);
        EXPECT_EQ(got.id, c.id);
        // The last row of dialog 119 relies on this exception; its wording is checked by
        // AboutNamesTheGameThenACountry.
        if (c.text != nullptr || c.kind == Picture) {
            EXPECT_EQ(Text(got.text), Text(c.text));
        }
        EXPECT_EQ(got.bitmapId, c.bitmapId);
        EXPECT_EQ(got.x, c.x);
        EXPECT_EQ(got.y, c.y);
        EXPECT_EQ(got.cx, c.cx);
        EXPECT_EQ(got.cy, c.cy);
        EXPECT_EQ(got.style, c.style);
        EXPECT_EQ(got.exStyle, c.exStyle);
    }
}

TEST_P(DialogTemplateTest, ControlsLieInsideAndPicturesExist) {
    const DialogTemplate* dialog = FindDialogTemplate(GetParam().id);
    ASSERT_NE(dialog, nullptr);
    int okButtons = 0;
    for (const ControlTemplate& c : dialog->controls) {
        SCOPED_TRACE(Text(c.text));
        EXPECT_GE(c.x, 0);
        EXPECT_GE(c.y, 0);
        // Edges may touch the border. The picture of dialog 115 ends at 3 + 358 = 361 of 367
        // across and at 7 + 100 = 107 of 114 down.
        EXPECT_LE(c.x + c.cx, dialog->cx);
        EXPECT_LE(c.y + c.cy, dialog->cy);
        if (c.kind == Picture) {
            EXPECT_FALSE(FindResourceData(c.bitmapId).empty()) << "bitmap " << c.bitmapId;
        }
        // Id 1 is the OK button in each table; a second control with that id, or none, makes the
        // sum differ from 1.
        okButtons += c.id == 1 ? 1 : 0;
    }
    EXPECT_EQ(okButtons, 1);
}

// The id becomes the suffix of the test name, such as 111, so two rows with the same id would
// clash.
INSTANTIATE_TEST_SUITE_P(Dialogs, DialogTemplateTest, ::testing::ValuesIn(kExpectedDialogs),
                         [](const auto& info) { return std::to_string(info.param.id); });

TEST(DialogTemplate, AboutNamesTheGameThenACountry) {
    const DialogTemplate* about = FindDialogTemplate(119);
    ASSERT_NE(about, nullptr);
    const std::string country = Text(about->controls[3].text);
    // With position 0, rfind can match only at the start and gives npos otherwise. The size check
    // then demands at least one character after the prefix's 8.
    EXPECT_EQ(country.rfind("Made in ", 0), 0u) << country;
    EXPECT_GT(country.size(), std::string("Made in ").size());
}

TEST(DialogTemplate, UnknownIdsHaveNone) {
    // 108 is the menu's id, and 112 and 120 are bitmaps used by the dialogs, so ids of other
    // resources must not resolve to a dialog.
    for (int id : {0, 108, 110, 112, 120}) {
        EXPECT_EQ(FindDialogTemplate(id), nullptr) << id;
    }
}

}  // namespace
