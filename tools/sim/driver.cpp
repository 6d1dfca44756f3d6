/*
 * Plays script commands on one game and writes the results as JSON lines. RunScript reads the
 * lines and hands each to RunLine, which splits it into words and picks the handler that changes
 * or reports the game. Errors come back as text, empty for success; RunScript adds the line number
 * and stops at the first one. The driver is also the game's window, so winner messages go to the
 * same stream as the results. No clock runs here: ticks are played when a tick command asks for
 * them.
 */
#include "tools/sim/driver.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <istream>
#include <ostream>

#include "game/snapshot.h"
#include "render/scene_png.h"
#include "tools/sim/sim_io.h"

namespace {

// The words are views into line and last only as long as its buffer. Nothing quotes a space, so a
// file name with one becomes two words. A blank line gives no words.
std::vector<std::string_view> SplitWords(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t pos = 0;
    while (pos < line.size()) {
        const std::size_t start = line.find_first_not_of(" \t", pos);
        if (start == std::string_view::npos) {
            break;
        }
        std::size_t end = line.find_first_of(" \t", start);
        if (end == std::string_view::npos) {
            end = line.size();
        }
        words.push_back(line.substr(start, end - start));
        pos = end;
    }
    return words;
}

// Parses a plain decimal number: digits only, no sign.
std::string ParseNumber(std::string_view word, std::uint64_t& value) {
    // Checked first, so that overflow is the one failure left for from_chars: "12x" and "-1" stop
    // here, while 18446744073709551616 is called too large.
    const bool digitsOnly = !word.empty() && word.find_first_not_of("0123456789") == word.npos;
    if (!digitsOnly) {
        return Quoted(word) + " is not a decimal number";
    }
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || end != word.data() + word.size()) {
        return "number " + Quoted(word) + " is too large";
    }
    return {};
}

std::string ExpectNoArguments(std::string_view command, const std::vector<std::string_view>& args) {
    if (!args.empty()) {
        return "unexpected " + Quoted(args[0]) + " after " + Quoted(command);
    }
    return {};
}

// A byte as an error line shows it: printable ASCII as it is, a backslash
// doubled, anything else as \xHH, so that no terminal acts on it.
void AppendEscaped(std::string& text, unsigned char byte) {
    static constexpr char kHex[] = "0123456789abcdef";
    if (byte == '\\') {
        text += "\\\\";
    } else if (byte < 0x20 || byte >= 0x7f) {
        text += "\\x";
        // The byte 0x1b gives '1' from its upper half and 'b' from its lower one.
        text += kHex[byte >> 4];
        text += kHex[byte & 0xf];
    } else {
        text += static_cast<char>(byte);
    }
}

}  // namespace

std::string ParseSeed(std::string_view word, unsigned& seed) {
    std::uint64_t value = 0;
    if (std::string error = ParseNumber(word, value); !error.empty()) {
        return error;
    }
    // Compared while still 64 bits wide: 4294967296 is refused here, where the cast would have
    // made it 0. On an error seed keeps its old value.
    if (value > kMaxSeed) {
        return "seed " + std::string(word) + " is outside 0 to " + std::to_string(kMaxSeed);
    }
    seed = static_cast<unsigned>(value);
    return {};
}

std::string Quoted(std::string_view word) {
    std::string text = "'";
    std::size_t shown = 0;
    for (const char c : word) {
        std::string piece;
        AppendEscaped(piece, static_cast<unsigned char>(c));
        // A piece is shown whole or not at all. After 38 characters, a byte that takes four as
        // \x1b would make 42, so the dots come instead of half an escape. Exactly 40 plain
        // characters still fit without dots.
        if (shown + piece.size() > kQuotedLength) {
            text += "...";
            break;
        }
        text += piece;
        shown += piece.size();
    }
    text += '\'';
    return text;
}

std::string QuotedName(std::string_view name) {
    std::string text = "'";
    for (const char c : name) {
        AppendEscaped(text, static_cast<unsigned char>(c));
    }
    text += '\'';
    return text;
}

// m_out is a reference, so the stream must outlive the driver.
CSimDriver::CSimDriver(std::ostream& out) : m_out(out) {
    m_game.SetWindow(this);
}

std::string CSimDriver::RunLine(std::string_view line) {
    Words words = SplitWords(line);
    // '#' starts a comment only as the first character of the first word. In "tick 5 # note" it is
    // an extra argument and an error.
    if (words.empty() || words[0].front() == '#') {
        return {};
    }
    const std::string_view command = words[0];
    const Words args(words.begin() + 1, words.end());

    if (command == "new") {
        return OnNew(args);
    }
    if (command == "reset") {
        return OnReset(args);
    }
    if (command == "down" || command == "up") {
        return OnKey(args, command == "down");
    }
    if (command == "tick") {
        return OnTick(args);
    }
    if (command == "seed") {
        return OnSeed(args);
    }
    if (command == "dump") {
        return OnDump(args);
    }
    if (command == "hash") {
        return OnHash(args);
    }
    if (command == "paint") {
        return OnPaint(args);
    }
    if (command == "computer") {
        return OnComputer(args);
    }
    return "unknown command " + Quoted(command);
}

std::string CSimDriver::OnNew(const Words& args) {
    if (std::string error = ExpectNoArguments("new", args); !error.empty()) {
        return error;
    }
    // m_nTicks is not set back, so the counts in dump and hash run on through the whole script.
    m_game.NewGame();
    return {};
}

std::string CSimDriver::OnReset(const Words& args) {
    if (std::string error = ExpectNoArguments("reset", args); !error.empty()) {
        return error;
    }
    // With the timer flag cleared, later tick commands play nothing until the game sets it again.
    // The tick count, the generator and the computer players stay as they are.
    m_game.m_bTimerRunning = 0;
    m_game.m_bRunning = 0;
    return {};
}

std::string CSimDriver::OnKey(const Words& args, bool down) {
    const char* command = down ? "down" : "up";
    if (args.empty()) {
        return Quoted(command) + " needs a virtual-key code";
    }
    if (args.size() > 1) {
        return "unexpected " + Quoted(args[1]) + " after the virtual-key code";
    }
    std::uint64_t code = 0;
    if (std::string error = ParseNumber(args[0], code); !error.empty()) {
        return error;
    }
    // The range is checked before the cast to unsigned, so 4294967297 is refused and does not turn
    // into key 1.
    if (code >= kKeyCount) {
        return "virtual-key code " + std::string(args[0]) + " is outside 0 to 255";
    }
    if (down) {
        m_game.KeyDown(static_cast<unsigned>(code));
    } else {
        m_game.KeyUp(static_cast<unsigned>(code));
    }
    return {};
}

// Plays count ticks, or one if no count is given. The timer flag is tested before each, so if the
// game stops after 40 of 100, m_nTicks grows by 40 and the command still succeeds.
std::string CSimDriver::OnTick(const Words& args) {
    std::uint64_t count = 1;
    if (args.size() > 1) {
        return "unexpected " + Quoted(args[1]) + " after the tick count";
    }
    if (!args.empty()) {
        if (std::string error = ParseNumber(args[0], count); !error.empty()) {
            return error;
        }
        if (count < 1) {
            return "tick count must be at least 1";
        }
    }
    // Once the timer stops, the remaining expiries do nothing.
    for (std::uint64_t i = 0; i < count && m_game.m_bTimerRunning != 0; ++i) {
        // A null entry marks a player that no computer plays.
        std::array<CInputSource*, kPlayers> sources{};
        for (int p = 0; p < kPlayers; ++p) {
            sources[p] = m_computers[p] ? &*m_computers[p] : nullptr;
        }
        // Inputs are taken before RunTick, so the computers decide on the state the last tick left
        // and their keys count in this one.
        TakePlayerInputs(m_game, sources);
        const WinnerBoxes winners = m_game.RunTick();
        ++m_nTicks;
        m_game.AnnounceWinners(winners);
    }
    return {};
}

std::string CSimDriver::OnSeed(const Words& args) {
    if (args.empty()) {
        return "'seed' needs a number from 0 to " + std::to_string(kMaxSeed);
    }
    if (args.size() > 1) {
        return "unexpected " + Quoted(args[1]) + " after the seed";
    }
    unsigned seed = 0;
    if (std::string error = ParseSeed(args[0], seed); !error.empty()) {
        return error;
    }
    m_game.m_random.Seed(seed);
    return {};
}

std::string CSimDriver::OnDump(const Words& args) {
    if (std::string error = ExpectNoArguments("dump", args); !error.empty()) {
        return error;
    }
    WriteStateJson(m_out, m_game, m_nTicks, m_game.m_bTimerRunning != 0);
    return {};
}

std::string CSimDriver::OnHash(const Words& args) {
    if (std::string error = ExpectNoArguments("hash", args); !error.empty()) {
        return error;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(HashGame(m_game)));
    // The hash is written as a string because many JSON readers keep numbers as doubles, which are
    // not exact beyond 53 bits.
    m_out << R"({"type":"hash","ticks":)" << m_nTicks << R"(,"hash":")" << hex << "\"}\n";
    return {};
}

std::string CSimDriver::OnPaint(const Words& args) {
    if (args.empty()) {
        return "'paint' needs a file name";
    }
    if (args.size() > 1) {
        return "unexpected " + Quoted(args[1]) + " after the file name";
    }
    // The art is checked before anything is written, so a picture that can't be decoded leaves the
    // target file untouched.
    if (std::string picture = LoadArt(); !picture.empty()) {
        return "cannot decode the picture " + picture;
    }
    const std::string path(args[0]);
    const std::vector<unsigned char> png = EncodeScenePng(m_art, m_game);
    if (std::string reason = WriteWholeFile(path, png); !reason.empty()) {
        return "cannot write " + QuotedName(path) + ": " + reason;
    }
    return {};
}

std::string CSimDriver::LoadArt() {
    if (!m_bArtLoaded) {
        m_art.Load();
        // Set even when decoding failed: the pictures are not tried again, and each later call
        // reports the same failure.
        m_bArtLoaded = true;
    }
    return m_art.FailedPicture();
}

// The timer's flag is the game's own; the driver has no timer of its own.
void CSimDriver::StartGameTimer() {}

std::string CSimDriver::OnComputer(const Words& args) {
    if (args.size() < 2) {
        return "'computer' needs a player (1 or 2) and a level (easy, normal, hard or off)";
    }
    if (args.size() > 2) {
        return "unexpected " + Quoted(args[2]) + " after the level";
    }
    if (args[0] != "1" && args[0] != "2") {
        return "player " + Quoted(args[0]) + " is not 1 or 2";
    }
    const std::optional<ComputerLevel> level = ParseComputerLevel(args[1]);
    // "off" is not a level, so it gives an empty one and is let through here by name.
    if (!level && args[1] != "off") {
        return "unknown level " + Quoted(args[1]) + " (easy, normal, hard or off)";
    }
    // Both arguments have been checked by now, so a bad line leaves the player's present computer
    // in place.
    const int player = args[0] == "1" ? 0 : 1;
    std::optional<CComputerInput>& computer = m_computers[player];
    if (computer) {
        // Its keys are let go: the script's own start from nothing held.
        WritePlayerInput(m_game, player, 0);
        computer.reset();
    }
    // Even the same level again makes a new computer player, with nothing kept from the one
    // before. For "off" the slot stays empty.
    if (level) {
        computer.emplace(player, *level);
    }
    return {};
}

void CSimDriver::KillGameTimer() {}

void CSimDriver::ShowWinner(const char* text) {
    // text goes between the quotes as it is, so it must hold no quote, backslash or control
    // character.
    m_out << R"({"type":"message","text":")" << text << "\"}\n";
}

int RunScript(std::istream& in, CSimDriver& driver, std::ostream& out, std::ostream& err) {
    const auto fail = [&](const std::string& what) {
        // Flushing first puts the earlier lines' results out before the message, and brings out a
        // write failure in time for the test below.
        out.flush();
        // Output that could not be written is the earlier failure.
        err << "kestrove-sim: "
            << (IoFailed(out) ? "cannot write the output: " + IoFailure(out) : what) << '\n';
        return 2;
    };
    // The longest line, a byte-order mark before it, its CR and the null.
    std::array<char, kMaxLineBytes + 5> buffer;
    for (std::uint64_t number = 1;; ++number) {
        in.getline(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        if (IoFailed(in)) {
            return fail("cannot read the script: " + IoFailure(in));
        }
        const auto lineTooLong = [&] {
            return fail("line " + std::to_string(number) + ": line longer than " +
                        std::to_string(kMaxLineBytes) + " bytes");
        };
        if (in.fail() && !in.eof()) {
            // The buffer filled up before the line ended: the rest stays unread.
            return lineTooLong();
        }
        // End of input with nothing read: the script's last line had its newline, and no line
        // follows it.
        if (in.fail()) {
            break;
        }
        // gcount includes the newline that getline took but did not store. "tick" with a newline
        // counts 5 and keeps 4; as a last line without one it counts 4 and keeps all 4.
        const bool newline = !in.eof();
        std::string_view line(buffer.data(),
                              static_cast<std::size_t>(in.gcount()) - (newline ? 1 : 0));
        if (number == 1 && line.starts_with("\xEF\xBB\xBF")) {
            line.remove_prefix(3);
        }
        // SplitWords does not split at a CR, so one left here would stick to the last word.
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        // The buffer has room for a mark and a CR that this line may lack, so 4097 to 4100 plain
        // bytes can fit in it and are refused here.
        if (line.size() > kMaxLineBytes) {
            return lineTooLong();
        }
        if (const std::string error = driver.RunLine(line); !error.empty()) {
            return fail("line " + std::to_string(number) + ": " + error);
        }
        // Flushed after each line, so a program feeding commands through a pipe can read each
        // answer before it sends the next.
        if (!out.flush()) {
            return fail("cannot write the output: " + IoFailure(out));
        }
        if (!newline) {
            break;
        }
    }
    if (!out.flush()) {
        return fail("cannot write the output: " + IoFailure(out));
    }
    return 0;
}
