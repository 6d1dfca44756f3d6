#include "render/scene_png.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "render/scene.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

bool WriteBitmapPng(const CBitmap& bitmap, const char* path) {
    if (bitmap.IsEmpty() || path == nullptr) {
        return false;
    }
    const std::size_t count =
        static_cast<std::size_t>(bitmap.Width()) * static_cast<std::size_t>(bitmap.Height());
    std::vector<unsigned char> rgb(count * 3);
    const std::uint32_t* bits = bitmap.Bits();
    for (std::size_t i = 0; i < count; ++i) {
        rgb[3 * i] = static_cast<unsigned char>(bits[i] >> 16);
        rgb[3 * i + 1] = static_cast<unsigned char>(bits[i] >> 8);
        rgb[3 * i + 2] = static_cast<unsigned char>(bits[i]);
    }
    return stbi_write_png(path, bitmap.Width(), bitmap.Height(), 3, rgb.data(),
                          bitmap.Width() * 3) != 0;
}

bool WriteScenePng(const CSceneArt& art, const GameState& game, const char* path) {
    CDC dc;
    CBitmap buffer;
    dc.CreateCompatibleDC(nullptr);
    buffer.CreateCompatibleBitmap(&dc, kSceneWidth, kSceneHeight);
    dc.SelectObject(&buffer);
    ComposeScene(dc, art, game);
    dc.DeleteDC();
    return WriteBitmapPng(buffer, path);
}
