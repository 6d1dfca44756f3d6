/*
 * Pins down the command line of the game: which lines ParseGameOptions accepts, the exact message
 * for those it refuses, and the values it stores. A parameterized test runs the table of lines,
 * and two plain tests check the stored fields and the splitting of host and port. Messages are
 * compared whole, so rewording one in the parser means changing it here too.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/netplay.h"
#include "app/options.h"

namespace {

// One command line, without the program name, and the message it must produce.
struct OptionsCase {
    std::vector<std::string_view> args;
    const char* error;  // empty: the line is good
};

class OptionsTest : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(OptionsTest, AcceptsGoodLinesAndNamesTheBadWord) {
    GameOptions options;
    std::string error;
    const bool ok = ParseGameOptions(GetParam().args, options, error);
    // The expected message doubles as the expected result: an empty one demands success, any other
    // demands failure. If the two disagree, the parser's own message is printed.
    EXPECT_EQ(ok, *GetParam().error == '\0') << error;
    EXPECT_EQ(error, GetParam().error);
}

// Limits are tested from both sides: scales 1 and 8 pass, 0 and 9 fail. The port after --host is
// optional, so in "--host --join x" the second word is read as an option and the clash is
// reported. Naming player 2 twice is refused even at different levels, and naming both players has
// a message of its own. With --relay, --join takes a room code: "7kq-2m9x" passes in lower case
// with its dash, "7KQ2M9" is one character short, and "UUUUUUU" fails despite its seven letters.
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
        OptionsCase{{"--host"}, ""}, OptionsCase{{"--host", "5000", "--delay", "0"}, ""},
        OptionsCase{{"--join", "[::1]:5000", "--computer", "2"}, ""},
        OptionsCase{{"--host", "0"}, "bad --host port '0': expected 1 to 65535"},
        OptionsCase{{"--host", "65536"}, "bad --host port '65536': expected 1 to 65535"},
        OptionsCase{{"--join", "a:b"}, "bad --join value 'a:b': expected HOST or HOST:PORT"},
        OptionsCase{{"--join", ":5"}, "bad --join value ':5': expected HOST or HOST:PORT"},
        OptionsCase{{"--join"}, "--join needs a value (see --help)"},
        OptionsCase{{"--host", "--join", "x"}, "--host and --join cannot be used together"},
        OptionsCase{{"--host", "--delay", "4"}, "bad --delay value '4': expected 0, 1, 2 or 3"},
        OptionsCase{{"--delay", "1"}, "--delay is for online play: use it with --host or --join"},
        OptionsCase{{"--host", "--replay", "a"}, "--replay cannot be used online"},
        OptionsCase{{"--host", "--computer", "2"},
                    "online, the computer can play only your own player: 1 hosting, 2 joining"},
        // Through a relay: a room code instead of an address, and watching.
        OptionsCase{{"--host", "--relay", "127.0.0.1"}, ""},
        OptionsCase{{"--join", "7kq-2m9x", "--relay", "relay.example:5000", "--computer", "2"}, ""},
        OptionsCase{{"--relay", "[::1]:47821", "--watch", "7KQ2M9X"}, ""},
        OptionsCase{{"--relay", "r"}, "--relay needs --host, --join CODE or --watch CODE"},
        OptionsCase{{"--relay"}, "--relay needs a value (see --help)"},
        OptionsCase{{"--relay", "r:0", "--host"},
                    "bad --relay value 'r:0': expected HOST or HOST:PORT"},
        OptionsCase{{"--watch", "7KQ2M9X"}, "--watch needs --relay HOST[:PORT]"},
        OptionsCase{{"--host", "5000", "--relay", "r"},
                    "--host takes no port with --relay: the relay's address is the one to give"},
        OptionsCase{{"--join", "7KQ2M9", "--relay", "r"},
                    "bad room code '7KQ2M9': expected 7 letters and digits"},
        OptionsCase{{"--relay", "r", "--watch", "UUUUUUU"},
                    "bad room code 'UUUUUUU': expected 7 letters and digits"},
        OptionsCase{{"--relay", "r", "--watch", "7KQ2M9X", "--join", "7KQ2M9X"},
                    "--watch cannot be used with --host or --join"},
        OptionsCase{{"--relay", "r", "--watch", "7KQ2M9X", "--computer", "1"},
                    "--computer cannot be used with --watch: a spectator plays no keys"},
        OptionsCase{{"--relay", "r", "--watch", "7KQ2M9X", "--delay", "1"},
                    "--delay cannot be used with --watch: a spectator plays no keys"},
        OptionsCase{{"--relay", "r", "--watch", "7KQ2M9X", "--record", "a"},
                    "--record cannot be used with --watch: a spectator plays no keys"},
        OptionsCase{{"--fast"}, "unknown option '--fast' (see --help)"},
        OptionsCase{{"game.txt"}, "unexpected word 'game.txt' (see --help)"}));

// Reads the fields back after successful parses. Each parse gets a fresh GameOptions, so no value
// can carry over from the line before.
TEST(Options, ReadsEveryValue) {
    GameOptions options;
    std::string error;
    const std::vector<std::string_view> args = {"--scale", "3",        "--computer",
                                                "1:easy",  "--record", "match.txt"};
    // ASSERT rather than EXPECT: after a failed parse the field checks below would mean nothing.
    ASSERT_TRUE(ParseGameOptions(args, options, error)) << error;
    EXPECT_EQ(options.nScale, 3);
    EXPECT_EQ(options.nComputerPlayer, 1);
    EXPECT_EQ(options.computerLevel, ComputerLevel::Easy);
    EXPECT_EQ(options.recordFile, "match.txt");
    EXPECT_FALSE(options.bHelp);

    // A player without a level gets Normal. The other checks fix the values that mean "not given":
    // 0 for scale and host port, but -1 for the delay, because 0 is a delay a player may ask for.
    GameOptions defaults;
    ASSERT_TRUE(
        ParseGameOptions(std::vector<std::string_view>{"--computer", "2"}, defaults, error));
    EXPECT_EQ(defaults.computerLevel, ComputerLevel::Normal);
    EXPECT_EQ(defaults.nScale, 0);
    EXPECT_EQ(defaults.nHostPort, 0);
    EXPECT_EQ(defaults.nDelay, -1);

    // Without a port, --host takes the default, so a port other than 0 also shows that hosting was
    // asked for.
    GameOptions host;
    ASSERT_TRUE(ParseGameOptions(std::vector<std::string_view>{"--host"}, host, error));
    EXPECT_EQ(host.nHostPort, 47820);
    GameOptions join;
    ASSERT_TRUE(ParseGameOptions(
        std::vector<std::string_view>{"--join", "127.0.0.1:9", "--delay", "2"}, join, error));
    // The address is kept as typed, port included, not split into host and number.
    EXPECT_EQ(join.joinAddress, "127.0.0.1:9");
    EXPECT_EQ(join.nDelay, 2);
    EXPECT_TRUE(join.relayAddress.empty());

    // The code keeps its dash and lower-case letters in the options. The host port stays 0, since
    // watching does not host.
    GameOptions relayed;
    ASSERT_TRUE(ParseGameOptions(
        std::vector<std::string_view>{"--relay", "relay.example", "--watch", "abc-defg"}, relayed,
        error));
    EXPECT_EQ(relayed.relayAddress, "relay.example");
    EXPECT_EQ(relayed.watchCode, "abc-defg");
    EXPECT_EQ(relayed.nHostPort, 0);
}

// Covers both ways to write an address: a plain host, and an IPv6 address in brackets, which keep
// its own colons apart from the one before the port.
TEST(Options, SplitsHostAndPort) {
    struct Case {
        const char* text;
        bool ok;
        const char* host;
        std::uint16_t port;
    };
    // A missing port gives 47820, and the brackets are stripped, so "[::1]" yields "::1". Port 0,
    // an empty port, trailing characters as in "1x" and an unclosed bracket are all refused.
    for (const Case c :
         {Case{"example.org", true, "example.org", 47820},
          Case{"127.0.0.1:9", true, "127.0.0.1", 9}, Case{"[::1]:65535", true, "::1", 65535},
          Case{"[::1]", true, "::1", 47820}, Case{"h:0", false, "", 0}, Case{"h:", false, "", 0},
          Case{"[::1", false, "", 0}, Case{"h:1x", false, "", 0}}) {
        std::string host;
        std::uint16_t port = 0;
        EXPECT_EQ(SplitHostPort(c.text, host, port), c.ok) << c.text;
        // After a refusal the outputs are not checked; the empty host and port 0 in those cases
        // are mere fillers.
        if (c.ok) {
            EXPECT_EQ(host, c.host) << c.text;
            EXPECT_EQ(port, c.port) << c.text;
        }
    }
}

}  // namespace
