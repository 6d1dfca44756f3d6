#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/gameapp.h"
#include "app/mainframe.h"
#include "game/input.h"
#include "platform/ui/headless/headless.h"
#include "platform/ui/pads/roster.h"
#include "res/templates/ids.h"

namespace {

using namespace pads;

// The window's game with pads reported into the roster as a backend would.
class PadInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Reset();
        headless::SetErrorHandler([](const std::string&) {});
        char name[] = "kestrove";
        char* argv[] = {name};
        app.m_argc = 1;
        app.m_argv = argv;
        ASSERT_TRUE(app.InitInstance());
        frame = static_cast<CMainFrame*>(app.m_pMainWnd);
        headless::ChooseCommand(ID_FILE_NEW);
        Roster().Connect(kPadA, "pad-a");
        Roster().Connect(kPadB, "pad-b");
        Roster().Update(kPadA, {kPadOther, 0, 0});  // Player 1
        Roster().Update(kPadB, {kPadOther, 0, 0});  // Player 2
        Roster().Update(kPadA, {});
        Roster().Update(kPadB, {});
    }

    void TearDown() override {
        Roster().Disconnect(kPadA);
        Roster().Disconnect(kPadB);
        Roster().SetFocus(true);
        if (headless::FrameOpen()) {
            headless::ClickClose();
        }
        headless::SetErrorHandler({});
    }

    // The keys the tick ran with, as the key table held them.
    std::uint8_t TickAndRead(int player) {
        EXPECT_TRUE(headless::FireTimer(CMainFrame::kGameTimer));
        return ReadPlayerInput(frame->Game(), player);
    }

    static constexpr int kPadA = 101;
    static constexpr int kPadB = 102;
    CGameApp app;
    CMainFrame* frame = nullptr;
};

struct TickCase {
    const char* what;
    std::vector<unsigned> press;    // keyboard keys going down before the tick
    std::vector<unsigned> release;  // and up
    PadState pad;                   // Player 1's pad during the tick
    std::uint8_t input;             // what Player 1 plays the tick with
};

// Ticks in a row: the keyboard and the pad each hold keys; either counts,
// and what one lets go of the other may still hold.
TEST_F(PadInputTest, KeyboardAndPadTogether) {
    const std::vector<TickCase> ticks = {
        {"nothing held", {}, {}, {}, 0},
        {"the pad's d-pad", {}, {}, {kPadLeft, 0, 0}, kInputLeft},
        {"the pad let go: nothing stays held", {}, {}, {}, 0},
        {"the pad's stick and the keyboard's fire",
         {vk::kEnter},
         {},
         {0, 0, -30000},
         kInputUp | kInputFire},
        {"both hold Up", {vk::kUp}, {vk::kEnter}, {kPadUp, 0, 0}, kInputUp},
        {"the pad lets go, the keyboard still holds", {}, {}, {}, kInputUp},
        {"the keyboard lets go, the pad holds again",
         {},
         {vk::kUp},
         {kPadSouth | kPadUp, 0, 0},
         kInputUp | kInputFire},
        {"all let go", {}, {}, {}, 0},
    };
    for (const TickCase& t : ticks) {
        for (unsigned vk : t.press) {
            headless::PressKey(vk);
        }
        for (unsigned vk : t.release) {
            headless::ReleaseKey(vk);
        }
        Roster().Update(kPadA, t.pad);
        EXPECT_EQ(TickAndRead(0), t.input) << t.what;
        EXPECT_EQ(ReadPlayerInput(frame->Game(), 1), 0) << t.what;
    }
}

TEST_F(PadInputTest, EachPadPlaysItsOwnPlayer) {
    Roster().Update(kPadB, {kPadEast, 32767, 0});
    Roster().Update(kPadA, {kPadDown, 0, 0});
    EXPECT_EQ(TickAndRead(1), kInputRight | kInputFire);
    EXPECT_EQ(ReadPlayerInput(frame->Game(), 0), kInputDown);
}

TEST_F(PadInputTest, UnpluggedOrWithoutTheKeyboardAPadHoldsNothing) {
    Roster().Update(kPadA, {kPadRight, 0, 0});
    ASSERT_EQ(TickAndRead(0), kInputRight);
    Roster().SetFocus(false);
    EXPECT_EQ(TickAndRead(0), 0);
    Roster().SetFocus(true);
    EXPECT_EQ(TickAndRead(0), kInputRight);
    Roster().Disconnect(kPadA);
    EXPECT_EQ(TickAndRead(0), 0);
}

// The computer plays Player 2: that player's pad changes nothing.
TEST_F(PadInputTest, TheComputersPlayerTakesNoPad) {
    frame->PlayComputer(1, ComputerLevel::Easy);
    Roster().Update(kPadB, {kPadUp | kPadLeft | kPadSouth, 0, 0});
    GameState alone = frame->Game();
    CComputerInput computer(1, ComputerLevel::Easy);
    const std::uint8_t expected = computer.InputForTick(alone, 1);
    EXPECT_EQ(TickAndRead(1), expected);
}

}  // namespace
