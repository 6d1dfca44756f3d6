/*
 * Turns bitmaps and composed scenes into PNG data, in memory or in a file. A scene is first drawn
 * into an off-screen bitmap and then takes the same path as any other: pixels are repacked as RGB,
 * stb_image_write encodes them and AppendBytes collects the result. An empty vector means failure
 * throughout, and the writing functions turn it into false.
 */
#include "render/scene_png.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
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

namespace {

void AppendBytes(void* context, void* data, int size) {
    auto* png = static_cast<std::vector<unsigned char>*>(context);
    const auto* bytes = static_cast<const unsigned char*>(data);
    // The bytes are copied because stb frees its buffer after the callback.
    png->insert(png->end(), bytes, bytes + size);
}

bool WriteFile(const std::vector<unsigned char>& bytes, const char* path) {
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // A full disk may only show when the buffer is flushed by the close.
    const bool closed = std::fclose(file) == 0;
    return written && closed;
}

}  // namespace

std::vector<unsigned char> EncodeBitmapPng(const CBitmap& bitmap) {
    std::vector<unsigned char> png;
    if (bitmap.IsEmpty()) {
        return png;
    }
    const std::size_t count =
        static_cast<std::size_t>(bitmap.Width()) * static_cast<std::size_t>(bitmap.Height());
    std::vector<unsigned char> rgb(count * 3);
    const std::uint32_t* bits = bitmap.Bits();
    for (std::size_t i = 0; i < count; ++i) {
        // A pixel of 0x00FF8040 becomes the bytes FF, 80, 40; the top byte is dropped, so the PNG
        // has no alpha.
        rgb[3 * i] = static_cast<unsigned char>(bits[i] >> 16);
        rgb[3 * i + 1] = static_cast<unsigned char>(bits[i] >> 8);
        rgb[3 * i + 2] = static_cast<unsigned char>(bits[i]);
    }
    if (!stbi_write_png_to_func(AppendBytes, &png, bitmap.Width(), bitmap.Height(), 3, rgb.data(),
                                bitmap.Width() * 3)) {
        // Whatever was collected before a failure must not pass for a finished picture.
        png.clear();
    }
    return png;
}

bool WriteBitmapPng(const CBitmap& bitmap, const char* path) {
    if (path == nullptr) {
        return false;
    }
    // Encoding comes before the file is opened, so a failed encoding leaves an existing file at
    // path untouched.
    const std::vector<unsigned char> png = EncodeBitmapPng(bitmap);
    return !png.empty() && WriteFile(png, path);
}

std::vector<unsigned char> EncodeScenePng(const CSceneArt& art, const GameState& game) {
    CDC dc;
    CBitmap buffer;
    dc.CreateCompatibleDC(nullptr);
    buffer.CreateCompatibleBitmap(&dc, kSceneWidth, kSceneHeight);
    dc.SelectObject(&buffer);
    ComposeScene(dc, art, game);
    // The picture is held by buffer, not by the context, and can still be read after this.
    dc.DeleteDC();
    return EncodeBitmapPng(buffer);
}

bool WriteScenePng(const CSceneArt& art, const GameState& game, const char* path) {
    if (path == nullptr) {
        return false;
    }
    const std::vector<unsigned char> png = EncodeScenePng(art, game);
    return !png.empty() && WriteFile(png, path);
}
