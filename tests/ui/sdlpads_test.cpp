/*
 * Runs CSdlPads, the SDL side of the pad support, against virtual joysticks and reads the outcome
 * from a CPadRoster. A test plugs pads in, sets their buttons, axes and hats through its own
 * handles, then calls Poll, which makes SDL take in the changes and lets CSdlPads pass them to the
 * roster. A pad has to be polled once to be opened and must press a button to claim a player
 * before its keys count. The player numbers shown on the pads are caught by a callback and checked
 * as well.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "platform/ui/pads/roster.h"
#include "platform/ui/sdlpads/sdlpads.h"

// SDL's virtual joysticks stand in for pads: no display, no devices.
namespace {

using namespace pads;

struct PadLight {
    // Starts at -2 because -1 is a value SDL reports, for no player; -2 left over means the
    // callback never ran.
    int player = -2;
};

// SDL calls this when a virtual pad's player index is set; userdata is the address of the light
// that Plug stored in the description.
void SDLCALL RememberLight(void* userdata, int player) {
    static_cast<PadLight*>(userdata)->player = player;
}

// A virtual pad and the test's own handle on it, to move its buttons.
struct VirtualPad {
    int deviceIndex = -1;
    // Null once the pad is unplugged, which is how Unplug knows there is nothing left to do.
    SDL_Joystick* handle = nullptr;
    PadLight light;
};

class SdlPads : public ::testing::Test {
protected:
    // Runs before the first SetUp, so the drivers are chosen before SDL starts. The last argument
    // makes them replace values already in the environment.
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }

    // A failed start ends the test before its body runs, but TearDown still follows.
    void SetUp() override { ASSERT_TRUE(m_pads.Start()) << SDL_GetError(); }

    // The pads are closed and detached before Stop, while SDL's joystick functions can still be
    // used. Pads that a test has already unplugged are passed over.
    void TearDown() override {
        for (VirtualPad& pad : m_virtual) {
            Unplug(pad);
        }
        m_pads.Stop();
    }

    // A pad SDL knows as a game controller: every button and axis mapped.
    VirtualPad& PlugController(const char* name) {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        // One bit for each button from 0 up to the count; in the same way the 6 axes below give
        // 0x3f.
        desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
        desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
        return Plug(desc, name);
    }

    // A pad with no mapping: two axes, four buttons and a hat, as cheap pads
    // and old joysticks are.
    VirtualPad& PlugRaw(const char* name) {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        // With an unknown type SDL makes no controller mapping for the device, which sends
        // CSdlPads down its raw joystick path. The test that uses this pad checks that first.
        desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;
        desc.naxes = 2;
        desc.nbuttons = 4;
        desc.nhats = 1;
        return Plug(desc, name);
    }

    // Attaches a virtual device and opens it for the test. The entry goes into m_virtual before
    // anything else, because SDL is given the address of its light and the caller keeps the
    // returned reference.
    VirtualPad& Plug(SDL_VirtualJoystickDesc& desc, const char* name) {
        VirtualPad& pad = m_virtual.emplace_back();
        desc.name = name;
        desc.userdata = &pad.light;
        desc.SetPlayerIndex = RememberLight;
        pad.deviceIndex = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(pad.deviceIndex, 0) << SDL_GetError();
        pad.handle = SDL_JoystickOpen(pad.deviceIndex);
        EXPECT_NE(pad.handle, nullptr) << SDL_GetError();
        return pad;
    }

    // Takes the device away as pulling the cable would; CSdlPads learns of it at the next Poll. A
    // second call for the same pad does nothing.
    void Unplug(VirtualPad& pad) {
        if (pad.handle == nullptr) {
            return;
        }
        // Read before the close, since the handle cannot be used afterwards.
        const SDL_JoystickID id = SDL_JoystickInstanceID(pad.handle);
        SDL_JoystickClose(pad.handle);
        pad.handle = nullptr;
        // Device indexes shift when a device goes, so the stored deviceIndex may be out of date;
        // the instance id still finds the right one. The loop stops after detaching because the
        // indexes have changed again.
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id) {
                SDL_JoystickDetachVirtual(i);
                break;
            }
        }
    }

    // The roster knows these pads by SDL's instance id. The pad must still be plugged in, since
    // the id is read through its handle.
    int IdOf(const VirtualPad& pad) const { return SDL_JoystickInstanceID(pad.handle); }

    // The backend's poll, with SDL's update of the virtual devices first.
    void Poll() {
        // Values set on a virtual joystick are only taken over by an update; without it the poll
        // would read the old state.
        SDL_JoystickUpdate();
        m_pads.Poll(m_roster);
    }

    CSdlPads m_pads;
    CPadRoster m_roster;
    // A deque: the pads' lights are reported to their places in it.
    std::deque<VirtualPad> m_virtual;
};

struct Input {
    const char* what;
    std::vector<int> buttons;  // controller buttons (raw pads: joystick buttons)
    int axisX;
    int axisY;
    // Used only for pads without a mapping; Apply ignores it when its hat argument is false.
    Uint8 hat;
    std::uint8_t keys;
};

// Sets the whole state of a row: all buttons are let go before the row's own are pressed, and both
// axes are written, so nothing stays held from the row before. The roster sees none of it until
// the next Poll.
void Apply(SDL_Joystick* j, const Input& in, int buttonCount, bool hat) {
    for (int b = 0; b < buttonCount; ++b) {
        SDL_JoystickSetVirtualButton(j, b, SDL_RELEASED);
    }
    for (int b : in.buttons) {
        SDL_JoystickSetVirtualButton(j, b, SDL_PRESSED);
    }
    SDL_JoystickSetVirtualAxis(j, 0, static_cast<Sint16>(in.axisX));
    SDL_JoystickSetVirtualAxis(j, 1, static_cast<Sint16>(in.axisY));
    if (hat) {
        SDL_JoystickSetVirtualHat(j, 0, in.hat);
    }
}

TEST_F(SdlPads, ControllerInputsGiveTheirKeys) {
    // The stick rows depend on their order, because a direction once taken holds down to three
    // eighths of full travel (12288). 20000 takes right, 13000 keeps it, and 11000 lets it go.
    const std::vector<Input> table = {
        {"nothing", {}, 0, 0, 0, 0},
        {"d-pad up", {SDL_CONTROLLER_BUTTON_DPAD_UP}, 0, 0, 0, kKeyUp},
        {"d-pad down", {SDL_CONTROLLER_BUTTON_DPAD_DOWN}, 0, 0, 0, kKeyDown},
        {"d-pad left", {SDL_CONTROLLER_BUTTON_DPAD_LEFT}, 0, 0, 0, kKeyLeft},
        {"d-pad right and down",
         {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_DPAD_DOWN},
         0,
         0,
         0,
         kKeyRight | kKeyDown},
        {"A fires", {SDL_CONTROLLER_BUTTON_A}, 0, 0, 0, kKeyFire},
        {"B fires", {SDL_CONTROLLER_BUTTON_B}, 0, 0, 0, kKeyFire},
        {"X does nothing", {SDL_CONTROLLER_BUTTON_X}, 0, 0, 0, 0},
        {"start does nothing", {SDL_CONTROLLER_BUTTON_START}, 0, 0, 0, 0},
        {"stick inside the dead zone", {}, 9000, -9000, 0, 0},
        {"stick past it, right", {}, 20000, 0, 0, kKeyRight},
        {"stick back to three eighths, still right", {}, 13000, 0, 0, kKeyRight},
        {"stick nearer the middle, let go", {}, 11000, 0, 0, 0},
        {"stick full up and left", {}, -32768, -32768, 0, kKeyUp | kKeyLeft},
        {"stick down while A is held", {SDL_CONTROLLER_BUTTON_A}, 0, 32767, 0, kKeyDown | kKeyFire},
    };
    VirtualPad& pad = PlugController("Kestrove Test Pad");
    // The first poll opens the pad; the claim has to come in a later one.
    Poll();
    ASSERT_EQ(m_pads.OpenCount(), 1u);
    // Start claims Player 1 without being a key itself. Without a claim the pad would play nobody
    // and the rows that expect keys would fail.
    Apply(pad.handle, {"claim", {SDL_CONTROLLER_BUTTON_START}, 0, 0, 0, 0},
          SDL_CONTROLLER_BUTTON_MAX, false);
    Poll();
    ASSERT_EQ(m_roster.PlayerOf(IdOf(pad)), 0);
    for (const Input& in : table) {
        Apply(pad.handle, in, SDL_CONTROLLER_BUTTON_MAX, false);
        Poll();
        EXPECT_EQ(m_roster.PlayerKeys(0), in.keys) << in.what;
    }
}

// Without a mapping: buttons 0 and 1 fire, the hat steers, axes 0 and 1 are the stick.
TEST_F(SdlPads, APadWithoutAMappingWorksByItsRawButtonsAndHat) {
    const std::vector<Input> table = {
        {"hat up", {}, 0, 0, SDL_HAT_UP, kKeyUp},
        {"hat down-left", {}, 0, 0, SDL_HAT_LEFTDOWN, kKeyLeft | kKeyDown},
        {"hat right", {}, 0, 0, SDL_HAT_RIGHT, kKeyRight},
        {"button 0 fires", {0}, 0, 0, SDL_HAT_CENTERED, kKeyFire},
        {"button 1 fires", {1}, 0, 0, SDL_HAT_CENTERED, kKeyFire},
        {"button 3 does nothing", {3}, 0, 0, SDL_HAT_CENTERED, 0},
        {"axes past the dead zone", {}, -30000, 30000, SDL_HAT_CENTERED, kKeyLeft | kKeyDown},
        {"axes inside it", {}, 3000, -3000, SDL_HAT_CENTERED, 0},
    };
    VirtualPad& pad = PlugRaw("Kestrove Unmapped Stick");
    Poll();
    // Makes sure that the raw path is what the table tests.
    ASSERT_FALSE(SDL_IsGameController(pad.deviceIndex));
    // Button 2 claims the player and holds no key, unlike 0 and 1, which fire.
    Apply(pad.handle, {"claim", {2}, 0, 0, SDL_HAT_CENTERED, 0}, 4, true);
    Poll();
    ASSERT_EQ(m_roster.PlayerOf(IdOf(pad)), 0);
    for (const Input& in : table) {
        Apply(pad.handle, in, 4, true);
        Poll();
        EXPECT_EQ(m_roster.PlayerKeys(0), in.keys) << in.what;
    }
}

TEST_F(SdlPads, TwoPadsClaimTwoPlayersAndLightTheirNumbers) {
    VirtualPad& first = PlugController("Kestrove Pad One");
    VirtualPad& second = PlugController("Kestrove Pad Two");
    Poll();
    ASSERT_EQ(m_pads.OpenCount(), 2u);
    EXPECT_EQ(m_roster.Caption("K"), "K");
    // SDL numbers pads as they open; a pad playing nobody shows no number.
    EXPECT_EQ(first.light.player, -1);
    // -1 rather than the initial -2: the light has been told to show no number.
    EXPECT_EQ(second.light.player, -1);

    // The second pad presses first: it is Player 1.
    SDL_JoystickSetVirtualButton(second.handle, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    // Polled before the first pad presses anything, so that the order of the claims is certain.
    Poll();
    // Both pads change before one poll, which must read each of them and keep their keys apart.
    // The second pad lets A go, so Left is all it holds.
    SDL_JoystickSetVirtualButton(first.handle, SDL_CONTROLLER_BUTTON_B, SDL_PRESSED);
    SDL_JoystickSetVirtualButton(first.handle, SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_PRESSED);
    SDL_JoystickSetVirtualButton(second.handle, SDL_CONTROLLER_BUTTON_A, SDL_RELEASED);
    SDL_JoystickSetVirtualButton(second.handle, SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_PRESSED);
    Poll();
    EXPECT_EQ(m_roster.PlayerOf(IdOf(second)), 0);
    EXPECT_EQ(m_roster.PlayerOf(IdOf(first)), 1);
    EXPECT_EQ(m_roster.PlayerKeys(0), kKeyLeft);
    EXPECT_EQ(m_roster.PlayerKeys(1), kKeyUp | kKeyFire);
    // The light's number counts from 0, so Player 1 is 0.
    EXPECT_EQ(second.light.player, 0);
    EXPECT_EQ(first.light.player, 1);
    EXPECT_EQ(m_roster.Caption("K"), "K - Player 1: pad, Player 2: pad");
}

TEST_F(SdlPads, UnpluggedAndPluggedAgainAPadPlaysItsPlayerAgain) {
    PlugController("Kestrove Pad One");
    PlugController("Kestrove Pad Two");
    Poll();
    // One press for each poll, so that the first pad plugged in is Player 1 and the second is
    // Player 2.
    for (int which : {0, 1}) {
        SDL_JoystickSetVirtualButton(m_virtual[which].handle, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
        Poll();
    }
    ASSERT_EQ(m_roster.PlayerOf(IdOf(m_virtual[1])), 1);

    Unplug(m_virtual[1]);
    Poll();
    EXPECT_EQ(m_pads.OpenCount(), 1u);
    EXPECT_FALSE(m_roster.PlayerOnPad(1));
    EXPECT_EQ(m_roster.Caption("K"), "K - Player 1: pad");

    // Back, with no button pressed: Player 2 again, and its light says so.
    VirtualPad& again = PlugController("Kestrove Pad Two");
    // The new pad has the name of the one that went but its own entry in m_virtual. The old entry
    // stays there with a null handle.
    Poll();
    EXPECT_EQ(m_pads.OpenCount(), 2u);
    EXPECT_EQ(m_roster.PlayerOf(IdOf(again)), 1);
    EXPECT_EQ(again.light.player, 1);
    // Pressed only after the player and the light were checked, so the return itself is shown to
    // be enough to get Player 2 back.
    SDL_JoystickSetVirtualButton(again.handle, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_PRESSED);
    Poll();
    EXPECT_EQ(m_roster.PlayerKeys(1), kKeyRight);
    // Player 1's pad still holds its A.
    EXPECT_EQ(m_roster.PlayerKeys(0), kKeyFire);
}

}  // namespace
