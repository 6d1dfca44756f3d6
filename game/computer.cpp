#include "game/computer.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <tuple>
#include <vector>

#include "game/geometry.h"
#include "game/input.h"

// The computer weighs the nine walks it can hold, standing among them, by a
// short look-ahead of the rules: for each walk it follows its own ant, the
// rocks and the other player's shots in flight tick by tick and charges the
// half hits it would take; it adds how near the walk brings it to a line with
// the other ant, and whether its shot would fly at the other ant from there.
// It fires when the walk it takes aims at the other ant.
//
// All of it must cost a small part of a tick. So the look-ahead takes the
// axes apart (a walk is a step on x and a step on y, and every hit of the
// rules is a square), a first pass over a table marks what is near without
// branches, and the search for threats is done on the tick before a decision,
// while the keys are held anyway.

namespace {

// How far ahead the computer follows shots and rocks, in ticks. Rocks drift
// slowly and are few, so it follows them until its next decision.
struct Sight {
    int shots;
    int rocks;
};

struct LevelTraits {
    int reaction;  // ticks from one decision to the next; the keys stay held between
    Sight sight;
    int blunderPercent;    // decisions that are a random walk instead of the best
    int aimSlack;          // pixels it overrates the other ant's square by: it fires at near misses
    bool leads;            // aims where the other ant is walking to, not where it stands
    std::int32_t comfort;  // nearer than this on both axes it walks away
    int exposeCost;        // standing where the other ant's next shots would fly
    int rest;              // decisions it holds its fire after one that fired
    int firePercent;       // aimed decisions that fire; the rest hold back
    int late;              // ticks late it sees the other ant
    int shotLate;          // a shot of the other ant's it sees only this many ticks after it left
    int heldSteps;         // steps of a walk it weighs the other ant's line over
};

// Easy sees the other ant seven ticks late and thinks again only as often,
// sees a shot four ticks after it left, fires at one aimed chance in ten, near
// misses too, and so values a strike the less; normal sees the other ant five
// ticks late and a shot two ticks after it left, fires at three aimed chances
// in five and rests three decisions after one that fired; hard sees
// everything as it is. Normal and hard follow shots five ticks ahead; hard
// thinks every fourth tick, which keeps its cost a small part of a tick.
constexpr LevelTraits kLevels[] = {
    {7, {6, 7}, 20, 20, false, 130, 1000, 0, 10, 7, 4, 4},  // easy
    {3, {5, 3}, 20, 8, true, 150, 1000, 3, 60, 5, 2, 1},    // normal
    {4, {5, 4}, 0, 0, true, 130, 1000, 0, 100, 0, 0, 1},    // hard
};
constexpr int kLongestLook = 7;

// Walk w steps kWalkX[w] and kWalkY[w].
constexpr int kWalkCount = 9;
constexpr int kStand = 4;
constexpr std::int32_t kWalkX[kWalkCount] = {-1, -1, -1, 0, 0, 0, 1, 1, 1};
constexpr std::int32_t kWalkY[kWalkCount] = {-1, 0, 1, -1, 0, 1, -1, 0, 1};
constexpr int WalkIndex(std::int32_t dx, std::int32_t dy) {
    return 3 * (dx + 1) + dy + 1;
}
// Standing is weighed first, then the straight walks: they win a tie.
constexpr int kWalkOrder[kWalkCount] = {kStand, 1, 7, 3, 5, 0, 2, 6, 8};
constexpr std::array<int, kWalkCount> kTieBreak = [] {
    std::array<int, kWalkCount> tie{};
    for (int i = 0; i < kWalkCount; ++i) {
        tie[kWalkOrder[i]] = kWalkCount - 1 - i;
    }
    return tie;
}();
// The heading each walk turns the ant to, as MovePlayerAnt turns it; standing
// keeps its own.
constexpr int kWalkHeading[kWalkCount] = {0, 6, 2, 4, -1, 5, 1, 7, 3};
// Across each heading's line; for a diagonal in pixels of x - y or x + y.
constexpr GamePoint kAcross[8] = {{1, -1}, {1, 1}, {1, 1}, {1, -1}, {1, 0}, {1, 0}, {0, 1}, {0, 1}};

// The score of a walk. A half hit costs kHalfHitCost, less kLaterDiscount for
// each tick it is further off; a walk whose shot flies at the other ant earns
// kStrikeWorth, in the share of its chances the level takes.
constexpr int kHalfHitCost = 1000;
constexpr int kLaterDiscount = 70;
constexpr int kStrikeWorth = 500;
constexpr int kLineCost = 2;  // per pixel of walking to a line with the other ant
// How far off a row or column, or a diagonal, a shot still strikes.
constexpr std::int32_t kStraightAim = 20;
constexpr std::int32_t kDiagonalAim = 25;
constexpr int kCloseCost = 4;  // per pixel nearer than the level's comfort on both axes
constexpr int kKeepWorth = 4;
// How much worse than the best a stray walk of a blunder may be.
constexpr int kStrayTolerance = 300;
// How far beside the other ant's line of fire it still counts itself on it.
constexpr std::int32_t kExposeMargin = 20;  // holding on to the last walk, against dithering

// Rocks drift at most this many pixels a tick. One placed anew comes in at the
// top or the bottom edge, too far to touch an ant within three ticks.
constexpr std::int32_t kRockTopSpeed = 3;
constexpr int kCursorSlots = kTestedSlots + 1;
// A player launches at most one shot every two ticks, so after this many
// launches a shot has left the field.
constexpr int kRecentSlots = 21;
constexpr int kMostThreats = GameState::g_nRocks + kRecentSlots;

// A rock or one of the other player's shots as the computer follows it: it
// moves in a straight line, at tick t of the look-ahead it is at at + t * step,
// and it costs a half hit if the ant's corner comes within lo to lo + span of
// it on both axes at the same tick.
struct Threat {
    GamePoint at;
    GamePoint step;
    std::int32_t lo, span;
    int ticks;  // how far ahead it is followed
};

GamePoint operator+(GamePoint a, GamePoint b) {
    return {a.x + b.x, a.y + b.y};
}

GamePoint operator-(GamePoint a, GamePoint b) {
    return {a.x - b.x, a.y - b.y};
}

GamePoint operator*(std::int32_t k, GamePoint a) {
    return {k * a.x, k * a.y};
}

// Whether lo <= v <= lo + span, in one comparison, as a bit to combine with others.
unsigned InRange(std::int32_t v, std::int32_t lo, std::int32_t span) {
    return static_cast<std::uint32_t>(v - lo) <= static_cast<std::uint32_t>(span) ? 1u : 0u;
}

// How far apart two points are on the farther axis.
std::int32_t Apart(GamePoint a, GamePoint b) {
    return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y));
}

// The largest corner MoveAnts lets an ant keep.
GamePoint CornerLimit(const GameState& game) {
    return {game.m_nWidth - kAntRightMargin, game.m_nHeight - kAntBottomMargin};
}

GamePoint Walked(GamePoint limit, GamePoint pt, std::int32_t dx, std::int32_t dy) {
    return {std::clamp(pt.x + dx * kAntStep, 0, limit.x),
            std::clamp(pt.y + dy * kAntStep, 0, limit.y)};
}

GamePoint StepOf(const ShotInfo& shot) {
    return {shot.nDx, shot.nDy};
}

GamePoint StepOf(const RockInfo& rock) {
    return {0, rock.nHeading == 1 ? rock.nSpeed : -rock.nSpeed};
}

// The heading an ant shows, or -1 for a picture outside its player's block.
int HeadingOf(const AntInfo& ant, int player) {
    const std::int32_t frame = ant.nFrame - kAntFrameBase[player];
    return frame >= 0 && frame < 24 ? frame / 3 : -1;
}

// Where a player's next shot leaves from, whether it can leave this tick
// (right after a launch the fire key first has to move the cursor on), and
// whether its slot is ever tested against ants.
struct NextShot {
    std::int32_t offset;
    bool ready;
    bool tested;
};

NextShot NextShotOf(const GameState& game, int player) {
    const bool ready = game.g_shotTick[player] == 0;
    const int cursor = game.m_shotCursor[player];
    const int slot = ready ? cursor : (cursor + 1) % kCursorSlots;
    const bool near = game.m_shots[player][slot].bNearLaunch != 0;
    return {near ? kNearLaunch : kFarLaunch, ready, slot < kTestedSlots};
}

// The threat a shot is for an ant whose look-ahead starts delay ticks from now,
// if it is one: in flight from a slot that is tested, and sweeping the box the
// ant can reach within the look-ahead. Shots move before the hits are checked.
bool ShotThreat(const ShotInfo& shot, int slot, GamePoint me, int lookAhead, int delay,
                Threat& threat) {
    const GamePoint step = StepOf(shot);
    const GamePoint at = shot.pt + delay * step;
    const GamePoint far = at + lookAhead * step;
    const std::int32_t walk = kAntStep * lookAhead;
    threat = {at, step, 1 - kAntBox, kAntBox - 1, lookAhead};
    return (slot < kTestedSlots) & (shot.nState < kShotBurst) &
           (std::max(at.x, far.x) >= me.x - walk) &
           (std::min(at.x, far.x) < me.x + kAntBox + walk) &
           (std::max(at.y, far.y) >= me.y - walk) & (std::min(at.y, far.y) < me.y + kAntBox + walk);
}

// The intact rocks and the other player's shots that can reach an ant at me
// within the look-ahead, as they will stand delay ticks from now and leaving
// out the shot in slot skip; returns how many. A shot is seen only late ticks
// after it left; one seen is where it is, since shots fly straight.
int FindThreats(const GameState& game, int player, GamePoint me, Sight sight, int delay, int late,
                int skip, Threat* threats) {
    int count = 0;
    const int rockLook = sight.rocks;
    // The ant may walk delay steps before the look-ahead starts.
    const std::int32_t rockX = kAntRockReach + kAntStep * (rockLook + delay);
    const std::int32_t rockY = rockX + kRockTopSpeed * (rockLook + delay);
    unsigned nearRocks = 0;
    for (int i = 0; i < GameState::g_nRocks; ++i) {
        const RockInfo& rock = game.m_rocks[i];
        const unsigned intact = rock.nFrame < kRockFirstFlame && rock.bActive == 1 ? 1u : 0u;
        nearRocks |= (intact & InRange(rock.pt.x, me.x - rockX, 2 * rockX) &
                      InRange(rock.pt.y, me.y - rockY, 2 * rockY))
                     << i;
    }
    for (; nearRocks != 0; nearRocks &= nearRocks - 1) {
        const RockInfo& rock = game.m_rocks[std::countr_zero(nearRocks)];
        // A rock moves after the hits are checked: at tick t of the look-ahead
        // it has moved delay + t - 1 times.
        const GamePoint step = StepOf(rock);
        threats[count++] = {rock.pt + (delay - 1) * step, step, -kAntRockReach, 2 * kAntRockReach,
                            rockLook};
    }

    // The latest slots, oldest first, from the last slot past slot 0 up to the
    // cursor; bit k of nearShots tells of the k-th latest, near enough.
    const std::vector<ShotInfo>& shots = game.m_shots[1 - player];
    const int cursor = game.m_shotCursor[1 - player];
    const std::int32_t reach = (kAntStep + kShotStep) * sight.shots + kShotStep * delay;
    const GamePoint corner = me - GamePoint{reach, reach};
    const std::int32_t span = kAntBox + 2 * reach;
    const int oldest = cursor - (kRecentSlots - 1);
    unsigned nearShots = 0;
    auto glanceAt = [&](int first, int last) {
        for (int slot = first; slot <= last; ++slot) {
            const GamePoint pt = shots[slot].pt;
            nearShots = nearShots << 1 | static_cast<unsigned>(InRange(pt.x, corner.x, span) &
                                                               InRange(pt.y, corner.y, span));
        }
    };
    glanceAt(oldest + kCursorSlots, kCursorSlots - 1);
    glanceAt(std::max(0, oldest), cursor);
    // A shot leaves every second tick at most. While the fire key has the
    // cursor's slot just launched, the k-th latest slot left 2k + 1 ticks ago
    // at the least; otherwise the cursor's slot is an old one, and the k-th
    // latest left 2k ticks ago. Those that left late ticks ago or since are unseen.
    const unsigned unseen = game.g_shotTick[1 - player] != 0 ? (1u << ((late + 1) / 2)) - 1
                                                             : ((1u << (late / 2 + 1)) - 1) & ~1u;
    nearShots &= ~unseen;
    for (; nearShots != 0; nearShots &= nearShots - 1) {
        const int k = std::countr_zero(nearShots);
        const int slot = cursor >= k ? cursor - k : cursor - k + kCursorSlots;
        count +=
            ShotThreat(shots[slot], slot, me, sight.shots, delay, threats[count]) & (slot != skip);
    }
    return count;
}

// For each walk held over the look-ahead, the half hits it would take, each
// costing less the later it comes.
std::array<int, kWalkCount> Harms(GamePoint me, GamePoint limit, const Threat* threats, int count,
                                  Sight sight) {
    const int lookAhead = std::max(sight.shots, sight.rocks);
    std::array<int, kWalkCount> harm{};
    if (count == 0) {
        return harm;
    }
    // The ant's corner after t ticks of each step on each axis.
    GamePoint reached[kLongestLook + 1][3];
    for (int t = 1; t <= lookAhead; ++t) {
        for (int k = 0; k < 3; ++k) {
            reached[t][k] = Walked(limit, me, (k - 1) * t, (k - 1) * t);
        }
    }
    // A walk is a step on x, which picks a row of three walks, and a step on y.
    static constexpr unsigned kRowOfWalks[8] = {0, 0007, 0070, 0077, 0700, 0707, 0770, 0777};
    constexpr unsigned kEachRow = 0111;
    for (int i = 0; i < count; ++i) {
        const Threat& threat = threats[i];
        unsigned spared = (1u << kWalkCount) - 1;  // the walks it has not struck yet
        GamePoint low = threat.at + GamePoint{threat.lo, threat.lo};
        for (int t = 1; t <= threat.ticks; ++t) {
            low = low + threat.step;
            unsigned onX = 0;
            unsigned onY = 0;
            for (int k = 0; k < 3; ++k) {
                onX |= static_cast<unsigned>(InRange(reached[t][k].x, low.x, threat.span)) << k;
                onY |= static_cast<unsigned>(InRange(reached[t][k].y, low.y, threat.span)) << k;
            }
            unsigned walks = kRowOfWalks[onX] & onY * kEachRow & spared;
            spared &= ~walks;
            for (; walks != 0; walks &= walks - 1) {
                harm[std::countr_zero(walks)] += kHalfHitCost - kLaterDiscount * (t - 1);
            }
        }
    }
    return harm;
}

// The walk with the highest score; of equal ones the first in kWalkOrder,
// whose place makes the low bits of a key, so the choice is a plain maximum.
int BestWalk(const std::array<int, kWalkCount>& scores) {
    int best = INT32_MIN;
    for (int w = 0; w < kWalkCount; ++w) {
        best = std::max(best, scores[w] * 16 + kTieBreak[w]);
    }
    return kWalkOrder[kWalkCount - 1 - (best & 15)];
}

// How far an ant is from a line along which its shot would fly into the other
// ant's square (a row, a column or a diagonal), the other being apart from it;
// counted in pixels of straight walking, since a diagonal step closes a
// diagonal's gap twice as fast. The line the other ant faces along is left
// out (skip, as kLineOf gives it): there the other's shots fly too.
std::int32_t LineGap(GamePoint apart, std::int32_t offset, int skip) {
    // The shot leaves offset pixels into the ant's square; aim at the middle of the other's.
    const std::int32_t lag = offset - kAntBox / 2;
    const std::int32_t gaps[4] = {
        std::abs(apart.y - lag) - kStraightAim,
        std::abs(apart.x - lag) - kStraightAim,
        (std::abs(apart.x - apart.y) - kDiagonalAim) / 2,
        (std::abs(apart.x + apart.y - 2 * lag) - kDiagonalAim) / 2,
    };
    std::int32_t gap = INT32_MAX;
    for (int line = 0; line < 4; ++line) {
        gap = line == skip ? gap : std::min(gap, gaps[line]);
    }
    return std::max(0, gap);
}

// The line of LineGap each heading runs along: up-left and down-right keep
// x - y, up-right and down-left x + y, up and down the column, left and right the row.
constexpr int kLineOf[8] = {2, 3, 3, 2, 1, 1, 0, 0};

// The ticks t from first to last at which a shot leaving from launch with
// step lies in the box of size from corner; first > last if none. A shot steps
// kShotStep pixels on an axis it moves along, so on each axis t runs between
// the ticks it reaches the box's near and far edges.
struct Ticks {
    std::int32_t first, last;
};

Ticks TicksInBox(GamePoint launch, GamePoint step, GamePoint corner, std::int32_t size,
                 Ticks within) {
    for (const auto& [from, by, lo] :
         {std::tuple{launch.x, step.x, corner.x}, std::tuple{launch.y, step.y, corner.y}}) {
        if (by == 0) {
            within.last = from < lo || from >= lo + size ? 0 : within.last;
            continue;
        }
        std::int32_t a = by > 0 ? lo - from : from - (lo + size - 1);
        std::int32_t b = by > 0 ? lo + size - 1 - from : from - lo;
        a = a <= 0 ? 0 : (a + kShotStep - 1) / kShotStep;
        b = b < 0 ? -1 : b / kShotStep;
        within.first = std::max(within.first, a);
        within.last = std::min(within.last, b);
    }
    return within;
}

// Whether a rock's body stops a shot leaving from launch with step before it
// has flown ticks ticks, the rocks taken where they stand.
// Only the rocks whose box meets the box of the whole flight are followed.
bool RockInTheWay(const GameState& game, GamePoint launch, GamePoint step, std::int32_t ticks) {
    const GamePoint first = launch + step;
    const GamePoint last = launch + ticks * step;
    const GamePoint low = GamePoint{std::min(first.x, last.x), std::min(first.y, last.y)} -
                          GamePoint{kRockBox - 1, kRockBox - 1};
    const GamePoint size = GamePoint{std::abs(last.x - first.x), std::abs(last.y - first.y)} +
                           GamePoint{kRockBox - 1, kRockBox - 1};
    unsigned near = 0;
    for (int i = 0; i < GameState::g_nRocks; ++i) {
        const GamePoint pt = game.m_rocks[i].pt;
        near |= static_cast<unsigned>(InRange(pt.x, low.x, size.x) & InRange(pt.y, low.y, size.y))
                << i;
    }
    for (; near != 0; near &= near - 1) {
        const Ticks in =
            TicksInBox(launch, step, game.m_rocks[std::countr_zero(near)].pt, kRockBox, {1, ticks});
        if (in.first <= in.last) {
            return true;
        }
    }
    return false;
}

constexpr const char* kLevelNames[] = {"easy", "normal", "hard"};

}  // namespace

std::optional<ComputerLevel> ParseComputerLevel(std::string_view name) {
    for (int level = 0; level < static_cast<int>(std::size(kLevelNames)); ++level) {
        if (name == kLevelNames[level]) {
            return static_cast<ComputerLevel>(level);
        }
    }
    return std::nullopt;
}

const char* ComputerLevelName(ComputerLevel level) {
    return kLevelNames[static_cast<int>(level)];
}

CComputerPlayer::CComputerPlayer(int player, ComputerLevel level)
    : m_nPlayer(player),
      m_level(level),
      m_nRandom(0x9E3779B9u ^ (static_cast<std::uint32_t>(player) * 0x85EBCA6Bu +
                               static_cast<std::uint32_t>(level) * 0xC2B2AE35u)) {}

void CComputerPlayer::PlayTick(GameState& game) {
    WritePlayerInput(game, m_nPlayer, InputOf(Decide(game)));
}

void CComputerPlayer::Release(GameState& game) const {
    WritePlayerInput(game, m_nPlayer, 0);
}

PlayerKeys CComputerPlayer::Decide(const GameState& game) {
    if (game.m_ants.size() < kPlayers || game.m_shots[0].size() < kShotSlots ||
        game.m_shots[1].size() < kShotSlots) {
        return {};
    }
    // The other ant as the level sees it, some ticks late, and its walk then;
    // a jump (a new game) is no walk, and starts the trail afresh.
    const AntInfo& other = game.m_ants[1 - m_nPlayer];
    if (m_nTrail > 0) {
        const GamePoint jump = other.pt - m_otherTrail[(m_nTrail - 1) % kTrail].pt;
        if (std::abs(jump.x) > kAntStep || std::abs(jump.y) > kAntStep) {
            m_nTrail = 0;
        }
    }
    m_otherTrail[m_nTrail % kTrail] = other;
    // Past a full trail only the place in it matters.
    m_nTrail = m_nTrail >= 2 * kTrail ? kTrail + (m_nTrail + 1) % kTrail : m_nTrail + 1;
    const int late = std::min(kLevels[static_cast<int>(m_level)].late, m_nTrail - 1);
    const AntInfo& seen = m_otherTrail[(m_nTrail - 1 - late) % kTrail];
    const GamePoint otherWalk = m_nTrail - 2 - late >= 0
                                    ? seen.pt - m_otherTrail[(m_nTrail - 2 - late) % kTrail].pt
                                    : GamePoint{0, 0};

    if (m_nWait > 0) {
        if (--m_nWait == 0) {
            LookAround(game);
        }
        return m_keys;
    }
    m_nWait = kLevels[static_cast<int>(m_level)].reaction - 1;
    m_keys = Choose(game, seen, otherWalk);
    return m_keys;
}

void CComputerPlayer::LookAround(const GameState& game) {
    // The walk it holds takes the ant to where its next decision starts from;
    // there it weighs the dangers of every walk, with everything as it will
    // stand a tick from now. A shot the other player launches this tick leaves
    // from the slot at its cursor, so that slot is looked at at the decision.
    const Sight sight = kLevels[static_cast<int>(m_level)].sight;
    const int other = 1 - m_nPlayer;
    const GamePoint limit = CornerLimit(game);
    m_seenFrom = Walked(limit, game.m_ants[m_nPlayer].pt, m_keys.dx, m_keys.dy);
    m_nSeenCursor = game.m_shotCursor[other];
    const int late = kLevels[static_cast<int>(m_level)].shotLate;
    m_nLaunchSlot = game.g_shotTick[other] == 0 && late == 0 ? m_nSeenCursor : -1;
    Threat threats[kMostThreats];
    const int count =
        FindThreats(game, m_nPlayer, m_seenFrom, sight, 1, late, m_nLaunchSlot, threats);
    m_seenHarms = Harms(m_seenFrom, limit, threats, count, sight);
    m_bLookedAround = true;
}

PlayerKeys CComputerPlayer::Choose(const GameState& game, const AntInfo& otherAnt,
                                   GamePoint otherWalk) {
    const LevelTraits& level = kLevels[static_cast<int>(m_level)];
    const int other = 1 - m_nPlayer;
    const AntInfo& ant = game.m_ants[m_nPlayer];
    const GamePoint limit = CornerLimit(game);
    const GamePoint otherNext =
        Walked(limit, otherAnt.pt, otherWalk.x / kAntStep, otherWalk.y / kAntStep);
    const NextShot mine = NextShotOf(game, m_nPlayer);

    // First what each walk is worth where it leads.
    std::array<int, kWalkCount> scores;
    std::array<GamePoint, kWalkCount> next;
    const int otherHeading = HeadingOf(otherAnt, other);
    const int otherLine = otherHeading >= 0 ? kLineOf[otherHeading] : -1;
    for (int w = 0; w < kWalkCount; ++w) {
        next[w] = Walked(limit, ant.pt, kWalkX[w], kWalkY[w]);
        const GamePoint apart = otherNext - next[w];
        scores[w] = -kLineCost * LineGap(apart, mine.offset, otherLine) -
                    kCloseCost * std::max(0, level.comfort - Apart(otherNext, next[w]));
    }
    scores[WalkIndex(m_keys.dx, m_keys.dy)] += kKeepWorth;

    // Out of the line the other ant faces: its next shots, not yet fired,
    // would fly along it, and a stream there cannot be dodged shot by shot.
    // Shots leave from both launch points in turn. Half the cost falls off
    // with the distance from the line, so that every step out of it counts,
    // even where one step does not yet clear it.
    std::array<int, kWalkCount> exposed{};
    if (otherHeading >= 0) {
        const int h = otherHeading;
        // Across a diagonal line a pixel of x - y or x + y is half a pixel of
        // distance; halved, both kinds of line share one band, and the
        // division below is by a constant.
        const int across = h < 4 ? 1 : 0;
        constexpr std::int32_t band = kAntBox / 2 + kExposeMargin;
        // Most of the time the ant stands well off that line, farther than
        // any held walk takes it: then no walk is weighed.
        const GamePoint mid = ant.pt + GamePoint{kAntBox / 2, kAntBox / 2} - otherNext;
        const std::int32_t off = kAcross[h].x * mid.x + kAcross[h].y * mid.y;
        const std::int32_t reach =
            (band << across) + 1 + (kFarLaunch + 2) * 2 + 2 * kAntStep * level.heldSteps;
        for (int w = std::abs(off) > reach ? kWalkCount : 0; w < kWalkCount; ++w) {
            // Judged where the walk has led when it has been held as long as
            // the level holds one.
            const GamePoint at =
                Walked(limit, ant.pt, kWalkX[w] * level.heldSteps, kWalkY[w] * level.heldSteps);
            std::int32_t miss = INT32_MAX;
            bool ahead = false;
            for (std::int32_t offset : {kNearLaunch, kFarLaunch}) {
                const GamePoint launch = otherNext + GamePoint{offset + 2, offset + 2};
                const GamePoint rel = at + GamePoint{kAntBox / 2, kAntBox / 2} - launch;
                // Its square may reach back over the launch point itself.
                ahead |= kHeadingStep[h].dx * rel.x + kHeadingStep[h].dy * rel.y >
                         -kShotStep * (kAntBox / 2);
                miss = std::min(miss, std::abs(kAcross[h].x * rel.x + kAcross[h].y * rel.y));
            }
            miss >>= across;
            if (ahead && miss <= band) {
                exposed[w] = level.exposeCost / 2 + level.exposeCost / 2 * (band - miss) / band;
                scores[w] -= exposed[w];
            }
        }
    }

    // Its shot, when one can leave this tick, leaves from where the walk takes
    // the ant along the walk's heading, aimed at where the other ant will be
    // when the shot gets there. Right after a launch the next shot leaves a
    // tick later; the walks are weighed anew then.
    unsigned aimed = 0;
    const GamePoint lead = level.leads ? otherWalk : GamePoint{0, 0};
    const std::int32_t flight = Apart(ant.pt, otherAnt.pt) / kShotStep + 1;
    const GamePoint aim = otherAnt.pt + flight * lead - GamePoint{level.aimSlack, level.aimSlack};
    const std::int32_t aimSize = kAntBox + 2 * level.aimSlack;
    const int ownHeading = HeadingOf(ant, m_nPlayer);
    if (mine.ready && mine.tested) {
        const GamePoint middle =
            aim + GamePoint{aimSize / 2 - mine.offset, aimSize / 2 - mine.offset};
        for (int w = 0; w < kWalkCount; ++w) {
            const int heading = w == kStand ? ownHeading : kWalkHeading[w];
            const int h = heading & 7;
            const GamePoint toAim = middle - next[w];
            const bool ahead = kHeadingStep[h].dx * toAim.x + kHeadingStep[h].dy * toAim.y > 0;
            const std::int32_t miss = std::abs(kAcross[h].x * toAim.x + kAcross[h].y * toAim.y);
            // A diagonal shot steps past a corner of the square it seems to
            // cross, so the ticks it spends in the square decide, not the line.
            const GamePoint launch = next[w] + GamePoint{mine.offset, mine.offset};
            const GamePoint step{kHeadingStep[h].dx, kHeadingStep[h].dy};
            bool onLine = heading >= 0 && ahead && miss <= (h < 4 ? 2 : 1) * (aimSize / 2);
            if (onLine) {
                const Ticks in = TicksInBox(launch, step, aim, aimSize, {1, 2 * flight + 2});
                onLine = in.first <= in.last && !RockInTheWay(game, launch, step, in.first);
            }
            aimed |= static_cast<unsigned>(onLine) << w;
            scores[w] += onLine ? kStrikeWorth * level.firePercent / 100 : 0;
        }
    }

    // Then what each walk risks: as the look around on the tick before
    // weighed it, with a shot launched in between, unless the ant is not
    // where its walk was to take it (a new game) or the other player's cursor
    // has jumped.
    const bool seen = m_bLookedAround && ant.pt == m_seenFrom &&
                      (game.m_shotCursor[other] - m_nSeenCursor + kCursorSlots) % kCursorSlots <= 1;
    m_bLookedAround = false;
    std::array<int, kWalkCount> harms = m_seenHarms;
    Threat threats[kMostThreats];
    if (!seen) {
        const int count =
            FindThreats(game, m_nPlayer, ant.pt, level.sight, 0, level.shotLate, -1, threats);
        harms = Harms(ant.pt, limit, threats, count, level.sight);
    } else if (m_nLaunchSlot >= 0 && ShotThreat(game.m_shots[other][m_nLaunchSlot], m_nLaunchSlot,
                                                ant.pt, level.sight.shots, 0, threats[0])) {
        const std::array<int, kWalkCount> launched = Harms(ant.pt, limit, threats, 1, level.sight);
        for (int w = 0; w < kWalkCount; ++w) {
            harms[w] += launched[w];
        }
    }
    for (int w = 0; w < kWalkCount; ++w) {
        scores[w] -= harms[w];
    }

    // It fires when the walk it takes aims at the other ant: a shot a rock
    // stops costs nothing, and the rock may drift off the line first.
    int best = BestWalk(scores);
    bool fires = (aimed >> best & 1u) != 0;
    if (level.blunderPercent > 0 && static_cast<int>(NextRandom() % 100) < level.blunderPercent) {
        // A stray walk, though none it sees would cost it a hit or a stand in
        // the other ant's line.
        const int stray = static_cast<int>(NextRandom() % kWalkCount);
        best = exposed[stray] <= exposed[best] && harms[stray] <= harms[best] &&
                       scores[stray] >= scores[best] - kStrayTolerance
                   ? stray
                   : best;
        fires = false;
    }
    if (fires && (m_nRest > 0 || static_cast<int>(NextRandom() % 100) >= level.firePercent)) {
        fires = false;
    }
    m_nRest = fires ? level.rest : std::max(0, m_nRest - 1);
    // Right after a launch the fire key only moves the cursor on; pressing it
    // then readies the next shot for the moment the ants line up.
    return {kWalkX[best], kWalkY[best], fires || !mine.ready};
}

std::uint32_t CComputerPlayer::NextRandom() {
    // xorshift32: a few bits of chance that leave the game's generator to the rocks.
    m_nRandom ^= m_nRandom << 13;
    m_nRandom ^= m_nRandom >> 17;
    m_nRandom ^= m_nRandom << 5;
    return m_nRandom;
}
