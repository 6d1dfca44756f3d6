#include "platform/gdi/bmp_decode.h"

#include <climits>
#include <cstddef>
#include <cstdlib>

#include "platform/gdi/pixelmem.h"

// Only the BMP reader is compiled, with internal linkage so that another
// library of the program may carry its own copy of stb_image.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_NO_FAILURE_STRINGS
// The pictures it makes are released with std::free.
#define STBI_MALLOC(size) AllocatePixels(size)
#define STBI_REALLOC(p, size) std::realloc(p, size)
#define STBI_FREE(p) std::free(p)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

std::uint32_t* DecodeBmp(std::span<const unsigned char> file, int& width, int& height) {
    if (file.empty() || file.size() > static_cast<std::size_t>(INT_MAX)) {
        return nullptr;
    }
    int w = 0;
    int h = 0;
    int channels = 0;
    // Four bytes a pixel, so that the reader's own block becomes the picture:
    // no second copy, and nothing freed behind it to fragment the heap.
    stbi_uc* rgba =
        stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &w, &h, &channels, 4);
    if (rgba == nullptr) {
        return nullptr;
    }
    const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    auto* pixels = reinterpret_cast<std::uint32_t*>(rgba);
    const stbi_uc* src = rgba;
    // Each pixel's bytes are read before its word is written over them. The
    // reader fills all w * h * 4 bytes; the analyzer cannot see into it.
    // NOLINTBEGIN(clang-analyzer-core.UndefinedBinaryOperatorResult)
    for (std::size_t i = 0; i < count; ++i, src += 4) {
        pixels[i] = (std::uint32_t{src[0]} << 16) | (std::uint32_t{src[1]} << 8) | src[2];
    }
    // NOLINTEND(clang-analyzer-core.UndefinedBinaryOperatorResult)
    width = w;
    height = h;
    return pixels;
}
