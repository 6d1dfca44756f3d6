#include "platform/ui/sdlpads/sdlpads.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <string>

namespace {

using namespace pads;

// Who a pad is after being unplugged: its serial, else its device path,
// else (virtual and some Bluetooth pads) its kind and name.
std::string IdentityOf(SDL_Joystick* joystick) {
    if (const char* serial = SDL_JoystickGetSerial(joystick); serial != nullptr && *serial != 0) {
        return std::string("serial:") + serial;
    }
    if (const char* path = SDL_JoystickPath(joystick); path != nullptr && *path != 0) {
        return std::string("path:") + path;
    }
    std::array<char, 33> guid{};
    SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(joystick), guid.data(), guid.size());
    const char* name = SDL_JoystickName(joystick);
    return std::string("guid:") + guid.data() + ":" + (name != nullptr ? name : "");
}

PadState ControllerState(SDL_GameController* c) {
    PadState s;
    const auto held = [c](SDL_GameControllerButton b) {
        return SDL_GameControllerGetButton(c, b) != 0;
    };
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
        if (!held(static_cast<SDL_GameControllerButton>(b))) {
            continue;
        }
        switch (b) {
            case SDL_CONTROLLER_BUTTON_DPAD_UP:
                s.buttons |= kPadUp;
                break;
            case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
                s.buttons |= kPadDown;
                break;
            case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
                s.buttons |= kPadLeft;
                break;
            case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
                s.buttons |= kPadRight;
                break;
            case SDL_CONTROLLER_BUTTON_A:
                s.buttons |= kPadSouth;
                break;
            case SDL_CONTROLLER_BUTTON_B:
                s.buttons |= kPadEast;
                break;
            default:
                s.buttons |= kPadOther;
                break;
        }
    }
    s.stickX = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
    s.stickY = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY);
    return s;
}

// A pad without a mapping: buttons 0 and 1 fire (they are the two
// thumb buttons on nearly every pad), the first hat is the d-pad and the
// first two axes the stick.
PadState RawState(SDL_Joystick* j) {
    PadState s;
    const int buttons = SDL_JoystickNumButtons(j);
    for (int b = 0; b < buttons; ++b) {
        if (SDL_JoystickGetButton(j, b) != 0) {
            s.buttons |= b == 0 ? kPadSouth : b == 1 ? kPadEast : kPadOther;
        }
    }
    if (SDL_JoystickNumHats(j) > 0) {
        const Uint8 hat = SDL_JoystickGetHat(j, 0);
        s.buttons |= (hat & SDL_HAT_UP) != 0 ? kPadUp : 0;
        s.buttons |= (hat & SDL_HAT_DOWN) != 0 ? kPadDown : 0;
        s.buttons |= (hat & SDL_HAT_LEFT) != 0 ? kPadLeft : 0;
        s.buttons |= (hat & SDL_HAT_RIGHT) != 0 ? kPadRight : 0;
    }
    if (SDL_JoystickNumAxes(j) >= 2) {
        s.stickX = SDL_JoystickGetAxis(j, 0);
        s.stickY = SDL_JoystickGetAxis(j, 1);
    }
    return s;
}

}  // namespace

CSdlPads::~CSdlPads() {
    Stop();
}

bool CSdlPads::Start() {
    if (m_bStarted) {
        return true;
    }
    // The toolkit owns the process's signals and windows.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // SDL's window focus does not exist here; the toolkit's decides.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        return false;
    }
    m_bStarted = true;
    return true;
}

void CSdlPads::Stop() {
    if (!m_bStarted) {
        return;
    }
    for (Pad& pad : m_pads) {
        if (pad.controller != nullptr) {
            SDL_GameControllerClose(pad.controller);
        } else {
            SDL_JoystickClose(pad.joystick);
        }
    }
    m_pads.clear();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    // SDL also let go of the system's message bus then, which it opened for
    // its pads' sake.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) {
        SDL_Quit();
    }
    m_bStarted = false;
}

void CSdlPads::Open(int deviceIndex, CPadRoster& roster) {
    Pad pad;
    if (SDL_IsGameController(deviceIndex)) {
        pad.controller = SDL_GameControllerOpen(deviceIndex);
        pad.joystick =
            pad.controller != nullptr ? SDL_GameControllerGetJoystick(pad.controller) : nullptr;
    }
    if (pad.joystick == nullptr) {
        pad.joystick = SDL_JoystickOpen(deviceIndex);
    }
    if (pad.joystick == nullptr) {
        return;
    }
    pad.id = SDL_JoystickInstanceID(pad.joystick);
    // A device SDL told of twice (at start-up, say) is opened once.
    if (std::any_of(m_pads.begin(), m_pads.end(), [&](const Pad& p) { return p.id == pad.id; })) {
        if (pad.controller != nullptr) {
            SDL_GameControllerClose(pad.controller);
        } else {
            SDL_JoystickClose(pad.joystick);
        }
        return;
    }
    // SDL numbers pads as they open; the light shows a player only once the
    // pad plays one.
    SDL_JoystickSetPlayerIndex(pad.joystick, -1);
    roster.Connect(pad.id, IdentityOf(pad.joystick));
    m_pads.push_back(pad);
}

void CSdlPads::Close(int id, CPadRoster& roster) {
    const auto it =
        std::find_if(m_pads.begin(), m_pads.end(), [id](const Pad& p) { return p.id == id; });
    if (it == m_pads.end()) {
        return;
    }
    if (it->controller != nullptr) {
        SDL_GameControllerClose(it->controller);
    } else {
        SDL_JoystickClose(it->joystick);
    }
    m_pads.erase(it);
    roster.Disconnect(id);
}

void CSdlPads::Poll(CPadRoster& roster) {
    if (!m_bStarted) {
        return;
    }
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_JOYDEVICEADDED) {
            Open(event.jdevice.which, roster);
        } else if (event.type == SDL_JOYDEVICEREMOVED) {
            Close(event.jdevice.which, roster);
        }
    }
    for (Pad& pad : m_pads) {
        roster.Update(pad.id, pad.controller != nullptr ? ControllerState(pad.controller)
                                                        : RawState(pad.joystick));
        const int player = roster.PlayerOf(pad.id);
        if (player >= 0 && player != pad.light) {
            if (pad.controller != nullptr) {
                SDL_GameControllerSetPlayerIndex(pad.controller, player);
            } else {
                SDL_JoystickSetPlayerIndex(pad.joystick, player);
            }
            pad.light = player;
        }
    }
}
