#include "platform/ui/backend.h"
#include "platform/ui/boxstyle.h"
#include "platform/ui/web/pads.h"
#include "platform/ui/web/webui.h"

namespace uibackend {

int RunMessageBox(const char* text, const char* caption, unsigned type) {
    const BoxStyle style = BoxStyleOf(type);
    // The page's icon numbers: none, the stop sign, the question mark.
    const int icon = style.icon == BoxIcon::Hand ? 1 : style.icon == BoxIcon::Question ? 2 : 0;
    // The page sizes a message box to its text, as Windows does.
    kestrove_web_box_begin(caption, 0, 0, kBoxAnswerOk, style.cancelAnswer);
    kestrove_web_box_message(text, icon, style.okCancel ? 1 : 0);
    // A player with a pad can close the winner's box.
    const webui::PadBoxAnswer padAnswer;
    return webui::RunBox(style.cancelAnswer);
}

}  // namespace uibackend
