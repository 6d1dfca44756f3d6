// Plays the computer's levels against each other, against a standing ant and
// against a random walker, over fixed seeds, and prints the results as tables.
//   kestrove-duels [--games N]   (N games per pairing of levels, default 100)

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/computer.h"
#include "game/input.h"

namespace {

constexpr int kTickCap = 6000;  // eight minutes of play; a game still on then is a draw

using Player = std::function<void(GameState&)>;

// Walks one of the nine ways, chosen afresh every eight ticks from its own
// generator, and never fires.
class CRandomWalker {
public:
    // The shifts and xors in PlayTick would keep a state of zero at zero forever, so the lowest
    // bit is set. An even seed and the odd one after it give the same walk: 2 and 3 both start at
    // 3.
    CRandomWalker(int player, std::uint32_t seed) : m_nPlayer(player), m_nRandom(seed | 1u) {}

    void PlayTick(GameState& game) {
        // The first call already draws, so the initial m_walk of 0 is never walked by itself.
        if (m_nTicks++ % 8 == 0) {
            m_nRandom ^= m_nRandom << 13;
            m_nRandom ^= m_nRandom >> 17;
            m_nRandom ^= m_nRandom << 5;
            m_walk = static_cast<int>(m_nRandom % 9);
        }
        // Splits 0 to 8 into a column and a row of a 3 x 3 grid: 5 gives dx 1 and dy 0, and 4, the
        // middle, stands still.
        const int dx = m_walk % 3 - 1;
        const int dy = m_walk / 3 - 1;
        WritePlayerInput(game, m_nPlayer, InputOf(PlayerKeys{dx, dy, false}));
    }

private:
    int m_nPlayer;
    std::uint32_t m_nRandom;
    int m_nTicks = 0;
    int m_walk = 0;
};

// Takes the window's place in a game without a display. The timer calls do nothing because
// PlayGame runs the ticks itself, and the announced winners are kept for it to read.
class CRefereeWindow : public CGameWindow {
public:
    void StartGameTimer() override {}
    void KillGameTimer() override {}
    void ShowWinner(const char* text) override {
        // Only the exact text for Player 1 gives 0; every other text counts as a win of Player 2.
        m_winners.push_back(std::strcmp(text, "The Winner is Player 1") == 0 ? 0 : 1);
    }
    std::vector<int> m_winners;
};

struct Result {
    int winner = -1;  // -1: a draw
    int ticks = 0;
    // Stays at zero unless PlayGame is asked to count rocks.
    std::array<int, kPlayers> rockHalfHits{};
};

// Hits in whole numbers of halves, so that they can be subtracted and summed: 3 hits with
// m_halfHit at 1 make 7.
int HalfHits(const GameState& game, int p) {
    return 2 * game.m_hits[p] + game.m_halfHit[p];
}

// The half hits the rocks deal this tick: the hits check on a copy of the game
// with every shot idle.
std::array<int, kPlayers> RockHalfHits(const GameState& game) {
    GameState probe = game;
    for (auto& table : probe.m_shots) {
        for (ShotInfo& shot : table) {
            shot.nState = kShotIdle;
        }
    }
    probe.CheckHits();
    // The copy started from the hits the game already had; taking those off leaves what this one
    // check added.
    return {HalfHits(probe, 0) - HalfHits(game, 0), HalfHits(probe, 1) - HalfHits(game, 1)};
}

// Plays one game from seed to its end. Both players set their input before anything moves, then
// the steps of a tick are called one by one, which leaves room to measure the rocks between the
// moves and the hits check.
Result PlayGame(unsigned seed, const Player& p1, const Player& p2, bool countRocks) {
    // Declared before the game, which is given its address, so it is destroyed after the game.
    CRefereeWindow window;
    GameState game;
    game.m_random.Seed(seed);
    game.SetWindow(&window);
    game.SetupGame();
    Result result;
    // The winner's list is looked at between ticks, so the tick that decides the game is finished
    // and counted.
    while (result.ticks < kTickCap && window.m_winners.empty()) {
        p1(game);
        p2(game);
        game.MoveAnts();
        game.MoveShots();
        // Has to come after the moves and before the real CheckHits: the probe then sees the same
        // positions, with this tick's hits not yet dealt.
        if (countRocks) {
            const auto rock = RockHalfHits(game);
            result.rockHalfHits[0] += rock[0];
            result.rockHalfHits[1] += rock[1];
        }
        game.CheckHits();
        game.MoveRocks();
        game.UpdateScoreboard();
        game.CheckWinner();
        ++result.ticks;
    }
    // An empty list means the cap was reached, and two entries mean that both players were
    // announced in the same tick. Both leave winner at -1, a draw.
    if (window.m_winners.size() == 1) {
        result.winner = window.m_winners[0];
    }
    return result;
}

// std::function needs something it can copy, so the computer is held by a shared_ptr and copies of
// the Player share one computer and its state. A new game therefore needs a new call.
Player Computer(int player, ComputerLevel level) {
    auto computer = std::make_shared<CComputerPlayer>(player, level);
    return [computer](GameState& game) { computer->PlayTick(game); };
}

Player Walker(int player, unsigned seed) {
    // The product wraps at 32 bits and sets neighbouring seeds far apart; without it, seeds 2 and
    // 3 would become the same walk once the walker sets the lowest bit.
    auto walker = std::make_shared<CRandomWalker>(player, seed * 2654435761u);
    return [walker](GameState& game) { walker->PlayTick(game); };
}

// Takes a copy because it sorts. With an even count it returns the upper of the two middle values:
// 1, 2, 3, 4 gives 3. An empty list gives 0.
int Median(std::vector<int> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void AgainstStanding(int games) {
    std::printf(
        "\n%d seeds against a standing ant that never fires (the computer is Player 2 on "
        "odd seeds)\n\n",
        games);
    std::printf("| level | wins | losses | draws | median ticks to win | most ticks to win |\n");
    std::printf("| --- | --- | --- | --- | --- | --- |\n");
    for (ComputerLevel level : {ComputerLevel::Easy, ComputerLevel::Normal, ComputerLevel::Hard}) {
        int wins = 0, losses = 0, draws = 0;
        std::vector<int> ticks;
        for (int seed = 1; seed <= games; ++seed) {
            const int me = seed % 2;
            const Player idle = [](GameState&) {};
            // Made anew for each seed, so nothing a computer remembers passes from one game to the
            // next.
            const Player computer = Computer(me, level);
            const Result r = PlayGame(static_cast<unsigned>(seed), me == 0 ? computer : idle,
                                      me == 1 ? computer : idle, false);
            if (r.winner == me) {
                ++wins;
                // Only won games go in: the two tick columns tell how long a win takes, and draws
                // at the cap would distort them.
                ticks.push_back(r.ticks);
            } else if (r.winner < 0) {
                ++draws;
            } else {
                ++losses;
            }
        }
        // With no wins there is no largest element to dereference, so 0 is printed instead.
        std::printf("| %s | %d | %d | %d | %d | %d |\n", ComputerLevelName(level), wins, losses,
                    draws, Median(ticks),
                    ticks.empty() ? 0 : *std::max_element(ticks.begin(), ticks.end()));
    }
}

void Pairings(int games) {
    std::printf("\n%d seeds per pairing, sides swapped on odd seeds, a draw at %d ticks\n\n", games,
                kTickCap);
    std::printf(
        "| higher | lower | higher wins | lower wins | draws | higher's win rate | "
        "median ticks |\n");
    std::printf("| --- | --- | --- | --- | --- | --- | --- |\n");
    // The stronger level stands first; the column headings and the win rate rely on that order.
    const std::pair<ComputerLevel, ComputerLevel> pairings[] = {
        {ComputerLevel::Hard, ComputerLevel::Easy},
        {ComputerLevel::Normal, ComputerLevel::Easy},
        {ComputerLevel::Hard, ComputerLevel::Normal},
    };
    for (const auto& [high, low] : pairings) {
        int highWins = 0, lowWins = 0, draws = 0;
        std::vector<int> ticks;
        for (int seed = 1; seed <= games; ++seed) {
            // The index of the higher level's side. On seed 1 it is 1, so b, the lower level, is
            // passed as Player 1 and a as Player 2.
            const int h = seed % 2;
            const Player a = Computer(h, high);
            const Player b = Computer(1 - h, low);
            const Result r =
                PlayGame(static_cast<unsigned>(seed), h == 0 ? a : b, h == 0 ? b : a, false);
            // Every game counts here, draws too, so a pairing with many draws has a median near or
            // at kTickCap.
            ticks.push_back(r.ticks);
            if (r.winner == h) {
                ++highWins;
            } else if (r.winner < 0) {
                ++draws;
            } else {
                ++lowWins;
            }
        }
        std::printf("| %s | %s | %d | %d | %d | %.0f%% | %d |\n", ComputerLevelName(high),
                    ComputerLevelName(low), highWins, lowWins, draws, 100.0 * highWins / games,
                    Median(ticks));
    }
}

void RockHits(int games) {
    std::printf(
        "\n%d seeds of each level against a random walker (Player 1 on even seeds, 2 on "
        "odd); half hits from rocks per 1000 ticks\n\n",
        games);
    std::printf("| player | ticks played | rock half hits | per 1000 ticks |\n");
    std::printf("| --- | --- | --- | --- |\n");
    // Summed over all three levels, as the walker meets each of them; the levels' own sums start
    // again at zero in each round.
    long walkerTicks = 0, walkerHits = 0;
    for (ComputerLevel level : {ComputerLevel::Easy, ComputerLevel::Normal, ComputerLevel::Hard}) {
        long ticks = 0, hits = 0;
        for (int seed = 1; seed <= games; ++seed) {
            const int me = seed % 2;
            const Player computer = Computer(me, level);
            const Player walker = Walker(1 - me, static_cast<unsigned>(seed));
            const Result r = PlayGame(static_cast<unsigned>(seed), me == 0 ? computer : walker,
                                      me == 1 ? computer : walker, true);
            ticks += r.ticks;
            hits += r.rockHalfHits[me];
            walkerTicks += r.ticks;
            walkerHits += r.rockHalfHits[1 - me];
        }
        // For example, 12 half hits in 8000 ticks print as 1.50.
        std::printf("| %s | %ld | %ld | %.2f |\n", ComputerLevelName(level), ticks, hits,
                    1000.0 * hits / ticks);
    }
    std::printf("| random walker | %ld | %ld | %.2f |\n", walkerTicks, walkerHits,
                1000.0 * walkerHits / walkerTicks);
}

}  // namespace

int main(int argc, char** argv) {
    int games = 100;
    for (int i = 1; i < argc; ++i) {
        // A --games that comes last, with no number after it, falls through to the usage message.
        if (std::strcmp(argv[i], "--games") == 0 && i + 1 < argc) {
            games = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: kestrove-duels [--games N]\n");
            return 2;
        }
    }
    // Also catches text that is no number, which atoi turns into 0. The win rate divides by games,
    // so zero must not get past here.
    if (games < 1) {
        std::fprintf(stderr, "kestrove-duels: --games needs a number of at least 1\n");
        return 2;
    }
    // This table has a fixed number of seeds; --games sets only the other two.
    AgainstStanding(20);
    Pairings(games);
    RockHits(games);
    return 0;
}
