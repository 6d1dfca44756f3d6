/*
 * Tests window timers by moving the headless clock by hand, so expiries are counted without real
 * waiting. Each test works on a trace frame whose OnTimer writes a line per tick into trace, and
 * Ticks counts those of timer 1. TearDown deletes the frame before the base class resets the
 * headless system, unless deleted says that it is already gone.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/ui/ui_fixture.h"

using ::testing::ElementsAre;

namespace {

class TimerTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        frame = OpenTraceFrame(trace, deleted);
    }
    void TearDown() override {
        if (!deleted) {
            delete frame;
        }
        UiTest::TearDown();
    }

    int Ticks() const {
        return static_cast<int>(std::count(trace.begin(), trace.end(), "timer 1"));
    }

    std::vector<std::string> trace;
    bool deleted = false;
    CTraceFrame* frame = nullptr;
};

TEST_F(TimerTest, TicksOncePerPeriodFromTheStart) {
    frame->SetTimer(1, 80, nullptr);
    headless::AdvanceTime(79);
    EXPECT_EQ(Ticks(), 0);
    headless::AdvanceTime(1);
    EXPECT_EQ(Ticks(), 1);
    // The clock stands at 880 after this, and 880 / 80 = 11, so one big step delivers each expiry
    // within it.
    headless::AdvanceTime(800);
    EXPECT_EQ(Ticks(), 11);
}

TEST_F(TimerTest, StartingARunningTimerRestartsItsPeriod) {
    frame->SetTimer(1, 80, nullptr);
    headless::AdvanceTime(50);
    frame->SetTimer(1, 80, nullptr);
    headless::AdvanceTime(79);
    // Time is 129 here, past the first due time of 80 but short of the new one, 50 + 80 = 130.
    EXPECT_EQ(Ticks(), 0) << "the re-armed timer ticked before a full period";
    headless::AdvanceTime(1);
    EXPECT_EQ(Ticks(), 1);
}

TEST_F(TimerTest, StartingTwiceDoesNotDoubleTheRate) {
    frame->SetTimer(1, 80, nullptr);
    frame->SetTimer(1, 80, nullptr);
    headless::AdvanceTime(800);
    EXPECT_EQ(Ticks(), 10);
}

TEST_F(TimerTest, KillTimerStopsTicksAndReportsWhetherItRan) {
    frame->SetTimer(1, 80, nullptr);
    headless::AdvanceTime(100);
    EXPECT_TRUE(frame->KillTimer(1));
    headless::AdvanceTime(1000);
    EXPECT_EQ(Ticks(), 1);
    EXPECT_FALSE(frame->KillTimer(1));
    EXPECT_FALSE(headless::FireTimer(1)) << "a stopped timer must not deliver WM_TIMER";
    EXPECT_EQ(Ticks(), 1);
}

TEST_F(TimerTest, ShortPeriodsAreRaisedToTenMilliseconds) {
    frame->SetTimer(3, 1, nullptr);
    EXPECT_EQ(headless::Log().back(), "SetTimer 3 10");
}

TEST_F(TimerTest, DestroyingTheWindowStopsItsTimers) {
    frame->SetTimer(1, 80, nullptr);
    // Destroying the window also deletes the frame object, so frame must not be used after this.
    frame->DestroyWindow();
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(headless::TimerRunning(1));
}

TEST_F(TimerTest, ExpiriesReachTheHandlerInTimeOrder) {
    frame->SetTimer(2, 30, nullptr);
    frame->SetTimer(1, 50, nullptr);
    headless::AdvanceTime(100);
    trace.erase(std::remove(trace.begin(), trace.end(), "paint"), trace.end());
    // Timer 2 is due at 30, 60 and 90, timer 1 at 50 and 100.
    EXPECT_THAT(trace, ElementsAre("timer 2", "timer 1", "timer 2", "timer 2", "timer 1"));
}

}  // namespace
