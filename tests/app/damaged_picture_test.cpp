#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/gameapp.h"
#include "platform/ui/headless/headless.h"

namespace {

// This program is built with ants.bmp cut short (tests/res/CMakeLists.txt).
TEST(DamagedPicture, TheGameNamesItInABoxAndEndsWithOneBeforeAnyWindow) {
    headless::Reset();
    // A program that opened its window anyway would find no script to run.
    std::vector<std::string> errors;
    headless::SetErrorHandler([&errors](const std::string& message) { errors.push_back(message); });
    bool frameOpenDuringTheBox = true;
    headless::PushAnswer(IDOK, [&] { frameOpenDuringTheBox = headless::FrameOpen(); });
    CGameApp app;
    char program[] = "kestrove";
    char* argv[] = {program, nullptr};

    EXPECT_EQ(AfxWinMain(1, argv), 1);
    EXPECT_EQ(headless::Log(), (std::vector<std::string>{
                                   "MessageBox 'Cannot decode the picture res/ants.bmp (110).' "
                                   "'kestrove-app-damaged-tests' 0x10"}));
    EXPECT_FALSE(frameOpenDuringTheBox) << "the box has no owner";
    EXPECT_FALSE(headless::FrameOpen());
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_EQ(errors, std::vector<std::string>{});
    headless::SetErrorHandler(nullptr);
}

}  // namespace
