#pragma once

#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

#include "platform/ui/headless/headless.h"
#include "platform/ui/ui.h"

// A clean headless window system per test; its complaints become failures
// unless the test takes them from errors.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Reset();
        headless::SetErrorHandler(
            [this](const std::string& message) { errors.push_back(message); });
    }
    void TearDown() override {
        EXPECT_TRUE(errors.empty()) << errors.front();
        headless::SetErrorHandler(nullptr);
        headless::Reset();
    }

    std::vector<std::string> errors;
};

// A frame that writes every message it handles to a trace and paints a
// picture of its own through CPaintDC, as the game's frame does.
class CTraceFrame : public CFrameWnd {
public:
    CTraceFrame(std::vector<std::string>& trace, bool& deleted);
    ~CTraceFrame() override;

    // The picture every paint copies to the window.
    CBitmap m_bmpPicture;
    // Run by a paint after the copy, with the window's context, when set.
    std::function<void(CPaintDC&)> m_afterCopy;

    static constexpr int kWidth = 600;
    static constexpr int kHeight = 440;

protected:
    const MessageMap* GetMessageMap() const override;

    void OnTimer(UINT nIDEvent);
    void OnPaint();
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnNew();
    void OnPause();
    void OnExit();
    void OnAbout();

    std::vector<std::string>& m_trace;
    bool& m_deleted;
    CDC m_memDC;
};

// Opens a CTraceFrame as the game does: 600 x 440 at the top-left, WS_SYSMENU,
// menu 108, cursor 104 and icon 117.
CTraceFrame* OpenTraceFrame(std::vector<std::string>& trace, bool& deleted);
