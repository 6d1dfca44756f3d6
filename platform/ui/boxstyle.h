#pragma once

#include "platform/ui/backend.h"

// A message box's look and answers from the Windows MB_ bits that
// RunMessageBox takes, for backends that draw their own boxes.
namespace uibackend {

enum class MessageIcon { Plain, Hand, Question };

struct BoxStyle {
    bool okCancel;  // OK and Cancel; otherwise OK alone
    MessageIcon icon;
    // What Escape and the close box answer: an OK-only box has nothing to
    // cancel, so they mean OK there, as on Windows.
    int cancelAnswer;
};

constexpr BoxStyle BoxStyleOf(unsigned type) {
    const bool okCancel = (type & 0x0F) == 0x01;  // MB_OKCANCEL
    const unsigned icon = type & 0xF0;
    return {okCancel,
            icon == 0x10   ? MessageIcon::Hand      // MB_ICONHAND
            : icon == 0x20 ? MessageIcon::Question  // MB_ICONQUESTION
                           : MessageIcon::Plain,
            okCancel ? kAnswerCancel : kAnswerOk};
}

}  // namespace uibackend
