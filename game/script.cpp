/*
 * Turns script text into steps and plays them on a game. CScriptReader::Next takes a line from the
 * stream, strips its mark and line end and hands it to ParseScriptLine, which picks a parser by
 * the first word. Parsers return an error text, empty when all went well, and the reader puts the
 * line number before it and stops. CScriptRunner::Apply then carries out the steps that change the
 * game, while Expire runs one tick for the caller. Words and the paint file are views into the
 * reader's buffer, so they last only until the next line is read.
 */
#include "game/script.h"

#include <charconv>
#include <cstdlib>
#include <vector>

namespace {

using Words = std::vector<std::string_view>;

// The words are views into the line, not copies, and are never empty: runs of blanks and tabs
// count as one gap.
Words SplitWords(std::string_view line) {
    Words words;
    std::size_t pos = 0;
    while ((pos = line.find_first_not_of(" \t", pos)) != std::string_view::npos) {
        std::size_t end = line.find_first_of(" \t", pos);
        if (end == std::string_view::npos) {
            end = line.size();
        }
        words.push_back(line.substr(pos, end - pos));
        pos = end;
    }
    return words;
}

// A byte as an error line shows it: printable ASCII as it is, a backslash
// doubled, anything else as \xHH, so that no terminal acts on it.
void AppendEscaped(std::string& text, unsigned char byte) {
    static constexpr char kHex[] = "0123456789abcdef";
    if (byte == '\\') {
        text += "\\\\";
    } else if (byte < 0x20 || byte >= 0x7f) {
        text += "\\x";
        // High half first: byte 0x1b gives 1 and then b, shown as \x1b.
        text += kHex[byte >> 4];
        text += kHex[byte & 0xf];
    } else {
        text += static_cast<char>(byte);
    }
}

// Parses a plain decimal number: digits only, no sign.
std::string ParseNumber(std::string_view word, std::uint64_t& value) {
    // With only digits let through, the one way left for from_chars to fail is a value beyond 64
    // bits, which is why the later message can say too large.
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

std::string ExpectNoArguments(std::string_view command, const Words& args) {
    if (!args.empty()) {
        return "unexpected " + Quoted(args[0]) + " after " + Quoted(command);
    }
    return {};
}

std::string ParseKey(const Words& args, bool down, ScriptStep& step) {
    if (args.empty()) {
        return Quoted(down ? "down" : "up") + " needs a virtual-key code";
    }
    if (args.size() > 1) {
        return "unexpected " + Quoted(args[1]) + " after the virtual-key code";
    }
    if (std::string error = ParseNumber(args[0], step.number); !error.empty()) {
        return error;
    }
    // KeyDown and KeyUp silently drop codes beyond the table, so the mistake is reported here,
    // where the line is still known.
    if (step.number >= kKeyCount) {
        return "virtual-key code " + std::string(args[0]) + " is outside 0 to 255";
    }
    step.kind = down ? ScriptStep::Kind::Down : ScriptStep::Kind::Up;
    return {};
}

std::string ParseTick(const Words& args, ScriptStep& step) {
    step.kind = ScriptStep::Kind::Tick;
    // A bare tick means one; a count, if given, replaces this.
    step.number = 1;
    if (args.size() > 1) {
        return "unexpected " + Quoted(args[1]) + " after the tick count";
    }
    if (!args.empty()) {
        if (std::string error = ParseNumber(args[0], step.number); !error.empty()) {
            return error;
        }
        if (step.number < 1) {
            return "tick count must be at least 1";
        }
    }
    return {};
}

std::string ParseSeedCommand(const Words& args, ScriptStep& step) {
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
    step.kind = ScriptStep::Kind::Seed;
    step.number = seed;
    return {};
}

std::string ParseComputer(const Words& args, ScriptStep& step) {
    if (args.size() < 2) {
        return "'computer' needs a player (1 or 2) and a level (easy, normal, hard or off)";
    }
    if (args.size() > 2) {
        return "unexpected " + Quoted(args[2]) + " after the level";
    }
    if (args[0] != "1" && args[0] != "2") {
        return "player " + Quoted(args[0]) + " is not 1 or 2";
    }
    step.level = ParseComputerLevel(args[1]);
    // An empty level is accepted only for the word off. Apply takes it to mean that no computer
    // plays for this player.
    if (!step.level && args[1] != "off") {
        return "unknown level " + Quoted(args[1]) + " (easy, normal, hard or off)";
    }
    step.kind = ScriptStep::Kind::Computer;
    // Scripts count players from 1, the tables from 0.
    step.player = args[0] == "1" ? 0 : 1;
    return {};
}

}  // namespace

std::string ParseScriptLine(std::string_view line, ScriptStep& step, bool& command,
                            std::string_view& paintFile) {
    const Words words = SplitWords(line);
    // A line is a comment when its first word starts with #, so an indented one counts too; a #
    // further along is an ordinary argument.
    command = !words.empty() && words[0].front() != '#';
    if (!command) {
        return {};
    }
    const std::string_view name = words[0];
    const Words args(words.begin() + 1, words.end());
    // Clears what an earlier line left in the step, such as a level. Blank lines and comments
    // return before this and leave the step as it was.
    step = ScriptStep{};
    struct Plain {
        std::string_view name;
        ScriptStep::Kind kind;
    };
    static constexpr Plain kPlain[] = {
        {"new", ScriptStep::Kind::New},
        {"reset", ScriptStep::Kind::Reset},
        {"dump", ScriptStep::Kind::Dump},
        {"hash", ScriptStep::Kind::Hash},
    };
    for (const Plain& plain : kPlain) {
        if (name == plain.name) {
            step.kind = plain.kind;
            return ExpectNoArguments(name, args);
        }
    }
    if (name == "down" || name == "up") {
        return ParseKey(args, name == "down", step);
    }
    if (name == "tick") {
        return ParseTick(args, step);
    }
    if (name == "seed") {
        return ParseSeedCommand(args, step);
    }
    if (name == "computer") {
        return ParseComputer(args, step);
    }
    if (name == "paint") {
        if (args.empty()) {
            return "'paint' needs a file name";
        }
        if (args.size() > 1) {
            return "unexpected " + Quoted(args[1]) + " after the file name";
        }
        step.kind = ScriptStep::Kind::Paint;
        paintFile = args[0];
        return {};
    }
    return "unknown command " + Quoted(name);
}

std::string Quoted(std::string_view word) {
    std::string text = "'";
    std::size_t shown = 0;
    for (const char c : word) {
        // Each byte is escaped on its own first, so the cut never falls inside an escape. Eleven
        // bytes of 0x01 take four characters each: ten fill the 40, and the eleventh becomes the
        // dots.
        std::string piece;
        AppendEscaped(piece, static_cast<unsigned char>(c));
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

std::string ParseSeed(std::string_view word, unsigned& seed) {
    std::uint64_t value = 0;
    if (std::string error = ParseNumber(word, value); !error.empty()) {
        return error;
    }
    // Checked before the narrowing below, which in 32 bits would turn 4294967296 into seed 0.
    if (value > kMaxSeed) {
        return "seed " + std::string(word) + " is outside 0 to " + std::to_string(kMaxSeed);
    }
    seed = static_cast<unsigned>(value);
    return {};
}

CScriptReader::Result CScriptReader::Fail(const std::string& what) {
    // Makes every later call of Next return End, so reading never resumes in the middle of a
    // refused line.
    m_bEnded = true;
    m_error = "line " + std::to_string(m_nLine) + ": " + what;
    return Result::Error;
}

CScriptReader::Result CScriptReader::Next(ScriptStep& step) {
    while (!m_bEnded) {
        ++m_nLine;
        // Stores at most 4100 characters and a null, just enough for a mark of 3 bytes, 4096 of
        // text and a CR.
        m_in.getline(m_buffer.data(), static_cast<std::streamsize>(m_buffer.size()));
        if (m_in.bad()) {
            m_bEnded = true;
            break;
        }
        const std::string tooLong = "line longer than " + std::to_string(kMaxLineBytes) + " bytes";
        if (m_in.fail() && !m_in.eof()) {
            // The buffer filled up before the line ended: the rest stays unread.
            return Fail(tooLong);
        }
        // Failing at the end of the stream means there was nothing left to read, as after a final
        // newline. A last line without a newline reaches the end but does not fail.
        if (m_in.fail()) {
            m_bEnded = true;
            break;
        }
        const bool newline = !m_in.eof();
        // gcount includes the newline, which is taken from the stream but not stored: "new" and
        // its newline count 4, and the line is 3 long.
        std::string_view line(m_buffer.data(),
                              static_cast<std::size_t>(m_in.gcount()) - (newline ? 1 : 0));
        if (m_nLine == 1 && line.starts_with("\xEF\xBB\xBF")) {
            line.remove_prefix(3);
        }
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        // The buffer has room for a mark and a CR even when the line has neither, so 4097 to 4100
        // bytes of text can get this far.
        if (line.size() > kMaxLineBytes) {
            return Fail(tooLong);
        }
        // Decided before the check for a missing newline, so that a recording cut within its first
        // line, after the mark, is treated as one.
        if (m_nLine == 1) {
            m_bRecording = line.starts_with(kRecordingMark);
        }
        if (!newline) {
            m_bEnded = true;
            if (m_bRecording) {
                break;
            }
        }
        bool command = false;
        if (std::string error = ParseScriptLine(line, step, command, m_paintFile); !error.empty()) {
            return Fail(error);
        }
        if (!command) {
            continue;
        }
        // Refused here and not in ParseScriptLine, which sees a single line and cannot tell that
        // it belongs to a recording.
        if (m_bRecording && step.kind == ScriptStep::Kind::Paint) {
            return Fail(Quoted("paint") + " writes a file, which a recording may not do");
        }
        return Result::Step;
    }
    return Result::End;
}

void CScriptRunner::Apply(const ScriptStep& step) {
    switch (step.kind) {
        case ScriptStep::Kind::New:
            m_game.NewGame();
            break;
        case ScriptStep::Kind::Reset:
            // Only the two flags change: rocks, ants and held keys stay as they are until a new
            // game sets them up.
            m_game.m_bTimerRunning = 0;
            m_game.m_bRunning = 0;
            break;
        case ScriptStep::Kind::Down:
            m_game.KeyDown(static_cast<unsigned>(step.number));
            break;
        case ScriptStep::Kind::Up:
            m_game.KeyUp(static_cast<unsigned>(step.number));
            break;
        case ScriptStep::Kind::Seed:
            // NewGame draws its rocks from this state without seeding it, so a seed has to come
            // before new to decide where they start.
            m_game.m_random.Seed(static_cast<std::uint32_t>(step.number));
            break;
        case ScriptStep::Kind::Computer: {
            std::optional<CComputerInput>& computer = m_computers[step.player];
            if (computer) {
                // Its keys are let go: the script's own start from nothing held.
                WritePlayerInput(m_game, step.player, 0);
                computer.reset();
            }
            if (step.level) {
                // Built afresh even when only the level changes. The computers belong to the
                // runner, so new and reset leave them in place.
                computer.emplace(step.player, *step.level);
            }
            break;
        }
        case ScriptStep::Kind::Tick:
        case ScriptStep::Kind::Dump:
        case ScriptStep::Kind::Hash:
        case ScriptStep::Kind::Paint:
            break;
    }
}

bool CScriptRunner::Expire(const std::function<void()>& shown) {
    if (!TimerRunning()) {
        return false;
    }
    std::array<CInputSource*, kPlayers> sources{};
    for (int p = 0; p < kPlayers; ++p) {
        // Looked up at every expiry, since a computer step may have replaced or removed a player's
        // computer. With a null source, the keys set by down and up steps stay in force.
        sources[p] = m_computers[p] ? &*m_computers[p] : nullptr;
    }
    TakePlayerInputs(m_game, sources);
    // The winners are settled within the tick, but their boxes wait until shown has run, so the
    // caller can present the final state first.
    const WinnerBoxes winners = m_game.RunTick();
    if (shown) {
        shown();
    }
    m_game.AnnounceWinners(winners);
    return true;
}
