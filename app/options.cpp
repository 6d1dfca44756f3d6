#include "app/options.h"

#include <string_view>

const char* const kOptionsUsage =
    "usage: kestrove [--computer P[:LEVEL]]...\n"
    "Kestrove, the two-player arcade game, in its window.\n"
    "  --computer P[:LEVEL]  the computer plays player P (1 or 2) at LEVEL easy,\n"
    "                        normal or hard (normal if left out); give it twice\n"
    "                        to watch the computer play itself\n"
    "  --help                print this help\n";

namespace {

// "2", "2:hard": the player's index and the level.
std::string ParseComputer(std::string_view value, GameOptions& options) {
    const std::string quoted = "'" + std::string(value) + "'";
    const std::size_t colon = value.find(':');
    const std::string_view player = value.substr(0, colon);
    if (player != "1" && player != "2") {
        return "bad --computer value " + quoted + ": the player is 1 or 2";
    }
    std::optional<ComputerLevel> level = ComputerLevel::Normal;
    if (colon != std::string_view::npos) {
        level = ParseComputerLevel(value.substr(colon + 1));
        if (!level) {
            return "bad --computer value " + quoted + ": the level is easy, normal or hard";
        }
    }
    std::optional<ComputerLevel>& seat = options.computer[player == "1" ? 0 : 1];
    if (seat) {
        return "player " + std::string(player) + " is given to the computer twice";
    }
    seat = level;
    return {};
}

}  // namespace

std::string ParseOptions(const std::vector<std::string>& args, GameOptions& options) {
    options = {};
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--help" || arg == "-h") {
            options.bHelp = true;
            return {};
        }
        std::string error;
        if (arg == "--computer") {
            if (i + 1 == args.size()) {
                return "--computer needs a player: --computer P[:LEVEL]";
            }
            error = ParseComputer(args[++i], options);
        } else if (arg.starts_with("--computer=")) {
            error = ParseComputer(arg.substr(std::string_view("--computer=").size()), options);
        } else if (arg.starts_with("-")) {
            error = "unknown option '" + std::string(arg) + "' (see --help)";
        } else {
            error = "unexpected argument '" + std::string(arg) + "' (see --help)";
        }
        if (!error.empty()) {
            return error;
        }
    }
    return {};
}
