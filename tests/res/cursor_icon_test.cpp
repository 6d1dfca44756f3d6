/*
 * Tests the cursor and icon decoders from both ends. The raw header fields of the embedded files
 * are read first with U16 and U32, so that a changed file is told apart from a decoding fault;
 * then the decoded ArgbImage is checked by counting pixels of exact colours. A tiny cursor built
 * byte by byte gives one pixel for each mask case, and damaged copies of it must be refused.
 */
#include <gtest/gtest.h>

#include <vector>

#include "res/cursor_icon.h"
#include "res/resources.h"

namespace {

std::uint32_t U16(std::span<const unsigned char> b, std::size_t at) {
    return b[at] | (b[at + 1] << 8);
}

std::uint32_t U32(std::span<const unsigned char> b, std::size_t at) {
    return U16(b, at) | (U16(b, at + 2) << 16);
}

int Count(const ArgbImage& img, std::uint32_t value) {
    return static_cast<int>(std::count(img.pixels.begin(), img.pixels.end(), value));
}

TEST(Cursor, FileIsOneMonochrome32x32ImageWithHotSpot0_3) {
    const auto f = FindResourceData(IDC_POINTER);
    // The 22 bytes are the 6-byte file header and one 16-byte directory entry; the 40 are the
    // image's own header. Every fixed offset read below depends on this check or on the image
    // offset stored at byte 18.
    ASSERT_GE(f.size(), 22u + 40u);
    EXPECT_EQ(U16(f, 2), 2u) << "cursor type";
    EXPECT_EQ(U16(f, 4), 1u) << "one image";
    EXPECT_EQ(f[6], 32);
    EXPECT_EQ(f[7], 32);
    EXPECT_EQ(U16(f, 10), 0u) << "hot spot x";
    EXPECT_EQ(U16(f, 12), 3u) << "hot spot y";
    const std::size_t image = U32(f, 18);
    // The stored height is twice the visible one: 32 colour rows and 32 mask rows.
    EXPECT_EQ(U32(f, image + 8), 64u) << "colour and mask stacked";
    EXPECT_EQ(U16(f, image + 14), 1u) << "monochrome";
}

TEST(Cursor, DecodesToArrowWithWhiteRimAndInvertingDisc) {
    ArgbImage img;
    ASSERT_TRUE(DecodeCursor(FindResourceData(IDC_POINTER), img));
    EXPECT_EQ(img.width, 32);
    EXPECT_EQ(img.height, 32);
    EXPECT_EQ(img.hotX, 0);
    EXPECT_EQ(img.hotY, 3);
    ASSERT_EQ(img.pixels.size(), 32u * 32u);
    // The tip of the arrow is where the click lands.
    EXPECT_EQ(img.pixels[3 * 32 + 0] >> 24, 0xFFu);
    EXPECT_GT(Count(img, 0xFFFFFFFF), 40) << "white arrow and rim";
    EXPECT_GT(Count(img, 0xFF000000), 40) << "black outline";
    EXPECT_GT(Count(img, 0x80000000), 40) << "the disc's inverting inside";
    EXPECT_GT(Count(img, 0x00000000), 32 * 32 / 2) << "transparent around";
    // The inverting pixels lie down-right of the tip, in the disc.
    long sx = 0, sy = 0;
    int n = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            if (img.pixels[y * 32 + x] == 0x80000000) {
                sx += x;
                sy += y;
                ++n;
            }
        }
    }
    // Keeps the averages below from dividing by zero.
    ASSERT_GT(n, 0);
    // Integer division drops the fraction, so the mean column must be at least 13 and the mean row
    // at least 15.
    EXPECT_GT(sx / n, 12);
    EXPECT_GT(sy / n, 14);
}

TEST(Icon, FileIsOne32x32ImageInTheSixteenStandardColours) {
    const auto f = FindResourceData(IDI_MAINICON);
    // The extra 64 bytes are the palette, 16 entries of 4 bytes.
    ASSERT_GE(f.size(), 22u + 40u + 64u);
    EXPECT_EQ(U16(f, 2), 1u) << "icon type";
    EXPECT_EQ(U16(f, 4), 1u);
    EXPECT_EQ(f[6], 32);
    EXPECT_EQ(f[7], 32);
    EXPECT_EQ(f[8], 16) << "colour count";
    const std::size_t image = U32(f, 18);
    EXPECT_EQ(U16(f, image + 14), 4u) << "4 bits per pixel";
    const std::uint32_t standard[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                        0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                        0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    for (int i = 0; i < 16; ++i) {
        const std::size_t at = image + 40 + i * 4;
        // Palette entries are stored blue, green, red, so the bytes are swapped round to compare
        // as 0xRRGGBB.
        EXPECT_EQ((f[at + 2] << 16) | (f[at + 1] << 8) | f[at], standard[i]) << "entry " << i;
    }
}

TEST(Icon, DecodesToARedFaceInsideATransparentMask) {
    ArgbImage img;
    ASSERT_TRUE(DecodeIcon(FindResourceData(IDI_MAINICON), img));
    ASSERT_EQ(img.width, 32);
    ASSERT_EQ(img.height, 32);
    for (int at : {0, 31, 31 * 32, 32 * 32 - 1}) {
        EXPECT_EQ(img.pixels[at] >> 24, 0u) << "corner " << at;
    }
    EXPECT_GT(Count(img, 0xFFFF0000), 150) << "red face";
    EXPECT_GT(Count(img, 0xFF000000), 30) << "black mouth and outlines";
    EXPECT_GT(Count(img, 0xFFFFFFFF), 4) << "teeth";
    EXPECT_GT(Count(img, 0xFFC0C0C0) + Count(img, 0xFF808080), 10) << "grey eyes";
    EXPECT_GT(Count(img, 0xFF800080), 4) << "violet shading";
}

// A 2 x 2 cursor built by hand: one pixel of each kind of the mask rule.
std::vector<unsigned char> TinyCursor() {
    // These 14 bytes run up to the hot spot (1, 0). The image size and offset appended next
    // complete the 22 bytes.
    std::vector<unsigned char> f = {0, 0, 2, 0, 1, 0, 2, 2, 2, 0, 1, 0, 0, 0};
    // Appends the lowest byte first: 22 becomes 22, 0, 0, 0.
    auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            f.push_back((v >> (8 * i)) & 0xFF);
        }
    };
    // Header, two palette entries, two colour rows and two mask rows: 64 bytes.
    put32(40 + 8 + 8 + 8);
    put32(22);
    // Height 4 stacks two colour rows on two mask rows, and 0x00010001 packs one plane and 1 bit
    // per pixel into one word.
    const std::uint32_t header[] = {40, 2, 4, 0x00010001u, 0, 16, 0, 0, 2, 0};
    for (std::uint32_t v : header) {
        put32(v);
    }
    put32(0x000000);  // palette: black, white
    put32(0xFFFFFF);
    // Colour bits, bottom row first: bottom row (0, 1), top row (0, 1).
    put32(0x40);
    // The leftmost pixel is the highest bit, so 0x40 reads 0, 1. Each row fills four bytes
    // although it holds two pixels.
    put32(0x40);
    // Mask bits: bottom row (1, 1), top row (0, 0).
    put32(0xC0);
    put32(0x00);
    return f;
}

TEST(Decoder, MapsTheFourMaskCasesOfACursor) {
    ArgbImage img;
    ASSERT_TRUE(DecodeCursor(TinyCursor(), img));
    EXPECT_EQ(img.hotX, 1);
    EXPECT_EQ(img.hotY, 0);
    // Pixels are indexed from the top row: 0 and 1 are the top, 2 and 3 the bottom.
    ASSERT_EQ(img.pixels.size(), 4u);
    EXPECT_EQ(img.pixels[0], 0xFF000000u) << "AND 0, XOR 0: black";
    EXPECT_EQ(img.pixels[1], 0xFFFFFFFFu) << "AND 0, XOR 1: white";
    EXPECT_EQ(img.pixels[2], 0x00000000u) << "AND 1, XOR 0: transparent";
    EXPECT_EQ(img.pixels[3], 0x80000000u) << "AND 1, XOR 1: inverts, shown half-dark";
}

TEST(Decoder, RejectsDamagedOrMismatchedFiles) {
    const std::vector<unsigned char> cursor = TinyCursor();
    ArgbImage img;
    EXPECT_FALSE(DecodeCursor({}, img));
    EXPECT_FALSE(DecodeIcon(cursor, img)) << "a cursor is not an icon";
    EXPECT_FALSE(DecodeCursor(FindResourceData(IDI_MAINICON), img)) << "an icon is not a cursor";
    // The whole file is 86 bytes. The cuts fall inside the file header, one byte short of the
    // directory entry's end, inside the image header, and one byte short of the mask's end.
    for (std::size_t cut : {std::size_t{5}, std::size_t{21}, std::size_t{40}, cursor.size() - 1}) {
        EXPECT_FALSE(DecodeCursor(std::span(cursor).first(cut), img)) << "cut at " << cut;
    }
    std::vector<unsigned char> badOffset = cursor;
    // Moves the image offset from 22 to 240, past the end of the file.
    badOffset[18] = 0xF0;
    EXPECT_FALSE(DecodeCursor(badOffset, img));
    std::vector<unsigned char> badDepth = cursor;
    // The low byte of the bit depth; 3 is no bitmap depth.
    badDepth[22 + 14] = 3;
    EXPECT_FALSE(DecodeCursor(badDepth, img));
}

}  // namespace
