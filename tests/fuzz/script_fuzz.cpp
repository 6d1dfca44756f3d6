// libFuzzer's entry point: any bytes as a script, read and played as the
// driver and the window play one. The reader must stop at a bounded line,
// and an error must be one short line of printable text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "game/script.h"

namespace {

// Long enough for "line L: " and the longest message with a quoted word.
constexpr std::size_t kLongestError = 200;

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    CScriptReader reader(in);
    GameState game;
    CScriptRunner runner(game);
    ScriptStep step;
    // A few ticks of each tick step: enough to play the steps, not a game.
    for (int steps = 0; steps < 2000; ++steps) {
        const CScriptReader::Result result = reader.Next(step);
        if (result == CScriptReader::Result::End) {
            break;
        }
        if (result == CScriptReader::Result::Error) {
            const std::string& error = reader.Error();
            Check(error.starts_with("line ") && error.size() <= kLongestError);
            for (const char c : error) {
                Check(c >= 0x20 && c < 0x7f);
            }
            // Nothing is read after an error.
            Check(reader.Next(step) == CScriptReader::Result::End);
            break;
        }
        Check(!reader.Recording() || step.kind != ScriptStep::Kind::Paint);
        if (step.kind == ScriptStep::Kind::Paint) {
            Check(!reader.PaintFile().empty() && reader.PaintFile().size() <= kMaxLineBytes);
        }
        if (step.kind == ScriptStep::Kind::Tick) {
            Check(step.number >= 1);
            for (std::uint64_t i = 0; i < step.number && i < 8 && runner.Expire(); ++i) {
            }
        } else {
            Check((step.kind != ScriptStep::Kind::Down && step.kind != ScriptStep::Kind::Up) ||
                  step.number < kKeyCount);
            Check(step.kind != ScriptStep::Kind::Seed || step.number <= kMaxSeed);
            runner.Apply(step);
        }
    }
    return 0;
}
