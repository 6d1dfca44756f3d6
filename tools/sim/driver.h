#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/gamestate.h"
#include "game/script.h"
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
    // Runs one step; paintFile is the file of a paint.
    std::string RunStep(const ScriptStep& step, std::string_view paintFile);

    const GameState& Game() const { return m_game; }
    bool TimerRunning() const { return m_runner.TimerRunning(); }
    // Seeds the game's generator, as the script's seed does.
    void Seed(std::uint32_t seed) { m_game.m_random.Seed(seed); }

private:
    void StartGameTimer() override {}
    void KillGameTimer() override {}
    void ShowWinner(const char* text) override;

    std::string OnTick(const ScriptStep& step);
    std::string OnPaint(std::string_view file);
    void WriteHashJson();

    GameState m_game;
    CScriptRunner m_runner{m_game};
    std::uint64_t m_nTicks = 0;
    std::ostream& m_out;
    // The pictures, loaded by LoadArt or else by the first paint.
    CSceneArt m_art;
    bool m_bArtLoaded = false;
};

// Runs a whole script. Returns the exit status: 0 at a clean end, 2 at the
// first bad line, which is reported on err as "kestrove-sim: line L: ...", or
// at the first failed read of in or write to out. What came before is done
// and its output written.
int RunScript(std::istream& in, CSimDriver& driver, std::ostream& out, std::ostream& err);

// Writes the whole game as one JSON line.
void WriteStateJson(std::ostream& out, const GameState& game, std::uint64_t ticks, bool timer);
