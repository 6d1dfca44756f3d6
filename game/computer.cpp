#include "game/computer.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <iterator>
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
    int blunderPercent;  // decisions that are a random walk instead of the best
    int aimSlack;        // pixels it overrates the other ant's square by: it fires at near misses
    bool leads;          // aims where the other ant is walking to, not where it stands
};

constexpr LevelTraits kLevels[] = {
    {5, {2, 5}, 30, 20, false},  // easy
    {3, {2, 3}, 5, 4, true},     // normal
    {2, {2, 2}, 0, 0, true},     // hard
};
constexpr int kLongestLook = 5;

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
// kStrikeWorth.
constexpr int kHalfHitCost = 1000;
constexpr int kLaterDiscount = 70;
constexpr int kStrikeWorth = 500;
constexpr int kLineCost = 2;  // per pixel of walking to a line with the other ant
// How far off a row or column, or a diagonal, a shot still strikes.
constexpr std::int32_t kStraightAim = 20;
constexpr std::int32_t kDiagonalAim = 25;
constexpr int kCloseCost = 4;  // per pixel nearer than kComfort on both axes
constexpr std::int32_t kComfort = 110;
constexpr int kKeepWorth = 4;  // holding on to the last walk, against dithering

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

// Whether lo <= v <= lo + span, in one comparison.
bool InRange(std::int32_t v, std::int32_t lo, std::int32_t span) {
    return static_cast<std::uint32_t>(v - lo) <= static_cast<std::uint32_t>(span);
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
// out the shot in slot skip; returns how many.
int FindThreats(const GameState& game, int player, GamePoint me, Sight sight, int delay, int skip,
                Threat* threats) {
    int count = 0;
    const int rockLook = sight.rocks;
    // The ant may walk delay steps before the look-ahead starts.
    const std::int32_t rockX = kAntRockReach + kAntStep * (rockLook + delay);
    const std::int32_t rockY = rockX + kRockTopSpeed * (rockLook + delay);
    unsigned nearRocks = 0;
    for (int i = 0; i < GameState::g_nRocks; ++i) {
        const RockInfo& rock = game.m_rocks[i];
        nearRocks |= static_cast<unsigned>((rock.nFrame < kRockFirstFlame) & (rock.bActive == 1) &
                                           InRange(rock.pt.x, me.x - rockX, 2 * rockX) &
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
// diagonal's gap twice as fast.
std::int32_t LineGap(GamePoint apart, std::int32_t offset) {
    // The shot leaves offset pixels into the ant's square; aim at the middle of the other's.
    const std::int32_t lag = offset - kAntBox / 2;
    const std::int32_t straight = std::min(std::abs(apart.y - lag), std::abs(apart.x - lag));
    const std::int32_t diagonal =
        std::min(std::abs(apart.x - apart.y), std::abs(apart.x + apart.y - 2 * lag));
    return std::max(0, std::min(straight - kStraightAim, (diagonal - kDiagonalAim) / 2));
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
    // The other ant's walk, seen from where it stood a tick ago; a jump (a new
    // game) is no walk.
    const GamePoint other = game.m_ants[1 - m_nPlayer].pt;
    GamePoint otherWalk = other - m_otherLast;
    if (!m_bSawOther || std::abs(otherWalk.x) > kAntStep || std::abs(otherWalk.y) > kAntStep) {
        otherWalk = {0, 0};
    }
    m_otherLast = other;
    m_bSawOther = true;

    if (m_nWait > 0) {
        if (--m_nWait == 0) {
            LookAround(game);
        }
        return m_keys;
    }
    m_nWait = kLevels[static_cast<int>(m_level)].reaction - 1;
    m_keys = Choose(game, otherWalk);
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
    m_nLaunchSlot = game.g_shotTick[other] == 0 ? m_nSeenCursor : -1;
    Threat threats[kMostThreats];
    const int count = FindThreats(game, m_nPlayer, m_seenFrom, sight, 1, m_nLaunchSlot, threats);
    m_seenHarms = Harms(m_seenFrom, limit, threats, count, sight);
    m_bLookedAround = true;
}

PlayerKeys CComputerPlayer::Choose(const GameState& game, GamePoint otherWalk) {
    const LevelTraits& level = kLevels[static_cast<int>(m_level)];
    const int other = 1 - m_nPlayer;
    const AntInfo& ant = game.m_ants[m_nPlayer];
    const AntInfo& otherAnt = game.m_ants[other];
    const GamePoint limit = CornerLimit(game);
    const GamePoint otherNext =
        Walked(limit, otherAnt.pt, otherWalk.x / kAntStep, otherWalk.y / kAntStep);
    const NextShot mine = NextShotOf(game, m_nPlayer);

    // First what each walk is worth where it leads.
    std::array<int, kWalkCount> scores;
    std::array<GamePoint, kWalkCount> next;
    for (int w = 0; w < kWalkCount; ++w) {
        next[w] = Walked(limit, ant.pt, kWalkX[w], kWalkY[w]);
        const GamePoint apart = otherNext - next[w];
        scores[w] = -kLineCost * LineGap(apart, mine.offset) -
                    kCloseCost * std::max(0, kComfort - Apart(otherNext, next[w]));
    }
    scores[WalkIndex(m_keys.dx, m_keys.dy)] += kKeepWorth;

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
            const unsigned onLine =
                (heading >= 0) & ahead & (miss <= (h < 4 ? 2 : 1) * (aimSize / 2));
            aimed |= onLine << w;
            scores[w] += onLine ? kStrikeWorth : 0;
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
        const int count = FindThreats(game, m_nPlayer, ant.pt, level.sight, 0, -1, threats);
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
        best = static_cast<int>(NextRandom() % kWalkCount);
        fires = false;
    }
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
