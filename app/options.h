#pragma once

#include <span>
#include <string>
#include <string_view>

#include "game/computer.h"

// What the command line asks of the game. With no option the game is exactly
// the window it always was.
struct GameOptions {
    // The window's scale, 1 to 8; 0 leaves it to the desktop's.
    int nScale = 0;
    // Player 1 or 2 played by the computer; 0 for none.
    int nComputerPlayer = 0;
    ComputerLevel computerLevel = ComputerLevel::Normal;
    // A file to record the games into, or to play one back from; empty for none.
    std::string recordFile;
    std::string replayFile;
    // Online: host on a port (0: no), or join "HOST[:PORT]"; the input delay
    // in ticks, -1 for one that suits the line.
    int nHostPort = 0;
    std::string joinAddress;
    int nDelay = -1;
    // Through a relay at "HOST[:PORT]": --host opens a room there, --join's
    // value is a room code, and --watch CODE watches a room. Empty: direct.
    std::string relayAddress;
    std::string watchCode;
    bool bHostPortGiven = false;
    bool bHelp = false;
};

extern const char* const kGameUsage;

// Reads the words after the program's name. False, with a one-line message,
// for a word that is no option or an option with a bad value.
bool ParseGameOptions(std::span<const std::string_view> args, GameOptions& options,
                      std::string& error);
