/*
 * Feeds text scripts to RunScript and a CSimDriver and checks the JSON lines, the error text and
 * the exit status that come back. Most tests go through RunText, which starts a fresh driver for
 * each script, so state carries over only between the commands of one script. Tests that need the
 * driver itself, or a stream that fails or never ends, build those parts by hand. The last tests
 * also cover the quoting of script text in errors and the writing of a whole file through a
 * symbolic link.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "game/snapshot.h"
#include "tools/sim/driver.h"
#include "tools/sim/sim_io.h"

namespace {

// What one script leaves behind. In these tests status is 0 for a script that ran to its end and 2
// for one that stopped at an error.
struct SimRun {
    int status;
    std::vector<std::string> lines;  // standard output
    std::string errors;
};

// The seed is set before the first line is read, so a seed command inside the script comes later
// and takes over from it.
SimRun RunText(const std::string& script, unsigned seed = 1) {
    std::istringstream in(script);
    std::ostringstream out;
    std::ostringstream err;
    CSimDriver driver(out);
    driver.Seed(seed);
    SimRun run;
    run.status = RunScript(in, driver, out, err);
    std::istringstream lines(out.str());
    // getline drops the line ends and yields no empty line after the last one, so lines.size() is
    // the number of lines printed.
    for (std::string line; std::getline(lines, line);)
        run.lines.push_back(line);
    run.errors = err.str();
    return run;
}

// The number after "key": in a JSON line.
long long NumberField(const std::string& line, const std::string& key) {
    // Finds the first place where the key stands in quotes before a colon. For "ticks" the number
    // starts 5 + 3 = 8 characters after the match, the 3 being two quotes and the colon; atoll
    // then stops at the first character that is no digit.
    const std::size_t at = line.find("\"" + key + "\":");
    EXPECT_NE(at, std::string::npos) << key;
    // EXPECT_NE does not end the function, so a missing key needs a value to return: -1, which
    // none of the tests expects.
    return at == std::string::npos ? -1 : std::atoll(line.c_str() + at + key.size() + 3);
}

// A plain substring search: the expected text must match the dump's field order and its lack of
// spaces exactly.
bool Has(const std::string& line, const std::string& text) {
    return line.find(text) != std::string::npos;
}

TEST(Driver, DumpBeforeTheFirstGame) {
    // The keys go down as 38, then 13, but the dump lists them in ascending order. No timer runs
    // before the first new, so the five ticks leave the count at 0.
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
    // The field name occurs once in a shot record, so counting it counts the records of both
    // players' lists together. Starting again at + 1 moves past the match just found.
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
    // One dump after each tick follows a shot through its states. It appears at x 520 with nDx
    // -15, and one tick later it is at 520 - 15 = 505 with nState 0, while Player 1's cursor moves
    // from 0 to 1. The third dump has a shot launched from another spot, with bNearLaunch 0.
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
    // Two diagonal ticks in the first game and one in the second advance the first entry of
    // diagFrame from 24 to 27, so new does not set it back. The ant shows 26, the entry as it was
    // before the third step. Its position does start over: one tick from 520,175 gives 510,165.
    const SimRun run = RunText(
        "new\ndown 38\ndown 37\ntick 2\nup 38\nup 37\nnew\n"
        "down 38\ndown 37\ntick\ndump\n");
    ASSERT_EQ(run.lines.size(), 1u);
    EXPECT_TRUE(Has(run.lines[0], R"("ants":[{"nFrame":26,"x":510,"y":165,)"));
    EXPECT_TRUE(Has(run.lines[0], R"("diagFrame":[[27,29,30,35],)"));
}

TEST(Driver, ResetStopsTheTimerAndTicksDoNothing) {
    // The count stays at 3 instead of reaching 7, because ticks after a reset are not run.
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
    // The seed changes what the rocks do, and the outcome has to be the same for each of the
    // three.
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // The 5000 ticks are only a ceiling. The game has to end earlier and stop its timer, so
        // the count stays below 5000 and the ten further ticks add nothing. The four lines are the
        // winner's message and the three dumps.
        const SimRun run =
            RunText("new\ndown 85\ntick 5000\ndump\ntick 10\ndump\nnew\ndump\n", seed);
        ASSERT_EQ(run.status, 0);
        ASSERT_EQ(run.lines.size(), 4u);
        EXPECT_EQ(run.lines[0], R"({"type":"message","text":"The Winner is Player 2"})");
        const std::string& over = run.lines[1];
        EXPECT_LT(NumberField(over, "ticks"), 5000);
        EXPECT_EQ(NumberField(over, "timer"), 0);
        // The end of a game sets gameOver and stops the timer but leaves running at 1, unlike a
        // reset, which clears running.
        EXPECT_EQ(NumberField(over, "running"), 1);
        EXPECT_EQ(NumberField(over, "gameOver"), 1);
        // The open end of the text leaves Player 2's count free; only Player 1's must be 0.
        EXPECT_TRUE(Has(over, R"("hits":[0,)"));
        EXPECT_TRUE(Has(over, R"({"nFrame":10,"x":20,"y":20})"));  // the last square crossed off
        EXPECT_EQ(NumberField(run.lines[2], "ticks"), NumberField(over, "ticks"));
        EXPECT_EQ(NumberField(run.lines[3], "gameOver"), 0);
        EXPECT_EQ(NumberField(run.lines[3], "timer"), 1);
    }
}

// A script with one bad line. The error is given without its final newline, and linesBefore is the
// number of output lines printed before the script stopped.
struct BadLine {
    const char* script;
    const char* error;
    std::size_t linesBefore;
};

// GoogleTest finds this overload by argument lookup and prints the error text as the parameter,
// where it would otherwise dump the bytes of the struct.
void PrintTo(const BadLine& c, std::ostream* os) {
    *os << c.error;
}

class DriverErrors : public ::testing::TestWithParam<BadLine> {};

// The line count also shows that nothing after the bad line runs: "new, dump, tick 0, dump" prints
// one line, not two.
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
        BadLine{"hash\nhash all\n", "kestrove-sim: line 2: unexpected 'all' after 'hash'", 1},
        BadLine{"# a comment\n\n   \t\n  dump  \nDUMP\n",
                "kestrove-sim: line 5: unknown command 'DUMP'", 1},
        BadLine{"dump\nseed\n", "kestrove-sim: line 2: 'seed' needs a number from 0 to 4294967295",
                1},
        BadLine{"seed 5 6\n", "kestrove-sim: line 1: unexpected '6' after the seed", 0},
        BadLine{"seed -5\n", "kestrove-sim: line 1: '-5' is not a decimal number", 0},
        BadLine{"seed 5.0\n", "kestrove-sim: line 1: '5.0' is not a decimal number", 0},
        BadLine{"seed 4294967296\n",
                "kestrove-sim: line 1: seed 4294967296 is outside 0 to 4294967295", 0},
        BadLine{"seed 18446744073709551616\n",
                "kestrove-sim: line 1: number '18446744073709551616' is too large", 0},
        // What a script says is shown, never acted on by the terminal.
        BadLine{"dump\n\x1b]0;title\x07 1\n",
                "kestrove-sim: line 2: unknown command '\\x1b]0;title\\x07'", 1},
        BadLine{"tick 1\\n\n", "kestrove-sim: line 1: '1\\\\n' is not a decimal number", 0},
        BadLine{"down \x7f\xc3\xa9\n",
                "kestrove-sim: line 1: '\\x7f\\xc3\\xa9' is not a decimal number", 0},
        BadLine{"new\xef\xbb\xbf\n", "kestrove-sim: line 1: unknown command 'new\\xef\\xbb\\xbf'",
                0},
        // A byte-order mark belongs only at the start of the script.
        BadLine{"dump\n\xef\xbb\xbf"
                "dump\n",
                "kestrove-sim: line 2: unknown command '\\xef\\xbb\\xbfdump'", 1},
        BadLine{"tick 123456789012345678901234567890123456789012345678901234567890\n",
                "kestrove-sim: line 1: number '1234567890123456789012345678901234567890...' "
                "is too large",
                0},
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
        // The two tick commands allow 30 + 3000 = 3030 ticks at most, so a count below that means
        // the game ended by itself. Player 1's ant is at 520,175 in the early dump and again at
        // the end, which shows that the computer does not move it.
        const SimRun run = RunText(std::string("new\ncomputer 2 ") + level +
                                       "\ntick 30\ndump\ntick 3000\ndump\ncomputer 2 off\ndump\n",
                                   3);
        ASSERT_EQ(run.status, 0) << run.errors;
        ASSERT_EQ(run.lines.size(), 4u);
        EXPECT_TRUE(Has(run.lines[0], R"("ants":[{"nFrame":42,"x":520,"y":175,)"));
        EXPECT_EQ(run.lines[1], R"({"type":"message","text":"The Winner is Player 2"})");
        EXPECT_LT(NumberField(run.lines[2], "ticks"), 3030);
        EXPECT_TRUE(Has(run.lines[2], R"("ants":[{"nFrame":42,"x":520,"y":175,)"));
        // Easy takes few of its chances, so its first shot may come late; by the win it has fired.
        EXPECT_FALSE(Has(run.lines[2], R"("shotCursor":[0,0])"));
        // The script never released a key, so the empty list is the work of "computer 2 off".
        EXPECT_TRUE(Has(run.lines[3], R"("keyDown":[])"));
    }
}

// Each expiry the computer sets its player's keys before the rules run, so
// a script's key for that player counts for nothing; the other player's does.
TEST(Driver, TheComputersPlayerIgnoresTheScriptsKeys) {
    // Both runs use seed 3, so the whole dumps can be compared as text. That covers keyDown too:
    // the keys the script pressed must not be left in it.
    const SimRun alone = RunText("new\ncomputer 1 hard\ntick 20\ndump\n", 3);
    const SimRun pressed =
        RunText("new\ncomputer 1 hard\ndown 37\ndown 38\ndown 13\ntick 20\ndump\n", 3);
    ASSERT_EQ(alone.lines.size(), 1u);
    ASSERT_EQ(pressed.lines.size(), 1u);
    EXPECT_EQ(alone.lines[0], pressed.lines[0]);

    // Key 83 belongs to the player the computer does not control, and it still works: three ticks
    // of 10 take that ant from y 175 to 205.
    const SimRun other = RunText("new\ncomputer 1 hard\ndown 83\ntick 3\ndump\n", 3);
    ASSERT_EQ(other.lines.size(), 1u);
    EXPECT_TRUE(Has(other.lines[0], R"({"nFrame":15,"x":20,"y":205,)"));
}

// hash prints the game's own hash as sixteen lower-case hex digits beside the
// ticks run; a dump changes nothing, a tick or another seed does.
TEST(Driver, HashIsTheGamesHashBesideTheTicks) {
    // The driver is made here and fed line by line because the game has to be hashed between
    // commands, which RunText gives no chance to do.
    std::ostringstream out;
    CSimDriver driver(out);
    driver.Seed(99);
    std::vector<std::uint64_t> hashes;
    for (const char* line :
         {"hash", "new", "hash", "dump", "hash", "tick 3", "hash", "seed 98", "new", "hash"}) {
        // An empty string from RunLine means the line was carried out; otherwise it would hold the
        // error.
        ASSERT_EQ(driver.RunLine(line), "") << line;
        if (line == std::string("hash")) {
            // Taken at once, since the next lines change the game that the printed hash was made
            // from.
            hashes.push_back(HashGame(driver.Game()));
        }
    }
    std::vector<std::string> lines;
    std::istringstream printed(out.str());
    for (std::string line; std::getline(printed, line);) {
        // The dump in the list prints a state line. Leaving it out lets printed line i be paired
        // with hashes[i].
        if (line.find("\"type\":\"state\"") == std::string::npos) {
            lines.push_back(line);
        }
    }
    // One entry for each hash command. The last stays at 3 because neither a seed nor a second new
    // sets the tick count back to 0.
    const std::uint64_t ticks[] = {0, 0, 0, 3, 3};
    ASSERT_EQ(lines.size(), hashes.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Sixteen digits and the terminating zero. The %016llx format pads on the left, so a small
        // hash still prints at full width.
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hashes[i]));
        EXPECT_EQ(lines[i], R"({"type":"hash","ticks":)" + std::to_string(ticks[i]) +
                                R"(,"hash":")" + hex + "\"}");
    }
    // A default game given only the same seed must hash like the driver's before its first new, so
    // the driver adds nothing of its own to the state.
    GameState unplayed;
    unplayed.m_random.Seed(99);
    EXPECT_EQ(hashes[0], HashGame(unplayed));
    EXPECT_NE(hashes[1], hashes[0]);
    EXPECT_EQ(hashes[2], hashes[1]);
    EXPECT_NE(hashes[3], hashes[2]);
    // Both hashes follow directly on a new, the first with seed 99 and the last after seed 98 and
    // three ticks.
    EXPECT_NE(hashes[4], hashes[1]);
}

// The seed command stands in for --seed: the same draws of the generator follow.
TEST(Driver, SeedCommandPlaysTheGameOfTheSameSeed) {
    // The lowest seed, an ordinary one and the highest that the seed command accepts.
    for (unsigned seed : {0u, 5u, 4294967295u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const std::string game = "new\ntick 40\ndump\n";
        const SimRun seeded = RunText(game, seed);
        ASSERT_EQ(seeded.lines.size(), 1u);
        // The driver starts from a different seed, so equal output proves that the command
        // replaced it. For the highest seed the unsigned sum wraps round to 6, which is still
        // different.
        const SimRun command = RunText("seed " + std::to_string(seed) + "\n" + game, seed + 7);
        EXPECT_EQ(command.status, 0);
        EXPECT_TRUE(command.lines == seeded.lines);
        // Guards the comparison above: if the seed had no effect on the dump, two equal runs would
        // prove nothing.
        EXPECT_FALSE(RunText(game, seed + 7).lines == seeded.lines);
    }
}

TEST(Quoting, EscapesThenCutsAtFortyCharacters) {
    const std::string forty(40, 'a');
    // The word with a zero byte is built with an explicit length of 6, because a string made from
    // the bare literal would end at that byte. The limit of forty applies to the text as printed,
    // after escaping and without the quotes.
    struct Case {
        std::string word, quoted;
    } cases[] = {
        {"fly", "'fly'"},
        {std::string("a\0b\tc\x1f", 6), "'a\\x00b\\x09c\\x1f'"},
        {"\\x41", "'\\\\x41'"},
        {"\x80\xff", "'\\x80\\xff'"},
        {forty, "'" + forty + "'"},
        {forty + "b", "'" + forty + "...'"},
        // 38 + "\\" fits; one more byte does not.
        {std::string(38, 'a') + "\\", "'" + std::string(38, 'a') + "\\\\'"},
        {std::string(38, 'a') + "\\b", "'" + std::string(38, 'a') + "\\\\...'"},
        // An escape is never split: 37 + "\x1b" is 41 characters.
        {std::string(37, 'a') + "\x1b", "'" + std::string(37, 'a') + "...'"},
        {std::string(36, 'a') + "\x1b", "'" + std::string(36, 'a') + "\\x1b'"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Quoted(c.word), c.quoted) << c.quoted;
    }
    // A QuotedName is escaped in the same way but not cut: this path is longer than forty
    // characters and comes out whole.
    EXPECT_EQ(QuotedName("/tmp/" + forty + "/\x1b.png"), "'/tmp/" + forty + "/\\x1b.png'");
}

TEST(Driver, LinesUpTo4096BytesAreRead) {
    // A comment line of exactly the longest length, with and without a CR,
    // after a byte-order mark; then one byte more.
    const std::string longest = "#" + std::string(kMaxLineBytes - 1, 'x');
    // Neither the byte-order mark nor the CR and newline count towards the 4096 bytes. The single
    // output line shows that the dump after both long lines was reached.
    EXPECT_EQ(RunText("\xef\xbb\xbf" + longest + "\r\n" + longest + "\ndump\n").lines.size(), 1u);
    // Here the longest line is also the last and has no newline, which is accepted.
    EXPECT_EQ(RunText(longest).status, 0);
    // At 4097 bytes the line is refused whether a newline follows or the script ends there. The
    // first dump has already printed its line, and the dump after the long line is not run.
    for (const std::string& script : {"dump\n" + longest + "x\ndump\n", "dump\n" + longest + "x"}) {
        const SimRun run = RunText(script);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.errors, "kestrove-sim: line 2: line longer than 4096 bytes\n");
        EXPECT_EQ(run.lines.size(), 1u);
    }
}

// Hands out a line that never ends, counting what was taken.
class EndlessLine : public std::streambuf {
public:
    std::size_t taken = 0;

protected:
    // Called when the buffer is used up. It refills the same 1024 bytes and never reports an end,
    // and it returns the first character without consuming it, as a streambuf must.
    int_type underflow() override {
        m_chunk.fill('x');
        setg(m_chunk.data(), m_chunk.data(), m_chunk.data() + m_chunk.size());
        // Counts whole chunks as they are handed out, so the figure can run ahead of what the
        // reader has used.
        taken += m_chunk.size();
        return 'x';
    }

private:
    std::array<char, 1024> m_chunk;
};

TEST(Driver, ALineWithNoEndIsGivenUpAfter4096Bytes) {
    EndlessLine endless;
    std::istream in(&endless);
    std::ostringstream out, err;
    CSimDriver driver(out);
    EXPECT_EQ(RunScript(in, driver, out, err), 2);
    EXPECT_EQ(err.str(), "kestrove-sim: line 1: line longer than 4096 bytes\n");
    // The reader may take more than the 4096 bytes it keeps, since input arrives in chunks, but it
    // has to stop within 8192. A reader that looked for the newline first would never return.
    EXPECT_LE(endless.taken, 2 * kMaxLineBytes);
}

// Hands out a script, then fails as a broken disk would.
class FailingAfter : public std::streambuf {
public:
    // The read pointers are set to the member, not to the parameter, which has been moved from and
    // is gone after the constructor. The whole text is available before underflow is first called.
    explicit FailingAfter(std::string text) : m_text(std::move(text)) {
        setg(m_text.data(), m_text.data(), m_text.data() + m_text.size());
    }

protected:
    // Reached only after the text is used up. Standard stream reads such as getline catch the
    // exception and set badbit, which is how a failed read differs from a plain end of input.
    int_type underflow() override { throw std::ios_base::failure("read failed"); }

private:
    std::string m_text;
};

TEST(Driver, AReadErrorStopsTheRunAfterTheLinesBeforeIt) {
    // The text breaks off inside a third command. That fragment must not be run or reported as an
    // unknown command; the read error is the only message.
    FailingAfter failing("new\ndump\ndu");
    std::istream in(&failing);
    std::ostringstream out, err;
    CSimDriver driver(out);
    EXPECT_EQ(RunScript(in, driver, out, err), 2);
    EXPECT_EQ(err.str(), "kestrove-sim: cannot read the script: Input/output error\n");
    const std::string printed = out.str();
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1);
    // The new before the error keeps its effect: stopping the script does not reset the game.
    EXPECT_TRUE(driver.TimerRunning());
}

// Whatever an earlier run left in the folder is removed first, since the tests count its entries
// or expect it to be empty.
std::filesystem::path TempFolder(const char* name) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directory(folder);
    return folder;
}

TEST(Driver, AFailedWriteOfTheOutputStopsTheRun) {
    const std::filesystem::path folder = TempFolder("kestrove_sim_output_test");
    // On Linux this device opens normally and fails each write with "no space left", so the error
    // appears at the first output, not at the open.
    const int fd = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(fd, 0);
    CFdWriteBuf full(fd);
    std::ostream out(&full);
    // The dump is the first command that prints. Its failed write has to stop the script before
    // paint runs, which the empty folder confirms.
    std::istringstream in("new\ndump\npaint " + (folder / "never.png").string() + "\n");
    std::ostringstream err;
    CSimDriver driver(out);
    EXPECT_EQ(RunScript(in, driver, out, err), 2);
    ::close(fd);
    EXPECT_EQ(err.str(), "kestrove-sim: cannot write the output: No space left on device\n");
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    std::filesystem::remove_all(folder);
}

TEST(WriteWholeFile, ReplacesTheFileALinkNamesAndKeepsTheLink) {
    const std::filesystem::path folder = TempFolder("kestrove_sim_link_test");
    const std::filesystem::path picture = folder / "picture.png";
    const std::filesystem::path link = folder / "link.png";
    std::ofstream(picture) << "old";
    // Set explicitly so that the check at the end can tell whether the mode of the old file was
    // carried over.
    std::filesystem::permissions(picture, std::filesystem::perms(0640));
    std::filesystem::create_symlink(picture, link);
    const unsigned char bytes[] = {'n', 'e', 'w', '!'};

    // The write goes through the link. An empty string means success.
    EXPECT_EQ(WriteWholeFile(link.string(), bytes), "");

    EXPECT_TRUE(std::filesystem::is_symlink(link));
    // Reads the target, not the link, to show that the new content reached the file the link
    // names.
    std::ifstream written(picture);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), "new!");
    EXPECT_EQ(std::filesystem::status(picture).permissions(), std::filesystem::perms(0640));
    // Two entries, the picture and its link: no helper file may stay behind after the write.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 2);
    std::filesystem::remove_all(folder);
}

}  // namespace
