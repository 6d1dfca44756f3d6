#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/gdi/bitmap.h"
#include "res/templates/templates.h"

// Where a dialog's controls lie in pixels. Templates measure in dialog units
// of their font; MS Sans Serif 8 has base units of 6 x 13 pixels, so x pixels
// = dlu * 6 / 4 and y pixels = dlu * 13 / 8, rounded as MulDiv rounds.

// a * b / c rounded to the nearest integer, halves away from zero; -1 when c
// is 0, as Windows' MulDiv answers.
constexpr int MulDiv(int a, int b, int c) {
    if (c == 0) {
        return -1;
    }
    const long long product = static_cast<long long>(a) * b;
    const long long divisor = c < 0 ? -static_cast<long long>(c) : c;
    const long long magnitude = ((product < 0 ? -product : product) + divisor / 2) / divisor;
    return static_cast<int>((product < 0) != (c < 0) ? -magnitude : magnitude);
}

constexpr int kDialogBaseUnitX = 6;
constexpr int kDialogBaseUnitY = 13;

constexpr int DialogUnitsToPixelsX(int dlu) {
    return MulDiv(dlu, kDialogBaseUnitX, 4);
}
constexpr int DialogUnitsToPixelsY(int dlu) {
    return MulDiv(dlu, kDialogBaseUnitY, 8);
}

struct PixelRect {
    int x, y, width, height;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// A rectangle in dialog units to pixels. Its edges are converted, as
// MapDialogRect does, so neighbouring controls meet as they do in dialog units.
PixelRect DialogRectToPixels(int x, int y, int cx, int cy);

struct ControlLayout {
    const ControlTemplate* control;
    PixelRect rect;
};

struct DialogLayout {
    int width, height;                    // the client area
    std::vector<ControlLayout> controls;  // in template order
};

// Gives a bitmap's size; false when there is no such bitmap.
using BitmapSizeFn = std::function<bool(int bitmapId, int& width, int& height)>;

// A picture takes its bitmap's size, plus a one-pixel sunken edge on each side
// when it has one; a missing bitmap leaves the template's size.
DialogLayout LayoutDialog(const DialogTemplate& dialog, const BitmapSizeFn& bitmapSize);

// The bitmaps of a dialog's pictures, loaded once for one showing, and the
// dialog laid out with their sizes. Every backend draws a dialog from these.
class CDialogPictures {
public:
    explicit CDialogPictures(const DialogTemplate& dialog);

    // The picture's bitmap, or null when it could not be loaded.
    const CBitmap* Find(int bitmapId) const;
    DialogLayout Layout() const;

private:
    const DialogTemplate& m_dialog;
    std::map<int, std::unique_ptr<CBitmap>> m_bitmaps;
};
