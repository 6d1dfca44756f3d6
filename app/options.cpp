/*
 * Turns the command-line words into a GameOptions and refuses combinations that cannot work
 * together. ParseGameOptions first loops over the words, checking each value by itself, then
 * compares the options with one another, handing the relay rules to CheckRelayOptions. The split
 * lets options stand in any order. An option that was not given is recognised by its default (0,
 * -1 or an empty string), which is why the loop refuses values such as port 0 or an empty file
 * name. The first problem found ends the parse with one message.
 */
#include "app/options.h"

#include <charconv>
#include <optional>

#include "app/netplay.h"
#include "net/relay_link.h"
#include "net/relay_protocol.h"

// External linkage comes from the extern declaration in options.h; a const pointer would otherwise
// be local to its source file. The ranges and port numbers are written out by hand, so a change to
// a check or a default port needs a change here too.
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
    "  --host [PORT]        wait for a player to join over the network (UDP port,\n"
    "                       47820 by default); you are Player 1\n"
    "  --join HOST[:PORT]   join the player hosting at HOST; you are Player 2\n"
    "  --delay N            online, play your keys N ticks late (0 to 3) for\n"
    "                       fewer corrections; by default as the line needs\n"
    "  --relay HOST[:PORT]  play through the relay at HOST (port 47821 by default),\n"
    "                       for players behind routers: with --host it opens a room\n"
    "                       and shows its code; with --join CODE it joins that room\n"
    "  --watch CODE         with --relay, watch the match in room CODE as it is\n"
    "                       played; only File > Exit does anything\n"
    "  --help               print this help\n";

namespace {

// Appended piece by piece: GCC 12's -Wrestrict mistakes "'" + string for an overlap.
std::string Quoted(std::string_view word) {
    std::string text;
    text.reserve(word.size() + 2);
    text += '\'';
    text += word;
    text += '\'';
    return text;
}

// Accepts digits alone, to the last character: "12x" stops from_chars early and fails the end
// test, and a number too big for int sets ec. A leading minus, which from_chars would take, is
// refused by hand. The value may have been written even when the result is false: "12x" leaves 12
// behind.
bool ParseWhole(std::string_view text, int& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty() &&
           text.front() != '-' && text.front() != '+';
}

// Splits at the first colon: "2:hard" gives player "2" and level "hard". Without a colon, find
// returns npos and substr(0, npos) is the whole word.
bool ParseComputer(std::string_view text, GameOptions& options) {
    const std::size_t colon = text.find(':');
    const std::string_view player = text.substr(0, colon);
    if (player != "1" && player != "2") {
        return false;
    }
    // Set before the level is looked at, so a plain "1" means normal.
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

// The relay's options once every word is read: --join's value is a code
// or an address depending on --relay, which may come after it.
bool CheckRelayOptions(const GameOptions& options, std::string& error) {
    // From here on at most one of --host, --join and --watch is in play: the caller has already
    // refused the first two together.
    const bool watching = !options.watchCode.empty();
    if (watching && (options.nHostPort != 0 || !options.joinAddress.empty())) {
        error = "--watch cannot be used with --host or --join";
        return false;
    }
    if (options.relayAddress.empty()) {
        if (watching) {
            error = "--watch needs --relay HOST[:PORT]";
            return false;
        }
        // Without a relay --join must be an address. The split host and port are thrown away; only
        // whether the text can be read matters here.
        std::string host;
        std::uint16_t port = 0;
        if (!options.joinAddress.empty() && !SplitHostPort(options.joinAddress, host, port)) {
            error =
                "bad --join value " + Quoted(options.joinAddress) + ": expected HOST or HOST:PORT";
            return false;
        }
        return true;
    }
    if (options.nHostPort == 0 && options.joinAddress.empty() && !watching) {
        error = "--relay needs --host, --join CODE or --watch CODE";
        return false;
    }
    // nHostPort cannot answer this, because a bare --host fills in the default port and looks the
    // same as that port typed out.
    if (options.bHostPortGiven) {
        error = "--host takes no port with --relay: the relay's address is the one to give";
        return false;
    }
    // With a relay the same --join text must be a room code instead.
    if (!options.joinAddress.empty() && !net::relay::NormalizeCode(options.joinAddress)) {
        error = "bad room code " + Quoted(options.joinAddress) + ": expected 7 letters and digits";
        return false;
    }
    if (watching) {
        // Each pair says whether an option was given and its name; the first one given, in this
        // order, is the one reported. A delay of 0 counts as given, since -1 is the unset value.
        for (const auto& [given, name] : {std::pair{options.nComputerPlayer != 0, "--computer"},
                                          std::pair{!options.recordFile.empty(), "--record"},
                                          std::pair{!options.replayFile.empty(), "--replay"},
                                          std::pair{options.nDelay >= 0, "--delay"}}) {
            if (given) {
                error =
                    std::string(name) + " cannot be used with --watch: a spectator plays no keys";
                return false;
            }
        }
    }
    return true;
}

}  // namespace

bool ParseGameOptions(std::span<const std::string_view> args, GameOptions& options,
                      std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--help" || arg == "-h") {
            // Reading goes on after --help, so a bad word later still makes the parse fail.
            options.bHelp = true;
            continue;
        }
        if (arg == "--host") {
            options.nHostPort = net::kDefaultPort;
            // The port is optional, so the next word is taken only if it does not start with a
            // dash: "--host 5000" uses both words, while "--host --delay 2" keeps the default port
            // and leaves --delay for the next turn.
            if (i + 1 < args.size() && !args[i + 1].starts_with("-")) {
                const std::string_view port = args[++i];
                if (!ParseWhole(port, options.nHostPort) || options.nHostPort < 1 ||
                    options.nHostPort > 65535) {
                    error = "bad --host port " + Quoted(port) + ": expected 1 to 65535";
                    return false;
                }
                options.bHostPortGiven = true;
            }
            continue;
        }
        // This list and the chain below must agree. The chain's last branch takes whatever is left
        // as --record or --replay, so an option added here alone would have its value stored as
        // the replay file.
        const bool takesValue = arg == "--scale" || arg == "--computer" || arg == "--record" ||
                                arg == "--replay" || arg == "--join" || arg == "--delay" ||
                                arg == "--relay" || arg == "--watch";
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
        // Taken whatever it looks like: "--record --help" records into a file named --help.
        const std::string_view value = args[++i];
        if (arg == "--scale") {
            if (!ParseWhole(value, options.nScale) || options.nScale < 1 || options.nScale > 8) {
                error =
                    "bad --scale value " + Quoted(value) + ": expected a whole number from 1 to 8";
                return false;
            }
        } else if (arg == "--computer") {
            // Kept because ParseComputer overwrites the player. On success the new one is 1 or 2,
            // so an equal earlier value means a repeat, and any other nonzero one means both
            // players were asked for.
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
        } else if (arg == "--join") {
            // A room code or an address: which, --relay says, wherever it stands.
            if (value.empty()) {
                error = "bad --join value '': expected HOST or HOST:PORT";
                return false;
            }
            options.joinAddress = value;
        } else if (arg == "--relay") {
            std::string host;
            std::uint16_t port = 0;
            if (!net::ParseHostPort(value, host, port, net::relay::kDefaultPort)) {
                error = "bad --relay value " + Quoted(value) + ": expected HOST or HOST:PORT";
                return false;
            }
            // The text is kept as typed; the parsed host and port served only to check it.
            options.relayAddress = value;
        } else if (arg == "--watch") {
            if (!net::relay::NormalizeCode(value)) {
                error = "bad room code " + Quoted(value) + ": expected 7 letters and digits";
                return false;
            }
            options.watchCode = value;
        } else if (arg == "--delay") {
            // No lower bound is needed, as ParseWhole refuses a minus sign.
            if (!ParseWhole(value, options.nDelay) || options.nDelay > 3) {
                error = "bad --delay value " + Quoted(value) + ": expected 0, 1, 2 or 3";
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
    // Watching does not count as online here.
    const bool online = options.nHostPort != 0 || !options.joinAddress.empty();
    if (options.nHostPort != 0 && !options.joinAddress.empty()) {
        error = "--host and --join cannot be used together";
        return false;
    }
    // Runs before the --delay check below, so --watch with --relay and --delay gets the message
    // about spectators, not the one about online play.
    if (!CheckRelayOptions(options, error)) {
        return false;
    }
    if (online && !options.replayFile.empty()) {
        error = "--replay cannot be used online";
        return false;
    }
    if (!online && options.nDelay >= 0) {
        error = "--delay is for online play: use it with --host or --join";
        return false;
    }
    // The host is Player 1 and the joiner Player 2, so "--host --computer 2" is refused.
    if (online && options.nComputerPlayer != 0 &&
        options.nComputerPlayer != (options.nHostPort != 0 ? 1 : 2)) {
        error = "online, the computer can play only your own player: 1 hosting, 2 joining";
        return false;
    }
    if (!options.replayFile.empty() && options.nComputerPlayer != 0) {
        error = "--computer and --replay cannot be used together: a recording holds every key";
        return false;
    }
    return true;
}
