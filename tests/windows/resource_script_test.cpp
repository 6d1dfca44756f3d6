/*
 * Compiles the generated resource script with windres and checks that the bitmaps, cursor, icon,
 * menu and dialogs in the resulting .res match the files and templates they came from. The fixture
 * runs the compiler once per suite and leaves the parsed entries, or a reason to skip, in static
 * members; its tests then look entries up by type and ordinal. The two plain tests at the end need
 * no compiler: they give the script writer a file of an unsupported kind and the file rebuilders
 * damaged data.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "res/resources.h"
#include "res/templates/templates.h"
#include "res/win32/rcscript.h"
#include "res/win32/resfiles.h"
#include "res_reader.h"

namespace {

// Windows' own type ordinals. A group entry is only a directory; its images are separate entries
// of type 1 or 3.
constexpr int kRtCursor = 1, kRtBitmap = 2, kRtIcon = 3, kRtMenu = 4, kRtDialog = 5;
constexpr int kRtGroupCursor = 12, kRtGroupIcon = 14;
constexpr int kEnglishUs = 1033;

// Ids 108, 111, 115 and 119 are absent because the menu and dialogs come from templates, not from
// files.
const std::vector<ResourceFile>& Files() {
    static const std::vector<ResourceFile> files = [] {
        const std::vector<std::pair<int, const char*>> names = {
            {101, "playfield.bmp"}, {104, "pointer.cur"},  {105, "rocks.bmp"},
            {106, "tokens.bmp"},    {107, "shots.bmp"},    {109, "title.bmp"},
            {110, "ants.bmp"},      {112, "player1.bmp"},  {113, "player2.bmp"},
            {116, "credits.bmp"},   {117, "mainicon.ico"}, {120, "about.bmp"},
            {121, "titletext.bmp"},
        };
        std::vector<ResourceFile> list;
        for (const auto& [id, name] : names) {
            list.push_back({id, std::string(KESTROVE_RES_DIR) + "/" + name});
        }
        return list;
    }();
    return files;
}

// A file that cannot be opened yields an empty vector and no error, so the caller has to judge the
// content.
std::vector<unsigned char> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The script of the Windows program, compiled by the resource compiler the
// Windows build uses, read back once for all tests.
class CompiledResources : public testing::Test {
protected:
    // A failed ASSERT only returns from this function, leaving s_entries empty for SetUp to
    // notice.
    static void SetUpTestSuite() {
        if (std::system("command -v i686-w64-mingw32-windres >/dev/null 2>&1") != 0) {
            s_skip = "i686-w64-mingw32-windres is not installed (scripts/setup-windows.sh)";
            return;
        }
        std::string error;
        // An empty script means failure, with the reason in error.
        const std::string script = WriteResourceScript(Files(), error);
        ASSERT_FALSE(script.empty()) << error;
        // The process id keeps test processes running side by side from overwriting each other's
        // files.
        const std::string base = testing::TempDir() + "kestrove_rc_" + std::to_string(::getpid());
        // The temporary stream closes at the end of this statement, so the script is flushed to
        // disk before windres opens it.
        std::ofstream(base + ".rc", std::ios::binary) << script;
        const std::string command =
            "i686-w64-mingw32-windres --input-format=rc --output-format=res " + base + ".rc " +
            base + ".res";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        // The bytes from ReadFile die with this statement; the entries outlive them because each
        // owns its data vector.
        const auto entries = ReadRes(ReadFile(base + ".res"));
        // Removal comes before the next assertion, so an unreadable .res leaves no files behind.
        std::remove((base + ".rc").c_str());
        std::remove((base + ".res").c_str());
        ASSERT_TRUE(entries.has_value()) << "windres wrote a .res file we cannot read";
        s_entries = *entries;
    }

    void SetUp() override {
        if (!s_skip.empty()) {
            GTEST_SKIP() << s_skip;
        }
        // Without this, a test that loops over entries or skips missing ones could pass on an
        // empty list.
        ASSERT_FALSE(s_entries.empty());
    }

    // Returns the first match and ignores the language. The pointer refers into s_entries, so that
    // vector must not change while it is in use.
    static const ResEntry* Find(int type, int name) {
        for (const ResEntry& e : s_entries) {
            if (e.type == type && e.name == name) {
                return &e;
            }
        }
        return nullptr;
    }

    // A missing image becomes an empty span, the same convention the lookup in
    // DamagedResourcesGiveNoFile follows.
    static std::span<const unsigned char> Image(int type, int name) {
        const ResEntry* e = Find(type, name);
        return e != nullptr ? std::span<const unsigned char>(e->data)
                            : std::span<const unsigned char>();
    }

    static inline std::vector<ResEntry> s_entries;
    static inline std::string s_skip;
};

TEST_F(CompiledResources, HoldEveryPictureMenuAndDialogInUsEnglish) {
    std::map<int, std::set<int>> byType;
    for (const ResEntry& e : s_entries) {
        EXPECT_EQ(e.language, kEnglishUs) << "type " << e.type << " name " << e.name;
        byType[e.type].insert(e.name);
    }
    // operator[] adds an empty set for an absent type, so a missing type fails its own comparison
    // here.
    EXPECT_EQ(byType[kRtBitmap],
              (std::set<int>{101, 105, 106, 107, 109, 110, 112, 113, 116, 120, 121}));
    EXPECT_EQ(byType[kRtGroupCursor], std::set<int>{104});
    EXPECT_EQ(byType[kRtGroupIcon], std::set<int>{117});
    EXPECT_EQ(byType[kRtMenu], std::set<int>{108});
    EXPECT_EQ(byType[kRtDialog], (std::set<int>{111, 115, 119}));
    // One image each behind the cursor and the icon, and nothing else at all.
    EXPECT_EQ(byType[kRtCursor].size(), 1u);
    EXPECT_EQ(byType[kRtIcon].size(), 1u);
    // The lookups above have already created all seven keys, so this fails only when an eighth
    // type is present.
    EXPECT_EQ(byType.size(), 7u);
}

TEST_F(CompiledResources, BitmapsComeBackAsTheFilesTheyWereMadeFrom) {
    for (const ResourceFile& file : Files()) {
        // A bitmap missing from the .res is skipped as well; the exact id set in the test above is
        // what catches that.
        const ResEntry* e = Find(kRtBitmap, file.id);
        if (e == nullptr) {
            continue;  // the cursor and icon
        }
        SCOPED_TRACE(file.path);
        const auto original = FindResourceData(file.id);
        ASSERT_FALSE(original.empty());
        // A bitmap resource lacks the 14-byte file header of a .bmp, so the rebuilder has to
        // recreate it exactly.
        const std::vector<unsigned char> rebuilt = BitmapFileFromResource(e->data);
        // With both end iterators given, std::equal also compares lengths, so a truncated rebuild
        // fails.
        EXPECT_TRUE(std::equal(rebuilt.begin(), rebuilt.end(), original.begin(), original.end()))
            << "rebuilt " << rebuilt.size() << " bytes, the file has " << original.size();
    }
}

TEST_F(CompiledResources, CursorAndIconComeBackAsTheFilesTheyWereMadeFrom) {
    const ResEntry* cursor = Find(kRtGroupCursor, IDC_POINTER);
    const ResEntry* icon = Find(kRtGroupIcon, IDI_MAINICON);
    ASSERT_NE(cursor, nullptr);
    ASSERT_NE(icon, nullptr);
    // The group data names its images by id, and the lambda turns each id into the bytes of the
    // matching image entry.
    const auto rebuiltCursor =
        CursorFileFromResource(cursor->data, [](int id) { return Image(kRtCursor, id); });
    const auto rebuiltIcon =
        IconFileFromResource(icon->data, [](int id) { return Image(kRtIcon, id); });
    const auto cur = FindResourceData(IDC_POINTER);
    const auto ico = FindResourceData(IDI_MAINICON);
    EXPECT_TRUE(std::equal(rebuiltCursor.begin(), rebuiltCursor.end(), cur.begin(), cur.end()));
    EXPECT_TRUE(std::equal(rebuiltIcon.begin(), rebuiltIcon.end(), ico.begin(), ico.end()));
}

// What the resource compiler stores for a control of each kind.
struct KindInResource {
    int classAtom;
    std::uint32_t style;
};

// Gives the class atom and the style bits that the kind itself contributes; the caller adds the
// bits shared by all controls.
KindInResource Expected(ControlKind kind) {
    constexpr int kButton = 0x80, kStatic = 0x82;
    switch (kind) {
        case ControlKind::DefPushButton:
            return {kButton, 0x1};
        case ControlKind::PushButton:
            return {kButton, 0x0};
        case ControlKind::GroupBox:
            return {kButton, 0x7};
        case ControlKind::LeftText:
            return {kStatic, 0x0};
        case ControlKind::CenteredText:
            return {kStatic, 0x1};
        case ControlKind::Picture:
            return {kStatic, 0xE};
    }
    return {-1, 0};
}

TEST_F(CompiledResources, DialogsAreTheirTemplatesControlByControl) {
    // WS_CHILD (0x40000000) together with WS_VISIBLE (0x10000000).
    constexpr std::uint32_t kChildVisible = 0x50000000;
    for (const int id : {IDD_KEYSET, IDD_CREDITS, IDD_ABOUTBOX}) {
        SCOPED_TRACE("dialog " + std::to_string(id));
        const DialogTemplate* want = FindDialogTemplate(id);
        const ResEntry* e = Find(kRtDialog, id);
        ASSERT_NE(want, nullptr);
        ASSERT_NE(e, nullptr);
        const auto got = ReadDialogEx(e->data);
        ASSERT_TRUE(got.has_value()) << "not an extended dialog template";
        // WS_POPUP, WS_CAPTION and WS_SYSMENU make up 0x80C80000; DS_MODALFRAME and DS_SETFONT add
        // 0xC0.
        EXPECT_EQ(got->style, 0x80C800C0u);
        EXPECT_EQ(got->exStyle, 0u);
        EXPECT_EQ(got->caption, want->caption);
        EXPECT_EQ((std::vector<int>{got->x, got->y, got->cx, got->cy}),
                  (std::vector<int>{want->x, want->y, want->cx, want->cy}));
        EXPECT_EQ(got->font, "MS Sans Serif");
        EXPECT_EQ(got->pointSize, 8);
        EXPECT_EQ(got->weight, 0);
        EXPECT_EQ(got->italic, 0);
        EXPECT_EQ(got->charset, 1) << "the default character set";
        // Must be fatal, since the loop uses one index for both lists.
        ASSERT_EQ(got->items.size(), want->controls.size());
        for (std::size_t i = 0; i < got->items.size(); ++i) {
            SCOPED_TRACE("control " + std::to_string(i));
            const ControlTemplate& c = want->controls[i];
            const ResDialogItem& item = got->items[i];
            const KindInResource kind = Expected(c.kind);
            EXPECT_EQ(item.classAtom, kind.classAtom) << item.className;
            // A group box with no extra style, for example, must read back as 0x50000007.
            EXPECT_EQ(item.style, kChildVisible | kind.style | c.style);
            EXPECT_EQ(item.exStyle, c.exStyle);
            // The reader keeps ids unsigned; the cast lets a stored 0xFFFFFFFF compare equal to
            // -1.
            EXPECT_EQ(static_cast<std::int32_t>(item.id), c.id);
            EXPECT_EQ((std::vector<int>{item.x, item.y, item.cx, item.cy}),
                      (std::vector<int>{c.x, c.y, c.cx, c.cy}));
            if (c.kind == ControlKind::Picture) {
                EXPECT_EQ(item.textOrdinal, c.bitmapId);
            } else {
                EXPECT_EQ(item.text, c.text);
                // The reader's default of -1 shows that the text was stored as a string, not as an
                // ordinal.
                EXPECT_EQ(item.textOrdinal, -1);
            }
        }
    }
}

TEST_F(CompiledResources, MenuBarIsItsTemplateWithThePlayerPopupGrayed) {
    constexpr std::uint32_t kGrayed = 0x01, kPopup = 0x10, kEnd = 0x80;
    const MenuTemplate* want = FindMenuTemplate(IDR_MAINMENU);
    const ResEntry* e = Find(kRtMenu, IDR_MAINMENU);
    ASSERT_NE(want, nullptr);
    ASSERT_NE(e, nullptr);
    const auto got = ReadMenu(e->data);
    ASSERT_TRUE(got.has_value());
    ASSERT_EQ(got->size(), want->popups.size());
    for (std::size_t p = 0; p < got->size(); ++p) {
        const MenuPopupTemplate& popup = want->popups[p];
        const ResMenuItem& bar = (*got)[p];
        SCOPED_TRACE(popup.text);
        const bool last = p + 1 == got->size();
        // The end bit marks the last entry of its level: a grayed popup in the middle is 0x11, an
        // enabled last one 0x90.
        EXPECT_EQ(bar.flags,
                  kPopup | ((popup.flags & kMenuGrayed) != 0 ? kGrayed : 0) | (last ? kEnd : 0));
        EXPECT_EQ(bar.text, popup.text);
        ASSERT_EQ(bar.items.size(), popup.items.size());
        for (std::size_t i = 0; i < bar.items.size(); ++i) {
            const MenuItemTemplate& item = popup.items[i];
            const ResMenuItem& got_item = bar.items[i];
            const bool lastItem = i + 1 == bar.items.size();
            // A separator is stored as an empty item with id 0.
            EXPECT_EQ(got_item.flags, lastItem ? kEnd : 0u) << "item " << i;
            EXPECT_EQ(got_item.id, item.id) << "item " << i;
            // A template item may have null text, which must read back as an empty string.
            EXPECT_EQ(got_item.text, item.text != nullptr ? item.text : "") << "item " << i;
        }
    }
    // The loop only compares against the template; these two lines also fail if the template
    // itself loses the grayed Player popup.
    EXPECT_EQ((*got)[1].text, "&Player");
    EXPECT_NE((*got)[1].flags & kGrayed, 0u);
}

TEST(ResourceScript, RefusesAFileOfNoResourceKind) {
    std::string error;
    EXPECT_TRUE(WriteResourceScript({{101, "res/playfield.png"}}, error).empty());
    // The error has to name the offending path.
    EXPECT_NE(error.find("res/playfield.png"), std::string::npos) << error;
}

// Damaged group directories and images give no file rather than a wrong one.
TEST(ResourceFiles, DamagedResourcesGiveNoFile) {
    const std::vector<unsigned char> image(48, 1);
    const ImageLookup found = [&](int id) {
        return id == 1 ? std::span<const unsigned char>(image) : std::span<const unsigned char>();
    };
    // reserved 0, type, count 1, then one 14-byte entry naming image 1.
    const auto group = [](unsigned type, unsigned count, unsigned image_id) {
        // Count is written independently of the single entry that follows, so a count of 2 claims
        // 28 bytes of entries where 14 exist. Only low bytes are set, so arguments must stay below
        // 256.
        std::vector<unsigned char> g = {
            0, 0, static_cast<unsigned char>(type), 0, static_cast<unsigned char>(count), 0};
        std::vector<unsigned char> entry(14, 0);
        // Bytes 12 and 13 of an entry hold the image id, low byte first.
        entry[12] = static_cast<unsigned char>(image_id);
        g.insert(g.end(), entry.begin(), entry.end());
        return g;
    };
    // The intact groups come first to show that each later refusal is due to the one argument
    // changed.
    EXPECT_FALSE(IconFileFromResource(group(1, 1, 1), found).empty()) << "the intact case";
    EXPECT_FALSE(CursorFileFromResource(group(2, 1, 1), found).empty()) << "the intact case";
    EXPECT_TRUE(IconFileFromResource(group(2, 1, 1), found).empty()) << "a cursor group";
    EXPECT_TRUE(CursorFileFromResource(group(1, 1, 1), found).empty()) << "an icon group";
    EXPECT_TRUE(IconFileFromResource(group(1, 2, 1), found).empty()) << "entries cut off";
    EXPECT_TRUE(IconFileFromResource(group(1, 0, 1), found).empty()) << "no images";
    EXPECT_TRUE(IconFileFromResource(group(1, 1, 2), found).empty()) << "a missing image";
    // A BITMAPINFOHEADER takes 40 bytes, so 39 is one short.
    EXPECT_TRUE(BitmapFileFromResource(std::vector<unsigned char>(39, 0)).empty())
        << "shorter than a header";
}

}  // namespace
