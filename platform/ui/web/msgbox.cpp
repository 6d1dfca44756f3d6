#include "platform/ui/backend.h"
#include "platform/ui/web/webui.h"

namespace {

constexpr int kAnswerOk = 1;
constexpr int kAnswerCancel = 2;
constexpr unsigned kButtonsMask = 0x0F;
constexpr unsigned kOkCancel = 0x01;
constexpr unsigned kIconMask = 0xF0;
constexpr unsigned kIconHand = 0x10;
constexpr unsigned kIconQuestion = 0x20;

}  // namespace

namespace uibackend {

int RunMessageBox(const char* text, const char* caption, unsigned type) {
    const bool okCancel = (type & kButtonsMask) == kOkCancel;
    const unsigned iconBits = type & kIconMask;
    const int icon = iconBits == kIconHand ? 1 : iconBits == kIconQuestion ? 2 : 0;
    // An OK-only box has nothing to cancel: Escape and the close box mean OK.
    const int cancelResult = okCancel ? kAnswerCancel : kAnswerOk;
    // The page sizes a message box to its text, as Windows does.
    kestrove_web_box_begin(caption, 0, 0, kAnswerOk, cancelResult);
    kestrove_web_box_message(text, icon, okCancel ? 1 : 0);
    return webui::RunBox(cancelResult);
}

}  // namespace uibackend
