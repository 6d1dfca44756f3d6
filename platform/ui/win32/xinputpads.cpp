/*
 * Feeds the state of XInput gamepads into the shared pad roster, with the XInput function looked
 * up at run time and a window timer as the clock. Start finds the function and arms the timer;
 * OnTimer then runs Poll, which tells the roster about connects, disconnects and new states,
 * refreshes the caption and changes the timer's period when needed. BoxAnswer shares one counter
 * with Poll, which turns a south press into an OK for the open box. All state is in globals
 * without locks, so everything here belongs on the frame's thread.
 */
#include "platform/ui/win32/xinputpads.h"

#include <xinput.h>

#include <array>
#include <cstdint>
#include <string>

#include "platform/ui/pads/roster.h"
#include "platform/ui/pads/xinput_map.h"

namespace {

// Poll hands wButtons to PadStateOfXInput unconverted, so both sets of constants must agree bit
// for bit; a difference stops the build here.
static_assert(pads::kXInputDpadUp == XINPUT_GAMEPAD_DPAD_UP);
static_assert(pads::kXInputDpadDown == XINPUT_GAMEPAD_DPAD_DOWN);
static_assert(pads::kXInputDpadLeft == XINPUT_GAMEPAD_DPAD_LEFT);
static_assert(pads::kXInputDpadRight == XINPUT_GAMEPAD_DPAD_RIGHT);
static_assert(pads::kXInputA == XINPUT_GAMEPAD_A);
static_assert(pads::kXInputB == XINPUT_GAMEPAD_B);

// Not an id the game's own timers use.
constexpr UINT_PTR kPollTimer = 0x5041;
// In milliseconds: about 60 polls a second with a pad connected, 4 a second while waiting for one.
constexpr UINT kPollWithPads = 16;
constexpr UINT kPollWithoutPads = 250;

using GetStateFunction = DWORD(WINAPI*)(DWORD, XINPUT_STATE*);
GetStateFunction g_getState = nullptr;
// What the last poll found in each slot, so that the roster hears of a connect or disconnect once,
// at the change.
std::array<bool, XUSER_MAX_COUNT> g_connected{};
UINT g_period = 0;
std::string g_baseCaption;
std::string g_shownCaption;
// The south presses counted when the open message box appeared; -1: none open.
std::int64_t g_boxPresses = -1;

bool AnyConnected() {
    for (bool c : g_connected) {
        if (c) {
            return true;
        }
    }
    return false;
}

// A window text other than the one last put here was set by someone else and becomes the new base.
// Without that test the roster's caption would be built on its own earlier output.
void ShowCaption(HWND frame) {
    std::array<char, 256> text{};
    GetWindowTextA(frame, text.data(), static_cast<int>(text.size()));
    const std::string label = text.data();
    if (label != g_shownCaption) {
        g_baseCaption = label;
    }
    g_shownCaption = pads::Roster().Caption(g_baseCaption);
    if (g_shownCaption != label) {
        SetWindowTextA(frame, g_shownCaption.c_str());
    }
}

void Poll(HWND frame) {
    if (g_getState == nullptr) {
        return;
    }
    pads::CPadRoster& roster = pads::Roster();
    // Pads are the program's only while one of its windows is in front.
    const HWND front = GetForegroundWindow();
    roster.SetFocus(front != nullptr &&
                    GetWindowThreadProcessId(front, nullptr) == GetCurrentThreadId());
    for (DWORD slot = 0; slot < XUSER_MAX_COUNT; ++slot) {
        XINPUT_STATE state = {};
        const bool connected = g_getState(slot, &state) == ERROR_SUCCESS;
        const int id = static_cast<int>(slot);
        if (connected && !g_connected[slot]) {
            // XInput knows pads by their slot alone.
            roster.Connect(id, "xinput:" + std::to_string(slot));
        } else if (!connected && g_connected[slot]) {
            roster.Disconnect(id);
        }
        g_connected[slot] = connected;
        if (connected) {
            roster.Update(
                id, pads::PadStateOfXInput(
                        {state.Gamepad.wButtons, state.Gamepad.sThumbLX, state.Gamepad.sThumbLY}));
        }
    }
    ShowCaption(frame);
    // With 5 presses counted at the start and 6 now, one IDOK is posted and 6 becomes the new
    // mark, so the next poll posts nothing.
    if (g_boxPresses >= 0 && static_cast<std::int64_t>(roster.SouthPresses()) != g_boxPresses) {
        g_boxPresses = static_cast<std::int64_t>(roster.SouthPresses());
        // The box is the thread's active window while it is open.
        if (const HWND box = GetActiveWindow(); box != nullptr && box != frame) {
            PostMessageA(box, WM_COMMAND, IDOK, 0);
        }
    }
    const UINT period = AnyConnected() ? kPollWithPads : kPollWithoutPads;
    // Setting a timer again restarts its period. Poll also runs on the game's timers, so doing
    // this at every poll could keep putting off the pads' own tick.
    if (period != g_period) {
        g_period = period;
        SetTimer(frame, kPollTimer, period, nullptr);
    }
}

}  // namespace

namespace xinputpads {

void Start(HWND frame) {
    if (g_getState == nullptr) {
        // Windows 8 and later have the first; every Windows since Vista the second.
        for (const char* name : {"xinput1_4.dll", "xinput9_1_0.dll", "xinput1_3.dll"}) {
            if (const HMODULE library = LoadLibraryA(name); library != nullptr) {
                // The library is not freed, because g_getState points into it.
                g_getState = reinterpret_cast<GetStateFunction>(
                    reinterpret_cast<void*>(GetProcAddress(library, "XInputGetState")));
                if (g_getState != nullptr) {
                    break;
                }
            }
        }
    }
    if (g_getState != nullptr && frame != nullptr) {
        g_period = kPollWithoutPads;
        SetTimer(frame, kPollTimer, g_period, nullptr);
    }
}

bool OnTimer(HWND frame, UINT_PTR id) {
    Poll(frame);
    return id == kPollTimer;
}

BoxAnswer::BoxAnswer() {
    // Presses counted before this moment do not answer the box.
    g_boxPresses = static_cast<std::int64_t>(pads::Roster().SouthPresses());
}

BoxAnswer::~BoxAnswer() {
    g_boxPresses = -1;
}

}  // namespace xinputpads
