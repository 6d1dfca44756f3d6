#include <array>
#include <cmath>

#include "art.h"
#include "files.h"
#include "shapes.h"

namespace artgen {

namespace {

constexpr int kSize = 32;

void Put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}

void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// An icon-format file with one 32 x 32 image. xorBits holds rows bottom-up.
std::vector<std::uint8_t> IconFile(int type, int hotX, int hotY, int bpp,
                                   const std::vector<Rgb8>& palette,
                                   const std::vector<std::uint8_t>& xorBits,
                                   const std::vector<std::uint8_t>& andBits) {
    std::vector<std::uint8_t> image;
    Put32(image, 40);
    Put32(image, kSize);
    Put32(image, kSize * 2);  // colour and mask bitmaps stacked
    Put16(image, 1);
    Put16(image, bpp);
    Put32(image, 0);
    Put32(image, static_cast<std::uint32_t>(xorBits.size() + andBits.size()));
    Put32(image, 0);
    Put32(image, 0);
    Put32(image, static_cast<std::uint32_t>(palette.size()));
    Put32(image, 0);
    for (const Rgb8& c : palette) {
        image.push_back(c.b);
        image.push_back(c.g);
        image.push_back(c.r);
        image.push_back(0);
    }
    image.insert(image.end(), xorBits.begin(), xorBits.end());
    image.insert(image.end(), andBits.begin(), andBits.end());

    std::vector<std::uint8_t> file;
    Put16(file, 0);
    Put16(file, type);
    Put16(file, 1);
    file.push_back(kSize);
    file.push_back(kSize);
    file.push_back(palette.size() < 256 ? static_cast<std::uint8_t>(palette.size()) : 0);
    file.push_back(0);
    Put16(file, type == 2 ? hotX : 1);    // cursor: hot spot; icon: planes
    Put16(file, type == 2 ? hotY : bpp);  // cursor: hot spot; icon: bits per pixel
    Put32(file, static_cast<std::uint32_t>(image.size()));
    Put32(file, 22);
    file.insert(file.end(), image.begin(), image.end());
    return file;
}

// 1-bit rows, bottom-up, each padded to 4 bytes.
std::vector<std::uint8_t> PackBits(const std::array<bool, kSize * kSize>& bits) {
    std::vector<std::uint8_t> out;
    for (int y = kSize - 1; y >= 0; --y) {
        for (int byte = 0; byte < kSize / 8; ++byte) {
            std::uint8_t v = 0;
            for (int b = 0; b < 8; ++b) {
                if (bits[y * kSize + byte * 8 + b]) {
                    v |= 0x80 >> b;
                }
            }
            out.push_back(v);
        }
    }
    return out;
}

// The sixteen colours every Windows display has.
const std::vector<Rgb8> kVga16 = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                  {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                  {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                  {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};

enum Vga : std::uint8_t {
    kBlackI = 0,
    kMaroon = 1,
    kPurple = 5,
    kSilver = 7,
    kGrey = 8,
    kRed = 9,
    kWhiteI = 15
};

// The icon face as palette indices, with its mask (true = transparent).
struct IconPixels {
    std::array<std::uint8_t, kSize * kSize> idx{};
    std::array<bool, kSize * kSize> clear{};
};

IconPixels DrawIcon() {
    IconPixels p;
    // Ordered dither for the shading across the brow.
    static const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    const float cx = 15.5f, cy = 16.0f;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const float fx = x + 0.5f, fy = y + 0.5f;
            const int i = y * kSize + x;
            // A face a little wider than tall, with a heavy jaw.
            const float d = std::hypot((fx - cx) / 15.2f, (fy - cy) / (fy < cy ? 15.0f : 15.6f));
            if (d > 1.0f) {
                p.clear[i] = true;
                p.idx[i] = kBlackI;
                continue;
            }
            std::uint8_t c = kRed;
            const float threshold = (kBayer[y % 4][x % 4] + 0.5f) / 16.0f;
            // Darker red across the top and down the right side, violet at the crown.
            const float shadeT = Clamp01((13.0f - fy) / 11.0f) + Clamp01((fx - 24) / 10.0f) * 0.6f;
            if (shadeT > threshold) {
                c = kMaroon;
            }
            if (Clamp01((9.0f - fy) / 7.0f) > threshold) {
                c = kPurple;
            }
            if (d > 0.93f) {
                c = kMaroon;  // the rim
            }
            p.idx[i] = c;
        }
    }
    auto set = [&](int x, int y, std::uint8_t c) {
        if (x >= 0 && y >= 0 && x < kSize && y < kSize && !p.clear[y * kSize + x]) {
            p.idx[y * kSize + x] = c;
        }
    };
    // Eyes: grey slants, dropping towards the nose, outlined in black, with pupils.
    for (int side = -1; side <= 1; side += 2) {
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const float fx = x + 0.5f, fy = y + 0.5f;
                const float ex = cx + side * 7.0f, ey = 13.5f;
                // The eye's top edge slopes down towards the middle: angry.
                const float u = (fx - ex) * side;  // outward positive
                const float top = ey - 2.2f + (-u) * 0.55f;
                const float bottom = ey + 2.6f;
                const bool inEye = std::fabs(u) <= 4.6f && fy >= top && fy <= bottom &&
                                   std::hypot(u / 4.8f, (fy - ey) / 3.6f) <= 1.15f;
                if (inEye) {
                    set(x, y, kSilver);
                }
            }
        }
    }
    // Outline the eyes and add pupils.
    std::array<std::uint8_t, kSize* kSize> copy = p.idx;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            if (copy[y * kSize + x] == kSilver || p.clear[y * kSize + x]) {
                continue;
            }
            for (int j = -1; j <= 1; ++j) {
                for (int i = -1; i <= 1; ++i) {
                    const int nx = x + i, ny = y + j;
                    if (nx >= 0 && ny >= 0 && nx < kSize && ny < kSize &&
                        copy[ny * kSize + nx] == kSilver) {
                        set(x, y, kBlackI);
                    }
                }
            }
        }
    }
    for (int side = -1; side <= 1; side += 2) {
        const int px = static_cast<int>(cx + side * 5.5f);
        set(px, 13, kBlackI);
        set(px, 14, kBlackI);
        set(px + (side < 0 ? 0 : -1), 13, kBlackI);
        set(px + (side < 0 ? 0 : -1), 14, kBlackI);
        // A glint of shade at the outer corner.
        set(static_cast<int>(cx + side * 9.5f), 14, kGrey);
    }
    // The mouth: an open black grimace, wide at the top, with a row of white
    // teeth above and a shorter row below.
    for (int y = 19; y <= 26; ++y) {
        const int inset = (y - 19) / 3;
        for (int x = 8 + inset; x <= 23 - inset; ++x) {
            set(x, y, kBlackI);
        }
    }
    for (int x = 9; x <= 22; ++x) {
        if ((x - 9) % 3 != 2) {
            set(x, 20, kWhiteI);
            set(x, 21, kWhiteI);
        }
    }
    for (int x = 11; x <= 20; ++x) {
        if ((x - 11) % 3 != 2) {
            set(x, 25, kWhiteI);
        }
    }
    // Heavy brows over the eyes.
    for (int side = -1; side <= 1; side += 2) {
        for (int k = 0; k <= 7; ++k) {
            const int x = static_cast<int>(cx + side * (2.5f + k));
            const int y = static_cast<int>(9.0f + (7 - k) * 0.55f);
            set(x, y, kBlackI);
            set(x, y + 1, kBlackI);
        }
    }
    return p;
}

}  // namespace

std::vector<std::uint8_t> EncodeMainIcon() {
    const IconPixels p = DrawIcon();
    std::vector<std::uint8_t> xorBits;
    for (int y = kSize - 1; y >= 0; --y) {
        for (int x = 0; x < kSize; x += 2) {
            xorBits.push_back(
                static_cast<std::uint8_t>(p.idx[y * kSize + x] << 4 | p.idx[y * kSize + x + 1]));
        }
    }
    return IconFile(1, 0, 0, 4, kVga16, xorBits, PackBits(p.clear));
}

std::vector<std::uint32_t> MainIconArgb() {
    const IconPixels p = DrawIcon();
    std::vector<std::uint32_t> out(kSize * kSize);
    for (int i = 0; i < kSize * kSize; ++i) {
        const Rgb8 c = kVga16[p.idx[i]];
        out[i] = p.clear[i] ? 0u : 0xFF000000u | (c.r << 16) | (c.g << 8) | c.b;
    }
    return out;
}

std::vector<std::uint8_t> EncodePointerCursor() {
    // The arrow lies along the diagonal from its tip at the hot spot (0, 3).
    const float tipX = 0.5f, tipY = 3.5f;
    const float ux = std::sqrt(0.5f), uy = std::sqrt(0.5f);  // along the shaft
    const float vx = ux, vy = -uy;                           // across it
    const float discR = 8.0f, discAt = 26.5f;
    const float dcx = tipX + ux * discAt, dcy = tipY + uy * discAt;
    std::array<bool, kSize * kSize> white{}, invert{}, shape{};
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const float fx = x + 0.5f - tipX, fy = y + 0.5f - tipY;
            const float along = fx * ux + fy * uy, across = fx * vx + fy * vy;
            const bool head = along >= 0 && along <= 11 && std::fabs(across) <= along * 0.58f;
            const bool shaft = along > 8 && along < discAt && std::fabs(across) <= 1.6f;
            const float dd = std::hypot(x + 0.5f - dcx, y + 0.5f - dcy);
            const bool disc = dd <= discR;
            const int i = y * kSize + x;
            if (disc && dd <= discR - 2.2f) {
                invert[i] = true;
            } else if (head || shaft || disc) {
                white[i] = true;
            }
            shape[i] = head || shaft || disc;
        }
    }
    // A black outline one pixel wide all round the white and the disc.
    std::array<bool, kSize * kSize> black{};
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            if (shape[y * kSize + x]) {
                continue;
            }
            for (int j = -1; j <= 1 && !black[y * kSize + x]; ++j) {
                for (int i = -1; i <= 1; ++i) {
                    const int nx = x + i, ny = y + j;
                    if (nx >= 0 && ny >= 0 && nx < kSize && ny < kSize && shape[ny * kSize + nx]) {
                        black[y * kSize + x] = true;
                        break;
                    }
                }
            }
        }
    }
    // AND 0 / XOR 0 is black, 0/1 white, 1/0 transparent, 1/1 inverts.
    std::array<bool, kSize * kSize> andBits{}, xorBits{};
    for (int i = 0; i < kSize * kSize; ++i) {
        andBits[i] = !(white[i] || black[i]);
        xorBits[i] = white[i] || invert[i];
    }
    return IconFile(2, 0, 3, 1, {{0, 0, 0}, {255, 255, 255}}, PackBits(xorBits), PackBits(andBits));
}

}  // namespace artgen
