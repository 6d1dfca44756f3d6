#include "platform/ui/dlglayout.h"

PixelRect DialogRectToPixels(int x, int y, int cx, int cy) {
    const int left = DialogUnitsToPixelsX(x);
    const int top = DialogUnitsToPixelsY(y);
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
        layout.controls.push_back({&control, rect});
    }
    return layout;
}
