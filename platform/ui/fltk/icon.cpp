/*
 * Turns icon and cursor resources, looked up by id, into pixels: an icon becomes an FLTK image, a
 * cursor is decoded into the caller's ArgbImage.
 */
#include <FL/Fl_RGB_Image.H>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/ui/fltk/fltkui.h"
#include "res/cursor_icon.h"
#include "res/resources.h"

namespace fltkui {

std::unique_ptr<Fl_RGB_Image> LoadIconImage(int id) {
    ArgbImage argb;
    if (id == 0 || !DecodeIcon(FindResourceData(id), argb)) {
        return nullptr;
    }
    // Fl_RGB_Image keeps the pointer, so the bytes live with it.
    auto* bytes = new uchar[argb.pixels.size() * 4];
    // FLTK reads four-channel pixels as red, green, blue, alpha bytes, so 0x80FF4020 is stored as
    // FF 40 20 80.
    for (std::size_t i = 0; i < argb.pixels.size(); ++i) {
        const std::uint32_t p = argb.pixels[i];
        bytes[i * 4 + 0] = static_cast<uchar>(p >> 16);
        bytes[i * 4 + 1] = static_cast<uchar>(p >> 8);
        bytes[i * 4 + 2] = static_cast<uchar>(p);
        bytes[i * 4 + 3] = static_cast<uchar>(p >> 24);
    }
    auto image = std::make_unique<Fl_RGB_Image>(bytes, argb.width, argb.height, 4);
    // With alloc_array set, the image's destructor frees the bytes with delete[].
    image->alloc_array = 1;
    return image;
}

bool LoadCursorImage(int id, ArgbImage& cursor) {
    return id != 0 && DecodeCursor(FindResourceData(id), cursor);
}

}  // namespace fltkui
