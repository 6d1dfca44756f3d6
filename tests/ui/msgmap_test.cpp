/*
 * Checks which handler a message reaches through the maps of a class and its base, and what
 * closing a window does. The test frames write to g_trace when a handler or destructor runs, while
 * the headless backend logs the calls made to it; the tests compare both with exact sequences.
 * Events are injected through the headless functions, so no real window or user is needed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/ui/ui_fixture.h"

using ::testing::ElementsAre;

namespace {

// Global rather than a frame's member, because destructors write to it and the tests read it after
// the frame is gone.
std::vector<std::string> g_trace;

// Two levels of maps over CFrameWnd, to show which entry wins.
class CBaseFrame : public CFrameWnd {
public:
    // Static and public, so that CDerivedFrame can name it as the parent of its own map. The map
    // and its entries are static too, which keeps the returned pointer valid after the call.
    static const MessageMap* GetThisMessageMap() {
        static constexpr MessageEntry kEntries[] = {
            msgmap::Timer<&CBaseFrame::OnBaseTimer>,
            msgmap::Command<ID_FILE_NEW, &CBaseFrame::OnBaseNew>,
            msgmap::Command<ID_FILE_RESET, &CBaseFrame::OnBaseReset>,
        };
        static constexpr MessageMap kMap{&CFrameWnd::GetThisMessageMap, kEntries};
        return &kMap;
    }

protected:
    const MessageMap* GetMessageMap() const override { return GetThisMessageMap(); }

    void OnBaseTimer(UINT nIDEvent) { g_trace.push_back("base timer " + std::to_string(nIDEvent)); }
    void OnBaseNew() { g_trace.push_back("base new"); }
    void OnBaseReset() { g_trace.push_back("base reset"); }
};

class CDerivedFrame : public CBaseFrame {
public:
    ~CDerivedFrame() override { g_trace.push_back("deleted"); }

protected:
    const MessageMap* GetMessageMap() const override {
        // ID_FILE_NEW appears twice here and once in the base to show the order of search: the
        // first entry of the most derived map wins. ID_FILE_RESET is absent, so it is found
        // through the parent map.
        static constexpr MessageEntry kEntries[] = {
            msgmap::Command<ID_FILE_NEW, &CDerivedFrame::OnNewFirst>,
            msgmap::Command<ID_FILE_NEW, &CDerivedFrame::OnNewSecond>,
            msgmap::Command<ID_FILE_EXIT, &CDerivedFrame::OnExit>,
        };
        static constexpr MessageMap kMap{&CBaseFrame::GetThisMessageMap, kEntries};
        return &kMap;
    }

    void OnNewFirst() { g_trace.push_back("derived new first"); }
    void OnNewSecond() { g_trace.push_back("derived new second"); }
    void OnExit() { PostQuitMessage(2); }
};

// Asks before closing: a WM_CLOSE entry replaces the default closing.
class CAskingFrame : public CFrameWnd {
public:
    ~CAskingFrame() override { g_trace.push_back("deleted"); }

protected:
    const MessageMap* GetMessageMap() const override {
        static constexpr MessageEntry kEntries[] = {msgmap::Close<&CAskingFrame::OnClose>};
        static constexpr MessageMap kMap{&CFrameWnd::GetThisMessageMap, kEntries};
        return &kMap;
    }

    void OnClose() {
        if (MessageBox("Close?", "Question", MB_OKCANCEL) == IDOK) {
            // The default closing deletes the frame, so nothing may touch a member after this
            // call.
            CFrameWnd::OnClose();
        }
    }
};

class MessageMapTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        g_trace.clear();
    }

    // Returns a plain pointer that closing the window makes invalid, since closing deletes the
    // frame. A test that never closes its frame has to delete it.
    template <class Frame>
    Frame* Open() {
        auto* frame = new Frame;
        frame->Create(nullptr, "Map", WS_SYSMENU, CRect(0, 0, 600, 440));
        return frame;
    }
};

TEST_F(MessageMapTest, FirstMatchingEntryWinsAndDerivedMapsComeFirst) {
    CDerivedFrame* frame = Open<CDerivedFrame>();
    headless::ChooseCommand(ID_FILE_NEW);
    headless::ChooseCommand(ID_FILE_RESET);
    frame->SetTimer(7, 50);
    headless::FireTimer(7);
    EXPECT_THAT(g_trace, ElementsAre("derived new first", "base reset", "base timer 7"));
    // Comes after the check, so the "deleted" that the destructor writes is not part of the
    // expected trace.
    delete frame;
}

TEST_F(MessageMapTest, CloseDestroysDeletesAndQuitsWithZero) {
    CWinApp app;
    app.m_pMainWnd = Open<CDerivedFrame>();
    // Empties the log of what opening the window wrote, so that the exact match below sees the
    // closing alone.
    headless::TakeLog();
    headless::ClickClose();
    EXPECT_THAT(g_trace, ElementsAre("deleted"));
    EXPECT_THAT(headless::Log(), ElementsAre("DestroyFrame", "PostQuit 0"));
    EXPECT_EQ(app.m_pMainWnd, nullptr);
}

TEST_F(MessageMapTest, AltF4ClosesLikeTheCloseBox) {
    CWinApp app;
    app.m_pMainWnd = Open<CDerivedFrame>();
    headless::TakeLog();
    // Windows reports a key pressed with Alt as a system key, so this event stands for Alt+F4.
    headless::Deliver(uibackend::EventKind::SysKeyDown, VK_F4);
    EXPECT_THAT(g_trace, ElementsAre("deleted"));
    EXPECT_THAT(headless::Log(), ElementsAre("DestroyFrame", "PostQuit 0"));
}

TEST_F(MessageMapTest, ClosingAWindowThatIsNotTheMainWindowDoesNotQuit) {
    CWinApp app;
    // app.m_pMainWnd is left unset, so the frame is destroyed but no quit is posted.
    Open<CDerivedFrame>();
    headless::TakeLog();
    headless::ClickClose();
    EXPECT_THAT(headless::Log(), ElementsAre("DestroyFrame"));
}

TEST_F(MessageMapTest, ACloseEntryReplacesTheDefault) {
    CWinApp app;
    CAskingFrame* frame = Open<CAskingFrame>();
    app.m_pMainWnd = frame;
    // The answer must be queued before the click, because OnClose asks its question during
    // ClickClose.
    headless::PushAnswer(IDCANCEL);
    headless::ClickClose();
    EXPECT_TRUE(g_trace.empty()) << "a cancelled close must keep the window";
    headless::PushAnswer(IDOK);
    headless::ClickClose();
    EXPECT_THAT(g_trace, ElementsAre("deleted"));
}

TEST_F(MessageMapTest, EventsAfterTheWindowIsGoneReachNobody) {
    Open<CDerivedFrame>();
    headless::ClickClose();
    // Drops the "deleted" entry, so that anything found later would come from a handler.
    g_trace.clear();
    headless::ChooseCommand(ID_FILE_NEW);
    headless::FireTimer(7);
    EXPECT_TRUE(g_trace.empty());
}

}  // namespace
