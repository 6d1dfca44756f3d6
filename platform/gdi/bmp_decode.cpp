#include "platform/gdi/bmp_decode.h"

#include <climits>
#include <cstddef>
#include <cstdint>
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

namespace {

// The reader makes black of whatever a file lacks, so a picture cut short (an
// interrupted copy) would load. Uncompressed pixels have a size known from the
// headers: the file must hold all of them. Anything else is left to the reader.
bool HoldsAllItsPixels(std::span<const unsigned char> file) {
    const auto u16 = [file](std::size_t at) {
        return static_cast<std::uint32_t>(file[at] | (file[at + 1] << 8));
    };
    const auto u32 = [&u16](std::size_t at) { return u16(at) | (u16(at + 2) << 16); };
    constexpr std::size_t kInfoSizeAt = 14;
    constexpr std::uint32_t kCoreHeader = 12;
    constexpr std::uint32_t kInfoHeader = 40;
    constexpr std::uint32_t kUncompressed = 0;
    constexpr std::uint32_t kBitFields = 3;
    if (file.size() < kInfoSizeAt + 4) {
        return true;
    }
    const std::uint32_t infoSize = u32(kInfoSizeAt);
    std::uint64_t width = 0;
    std::int64_t height = 0;
    std::uint32_t bits = 0;
    if (infoSize == kCoreHeader && file.size() >= 26) {
        width = u16(18);
        height = u16(20);
        bits = u16(24);
    } else if (infoSize >= kInfoHeader && file.size() >= 34) {
        const std::uint32_t compression = u32(30);
        if (compression != kUncompressed && compression != kBitFields) {
            return true;
        }
        width = u32(18);
        height = static_cast<std::int32_t>(u32(22));
        bits = u16(28);
    } else {
        return true;
    }
    if (bits == 0 || bits > 32 || width > INT_MAX) {
        return true;
    }
    const std::uint64_t rows = static_cast<std::uint64_t>(height < 0 ? -height : height);
    const std::uint64_t stride = (width * bits + 31) / 32 * 4;
    const std::uint32_t offset = u32(10);
    if (offset > file.size()) {
        return false;
    }
    return stride == 0 || rows <= (file.size() - offset) / stride;
}

}  // namespace

std::uint32_t* DecodeBmp(std::span<const unsigned char> file, int& width, int& height) {
    if (file.empty() || file.size() > static_cast<std::size_t>(INT_MAX) ||
        !HoldsAllItsPixels(file)) {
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
