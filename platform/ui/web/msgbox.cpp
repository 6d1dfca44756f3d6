#include "platform/ui/backend.h"
#include "platform/ui/boxstyle.h"
#include "platform/ui/web/pads.h"
#include "platform/ui/web/webui.h"

namespace uibackend {

int RunMessageBox(const char* text, const char* caption, unsigned type) {
    const BoxStyle style = BoxStyleOf(type);
    const char* icon = style.icon == MessageIcon::Hand       ? "hand"
                       : style.icon == MessageIcon::Question ? "question"
                                                             : "";
    // The page sizes a message box to its text, as Windows does.
    kestrove_web_box_begin(caption, 0, 0, kAnswerOk, style.cancelAnswer);
    kestrove_web_box_message(text, icon, style.okCancel ? 1 : 0);
    // A player with a pad can close the winner's box.
    const webui::PadBoxAnswer padAnswer;
    return webui::RunBox(style.cancelAnswer, true);
}

}  // namespace uibackend
