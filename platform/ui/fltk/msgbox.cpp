#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <FL/Fl_Box.H>

#include <algorithm>
#include <vector>

#include "platform/ui/backend.h"
#include "platform/ui/boxstyle.h"
#include "platform/ui/fltk/fltkui.h"
#include "platform/ui/fltk/pads.h"
#include "platform/ui/fltk/widgets.h"

namespace {

using uibackend::kAnswerCancel;
using uibackend::kAnswerOk;

// Windows' own measures for a message box at 96 dpi, each enlarged by the
// display scale.
constexpr int kMargin = 12;
constexpr int kIconSize = fltkui::BoxIcon::kSize;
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

struct OpenBox {
    fltkui::ModalWindow* window;
    int depth;  // the modal loop it runs in
};
// The message boxes open now, innermost last.
std::vector<OpenBox> g_openBoxes;

}  // namespace

namespace uibackend {

int RunMessageBox(const char* text, const char* caption, unsigned type) {
    using fltkui::BoxIcon;
    fltkui::OpenDisplay();
    const BoxStyle style = BoxStyleOf(type);
    const bool okCancel = style.okCancel;
    const bool hasIcon = style.icon != uibackend::MessageIcon::Plain;
    const int n = fltkui::DisplayScale();
    const int margin = kMargin * n;
    const int iconSize = kIconSize * n;
    const int buttonWidth = kButtonWidth * n;
    const int buttonHeight = kButtonHeight * n;
    const int buttonGap = kButtonGap * n;

    const Fl_Fontsize fontSize = fltkui::kFontSize * n;
    fl_font(fltkui::kFont, fontSize);
    int textW = 0;
    int textH = 0;
    fl_measure(text, textW, textH, 0);
    const int iconW = hasIcon ? iconSize + kIconGap * n : 0;
    const int contentH = std::max(hasIcon ? iconSize : 0, textH);
    const int buttonCount = okCancel ? 2 : 1;
    const int buttonsW = buttonCount * buttonWidth + (buttonCount - 1) * buttonGap;
    fl_font(FL_HELVETICA_BOLD, kCaptionSize * n);
    const int captionW = static_cast<int>(fl_width(caption)) + kTitleBarExtra * n;
    const int width =
        std::max({margin * 2 + iconW + textW, margin * 2 + buttonsW, captionW, kMinWidth * n});
    const int buttonsY = margin + contentH + kButtonsTop * n;
    const int height = buttonsY + buttonHeight + margin;

    fltkui::ModalWindow window(width, height, caption, kAnswerOk, style.cancelAnswer);
    if (hasIcon) {
        window.add(new BoxIcon(margin, margin, style.icon));
    }
    auto* message = new Fl_Box(margin + iconW, margin + (contentH - textH) / 2, textW, textH);
    window.add(message);
    message->copy_label(text);
    message->labelfont(fltkui::kFont);
    message->labelsize(fontSize);
    message->align(FL_ALIGN_LEFT | FL_ALIGN_TOP | FL_ALIGN_INSIDE);

    const int buttonsX = (width - buttonsW) / 2;
    auto* ok = new fltkui::WinButton(buttonsX, buttonsY, buttonWidth, buttonHeight, "OK", true, 0);
    window.add(ok);
    window.EndOnClick(*ok, kAnswerOk);
    if (okCancel) {
        auto* cancel = new fltkui::WinButton(buttonsX + buttonWidth + buttonGap, buttonsY,
                                             buttonWidth, buttonHeight, "Cancel", false, 0);
        window.add(cancel);
        window.EndOnClick(*cancel, kAnswerCancel);
    }
    Fl::focus(ok);
    // A player with a pad can close the winner's box.
    const fltkui::PadAnswersOk padAnswersOk(window, kAnswerOk);
    g_openBoxes.push_back({&window, fltkui::ModalDepth() + 1});
    fltkui::RunModal(window, (Fl::w() - width) / 2, (Fl::h() - height) / 2);
    g_openBoxes.pop_back();
    return window.Result();
}

void EndMessageBox() {
    // A dialog opened over the box is left alone.
    if (!g_openBoxes.empty() && g_openBoxes.back().depth == fltkui::ModalDepth()) {
        g_openBoxes.back().window->End(kAnswerOk);
    }
}

}  // namespace uibackend
