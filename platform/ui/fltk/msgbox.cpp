#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <FL/Fl_Box.H>

#include <algorithm>

#include "platform/ui/backend.h"
#include "platform/ui/fltk/fltkui.h"
#include "platform/ui/fltk/random.h"
#include "platform/ui/fltk/widgets.h"

namespace {

constexpr int kAnswerOk = 1;
constexpr int kAnswerCancel = 2;
constexpr unsigned kButtonsMask = 0x0F;
constexpr unsigned kOkCancel = 0x01;
constexpr unsigned kIconMask = 0xF0;
constexpr unsigned kIconHand = 0x10;
constexpr unsigned kIconQuestion = 0x20;

// Windows' own measures for a message box at 96 dpi.
constexpr int kMargin = 12;
constexpr int kIconSize = 32;
constexpr int kIconGap = 12;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;
constexpr int kButtonsTop = 16;
constexpr int kMinWidth = 120;
// Windows widens a box for its caption. Window managers letter captions in a
// bold face about this large, and put the window's icon and up to three
// buttons beside it: openbox keeps its minimise and maximise buttons on any
// window.
constexpr Fl_Fontsize kCaptionSize = 13;
constexpr int kTitleBarExtra = 128;

}  // namespace

namespace uibackend {

int RunMessageBox(const char* text, const char* caption, unsigned type) {
    const fltkui::ToolkitRandom random;
    using fltkui::BoxIcon;
    fltkui::OpenDisplay();
    const bool okCancel = (type & kButtonsMask) == kOkCancel;
    const unsigned iconBits = type & kIconMask;
    const bool hasIcon = iconBits == kIconHand || iconBits == kIconQuestion;

    fl_font(fltkui::kFont, fltkui::kFontSize);
    int textW = 0;
    int textH = 0;
    fl_measure(text, textW, textH, 0);
    const int iconW = hasIcon ? kIconSize + kIconGap : 0;
    const int contentH = std::max(hasIcon ? kIconSize : 0, textH);
    const int buttonCount = okCancel ? 2 : 1;
    const int buttonsW = buttonCount * kButtonWidth + (buttonCount - 1) * kButtonGap;
    fl_font(FL_HELVETICA_BOLD, kCaptionSize);
    const int captionW = static_cast<int>(fl_width(caption)) + kTitleBarExtra;
    const int width =
        std::max({kMargin * 2 + iconW + textW, kMargin * 2 + buttonsW, captionW, kMinWidth});
    const int buttonsY = kMargin + contentH + kButtonsTop;
    const int height = buttonsY + kButtonHeight + kMargin;

    // An OK-only box has nothing to cancel: Escape and the close box mean OK.
    fltkui::ModalWindow window(width, height, caption, kAnswerOk,
                               okCancel ? kAnswerCancel : kAnswerOk);
    if (hasIcon) {
        window.add(
            new BoxIcon(kMargin, kMargin,
                        iconBits == kIconHand ? BoxIcon::Kind::Hand : BoxIcon::Kind::Question));
    }
    auto* message = new Fl_Box(kMargin + iconW, kMargin + (contentH - textH) / 2, textW, textH);
    window.add(message);
    message->copy_label(text);
    message->labelfont(fltkui::kFont);
    message->labelsize(fltkui::kFontSize);
    message->align(FL_ALIGN_LEFT | FL_ALIGN_TOP | FL_ALIGN_INSIDE);

    const int buttonsX = (width - buttonsW) / 2;
    auto* ok =
        new fltkui::WinButton(buttonsX, buttonsY, kButtonWidth, kButtonHeight, "OK", true, 0);
    window.add(ok);
    window.EndOnClick(*ok, kAnswerOk);
    if (okCancel) {
        auto* cancel = new fltkui::WinButton(buttonsX + kButtonWidth + kButtonGap, buttonsY,
                                             kButtonWidth, kButtonHeight, "Cancel", false, 0);
        window.add(cancel);
        window.EndOnClick(*cancel, kAnswerCancel);
    }
    Fl::focus(ok);
    fltkui::RunModal(window, (Fl::w() - width) / 2, (Fl::h() - height) / 2);
    return window.Result();
}

}  // namespace uibackend
