/*
 * Checks the conversion of dialog templates to pixels from the bottom up: the rounding division,
 * single lengths, rectangles, then a complete layout. Each step relies on the rounding of the one
 * before.
 */
#include <gtest/gtest.h>

#include "platform/ui/dlglayout.h"

namespace {

TEST(MulDiv, RoundsHalvesAwayFromZero) {
    struct Case {
        int a, b, c, want;
    };
    // 15 * 6 / 4 is 22.5 and gives 23, and with one negative factor or divisor -23; plain integer
    // division would give 22 and -22.
    const Case cases[] = {
        {15, 6, 4, 23},   {13, 6, 4, 20},   {14, 6, 4, 21},   {5, 13, 8, 8}, {3, 13, 8, 5},
        {-15, 6, 4, -23}, {15, -6, 4, -23}, {15, 6, -4, -23}, {0, 13, 8, 0}, {1, 1, 3, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.want) << c.a << "*" << c.b << "/" << c.c;
    }
}

TEST(DialogUnits, UseBaseUnitsOfSixByThirteen) {
    EXPECT_EQ(DialogUnitsToPixelsX(4), 6);
    EXPECT_EQ(DialogUnitsToPixelsY(8), 13);
    // The three dialogs' client areas.
    EXPECT_EQ(DialogUnitsToPixelsX(242), 363);
    // 143 * 13 / 8 is 232.375 and rounds down, while the width 367 * 6 / 4 below is 550.5 and
    // rounds up to 551.
    EXPECT_EQ(DialogUnitsToPixelsY(143), 232);
    EXPECT_EQ(DialogUnitsToPixelsX(367), 551);
    EXPECT_EQ(DialogUnitsToPixelsY(114), 185);
    EXPECT_EQ(DialogUnitsToPixelsX(146), 219);
    EXPECT_EQ(DialogUnitsToPixelsY(79), 128);
}

TEST(DialogUnits, RectanglesConvertTheirEdgesSoNeighboursMeet) {
    // "UP" ends at x = 79 dialog units and a control beginning there starts
    // on the pixel it ends on.
    const PixelRect up = DialogRectToPixels(51, 44, 28, 14);
    const PixelRect next = DialogRectToPixels(79, 44, 10, 14);
    // The top is 71.5, rounded to 72, and the bottom 94.25, rounded to 94, so the height is 22.
    // Converting the height of 14 by itself would give 23.
    EXPECT_EQ(up, (PixelRect{77, 72, 42, 22}));
    EXPECT_EQ(up.x + up.width, next.x);
}

const ControlTemplate kControls[] = {
    {ControlKind::DefPushButton, 1, "OK", 0, 95, 122, 50, 14, kCtlTabStop, 0},
    {ControlKind::Picture, 1001, nullptr, 112, 22, 45, 15, 13, kCtlSunken, 0},
    {ControlKind::Picture, -1, nullptr, 116, 3, 7, 358, 100, 0, 0},
    {ControlKind::Picture, -1, nullptr, 999, 6, 7, 133, 31, 0, 0},
};
const DialogTemplate kDialog = {1,   "Test", 0x80C800C0,      0, 0,        0,
                                242, 143,    "MS Sans Serif", 8, kControls};

TEST(DialogLayout, PicturesTakeTheirBitmapsSize) {
    // Stands in for the bitmap lookup; returning false for 999 plays a bitmap that cannot be
    // found.
    const DialogLayout layout = LayoutDialog(kDialog, [](int id, int& w, int& h) {
        if (id == 999) {
            return false;
        }
        w = id;  // a size that tells which bitmap was asked for
        h = id / 2;
        return true;
    });
    EXPECT_EQ(layout.width, 363);
    EXPECT_EQ(layout.height, 232);
    ASSERT_EQ(layout.controls.size(), 4u);
    EXPECT_EQ(layout.controls[0].rect, (PixelRect{143, 198, 75, 23}));
    // Bitmap 112 reports 112 by 56, and the sunken edge adds two each way. The template's own 15
    // by 13 is ignored.
    EXPECT_EQ(layout.controls[1].rect, (PixelRect{33, 73, 114, 58})) << "sunken: one pixel a side";
    EXPECT_EQ(layout.controls[2].rect, (PixelRect{5, 11, 116, 58}));
    EXPECT_EQ(layout.controls[3].rect, DialogRectToPixels(6, 7, 133, 31)) << "missing bitmap";
    // The layout points into the template's control array instead of copying it, so the array has
    // to outlive the layout.
    EXPECT_EQ(layout.controls[1].control, &kControls[1]);
}

}  // namespace
