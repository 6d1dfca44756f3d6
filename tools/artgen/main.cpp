// kestrove-artgen: draws every picture of the game into res/ and the review
// sheet into docs/. Usage: kestrove-artgen <res-dir> <docs-dir>
#include <stb_image_write.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "art.h"
#include "contact.h"
#include "files.h"

using namespace artgen;

namespace {

bool Save(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    if (!WriteFile(path, bytes)) {
        std::fprintf(stderr, "kestrove-artgen: cannot write %s\n", path.c_str());
        return false;
    }
    std::printf("wrote %s (%zu bytes)\n", path.c_str(), bytes.size());
    return true;
}

// The icon as an RGBA PNG of size x size pixels.
bool SaveIconPng(const std::string& path, int size) {
    std::vector<unsigned char> rgba;
    for (std::uint32_t p : MainIconArgb(size)) {
        rgba.push_back((p >> 16) & 0xFF);
        rgba.push_back((p >> 8) & 0xFF);
        rgba.push_back(p & 0xFF);
        rgba.push_back(p >> 24);
    }
    if (!stbi_write_png(path.c_str(), size, size, 4, rgba.data(), size * 4)) {
        std::fprintf(stderr, "kestrove-artgen: cannot write %s\n", path.c_str());
        return false;
    }
    std::printf("wrote %s\n", path.c_str());
    return true;
}

Rgb8 Key(Rgb c) {
    return ToRgb8(c);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: kestrove-artgen <res-dir> <docs-dir>\n");
        return 2;
    }
    const std::string res = argv[1], docs = argv[2];

    if (!Save(res + "/playfield.bmp", EncodeBmp24(PaintPlayfield()))) {
        return 1;
    }
    if (!Save(res + "/about.bmp", EncodeBmp24(PaintAbout()))) {
        return 1;
    }

    if (!Save(res + "/ants.bmp", EncodeBmpIndexed(Quantise(PaintAnts(), 256, {Key(kGreen)}), 8))) {
        return 1;
    }
    if (!Save(res + "/rocks.bmp",
              EncodeBmpIndexed(Quantise(PaintRocks(), 255, {Key(kGreen)}), 8))) {
        return 1;
    }
    if (!Save(res + "/shots.bmp",
              EncodeBmpIndexed(Quantise(PaintShots(), 256, {Key(kGreen)}), 8))) {
        return 1;
    }
    std::vector<Rgb8> tokenKeys{Key(kWhite), Key(kBlack)};
    for (const Rgb& c : kTokenColours) {
        tokenKeys.push_back(Key(c));
    }
    if (!Save(res + "/tokens.bmp", EncodeBmpIndexed(Quantise(PaintTokens(), 256, tokenKeys), 8))) {
        return 1;
    }

    // The lettered title shares the title's palette, plus pure white for the
    // text, so both pictures are the same pixels away from the lettering.
    const Indexed title = Quantise(PaintTitle(false), 255, {});
    if (!Save(res + "/title.bmp", EncodeBmpIndexed(title, 8))) {
        return 1;
    }
    std::vector<Rgb8> lettered = title.palette;
    lettered.push_back(Key(kWhite));
    if (!Save(res + "/titletext.bmp",
              EncodeBmpIndexed(MapToPalette(PaintTitle(true), lettered, {Key(kWhite)}), 8))) {
        return 1;
    }
    if (!Save(res + "/credits.bmp",
              EncodeBmpIndexed(Quantise(PaintCredits(), 256, {Key(kBlack), Key(kWhite)}), 8))) {
        return 1;
    }
    if (!Save(res + "/player1.bmp",
              EncodeBmpIndexed(Quantise(PaintEmblem(1), 16, {Key(kWhite)}), 4))) {
        return 1;
    }
    if (!Save(res + "/player2.bmp",
              EncodeBmpIndexed(Quantise(PaintEmblem(2), 16, {Key(kWhite)}), 4))) {
        return 1;
    }

    if (!Save(res + "/pointer.cur", EncodePointerCursor())) {
        return 1;
    }
    if (!Save(res + "/mainicon.ico", EncodeMainIcon())) {
        return 1;
    }

    // The desktop menu's icon at 32 pixels beside the program's, and at the
    // other sizes of the icon theme in icons/.
    if (!SaveIconPng(res + "/kestrove.png", 32)) {
        return 1;
    }
    std::error_code error;
    std::filesystem::create_directories(res + "/icons", error);
    for (int size : {16, 48, 64, 128, 256}) {
        if (!SaveIconPng(res + "/icons/kestrove-" + std::to_string(size) + ".png", size)) {
            return 1;
        }
    }
    return WriteContactSheet(res, docs + "/contact-sheet.png") ? 0 : 1;
}
