/*
 * Turns a dialog template into pixel rectangles. CDialogPictures loads the bitmaps first, then
 * passes their sizes to LayoutDialog through a callback, so each loaded picture gets a rectangle
 * of its own size.
 */
#include "platform/ui/dlglayout.h"

PixelRect DialogRectToPixels(int x, int y, int cx, int cy) {
    const int left = DialogUnitsToPixelsX(x);
    const int top = DialogUnitsToPixelsY(y);
    // Sizes are differences of rounded edges: x = 1, cx = 1 gives edges 2 and 3, so width 1, where
    // converting cx alone would give 2.
    return {left, top, DialogUnitsToPixelsX(x + cx) - left, DialogUnitsToPixelsY(y + cy) - top};
}

DialogLayout LayoutDialog(const DialogTemplate& dialog, const BitmapSizeFn& bitmapSize) {
    DialogLayout layout{DialogUnitsToPixelsX(dialog.cx), DialogUnitsToPixelsY(dialog.cy), {}};
    layout.controls.reserve(dialog.controls.size());
    for (const ControlTemplate& control : dialog.controls) {
        PixelRect rect = DialogRectToPixels(control.x, control.y, control.cx, control.cy);
        int width = 0;
        int height = 0;
        if (control.kind == ControlKind::Picture && bitmapSize &&
            bitmapSize(control.bitmapId, width, height)) {
            const int edges = (control.style & kCtlSunken) != 0 ? 2 : 0;
            rect.width = width + edges;
            rect.height = height + edges;
        }
        // Points into the template, which must outlive the layout.
        layout.controls.push_back({&control, rect});
    }
    return layout;
}

// Keeps a reference, so the template must outlive this object too. A bitmap id used twice is
// loaded twice, the later copy replacing the earlier.
CDialogPictures::CDialogPictures(const DialogTemplate& dialog) : m_dialog(dialog) {
    for (const ControlTemplate& control : dialog.controls) {
        if (control.kind == ControlKind::Picture) {
            auto bitmap = std::make_unique<CBitmap>();
            if (bitmap->LoadBitmap(static_cast<unsigned>(control.bitmapId))) {
                m_bitmaps[control.bitmapId] = std::move(bitmap);
            }
        }
    }
}

const CBitmap* CDialogPictures::Find(int bitmapId) const {
    const auto it = m_bitmaps.find(bitmapId);
    return it != m_bitmaps.end() ? it->second.get() : nullptr;
}

DialogLayout CDialogPictures::Layout() const {
    return LayoutDialog(m_dialog, [this](int id, int& w, int& h) {
        const CBitmap* bitmap = Find(id);
        if (bitmap == nullptr) {
            return false;
        }
        w = bitmap->Width();
        h = bitmap->Height();
        return true;
    });
}
