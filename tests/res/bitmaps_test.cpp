/*
 * Checks the pictures, cursor and icon built into the program against the files on disk and
 * against the sizes, depths and palettes the table expects. FindResourceData gives the embedded
 * bytes for an id, and ReadBmp turns a bitmap's bytes into headers, palette and pixels for the
 * tests to compare. The parameterised suite runs its three tests once for each row of its table.
 * The later tests look up single ids, compare the two title pictures pixel by pixel, and lay out
 * the Credits dialog to see what its button covers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bmp_reader.h"
#include "platform/ui/dlglayout.h"
#include "res/resources.h"
#include "res/templates/templates.h"

namespace {

// Binary mode keeps line-ending bytes as they are. A file that cannot be opened comes back as an
// empty vector, not as an error, so the callers assert that the result is not empty.
std::vector<unsigned char> ReadFile(const std::string& name) {
    std::ifstream in(std::string(KESTROVE_RES_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct BitmapCase {
    int id;
    const char* file;
    int width, height, bitsPerPixel;
    std::uint32_t clrUsed;  // 0 for true colour
};

void PrintTo(const BitmapCase& c, std::ostream* os) {
    *os << c.file;
}

class BitmapFormat : public testing::TestWithParam<BitmapCase> {};

TEST_P(BitmapFormat, HasTheSizeDepthAndPaletteOfItsRow) {
    const BitmapCase& c = GetParam();
    const auto bytes = FindResourceData(c.id);
    ASSERT_FALSE(bytes.empty());
    const auto bmp = ReadBmp(bytes);
    ASSERT_TRUE(bmp.has_value()) << c.file << " is not a plain uncompressed bitmap";
    EXPECT_EQ(bmp->width, c.width);
    EXPECT_EQ(bmp->height, c.height) << "positive height: stored bottom-up";
    EXPECT_EQ(bmp->planes, 1);
    EXPECT_EQ(bmp->bitsPerPixel, c.bitsPerPixel);
    EXPECT_EQ(bmp->clrUsed, c.clrUsed);
    // For a paletted file whose header gives 0 colours the reader loads a full 16 or 256 entries,
    // so this also demands that the header states its count. The offset checked next comes to 54
    // without a palette, 118 with 16 entries and 1074 with 255.
    EXPECT_EQ(bmp->palette.size(), c.clrUsed);
    // The pixels follow the palette directly, and the file size is honest.
    EXPECT_EQ(bmp->offBits, 14 + 40 + 4 * c.clrUsed);
    EXPECT_EQ(bmp->fileSize, bytes.size());
}

TEST_P(BitmapFormat, IsBuiltInByteForByte) {
    const BitmapCase& c = GetParam();
    const std::vector<unsigned char> file = ReadFile(c.file);
    const auto embedded = FindResourceData(c.id);
    ASSERT_FALSE(file.empty()) << "res/" << c.file;
    // The four-iterator form compares the lengths too, so a cut or padded copy fails.
    EXPECT_TRUE(std::equal(file.begin(), file.end(), embedded.begin(), embedded.end()));
}

// The name an error message gives a picture is the file it came from.
TEST_P(BitmapFormat, IsNamedAfterItsFile) {
    const BitmapCase& c = GetParam();
    const char* name = ResourceFileName(c.id);
    // Must stop the test here, since building a std::string from a null pointer is undefined.
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(std::string(name), std::string("res/") + c.file);
}

// Rows are named by their numeric id because test names may not hold the dot of a file name. Ids
// must differ from row to row, or the names would clash.
INSTANTIATE_TEST_SUITE_P(
    Resources, BitmapFormat,
    testing::Values(BitmapCase{IDB_PLAYFIELD, "playfield.bmp", 600, 440, 24, 0},
                    BitmapCase{IDB_ROCKS, "rocks.bmp", 450, 50, 8, 255},
                    BitmapCase{IDB_TOKENS, "tokens.bmp", 220, 20, 8, 256},
                    BitmapCase{IDB_SHOTS, "shots.bmp", 30, 5, 8, 256},
                    BitmapCase{IDB_TITLE, "title.bmp", 600, 400, 8, 255},
                    BitmapCase{IDB_ANTS, "ants.bmp", 2400, 50, 8, 256},
                    BitmapCase{IDB_PLAYER1, "player1.bmp", 21, 19, 4, 16},
                    BitmapCase{IDB_PLAYER2, "player2.bmp", 19, 20, 4, 16},
                    BitmapCase{IDB_CREDITS, "credits.bmp", 530, 163, 8, 256},
                    BitmapCase{IDB_ABOUT, "about.bmp", 200, 50, 24, 0},
                    BitmapCase{IDB_TITLE_TEXT, "titletext.bmp", 600, 400, 8, 256}),
    [](const testing::TestParamInfo<BitmapCase>& info) { return std::to_string(info.param.id); });

TEST(FindResourceData, GivesTheCursorAndIconFiles) {
    for (const auto& [id, name] :
         {std::pair{IDC_POINTER, "pointer.cur"}, std::pair{IDI_MAINICON, "mainicon.ico"}}) {
        const std::vector<unsigned char> file = ReadFile(name);
        const auto embedded = FindResourceData(id);
        ASSERT_FALSE(file.empty()) << name;
        EXPECT_TRUE(std::equal(file.begin(), file.end(), embedded.begin(), embedded.end())) << name;
    }
}

TEST(FindResourceData, IsEmptyForIdsThatAreNoPicture) {
    // 108 is the menu and 111, 115, 119 the dialogs: they are not files here.
    for (int id : {0, -1, 100, 102, 103, 108, 111, 115, 118, 119, 122, 40001}) {
        EXPECT_TRUE(FindResourceData(id).empty()) << id;
    }
}

TEST(ResourceFileName, NamesTheCursorAndIconAndNoOtherId) {
    EXPECT_STREQ(ResourceFileName(IDC_POINTER), "res/pointer.cur");
    EXPECT_STREQ(ResourceFileName(IDI_MAINICON), "res/mainicon.ico");
    for (int id : {0, -1, 100, 108, 111, 115, 119, 122, 40001}) {
        EXPECT_EQ(ResourceFileName(id), nullptr) << id;
    }
}

TEST(Title, LetteredVersionIsThePictureWithWhiteTextBeneathTheTitle) {
    const auto title = ReadBmp(FindResourceData(IDB_TITLE));
    const auto text = ReadBmp(FindResourceData(IDB_TITLE_TEXT));
    ASSERT_TRUE(title && text);
    // White counts every white pixel of the lettered picture, whether or not the plain one has it
    // too; changed counts only the differences.
    int changed = 0, changedInTitle = 0, white = 0;
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 600; ++x) {
            if (text->at(x, y) == kWhite) {
                ++white;
            }
            if (text->at(x, y) != title->at(x, y)) {
                ++changed;
                // Rows 0 to 179 count as the title, and a single difference there fails the test.
                changedInTitle += y < 180 ? 1 : 0;
            }
        }
    }
    EXPECT_EQ(changedInTitle, 0) << "the lettering lies beneath the title";
    EXPECT_GT(white, 300);
    // Of 240,000 pixels, fewer than 24,000 may differ.
    EXPECT_LT(changed, 600 * 400 / 10);
}

// The Credits dialog lays its buttons over its picture, so the picture leaves
// them, and a few pixels round them, plain black: a button must cover nothing
// written, nor sit hard against a letter.
TEST(Credits, ButtonsLieOnPlainBlackWithRoomAround) {
    constexpr int kRoom = 4;
    const DialogTemplate* dialog = FindDialogTemplate(IDD_CREDITS);
    ASSERT_NE(dialog, nullptr);
    const auto bmp = ReadBmp(FindResourceData(IDB_CREDITS));
    ASSERT_TRUE(bmp);
    // The layout asks for a bitmap's size through this callback, which answers true for the
    // Credits picture alone.
    const DialogLayout layout = LayoutDialog(*dialog, [&bmp](int id, int& w, int& h) {
        w = bmp->width;
        h = bmp->height;
        return id == IDB_CREDITS;
    });
    const auto picture =
        std::find_if(layout.controls.begin(), layout.controls.end(), [](const ControlLayout& c) {
            return c.control->kind == ControlKind::Picture && c.control->bitmapId == IDB_CREDITS;
        });
    ASSERT_NE(picture, layout.controls.end());
    // The bitmap's top-left pixel is the picture control's.
    const int left = picture->rect.x, top = picture->rect.y;

    int buttons = 0;
    for (const ControlLayout& c : layout.controls) {
        if (c.control->kind != ControlKind::PushButton &&
            c.control->kind != ControlKind::DefPushButton) {
            continue;
        }
        ++buttons;
        // The button grown by kRoom, in the bitmap's pixels and cut to it.
        const int x0 = std::max(0, c.rect.x - kRoom - left);
        const int y0 = std::max(0, c.rect.y - kRoom - top);
        // The right and bottom edges are exclusive. With the picture at x 10 and a button at x
        // 100, 50 wide, x0 is 86 and x1 is 144: 58 columns, the button and 4 on either side.
        const int x1 = std::min(bmp->width, c.rect.x + c.rect.width + kRoom - left);
        const int y1 = std::min(bmp->height, c.rect.y + c.rect.height + kRoom - top);
        // An empty range would let the scan below pass without looking at a single pixel.
        ASSERT_LT(x0, x1) << c.control->text << " lies over the picture";
        ASSERT_LT(y0, y1) << c.control->text << " lies over the picture";
        int written = 0, firstX = -1, firstY = -1;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                // The count goes up only for a pixel that is not black, and the first such pixel
                // leaves its position for the message.
                if (bmp->at(x, y) != kBlack && written++ == 0) {
                    firstX = x;
                    firstY = y;
                }
            }
        }
        EXPECT_EQ(written, 0) << "under " << c.control->text << " (bitmap x " << x0 << ".."
                              << x1 - 1 << ", y " << y0 << ".." << y1 - 1 << "), first at ("
                              << firstX << ", " << firstY << ")";
    }
    // Also guards against a loop that found no button and so checked nothing.
    EXPECT_EQ(buttons, 1) << "the dialog has its OK button";
    // The script line is pure white: clearing the button must not lose it.
    EXPECT_GT(std::count(bmp->pixels.begin(), bmp->pixels.end(), kWhite), 200);
}

}  // namespace
