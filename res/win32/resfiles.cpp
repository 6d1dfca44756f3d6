/*
 * Rebuilds .bmp, .cur and .ico files from the forms Windows stores as resources. A bitmap only
 * needs its file header back, with the pixel offset worked out from the info header. Icons and
 * cursors share FileFromGroup, which walks the group directory, fetches each image through the
 * caller's lookup, writes the file directory and then appends the images. Malformed input gives an
 * empty vector, never a partial file.
 */
#include "res/win32/resfiles.h"

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kDirHeaderSize = 6;
// A group entry ends in a 16-bit image id where a file entry has a 32-bit offset, hence 14 bytes
// against 16.
constexpr std::size_t kGroupEntrySize = 14;
constexpr std::size_t kFileEntrySize = 16;
constexpr std::size_t kHotSpotSize = 4;
constexpr std::uint32_t kInfoHeaderSize = 40;  // BITMAPINFOHEADER
constexpr std::uint32_t kBitFields = 3;        // BI_BITFIELDS

// Little-endian, without a bounds check; callers test the size first.
std::uint32_t U16(std::span<const unsigned char> d, std::size_t at) {
    return static_cast<std::uint32_t>(d[at] | (d[at + 1] << 8));
}

std::uint32_t U32(std::span<const unsigned char> d, std::size_t at) {
    return U16(d, at) | (U16(d, at + 2) << 16);
}

void Put16(std::vector<unsigned char>& out, std::uint32_t value) {
    out.push_back(static_cast<unsigned char>(value));
    out.push_back(static_cast<unsigned char>(value >> 8));
}

void Put32(std::vector<unsigned char>& out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// Both kinds of file are a directory of 16-byte entries followed by the images
// in the same order; only the middle fields of an entry differ.
enum class GroupKind : std::uint32_t { Icon = 1, Cursor = 2 };

std::vector<unsigned char> FileFromGroup(std::span<const unsigned char> group, GroupKind kind,
                                         const ImageLookup& image) {
    if (group.size() < kDirHeaderSize || U16(group, 0) != 0 ||
        U16(group, 2) != static_cast<std::uint32_t>(kind)) {
        return {};
    }
    const std::size_t count = U16(group, 4);
    // Every entry must be present before the loop reads any of them.
    if (count == 0 || group.size() < kDirHeaderSize + count * kGroupEntrySize) {
        return {};
    }
    std::vector<unsigned char> out;
    Put16(out, 0);
    Put16(out, static_cast<std::uint32_t>(kind));
    Put16(out, static_cast<std::uint32_t>(count));
    // These spans only refer to the lookup's bytes, which must stay valid until the images are
    // copied at the end.
    std::vector<std::span<const unsigned char>> images;
    // The first image follows the whole directory: with two images, at 6 + 2 * 16 = 38.
    std::size_t offset = kDirHeaderSize + count * kFileEntrySize;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = kDirHeaderSize + i * kGroupEntrySize;
        std::span<const unsigned char> data = image(static_cast<int>(U16(group, at + 12)));
        if (kind == GroupKind::Icon) {
            if (data.empty()) {
                return {};
            }
            // Width, height, colour count and reserved bytes, planes, bit count.
            out.insert(out.end(), group.begin() + static_cast<std::ptrdiff_t>(at),
                       group.begin() + static_cast<std::ptrdiff_t>(at + 8));
        } else {
            // The hot spot alone is not enough; at least one byte of image must follow it.
            if (data.size() <= kHotSpotSize) {
                return {};
            }
            // A cursor group counts the height of image and mask together.
            const std::uint32_t bits = U16(group, at + 6);
            // The file has one byte for the width, so 256 is stored as 0.
            out.push_back(static_cast<unsigned char>(U16(group, at)));
            out.push_back(static_cast<unsigned char>(U16(group, at + 2) / 2));
            // The colour count also has a single byte: 4 bits give 16, while 8 bits or more give
            // 0.
            out.push_back(static_cast<unsigned char>(bits < 8 ? 1u << bits : 0));
            out.push_back(0);
            Put16(out, U16(data, 0));  // the hot spot
            Put16(out, U16(data, 2));
            // The hot spot has moved into the directory entry, so it must be dropped here, before
            // the size is written and the next offset computed.
            data = data.subspan(kHotSpotSize);
        }
        Put32(out, static_cast<std::uint32_t>(data.size()));
        Put32(out, static_cast<std::uint32_t>(offset));
        offset += data.size();
        images.push_back(data);
    }
    // Same order as the entries, since the offsets were added up in that order.
    for (const auto& data : images) {
        out.insert(out.end(), data.begin(), data.end());
    }
    return out;
}

}  // namespace

std::vector<unsigned char> BitmapFileFromResource(std::span<const unsigned char> dib) {
    if (dib.size() < kInfoHeaderSize) {
        return {};
    }
    const std::uint32_t headerSize = U32(dib, 0);
    if (headerSize < kInfoHeaderSize || headerSize >= dib.size()) {
        return {};
    }
    const std::uint32_t bitCount = U16(dib, 14);
    const std::uint32_t compression = U32(dib, 16);
    std::uint32_t colours = U32(dib, 32);
    // Zero stands for a full palette at 8 bits or fewer. Deeper images keep the count they state,
    // as they may carry a palette too.
    if (colours == 0 && bitCount <= 8) {
        colours = 1u << bitCount;
    }
    // The three channel masks follow a plain info header.
    const std::uint32_t masks = compression == kBitFields && headerSize == kInfoHeaderSize ? 12 : 0;
    // For an 8-bit bitmap with a plain header and a colour count of 0 this is 14 + 40 + 0 + 256 *
    // 4 = 1078.
    const std::size_t pixelsAt = kFileHeaderSize + headerSize + masks + std::size_t{colours} * 4;
    // Both sides include the file header, so this asks whether header, masks and palette fit in
    // the resource.
    if (pixelsAt > kFileHeaderSize + dib.size()) {
        return {};
    }
    std::vector<unsigned char> out;
    out.reserve(kFileHeaderSize + dib.size());
    out.push_back('B');
    out.push_back('M');
    Put32(out, static_cast<std::uint32_t>(kFileHeaderSize + dib.size()));
    // The two reserved 16-bit fields.
    Put32(out, 0);
    Put32(out, static_cast<std::uint32_t>(pixelsAt));
    out.insert(out.end(), dib.begin(), dib.end());
    return out;
}

std::vector<unsigned char> CursorFileFromResource(std::span<const unsigned char> group,
                                                  const ImageLookup& image) {
    return FileFromGroup(group, GroupKind::Cursor, image);
}

std::vector<unsigned char> IconFileFromResource(std::span<const unsigned char> group,
                                                const ImageLookup& image) {
    return FileFromGroup(group, GroupKind::Icon, image);
}
