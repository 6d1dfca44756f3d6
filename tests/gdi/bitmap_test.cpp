/*
 * Checks how CBitmap gets its pixels and how it refuses bad input. Pictures made by MakeBmp are
 * decoded at several depths and row orders and compared pixel by pixel with the colours they were
 * made from. Damaged files must fail and leave the bitmap empty, and a bitmap that holds a picture
 * must be deleted before it can load another. Built-in pictures are loaded repeatedly and
 * compared, and blank bitmaps are checked for colour and for the sizes they refuse.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "bmp_writer.h"
#include "platform/gdi/bitmap.h"
#include "res/resources.h"

namespace {

// The name becomes part of the test's name, so it has to be unique and made of letters, digits and
// underscores.
struct DecodeCase {
    const char* name;
    int bitsPerPixel;
    bool topDown;
    int width;
    int height;
};

// A picture with as many distinct colours as the depth allows, placed so that
// a swapped row, column or channel shows: includes the exact colours the
// game's pictures rely on (mask green, mask white, the token red).
std::vector<std::uint32_t> Picture(const DecodeCase& c) {
    const std::vector<std::uint32_t> colours = {
        0x00FF00, 0xFFFFFF, 0xFD0303, 0x000000, 0x0307FD, 0x12FE34, 0x808080, 0xE903FD,
        0x03F5FD, 0x03FD62, 0xD1FD03, 0x010203, 0xFEFFFF, 0x00FE00, 0x7F7F00, 0x0000FF};
    // The depth limits the palette: 1 bit leaves the first two colours, while 4 bits and more
    // allow all sixteen.
    const std::size_t limit =
        std::min<std::size_t>(colours.size(), std::size_t{1} << c.bitsPerPixel);
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            // The steps of 3 and 5 make neighbours differ along rows and columns. At 1 bit the
            // index is taken modulo 2, which gives a chequerboard.
            const auto i = static_cast<std::size_t>(x * 3 + y * 5);
            // Deep pictures also get a colour of their own at every position.
            const std::uint32_t own =
                (static_cast<std::uint32_t>(x) << 16) | (static_cast<std::uint32_t>(y) << 3);
            // The exclusive or puts x in the red channel and y in the low channel. At (1, 0) the
            // fourth colour, 0x000000, becomes 0x010000; at (0, 0) the mask green stays exact.
            pixels.push_back(c.bitsPerPixel == 24 ? colours[i % limit] ^ own : colours[i % limit]);
        }
    }
    return pixels;
}

class BmpDecode : public testing::TestWithParam<DecodeCase> {};

TEST_P(BmpDecode, KeepsEveryPixelExactlyTopRowFirst) {
    const DecodeCase& c = GetParam();
    const std::vector<std::uint32_t> expected = Picture(c);
    const std::vector<unsigned char> file =
        MakeBmp(c.width, c.height, c.bitsPerPixel, c.topDown, expected);
    CBitmap bmp;
    ASSERT_TRUE(bmp.LoadBitmapData(file));
    ASSERT_EQ(bmp.Width(), c.width);
    ASSERT_EQ(bmp.Height(), c.height);
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            // Bits() holds rows from the top without padding, so the index is y * width + x
            // whichever way the file stores its rows.
            const auto i = static_cast<std::size_t>(y * c.width + x);
            ASSERT_EQ(bmp.Bits()[i], expected[i]) << "pixel (" << x << ", " << y << ")";
        }
    }
}

// The widths make rows end off a four-byte boundary, as BMP rows are padded to one: 3 pixels of 24
// bits take 9 bytes, stored as 12. Eleven pixels of 1 bit also run into a second byte.
INSTANTIATE_TEST_SUITE_P(Depths, BmpDecode,
                         testing::Values(DecodeCase{"rgb24_padded_rows", 24, false, 3, 4},
                                         DecodeCase{"rgb24_top_down", 24, true, 5, 3},
                                         DecodeCase{"rgb24_wide", 24, false, 37, 2},
                                         DecodeCase{"palette8", 8, false, 7, 5},
                                         DecodeCase{"palette8_top_down", 8, true, 6, 3},
                                         DecodeCase{"palette4", 4, false, 5, 4},
                                         DecodeCase{"palette1", 1, false, 11, 3}),
                         [](const testing::TestParamInfo<DecodeCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(BmpDecodeErrors, RejectsWhatIsNotABmpAndStaysEmpty) {
    const std::vector<unsigned char> good = MakeBmp(2, 2, 24, false, {1, 2, 3, 4});
    // A BMP begins with a 14-byte file header, so 20 bytes end inside the header that follows it.
    const std::vector<unsigned char> truncated(good.begin(), good.begin() + 20);
    const std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                            0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    // Only the first byte differs from the good file, so the signature alone must cause the
    // refusal.
    std::vector<unsigned char> badMagic = good;
    badMagic[0] = 'X';
    for (const auto& bytes : {std::vector<unsigned char>{}, truncated, png, badMagic}) {
        CBitmap bmp;
        EXPECT_FALSE(bmp.LoadBitmapData(bytes));
        EXPECT_TRUE(bmp.IsEmpty());
        EXPECT_EQ(bmp.Width(), 0);
        EXPECT_EQ(bmp.Height(), 0);
    }
}

// The reader alone would make black of the missing bytes.
TEST(BmpDecodeErrors, RefusesAFileCutShortOfItsPixels) {
    for (const auto& [bits, topDown] : {std::pair{24, false}, {24, true}, {8, false}, {1, false}}) {
        const std::vector<unsigned char> good =
            MakeBmp(9, 4, bits, topDown, std::vector<std::uint32_t>(36, 0x00FF00));
        // The whole file must load first; otherwise the refusals below could have another cause
        // than the missing bytes.
        ASSERT_TRUE(CBitmap().LoadBitmapData(good)) << bits;
        // Bytes in a stored row, rounded up to a multiple of four: 9 pixels of 24 bits give (216 +
        // 31) / 32 * 4 = 28, and of 1 bit 40 / 32 * 4 = 4.
        const std::size_t row = (9 * bits + 31) / 32 * 4;
        // One byte, one row, and three of the four rows are missing in turn. At 24 bits a row has
        // 27 colour bytes, so the single byte is only padding, and the file is still refused.
        for (std::size_t missing : {std::size_t{1}, row, 3 * row}) {
            CBitmap bmp;
            EXPECT_FALSE(bmp.LoadBitmapData({good.data(), good.size() - missing}))
                << bits << " bits, " << missing << " bytes missing";
            EXPECT_TRUE(bmp.IsEmpty());
        }
    }
}

TEST(BmpDecodeErrors, ASecondLoadIsRefusedUntilDeleted) {
    CBitmap bmp;
    ASSERT_TRUE(bmp.LoadBitmapData(MakeBmp(2, 1, 24, false, {0x112233, 0x445566})));
    // The refused load must not touch the picture already held, so the size and a pixel of the
    // first one are checked after it.
    EXPECT_FALSE(bmp.LoadBitmapData(MakeBmp(1, 1, 24, false, {0xABCDEF})));
    EXPECT_EQ(bmp.Width(), 2);
    EXPECT_EQ(bmp.Bits()[1], 0x445566u);
    EXPECT_TRUE(bmp.DeleteObject());
    EXPECT_TRUE(bmp.IsEmpty());
    // Deleting an empty bitmap reports false, so the result tells whether there was a picture to
    // delete.
    EXPECT_FALSE(bmp.DeleteObject());
    ASSERT_TRUE(bmp.LoadBitmapData(MakeBmp(1, 1, 24, false, {0xABCDEF})));
    EXPECT_EQ(bmp.Bits()[0], 0xABCDEFu);
}

// Loading a built-in picture lets its bytes' pages go; they must come back
// unchanged for the next load, from the program's file.
TEST(BitmapResource, LoadsTheSamePicturesAgainAfterItsBytesAreReleased) {
    for (const unsigned id : {IDB_PLAYFIELD, IDB_TITLE, IDB_ANTS, IDB_TOKENS}) {
        CBitmap first;
        ASSERT_TRUE(first.LoadBitmap(id)) << "id " << id;
        // The second bitmap is loaded while the first still holds its pixels, so the two can be
        // compared directly.
        CBitmap second;
        ASSERT_TRUE(second.LoadBitmap(id)) << "id " << id;
        CBitmap fromBytes;
        ASSERT_TRUE(fromBytes.LoadBitmapData(FindResourceData(static_cast<int>(id))));
        // Equal sizes have to be certain before the pixels are compared, since the count below
        // comes from the first picture alone.
        ASSERT_EQ(second.Width(), first.Width());
        ASSERT_EQ(second.Height(), first.Height());
        const auto count = static_cast<std::size_t>(first.Width()) * first.Height();
        EXPECT_TRUE(std::equal(first.Bits(), first.Bits() + count, second.Bits())) << "id " << id;
        EXPECT_TRUE(std::equal(first.Bits(), first.Bits() + count, fromBytes.Bits()))
            << "id " << id;
    }
}

TEST(BitmapResource, AnUnknownIdLoadsNothing) {
    CBitmap bmp;
    EXPECT_FALSE(bmp.LoadBitmap(9999));
    EXPECT_FALSE(bmp.LoadBitmap(0));
    EXPECT_TRUE(bmp.IsEmpty());
}

TEST(CreateCompatibleBitmap, GivesABlackPictureOfTheSize) {
    CBitmap bmp;
    // A null device context is accepted here, so the size alone decides the result.
    ASSERT_TRUE(bmp.CreateCompatibleBitmap(nullptr, 600, 440));
    EXPECT_EQ(bmp.Width(), 600);
    EXPECT_EQ(bmp.Height(), 440);
    for (int i = 0; i < 600 * 440; ++i) {
        // ASSERT stops at the first wrong pixel; EXPECT could report up to 264000 of them.
        ASSERT_EQ(bmp.Bits()[i], 0u);
    }
}

TEST(CreateCompatibleBitmap, RefusesEmptySizes) {
    // Zero and negative values are tried on each axis with the other one valid, so a check of one
    // side only would be noticed.
    for (const auto& [w, h] :
         {std::pair{0, 5}, std::pair{5, 0}, std::pair{-1, 5}, std::pair{5, -3}}) {
        CBitmap bmp;
        EXPECT_FALSE(bmp.CreateCompatibleBitmap(nullptr, w, h)) << w << " x " << h;
        EXPECT_TRUE(bmp.IsEmpty());
    }
}

}  // namespace
