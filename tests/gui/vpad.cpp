// Gamepads for the GUI tests, where no device exists: loaded into the game
// with LD_PRELOAD, it makes SDL's virtual pads and moves them as the lines a
// test appends to the file $KESTROVE_VPAD_COMMANDS say, read at every poll
// (the number of lines done so far goes to that file's name with ".done"):
//   plug N | unplug N | button N B 0|1 | axis N A VALUE
// N is the pad (1 to 4), B and A are SDL's game controller button and axis.
#include <SDL.h>
#include <dlfcn.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr int kPads = 4;
std::array<SDL_Joystick*, kPads + 1> g_pads{};
std::streamoff g_read = 0;
int g_done = 0;

template <class F>
F Real(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

void Plug(int n) {
    if (g_pads[n] != nullptr) {
        return;
    }
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    const std::string name = "Kestrove Virtual Pad " + std::to_string(n);
    desc.name = name.c_str();
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index >= 0) {
        g_pads[n] = SDL_JoystickOpen(index);
    }
    if (g_pads[n] == nullptr) {
        std::fprintf(stderr, "vpad: cannot plug pad %d: %s\n", n, SDL_GetError());
    }
}

void Unplug(int n) {
    if (g_pads[n] == nullptr) {
        return;
    }
    const SDL_JoystickID id = SDL_JoystickInstanceID(g_pads[n]);
    SDL_JoystickClose(g_pads[n]);
    g_pads[n] = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == id) {
            SDL_JoystickDetachVirtual(i);
            return;
        }
    }
}

void Run(const std::string& line) {
    std::istringstream words(line);
    std::string verb;
    int n = 0;
    words >> verb >> n;
    if (n < 1 || n > kPads) {
        std::fprintf(stderr, "vpad: no pad in '%s'\n", line.c_str());
        return;
    }
    int which = 0;
    int value = 0;
    if (verb == "plug") {
        Plug(n);
    } else if (verb == "unplug") {
        Unplug(n);
    } else if (verb == "button" && (words >> which >> value) && g_pads[n] != nullptr) {
        SDL_JoystickSetVirtualButton(g_pads[n], which, value != 0 ? SDL_PRESSED : SDL_RELEASED);
    } else if (verb == "axis" && (words >> which >> value) && g_pads[n] != nullptr) {
        SDL_JoystickSetVirtualAxis(g_pads[n], which, static_cast<Sint16>(value));
    } else {
        std::fprintf(stderr, "vpad: cannot do '%s'\n", line.c_str());
    }
}

// The whole lines written since the last poll.
void ReadCommands() {
    const char* path = std::getenv("KESTROVE_VPAD_COMMANDS");
    if (path == nullptr || SDL_WasInit(SDL_INIT_JOYSTICK) == 0) {
        return;
    }
    std::ifstream file(path, std::ios::binary);
    file.seekg(g_read);
    std::string line;
    int done = 0;
    while (std::getline(file, line) && !file.eof()) {
        g_read = file.tellg();
        Run(line);
        ++done;
    }
    // How many lines are done, for a test that must see a pad's state
    // before it writes the next one.
    if (done > 0) {
        g_done += done;
        std::ofstream(std::string(path) + ".done") << g_done << "\n";
    }
}

}  // namespace

extern "C" int SDL_PollEvent(SDL_Event* event) {
    static const auto real = Real<int (*)(SDL_Event*)>("SDL_PollEvent");
    ReadCommands();
    return real(event);
}

extern "C" void SDL_QuitSubSystem(Uint32 flags) {
    static const auto real = Real<void (*)(Uint32)>("SDL_QuitSubSystem");
    for (int n = 1; n <= kPads; ++n) {
        Unplug(n);
    }
    real(flags);
}
