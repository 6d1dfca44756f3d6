// Plays the computer's levels against reference players (a stander that holds
// fire and never moves, and a player who sees the game three ticks late, with
// and without anticipating what moved meanwhile), against each other and
// against a random walker, over fixed seeds, and prints the results as tables.
//   kestrove-duels [--games N]   (N seeds per table, default 100)

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/reference_players.h"

namespace {

constexpr int kTickCap = 6000;  // eight minutes of play; a game still on then is a draw
constexpr ComputerLevel kLevels[] = {ComputerLevel::Easy, ComputerLevel::Normal,
                                     ComputerLevel::Hard};

// Walks one of the nine ways, chosen afresh every eight ticks from its own
// generator, and never fires.
class CRandomWalker {
public:
    CRandomWalker(int player, std::uint32_t seed) : m_nPlayer(player), m_nRandom(seed | 1u) {}

    void PlayTick(GameState& game) {
        if (m_nTicks++ % 8 == 0) {
            m_nRandom ^= m_nRandom << 13;
            m_nRandom ^= m_nRandom >> 17;
            m_nRandom ^= m_nRandom << 5;
            m_walk = static_cast<int>(m_nRandom % 9);
        }
        HoldKeys(game, m_nPlayer, {m_walk % 3 - 1, m_walk / 3 - 1, false});
    }

private:
    int m_nPlayer;
    std::uint32_t m_nRandom;
    int m_nTicks = 0;
    int m_walk = 0;
};

int HalfHits(const GameState& game, int p) {
    return 2 * game.m_hits[p] + game.m_halfHit[p];
}

int Median(std::vector<int> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Reference {
    const char* name;
    DuelPlayer (*make)(int player);
};

const Reference kReferences[] = {
    {"idler (never a key)", [](int) { return Idler(); }},
    {"stander (holds fire)", [](int p) { return Stander(p); }},
    {"reactive, 240 ms late", [](int p) { return Reactive(p, false); }},
    {"reactive, anticipating", [](int p) { return Reactive(p, true); }},
};

// Each reference player against each level; the computer is Player 2 on odd seeds.
void AgainstReferences(int games) {
    std::printf(
        "\n%d seeds of each reference player against each level (the computer is Player 2 on "
        "odd seeds, a draw at %d ticks): the reference player's wins / the computer's wins / "
        "draws, and the median ticks of a game\n\n",
        games, kTickCap);
    std::printf("| reference player | easy | normal | hard |\n");
    std::printf("| --- | --- | --- | --- |\n");
    for (const Reference& reference : kReferences) {
        std::printf("| %s |", reference.name);
        for (ComputerLevel level : kLevels) {
            int won = 0, lost = 0, draws = 0;
            std::vector<int> ticks;
            for (int seed = 1; seed <= games; ++seed) {
                const int me = seed % 2;
                const DuelPlayer computer = Computer(me, level);
                const DuelPlayer them = reference.make(1 - me);
                const DuelResult r =
                    PlayDuel(static_cast<unsigned>(seed), me == 0 ? computer : them,
                             me == 1 ? computer : them, kTickCap);
                ticks.push_back(r.ticks);
                won += r.winner == 1 - me;
                lost += r.winner == me;
                draws += r.winner < 0;
            }
            std::printf(" %d / %d / %d, %d |", won, lost, draws, Median(ticks));
        }
        std::printf("\n");
    }
}

void Pairings(int games) {
    std::printf("\n%d seeds per pairing, sides swapped on odd seeds, a draw at %d ticks\n\n", games,
                kTickCap);
    std::printf(
        "| higher | lower | higher wins | lower wins | draws | higher's win rate | "
        "median ticks |\n");
    std::printf("| --- | --- | --- | --- | --- | --- | --- |\n");
    const std::pair<ComputerLevel, ComputerLevel> pairings[] = {
        {ComputerLevel::Hard, ComputerLevel::Easy},
        {ComputerLevel::Normal, ComputerLevel::Easy},
        {ComputerLevel::Hard, ComputerLevel::Normal},
    };
    for (const auto& [high, low] : pairings) {
        int highWins = 0, lowWins = 0, draws = 0;
        std::vector<int> ticks;
        for (int seed = 1; seed <= games; ++seed) {
            const int h = seed % 2;
            const DuelPlayer a = Computer(h, high);
            const DuelPlayer b = Computer(1 - h, low);
            const DuelResult r =
                PlayDuel(static_cast<unsigned>(seed), h == 0 ? a : b, h == 0 ? b : a, kTickCap);
            ticks.push_back(r.ticks);
            highWins += r.winner == h;
            lowWins += r.winner == 1 - h;
            draws += r.winner < 0;
        }
        std::printf("| %s | %s | %d | %d | %d | %.0f%% | %d |\n", ComputerLevelName(high),
                    ComputerLevelName(low), highWins, lowWins, draws, 100.0 * highWins / games,
                    Median(ticks));
    }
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
    return {HalfHits(probe, 0) - HalfHits(game, 0), HalfHits(probe, 1) - HalfHits(game, 1)};
}

class CQuietWindow : public CGameWindow {
public:
    void StartGameTimer() override {}
    void KillGameTimer() override {}
    void ShowWinner(const char*) override { over = true; }
    bool over = false;
};

void RockHits(int games) {
    std::printf(
        "\n%d seeds of each level against a random walker (Player 1 on even seeds, 2 on "
        "odd); half hits from rocks per 1000 ticks\n\n",
        games);
    std::printf("| player | ticks played | rock half hits | per 1000 ticks |\n");
    std::printf("| --- | --- | --- | --- |\n");
    long walkerTicks = 0, walkerHits = 0;
    for (ComputerLevel level : kLevels) {
        long ticks = 0, hits = 0;
        for (int seed = 1; seed <= games; ++seed) {
            const int me = seed % 2;
            CComputerPlayer computer(me, level);
            CRandomWalker walker(1 - me, static_cast<unsigned>(seed) * 2654435761u);
            CQuietWindow window;
            GameState game;
            game.m_random.Seed(static_cast<unsigned>(seed));
            game.SetWindow(&window);
            game.SetupGame();
            for (int tick = 0; tick < kTickCap && !window.over; ++tick) {
                computer.PlayTick(game);
                walker.PlayTick(game);
                game.MoveAnts();
                game.MoveShots();
                const auto rock = RockHalfHits(game);
                hits += rock[me];
                walkerHits += rock[1 - me];
                game.CheckHits();
                game.MoveRocks();
                game.UpdateScoreboard();
                game.CheckWinner();
                ++ticks;
            }
        }
        walkerTicks += ticks;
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
        if (std::strcmp(argv[i], "--games") == 0 && i + 1 < argc) {
            games = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: kestrove-duels [--games N]\n");
            return 2;
        }
    }
    if (games < 1) {
        std::fprintf(stderr, "kestrove-duels: --games needs a number of at least 1\n");
        return 2;
    }
    AgainstReferences(games);
    Pairings(games);
    RockHits(games);
    return 0;
}
