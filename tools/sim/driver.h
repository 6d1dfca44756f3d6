#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/computer.h"
#include "game/gamestate.h"
#include "game/input.h"
#include "render/sceneart.h"

// Plays the game's rules from script commands, the way the window would, and
// writes what happens as JSON lines.
class CSimDriver final : private CGameWindow {
public:
    explicit CSimDriver(std::ostream& out);

    // Decodes the pictures that paint draws with, if not done yet. Returns the
    // one that could not be decoded, as "res/ants.bmp (110)", or an empty string.
    std::string LoadArt();

    // Runs one script line. Returns what is wrong with it, or an empty string.
    std::string RunLine(std::string_view line);

    const GameState& Game() const { return m_game; }
    // Seeds the game's generator, as the script's seed does.
    void Seed(std::uint32_t seed) { m_game.m_random.Seed(seed); }
    bool TimerRunning() const { return m_game.m_bTimerRunning != 0; }

private:
    using Words = std::vector<std::string_view>;

    void StartGameTimer() override;
    void KillGameTimer() override;
    void ShowWinner(const char* text) override;

    std::string OnNew(const Words& args);
    std::string OnReset(const Words& args);
    std::string OnKey(const Words& args, bool down);
    std::string OnTick(const Words& args);
    std::string OnSeed(const Words& args);
    std::string OnDump(const Words& args);
    std::string OnHash(const Words& args);
    std::string OnPaint(const Words& args);
    std::string OnComputer(const Words& args);

    GameState m_game;
    std::uint64_t m_nTicks = 0;
    std::ostream& m_out;
    // The pictures, loaded by LoadArt or else by the first paint.
    CSceneArt m_art;
    bool m_bArtLoaded = false;
    // The players the computer plays; the others' keys are the script's.
    std::array<std::optional<CComputerInput>, kPlayers> m_computers;
};

// Reads a seed for the game's generator, as the script's seed and --seed take it: decimal,
// 0 to kMaxSeed. Returns what is wrong with it, or an empty string.
constexpr std::uint64_t kMaxSeed = 4294967295;
std::string ParseSeed(std::string_view word, unsigned& seed);

// The longest script line, its line end and a byte-order mark aside.
constexpr std::size_t kMaxLineBytes = 4096;

// Runs a whole script. Returns the exit status: 0 at a clean end, 2 at the
// first bad line, which is reported on err as "kestrove-sim: line L: ...", or
// at the first failed read of in or write to out. What came before is done
// and its output written.
int RunScript(std::istream& in, CSimDriver& driver, std::ostream& out, std::ostream& err);

// A word from a script as an error line quotes it: in single quotes, a
// backslash doubled, bytes outside printable ASCII as \xHH, and anything past
// kQuotedLength characters of that cut off as "...".
constexpr std::size_t kQuotedLength = 40;
std::string Quoted(std::string_view word);

// A file name quoted as Quoted does, but whole.
std::string QuotedName(std::string_view name);

// Writes the whole game as one JSON line.
void WriteStateJson(std::ostream& out, const GameState& game, std::uint64_t ticks, bool timer);
