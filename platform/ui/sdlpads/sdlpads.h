#pragma once

#include <vector>

#include "platform/ui/pads/roster.h"

struct _SDL_GameController;
struct _SDL_Joystick;

// Gamepads through SDL2's game controllers, with nothing else of SDL: no
// window, no signal handlers. A pad SDL has no mapping for is read by its raw
// buttons and first hat.
class CSdlPads {
public:
    CSdlPads() = default;
    CSdlPads(const CSdlPads&) = delete;
    CSdlPads& operator=(const CSdlPads&) = delete;
    ~CSdlPads();

    // False, and no pads, where SDL cannot start them.
    bool Start();
    void Stop();
    bool Started() const { return m_bStarted; }

    // Takes SDL's news of pads come and gone, and reports every pad's state.
    void Poll(pads::CPadRoster& roster);
    std::size_t OpenCount() const { return m_pads.size(); }

private:
    struct Pad {
        int id = 0;
        _SDL_GameController* controller = nullptr;
        _SDL_Joystick* joystick = nullptr;
        // The player its light shows, -1 for none set.
        int light = -1;
    };

    void Open(int deviceIndex, pads::CPadRoster& roster);
    void Close(int id, pads::CPadRoster& roster);

    std::vector<Pad> m_pads;
    bool m_bStarted = false;
};
