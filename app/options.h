#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "game/computer.h"
#include "game/gamestate.h"

// What the command line asks of the game. With no option it is the game as it
// always was.
struct GameOptions {
    // The level of the computer that plays each player, if one does.
    std::array<std::optional<ComputerLevel>, kPlayers> computer;
    bool bHelp = false;
};

// Reads the arguments that follow the program's name into options. Returns
// what is wrong with them in one line, or an empty string.
std::string ParseOptions(const std::vector<std::string>& args, GameOptions& options);

// What --help prints.
extern const char* const kOptionsUsage;
