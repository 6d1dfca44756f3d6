#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/pads/roster.h"
#include "platform/ui/pads/xinput_map.h"

namespace {

using namespace pads;

PadState Buttons(std::uint8_t buttons) {
    return {buttons, 0, 0};
}

PadState Stick(int x, int y) {
    return {0, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
}

struct Step {
    const char* what;
    PadState state;
    std::uint8_t keys;
};

// One pad, one player, a run of states: each row is the state after the
// rows above it, so the stick's memory is part of the table.
TEST(PadKeys, StatesGiveTheKeysOfTheTable) {
    const std::vector<Step> steps = {
        {"nothing held", {}, 0},
        {"d-pad up", Buttons(kPadUp), kKeyUp},
        {"d-pad down", Buttons(kPadDown), kKeyDown},
        {"d-pad left", Buttons(kPadLeft), kKeyLeft},
        {"d-pad right", Buttons(kPadRight), kKeyRight},
        {"d-pad up and left", Buttons(kPadUp | kPadLeft), kKeyUp | kKeyLeft},
        {"south fires", Buttons(kPadSouth), kKeyFire},
        {"east fires", Buttons(kPadEast), kKeyFire},
        {"another button does nothing", Buttons(kPadOther), 0},
        {"stick inside the dead zone", Stick(12000, -12000), 0},
        {"stick just short of half way", Stick(16383, 0), 0},
        {"stick half way right", Stick(16384, 0), kKeyRight},
        {"stick falling back stays right", Stick(12289, 0), kKeyRight},
        {"stick below three eighths lets go", Stick(12287, 0), 0},
        {"stick back to the same place stays let go", Stick(14000, 0), 0},
        {"stick full left", Stick(-32768, 0), kKeyLeft},
        {"stick full up", Stick(0, -32768), kKeyUp},
        {"stick full down", Stick(0, 32767), kKeyDown},
        {"stick down and right", Stick(23000, 23000), kKeyDown | kKeyRight},
        {"stick and d-pad and fire together",
         {kPadUp | kPadSouth, 20000, 0},
         kKeyUp | kKeyRight | kKeyFire},
        {"everything let go", {}, 0},
    };
    CPadRoster roster;
    roster.Connect(7, "pad");
    roster.Update(7, Buttons(kPadOther));  // claims player 1
    ASSERT_EQ(roster.PlayerOf(7), 0);
    for (const Step& step : steps) {
        roster.Update(7, step.state);
        EXPECT_EQ(roster.PlayerKeys(0), step.keys) << step.what;
        EXPECT_EQ(roster.PlayerKeys(1), 0) << step.what;
    }
}

TEST(PadRoster, FirstButtonOfANewPadTakesTheFirstFreePlayer) {
    CPadRoster roster;
    roster.Connect(1, "serial-a");
    roster.Connect(2, "serial-b");
    roster.Connect(3, "serial-c");
    EXPECT_EQ(roster.Caption("Kestrove"), "Kestrove");

    // Moving, even holding keys, is not a claim: a pad left lying on the table
    // with its stick leaning must not take a player.
    roster.Update(2, Stick(30000, 0));
    EXPECT_EQ(roster.PlayerOf(2), -1);
    EXPECT_EQ(roster.PlayerKeys(0), 0);

    roster.Update(2, Buttons(kPadSouth));
    EXPECT_EQ(roster.PlayerOf(2), 0);
    EXPECT_EQ(roster.PlayerKeys(0), kKeyFire);
    EXPECT_EQ(roster.Caption("Kestrove"), "Kestrove - Player 1: pad");

    roster.Update(1, Buttons(kPadOther));
    EXPECT_EQ(roster.PlayerOf(1), 1);
    EXPECT_EQ(roster.Caption("Kestrove"), "Kestrove - Player 1: pad, Player 2: pad");

    // Both players are on pads: a third pad plays nobody.
    roster.Update(3, Buttons(kPadSouth | kPadUp));
    EXPECT_EQ(roster.PlayerOf(3), -1);
    EXPECT_EQ(roster.PlayerKeys(0), kKeyFire);
    EXPECT_EQ(roster.PlayerKeys(1), 0);
}

TEST(PadRoster, APadThatGoesAwayTakesItsPlayerBackWhenItReturns) {
    CPadRoster roster;
    roster.Connect(1, "serial-a");
    roster.Connect(2, "/dev/input/event7");
    roster.Update(1, Buttons(kPadSouth));
    roster.Update(2, Buttons(kPadSouth));
    roster.Update(2, Buttons(kPadLeft));
    ASSERT_EQ(roster.PlayerKeys(1), kKeyLeft);

    roster.Disconnect(2);
    EXPECT_EQ(roster.PlayerKeys(1), 0);
    EXPECT_FALSE(roster.PlayerOnPad(1));
    EXPECT_EQ(roster.Caption("K"), "K - Player 1: pad");

    // Back with a new id, as systems give: no press needed.
    roster.Connect(9, "/dev/input/event7");
    EXPECT_EQ(roster.PlayerOf(9), 1);
    EXPECT_EQ(roster.Caption("K"), "K - Player 1: pad, Player 2: pad");

    // Player 1's pad goes, another pad takes player 1 meanwhile: the first pad
    // back is a new pad, and no player is free for it.
    roster.Disconnect(1);
    roster.Connect(3, "serial-c");
    roster.Update(3, Buttons(kPadEast));
    EXPECT_EQ(roster.PlayerOf(3), 0);
    roster.Connect(4, "serial-a");
    EXPECT_EQ(roster.PlayerOf(4), -1);
    roster.Update(4, Buttons(kPadSouth));
    EXPECT_EQ(roster.PlayerOf(4), -1);

    // Everyone gone: the caption is the program's again.
    for (int id : {3, 4, 9}) {
        roster.Disconnect(id);
    }
    EXPECT_EQ(roster.PadCount(), 0u);
    EXPECT_EQ(roster.Caption("K"), "K");
}

TEST(PadRoster, WithoutTheKeyboardPadsHoldNothingAndClaimNothing) {
    CPadRoster roster;
    roster.Connect(1, "a");
    roster.Connect(2, "b");
    roster.Update(1, Buttons(kPadSouth));
    roster.Update(1, Buttons(kPadRight));
    roster.SetFocus(false);
    EXPECT_EQ(roster.PlayerKeys(0), 0);
    roster.Update(2, Buttons(kPadSouth));
    EXPECT_EQ(roster.PlayerOf(2), -1);
    const std::uint64_t presses = roster.SouthPresses();

    // Still held when the window has the keyboard again: not a new press.
    roster.SetFocus(true);
    roster.Update(2, Buttons(kPadSouth));
    EXPECT_EQ(roster.PlayerOf(2), -1);
    EXPECT_EQ(roster.SouthPresses(), presses);
    EXPECT_EQ(roster.PlayerKeys(0), kKeyRight);
}

TEST(PadRoster, SouthPressesCountPressesNotHolds) {
    CPadRoster roster;
    roster.Connect(1, "a");
    roster.Connect(2, "b");
    const std::vector<std::pair<int, std::uint8_t>> updates = {
        {1, kPadSouth}, {1, kPadSouth}, {1, kPadSouth | kPadEast},
        {1, 0},         {2, kPadEast},  {2, kPadSouth | kPadEast},
        {1, kPadSouth}};
    for (const auto& [id, buttons] : updates) {
        roster.Update(id, Buttons(buttons));
    }
    EXPECT_EQ(roster.SouthPresses(), 3u);
}

TEST(PadRoster, AnUnknownPadIsIgnored) {
    CPadRoster roster;
    roster.Update(5, Buttons(kPadSouth));
    roster.Disconnect(5);
    EXPECT_EQ(roster.PlayerOf(5), -1);
    EXPECT_EQ(roster.PadCount(), 0u);
    EXPECT_EQ(roster.SouthPresses(), 0u);
}

}  // namespace

namespace {

struct XInputCase {
    const char* what;
    pads::XInputGamepad pad;
    std::uint8_t keys;
};

// Prepared XInput states, through the roster, as the Windows backend reports them.
TEST(XInputPads, StatesGiveTheirKeys) {
    using namespace pads;
    const std::vector<XInputCase> cases = {
        {"nothing", {}, 0},
        {"d-pad up", {kXInputDpadUp, 0, 0}, kKeyUp},
        {"d-pad down and right", {kXInputDpadDown | kXInputDpadRight, 0, 0}, kKeyDown | kKeyRight},
        {"d-pad left", {kXInputDpadLeft, 0, 0}, kKeyLeft},
        {"A fires", {kXInputA, 0, 0}, kKeyFire},
        {"B fires", {kXInputB, 0, 0}, kKeyFire},
        {"X, Y, start, back, shoulders do nothing",
         {0x4000 | 0x8000 | 0x0010 | 0x0020 | 0x0300, 0, 0},
         0},
        {"stick up is up: XInput's y grows upward", {0, 0, 32767}, kKeyUp},
        {"stick full down", {0, 0, -32768}, kKeyDown},
        {"stick left inside XInput's own dead zone", {0, -7849, 0}, 0},
        {"stick left past half way", {0, -20000, 0}, kKeyLeft},
        {"stick right and up", {0, 25000, 25000}, kKeyRight | kKeyUp},
    };
    CPadRoster roster;
    roster.Connect(0, "xinput:0");
    roster.Update(0, PadStateOfXInput({0x0010, 0, 0}));  // start claims player 1
    ASSERT_EQ(roster.PlayerOf(0), 0);
    for (const XInputCase& c : cases) {
        roster.Update(0, PadStateOfXInput(c.pad));
        EXPECT_EQ(roster.PlayerKeys(0), c.keys) << c.what;
    }
    // Other buttons only claim and count as presses for nothing else.
    EXPECT_EQ(PadStateOfXInput({0x4000, 0, 0}).buttons, kPadOther);
}

}  // namespace
