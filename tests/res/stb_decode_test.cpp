/*
 * Reads each of the eleven bitmap resources twice, with the tests' own ReadBmp and with stb_image,
 * and compares size and pixels, so ReadBmp serves as the reference for what the game sees.
 */
#include <gtest/gtest.h>
#include <stb_image.h>

#include "bmp_reader.h"
#include "res/resources.h"

namespace {

// The game reads its bitmaps with stb_image: it must see every palette colour
// exactly, including in the 255-colour files.
TEST(StbImage, DecodesEveryBitmapToItsExactColours) {
    for (int id : {IDB_PLAYFIELD, IDB_ROCKS, IDB_TOKENS, IDB_SHOTS, IDB_TITLE, IDB_ANTS,
                   IDB_PLAYER1, IDB_PLAYER2, IDB_CREDITS, IDB_ABOUT, IDB_TITLE_TEXT}) {
        const auto bytes = FindResourceData(id);
        const auto bmp = ReadBmp(bytes);
        ASSERT_TRUE(bmp) << id;
        int w = 0, h = 0, n = 0;
        unsigned char* px =
            stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 3);
        ASSERT_NE(px, nullptr) << id << ": " << stbi_failure_reason();
        EXPECT_EQ(w, bmp->width);
        EXPECT_EQ(h, bmp->height);
        int wrong = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // The last argument of the load asks for three channels, so a pixel is three bytes
                // here whatever n reports.
                const unsigned char* p = px + (static_cast<std::size_t>(y) * w + x) * 3;
                // Counting mismatches gives one failure per bitmap instead of one per pixel.
                wrong +=
                    static_cast<std::uint32_t>((p[0] << 16) | (p[1] << 8) | p[2]) != bmp->at(x, y);
            }
        }
        EXPECT_EQ(wrong, 0) << "resource " << id;
        stbi_image_free(px);
    }
}

}  // namespace
