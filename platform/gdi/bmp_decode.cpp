#include "platform/gdi/bmp_decode.h"

#include <climits>
#include <cstddef>

// Only the BMP reader is compiled, with internal linkage so that another
// library of the program may carry its own copy of stb_image.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_NO_FAILURE_STRINGS
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

bool DecodeBmp(std::span<const unsigned char> file, std::vector<std::uint32_t>& pixels, int& width,
               int& height) {
    if (file.empty() || file.size() > static_cast<std::size_t>(INT_MAX)) {
        return false;
    }
    int w = 0;
    int h = 0;
    int channels = 0;
    stbi_uc* rgb =
        stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &w, &h, &channels, 3);
    if (rgb == nullptr) {
        return false;
    }
    const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    pixels.resize(count);
    const stbi_uc* src = rgb;
    // The reader fills all w * h * 3 bytes; the analyzer cannot see into it.
    // NOLINTBEGIN(clang-analyzer-core.UndefinedBinaryOperatorResult)
    for (std::size_t i = 0; i < count; ++i, src += 3) {
        pixels[i] = (std::uint32_t{src[0]} << 16) | (std::uint32_t{src[1]} << 8) | src[2];
    }
    // NOLINTEND(clang-analyzer-core.UndefinedBinaryOperatorResult)
    stbi_image_free(rgb);
    width = w;
    height = h;
    return true;
}
