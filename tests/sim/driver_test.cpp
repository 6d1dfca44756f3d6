#include <gtest/gtest.h>
#include <ostream>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tools/sim/driver.h"

namespace {

struct SimRun {
    int status;
    std::vector<std::string> lines;  // standard output
    std::string errors;
};

SimRun RunText(const std::string& script, unsigned seed = 1) {
    std::srand(seed);
    std::istringstream in(script);
    std::ostringstream out;
    std::ostringstream err;
    CSimDriver driver(out);
    SimRun run;
    run.status = RunScript(in, driver, out, err);
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);)
        run.lines.push_back(line);
    run.errors = err.str();
    return run;
}

// The number after "key": in a JSON line.
long long NumberField(const std::string& line, const std::string& key) {
    const std::size_t at = line.find("\"" + key + "\":");
    EXPECT_NE(at, std::string::npos) << key;
    return at == std::string::npos ? -1 : std::atoll(line.c_str() + at + key.size() + 3);
}

bool Has(const std::string& line, const std::string& text) {
    return line.find(text) != std::string::npos;
}

TEST(Driver, DumpBeforeTheFirstGame) {
    const SimRun run = RunText("down 38\ndown 13\ntick 5\ndump\n");
    ASSERT_EQ(run.status, 0);
    ASSERT_EQ(run.lines.size(), 1u);
    EXPECT_EQ(run.lines[0],
              R"({"type":"state","ticks":0,"timer":0,"running":0,"gameOver":0,"keyDown":[13,38],)"
              R"("ants":[],"rocks":[],"tokens":[],"shots":[[],[]],"shotCursor":[0,0],)"
              R"("halfHit":[0,0],"hits":[0,0],"hitFlag":[0,0],"shotTick":[0,0],)"
              R"("diagFrame":[[24,29,30,35],[0,5,6,11]]})");
}

TEST(Driver, DumpHoldsEveryRecordOfAGame) {
    const SimRun run = RunText("new\ntick 2\ndump\n");
    ASSERT_EQ(run.lines.size(), 1u);
    const std::string& s = run.lines[0];
    EXPECT_EQ(NumberField(s, "ticks"), 2);
    EXPECT_EQ(NumberField(s, "timer"), 1);
    EXPECT_EQ(NumberField(s, "running"), 1);
    EXPECT_TRUE(Has(s, R"("ants":[{"nFrame":42,"x":520,"y":175,"nSpare1":0,"nSpare2":1},)"
                       R"({"nFrame":23,"x":20,"y":175,"nSpare1":0,"nSpare2":1}])"));
    EXPECT_TRUE(Has(s, R"("tokens":[{"nFrame":0,"x":0,"y":0},{"nFrame":2,"x":20,"y":0},)"));
    EXPECT_TRUE(Has(s, R"({"nFrame":9,"x":160,"y":20},{"nFrame":0,"x":0,"y":0},)"
                       R"({"nFrame":0,"x":0,"y":0},{"nFrame":0,"x":0,"y":0}],"shots")"));
    std::size_t records = 0;
    for (std::size_t at = s.find("\"bNearLaunch\""); at != std::string::npos;
         at = s.find("\"bNearLaunch\"", at + 1)) {
        ++records;
    }
    EXPECT_EQ(records, 300u);
    std::size_t rocks = 0;
    for (std::size_t at = s.find("\"nHeading\""); at != std::string::npos;
         at = s.find("\"nHeading\"", at + 1)) {
        ++rocks;
    }
    EXPECT_EQ(rocks, 9u);
}

TEST(Driver, FirstThreeShotsOfAHeldEnter) {
    const SimRun run = RunText("new\ndown 13\ntick\ndump\ntick\ndump\ntick\ndump\n");
    ASSERT_EQ(run.lines.size(), 3u);
    EXPECT_TRUE(Has(run.lines[0], R"("shots":[[{"x":520,"y":190,"nState":1,"nDx":-15,"nDy":0,)"
                                  R"("bNearLaunch":1},{"x":0,"y":0,"nState":5,"nDx":0,"nDy":0,)"
                                  R"("bNearLaunch":0})"));
    EXPECT_TRUE(Has(run.lines[0], R"("shotCursor":[0,0])"));
    EXPECT_TRUE(Has(run.lines[0], R"("shotTick":[2,0])"));
    EXPECT_TRUE(Has(run.lines[1], R"("shots":[[{"x":505,"y":190,"nState":0,)"));
    EXPECT_TRUE(Has(run.lines[1], R"("shotCursor":[1,0])"));
    EXPECT_TRUE(Has(run.lines[2], R"({"x":540,"y":210,"nState":1,"nDx":-15,"nDy":0,)"
                                  R"("bNearLaunch":0})"));
}

TEST(Driver, DiagonalCyclerCarriesIntoTheNextGame) {
    const SimRun run = RunText(
        "new\ndown 38\ndown 37\ntick 2\nup 38\nup 37\nnew\n"
        "down 38\ndown 37\ntick\ndump\n");
    ASSERT_EQ(run.lines.size(), 1u);
    EXPECT_TRUE(Has(run.lines[0], R"("ants":[{"nFrame":26,"x":510,"y":165,)"));
    EXPECT_TRUE(Has(run.lines[0], R"("diagFrame":[[27,29,30,35],)"));
}

TEST(Driver, ResetStopsTheTimerAndTicksDoNothing) {
    const SimRun run = RunText("new\ntick 3\nreset\ntick 4\ndump\n");
    ASSERT_EQ(run.lines.size(), 1u);
    EXPECT_EQ(NumberField(run.lines[0], "ticks"), 3);
    EXPECT_EQ(NumberField(run.lines[0], "timer"), 0);
    EXPECT_EQ(NumberField(run.lines[0], "running"), 0);
    EXPECT_TRUE(Has(run.lines[0], R"("ants":[{"nFrame":42,)"));  // the tables stay
}

// Player 2 fires at Player 1 until the game ends. Every half hit lands on
// Player 1, so Player 2 wins whatever the rocks do.
TEST(Driver, AGamePlayedToItsWinner) {
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const SimRun run =
            RunText("new\ndown 85\ntick 5000\ndump\ntick 10\ndump\nnew\ndump\n", seed);
        ASSERT_EQ(run.status, 0);
        ASSERT_EQ(run.lines.size(), 4u);
        EXPECT_EQ(run.lines[0], R"({"type":"message","text":"The Winner is Player 2"})");
        const std::string& over = run.lines[1];
        EXPECT_LT(NumberField(over, "ticks"), 5000);
        EXPECT_EQ(NumberField(over, "timer"), 0);
        EXPECT_EQ(NumberField(over, "running"), 1);
        EXPECT_EQ(NumberField(over, "gameOver"), 1);
        EXPECT_TRUE(Has(over, R"("hits":[0,)"));
        EXPECT_TRUE(Has(over, R"({"nFrame":10,"x":20,"y":20})"));  // the last square crossed off
        EXPECT_EQ(NumberField(run.lines[2], "ticks"), NumberField(over, "ticks"));
        EXPECT_EQ(NumberField(run.lines[3], "gameOver"), 0);
        EXPECT_EQ(NumberField(run.lines[3], "timer"), 1);
    }
}

struct BadLine {
    const char* script;
    const char* error;
    std::size_t linesBefore;
};

void PrintTo(const BadLine& c, std::ostream* os) {
    *os << c.error;
}

class DriverErrors : public ::testing::TestWithParam<BadLine> {};

TEST_P(DriverErrors, StopAtTheBadLineAfterDoingEverythingBefore) {
    const BadLine& c = GetParam();
    const SimRun run = RunText(c.script);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.errors, std::string(c.error) + "\n");
    EXPECT_EQ(run.lines.size(), c.linesBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, DriverErrors,
    ::testing::Values(
        BadLine{"new\nfly\n", "kestrove-sim: line 2: unknown command 'fly'", 0},
        BadLine{"dump\ndown\n", "kestrove-sim: line 2: 'down' needs a virtual-key code", 1},
        BadLine{"up 256\n", "kestrove-sim: line 1: virtual-key code 256 is outside 0 to 255", 0},
        BadLine{"down -1\n", "kestrove-sim: line 1: '-1' is not a decimal number", 0},
        BadLine{"down 0x10\n", "kestrove-sim: line 1: '0x10' is not a decimal number", 0},
        BadLine{"down 13 14\n", "kestrove-sim: line 1: unexpected '14' after the virtual-key code",
                0},
        BadLine{"new\ndump\ntick 0\ndump\n", "kestrove-sim: line 3: tick count must be at least 1",
                1},
        BadLine{"tick 2 3\n", "kestrove-sim: line 1: unexpected '3' after the tick count", 0},
        BadLine{"tick 99999999999999999999\n",
                "kestrove-sim: line 1: number '99999999999999999999' is too large", 0},
        BadLine{"new please\n", "kestrove-sim: line 1: unexpected 'please' after 'new'", 0},
        BadLine{"# a comment\n\n   \t\n  dump  \nDUMP\n",
                "kestrove-sim: line 5: unknown command 'DUMP'", 1},
        BadLine{"new\ndump\ncomputer 3 hard\n", "kestrove-sim: line 3: player '3' is not 1 or 2",
                1},
        BadLine{"computer two easy\n", "kestrove-sim: line 1: player 'two' is not 1 or 2", 0},
        BadLine{"computer 2 expert\n",
                "kestrove-sim: line 1: unknown level 'expert' (easy, normal, hard or off)", 0},
        BadLine{"computer 2\n",
                "kestrove-sim: line 1: 'computer' needs a player (1 or 2) and a level (easy, "
                "normal, hard or off)",
                0},
        BadLine{"computer 1 hard now\n", "kestrove-sim: line 1: unexpected 'now' after the level",
                0}));

// The computer at Player 2 against a Player 1 that never moves wins, pressing
// only its own keys; switched off, it lets go of them all.
TEST(Driver, TheComputerPlaysAPlayerToAWinAndLetsGo) {
    for (const char* level : {"easy", "normal", "hard"}) {
        SCOPED_TRACE(level);
        const SimRun run = RunText(std::string("new\ncomputer 2 ") + level +
                                       "\ntick 30\ndump\ntick 3000\ndump\ncomputer 2 off\ndump\n",
                                   7);
        ASSERT_EQ(run.status, 0) << run.errors;
        ASSERT_EQ(run.lines.size(), 4u);
        EXPECT_TRUE(Has(run.lines[0], R"("ants":[{"nFrame":42,"x":520,"y":175,)"));
        EXPECT_FALSE(Has(run.lines[0], R"("shotCursor":[0,0])"));  // it has fired
        EXPECT_EQ(run.lines[1], R"({"type":"message","text":"The Winner is Player 2"})");
        EXPECT_LT(NumberField(run.lines[2], "ticks"), 3030);
        EXPECT_TRUE(Has(run.lines[2], R"("ants":[{"nFrame":42,"x":520,"y":175,)"));
        EXPECT_TRUE(Has(run.lines[3], R"("keyDown":[])"));
    }
}

// Each expiry the computer sets its player's keys before the rules run, so
// a script's key for that player counts for nothing; the other player's does.
TEST(Driver, TheComputersPlayerIgnoresTheScriptsKeys) {
    const SimRun alone = RunText("new\ncomputer 1 hard\ntick 20\ndump\n", 3);
    const SimRun pressed =
        RunText("new\ncomputer 1 hard\ndown 37\ndown 38\ndown 13\ntick 20\ndump\n", 3);
    ASSERT_EQ(alone.lines.size(), 1u);
    ASSERT_EQ(pressed.lines.size(), 1u);
    EXPECT_EQ(alone.lines[0], pressed.lines[0]);

    const SimRun other = RunText("new\ncomputer 1 hard\ndown 83\ntick 3\ndump\n", 3);
    ASSERT_EQ(other.lines.size(), 1u);
    EXPECT_TRUE(Has(other.lines[0], R"({"nFrame":15,"x":20,"y":205,)"));
}

TEST(Driver, BlanksCommentsAndWindowsLineEndsAreAccepted) {
    const SimRun run = RunText("  # setup\r\n\tnew\t\r\n\r\ntick\t 2 \r\n dump\r\n");
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.lines.size(), 1u);
    EXPECT_EQ(NumberField(run.lines[0], "ticks"), 2);
}

}  // namespace
