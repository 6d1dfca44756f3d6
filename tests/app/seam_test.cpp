/*
 * Plays a two-player game for a fixed number of ticks with each player driven by the keyboard, the
 * computer or a prepared list of keys, and records it to a temporary file. The recording is then
 * rewritten so that a hash follows each tick, and the simulator's driver runs it as a script. The
 * test builds its own list of expected lines, message boxes and state hashes, while it plays, and
 * the driver's output must equal that list line for line. The comparison holds only if both sides
 * seed, start games and tick in the same order.
 */
#include <gtest/gtest.h>

#include <array>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/recording.h"
#include "game/input.h"
#include "game/snapshot.h"
#include "tools/sim/driver.h"

namespace {

using Lines = std::vector<std::string>;

Lines SplitLines(const std::string& text) {
    Lines lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Compared as text with the driver's own output, so key order, spacing and the zero-padded 16 hex
// digits all count. The longest line, with a 20-digit tick count, is 70 characters and fits the
// buffer.
std::string HashLine(std::uint64_t ticks, std::uint64_t hash) {
    char line[80];
    std::snprintf(line, sizeof line,
                  R"({"type":"hash","ticks":%)" PRIu64 R"(,"hash":"%016)" PRIx64 R"("})", ticks,
                  hash);
    return line;
}

enum class Source { Keyboard, Computer, Replay };

struct SeamCase {
    const char* name;
    std::array<Source, kPlayers> sources;
    unsigned seed;  // of the keyboard's presses and the replayed keys
};

// GoogleTest finds this by argument-dependent lookup and names the case in a failure by it.
void PrintTo(const SeamCase& c, std::ostream* os) {
    *os << c.name;
}

class SeamTest : public ::testing::TestWithParam<SeamCase> {};

// A session played as the window plays it: before every tick each player's
// source gives its keys, the recorder takes the key table as the seam left
// it, the tick runs and a winner's box is shown. Between ticks the keyboard
// presses and lets go of keys at random, the players' and others. The driver,
// running the recording with a hash after every tick, must go through the
// same states and show the same boxes.
TEST_P(SeamTest, RecordedGamesReplayIdenticallyInTheDriver) {
    const SeamCase& c = GetParam();
    constexpr int kTicks = 2500;
    constexpr std::uint32_t kSeed = 2718;
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("kestrove-seam-" + std::to_string(::getpid()) + "-" + c.name + ".txt");

    std::mt19937 random(c.seed);
    // This array owns the sources; the one below holds the plain pointers that TakePlayerInputs
    // takes, so it must not outlive this one.
    std::array<std::unique_ptr<CInputSource>, kPlayers> owned;
    std::array<CInputSource*, kPlayers> sources{};
    for (int p = 0; p < kPlayers; ++p) {
        if (c.sources[p] == Source::Computer) {
            owned[p] = std::make_unique<CComputerInput>(
                p, p == 0 ? ComputerLevel::Hard : ComputerLevel::Normal);
        } else if (c.sources[p] == Source::Replay) {
            // Keys held for a few ticks at a time, fire more often than not.
            std::vector<std::uint8_t> inputs;
            // Each run lasts 1 to 6 ticks, so the list may end up to 5 entries past kTicks but
            // never short of it.
            while (inputs.size() < kTicks) {
                const auto keys =
                    static_cast<std::uint8_t>(random() % 16 | (random() % 3 != 0 ? kInputFire : 0));
                inputs.insert(inputs.end(), 1 + random() % 6, keys);
            }
            owned[p] = std::make_unique<CReplayInput>(std::move(inputs));
        } else {
            owned[p] = std::make_unique<CKeyboardInput>();
        }
        sources[p] = owned[p].get();
    }

    Lines expected;
    // The block ends the recorder's life before the file is read back.
    int winners = 0;
    {
        CRecorder recorder;
        ASSERT_EQ(recorder.Open(path.string()), "");
        GameState game;
        game.m_random.Seed(kSeed);
        recorder.Seed(kSeed);
        game.NewGame();
        recorder.NewGame();
        for (std::uint64_t tick = 1; tick <= kTicks; ++tick) {
            // No, one or two changes a tick. A key may be pressed while already down or released
            // while up.
            for (int change = random() % 3; change > 0; --change) {
                const int player = random() % kPlayers;
                const PlayerBindings& keys = kPlayerBindings[player];
                const unsigned pick[] = {keys.up, keys.down, keys.left, keys.right, keys.fire, 16};
                const unsigned key = pick[random() % std::size(pick)];
                if (random() % 2 == 0) {
                    game.KeyDown(key);
                } else {
                    game.KeyUp(key);
                }
            }
            TakePlayerInputs(game, sources);
            recorder.Tick(game.g_keyDown);
            const WinnerBoxes boxes = game.RunTick();
            // The boxes go in before the tick's hash, because the script asks for the hash only
            // after the tick has run.
            for (int i = 0; i < boxes.count; ++i) {
                expected.push_back(std::string(R"({"type":"message","text":")") + boxes.texts[i] +
                                   "\"}");
                ++winners;
            }
            expected.push_back(HashLine(tick, HashGame(game)));
            // The finished game is hashed above before a new one replaces it, and the restart is
            // recorded after the tick that ended the game, so the driver restarts at the same
            // point.
            if (game.m_bTimerRunning == 0) {
                game.NewGame();
                recorder.NewGame();
            }
        }
    }

    std::ifstream file(path);
    std::string script;
    for (std::string line; std::getline(file, line);) {
        // Stays 0 for a line that is no tick, which is copied unchanged; "tick 3" becomes three
        // pairs of tick and hash.
        unsigned long long count = 0;
        if (line == "tick") {
            count = 1;
        } else if (std::sscanf(line.c_str(), "tick %llu", &count) != 1) {
            script += line + "\n";
        }
        for (; count > 0; --count) {
            script += "tick\nhash\n";
        }
    }
    std::filesystem::remove(path);
    std::istringstream in(script);
    std::ostringstream out;
    std::ostringstream err;
    CSimDriver driver(out);
    ASSERT_EQ(RunScript(in, driver, out, err), 0) << err.str();
    const Lines replayed = SplitLines(out.str());
    ASSERT_EQ(replayed.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(replayed[i], expected[i]) << "line " << i;
    }
    // Random keys on both sides may never finish a game, so that case is exempt; the others must
    // show a winner, or the boxes and restarts would go untested.
    if (c.sources[0] != Source::Keyboard || c.sources[1] != Source::Keyboard) {
        EXPECT_GT(winners, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sources, SeamTest,
    ::testing::Values(SeamCase{"keyboard_keyboard", {Source::Keyboard, Source::Keyboard}, 1u},
                      SeamCase{"keyboard_computer", {Source::Keyboard, Source::Computer}, 2u},
                      SeamCase{"computer_replay", {Source::Computer, Source::Replay}, 3u},
                      SeamCase{"replay_keyboard", {Source::Replay, Source::Keyboard}, 4u},
                      SeamCase{"computer_computer", {Source::Computer, Source::Computer}, 5u}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
