/*
 * Loads twelve finished pictures from one directory and lays them out, enlarged and labelled, on a
 * single PNG. WriteContactSheet loads the pictures first and gives up if one is missing. It then
 * works down the sheet with a running y: each section draws through the Sheet at that y and moves
 * it past what was drawn, so the order of the sections is the layout. The cursor file is read on
 * its own further down, decoded and painted pixel by pixel. At the end y tells how much of the
 * oversized canvas to keep.
 */
#include "contact.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdio>
#include <optional>
#include <vector>

#include "art.h"
#include "files.h"
#include "font.h"
#include "res/cursor_icon.h"

namespace artgen {

namespace {

// A decoded picture with its rows packed top to bottom and no padding between them.
struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;  // 3 bytes a pixel
    // Does no range check, so callers must keep x below w and y below h. Row 2, column 5 of a
    // picture 50 wide starts at byte (2 * 50 + 5) * 3 = 315.
    Rgb8 at(int x, int y) const {
        const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
        return {p[0], p[1], p[2]};
    }
};

std::optional<Picture> Load(const std::string& path) {
    int w, h, n;
    // The final 3 makes stb convert to RGB whatever the file holds, so an alpha channel is
    // dropped. n receives the file's own channel count and is not needed.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 3);
    if (data == nullptr) {
        std::fprintf(stderr, "kestrove-artgen: cannot read back %s\n", path.c_str());
        return std::nullopt;
    }
    // The pixels are copied into the vector so that stb's buffer can be freed at once.
    Picture p{w, h, std::vector<unsigned char>(data, data + static_cast<std::size_t>(w) * h * 3)};
    stbi_image_free(data);
    return p;
}

// The canvas being filled, with the font for its labels. Put drops pixels that fall outside, so a
// picture may run over an edge.
class Sheet {
public:
    // The Font constructor ends the program if the font cannot be read, so a Sheet that exists can
    // letter.
    Sheet(int w, int h) : img_(w, h, Rgb{58, 60, 66}), label_(FontPath("DejaVuSans.ttf")) {}

    // Copies a region enlarged; pixels of the key colour show a checker (or,
    // with a backdrop, the backdrop) so the mask edges can be judged.
    void Blit(const Picture& p, int sx, int sy, int w, int h, int scale, int dx, int dy,
              std::optional<Rgb8> key, const Picture* backdrop = nullptr) {
        // Walks the enlarged pixels and divides back to the source, which repeats each source
        // pixel in a scale by scale block. At scale 3, x 0 to 2 read column 0 and x 149 reads
        // column 49.
        for (int y = 0; y < h * scale; ++y) {
            for (int x = 0; x < w * scale; ++x) {
                const Rgb8 c = p.at(sx + x / scale, sy + y / scale);
                Rgb out{float(c.r), float(c.g), float(c.b)};
                if (key && c == *key) {
                    if (backdrop != nullptr) {
                        // The backdrop advances one pixel for each source pixel, so it is enlarged
                        // as much as the cell in front. The remainder wraps it round: on a
                        // backdrop 600 wide, a cell at dx 1726 starts from column 526. dx and dy
                        // must not be negative here.
                        const Rgb8 b = backdrop->at((dx + x / scale) % backdrop->w,
                                                    (dy + y / scale) % backdrop->h);
                        out = {float(b.r), float(b.g), float(b.b)};
                    } else {
                        // The checker squares are 6 sheet pixels wide at any scale, counted from
                        // the corner of the blit.
                        const bool dark = ((x / 6) + (y / 6)) % 2 == 0;
                        out = dark ? Rgb{150, 150, 156} : Rgb{186, 186, 192};
                    }
                }
                Put(dx + x, dy + y, out);
            }
        }
    }

    // x and y give the top left corner of the text mask, not the baseline. Only the right and
    // bottom edges are clipped, so neither may be negative.
    void Text(const std::string& s, int x, int y, float size = 11) {
        const TextMask m = label_.Render(s, size, 0.3f, 1);
        for (int j = 0; j < m.h; ++j) {
            for (int i = 0; i < m.w; ++i) {
                if (x + i < img_.w && y + j < img_.h) {
                    img_.Blend(x + i, y + j, Rgb{236, 236, 236}, m.at(i, j));
                }
            }
        }
    }

    void Put(int x, int y, Rgb c) {
        if (x >= 0 && y >= 0 && x < img_.w && y < img_.h) {
            img_.at(x, y) = c;
        }
    }

    const Image& image() const { return img_; }

private:
    Image img_;
    Font label_;
};

}  // namespace

bool WriteContactSheet(const std::string& resDir, const std::string& path) {
    const auto ants = Load(resDir + "/ants.bmp");
    const auto rocks = Load(resDir + "/rocks.bmp");
    const auto tokens = Load(resDir + "/tokens.bmp");
    const auto shots = Load(resDir + "/shots.bmp");
    const auto playfield = Load(resDir + "/playfield.bmp");
    const auto title = Load(resDir + "/title.bmp");
    const auto titleText = Load(resDir + "/titletext.bmp");
    const auto about = Load(resDir + "/about.bmp");
    const auto credits = Load(resDir + "/credits.bmp");
    const auto p1 = Load(resDir + "/player1.bmp");
    const auto p2 = Load(resDir + "/player2.bmp");
    const auto icon = Load(resDir + "/kestrove.png");
    // The test comes after all twelve loads, so one run reports each file that could not be read.
    if (!ants || !rocks || !tokens || !shots || !playfield || !title || !titleText || !about ||
        !credits || !p1 || !p2 || !icon) {
        return false;
    }
    const Rgb8 green{0, 255, 0}, white{255, 255, 255};
    const int antScale = 3, cell = 50 * antScale, pad = 18;
    // Twelve cells of 150 with gaps of 6, plus 20 for the margins, make the width 1892. The height
    // is only an upper bound, trimmed before writing.
    Sheet s(12 * (cell + 6) + 20, 3200);
    int y = 10;

    // Ants: one heading a group, four headings a row, on the checker and then
    // on the playfield they walk on.
    s.Text("ants (110): x3, frame numbers; each group is one heading's cycle", 10, y, 13);
    y += 24;
    for (int backdrop = 0; backdrop < 2; ++backdrop) {
        for (int row = 0; row < 4; ++row) {
            for (int k = 0; k < 12; ++k) {
                // The frames lie side by side in one strip: row 2, k 5 is frame 29, read from x
                // 1450. The 48 frames need a strip at least 2400 pixels wide.
                const int frame = row * 12 + k;
                const int x = 10 + k * (cell + 6) + (k / 3) * 0;
                s.Blit(*ants, frame * 50, 0, 50, 50, antScale, x, y + 14, green,
                       backdrop ? &*playfield : nullptr);
                s.Text(std::to_string(frame), x + 2, y);
            }
            // A row takes 168: 14 for the frame number, 150 for the cell and 4 to spare.
            y += cell + pad;
        }
        y += 6;
    }

    s.Text("rocks (105): x3", 10, y, 13);
    y += 24;
    for (int f = 0; f < 9; ++f) {
        s.Blit(*rocks, f * 50, 0, 50, 50, antScale, 10 + f * (cell + 6), y + 14, green);
        s.Text(std::to_string(f), 12 + f * (cell + 6), y);
    }
    // The extra 14 covers the numbers above this row. The next row repeats the same frames on the
    // playfield without numbers, so it starts at y itself.
    y += cell + pad + 14;
    for (int f = 0; f < 9; ++f) {
        s.Blit(*rocks, f * 50, 0, 50, 50, antScale, 10 + f * (cell + 6), y, green, &*playfield);
    }
    y += cell + pad + 6;

    s.Text("tokens (106): x4, white shown as checker        shots (107): x8", 10, y, 13);
    y += 24;
    for (int f = 0; f < 11; ++f) {
        s.Blit(*tokens, f * 20, 0, 20, 20, 4, 10 + f * 86, y + 14, white);
        s.Text(std::to_string(f), 12 + f * 86, y);
    }
    // The shots share the row with the tokens. The last token ends at x 950, so starting at 980
    // keeps them apart, and the 80 pixels of a token set the row's height.
    for (int f = 0; f < 6; ++f) {
        s.Blit(*shots, f * 5, 0, 5, 5, 8, 980 + f * 50, y + 14, green);
        s.Text(std::to_string(f), 982 + f * 50, y);
    }
    y += 80 + pad + 14;

    s.Text("emblems 112, 113 (x6); icon 117 (x6); about 120 (x2); credits 116; cursor 104", 10, y,
           13);
    y += 24;
    // From here pictures are drawn without a key, as they are stored. The x positions are fixed:
    // at six times its size, an emblem wider than 23 pixels would run into the picture that starts
    // at 150.
    s.Blit(*p1, 0, 0, p1->w, p1->h, 6, 10, y, std::nullopt);
    s.Blit(*p2, 0, 0, p2->w, p2->h, 6, 150, y, std::nullopt);
    // These sizes are written out rather than taken from the files, so each picture must be at
    // least as large as the region named here.
    s.Blit(*icon, 0, 0, 32, 32, 6, 290, y, std::nullopt);
    s.Blit(*about, 0, 0, 200, 50, 2, 500, y, std::nullopt);
    s.Blit(*credits, 0, 0, 530, 163, 1, 910, y, std::nullopt);
    // The cursor as the screen would show it: its inverting pixels turn the
    // checker beneath to its opposite.
    std::vector<unsigned char> cur;
    if (std::FILE* f = std::fopen((resDir + "/pointer.cur").c_str(), "rb")) {
        // ch is an int so that the byte 0xFF is not mistaken for EOF.
        for (int ch; (ch = std::fgetc(f)) != EOF;) {
            cur.push_back(static_cast<unsigned char>(ch));
        }
        std::fclose(f);
    }
    ArgbImage pointer;
    if (!DecodeCursor(cur, pointer)) {
        std::fprintf(stderr, "kestrove-artgen: cannot read back the cursor\n");
        return false;
    }
    for (int j = 0; j < 32 * 6; ++j) {
        for (int i = 0; i < 32 * 6; ++i) {
            const std::uint32_t p = pointer.pixels[(j / 6) * 32 + i / 6];
            const bool dark = ((i / 12) + (j / 12)) % 2 == 0;
            const Rgb under = dark ? Rgb{60, 90, 200} : Rgb{250, 200, 60};
            Rgb out = under;
            // This value marks an inverting pixel and must be tested before the alpha, since its
            // top byte is not zero and it would otherwise be painted black. The blue 60, 90, 200
            // beneath turns into 195, 165, 55. A pixel with zero alpha leaves the checker showing.
            if (p == 0x80000000u) {
                out = {255 - under.r, 255 - under.g, 255 - under.b};
            } else if (p >> 24) {
                out = {float((p >> 16) & 0xFF), float((p >> 8) & 0xFF), float(p & 0xFF)};
            }
            s.Put(1460 + i, y + j, out);
        }
    }
    s.Text("cursor 104 (x6), hot spot (0, 3)", 1460, y - 14);
    y += 200;

    s.Text("playfield 101, title 109, title with text 121 (x1)", 10, y, 13);
    y += 24;
    s.Blit(*playfield, 0, 0, 600, 440, 1, 10, y, std::nullopt);
    s.Blit(*title, 0, 0, 600, 400, 1, 620, y, std::nullopt);
    s.Blit(*titleText, 0, 0, 600, 400, 1, 1230, y, std::nullopt);
    y += 450;

    // Trim the sheet to what was drawn.
    const Image& img = s.image();
    // y has reached 2604 by now. The smaller value is taken so that a layout grown past the canvas
    // is cut off instead of read beyond its last row.
    const int h = std::min(img.h, y);
    std::vector<unsigned char> rgb;
    rgb.reserve(static_cast<std::size_t>(img.w) * h * 3);
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < img.w; ++i) {
            const Rgb8 c = ToRgb8(img.at(i, j));
            rgb.push_back(c.r);
            rgb.push_back(c.g);
            rgb.push_back(c.b);
        }
    }
    // The rows in rgb have no padding, so the stride is exactly three bytes a pixel.
    if (!stbi_write_png(path.c_str(), img.w, h, 3, rgb.data(), img.w * 3)) {
        std::fprintf(stderr, "kestrove-artgen: cannot write %s\n", path.c_str());
        return false;
    }
    std::printf("wrote %s\n", path.c_str());
    return true;
}

}  // namespace artgen
