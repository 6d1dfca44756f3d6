#include <algorithm>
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
    std::vector<std::uint8_t> idx;
    std::vector<bool> clear;
};

// The face is laid out on the 32 x 32 grid of the program's icon, as shapes
// that any point of the grid can be tested against.
constexpr float kFaceX = 15.5f, kFaceY = 16.0f;
constexpr int kTransparent = -1;

// A face a little wider than tall, with a heavy jaw: 1 at its edge.
float FaceDistance(float fx, float fy) {
    return std::hypot((fx - kFaceX) / 15.2f, (fy - kFaceY) / (fy < kFaceY ? 15.0f : 15.6f));
}

// Eyes: grey slants, dropping towards the nose.
bool InEye(float fx, float fy) {
    for (int side = -1; side <= 1; side += 2) {
        const float ex = kFaceX + side * 7.0f, ey = 13.5f;
        // The eye's top edge slopes down towards the middle: angry.
        const float u = (fx - ex) * side;  // outward positive
        const float top = ey - 2.2f + (-u) * 0.55f;
        const float bottom = ey + 2.6f;
        if (std::fabs(u) <= 4.6f && fy >= top && fy <= bottom &&
            std::hypot(u / 4.8f, (fy - ey) / 3.6f) <= 1.15f) {
            return true;
        }
    }
    return false;
}

// The black outline round the eyes reaches one grid unit, looked for in
// steps of the given size.
bool NearEye(float fx, float fy, float step) {
    const int n = static_cast<int>(1.0f / step + 1e-3f);
    for (int j = -n; j <= n; ++j) {
        for (int i = -n; i <= n; ++i) {
            if (InEye(fx + i * step, fy + j * step)) {
                return true;
            }
        }
    }
    return false;
}

bool InDisc(float fx, float fy, float ox, float oy, float r) {
    return std::hypot(fx - ox, fy - oy) < r;
}

// Teeth two units wide with a gap of one, from..to along a row.
bool InTeeth(float fx, float fy, float from, float to, float top, float bottom) {
    const float t = std::fmod(fx - from, 3.0f);
    return fy >= top && fy < bottom && fx >= from && fx < to && t >= 0.1f && t < 1.9f;
}

// The colour at one point of the grid, or kTransparent. threshold is the
// ordered dither's value for the pixel the point belongs to.
int FaceColour(float fx, float fy, float threshold, float outlineStep) {
    const float d = FaceDistance(fx, fy);
    if (d > 1.0f) {
        return kTransparent;
    }
    // Heavy brows over the eyes, sloping down to the nose.
    const float fromEdge = fx < kFaceX ? fx : kSize - fx;
    if (fromEdge >= 6.0f && fromEdge < 14.0f && std::fabs(fy - (6.5f + fromEdge / 2)) < 1.0f) {
        return kBlackI;
    }
    // The mouth: an open black grimace, wide at the top, with a row of white
    // teeth above and a shorter row below.
    if (InTeeth(fx, fy, 9.0f, 23.0f, 20.0f, 22.0f) || InTeeth(fx, fy, 11.0f, 21.0f, 25.0f, 26.0f)) {
        return kWhiteI;
    }
    const float mouthSide = 7.8f + (fy - 19.5f) * 0.3f;
    if (fy >= 19.0f && fy < 27.0f && fx >= mouthSide && fx <= kSize - mouthSide) {
        return kBlackI;
    }
    // A glint of shade at each eye's outer corner, and the pupils.
    if (InDisc(fx, fy, 6.5f, 14.5f, 0.6f) || InDisc(fx, fy, 25.5f, 14.5f, 0.6f)) {
        return kGrey;
    }
    if (InDisc(fx, fy, 10.5f, 14.0f, 1.0f) || InDisc(fx, fy, 21.0f, 14.0f, 1.0f)) {
        return kBlackI;
    }
    if (InEye(fx, fy)) {
        return kSilver;
    }
    if (NearEye(fx, fy, outlineStep)) {
        return kBlackI;
    }
    if (d > 0.93f) {
        return kMaroon;  // the rim
    }
    // Darker red across the top and down the right side, violet at the crown.
    if (Clamp01((9.0f - fy) / 7.0f) > threshold) {
        return kPurple;
    }
    const float shade = Clamp01((13.0f - fy) / 11.0f) + Clamp01((fx - 24) / 10.0f) * 0.6f;
    return shade > threshold ? kMaroon : kRed;
}

// At 32 pixels and more each pixel takes the colour at its centre, so the
// 32-pixel icon is the program's own; smaller icons take the commonest colour
// of several points a pixel, so that thin lines neither vanish nor thicken.
// The shading is a one-pixel dither at every size.
IconPixels DrawIcon(int size) {
    static const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    const float unit = static_cast<float>(kSize) / size;  // grid units per pixel
    const int samples = size < kSize ? 4 : 1;             // per pixel and axis
    const float step = unit / samples;
    IconPixels p{std::vector<std::uint8_t>(size * size, kBlackI),
                 std::vector<bool>(size * size, true)};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float threshold = (kBayer[y % 4][x % 4] + 0.5f) / 16.0f;
            std::array<int, 17> votes{};  // 16 colours, then transparent
            for (int j = 0; j < samples; ++j) {
                for (int i = 0; i < samples; ++i) {
                    const int c = FaceColour(x * unit + (i + 0.5f) * step,
                                             y * unit + (j + 0.5f) * step, threshold, step);
                    ++votes[c == kTransparent ? 16 : c];
                }
            }
            const int best =
                static_cast<int>(std::max_element(votes.begin(), votes.end()) - votes.begin());
            if (best != 16) {
                p.idx[y * size + x] = static_cast<std::uint8_t>(best);
                p.clear[y * size + x] = false;
            }
        }
    }
    return p;
}

}  // namespace

std::vector<std::uint8_t> EncodeMainIcon() {
    const IconPixels p = DrawIcon(kSize);
    std::vector<std::uint8_t> xorBits;
    for (int y = kSize - 1; y >= 0; --y) {
        for (int x = 0; x < kSize; x += 2) {
            xorBits.push_back(
                static_cast<std::uint8_t>(p.idx[y * kSize + x] << 4 | p.idx[y * kSize + x + 1]));
        }
    }
    std::array<bool, kSize * kSize> clear{};
    std::copy(p.clear.begin(), p.clear.end(), clear.begin());
    return IconFile(1, 0, 0, 4, kVga16, xorBits, PackBits(clear));
}

std::vector<std::uint32_t> MainIconArgb(int size) {
    const IconPixels p = DrawIcon(size);
    std::vector<std::uint32_t> out(size * size);
    for (int i = 0; i < size * size; ++i) {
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
