#pragma once

// A message box's look from the Windows MB_ bits that RunMessageBox takes, for
// backends that draw their own boxes.
namespace uibackend {

enum class BoxIcon { Plain, Hand, Question };

struct BoxStyle {
    bool okCancel;  // OK and Cancel; otherwise OK alone
    BoxIcon icon;
    // What Escape and the close box answer: an OK-only box has nothing to
    // cancel, so they mean OK there, as on Windows.
    int cancelAnswer;
};

constexpr int kBoxAnswerOk = 1;
constexpr int kBoxAnswerCancel = 2;

constexpr BoxStyle BoxStyleOf(unsigned type) {
    const bool okCancel = (type & 0x0F) == 0x01;  // MB_OKCANCEL
    const unsigned icon = type & 0xF0;
    return {okCancel,
            icon == 0x10   ? BoxIcon::Hand      // MB_ICONHAND
            : icon == 0x20 ? BoxIcon::Question  // MB_ICONQUESTION
                           : BoxIcon::Plain,
            okCancel ? kBoxAnswerCancel : kBoxAnswerOk};
}

}  // namespace uibackend
