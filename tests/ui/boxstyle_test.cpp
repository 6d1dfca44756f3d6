#include <gtest/gtest.h>

#include "platform/ui/boxstyle.h"
#include "platform/ui/uidefs.h"

namespace {

using uibackend::MessageIcon;

// The game's boxes and what their buttons, Escape and the close box answer:
// an OK-only box has nothing to cancel, so Escape means OK there.
TEST(BoxStyle, ButtonsIconAndTheAnswerOfEscapeFollowTheStyleBits) {
    const struct {
        const char* what;
        unsigned type;
        bool okCancel;
        MessageIcon icon;
        int escape;
    } cases[] = {
        {"Reset and Exit", MB_OKCANCEL | MB_ICONQUESTION, true, MessageIcon::Question, IDCANCEL},
        {"Pause", MB_OK | MB_ICONHAND, false, MessageIcon::Hand, IDOK},
        {"the winner", MB_OK, false, MessageIcon::Plain, IDOK},
        {"OK and Cancel, no icon", MB_OKCANCEL, true, MessageIcon::Plain, IDCANCEL},
    };
    for (const auto& c : cases) {
        const uibackend::BoxStyle style = uibackend::BoxStyleOf(c.type);
        EXPECT_EQ(style.okCancel, c.okCancel) << c.what;
        EXPECT_EQ(style.icon, c.icon) << c.what;
        EXPECT_EQ(style.cancelAnswer, c.escape) << c.what;
    }
}

}  // namespace
