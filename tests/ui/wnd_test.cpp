/*
 * Exercises windows, painting, input, message boxes and modal dialogs against the headless
 * backend. Tests act through the frame or through headless calls, then read the results from two
 * records: trace, filled by the frame's handlers, and the headless log of backend calls. Answers
 * for boxes and dialogs have to be queued before the call that opens them. DialogTest repeats its
 * tests for each dialog class in kDialogCases.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "dialogs/aboutdlg.h"
#include "dialogs/keysetdlg.h"
#include "dialogs/reditsdlg.h"
#include "tests/ui/ui_fixture.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

class WndTest : public UiTest {
protected:
    // frame stays null in tests that do not call Open, and deleted is set once the frame has been
    // destroyed; either way there is nothing to delete.
    void TearDown() override {
        if (frame != nullptr && !deleted) {
            delete frame;
        }
        UiTest::TearDown();
    }

    void Open() { frame = OpenTraceFrame(trace, deleted); }

    std::vector<std::string> trace;
    bool deleted = false;
    CTraceFrame* frame = nullptr;
};

TEST_F(WndTest, CreateOpensTheFrameFromItsClassStyleAndRectangle) {
    Open();
    EXPECT_THAT(headless::Log(),
                ElementsAre("OpenFrame 'Kestrove Trail Version' 0,0 600x440 fixed menu 108 "
                            "cursor 104 icon 117"));
    EXPECT_FALSE(headless::FrameVisible());
}

TEST_F(WndTest, SizableStyleReachesTheBackend) {
    auto* sizable = new CFrameWnd;
    // CRect takes edges, not sizes: 110 - 10 = 100 wide and 220 - 20 = 200 high. The fixture does
    // not know this window, so the test deletes it itself.
    sizable->Create(nullptr, "Any", WS_OVERLAPPEDWINDOW, CRect(10, 20, 110, 220));
    EXPECT_EQ(headless::Log().back(),
              "OpenFrame 'Any' 10,20 100x200 sizable minbox maxbox menu 0 cursor 0 icon 0");
    delete sizable;
    EXPECT_EQ(headless::Log().back(), "DestroyFrame");
}

TEST_F(WndTest, OnlyOneFrameIsOpenAtATime) {
    Open();
    CFrameWnd second;
    EXPECT_FALSE(second.Create(nullptr, "Second", WS_SYSMENU, CRect(0, 0, 10, 10)));
    EXPECT_EQ(second.SetTimer(1, 80), 0u) << "a window that is not on screen has no timers";
}

TEST_F(WndTest, PaintComesFromTheLoopOnceForManyInvalidations) {
    Open();
    frame->ShowWindow(SW_SHOWNORMAL);
    ASSERT_TRUE(headless::DeliverPaint()) << "showing the window must ask for a paint";
    // Two requests merge into one pending paint: the count stays at 1 from the first paint, the
    // next delivery makes it 2, and the one after finds nothing to do.
    frame->InvalidateRect(nullptr, TRUE);
    frame->InvalidateRect(nullptr, TRUE);
    EXPECT_EQ(headless::PresentCount(), 1) << "InvalidateRect must not paint by itself";
    EXPECT_TRUE(headless::DeliverPaint());
    EXPECT_FALSE(headless::DeliverPaint());
    EXPECT_EQ(headless::PresentCount(), 2);
}

TEST_F(WndTest, HiddenWindowIsNotPainted) {
    Open();
    frame->InvalidateRect(nullptr, TRUE);
    EXPECT_FALSE(headless::DeliverPaint());
    frame->ShowWindow(SW_SHOWNORMAL);
    EXPECT_TRUE(headless::DeliverPaint());
}

TEST_F(WndTest, PaintPresentsTheWholeSurfaceOnceWithTheHandlersPixels) {
    Open();
    std::uint32_t* bits = frame->m_bmpPicture.Bits();
    for (int y = 0; y < CTraceFrame::kHeight; ++y) {
        for (int x = 0; x < CTraceFrame::kWidth; ++x) {
            // Each pixel holds its own coordinates: y is at most 439 and fits in the low 12 bits,
            // with x above it. (123, 321) becomes 123 * 4096 + 321 = 504129, so swapped axes or a
            // wrong row length show up in the sampled points.
            bits[y * CTraceFrame::kWidth + x] = static_cast<std::uint32_t>((x << 12) | y);
        }
    }
    frame->ShowWindow(SW_SHOWNORMAL);
    // Drops the entries from opening and showing, so the log compared below holds the paint alone.
    headless::TakeLog();
    headless::DeliverPaint();

    EXPECT_THAT(headless::Log(), ElementsAre("Present 600x440"));
    const headless::Frame& shown = headless::Frames().back();
    ASSERT_EQ(shown.width, 600);
    ASSERT_EQ(shown.height, 440);
    for (auto [x, y] : {std::pair{0, 0}, {599, 0}, {0, 439}, {599, 439}, {123, 321}}) {
        EXPECT_EQ(shown.Pixel(x, y), static_cast<std::uint32_t>((x << 12) | y)) << x << "," << y;
    }
}

// A screen that still shows the last picture puts only what the window layer
// lists as changed; a pixel written through the window's picture by hand must
// be among it, in the paint that wrote it and the one that covers it again.
TEST_F(WndTest, APixelWrittenThroughTheWindowsPictureReachesTheScreen) {
    Open();
    frame->ShowWindow(SW_SHOWNORMAL);
    ASSERT_TRUE(headless::DeliverPaint());
    // Without a change list the whole picture counts as changed. Rectangles are half open: x = 10
    // with width 5 covers 10 to 14.
    const auto covers = [](const headless::Frame& shown, int x, int y) {
        if (!shown.changed) {
            return true;
        }
        for (const uibackend::PictureRect& r : *shown.changed) {
            if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) {
                return true;
            }
        }
        return false;
    };
    // Flips the lowest bit at row 200, column 300, index 200 * 600 + 300 = 120300, straight in the
    // bitmap's memory and so without a drawing call.
    frame->m_afterCopy = [](CPaintDC& dc) { dc.GetCurrentBitmap()->Bits()[200 * 600 + 300] ^= 1; };
    frame->InvalidateRect(nullptr, TRUE);
    ASSERT_TRUE(headless::DeliverPaint());
    EXPECT_TRUE(covers(headless::Frames().back(), 300, 200)) << "the paint that wrote it";
    EXPECT_NE(headless::Frames().back().Pixel(300, 200), 0u);

    // With the hook gone, the copy puts back the picture's own pixel, whose value is 0. The window
    // differs there once more, so the spot must be listed again.
    frame->m_afterCopy = nullptr;
    frame->InvalidateRect(nullptr, TRUE);
    ASSERT_TRUE(headless::DeliverPaint());
    EXPECT_TRUE(covers(headless::Frames().back(), 300, 200)) << "the paint that covered it";
    EXPECT_EQ(headless::Frames().back().Pixel(300, 200), 0u);
}

TEST_F(WndTest, KeyMessagesCarryTheCodeRepeatCountAndFlags) {
    Open();
    headless::PressKey(VK_RIGHT);
    headless::PressKey(VK_RIGHT);
    headless::ReleaseKey(VK_RIGHT);
    headless::PressKey('W');
    // A second press without a release still reports a count of 1 and flags 0. The release carries
    // 49152, or 0xC000, the previous-state and transition bits of WM_KEYUP.
    EXPECT_THAT(trace, ElementsAre("keydown 39 1 0", "keydown 39 1 0", "keyup 39 1 49152",
                                   "keydown 87 1 0"));
}

TEST_F(WndTest, SystemKeysDoNotReachTheKeyHandlers) {
    Open();
    headless::Deliver(uibackend::EventKind::SysKeyDown, 'F');
    headless::Deliver(uibackend::EventKind::SysKeyUp, 'F');
    EXPECT_TRUE(trace.empty());
    EXPECT_FALSE(deleted);
}

TEST_F(WndTest, CommandsRouteByIdAndUnmappedOnesAreIgnored) {
    Open();
    // CTraceFrame has no map entry for this id, so only the second command leaves a line in trace.
    headless::ChooseCommand(ID_PLAYER_1PLAYER);
    headless::ChooseCommand(ID_FILE_NEW);
    EXPECT_THAT(trace, ElementsAre("new"));
}

TEST_F(WndTest, MessageBoxAnswersAndCaptions) {
    Open();
    // Answers are used in the order queued: the first box gets IDCANCEL, the second IDOK.
    headless::PushAnswer(IDCANCEL);
    headless::PushAnswer(IDOK);
    EXPECT_EQ(frame->MessageBox("Are You Sure you want to Reset ?", "Question",
                                MB_OKCANCEL | MB_ICONQUESTION),
              IDCANCEL);
    EXPECT_EQ(frame->MessageBox("The Winner is Player 2"), IDOK);
    EXPECT_THAT(
        headless::Log(),
        ::testing::IsSupersetOf({"MessageBox 'Are You Sure you want to Reset ?' 'Question' 0x21",
                                 "MessageBox 'The Winner is Player 2' 'kestrove-ui-tests' 0x0"}));
}

TEST_F(WndTest, CaptionDefaultsToTheApplicationsName) {
    // The application object has to exist when the box opens, because its name replaces the null
    // caption.
    CWinApp app("Ombrix");
    Open();
    headless::PushAnswer(IDOK);
    frame->MessageBox("The Winner is Player 1", nullptr, MB_OK);
    EXPECT_EQ(headless::Log().back(), "MessageBox 'The Winner is Player 1' 'Ombrix' 0x0");
}

TEST_F(WndTest, BoxWithNoAnswerQueuedIsReportedAndCancels) {
    Open();
    EXPECT_EQ(frame->MessageBox("Tea Time Pause", "PAUSE", MB_OK | MB_ICONHAND), IDCANCEL);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("no answer queued"));
    // The complaint was expected; left in place, it would fail the test in UiTest::TearDown.
    errors.clear();
}

TEST_F(WndTest, PendingPaintIsDeliveredWhileABoxIsOpen) {
    Open();
    frame->ShowWindow(SW_SHOWNORMAL);
    headless::DeliverPaint();
    headless::TakeLog();
    frame->InvalidateRect(nullptr, TRUE);
    headless::PushAnswer(IDOK);
    frame->MessageBox("The Winner is Player 2");
    // No DeliverPaint call follows the invalidation, so the Present entry after the MessageBox one
    // comes from the box itself.
    EXPECT_THAT(
        headless::Log(),
        ElementsAre("Invalidate", "MessageBox 'The Winner is Player 2' 'kestrove-ui-tests' 0x0",
                    "Present 600x440"));
}

// A dialog's message map and its bases, read as the class's own code would.
template <class Dialog>
struct MapsOf : Dialog {
    // Deriving from Dialog gives access to protected members, and the qualified call picks the
    // GetMessageMap that Dialog has, without virtual dispatch.
    static const MessageMap* Own() { return MapsOf().Dialog::GetMessageMap(); }
    static const MessageMap* Dialogs() { return CDialog::GetThisMessageMap(); }
    static const MessageMap* Windows() { return CWnd::GetThisMessageMap(); }
};

struct DialogCase {
    const char* name;
    int (*run)();
    int templateId;
    const MessageMap* (*map)();
    const MessageMap* (*dialogMap)();
    const MessageMap* (*windowMap)();
};

// Plain function pointers let dialogs of different types share one parameter type; the lambda can
// convert to one because it captures nothing.
template <class Dialog>
DialogCase Case(const char* name, int templateId) {
    return {name,
            [] { return Dialog().DoModal(); },
            templateId,
            &MapsOf<Dialog>::Own,
            &MapsOf<Dialog>::Dialogs,
            &MapsOf<Dialog>::Windows};
}

const DialogCase kDialogCases[] = {
    Case<CAboutDlg>("About", 119),
    Case<CKeySetDlg>("KeySet", 111),
    Case<CCreditsDlg>("Credits", 115),
};

class DialogTest : public WndTest, public ::testing::WithParamInterface<DialogCase> {};

TEST_P(DialogTest, RunsItsTemplateAndReturnsTheAnswer) {
    Open();
    headless::TakeLog();
    headless::PushAnswer(IDOK);
    headless::PushAnswer(IDCANCEL);
    EXPECT_EQ(GetParam().run(), IDOK);
    EXPECT_EQ(GetParam().run(), IDCANCEL);
    const std::string entry = "Dialog " + std::to_string(GetParam().templateId);
    EXPECT_THAT(headless::Log(), ElementsAre(entry, entry));
}

TEST_P(DialogTest, HasAnEmptyMessageMapOverCDialogs) {
    const DialogCase& c = GetParam();
    const MessageMap* own = c.map();
    EXPECT_TRUE(own->entries.empty());
    ASSERT_NE(own->pfnGetBaseMap, nullptr);
    // Walks the chain one step at a time: the dialog's own map, then CDialog's, then CWnd's.
    // Addresses are compared, so a class must return the same map object on every call.
    const MessageMap* dialog = own->pfnGetBaseMap();
    EXPECT_EQ(dialog, c.dialogMap());
    EXPECT_NE(dialog, own);
    ASSERT_NE(dialog->pfnGetBaseMap, nullptr);
    EXPECT_EQ(dialog->pfnGetBaseMap(), c.windowMap());
}

TEST_P(DialogTest, DisablesTheMainWindowWhileItIsOpen) {
    Open();
    // Starts as true so that the test also fails if the callback does not run.
    bool enabledWhileOpen = true;
    headless::PushAnswer(IDOK, [&] { enabledWhileOpen = headless::FrameEnabled(); });
    GetParam().run();
    EXPECT_FALSE(enabledWhileOpen);
    EXPECT_TRUE(headless::FrameEnabled());
    EXPECT_TRUE(frame->IsWindowEnabled());
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogTest, ::testing::ValuesIn(kDialogCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WndTest, DialogWithoutTemplateFails) {
    Open();
    // Besides returning -1, the call must not report a complaint, since the fixture would turn it
    // into a failure.
    EXPECT_EQ(CDialog(999).DoModal(), -1);
}

}  // namespace
