/*
 * Runs the whole application against a headless window system and checks it through the log of
 * window calls, the painted pictures and the frame's GameState. Tests press keys, choose menu
 * commands and fire the game timer by hand, so they decide when time moves. A box or dialog takes
 * its answer from a queue that must be filled before the command or tick that opens it, because
 * that call comes back after the box has closed. The log gathers calls from all of these steps, so
 * a test empties it just before the step it wants to check.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "app/gameapp.h"
#include "app/mainframe.h"
#include "platform/ui/headless/headless.h"
#include "render/scene.h"
#include "res/templates/ids.h"

namespace {

using Log = std::vector<std::string>;

// The window-system calls since the last look, leaving out the paints, which a
// modal loop delivers whenever one is pending.
Log TakeCalls() {
    Log calls;
    for (std::string& call : headless::TakeLog()) {
        if (call.rfind("Present", 0) != 0) {
            calls.push_back(std::move(call));
        }
    }
    return calls;
}

const std::string kPauseBox = "MessageBox 'Tea Time Pause' 'PAUSE' 0x10";
const std::string kResetBox = "MessageBox 'Are You Sure you want to Reset ?' 'Question' 0x21";
const std::string kExitBox = "MessageBox 'Are You Sure you want to Exit ?' 'Question' 0x21";

// The program on the headless window system: the test is the user and the clock.
class ShellTest : public ::testing::Test {
protected:
    // The app member is built before this runs, so Reset falls between its construction and
    // InitInstance, and the log begins with the opening of the window. A fatal failure here makes
    // GoogleTest skip the test body.
    void SetUp() override {
        headless::Reset();
        ASSERT_TRUE(app.InitInstance());
        frame = static_cast<CMainFrame*>(app.m_pMainWnd);
        ASSERT_NE(frame, nullptr);
    }

    void TearDown() override {
        if (headless::FrameOpen()) {
            headless::ClickClose();
        }
    }

    // This is a view of the running game, not a snapshot. A value to compare against after more
    // ticks has to be copied first, as antX and p1 are.
    const GameState& Game() const { return frame->Game(); }

    void Tick(int count = 1) {
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE(headless::FireTimer(CMainFrame::kGameTimer)) << "the timer is stopped";
        }
    }

    // Player 2 fires at Player 1 until Player 1 has lost.
    void PlayToAWinner() {
        headless::ChooseCommand(ID_FILE_NEW);
        headless::PressKey(vk::kU);
        headless::PushAnswer(IDOK);
        // Winning stops the timer, which ends the loop. The bound of 20000 ticks turns a game that
        // nobody wins into a failed assertion instead of an endless run.
        for (int i = 0; i < 20000 && headless::TimerRunning(CMainFrame::kGameTimer); ++i) {
            headless::FireTimer(CMainFrame::kGameTimer);
        }
        ASSERT_EQ(Game().g_bGameOver, 1);
        headless::ReleaseKey(vk::kU);
    }

    CGameApp app;
    CMainFrame* frame = nullptr;
};

TEST_F(ShellTest, StartsOnTheTitleScreenWithNoTimer) {
    const Log log = headless::TakeLog();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0],
              "OpenFrame 'Kestrove Trail Version' 0,0 600x440 fixed menu 108 cursor 104 icon 117");
    EXPECT_EQ(log[1], "ShowFrame 1");
    EXPECT_FALSE(headless::TimerRunning(CMainFrame::kGameTimer));
    EXPECT_EQ(Game().m_bRunning, 0);
    EXPECT_TRUE(Game().m_ants.empty());
}

TEST_F(ShellTest, KeysBeforeNewOnlyMarkTheKeyTable) {
    headless::PressKey(vk::kRight);
    headless::PressKey(VK_SHIFT);
    EXPECT_EQ(Game().g_keyDown[vk::kRight], 1);
    EXPECT_EQ(Game().g_keyDown[VK_SHIFT], 1);
    EXPECT_TRUE(Game().m_ants.empty());
    EXPECT_FALSE(headless::FireTimer(CMainFrame::kGameTimer));
    headless::ReleaseKey(vk::kRight);
    EXPECT_EQ(Game().g_keyDown[vk::kRight], 0);
}

TEST_F(ShellTest, NewStartsTheTimerAndEachTickMovesAndRepaints) {
    headless::TakeLog();
    headless::ChooseCommand(ID_FILE_NEW);
    EXPECT_EQ(TakeCalls(), (Log{"SetTimer 1 80"}));
    EXPECT_EQ(Game().m_bRunning, 1);
    headless::PressKey(vk::kLeft);
    Tick();
    // Player 1 starts at x 520 and a step is 10 pixels, so one tick to the left gives 510.
    EXPECT_EQ(Game().m_ants[0].pt.x, 510);
    const Log log = headless::TakeLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "Invalidate");
}

TEST_F(ShellTest, NewDuringAGameStartsAFreshOneAndRearmsTheTimer) {
    headless::ChooseCommand(ID_FILE_NEW);
    headless::PressKey(vk::kLeft);
    Tick(3);
    headless::TakeLog();
    headless::ChooseCommand(ID_FILE_NEW);
    // No KillTimer comes first: setting the timer again under the same id replaces the running
    // one. Three ticks had taken Player 1 from 520 to 490 with the left key still held, so 520 and
    // a cleared key show that the state was rebuilt.
    EXPECT_EQ(TakeCalls(), (Log{"SetTimer 1 80"}));
    EXPECT_EQ(Game().m_ants[0].pt.x, 520);
    EXPECT_EQ(Game().g_keyDown[vk::kLeft], 0);
}

// The states a command can meet: before New, during a game, and after a win with no new game
// begun. CommandTest can set up all three; BehindABoxTest prepares just the title and a running
// game, so its rows use those two.
enum class Scene { kTitle, kGame, kWon };

// One row of the command table. The name becomes part of the test's name, so it must be unique in
// the table and made of letters, digits or underscores.
struct CommandCase {
    const char* name;
    Scene scene;
    UINT command;
    int answer;  // 0: the command opens nothing that answers
    Log expected;
    bool timerAfter;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CommandCase. Without it a failure would show the struct as raw bytes.
void PrintTo(const CommandCase& c, std::ostream* os) {
    *os << c.name;
}

class CommandTest : public ShellTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(CommandTest, StopsTheTimerAndRestartsItOnlyWhileTheGameGoesOn) {
    const CommandCase& c = GetParam();
    if (c.scene == Scene::kGame) {
        headless::ChooseCommand(ID_FILE_NEW);
        Tick(2);
    } else if (c.scene == Scene::kWon) {
        PlayToAWinner();
    }
    headless::TakeLog();
    if (c.answer != 0) {
        headless::PushAnswer(c.answer);
    }
    headless::ChooseCommand(c.command);
    EXPECT_EQ(TakeCalls(), c.expected);
    EXPECT_EQ(headless::TimerRunning(CMainFrame::kGameTimer), c.timerAfter);
}

const std::string kKill = "KillTimer 1";
const std::string kSet = "SetTimer 1 80";

// The rows follow one pattern: KillTimer, then the box or dialog, then SetTimer if a game is still
// in progress. A cancelled reset in a game ends with SetTimer, while the same answer on the title
// or after a win ends with the box. A confirmed reset asks for a repaint and a confirmed exit
// posts quit code 2, both with the timer left off. KillTimer is logged on the title too, where no
// timer runs. New opens no box and goes straight to SetTimer; the grayed item makes no call and
// leaves the timer running.
INSTANTIATE_TEST_SUITE_P(
    Commands, CommandTest,
    ::testing::Values(
        CommandCase{
            "PauseInGame", Scene::kGame, ID_FILE_PAUSE, IDOK, {kKill, kPauseBox, kSet}, true},
        CommandCase{"PauseOnTitle", Scene::kTitle, ID_FILE_PAUSE, IDOK, {kKill, kPauseBox}, false},
        CommandCase{
            "PauseAfterWinner", Scene::kWon, ID_FILE_PAUSE, IDOK, {kKill, kPauseBox}, false},
        CommandCase{"ResetCancelled",
                    Scene::kGame,
                    ID_FILE_RESET,
                    IDCANCEL,
                    {kKill, kResetBox, kSet},
                    true},
        CommandCase{"ResetConfirmed",
                    Scene::kGame,
                    ID_FILE_RESET,
                    IDOK,
                    {kKill, kResetBox, "Invalidate"},
                    false},
        CommandCase{"ResetOnTitleCancelled",
                    Scene::kTitle,
                    ID_FILE_RESET,
                    IDCANCEL,
                    {kKill, kResetBox},
                    false},
        CommandCase{"ResetAfterWinnerCancelled",
                    Scene::kWon,
                    ID_FILE_RESET,
                    IDCANCEL,
                    {kKill, kResetBox},
                    false},
        CommandCase{
            "ExitCancelled", Scene::kGame, ID_FILE_EXIT, IDCANCEL, {kKill, kExitBox, kSet}, true},
        CommandCase{"ExitConfirmed",
                    Scene::kGame,
                    ID_FILE_EXIT,
                    IDOK,
                    {kKill, kExitBox, "PostQuit 2"},
                    false},
        CommandCase{"ExitAfterWinnerCancelled",
                    Scene::kWon,
                    ID_FILE_EXIT,
                    IDCANCEL,
                    {kKill, kExitBox},
                    false},
        CommandCase{"KeyboardSettingInGame",
                    Scene::kGame,
                    ID_OPTION_KEYBOARDSETTING,
                    IDOK,
                    {kKill, "Dialog 111", kSet},
                    true},
        CommandCase{"CreditsInGame",
                    Scene::kGame,
                    ID_HELP_CREDITS,
                    IDCANCEL,
                    {kKill, "Dialog 115", kSet},
                    true},
        CommandCase{
            "AboutInGame", Scene::kGame, ID_HELP_ABOUT, IDOK, {kKill, "Dialog 119", kSet}, true},
        CommandCase{
            "AboutOnTitle", Scene::kTitle, ID_HELP_ABOUT, IDOK, {kKill, "Dialog 119"}, false},
        CommandCase{
            "CreditsAfterWinner", Scene::kWon, ID_HELP_CREDITS, IDOK, {kKill, "Dialog 115"}, false},
        CommandCase{"NewAfterWinner", Scene::kWon, ID_FILE_NEW, 0, {kSet}, true},
        CommandCase{"GrayedPlayerItemsDoNothing", Scene::kGame, ID_PLAYER_1PLAYER, 0, {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellTest, WinnerIsAnnouncedOnceWithTheTimerStoppedForGood) {
    headless::TakeLog();
    PlayToAWinner();
    Log boxes;
    const Log log = TakeCalls();
    for (std::size_t i = 0; i < log.size(); ++i) {
        if (log[i].rfind("MessageBox", 0) == 0) {
            boxes.push_back(log[i]);
            ASSERT_GT(i, 1u);
            EXPECT_EQ(log[i - 1], kKill);         // stopped before the box opens
            EXPECT_EQ(log[i - 2], "Invalidate");  // and the last scene already asked for
        }
    }
    // No caption of its own: the box shows the program's name.
    EXPECT_EQ(boxes, (Log{"MessageBox 'The Winner is Player 2' 'kestrove-app-tests' 0x0"}));
    // Player 1 was the one hit, yet its count reads 0 once the box has closed. m_bRunning stays 1
    // too, so g_bGameOver is what tells a won game from one in play.
    EXPECT_EQ(Game().m_hits[0], 0);
    EXPECT_EQ(Game().m_bRunning, 1);
}

TEST_F(ShellTest, AGameAfterAWinnerResumesFromPause) {
    PlayToAWinner();
    headless::ChooseCommand(ID_FILE_NEW);
    EXPECT_EQ(Game().g_bGameOver, 0);
    headless::PushAnswer(IDOK);
    // Had g_bGameOver stayed set, the pause would leave the timer off, as the PauseAfterWinner row
    // shows for a won game.
    headless::ChooseCommand(ID_FILE_PAUSE);
    EXPECT_TRUE(headless::TimerRunning(CMainFrame::kGameTimer));
}

// The user behind an open box or dialog: the menu, the keys and the close box
// of the main window do nothing, and the game goes on after the box.
struct BehindCase {
    const char* name;
    Scene scene;
    UINT command;
    int answer;
};

void PrintTo(const BehindCase& c, std::ostream* os) {
    *os << c.name;
}

class BehindABoxTest : public ShellTest, public ::testing::WithParamInterface<BehindCase> {};

TEST_P(BehindABoxTest, TheMainWindowTakesNoInputWhileItIsOpen) {
    const BehindCase& c = GetParam();
    if (c.scene == Scene::kGame) {
        headless::ChooseCommand(ID_FILE_NEW);
        Tick(2);
    }
    const std::int32_t antX = c.scene == Scene::kGame ? Game().m_ants[0].pt.x : 0;
    bool disabledWhileOpen = false;
    Log behind;
    // The callback runs while the box is open, before its answer is given. It may hold references
    // to these locals because ChooseCommand returns after the box has closed, when they are still
    // in scope.
    headless::PushAnswer(c.answer, [&] {
        disabledWhileOpen = !headless::FrameEnabled();
        headless::TakeLog();
        headless::ChooseCommand(ID_FILE_NEW);
        headless::ChooseCommand(ID_FILE_PAUSE);
        headless::PressKey(vk::kLeft);
        headless::ClickClose();
        headless::Deliver(uibackend::EventKind::SysKeyDown, VK_F4);  // Alt+F4
        behind = TakeCalls();
    });
    headless::ChooseCommand(c.command);

    EXPECT_TRUE(disabledWhileOpen);
    // The second New would have logged SetTimer, and the pause a KillTimer and a box, so an empty
    // log means that neither command got through.
    EXPECT_EQ(behind, Log{});
    EXPECT_EQ(Game().g_keyDown[vk::kLeft], 0);
    ASSERT_TRUE(headless::FrameOpen());
    EXPECT_TRUE(headless::FrameEnabled());
    EXPECT_EQ(headless::TimerRunning(CMainFrame::kGameTimer), c.scene == Scene::kGame);
    if (c.scene == Scene::kGame) {
        Tick();
        EXPECT_EQ(Game().m_ants[0].pt.x, antX);  // the key pressed behind the box never arrived
    }
}

// Reset and Exit are answered with Cancel because OK would leave the timer stopped, and the checks
// after the box expect the game to go on.
INSTANTIATE_TEST_SUITE_P(
    BoxesAndDialogs, BehindABoxTest,
    ::testing::Values(
        BehindCase{"PauseOnTitle", Scene::kTitle, ID_FILE_PAUSE, IDOK},
        BehindCase{"PauseInGame", Scene::kGame, ID_FILE_PAUSE, IDOK},
        BehindCase{"ResetOnTitle", Scene::kTitle, ID_FILE_RESET, IDCANCEL},
        BehindCase{"ResetInGame", Scene::kGame, ID_FILE_RESET, IDCANCEL},
        BehindCase{"ExitOnTitle", Scene::kTitle, ID_FILE_EXIT, IDCANCEL},
        BehindCase{"ExitInGame", Scene::kGame, ID_FILE_EXIT, IDCANCEL},
        BehindCase{"KeyboardSettingOnTitle", Scene::kTitle, ID_OPTION_KEYBOARDSETTING, IDOK},
        BehindCase{"KeyboardSettingInGame", Scene::kGame, ID_OPTION_KEYBOARDSETTING, IDOK},
        BehindCase{"AboutOnTitle", Scene::kTitle, ID_HELP_ABOUT, IDOK},
        BehindCase{"AboutInGame", Scene::kGame, ID_HELP_ABOUT, IDCANCEL},
        BehindCase{"CreditsOnTitle", Scene::kTitle, ID_HELP_CREDITS, IDOK},
        BehindCase{"CreditsInGame", Scene::kGame, ID_HELP_CREDITS, IDOK}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellTest, TheWindowOutlivesACloseBehindTheWinnersBox) {
    headless::ChooseCommand(ID_FILE_NEW);
    headless::PressKey(vk::kU);
    // PlayToAWinner queues a plain answer, while this one has to click the close box as the
    // winner's box is open. That box opens from a timer tick, a path the menu commands of
    // BehindABoxTest do not take.
    headless::PushAnswer(IDOK, [] { headless::ClickClose(); });
    for (int i = 0; i < 20000 && headless::TimerRunning(CMainFrame::kGameTimer); ++i) {
        headless::FireTimer(CMainFrame::kGameTimer);
    }
    EXPECT_EQ(Game().g_bGameOver, 1);
    EXPECT_TRUE(headless::FrameOpen());
}

// A key let go while a box is open: its key-up went to the box, so the key
// table catches up when the box closes. A key still held stays down.
TEST_F(ShellTest, KeysLetGoDuringABoxComeUpWhenItCloses) {
    headless::ChooseCommand(ID_FILE_NEW);
    headless::PressKey(vk::kLeft);
    headless::PressKey(vk::kA);
    headless::PushAnswer(IDOK, [] { headless::ReleaseKey(vk::kLeft); });
    headless::ChooseCommand(ID_FILE_PAUSE);
    EXPECT_EQ(Game().g_keyDown[vk::kLeft], 0);
    EXPECT_EQ(Game().g_keyDown[vk::kA], 1);
    const std::int32_t p1 = Game().m_ants[0].pt.x;
    const std::int32_t p2 = Game().m_ants[1].pt.x;
    Tick();
    EXPECT_EQ(Game().m_ants[0].pt.x, p1);
    // Player 2's key got no key-up, so it still acts on the next tick and moves the ant one step
    // of 10 to the left, while Player 1, whose key came up, stands still.
    EXPECT_EQ(Game().m_ants[1].pt.x, p2 - 10);
}

TEST_F(ShellTest, PaintShowsTheTitleThenTheGame) {
    ASSERT_TRUE(headless::DeliverPaint());
    const headless::Frame title = headless::Frames().back();
    headless::ChooseCommand(ID_FILE_NEW);
    EXPECT_FALSE(headless::DeliverPaint());  // New alone does not repaint
    Tick();
    ASSERT_TRUE(headless::DeliverPaint());
    const headless::Frame game = headless::Frames().back();
    ASSERT_EQ(title.pixels.size(), game.pixels.size());
    EXPECT_NE(title.pixels, game.pixels);

    // Reset, confirmed, brings the title back though the game's records stay.
    headless::PushAnswer(IDOK);
    headless::ChooseCommand(ID_FILE_RESET);
    ASSERT_TRUE(headless::DeliverPaint());
    EXPECT_EQ(headless::Frames().back().pixels, title.pixels);
    EXPECT_FALSE(Game().m_ants.empty());
}

// The pixels of a frame that its list of changes covers.
std::vector<char> CoveredPixels(const headless::Frame& frame) {
    std::vector<char> covered(frame.pixels.size(), 0);
    for (const uibackend::PictureRect& r : frame.changed.value()) {
        for (int y = r.y; y < r.y + r.height; ++y) {
            for (int x = r.x; x < r.x + r.width; ++x) {
                // In a picture 600 wide, x 5 on row 2 is entry 1205. at() throws past the end, so
                // a rectangle reaching below the picture fails the test instead of writing outside
                // the vector.
                covered.at(static_cast<std::size_t>(y) * frame.width + x) = 1;
            }
        }
    }
    return covered;
}

// A screen that keeps the last picture puts only what each paint lists: over
// a game with both ants walking and firing, and back to the title, every
// pixel that changed is listed, and a tick lists far less than all.
TEST_F(ShellTest, EachPaintListsEveryPixelThatChanged) {
    ASSERT_TRUE(headless::DeliverPaint());
    const headless::Frame first = headless::Frames().back();
    const std::vector<char> all = CoveredPixels(first);
    EXPECT_EQ(std::count(all.begin(), all.end(), 1), static_cast<long>(all.size()))
        << "the first picture is new everywhere";

    headless::ChooseCommand(ID_FILE_NEW);
    for (unsigned key : {vk::kLeft, vk::kUp, vk::kEnter, vk::kA, vk::kS, vk::kU}) {
        headless::PressKey(key);
    }
    headless::Frame before = first;
    long listedInGame = 0;
    constexpr int kTicks = 60;
    // Rounds 0 to 59 are ticks, and round 60 is the confirmed reset, which takes the screen back
    // to the title under the same check.
    for (int tick = 0; tick <= kTicks; ++tick) {
        if (tick == kTicks) {
            headless::PushAnswer(IDOK);
            headless::ChooseCommand(ID_FILE_RESET);
        } else {
            Tick();
        }
        ASSERT_TRUE(headless::DeliverPaint()) << "tick " << tick;
        const headless::Frame& after = headless::Frames().back();
        const std::vector<char> covered = CoveredPixels(after);
        int missed = 0;
        for (std::size_t at = 0; at < after.pixels.size(); ++at) {
            // Adds 1 for a pixel that differs from the last picture and lies in no listed
            // rectangle. A listed pixel that did not change is allowed.
            missed += after.pixels[at] != before.pixels[at] && covered[at] == 0;
        }
        EXPECT_EQ(missed, 0) << "tick " << tick;
        // Round 0 replaces the title with the game and round 60 does the opposite, so both may
        // list everything and stay out of the sum.
        if (tick > 0 && tick < kTicks) {
            listedInGame += std::count(covered.begin(), covered.end(), 1);
        }
        before = after;
    }
    EXPECT_EQ(headless::Frames().back().pixels, first.pixels) << "Reset shows the title";
    // The 59 counted ticks must list less than half of 59 full pictures, which is under half a
    // picture on average; a single tick may list more.
    EXPECT_LT(listedInGame, static_cast<long>(all.size()) * (kTicks - 1) / 2)
        << "a tick's paint lists most of the picture";
}

TEST_F(ShellTest, ClosingTheWindowEndsWithZeroAndExitWithTwo) {
    // Script hands over the action for Run to carry out, as Run does not come back until its loop
    // has ended. The close is what this test checks; the exit by command with code 2 is in the
    // next one.
    headless::Script([] { headless::ClickClose(); });
    EXPECT_EQ(app.Run(), 0);
    EXPECT_FALSE(headless::FrameOpen());
}

TEST_F(ShellTest, ConfirmedExitEndsWithTwoAndLeavesTheWindow) {
    headless::Script([] {
        headless::PushAnswer(IDOK);
        headless::ChooseCommand(ID_FILE_EXIT);
    });
    EXPECT_EQ(app.Run(), 2);
    EXPECT_TRUE(headless::FrameOpen());
}

// A command line for the application, as main() gives it.
class CommandLine {
public:
    // The words are all in place before their addresses are taken, because a growing vector moves
    // its strings and would leave the pointers behind.
    explicit CommandLine(const std::vector<std::string>& args) : m_words{"kestrove"} {
        m_words.insert(m_words.end(), args.begin(), args.end());
        for (std::string& word : m_words) {
            m_argv.push_back(word.data());
        }
    }
    // The app gets pointers into this object, not copies, so the object has to exist while the app
    // reads its arguments. The call has to come before InitInstance, which reads them.
    void GiveTo(CWinApp& app) {
        app.m_argc = static_cast<int>(m_argv.size());
        app.m_argv = m_argv.data();
    }

private:
    std::vector<std::string> m_words;
    std::vector<char*> m_argv;
};

// The options are read before the window opens: a bad one or --help opens
// nothing, and the exit code says which.
TEST(ShellOptions, BadOptionOrHelpOpensNoWindow) {
    // There is no Player 9 and --level lacks its value, so both give 2; asking for help is no
    // error and gives 0.
    const std::pair<std::vector<std::string>, int> cases[] = {
        {{"--computer", "9"}, 2}, {{"--level"}, 2}, {{"--help"}, 0}};
    for (const auto& [args, code] : cases) {
        SCOPED_TRACE(args[0]);
        headless::Reset();
        CGameApp app;
        CommandLine commandLine(args);
        commandLine.GiveTo(app);
        EXPECT_FALSE(app.InitInstance());
        EXPECT_EQ(app.ExitInstance(), code);
        EXPECT_EQ(app.m_pMainWnd, nullptr);
        EXPECT_TRUE(headless::Log().empty());
    }
}

// Forty ticks of a game in the window from a fixed seed, Player 1 walking up
// from the keyboard, with the given extra keys held and the given options.
GameState PlayInTheWindow(const std::vector<std::string>& args,
                          std::initializer_list<unsigned> extraKeys) {
    headless::Reset();
    CGameApp app;
    CommandLine commandLine(args);
    commandLine.GiveTo(app);
    EXPECT_TRUE(app.InitInstance());
    // Seeding comes before New so that games with different options start from the same rocks,
    // which lets the caller compare them.
    static_cast<CMainFrame*>(app.m_pMainWnd)->SeedGame(11);
    headless::ChooseCommand(ID_FILE_NEW);
    headless::PressKey(38);
    for (unsigned key : extraKeys) {
        headless::PressKey(key);
    }
    for (int i = 0; i < 40; ++i) {
        EXPECT_TRUE(headless::FireTimer(CMainFrame::kGameTimer));
    }
    const GameState game = static_cast<CMainFrame*>(app.m_pMainWnd)->Game();
    headless::ClickClose();
    return game;
}

// With --computer 2 the computer plays Player 2 before every tick: it walks on
// its own, and Player 2's keys from the keyboard count for nothing, while
// Player 1's still do.
TEST(ShellOptions, TheComputerPlaysItsPlayerAndTheKeyboardTheOther) {
    const GameState alone = PlayInTheWindow({"--computer", "2"}, {});
    const GameState pressed =
        PlayInTheWindow({"--computer", "2"}, {vk::kA, vk::kD, vk::kW, vk::kS, vk::kU});
    const GameState person = PlayInTheWindow({}, {});

    // Forty steps of 10 are more than the height of the field, so Player 1 ends at the top edge, y
    // 0, with x still 520: its key works beside the computer.
    EXPECT_EQ(alone.m_ants[0].pt, (GamePoint{520, 0}));
    EXPECT_EQ(person.m_ants[1].pt, (GamePoint{20, 175}));
    EXPECT_NE(alone.m_ants[1].pt, person.m_ants[1].pt);
    // Two runs from one seed match in ants, shots and rocks if the five extra keys changed
    // nothing, not even the computer's choices.
    EXPECT_EQ(pressed.m_ants, alone.m_ants);
    EXPECT_EQ(pressed.m_shots, alone.m_shots);
    EXPECT_EQ(pressed.m_rocks, alone.m_rocks);
}

}  // namespace
