#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/gameapp.h"
#include "app/mainframe.h"
#include "platform/ui/headless/headless.h"
#include "platform/ui/pads/roster.h"
#include "res/templates/ids.h"
#include "tools/sim/driver.h"

namespace {

using Lines = std::vector<std::string>;

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

Lines SplitLines(const std::string& text) {
    Lines lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Where two state lines part, with a little of each: whole lines are too long
// to read in a failure.
std::string FirstDifference(const std::string& a, const std::string& b) {
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) {
        ++at;
    }
    const std::size_t from = at < 60 ? 0 : at - 60;
    return "at byte " + std::to_string(at) + ":\n  " + a.substr(from, 120) + "\n  " +
           b.substr(from, 120);
}

// The game on the headless window system, started with a command line.
class RecordingTest : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Reset();
        // The winner's box may open at any tick of a random session; it takes
        // whatever answer, as the player's OK.
        headless::SetErrorHandler([](const std::string&) {});
        folder = std::filesystem::temp_directory_path() /
                 ("kestrove-recording-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
    }

    void TearDown() override {
        if (headless::FrameOpen()) {
            headless::ClickClose();
        }
        headless::SetErrorHandler({});
        std::filesystem::remove_all(folder);
    }

    // InitInstance with these words after the program's name.
    BOOL Start(std::vector<std::string> words) { return Start(app, std::move(words)); }
    BOOL Start(CGameApp& which, std::vector<std::string> words) {
        args = {"kestrove"};
        args.insert(args.end(), words.begin(), words.end());
        argv.clear();
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        which.m_argc = static_cast<int>(argv.size());
        which.m_argv = argv.data();
        const BOOL started = which.InitInstance();
        frame = static_cast<CMainFrame*>(which.m_pMainWnd);
        return started;
    }

    std::string Dump() const {
        std::ostringstream out;
        WriteStateJson(out, frame->Game(), ticks, headless::TimerRunning(CMainFrame::kGameTimer));
        std::string line = out.str();
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
        }
        return line;
    }

    bool Tick() {
        if (!headless::FireTimer(CMainFrame::kGameTimer)) {
            return false;
        }
        ++ticks;
        return true;
    }

    // A random session: both players' keys at random, New and Reset now and
    // then, Pause and a dialog in between; the state after every dumpEvery ticks.
    // With pads, two pads play as well, each pressing at random, and now and
    // then one is unplugged and plugged in again.
    Lines PlayAtRandom(unsigned seed, int totalTicks, int dumpEvery, bool withPads = false) {
        static constexpr unsigned kKeys[] = {vk::kLeft, vk::kUp, vk::kRight, vk::kDown, vk::kEnter,
                                             vk::kA,    vk::kW,  vk::kD,     vk::kS,    vk::kU};
        std::mt19937 random(seed);
        Lines dumps;
        headless::ChooseCommand(ID_FILE_NEW);
        while (ticks < static_cast<std::uint64_t>(totalTicks)) {
            const unsigned roll = random() % 1000;
            const unsigned key = kKeys[random() % std::size(kKeys)];
            if (roll < 300) {
                headless::PressKey(key);
            } else if (roll < 600) {
                headless::ReleaseKey(key);
            } else if (roll < 603) {
                headless::ChooseCommand(ID_FILE_NEW);
            } else if (roll < 605) {
                headless::PushAnswer(IDOK);
                headless::ChooseCommand(ID_FILE_RESET);
                headless::ChooseCommand(ID_FILE_NEW);
            } else if (roll < 608) {
                // A key let go behind the box comes up as it closes.
                headless::PushAnswer(IDOK, [key] { headless::ReleaseKey(key); });
                headless::ChooseCommand(ID_FILE_PAUSE);
            } else if (roll < 610) {
                headless::PushAnswer(IDCANCEL);
                headless::ChooseCommand(ID_HELP_ABOUT);
            }
            if (withPads) {
                PlayPads(random);
            }
            if (!Tick()) {
                headless::ChooseCommand(ID_FILE_NEW);  // after a winner
                continue;
            }
            if (ticks % dumpEvery == 0) {
                dumps.push_back(Dump());
            }
        }
        return dumps;
    }

    static void PlayPads(std::mt19937& random) {
        const int id = 1 + static_cast<int>(random() % 2);
        const unsigned roll = random() % 1000;
        if (roll < 5) {
            pads::Roster().Disconnect(id);
            pads::Roster().Connect(id, "pad-" + std::to_string(id));
        } else if (roll < 400) {
            const auto axis = [&random] {
                return static_cast<std::int16_t>(static_cast<int>(random() % 65536) - 32768);
            };
            pads::Roster().Update(id, {static_cast<std::uint8_t>(random() % 128), axis(), axis()});
        }
    }

    // The recording with a dump after every dumpEvery ticks, run by the driver:
    // its state lines.
    static Lines Rerun(const std::string& recording, int dumpEvery) {
        std::string script;
        std::uint64_t ticks = 0;
        for (const std::string& line : SplitLines(recording)) {
            std::uint64_t count = 0;
            if (std::sscanf(line.c_str(), "tick %llu",
                            reinterpret_cast<unsigned long long*>(&count)) != 1) {
                count = line == "tick" ? 1 : 0;
            }
            if (count == 0) {
                script += line + "\n";
                continue;
            }
            for (; count > 0; --count) {
                script += "tick\n";
                if (++ticks % dumpEvery == 0) {
                    script += "dump\n";
                }
            }
        }
        std::istringstream in(script);
        std::ostringstream out;
        std::ostringstream err;
        CSimDriver driver(out);
        EXPECT_EQ(RunScript(in, driver, out, err), 0) << err.str();
        Lines states;
        for (std::string& line : SplitLines(out.str())) {
            if (line.find("\"type\":\"state\"") != std::string::npos) {
                states.push_back(std::move(line));
            }
        }
        return states;
    }

    CGameApp app;
    CMainFrame* frame = nullptr;
    std::vector<std::string> args;
    std::vector<char*> argv;
    std::filesystem::path folder;
    std::uint64_t ticks = 0;
};

struct SessionCase {
    unsigned seed;
    int ticks;
    int dumpEvery;
    bool withPads = false;
};

class RecordedSessionTest : public RecordingTest,
                            public ::testing::WithParamInterface<SessionCase> {};

TEST_P(RecordedSessionTest, TheDriverGoesThroughTheSameStates) {
    const SessionCase& c = GetParam();
    const std::string path = (folder / "session.txt").string();
    ASSERT_TRUE(Start({"--record", path}));
    if (c.withPads) {
        pads::Roster().Connect(1, "pad-1");
        pads::Roster().Connect(2, "pad-2");
    }
    const Lines window = PlayAtRandom(c.seed, c.ticks, c.dumpEvery, c.withPads);
    pads::Roster().Disconnect(1);
    pads::Roster().Disconnect(2);
    app.ExitInstance();
    const std::string recording = ReadFile(path);
    ASSERT_EQ(recording.rfind("# kestrove recording, ", 0), 0u);
    const Lines driver = Rerun(recording, c.dumpEvery);
    ASSERT_EQ(driver.size(), window.size());
    for (std::size_t i = 0; i < window.size(); ++i) {
        ASSERT_TRUE(driver[i] == window[i])
            << "dump " << i + 1 << " " << FirstDifference(driver[i], window[i]);
    }
}

INSTANTIATE_TEST_SUITE_P(Sessions, RecordedSessionTest,
                         ::testing::Values(SessionCase{1, 3000, 97}, SessionCase{2, 3000, 101},
                                           SessionCase{3, 50000, 2503},
                                           // Pads and the keyboard together.
                                           SessionCase{4, 3000, 1, true},
                                           SessionCase{5, 20000, 499, true}));

TEST_F(RecordingTest, TheWindowReplaysARecordingCutOffMidLine) {
    const std::string path = (folder / "cut.txt").string();
    ASSERT_TRUE(Start({"--record", path}));
    PlayAtRandom(7, 400, 400);
    app.ExitInstance();
    headless::ClickClose();
    // A killed game: the file ends in the middle of a line.
    std::string recording = ReadFile(path);
    const std::size_t lastLine = recording.rfind('\n', recording.size() - 2);
    ASSERT_NE(lastLine, std::string::npos);
    const std::string whole = recording.substr(0, lastLine + 1);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << whole << "tic";

    headless::Reset();
    ticks = 0;
    CGameApp replayApp;
    ASSERT_TRUE(Start(replayApp, {"--replay", path}));
    headless::PressKey(vk::kLeft);  // the players' keys do nothing in a replay
    while (Tick()) {
    }
    EXPECT_EQ(frame->Game().g_keyDown[vk::kLeft], 0);
    const Lines driver = Rerun(whole + "dump\n", 1 << 30);
    ASSERT_FALSE(driver.empty());
    // The replay counts its expiries, one more than the ticks (the one that
    // found the recording's end), and holds its last scene with the timer
    // stopped; the game itself is the driver's.
    EXPECT_FALSE(headless::TimerRunning(CMainFrame::kGameTimer));
    std::string window = Dump();
    const std::string driverState = driver.back().substr(driver.back().find("\"running\""));
    const std::string windowState = window.substr(window.find("\"running\""));
    ASSERT_TRUE(driverState == windowState) << FirstDifference(driverState, windowState);

    // File > New ends the replay: the keys are the players' again.
    headless::ChooseCommand(ID_FILE_NEW);
    headless::PressKey(vk::kRight);
    EXPECT_EQ(frame->Game().g_keyDown[vk::kRight], 1);
}

TEST_F(RecordingTest, ARecordingThatIsNoScriptIsAMessageBoxAndExitCodeTwo) {
    const std::string path = (folder / "bad.txt").string();
    std::ofstream(path) << "seed 5\nnew\nwarp 9\n";
    EXPECT_FALSE(Start({"--replay", path}));
    EXPECT_EQ(app.ExitInstance(), 2);
    bool boxed = false;
    for (const std::string& call : headless::Log()) {
        boxed |= call == "MessageBox '" + path +
                             " is not a recording: line 3: unknown command 'warp'' "
                             "'kestrove-app-tests' 0x10";
    }
    EXPECT_TRUE(boxed);
}

struct FileErrorCase {
    const char* option;
    const char* file;  // in the test's folder
    const char* error;
};

class FileErrorTest : public RecordingTest, public ::testing::WithParamInterface<FileErrorCase> {};

TEST_P(FileErrorTest, IsOneLineAndExitCodeTwoBeforeTheWindowOpens) {
    const FileErrorCase& c = GetParam();
    const std::string path = (folder / c.file).string();
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(Start({c.option, path}));
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(app.ExitInstance(), 2);
    EXPECT_EQ(err, "kestrove-app-tests: " + std::string(c.error) + " '" + path + "'" +
                       (c.option == std::string("--record") ? ": No such file or directory" : "") +
                       "\n");
    EXPECT_FALSE(headless::FrameOpen());
}

INSTANTIATE_TEST_SUITE_P(
    Files, FileErrorTest,
    ::testing::Values(FileErrorCase{"--record", "no/such/folder.txt", "cannot write"},
                      FileErrorCase{"--replay", "missing.txt", "cannot read"}));

// Records a long game in a child process, which the signals of a size limit
// or a closed pipe would end: its exit status and what it printed.
struct RecorderRun {
    int status = -1;
    std::string errors;
};

template <class Setup, class Opened>
RecorderRun RecordInChild(const std::string& path, Setup setup, Opened opened,
                          int parentCloses = -1) {
    int errPipe[2];
    EXPECT_EQ(::pipe(errPipe), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(errPipe[1], 2);
        ::close(errPipe[0]);
        setup();
        CRecorder recorder;
        if (!recorder.Open(path).empty()) {
            ::_exit(3);
        }
        opened();
        recorder.Seed(5);
        recorder.NewGame();
        std::array<std::int32_t, 256> keys{};
        for (int tick = 0; tick < 20000; ++tick) {
            keys[37 + tick % 4] = (tick / 4) % 2;
            recorder.Tick(keys);
            if (tick % 100 == 0) {
                recorder.Flush();
            }
        }
        recorder.Flush();
        ::_exit(0);
    }
    ::close(errPipe[1]);
    if (parentCloses >= 0) {
        ::close(parentCloses);
    }
    RecorderRun run;
    char buffer[256];
    for (ssize_t n; (n = ::read(errPipe[0], buffer, sizeof buffer)) > 0;) {
        run.errors.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(errPipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

// A size limit and a reader that goes away stop the recording, not the game:
// one line says so, and the file holds whole lines up to there.
TEST_F(RecordingTest, AFileSizeLimitStopsTheRecordingAtALineEnd) {
    const std::string path = (folder / "limited.txt").string();
    const RecorderRun run = RecordInChild(
        path,
        [] {
            const rlimit limit{2048, 2048};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        },
        [] {});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors,
              "kestrove: cannot write '" + path + "': File too large; the recording stops here\n");
    const std::string written = ReadFile(path);
    ASSERT_FALSE(written.empty());
    EXPECT_LE(written.size(), 2048u);
    EXPECT_EQ(written.back(), '\n');
    std::vector<ScriptStep> steps;
    std::string problem;
    ASSERT_TRUE(ReadRecording(path, steps, problem));
    EXPECT_EQ(problem, "");
    EXPECT_GT(steps.size(), 50u);
}

TEST_F(RecordingTest, AClosedPipeStopsTheRecording) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const std::string path = "/proc/self/fd/" + std::to_string(fds[1]);
    // Opened while something reads, then the reader goes away.
    const RecorderRun run = RecordInChild(
        path, [] {}, [&] { ::close(fds[0]); }, fds[0]);
    ::close(fds[1]);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors,
              "kestrove: cannot write '" + path + "': Broken pipe; the recording stops here\n");
}

TEST_F(RecordingTest, AFifoIsNeverWaitedFor) {
    const std::string path = (folder / "fifo").string();
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    CRecorder recorder;
    EXPECT_EQ(recorder.Open(path), "it is a fifo that nothing reads");
    std::vector<ScriptStep> steps;
    std::string problem;
    EXPECT_TRUE(ReadRecording(path, steps, problem));
    EXPECT_EQ(problem, "");
    EXPECT_TRUE(steps.empty());
}

// The same files through the window's reader and the driver's: the same
// answer, at the same line, and the same steps up to it.
struct ReaderCase {
    const char* name;
    std::string text;  // empty: read /dev/zero, a line that never ends
    std::string error;
    bool key8Down;  // the last line, "down 8", was played
};

void PrintTo(const ReaderCase& c, std::ostream* os) {
    *os << c.name;
}

class BothReaders : public RecordingTest, public ::testing::WithParamInterface<ReaderCase> {};

TEST_P(BothReaders, AcceptAndRefuseAlike) {
    const ReaderCase& c = GetParam();
    const std::string path = c.text.empty() ? "/dev/zero" : (folder / "script.txt").string();
    if (!c.text.empty()) {
        std::ofstream(path, std::ios::binary) << c.text;
    }
    std::vector<ScriptStep> steps;
    std::string problem;
    ASSERT_TRUE(ReadRecording(path, steps, problem));
    EXPECT_EQ(problem, c.error);
    const bool windowKey8 =
        !steps.empty() && steps.back().kind == ScriptStep::Kind::Down && steps.back().number == 8;
    EXPECT_EQ(windowKey8, c.key8Down);

    std::ifstream in(path, std::ios::binary);
    std::ostringstream out, err;
    CSimDriver driver(out);
    EXPECT_EQ(RunScript(in, driver, out, err), c.error.empty() ? 0 : 2);
    EXPECT_EQ(err.str(), c.error.empty() ? "" : "kestrove-sim: " + c.error + "\n");
    EXPECT_EQ(driver.Game().g_keyDown[8] != 0, c.key8Down);
}

const std::string kRecording = "# kestrove recording, 2026-12-14 10:00:00; kestrove-sim plays it\n";
const std::string kLongest = "#" + std::string(kMaxLineBytes - 1, 'x');

INSTANTIATE_TEST_SUITE_P(
    Files, BothReaders,
    ::testing::Values(
        ReaderCase{"plain", "seed 3\nnew\ntick 4\ndown 8\n", "", true},
        // Blanks, comments, tabs and Windows line ends; a byte-order mark at the
        // start alone.
        ReaderCase{"windows-line-ends", "  # setup\r\n\tnew\t\r\n\r\ntick\t 2 \r\n down 8\r\n", "",
                   true},
        ReaderCase{"byte-order-mark", "\xef\xbb\xbfnew\r\ntick\ndown 8\n", "", true},
        ReaderCase{"byte-order-mark-later",
                   "new\n\xef\xbb\xbf"
                   "down 8\n",
                   "line 2: unknown command '\\xef\\xbb\\xbfdown'", false},
        ReaderCase{"longest-comment", kLongest + "\r\nnew\ndown 8\n", "", true},
        ReaderCase{"long-comment", "new\n" + kLongest + "x\ndown 8\n",
                   "line 2: line longer than 4096 bytes", false},
        ReaderCase{"long-word", "new\n" + std::string(300000, 'w') + "\n",
                   "line 2: line longer than 4096 bytes", false},
        ReaderCase{"endless-line", "", "line 1: line longer than 4096 bytes", false},
        ReaderCase{"nul", std::string("new\nti\0ck 2\n", 12), "line 2: unknown command 'ti\\x00ck'",
                   false},
        ReaderCase{"control-bytes", "\x1b]0;x\x07\x7f 1\n",
                   "line 1: unknown command '\\x1b]0;x\\x07\\x7f'", false},
        ReaderCase{"tick-above-32-bits", "tick 4294967296\ndown 8\n", "", true},
        ReaderCase{"tick-too-large", "tick 18446744073709551616\n",
                   "line 1: number '18446744073709551616' is too large", false},
        ReaderCase{"computer", "new\ncomputer 2 hard\ntick 3\ncomputer 2 off\ndown 8\n", "", true},
        // A recording cut by a kill: its last piece of a line is left out.
        ReaderCase{"cut-recording", kRecording + "seed 1\nnew\ndown 8", "", false},
        ReaderCase{"cut-recording-crlf", "\xef\xbb\xbf" + kRecording + "new\r\ndown 8", "", false},
        // Any other script's last line counts, end or no end.
        ReaderCase{"script-without-end", "new\ndown 8", "", true},
        ReaderCase{"recording-paints", kRecording + "new\npaint /tmp/kestrove-never.png\n",
                   "line 3: 'paint' writes a file, which a recording may not do", false}),
    [](const ::testing::TestParamInfo<ReaderCase>& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

}  // namespace
