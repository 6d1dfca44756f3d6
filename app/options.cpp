#include "app/options.h"

#include <charconv>
#include <optional>

const char* const kGameUsage =
    "usage: kestrove [OPTION...]\n"
    "Kestrove: two ants, one keyboard, nine drifting rocks.\n"
    "  --scale N            draw everything N times as large (1 to 8); by default\n"
    "                       the desktop's scale (X resource Xft.dpi, 96 is 1)\n"
    "  --computer P[:LEVEL] the computer plays player P (1 or 2) at LEVEL easy,\n"
    "                       normal (the default) or hard; one player only, the\n"
    "                       keyboard plays the other\n"
    "  --record FILE        write the games played into FILE, as a kestrove-sim script\n"
    "  --replay FILE        play a recording back in the window\n"
    "  --help               print this help\n";

namespace {

std::string Quoted(std::string_view word) {
    return "'" + std::string(word) + "'";
}

bool ParseWhole(std::string_view text, int& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty() &&
           text.front() != '-' && text.front() != '+';
}

bool ParseComputer(std::string_view text, GameOptions& options) {
    const std::size_t colon = text.find(':');
    const std::string_view player = text.substr(0, colon);
    if (player != "1" && player != "2") {
        return false;
    }
    options.computerLevel = ComputerLevel::Normal;
    if (colon != std::string_view::npos) {
        const std::optional<ComputerLevel> level = ParseComputerLevel(text.substr(colon + 1));
        if (!level) {
            return false;
        }
        options.computerLevel = *level;
    }
    options.nComputerPlayer = player == "1" ? 1 : 2;
    return true;
}

}  // namespace

bool ParseGameOptions(std::span<const std::string_view> args, GameOptions& options,
                      std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--help" || arg == "-h") {
            options.bHelp = true;
            continue;
        }
        const bool takesValue =
            arg == "--scale" || arg == "--computer" || arg == "--record" || arg == "--replay";
        if (!takesValue) {
            error =
                (arg.size() > 1 && arg.front() == '-' ? "unknown option " : "unexpected word ") +
                Quoted(arg) + " (see --help)";
            return false;
        }
        if (i + 1 == args.size()) {
            error = std::string(arg) + " needs a value (see --help)";
            return false;
        }
        const std::string_view value = args[++i];
        if (arg == "--scale") {
            if (!ParseWhole(value, options.nScale) || options.nScale < 1 || options.nScale > 8) {
                error =
                    "bad --scale value " + Quoted(value) + ": expected a whole number from 1 to 8";
                return false;
            }
        } else if (arg == "--computer") {
            const int earlier = options.nComputerPlayer;
            if (!ParseComputer(value, options)) {
                error = "bad --computer value " + Quoted(value) +
                        ": expected 1 or 2, optionally with :easy, :normal or :hard";
                return false;
            }
            if (earlier == options.nComputerPlayer) {
                error = "--computer is given twice for player " + std::to_string(earlier);
                return false;
            }
            if (earlier != 0) {
                error = "--computer may be given for one player only: the keyboard plays the other";
                return false;
            }
        } else if (value.empty()) {
            error = std::string(arg) + " needs a file name";
            return false;
        } else {
            (arg == "--record" ? options.recordFile : options.replayFile) = value;
        }
    }
    if (!options.recordFile.empty() && !options.replayFile.empty()) {
        error = "--record and --replay cannot be used together";
        return false;
    }
    if (!options.replayFile.empty() && options.nComputerPlayer != 0) {
        error = "--computer and --replay cannot be used together: a recording holds every key";
        return false;
    }
    return true;
}
