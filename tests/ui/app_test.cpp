/*
 * Runs the application's real entry point, AfxWinMain, against the headless backend. A test first
 * queues script steps and the answers for the boxes they open, then calls RunApp, which returns
 * once the loop has ended. It then compares the exit code, the frame's trace and the backend's
 * log.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/ui/ui_fixture.h"

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

namespace {

// Starts as the game does: the frame is made hidden, stored, then shown.
class CTestApp : public CWinApp {
public:
    BOOL InitInstance() override {
        m_pMainWnd = OpenTraceFrame(trace, deleted);
        m_pMainWnd->ShowWindow(SW_SHOWNORMAL);
        return TRUE;
    }

    std::vector<std::string> trace;
    bool deleted = false;
};

class AppTest : public UiTest {
protected:
    int RunApp() {
        char name[] = "kestrove";
        char* argv[] = {name, nullptr};
        return AfxWinMain(1, argv);
    }

    void TearDown() override {
        // The quit path leaves the window to the end of the process, as Windows does.
        if (!app.deleted && app.m_pMainWnd != nullptr) {
            // OpenTraceFrame was given the deleted flag, and a window that was closed has already
            // set it. Without that check it would be deleted twice.
            delete app.m_pMainWnd;
        }
        UiTest::TearDown();
    }

    CTestApp app;
};

TEST_F(AppTest, ConfirmedExitEndsTheLoopWithTwoAndKeepsTheWindow) {
    // The step is only queued here and runs inside the loop. The answer is queued as well, ready
    // for the question the command asks.
    headless::Script([] { headless::ChooseCommand(ID_FILE_EXIT); });
    headless::PushAnswer(IDOK);
    EXPECT_EQ(RunApp(), 2);
    EXPECT_FALSE(app.deleted);
    EXPECT_THAT(headless::Log(), Not(Contains("DestroyFrame")));
}

TEST_F(AppTest, CancelledExitGoesOnUntilTheWindowIsClosed) {
    headless::Script([] { headless::ChooseCommand(ID_FILE_EXIT); });
    headless::PushAnswer(IDCANCEL);
    // Used only because the cancelled exit keeps the loop going. Closing the window ends it with
    // 0, not 2.
    headless::Script([] { headless::ClickClose(); });
    EXPECT_EQ(RunApp(), 0);
    EXPECT_TRUE(app.deleted);
}

TEST_F(AppTest, LoopPaintsFirstThenRunsTicksAndBoxes) {
    headless::Script([] { headless::ChooseCommand(ID_FILE_NEW); });
    // The log shows a timer of 80, so this step makes it expire exactly once.
    headless::Script([] { headless::AdvanceTime(80); });
    headless::Script([] { headless::ChooseCommand(ID_HELP_ABOUT); });
    headless::PushAnswer(IDOK);
    headless::Script([] { headless::ChooseCommand(ID_FILE_EXIT); });
    headless::PushAnswer(IDOK);
    EXPECT_EQ(RunApp(), 2);
    EXPECT_THAT(app.trace, ElementsAre("paint", "new", "timer 1", "paint", "about 1"));
    EXPECT_THAT(
        headless::Log(),
        ElementsAre("OpenFrame 'Kestrove Trail Version' 0,0 600x440 fixed menu 108 cursor "
                    "104 icon 117",
                    "ShowFrame 1", "Present 600x440", "SetTimer 1 80", "Invalidate",
                    "Present 600x440", "KillTimer 1", "Dialog 119", "KillTimer 1",
                    "MessageBox 'Are You Sure you want to Exit ?' 'Question' 0x21", "PostQuit 2"));
}

TEST_F(AppTest, LoopThatRunsOutOfScriptIsReported) {
    EXPECT_EQ(RunApp(), -1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], ::testing::HasSubstr("ran out of script"));
    errors.clear();
}

TEST_F(AppTest, FailedInitInstanceEndsWithoutALoop) {
    struct CFailingApp : CWinApp {
        BOOL InitInstance() override { return FALSE; }
    };
    {
        // Constructed after the fixture's app, this is the one AfxWinMain runs; the empty log
        // shows that no frame was opened.
        CFailingApp failing;
        EXPECT_EQ(RunApp(), 0);
    }
    EXPECT_THAT(headless::Log(), ::testing::IsEmpty());
}

TEST(AppName, IsTheExecutablesNameWithoutItsExtension) {
    EXPECT_STREQ(AfxGetAppName(), "kestrove-ui-tests");
    CWinApp named("Ombrix");
    EXPECT_STREQ(AfxGetAppName(), "Ombrix");
}

TEST(AppName, ComesFromThePathLessDirectoryAndExtension) {
    // Both kinds of slash end the directory part. Only the last extension goes, so kestrove.v2.exe
    // keeps its ".v2", and a leading dot does not start an extension.
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\Games\\Kestrove.exe", "Kestrove"},
        {"/usr/games/kestrove", "kestrove"},
        {"./build/kestrove.v2.exe", "kestrove.v2"},
        {"kestrove", "kestrove"},
        {"/opt/.hidden", ".hidden"},
    };
    for (const auto& [path, name] : cases) {
        EXPECT_EQ(AppNameFromPath(path), name) << path;
    }
}

}  // namespace
