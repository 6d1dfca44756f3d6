#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/options.h"

namespace {

struct OptionsCase {
    std::vector<std::string_view> args;
    const char* error;  // empty: the line is good
};

class OptionsTest : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(OptionsTest, AcceptsGoodLinesAndNamesTheBadWord) {
    GameOptions options;
    std::string error;
    const bool ok = ParseGameOptions(GetParam().args, options, error);
    EXPECT_EQ(ok, *GetParam().error == '\0') << error;
    EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, OptionsTest,
    ::testing::Values(
        OptionsCase{{}, ""}, OptionsCase{{"--help"}, ""}, OptionsCase{{"--scale", "1"}, ""},
        OptionsCase{{"--scale", "8"}, ""}, OptionsCase{{"--computer", "2:hard"}, ""},
        OptionsCase{{"--record", "game.txt", "--scale", "2"}, ""},
        OptionsCase{{"--scale", "0"}, "bad --scale value '0': expected a whole number from 1 to 8"},
        OptionsCase{{"--scale", "9"}, "bad --scale value '9': expected a whole number from 1 to 8"},
        OptionsCase{{"--scale", "+2"},
                    "bad --scale value '+2': expected a whole number from 1 to 8"},
        OptionsCase{{"--scale", "2x"},
                    "bad --scale value '2x': expected a whole number from 1 to 8"},
        OptionsCase{{"--scale"}, "--scale needs a value (see --help)"},
        OptionsCase{{"--computer", "3"},
                    "bad --computer value '3': expected 1 or 2, optionally with :easy, :normal "
                    "or :hard"},
        OptionsCase{{"--computer", "1:expert"},
                    "bad --computer value '1:expert': expected 1 or 2, optionally with :easy, "
                    ":normal or :hard"},
        OptionsCase{{"--record", ""}, "--record needs a file name"},
        OptionsCase{{"--record", "a", "--replay", "b"},
                    "--record and --replay cannot be used together"},
        OptionsCase{{"--replay", "a", "--computer", "1"},
                    "--computer and --replay cannot be used together: a recording holds every "
                    "key"},
        OptionsCase{{"--computer", "2", "--computer", "2:hard"},
                    "--computer is given twice for player 2"},
        OptionsCase{{"--computer", "1:easy", "--scale", "2", "--computer", "1:easy"},
                    "--computer is given twice for player 1"},
        OptionsCase{{"--computer", "1:easy", "--computer", "2"},
                    "--computer may be given for one player only: the keyboard plays the other"},
        OptionsCase{{"--fast"}, "unknown option '--fast' (see --help)"},
        OptionsCase{{"game.txt"}, "unexpected word 'game.txt' (see --help)"}));

TEST(Options, ReadsEveryValue) {
    GameOptions options;
    std::string error;
    const std::vector<std::string_view> args = {"--scale", "3",        "--computer",
                                                "1:easy",  "--record", "match.txt"};
    ASSERT_TRUE(ParseGameOptions(args, options, error)) << error;
    EXPECT_EQ(options.nScale, 3);
    EXPECT_EQ(options.nComputerPlayer, 1);
    EXPECT_EQ(options.computerLevel, ComputerLevel::Easy);
    EXPECT_EQ(options.recordFile, "match.txt");
    EXPECT_FALSE(options.bHelp);

    GameOptions defaults;
    ASSERT_TRUE(
        ParseGameOptions(std::vector<std::string_view>{"--computer", "2"}, defaults, error));
    EXPECT_EQ(defaults.computerLevel, ComputerLevel::Normal);
    EXPECT_EQ(defaults.nScale, 0);
}

}  // namespace
