/*
 * Supplies the players for a duel and runs one game between two of them, with no timer driving it.
 * A player is a function that may write its keys into the game's input before the tick runs;
 * PlayDuel calls both, advances the game and asks it for a winner, which comes back through a
 * window object that only records it. The reactive player stores a view on each call and decides
 * from the one taken three calls earlier. Its views and held keys sit in rings indexed by its own
 * count of calls, so it must be called once per tick.
 */
#include "bench/reference_players.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/geometry.h"
#include "game/input.h"

namespace {

int Sign(std::int32_t v) {
    return (v > 0) - (v < 0);
}

GamePoint Walked(GamePoint pt, int dx, int dy, GamePoint limit) {
    return {std::clamp(pt.x + dx * kAntStep, 0, limit.x),
            std::clamp(pt.y + dy * kAntStep, 0, limit.y)};
}

// Three frames share a heading: an offset of 22 from the player's base gives 7. Outside the 24
// frames the result is -1, which matches no heading.
int HeadingOf(const AntInfo& ant, int player) {
    const std::int32_t frame = ant.nFrame - kAntFrameBase[player];
    return frame >= 0 && frame < 24 ? frame / 3 : -1;
}

// How far from the other ant along its row the player likes to stand.
constexpr std::int32_t kDistance = 250;
// How many ticks ahead it checks a walk for rocks and shots.
constexpr int kCareTicks = 8;

// The timer calls do nothing because PlayDuel runs the ticks itself. Any text other than Player
// 1's exact message counts as a win for index 1.
class CRefereeWindow : public CGameWindow {
public:
    void StartGameTimer() override {}
    void KillGameTimer() override {}
    void ShowWinner(const char* text) override {
        winners.push_back(std::strcmp(text, "The Winner is Player 1") == 0 ? 0 : 1);
    }
    std::vector<int> winners;
};

}  // namespace

void HoldKeys(GameState& game, int player, PlayerKeys keys) {
    WritePlayerInput(game, player, InputOf(keys));
}

DuelPlayer Stander(int player) {
    return [player](GameState& game) { HoldKeys(game, player, {0, 0, true}); };
}

DuelPlayer Idler() {
    return [](GameState&) {};
}

DuelPlayer Computer(int player, ComputerLevel level) {
    auto computer = std::make_shared<CComputerPlayer>(player, level);
    return [computer](GameState& game) { computer->PlayTick(game); };
}

DuelPlayer Reactive(int player, bool anticipates) {
    // Copies of the returned function share this one object. Its views and keys would carry over
    // into a second duel, so make a new player for each game.
    auto reactive = std::make_shared<CReactivePlayer>(player, anticipates);
    return [reactive](GameState& game) { reactive->PlayTick(game); };
}

CReactivePlayer::CReactivePlayer(int player, bool anticipates)
    : m_nPlayer(player), m_bAnticipates(anticipates) {}

void CReactivePlayer::PlayTick(GameState& game) {
    if (game.m_ants.size() < kPlayers || game.m_rocks.size() < GameState::g_nRocks ||
        game.m_shots[1 - m_nPlayer].size() < kShotSlots) {
        return;
    }
    const int now = m_nSeen++;
    // Five slots hold the views of ticks now - 4 to now, just enough for seen (now - 3) and before
    // (now - 4).
    View& view = m_views[now % m_views.size()];
    std::copy_n(game.m_ants.begin(), kPlayers, view.ants.begin());
    std::copy_n(game.m_rocks.begin(), GameState::g_nRocks, view.rocks.begin());
    std::copy_n(game.m_shots[1 - m_nPlayer].begin(), kShotSlots, view.shots.begin());

    PlayerKeys keys{};
    if (now >= kLate) {
        const View& seen = m_views[(now - kLate) % m_views.size()];
        // On the first decision there is no earlier view, so seen stands in and the other ant's
        // step comes out as zero.
        const View& before = now > kLate ? m_views[(now - kLate - 1) % m_views.size()] : seen;
        keys = Choose(seen, before);
    }
    // Stored only after Choose has run: until then the three slots hold the keys of ticks now - 3
    // to now - 1, exactly the walks made since seen was taken.
    m_held[now % kLate] = keys;
    HoldKeys(game, m_nPlayer, keys);
}

PlayerKeys CReactivePlayer::Choose(const View& seen, const View& before) const {
    const int other = 1 - m_nPlayer;
    const GamePoint limit{600 - kAntRightMargin, 440 - kAntBottomMargin};
    View now = seen;
    if (m_bAnticipates) {
        // Everything moved on for the three ticks it has not seen yet.
        for (const PlayerKeys& held : m_held) {
            now.ants[m_nPlayer].pt = Walked(now.ants[m_nPlayer].pt, held.dx, held.dy, limit);
        }
        GamePoint step = seen.ants[other].pt;
        step = {step.x - before.ants[other].pt.x, step.y - before.ants[other].pt.y};
        // A larger jump between two views is not a walk, so it is not carried on. The division
        // below turns a full step into 1 or -1 and anything shorter into 0.
        if (std::abs(step.x) <= kAntStep && std::abs(step.y) <= kAntStep) {
            for (int t = 0; t < kLate; ++t) {
                now.ants[other].pt =
                    Walked(now.ants[other].pt, step.x / kAntStep, step.y / kAntStep, limit);
            }
        }
        for (ShotInfo& shot : now.shots) {
            if (shot.nState != kShotIdle) {
                shot.pt.x += kLate * shot.nDx;
                shot.pt.y += kLate * shot.nDy;
            }
        }
        for (RockInfo& rock : now.rocks) {
            rock.pt.y += kLate * (rock.nHeading == 1 ? rock.nSpeed : -rock.nSpeed);
        }
    }

    const AntInfo& me = now.ants[m_nPlayer];
    const GamePoint them = now.ants[other].pt;

    // To the other ant's row, at a distance on the side it stands.
    const int side = me.pt.x <= them.x ? -1 : 1;
    std::int32_t tx = them.x + side * kDistance;
    if (tx < 0 || tx > limit.x) {
        // Too little room on its own side, so it aims for the other: with them.x = 100 and side =
        // -1, tx is first -150, then 350, held within limit.x.
        tx = std::clamp(them.x - side * kDistance, 0, limit.x);
    }
    const std::int32_t gapY = me.pt.y - them.y;
    // Both launch points then lie in the other ant's square.
    const bool lined = gapY >= -15 && gapY < 10;
    const int toward = them.x > me.pt.x ? 7 : 6;
    const bool facing = HeadingOf(me, m_nPlayer) == toward;
    PlayerKeys want{};
    if (!lined) {
        want.dy = std::abs(gapY) >= kAntStep ? -Sign(gapY) : 0;
        // Within 30 of the target column it stops correcting, so it does not pace to and fro
        // around it.
        want.dx = std::abs(tx - me.pt.x) > 30 ? Sign(tx - me.pt.x) : 0;
    } else if (!facing) {
        want.dx = toward == 7 ? 1 : -1;  // a step towards it turns the ant
    }
    want.fire = lined && facing;

    // The first tick at which a walk held from here meets a shot or an intact
    // rock, or kCareTicks + 1 if none.
    auto struck = [&](int dx, int dy) {
        GamePoint pt = me.pt;
        for (int t = 1; t <= kCareTicks; ++t) {
            pt = Walked(pt, dx, dy, limit);
            for (int k = 0; k < kTestedSlots; ++k) {
                const ShotInfo& shot = now.shots[k];
                if (shot.nState == kShotIdle) {
                    continue;
                }
                const GamePoint at{shot.pt.x + t * shot.nDx, shot.pt.y + t * shot.nDy};
                if (at.x >= pt.x && at.x < pt.x + kAntBox && at.y >= pt.y &&
                    at.y < pt.y + kAntBox) {
                    return t;
                }
            }
            for (const RockInfo& rock : now.rocks) {
                if (rock.bActive != 1 || rock.nFrame >= kRockFirstFlame) {
                    continue;
                }
                // A rock is tested where it stands before its t-th move, a shot after its t-th
                // move.
                const std::int32_t y =
                    rock.pt.y + (t - 1) * (rock.nHeading == 1 ? rock.nSpeed : -rock.nSpeed);
                if (std::abs(pt.x - rock.pt.x) <= kAntRockReach &&
                    std::abs(pt.y - y) <= kAntRockReach) {
                    return t;
                }
            }
        }
        return kCareTicks + 1;
    };
    if (struck(want.dx, want.dy) > kCareTicks) {
        return want;
    }
    // Out of the way: the walk struck last, or not at all, nearest the one it wanted.
    PlayerKeys best = want;
    int bestScore = -1000;
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            // Each extra tick unhurt is worth 10 and the direction at most 2, so survival decides
            // first. If it wants {1, 0}, that walk struck at tick 5 scores 51, while the opposite
            // walk, never struck, scores 89.
            const int score = 10 * struck(dx, dy) + dx * want.dx + dy * want.dy;
            if (score > bestScore) {
                bestScore = score;
                best = {dx, dy, want.fire};
            }
        }
    }
    return best;
}

DuelResult PlayDuel(unsigned seed, const DuelPlayer& p1, const DuelPlayer& p2, int tickLimit) {
    // Declared before the game, which holds a pointer to it, so that it is destroyed after the
    // game.
    CRefereeWindow window;
    GameState game;
    game.m_random.Seed(seed);
    game.SetWindow(&window);
    game.SetupGame();
    DuelResult result;
    while (result.ticks < tickLimit && window.winners.empty()) {
        p1(game);
        p2(game);
        game.AdvanceTick();
        game.CheckWinner();
        ++result.ticks;
    }
    // If both players are reported in the same tick there are two entries, and winner stays -1.
    if (window.winners.size() == 1) {
        result.winner = window.winners[0];
    }
    return result;
}
