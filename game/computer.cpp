#include "game/computer.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "game/geometry.h"

// The computer weighs the nine walks it can hold, standing among them, by a
// short look-ahead of the rules: for each walk it follows its own ant, the
// rocks and the other player's shots in flight tick by tick and charges the
// half hits it would take; it adds how near the walk brings it to a line with
// the other ant, and whether a shot launched on the way would strike.
//
// All of it must cost far less than a tick, so the look-ahead takes the axes
// apart (a walk is a step on x and a step on y, and every hit of the rules is
// a square), the cheap tests come first, and the other player's shots are
// followed from their launch instead of searched for in the table.

namespace {

struct LevelTraits {
    int reaction;        // ticks from one decision to the next; the keys stay held between
    int lookAhead;       // ticks it follows shots ahead
    int blunderPercent;  // decisions that are a random walk instead of the best
    int aimSlack;        // pixels it overrates the other ant's square by: it fires at near misses
    bool leads;          // aims where the other ant is walking to, not where it stands
    bool readies;        // keeps its next shot ready to leave at once
};

constexpr LevelTraits kLevels[] = {
    {3, 3, 25, 20, false, false},  // easy
    {2, 5, 5, 4, true, true},      // normal
    {1, 5, 0, 0, true, true},      // hard
};
constexpr int kLongestLook = 5;

struct KeySet {
    unsigned up, down, left, right, fire;
};

constexpr KeySet kKeys[kPlayers] = {
    {vk::kUp, vk::kDown, vk::kLeft, vk::kRight, vk::kEnter},
    {vk::kW, vk::kS, vk::kA, vk::kD, vk::kU},
};

// Walk w steps kWalkX[w] and kWalkY[w].
constexpr int kWalkCount = 9;
constexpr int kStand = 4;
constexpr std::int32_t kWalkX[kWalkCount] = {-1, -1, -1, 0, 0, 0, 1, 1, 1};
constexpr std::int32_t kWalkY[kWalkCount] = {-1, 0, 1, -1, 0, 1, -1, 0, 1};
constexpr int WalkIndex(std::int32_t dx, std::int32_t dy) {
    return 3 * (dx + 1) + dy + 1;
}
// Standing is weighed first, then the straight walks, so they win a tie.
constexpr int kWalkOrder[kWalkCount] = {kStand, 1, 7, 3, 5, 0, 2, 6, 8};
// The heading each walk turns the ant to, as MovePlayerAnt turns it (standing
// keeps its own), and the walk that turns it to each heading.
constexpr int kWalkHeading[kWalkCount] = {0, 6, 2, 4, -1, 5, 1, 7, 3};
constexpr int kHeadingWalk[8] = {0, 6, 2, 8, 3, 5, 1, 7};

// The score of a walk. A half hit costs kHalfHitCost, less kLaterDiscount for
// each tick it is further off; a shot that would strike earns kStrikeWorth.
constexpr int kHalfHitCost = 1000;
constexpr int kLaterDiscount = 70;
constexpr int kStrikeWorth = 500;
constexpr int kLineCost = 2;  // per pixel of walking to a line with the other ant
// How far off a row or column, or a diagonal, a shot still strikes.
constexpr std::int32_t kStraightAim = 20;
constexpr std::int32_t kDiagonalAim = 25;
constexpr int kCloseCost = 4;  // per pixel nearer than kComfort on both axes
constexpr std::int32_t kComfort = 110;
// Standing near the other ant where its next shot would strike.
constexpr int kExposedCost = 60;
constexpr std::int32_t kExposedRange = 250;
constexpr int kKeepWorth = 4;  // holding on to the last walk, against dithering

// A shot crosses the field in fewer ticks than this.
constexpr std::int32_t kFlightTicks = 45;
// Rocks drift at most this many pixels a tick, so looking a few ticks ahead is
// enough to keep clear of them.
constexpr std::int32_t kRockTopSpeed = 3;
constexpr int kRockLook = 3;
constexpr int kCursorSlots = kTestedSlots + 1;
// A player launches at most one shot every two ticks, so after this many
// launches a shot has left the field.
constexpr int kRecentSlots = 21;
// Rocks and the shots on the field, never more than one per two ticks of a
// flight across it.
constexpr int kMaxThreats = GameState::g_nRocks + 32;

GamePoint operator+(GamePoint a, GamePoint b) {
    return {a.x + b.x, a.y + b.y};
}

GamePoint operator-(GamePoint a, GamePoint b) {
    return {a.x - b.x, a.y - b.y};
}

// Whether lo <= v <= lo + span, in one comparison.
bool InRange(std::int32_t v, std::int32_t lo, std::int32_t span) {
    return static_cast<std::uint32_t>(v - lo) <= static_cast<std::uint32_t>(span);
}

// How far apart two points are on the farther axis.
std::int32_t Apart(GamePoint a, GamePoint b) {
    return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y));
}

GamePoint Walked(GamePoint limit, GamePoint pt, std::int32_t dx, std::int32_t dy) {
    return {std::clamp(pt.x + dx * kAntStep, 0, limit.x),
            std::clamp(pt.y + dy * kAntStep, 0, limit.y)};
}

// The first tick, 1 being the launch, at which a shot from origin lies in a
// box that stands still, or 0 if it does not by the limit. Counted in pixels
// flown along a moving axis, which a shot covers kShotStep at a time.
std::int32_t FirstTickIn(GamePoint origin, ShotStep step, GamePoint corner, GamePoint size,
                         std::int32_t limit) {
    std::int32_t lo = kShotStep;
    std::int32_t hi = kShotStep * limit;
    const std::int32_t o[2] = {origin.x, origin.y};
    const std::int32_t s[2] = {step.dx, step.dy};
    const std::int32_t c[2] = {corner.x, corner.y};
    const std::int32_t n[2] = {size.x, size.y};
    for (int axis = 0; axis < 2; ++axis) {
        if (s[axis] == 0) {
            if (!InRange(o[axis], c[axis], n[axis] - 1)) {
                return 0;
            }
            continue;
        }
        const std::int32_t near =
            s[axis] > 0 ? c[axis] - o[axis] : o[axis] - (c[axis] + n[axis] - 1);
        lo = std::max(lo, near);
        hi = std::min(hi, near + n[axis] - 1);
    }
    const std::int32_t first = (lo + kShotStep - 1) / kShotStep;
    return lo <= hi && first * kShotStep <= hi ? first : 0;
}

std::int32_t RockStep(const RockInfo& rock) {
    return rock.nHeading == 1 ? rock.nSpeed : -rock.nSpeed;
}

// Whether a shot strikes a square that stands where the other ant will be
// when the shot gets there before a rock, burning or not, stops it. A rock is
// taken as the whole box it drifts over during the flight.
bool ShotStrikes(GamePoint origin, ShotStep step, GamePoint square, std::int32_t size,
                 const std::vector<RockInfo>& rocks, std::int32_t launchTick) {
    const std::int32_t strike = FirstTickIn(origin, step, square, {size, size}, kFlightTicks);
    if (strike <= 1) {
        return strike == 1;
    }
    // Only a rock near the path flown before the strike can stop the shot.
    const GamePoint end = origin + GamePoint{step.dx * (strike - 1), step.dy * (strike - 1)};
    const GamePoint pathLow{std::min(origin.x, end.x), std::min(origin.y, end.y)};
    const GamePoint pathHigh{std::max(origin.x, end.x), std::max(origin.y, end.y)};
    const std::int32_t most = kRockTopSpeed * (launchTick + strike);
    for (const RockInfo& rock : rocks) {
        if (!InRange(rock.pt.x, pathLow.x - kRockBox, pathHigh.x - pathLow.x + kRockBox) ||
            !InRange(rock.pt.y, pathLow.y - kRockBox - most,
                     pathHigh.y - pathLow.y + kRockBox + 2 * most)) {
            continue;
        }
        const std::int32_t drift = RockStep(rock) * (launchTick + strike);
        const GamePoint corner{rock.pt.x, rock.pt.y + std::min(0, drift)};
        if (FirstTickIn(origin, step, corner, {kRockBox, kRockBox + std::abs(drift)}, strike - 1) !=
            0) {
            return false;
        }
    }
    return true;
}

// The heading an ant shows, or -1 for a picture outside its player's block.
int HeadingOf(const AntInfo& ant, int player) {
    const std::int32_t frame = ant.nFrame - kAntFrameBase[player];
    return frame >= 0 && frame < 24 ? frame / 3 : -1;
}

// Where a player's next shot leaves from and at which tick, 1 or 2: right
// after a launch the fire key first has to move the cursor on.
struct NextShot {
    std::int32_t offset;
    std::int32_t tick;
    bool tested;
};

NextShot NextShotOf(const GameState& game, int player) {
    const bool ready = game.g_shotTick[player] == 0;
    int slot = game.m_shotCursor[player];
    if (!ready) {
        slot = slot + 1 < kCursorSlots ? slot + 1 : 0;
    }
    const bool near = game.m_shots[player][slot].bNearLaunch != 0;
    return {near ? kNearLaunch : kFarLaunch, ready ? 1 : 2, slot < kTestedSlots};
}

// Something that moves in a straight line and costs a half hit if the ant's
// corner comes within lo to lo + span of it on both axes at the same tick.
struct Threat {
    GamePoint at;  // where it is at tick 0
    GamePoint step;
    std::int32_t lo, span;
    int ticks;  // how far ahead it is followed
};

// For each walk held over the look-ahead, the half hits it would take, each
// costing less the later it comes.
std::array<int, kWalkCount> Harms(GamePoint me, GamePoint limit, const Threat* threats, int count,
                                  int lookAhead) {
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
            // Every walk keeps the ant within t steps of where it stands.
            const std::int32_t walk = kAntStep * t;
            if (!InRange(me.x + walk, low.x, threat.span + 2 * walk) ||
                !InRange(me.y + walk, low.y, threat.span + 2 * walk)) {
                continue;
            }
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
    return std::min(std::max(0, straight - kStraightAim), std::max(0, diagonal - kDiagonalAim) / 2);
}

// How far a shot from origin along a heading passes from a point, measured
// across its flight: for a diagonal, in pixels of x - y or x + y.
std::int32_t MissBy(GamePoint origin, int heading, GamePoint point) {
    static constexpr GamePoint kAcross[8] = {{1, -1}, {1, 1}, {1, 1}, {1, -1},
                                             {1, 0},  {1, 0}, {0, 1}, {0, 1}};
    return std::abs(kAcross[heading].x * (point.x - origin.x) +
                    kAcross[heading].y * (point.y - origin.y));
}

// The intact rocks and the other player's shots that can reach the ant within
// the look-ahead, into threats; returns how many.
int FindThreats(const GameState& game, int player, int lookAhead, WatchedShots& watched,
                Threat* threats) {
    const GamePoint me = game.m_ants[player].pt;
    const std::int32_t walk = kAntStep * lookAhead;
    int count = 0;

    // Intact rocks within reach: a first pass marks them with no branch to
    // mispredict, then the few marked are listed.
    const std::int32_t rockLook = std::min(lookAhead, kRockLook);
    const std::int32_t rockX = kAntRockReach + kAntStep * rockLook;
    const std::int32_t rockY = rockX + kRockTopSpeed * rockLook;
    unsigned nearRocks = 0;
    for (int i = 0; i < GameState::g_nRocks; ++i) {
        const RockInfo& rock = game.m_rocks[i];
        const bool near = (rock.nFrame < kRockFirstFlame) & (rock.bActive == 1) &
                          InRange(rock.pt.x, me.x - rockX, 2 * rockX) &
                          InRange(rock.pt.y, me.y - rockY, 2 * rockY);
        nearRocks |= static_cast<unsigned>(near) << i;
    }
    for (; nearRocks != 0; nearRocks &= nearRocks - 1) {
        const RockInfo& rock = game.m_rocks[std::countr_zero(nearRocks)];
        // A rock moves after the hits are checked: at tick t it has moved t - 1 times.
        const std::int32_t step = RockStep(rock);
        threats[count++] = {
            {rock.pt.x, rock.pt.y - step}, {0, step}, -kAntRockReach, 2 * kAntRockReach, rockLook};
    }

    // The other player launches only at its cursor. The slots passed since the
    // last look join the watched ones; after a jump (a first look, a new game)
    // the latest are looked at again.
    const int other = 1 - player;
    const std::vector<ShotInfo>& shots = game.m_shots[other];
    const int cursor = game.m_shotCursor[other];
    const int passed = (cursor - watched.cursor + kCursorSlots) % kCursorSlots;
    const int fresh = watched.cursor < 0 || passed >= kRecentSlots ? kRecentSlots : passed + 1;
    for (int k = 0; k < fresh; ++k) {
        const int slot = cursor >= k ? cursor - k : cursor - k + kCursorSlots;
        watched.slots[slot / 64] |= std::uint64_t{slot < kTestedSlots} << (slot % 64);
    }
    watched.cursor = cursor;

    // A watched shot near the ant is a threat if it is in flight and sweeps
    // the box the ant can reach; one far off is forgotten once it has stopped
    // or left the field, since it flies straight on, away from the field.
    const std::int32_t reach = walk + kShotStep * lookAhead;
    const GamePoint low{me.x - walk, me.y - walk};
    const GamePoint high{me.x + kAntBox + walk, me.y + kAntBox + walk};
    for (int word = 0; word < static_cast<int>(watched.slots.size()); ++word) {
        for (std::uint64_t bits = watched.slots[word]; bits != 0; bits &= bits - 1) {
            const int slot = 64 * word + std::countr_zero(bits);
            const ShotInfo& shot = shots[slot];
            if (!InRange(shot.pt.x, me.x - reach, kAntBox + 2 * reach) ||
                !InRange(shot.pt.y, me.y - reach, kAntBox + 2 * reach)) {
                if (shot.nState >= kShotBurst ||
                    !InRange(shot.pt.x, -kAntBox, game.m_nWidth + 2 * kAntBox) ||
                    !InRange(shot.pt.y, -kAntBox, game.m_nHeight + 2 * kAntBox)) {
                    watched.slots[word] &= ~(std::uint64_t{1} << (slot % 64));
                }
                continue;
            }
            const GamePoint far{shot.pt.x + shot.nDx * lookAhead, shot.pt.y + shot.nDy * lookAhead};
            if (shot.nState < kShotBurst && std::max(shot.pt.x, far.x) >= low.x &&
                std::min(shot.pt.x, far.x) < high.x && std::max(shot.pt.y, far.y) >= low.y &&
                std::min(shot.pt.y, far.y) < high.y && count < kMaxThreats) {
                threats[count++] = {
                    shot.pt, {shot.nDx, shot.nDy}, 1 - kAntBox, kAntBox - 1, lookAhead};
            }
        }
    }
    return count;
}

}  // namespace

namespace {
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
    const PlayerKeys keys = Decide(game);
    const KeySet& set = kKeys[m_nPlayer];
    auto press = [&game](unsigned key, bool down) {
        if (down) {
            game.KeyDown(key);
        } else {
            game.KeyUp(key);
        }
    };
    press(set.left, keys.dx < 0);
    press(set.right, keys.dx > 0);
    press(set.up, keys.dy < 0);
    press(set.down, keys.dy > 0);
    press(set.fire, keys.fire);
}

void CComputerPlayer::Release(GameState& game) const {
    const KeySet& set = kKeys[m_nPlayer];
    for (unsigned key : {set.left, set.right, set.up, set.down, set.fire}) {
        game.KeyUp(key);
    }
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
        --m_nWait;
        return m_keys;
    }
    m_nWait = kLevels[static_cast<int>(m_level)].reaction - 1;
    m_keys = Choose(game, otherWalk);
    return m_keys;
}

PlayerKeys CComputerPlayer::Choose(const GameState& game, GamePoint otherWalk) {
    const LevelTraits& level = kLevels[static_cast<int>(m_level)];
    const int other = 1 - m_nPlayer;
    const AntInfo& ant = game.m_ants[m_nPlayer];
    const AntInfo& otherAnt = game.m_ants[other];
    const GamePoint limit{game.m_nWidth - kAntRightMargin, game.m_nHeight - kAntBottomMargin};
    const GamePoint otherNext =
        Walked(limit, otherAnt.pt, otherWalk.x / kAntStep, otherWalk.y / kAntStep);
    const NextShot mine = NextShotOf(game, m_nPlayer);

    Threat threats[kMaxThreats];
    const int count = FindThreats(game, m_nPlayer, level.lookAhead, m_watched, threats);
    std::array<int, kWalkCount> scores = Harms(ant.pt, limit, threats, count, level.lookAhead);
    std::array<GamePoint, kWalkCount> next;
    for (int w = 0; w < kWalkCount; ++w) {
        next[w] = Walked(limit, ant.pt, kWalkX[w], kWalkY[w]);
        const GamePoint apart = otherNext - next[w];
        scores[w] = -scores[w] - kLineCost * LineGap(apart, mine.offset) -
                    kCloseCost * std::max(0, kComfort - Apart(otherNext, next[w]));
    }
    scores[WalkIndex(m_keys.dx, m_keys.dy)] += kKeepWorth;

    // The shot the other ant would fire along its heading now. Only when it
    // passes near is it worth a look for every walk.
    const int otherHeading = HeadingOf(otherAnt, other);
    const std::int32_t theirOffset = NextShotOf(game, other).offset;
    const GamePoint theirOrigin = otherNext + GamePoint{theirOffset, theirOffset};
    if (otherHeading >= 0 && Apart(ant.pt, otherNext) < kExposedRange) {
        const ShotStep step = kHeadingStep[otherHeading];
        const std::int32_t around = kAntBox + 2 * kAntStep;
        if (FirstTickIn(theirOrigin, step, ant.pt - GamePoint{kAntStep, kAntStep}, {around, around},
                        kFlightTicks) != 0) {
            for (int w = 0; w < kWalkCount; ++w) {
                if (FirstTickIn(theirOrigin, step, next[w], {kAntBox, kAntBox}, kFlightTicks) !=
                    0) {
                    scores[w] -= kExposedCost;
                }
            }
        }
    }

    // Its own shot leaves at mine.tick from where the walk has taken it by
    // then, aimed at where the other ant will be when the shot gets there.
    const GamePoint lead = level.leads ? otherWalk : GamePoint{0, 0};
    const std::int32_t flight = Apart(ant.pt, otherAnt.pt) / kShotStep + mine.tick;
    const GamePoint aim =
        otherAnt.pt + GamePoint{flight * lead.x - level.aimSlack, flight * lead.y - level.aimSlack};
    const std::int32_t aimSize = kAntBox + 2 * level.aimSlack;
    // Of each pair of opposite headings only the one facing the other ant can
    // strike, and only if its line passes near enough; a walk shifts the
    // shot's start by at most a step a tick on each axis.
    const GamePoint here = ant.pt + GamePoint{mine.offset, mine.offset};
    const GamePoint middle = aim + GamePoint{aimSize / 2, aimSize / 2};
    const GamePoint toAim = middle - here;
    const std::int32_t reach = aimSize / 2 + 1 + kAntStep * mine.tick;
    const int facing[4] = {toAim.x < 0 ? 6 : 7, toAim.y < 0 ? 4 : 5, toAim.x + toAim.y < 0 ? 0 : 3,
                           toAim.x - toAim.y > 0 ? 1 : 2};
    const int ownHeading = HeadingOf(ant, m_nPlayer);
    unsigned walks = 0;  // the walks that get the exact look
    for (int heading : facing) {
        if (MissBy(here, heading, middle) <= (heading < 4 ? 2 : 1) * reach) {
            walks |= 1u << kHeadingWalk[heading];
            walks |= static_cast<unsigned>(heading == ownHeading) << kStand;
        }
    }
    unsigned strikes = 0;
    for (walks = mine.tested ? walks : 0u; walks != 0; walks &= walks - 1) {
        const int w = std::countr_zero(walks);
        const int heading = w == kStand ? ownHeading : kWalkHeading[w];
        const GamePoint from =
            mine.tick == 1 ? next[w] : Walked(limit, next[w], kWalkX[w], kWalkY[w]);
        if (ShotStrikes(from + GamePoint{mine.offset, mine.offset}, kHeadingStep[heading], aim,
                        aimSize, game.m_rocks, mine.tick)) {
            strikes |= 1u << w;
            scores[w] += kStrikeWorth;
        }
    }

    int best = kWalkOrder[0];
    for (int w : kWalkOrder) {
        if (scores[w] > scores[best]) {
            best = w;
        }
    }
    bool fires = (strikes >> best & 1u) != 0;
    if (static_cast<int>(NextRandom() % 100) < level.blunderPercent) {
        best = static_cast<int>(NextRandom() % kWalkCount);
        fires = false;
    }
    // Right after a launch the fire key only moves the cursor on; pressing it
    // then readies the next shot for the moment the ants line up.
    const bool reload = level.readies && game.g_shotTick[m_nPlayer] != 0;
    return {kWalkX[best], kWalkY[best], fires || reload};
}

std::uint32_t CComputerPlayer::NextRandom() {
    // xorshift32: a few bits of chance that leave rand() to the rocks.
    m_nRandom ^= m_nRandom << 13;
    m_nRandom ^= m_nRandom >> 17;
    m_nRandom ^= m_nRandom << 5;
    return m_nRandom;
}
