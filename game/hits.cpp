#include <algorithm>
#include <bit>
#include <cstdint>

#include "game/gamestate.h"
#include "game/geometry.h"

namespace {

bool AntTouchesRock(const AntInfo& ant, const RockInfo& rock) {
    return rock.pt.x - kAntRockReach <= ant.pt.x && ant.pt.x <= rock.pt.x + kAntRockReach &&
           rock.pt.y - kAntRockReach <= ant.pt.y && ant.pt.y <= rock.pt.y + kAntRockReach;
}

// Whether left <= v < left + size, in one comparison: below left, the 64-bit
// difference turns into a huge unsigned number. A shot may be far off the
// field, so the difference is taken in 64 bits.
bool InSpan(std::int32_t v, std::int64_t left, std::int64_t size) {
    return static_cast<std::uint64_t>(v - left) < static_cast<std::uint64_t>(size);
}

bool InBox(GamePoint shot, GamePoint corner, std::int32_t size) {
    return InSpan(shot.x, corner.x, size) && InSpan(shot.y, corner.y, size);
}

struct Bounds {
    std::int64_t left, top, right, bottom;  // right and bottom excluded

    bool Contains(GamePoint pt) const {
        return InSpan(pt.x, left, right - left) && InSpan(pt.y, top, bottom - top);
    }
};

}  // namespace

void GameState::AddHalfHit(int player) {
    if (m_halfHit[player] < 1) {
        ++m_halfHit[player];
        return;
    }
    g_hitFlag[player] = 1;
    m_halfHit[player] = 0;
    ++m_hits[player];
}

void GameState::CheckHits() {
    for (int p = 0; p < kPlayers; ++p) {
        for (RockInfo& rock : m_rocks) {
            if (AntTouchesRock(m_ants[p], rock) && rock.nFrame < kRockFirstFlame &&
                rock.bActive == 1) {
                rock.nFrame = kRockFirstFlame;
                rock.bActive = 0;
                AddHalfHit(p);
            }
        }
    }
    CheckPlayerShots(0);
    CheckPlayerShots(1);
}

// The rules walk rock by rock with the slots innermost: a shot marked as a
// burst at one rock's turn is made idle at the next rock's turn. Each slot's
// outcome depends on that slot alone, so this walks slot by slot and settles
// it at once, with the same result:
// - a burst left from before ends idle;
// - a shot in the target ant's box counts one half hit and ends idle;
// - a shot in the box of any rock but the last ends idle;
// - a shot in the last rock's box only ends as a burst.
void GameState::CheckPlayerShots(int shooter) {
    const int target = 1 - shooter;
    const GamePoint ant = m_ants[target].pt;
    const Bounds antBox{ant.x, ant.y, std::int64_t{ant.x} + kAntBox, std::int64_t{ant.y} + kAntBox};

    Bounds rockArea{INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
    for (const RockInfo& rock : m_rocks) {
        rockArea.left = std::min<std::int64_t>(rockArea.left, rock.pt.x);
        rockArea.top = std::min<std::int64_t>(rockArea.top, rock.pt.y);
        rockArea.right = std::max<std::int64_t>(rockArea.right, std::int64_t{rock.pt.x} + kRockBox);
        rockArea.bottom =
            std::max<std::int64_t>(rockArea.bottom, std::int64_t{rock.pt.y} + kRockBox);
    }
    const int lastRock = g_nRocks - 1;
    // Most shots of a busy game are far off the field and need no closer look.
    const Bounds nearby{std::min(antBox.left, rockArea.left), std::min(antBox.top, rockArea.top),
                        std::max(antBox.right, rockArea.right),
                        std::max(antBox.bottom, rockArea.bottom)};

    std::vector<ShotInfo>& shots = m_shots[shooter];
    for (int k = 0; k < kTestedSlots; ++k) {
        ShotInfo& shot = shots[k];
        if (shot.nState == kShotIdle) {
            continue;
        }
        if (shot.nState == kShotBurst) {
            shot.nState = kShotIdle;
            continue;
        }
        if (!nearby.Contains(shot.pt)) {
            continue;
        }
        if (antBox.Contains(shot.pt)) {
            shot.nState = kShotIdle;
            AddHalfHit(target);
            continue;
        }
        if (!rockArea.Contains(shot.pt)) {
            continue;
        }
        // Which rocks' boxes hold the shot, tested without branches; the
        // first of them decides.
        unsigned inRocks = 0;
        for (int j = 0; j < g_nRocks; ++j) {
            inRocks |= static_cast<unsigned>(InBox(shot.pt, m_rocks[j].pt, kRockBox)) << j;
        }
        if (inRocks != 0) {
            shot.nState = std::countr_zero(inRocks) == lastRock ? kShotBurst : kShotIdle;
        }
    }
}

void GameState::UpdateScoreboard() {
    if (g_hitFlag[0] == 0 && g_hitFlag[1] == 0) {
        return;
    }
    for (int a = 8; a >= 1; --a) {
        TokenInfo& player1Square = m_tokens[10 + a];
        if (player1Square.nFrame != kTokenMarked && g_hitFlag[0] == 1) {
            player1Square.nFrame = kTokenMarked;
            g_hitFlag[0] = 0;
            return;
        }
        TokenInfo& player2Square = m_tokens[a];
        if (player2Square.nFrame != kTokenMarked && g_hitFlag[1] == 1) {
            player2Square.nFrame = kTokenMarked;
            g_hitFlag[1] = 0;
            return;
        }
    }
}

const char* GameState::TakeWinner(int player) {
    static constexpr const char* kAnnouncement[kPlayers] = {"The Winner is Player 2",
                                                            "The Winner is Player 1"};
    if (m_hits[player] < 8) {
        return nullptr;
    }
    m_hits[player] = 0;
    m_halfHit[player] = 0;
    m_bTimerRunning = 0;
    return kAnnouncement[player];
}

void GameState::CheckWinner() {
    for (int p = 0; p < kPlayers; ++p) {
        if (const char* text = TakeWinner(p); text != nullptr) {
            if (m_pWindow != nullptr) {
                m_pWindow->KillGameTimer();
                m_pWindow->ShowWinner(text);
            }
            g_bGameOver = 1;
        }
    }
}
