#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/options.h"

namespace {

constexpr auto kNone = std::nullopt;
using Seats = std::array<std::optional<ComputerLevel>, kPlayers>;

struct CommandLine {
    std::vector<std::string> args;
    std::string error;  // empty for a good command line
    Seats computer;
    bool help;
};

void PrintTo(const CommandLine& c, std::ostream* os) {
    *os << "kestrove";
    for (const std::string& arg : c.args) {
        *os << ' ' << arg;
    }
}

class OptionsTest : public ::testing::TestWithParam<CommandLine> {};

TEST_P(OptionsTest, ReadsTheCommandLine) {
    const CommandLine& c = GetParam();
    GameOptions options;
    options.bHelp = !c.help;  // whatever was there before is replaced
    EXPECT_EQ(ParseOptions(c.args, options), c.error);
    if (c.error.empty()) {
        EXPECT_EQ(options.computer, c.computer);
        EXPECT_EQ(options.bHelp, c.help);
    }
}

const CommandLine kGood[] = {
    {{}, "", {kNone, kNone}, false},
    {{"--computer", "2"}, "", {kNone, ComputerLevel::Normal}, false},
    {{"--computer", "1:easy"}, "", {ComputerLevel::Easy, kNone}, false},
    {{"--computer=2:hard"}, "", {kNone, ComputerLevel::Hard}, false},
    {{"--computer", "2:normal", "--computer=1:hard"},
     "",
     {ComputerLevel::Hard, ComputerLevel::Normal},
     false},
    {{"--help"}, "", {kNone, kNone}, true},
    {{"--computer", "2", "-h"}, "", {kNone, ComputerLevel::Normal}, true},
};
INSTANTIATE_TEST_SUITE_P(Good, OptionsTest, ::testing::ValuesIn(kGood));

const CommandLine kBad[] = {
    {{"--computer"}, "--computer needs a player: --computer P[:LEVEL]", {}, false},
    {{"--computer", "3"}, "bad --computer value '3': the player is 1 or 2", {}, false},
    {{"--computer=0:easy"}, "bad --computer value '0:easy': the player is 1 or 2", {}, false},
    {{"--computer", ":hard"}, "bad --computer value ':hard': the player is 1 or 2", {}, false},
    {{"--computer="}, "bad --computer value '': the player is 1 or 2", {}, false},
    {{"--computer", "2:expert"},
     "bad --computer value '2:expert': the level is easy, normal or hard",
     {},
     false},
    {{"--computer", "2:"},
     "bad --computer value '2:': the level is easy, normal or hard",
     {},
     false},
    {{"--computer", "2:Hard"},
     "bad --computer value '2:Hard': the level is easy, normal or hard",
     {},
     false},
    {{"--computer", "2", "--computer", "2:easy"},
     "player 2 is given to the computer twice",
     {},
     false},
    {{"--fullscreen"}, "unknown option '--fullscreen' (see --help)", {}, false},
    {{"-c", "2"}, "unknown option '-c' (see --help)", {}, false},
    {{"--computer", "2", "hard"}, "unexpected argument 'hard' (see --help)", {}, false},
};
INSTANTIATE_TEST_SUITE_P(Bad, OptionsTest, ::testing::ValuesIn(kBad));

}  // namespace
