/*
 * Paints the playfield, the title, the About and Credits banners and the two players' emblems. The
 * playfield, title and About backgrounds are computed pixel by pixel from noise with fixed seeds,
 * so a rerun gives the same picture. Lettering then follows in a set order: Fit or Render makes a
 * mask, Grow widens a copy of it for the edge, and Letter blends the edge first and the face over
 * it. The emblems instead stack simple shapes in a layer, which is finally cut into a white image.
 */
#include <cmath>
#include <string>

#include "art.h"
#include "font.h"
#include "noise.h"
#include "shapes.h"

namespace artgen {

Layer DrawAntBody(int player, int size, float scale);

namespace {

// Places a text mask's coverage into a picture with a colour per pixel.
template <typename ColourFn>
void Letter(Image& img, const TextMask& m, int left, int top, ColourFn colour) {
    for (int y = 0; y < m.h; ++y) {
        for (int x = 0; x < m.w; ++x) {
            const float a = m.at(x, y);
            if (a > 0) {
                img.Blend(left + x, top + y, colour(x, y), a);
            }
        }
    }
}

// Coverage of the mask grown by r pixels (a round brush), for outlines.
TextMask Grow(const TextMask& m, float r) {
    // The copy supplies size and baseline, while the loops read m, so growth does not feed on
    // itself. The mask keeps its size, so its margin must be at least r or the outline is cut off.
    TextMask out = m;
    const int k = static_cast<int>(std::ceil(r));
    for (int y = 0; y < m.h; ++y) {
        for (int x = 0; x < m.w; ++x) {
            float best = 0;
            for (int j = -k; j <= k; ++j) {
                for (int i = -k; i <= k; ++i) {
                    const float d = std::hypot(float(i), float(j));
                    // The brush has a soft rim one pixel wide: with r = 3 a neighbour 2 pixels
                    // away counts in full, one 3 pixels away counts half, and from 3.5 on nothing
                    // counts.
                    if (d <= r + 0.5f) {
                        best = std::max(best, m.at(x + i, y + j) * Clamp01(r + 0.5f - d));
                    }
                }
            }
            out.cov[y * m.w + x] = best;
        }
    }
    return out;
}

// Renders text whose width fits maxWidth, starting from a wished cap height.
TextMask Fit(const Font& font, const std::string& text, float capHeight, float tracking,
             int maxWidth, int margin) {
    TextMask m = font.Render(text, capHeight, tracking, margin);
    if (m.w > maxWidth) {
        // The margin does not scale with the letters, so it is taken off both widths first. With
        // margin 30 and maxWidth 560, a mask 660 wide gives k = 500 / 600, and a cap height of 86
        // becomes about 72.
        const float k = static_cast<float>(maxWidth - 2 * margin) / (m.w - 2 * margin);
        m = font.Render(text, capHeight * k, tracking * k, margin);
    }
    return m;
}

Rgb Fire(float heat) {
    heat = Clamp01(heat);
    if (heat < 0.3f) {
        return Mix(Rgb{120, 10, 4}, Rgb{212, 40, 8}, heat / 0.3f);
    }
    if (heat < 0.6f) {
        return Mix(Rgb{212, 40, 8}, Rgb{250, 132, 16}, (heat - 0.3f) / 0.3f);
    }
    if (heat < 0.85f) {
        return Mix(Rgb{250, 132, 16}, Rgb{255, 214, 56}, (heat - 0.6f) / 0.25f);
    }
    return Mix(Rgb{255, 214, 56}, Rgb{255, 250, 200}, (heat - 0.85f) / 0.15f);
}

}  // namespace

Image PaintPlayfield() {
    Image img(600, 440);
    // Direction towards the light, with y pointing down. Its length is 1, which keeps facing below
    // within -1..1.
    const float kLdx = -0.6f, kLdy = -0.8f;
    for (int y = 0; y < img.h; ++y) {
        for (int x = 0; x < img.w; ++x) {
            const float fx = x + 0.5f, fy = y + 0.5f;
            // Warp the lattice a little so the cells are not a grid of blobs.
            const float wx = fx + 7 * (Fbm(fx * 0.02f, fy * 0.02f, 3, 2) - 0.5f);
            // The same position with another seed gives a shift independent of the one in x; each
            // is at most 3.5 pixels either way.
            const float wy = fy + 7 * (Fbm(fx * 0.02f, fy * 0.02f, 4, 2) - 0.5f);
            const Cells c = Voronoi(wx, wy, 28.0f, 0.95f, 1234);
            // Distance-like measure to the cell's border that shrinks where two
            // borders meet, which rounds the corners.
            const float e12 = std::max(c.f2 - c.f1, 0.01f), e13 = std::max(c.f3 - c.f1, 0.01f);
            // With e13 large the result is about e12, so a straight border is unchanged. Where
            // both are 3 it drops to about 2.2, which pulls the corner inwards. The floor of 0.01
            // above prevents a division by zero.
            const float edge = 1 / std::sqrt(1 / (e12 * e12) + 1 / (e13 * e13) * 0.8f);
            // 0 at the bright upper middle, 1 in the lower left corner.
            const float toCorner =
                ((300 - fx) * 300 + (fy - 60) * 380) / (300.0f * 300 + 380 * 380);
            const float radial = std::hypot((fx - 300) / 430, (fy - 60) / 420);
            // Two gradients are added: the lower left corner reaches 1 after clamping, while the
            // lower right one, with toCorner near 0.23, ends near 0.72.
            const float t = Clamp01(0.6f * Clamp01(toCorner) + 0.55f * radial - 0.05f);
            // Hashing the cell's id gives the whole cell one shift, at most 0.08 in tc, so
            // neighbours differ in tone but a cell has no step inside it.
            const float vary = Hash2(c.id, 0, 77) - 0.5f;
            const float tc = Clamp01(t + vary * 0.16f);
            Rgb cell = tc < 0.5f ? Mix(Rgb{255, 246, 150}, Rgb{252, 200, 70}, tc / 0.5f)
                                 : Mix(Rgb{252, 200, 70}, Rgb{236, 120, 34}, (tc - 0.5f) / 0.5f);
            // Rounded: a pillow lit from the upper left, shaded to the lower right.
            const float vx = wx - c.cx, vy = wy - c.cy;
            // At least 1, so that near the feature point facing fades to 0 instead of dividing by
            // zero.
            const float vl = std::max(1.0f, std::hypot(vx, vy));
            // Full strength at the border and gone 8 pixels inside, which leaves the middle of a
            // large cell flat.
            const float bevel = 1 - SmoothStep(0.0f, 8.0f, edge);
            const float facing = (vx * kLdx + vy * kLdy) / vl;
            const Rgb shadow = Mix(cell, Rgb{196, 84, 20}, 0.55f);
            Rgb col = facing > 0 ? Mix(cell, Rgb{255, 252, 226}, bevel * facing * 0.6f)
                                 : Mix(cell, shadow, bevel * -facing * 0.9f);
            const float grain = Fbm(fx * 0.3f, fy * 0.3f, 9, 2);
            col = Mix(col, Mix(col, Rgb{230, 130, 40}, 0.5f), grain * 0.25f);
            // The seams between the cells.
            const Rgb seam = Mix(Rgb{226, 88, 24}, Rgb{156, 34, 12}, t);
            // The seam goes on last so that it covers bevel and grain: pure seam up to an edge
            // value of 1.4, pure cell from 3. Its colour uses t, not tc, so it does not jump from
            // cell to cell.
            col = Mix(seam, col, SmoothStep(1.4f, 3.0f, edge));
            img.at(x, y) = col;
        }
    }
    return img;
}

// The flag is not read until the artwork is complete, and the seeds are fixed, so both variants
// have the same pixels wherever the extra lines do not reach. main relies on this when it maps the
// lettered picture to the plain one's palette.
Image PaintTitle(bool withAuthor) {
    Image img(600, 400);
    for (int y = 0; y < img.h; ++y) {
        for (int x = 0; x < img.w; ++x) {
            const float fx = x + 0.5f, fy = y + 0.5f;
            const float n = Fbm(fx * 0.03f, fy * 0.03f, 51, 5);
            const float grain = Fbm(fx * 0.35f, fy * 0.35f, 52, 2);
            // Distance of the noise from its middle value. It is near 0 along thin winding
            // contours, and those become the cracks.
            const float ridge = std::fabs(Fbm(fx * 0.012f, fy * 0.012f, 53, 4) - 0.5f);
            const float pits = ValueNoise(fx * 0.9f, fy * 0.9f, 54);
            Rgb stone = Mix(Rgb{22, 20, 22}, Rgb{80, 72, 68}, Clamp01(n * 1.3f - 0.2f));
            stone = Mix(stone, Scale(stone, 1.4f), grain * 0.55f);
            // Rough grain: pits and flecks a pixel or two across.
            stone =
                Mix(stone, Scale(stone, pits > 0.5f ? 1.25f : 0.7f), std::fabs(pits - 0.5f) * 1.2f);
            // Darkest on the contour itself and fading out at 0.02: a ridge of 0.005 is mixed
            // three quarters of the way to near black.
            if (ridge < 0.02f) {
                stone = Mix(stone, Rgb{8, 6, 8}, (0.02f - ridge) / 0.02f);
            }
            // Lit upper edges of the cracks give the stone some relief.
            const float ridgeAbove =
                std::fabs(Fbm(fx * 0.012f, (fy + 1.5f) * 0.012f, 53, 4) - 0.5f);
            // The second sample lies 1.5 pixels further down the picture, so a pixel is lit when
            // it is outside a crack that begins just beneath it.
            if (ridge >= 0.02f && ridgeAbove < 0.02f) {
                stone = Mix(stone, Rgb{110, 100, 94}, 0.5f);
            }
            Rgb col = stone;
            if (y < 40) {
                // The band has rows 0 to 39, so dividing by 39 brings the last row to exactly 1.
                // The lower band, rows 360 to 399, does the same.
                const float t = y / 39.0f;
                Rgb band = Mix(Rgb{40, 70, 190}, Rgb{16, 28, 110}, t);
                band = Mix(band, Scale(band, 1.4f), (n - 0.5f) + grain * 0.3f);
                col = band;
                if (y >= 37) {
                    col = Mix(Rgb{10, 14, 50}, band, 0.3f);
                }
                if (y == 0) {
                    col = Mix(band, Rgb{150, 180, 255}, 0.5f);
                }
            } else if (y >= 360) {
                const float t = (y - 360) / 39.0f;
                Rgb band = Mix(Rgb{110, 14, 10}, Rgb{190, 34, 22}, t);
                band = Mix(band, Scale(band, 1.35f), (n - 0.5f) + grain * 0.3f);
                col = band;
                if (y <= 361) {
                    col = Mix(Rgb{255, 120, 90}, band, 0.45f);
                }
            }
            img.at(x, y) = col;
        }
    }

    const Font font(FontPath("DejaVuSerif-Bold.ttf"));
    // The margin of 30 is working space: the flames below look up to 30 rows down for a letter and
    // are drawn within this mask, so a smaller margin would cut them off.
    const TextMask title = Fit(font, "KESTROVE", 86, 6, 560, 30);
    const int left = (600 - title.w) / 2;
    // Puts the baseline on row 128 whatever height Fit settled on.
    const int top = 128 - title.baseline;
    const TextMask halo = Grow(title, 3.0f);
    // Tongues of flame rise from the letters.
    for (int y = 0; y < title.h; ++y) {
        for (int x = 0; x < title.w; ++x) {
            if (title.at(x, y) > 0.5f) {
                continue;
            }
            float tongue = 0;
            for (int k = 1; k <= 30; ++k) {
                // Sideways shift of up to 2.5 pixels that depends on the row being looked at, so a
                // tongue bends as it climbs.
                const float sway = 5.0f * (ValueNoise(x * 0.07f, (y + k) * 0.06f, 61) - 0.5f);
                const float src = title.at(static_cast<int>(x + sway), y + k);
                if (src > 0.5f) {
                    // Tall and short tongues, flickering at two scales.
                    const float streak = 0.65f * ValueNoise(x * 0.11f, 3.7f, 62) +
                                         0.35f * ValueNoise(x * 0.37f, y * 0.04f, 64);
                    // The divisor is the flame's height above the letter, from 5 to 39 rows. With
                    // streak 0.5 it is 13.5, so a pixel 6 rows above solid ink gets about 0.56.
                    // Beyond that height the value is negative and max drops it.
                    tongue = std::max(tongue, (1 - k / (5 + 34 * streak * streak)) * src);
                }
            }
            if (tongue > 0) {
                img.Blend(left + x, top + y, Fire(0.2f + 0.5f * tongue), Clamp01(tongue * 1.6f));
            }
        }
    }
    // Order matters here: the shifted black shadow, then the dark red rim, then the face. The two
    // halos also cover the roots of the flames, which separates the letters from the fire.
    Letter(img, halo, left + 2, top + 3, [](int, int) { return Rgb{0, 0, 0}; });
    Letter(img, halo, left, top, [](int, int) { return Rgb{40, 6, 2}; });
    Letter(img, title, left, top, [&](int x, int y) {
        // 0 at 86 rows above the baseline and 1 on it, so the letters grow hotter downwards: heat
        // runs from about 0.35 to 0.9, and turbulence moves it by up to 0.25.
        const float v = static_cast<float>(y - (title.baseline - 86)) / 86;
        const float turb = Fbm(x * 0.06f, y * 0.02f - 1.5f, 63, 4);
        const float heat = 0.35f + 0.55f * v + 0.5f * (turb - 0.5f);
        return Fire(heat);
    });

    if (withAuthor) {
        const Font sans(FontPath("DejaVuSans.ttf"));
        const char* lines[3] = {"A game by Tarnwick Softworks",
                                "Written and drawn by Orla Pennyquick", "Version 1.0"};
        int y = 210;
        for (const char* line : lines) {
            // The margin of 2 is just enough for the Grow by 1.5 below, whose brush fades to
            // nothing at 2 pixels.
            const TextMask m = sans.Render(line, 14, 0.5f, 2);
            const int lx = (600 - m.w) / 2;
            Letter(img, Grow(m, 1.5f), lx + 1, y + 1, [](int, int) { return Rgb{0, 0, 0}; });
            Letter(img, m, lx, y, [](int, int) { return kWhite; });
            y += 34;
        }
    }
    return img;
}

Image PaintAbout() {
    Image img(200, 50);
    for (int y = 0; y < img.h; ++y) {
        for (int x = 0; x < img.w; ++x) {
            const float n = Fbm(x * 0.08f, y * 0.08f, 71, 4);
            const float m = Fbm(x * 0.3f, y * 0.3f, 72, 2);
            // Stretches the contrast: noise below about 0.19 gives plain blue and above about 0.81
            // plain purple.
            Rgb col = Mix(Rgb{44, 52, 150}, Rgb{112, 54, 160}, Clamp01(n * 1.6f - 0.3f));
            col = Mix(col, Scale(col, 0.7f), m * 0.6f);
            img.at(x, y) = col;
        }
    }
    const Font serif(FontPath("DejaVuSerif-Bold.ttf"));
    const TextMask m = Fit(serif, "Kestrove", 25, 1, 186, 3);
    // The baseline lands on row 37, so capitals 25 pixels tall fill rows 12 to 36 and sit in the
    // middle of the 50.
    const int left = (200 - m.w) / 2, top = 25 + 12 - m.baseline;
    Letter(img, Grow(m, 1.2f), left + 1, top + 2, [](int, int) { return Rgb{16, 8, 30}; });
    Letter(img, m, left, top, [&](int, int y) {
        const float t = static_cast<float>(y) / m.h;
        return Mix(Rgb{255, 196, 80}, Rgb{232, 96, 16}, t);
    });
    return img;
}

Image PaintCredits() {
    Image img(530, 163, kBlack);
    const Font sans(FontPath("DejaVuSans-Bold.ttf"));
    const Font script(kScriptFont);
    const int kLogoMargin = 4, kLineMargin = 2;
    const TextMask logo = Fit(sans, "TARNWICK", 70, 4, 460, kLogoMargin);
    const TextMask reg = sans.Render("\u00AE", 16, 0, 1);
    const TextMask line = script.Render("Softworks proudly presents", 19, 0.4f, kLineMargin);

    // The Credits dialog's OK button lies over the middle of the picture from
    // row 132 down, so the word and the script line beneath it are centred in
    // the black above the button. The steel edge reaches 2 pixels past the ink.
    const int kButtonTop = 132, kEdge = 2, kGap = 13;
    // Ink heights leave out the margins, which would otherwise count as visible space. For
    // example, inks of 52 and 20 make a block of 2 + 52 + 2 + 13 + 20 = 89 rows, so inkTop is (132
    // - 89) / 2 = 21.
    const int logoInk = logo.h - 2 * kLogoMargin, lineInk = line.h - 2 * kLineMargin;
    const int inkTop = (kButtonTop - (kEdge + logoInk + kEdge + kGap + lineInk)) / 2;
    // Masks are placed by their corner, so the margin is subtracted to bring the ink itself to the
    // computed row. The shift of 10 to the left leaves space for the small mark drawn at the
    // logo's right edge.
    const int left = (530 - logo.w) / 2 - 10, top = inkTop + kEdge - kLogoMargin;
    const int lineTop = inkTop + kEdge + logoInk + kEdge + kGap - kLineMargin;

    const float capTop = static_cast<float>(logo.baseline - 70);
    // A dark steel edge sets the chrome off from the black.
    Letter(img, Grow(logo, 1.6f), left, top, [](int, int) { return Rgb{52, 58, 74}; });
    Letter(img, logo, left, top, [&](int, int y) {
        // Chrome: a bright sky above a dark horizon, a lighter floor below.
        const float t = Clamp01((y - capTop) / 70.0f);
        if (t < 0.5f) {
            return Mix(Rgb{250, 252, 255}, Rgb{150, 156, 168}, t / 0.5f);
        }
        // Unlike the ramps elsewhere, the colours do not meet at 0.5 or 0.56. These sudden steps
        // are what reads as a reflected horizon, so smoothing them would lose the metal look.
        if (t < 0.56f) {
            return Mix(Rgb{60, 62, 72}, Rgb{96, 100, 110}, (t - 0.5f) / 0.06f);
        }
        return Mix(Rgb{110, 114, 126}, Rgb{236, 238, 244}, (t - 0.56f) / 0.44f);
    });
    Letter(img, reg, left + logo.w - 2, top + 2, [](int, int) { return Rgb{200, 204, 212}; });
    Letter(img, line, (530 - line.w) / 2, lineTop, [](int, int) { return kWhite; });
    return img;
}

Image PaintEmblem(int player) {
    const int w = player == 1 ? 21 : 19, h = player == 1 ? 19 : 20;
    Image img(w, h, kWhite);
    Layer body(w, h);
    // The centre sits 2 pixels below the middle, which leaves room above the disc for the two
    // rods; the rim of radius 7 still ends inside the picture for both sizes.
    const float cx = w / 2.0f, cy = h / 2.0f + 2.0f, r = 6.0f;
    if (player == 1) {
        const Rgb blue{36, 64, 196}, grey{150, 150, 158};
        // The rods come first, so the discs painted afterwards hide their lower ends. The larger
        // dark disc then stays visible as a rim one pixel wide around the smaller one.
        for (float side : {-1.0f, 1.0f}) {
            PaintShape(
                body,
                [=](float x, float y) {
                    return SdCapsule(x, y, cx + side * 1.5f, cy - r + 1, cx + side * 5.5f, 2.0f,
                                     0.7f);
                },
                [=](float, float) { return grey; });
        }
        PaintShape(
            body, [=](float x, float y) { return SdCircle(x, y, cx, cy, r + 1); },
            [=](float, float) {
                return Rgb{60, 60, 70};
            });
        PaintShape(
            body, [=](float x, float y) { return SdCircle(x, y, cx, cy, r); },
            [=](float x, float y) {
                // A highlight up and left of the centre: 1 at an offset of -2.5 in both
                // directions, falling to 0 five pixels from there.
                const float l = Clamp01(1 - std::hypot(x - cx + 2.5f, y - cy + 2.5f) / 5);
                return Mix(blue, grey, l);
            });
    } else {
        const Rgb red{132, 14, 14}, grey{160, 156, 156}, tip{232, 24, 24};
        for (float side : {-1.0f, 1.0f}) {
            // The rod's end is also the centre of the small bright disc painted after it, so the
            // two must share these values.
            const float tx = cx + side * 5.5f, ty = 2.2f;
            PaintShape(
                body,
                [=](float x, float y) {
                    return SdCapsule(x, y, cx + side * 2, cy - r + 1, tx, ty, 0.7f);
                },
                [=](float, float) {
                    return Rgb{70, 10, 10};
                });
            PaintShape(
                body, [=](float x, float y) { return SdCircle(x, y, tx, ty, 1.2f); },
                [=](float, float) { return tip; });
        }
        PaintShape(
            body, [=](float x, float y) { return SdCircle(x, y, cx, cy, r + 1); },
            [=](float, float) {
                return Rgb{60, 6, 6};
            });
        PaintShape(
            body, [=](float x, float y) { return SdCircle(x, y, cx, cy, r); },
            [=](float, float) { return red; });
        PaintShape(
            body, [=](float x, float y) { return SdCircle(x, y, cx - 2, cy - 2, 1.8f); },
            [=](float, float) { return grey; });
    }
    CutInto(body, img, 0, 0, kWhite);
    return img;
}

}  // namespace artgen
