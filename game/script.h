#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

#include "game/computer.h"
#include "game/gamestate.h"
#include "game/input.h"

// Scripts of the game's commands, one a line: what kestrove-sim runs and what
// the window records and replays. Both read them here, so that they accept
// and refuse the same files at the same lines.

// The longest script line, its line end and a byte-order mark aside.
constexpr std::size_t kMaxLineBytes = 4096;
// The largest seed, and the largest number a tick count may be.
constexpr std::uint64_t kMaxSeed = 4294967295;
// A recording's first line starts with this.
constexpr std::string_view kRecordingMark = "# kestrove recording";

// A word from a script as an error line quotes it: in single quotes, a
// backslash doubled, bytes outside printable ASCII as \xHH, and anything past
// kQuotedLength characters of that cut off as "...".
constexpr std::size_t kQuotedLength = 40;
std::string Quoted(std::string_view word);

// A file name quoted as Quoted does, but whole.
std::string QuotedName(std::string_view name);

// Reads a seed for the game's generator, as the script's seed and --seed take it: decimal,
// 0 to kMaxSeed. Returns what is wrong with it, or an empty string.
std::string ParseSeed(std::string_view word, unsigned& seed);

// One command of a script.
struct ScriptStep {
    enum class Kind : std::uint8_t {
        New,
        Reset,
        Down,
        Up,
        Tick,
        Seed,
        Computer,
        Dump,
        Hash,
        Paint
    };
    Kind kind = Kind::New;
    // computer: the player, 0 or 1, and its level, none for off.
    std::uint8_t player = 0;
    std::optional<ComputerLevel> level;
    // down and up: the key; tick: how many; seed: the seed.
    std::uint64_t number = 0;
};

// Reads one line, its line end removed, into a step. Returns what is wrong
// with it, or an empty string; command is false for a blank line or a
// comment. A paint's file is a view into the line.
std::string ParseScriptLine(std::string_view line, ScriptStep& step, bool& command,
                            std::string_view& paintFile);

// Reads a script line by line: at most kMaxLineBytes a line, so a line with
// no end is given up at once; a byte-order mark before the first line and a
// CR before a line end are skipped. A recording's last line with no end is
// the cut a killed game leaves, and is left out; in other scripts it counts.
// A recording may not write files: paint is refused in it.
class CScriptReader {
public:
    enum class Result { Step, End, Error };

    explicit CScriptReader(std::istream& in) : m_in(in) {}
    CScriptReader(const CScriptReader&) = delete;
    CScriptReader& operator=(const CScriptReader&) = delete;

    // The next command; blank lines and comments are passed over. End at the
    // end of the script or once the stream fails (the caller asks it why);
    // Error with Error() saying what is wrong. Nothing is read after either.
    Result Next(ScriptStep& step);

    // "line L: what is wrong", after an Error.
    const std::string& Error() const { return m_error; }
    // The file of the paint step just read; valid until the next call.
    std::string_view PaintFile() const { return m_paintFile; }
    // The line of the step or error just read.
    std::uint64_t LineNumber() const { return m_nLine; }
    // Whether the first line says the script is a recording.
    bool Recording() const { return m_bRecording; }

private:
    Result Fail(const std::string& what);

    std::istream& m_in;
    // The longest line, a byte-order mark before it, its CR and the null.
    std::array<char, kMaxLineBytes + 5> m_buffer;
    std::uint64_t m_nLine = 0;
    bool m_bRecording = false;
    bool m_bEnded = false;
    std::string m_error;
    std::string_view m_paintFile;
};

// Plays a script's steps on a game as the window's menu, keys and timer would.
// The game's timer runs from new until a reset or a winner: its expiries do
// nothing while it is stopped.
class CScriptRunner {
public:
    explicit CScriptRunner(GameState& game) : m_game(game) {}

    // new, reset, down, up, seed and computer; tick, dump, hash and paint
    // are the caller's.
    void Apply(const ScriptStep& step);

    bool TimerRunning() const { return m_game.m_bTimerRunning != 0; }

    // One expiry of the game's timer. While it runs: the computer players
    // press their keys, then a full tick, with shown called between the
    // tick's rules and its winner check (where the window invalidates
    // itself). Returns false, having done nothing, while it is stopped.
    bool Expire(const std::function<void()>& shown = {});

private:
    GameState& m_game;
    // The players the computer plays; each presses its keys at every tick.
    std::array<std::optional<CComputerInput>, kPlayers> m_computers;
};
