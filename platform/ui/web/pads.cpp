/*
 * Samples the browser's gamepads and turns them into roster calls: a newly seen pad is connected,
 * a seen pad has its state updated, and a vanished one is disconnected. g_connected carries the
 * known pad indices from one sample to the next, and also decides how long the loop may sleep.
 * PadBoxAnswer and PadAnsweredBox share g_boxPresses, which holds the press count to compare
 * against while the object lives.
 */
#include "platform/ui/web/pads.h"

#include <emscripten/html5.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>

#include "platform/ui/pads/roster.h"

namespace {

using namespace pads;

constexpr int kWaitWithPads = 16;
constexpr int kWaitWithoutPads = 250;

std::set<int> g_connected;
// The south presses counted when the open message box appeared; -1: none open.
std::int64_t g_boxPresses = -1;

// The clamp comes before the scaling so that an out-of-range reading still fits 16 bits: 1.5 gives
// 32767, 0.5 gives 16383 and -1.0 gives -32767.
std::int16_t Axis(double value) {
    const double clamped = value < -1.0 ? -1.0 : value > 1.0 ? 1.0 : value;
    return static_cast<std::int16_t>(clamped * 32767.0);
}

// The "standard" layout has the d-pad at buttons 12 to 15; any other layout
// is read as a pad without a mapping: buttons 0 and 1 fire, axes 0 and 1 steer.
PadState StateOf(const EmscriptenGamepadEvent& pad) {
    PadState state;
    const bool standard = std::strcmp(pad.mapping, "standard") == 0;
    for (int b = 0; b < pad.numButtons && b < 64; ++b) {
        if (!pad.digitalButton[b]) {
            continue;
        }
        // Without the standard layout, buttons from 2 up become 99 and reach the default case, so
        // button 12 counts as kPadOther, not kPadUp.
        switch (standard ? b : (b < 2 ? b : 99)) {
            case 0:
                state.buttons |= kPadSouth;
                break;
            case 1:
                state.buttons |= kPadEast;
                break;
            case 12:
                state.buttons |= kPadUp;
                break;
            case 13:
                state.buttons |= kPadDown;
                break;
            case 14:
                state.buttons |= kPadLeft;
                break;
            case 15:
                state.buttons |= kPadRight;
                break;
            default:
                state.buttons |= kPadOther;
                break;
        }
    }
    if (pad.numAxes >= 2) {
        state.stickX = Axis(pad.axis[0]);
        state.stickY = Axis(pad.axis[1]);
    }
    return state;
}

}  // namespace

namespace webui {

void PollPads() {
    // A failed sample leaves g_connected and the roster as they were, so no pad is reported gone.
    if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) {
        return;
    }
    CPadRoster& roster = Roster();
    const int count = emscripten_get_num_gamepads();
    std::set<int> seen;
    for (int i = 0; i < count && i < 16; ++i) {
        EmscriptenGamepadEvent pad{};
        if (emscripten_get_gamepad_status(i, &pad) != EMSCRIPTEN_RESULT_SUCCESS || !pad.connected) {
            continue;
        }
        seen.insert(i);
        if (g_connected.insert(i).second) {
            // Browsers tell pads apart by their name alone.
            roster.Connect(i, std::string("gamepad:") + pad.id);
        }
        roster.Update(i, StateOf(pad));
    }
    for (auto it = g_connected.begin(); it != g_connected.end();) {
        if (seen.count(*it) == 0) {
            roster.Disconnect(*it);
            it = g_connected.erase(it);
        } else {
            ++it;
        }
    }
}

int PadWait() {
    return g_connected.empty() ? kWaitWithoutPads : kWaitWithPads;
}

PadBoxAnswer::PadBoxAnswer() {
    g_boxPresses = static_cast<std::int64_t>(Roster().SouthPresses());
}

PadBoxAnswer::~PadBoxAnswer() {
    g_boxPresses = -1;
}

bool PadAnsweredBox() {
    const auto presses = static_cast<std::int64_t>(Roster().SouthPresses());
    if (g_boxPresses < 0 || presses == g_boxPresses) {
        return false;
    }
    // Moving the mark makes each change count once: opened at 5, a press to 6 returns true, then
    // false until 7.
    g_boxPresses = presses;
    return true;
}

}  // namespace webui
