/*
 * Applies the shot, collision and rock phases to a GameState with plain nested loops. MoveShots
 * launches and advances shots, CheckHits turns touches into half hits, and MoveRocks moves,
 * replaces and collides rocks. The phases share nothing but the GameState passed in and update it
 * in place, so the scan order and the sequence of random draws are part of the result.
 */
#include "tests/game/reference_rules.h"

namespace reference {

namespace {

// Two halves make a full hit: from 0 the half counter goes to 1, and from 1 it returns to 0 while
// m_hits rises and the scoreboard flag is set.
void AddHalfHit(GameState& g, int p) {
    if (g.m_halfHit[p] < 1) {
        g.m_halfHit[p] += 1;
    } else {
        g.g_hitFlag[p] = 1;
        g.m_halfHit[p] = 0;
        g.m_hits[p] += 1;
    }
}

// Eight headings take three frames each, counted from base. With base 24, frame 31 falls in 30 to
// 32, so h is 2 and the step is (-15, 15). A frame outside those 24 leaves the slot's old step in
// place.
void SetStep(ShotInfo& s, int frame, int base) {
    static const int kDx[8] = {-15, 15, -15, 15, 0, 0, -15, 15};
    static const int kDy[8] = {-15, -15, 15, 15, -15, 15, 0, 0};
    for (int h = 0; h < 8; ++h) {
        if (frame >= base + 3 * h && frame <= base + 3 * h + 2) {
            s.nDx = kDx[h];
            s.nDy = kDy[h];
        }
    }
}

}  // namespace

void MoveShots(GameState& g) {
    for (int p = 0; p < 2; ++p) {
        const int key = p == 0 ? 13 : 85;
        const int launch = p == 0 ? 0 : 2;
        const int frame = g.m_ants[p].nFrame;
        if (g.g_keyDown[key] != 0) {
            // The tick runs from 0 to 2 within the launching call and returns to 0 on the next, so
            // a held key fires on every other call.
            if (g.g_shotTick[p] == 0) {
                ShotInfo& s = g.m_shots[p][g.m_shotCursor[p]];
                s.nState = launch;
                if (s.bNearLaunch != 0) {
                    s.pt.x = g.m_ants[p].pt.x + 15;
                    s.pt.y = g.m_ants[p].pt.y + 15;
                    // The following slot will launch 35 from the ant instead of 15. The cursor
                    // wraps after 140, so index 141 still lies within the 150 slots.
                    g.m_shots[p][g.m_shotCursor[p] + 1].bNearLaunch = 0;
                } else {
                    s.pt.x = g.m_ants[p].pt.x + 35;
                    s.pt.y = g.m_ants[p].pt.y + 35;
                }
                SetStep(s, frame, p == 0 ? 24 : 0);
                g.g_shotTick[p] = 1;
            }
            if (g.g_shotTick[p] < 2) {
                g.g_shotTick[p] += 1;
            } else {
                g.g_shotTick[p] = 0;
                g.m_shotCursor[p] += 1;
            }
            if (g.m_shotCursor[p] > 140) {
                g.m_shotCursor[p] = 0;
            }
        }
        // A shot launched just above is included, so it takes its first step in the same call. A
        // burst in state 4 falls back to 0 or 2 and flies on.
        for (int k = 0; k < 150; ++k) {
            ShotInfo& s = g.m_shots[p][k];
            if (s.nState != 5) {
                s.pt.x += s.nDx;
                s.pt.y += s.nDy;
                if (p == 0) {
                    s.nState = s.nState == 0 ? 1 : 0;
                } else {
                    s.nState = s.nState == 2 ? 3 : 2;
                }
            }
        }
    }
}

void CheckHits(GameState& g) {
    for (int p = 0; p < 2; ++p) {
        const AntInfo& a = g.m_ants[p];
        for (int j = 0; j < 9; ++j) {
            RockInfo& r = g.m_rocks[j];
            const bool touch = r.pt.x - 42 <= a.pt.x && a.pt.x <= r.pt.x + 42 &&
                               r.pt.y - 42 <= a.pt.y && a.pt.y <= r.pt.y + 42;
            // The rock changes at once, so when both ants touch it only Player 1 is charged.
            if (touch && r.nFrame < 6 && r.bActive == 1) {
                r.nFrame = 6;
                r.bActive = 0;
                AddHalfHit(g, p);
            }
        }
    }
    for (int s = 0; s < 2; ++s) {
        const int t = 1 - s;
        const AntInfo& a = g.m_ants[t];
        // Rocks must be the outer loop: a shot set to 4 on one rock's turn becomes 5 on the next.
        // That keeps one shot from hitting the ant nine times, and leaves a 4 standing only after
        // the last rock.
        for (int j = 0; j < 9; ++j) {
            const RockInfo& r = g.m_rocks[j];
            for (int k = 0; k < 140; ++k) {
                ShotInfo& shot = g.m_shots[s][k];
                if (shot.nState == 4) {
                    shot.nState = 5;
                }
                const bool inRock = r.pt.x <= shot.pt.x && shot.pt.x < r.pt.x + 40 &&
                                    r.pt.y <= shot.pt.y && shot.pt.y < r.pt.y + 40;
                if (shot.nState != 5 && inRock) {
                    shot.nState = 4;
                }
                const bool inAnt = a.pt.x <= shot.pt.x && shot.pt.x < a.pt.x + 45 &&
                                   a.pt.y <= shot.pt.y && shot.pt.y < a.pt.y + 45;
                if (inAnt && shot.nState != 5) {
                    shot.nState = 4;
                    AddHalfHit(g, t);
                }
            }
        }
    }
}

void MoveRocks(GameState& g) {
    for (int i = 0; i < 9; ++i) {
        RockInfo& r = g.m_rocks[i];
        // The order of these draws decides which value each field gets. The y draw gives -50 or
        // 600, and a rock at 600 is past the 400 limit, so its next move wraps it to -50.
        if (r.nFrame == 8) {
            r.nHeading = g.m_random.Next() % 2;
            r.pt.x = g.m_random.Next() % 580 + 20;
            r.nFrame = g.m_random.Next() % 6;
            r.pt.y = (g.m_random.Next() % 2) * 650 - 50;
            r.bActive = 1;
            r.nSpeed = g.m_random.Next() % 3 + 1;
            continue;
        }
        if (r.nFrame >= 6) {
            r.nFrame += 1;
        }
        if (r.nHeading == 1) {
            r.pt.y += r.nSpeed;
        } else {
            r.pt.y -= r.nSpeed;
        }
        bool wrapped = false;
        if (r.pt.y < -50) {
            r.pt.y = 400;
            wrapped = true;
        } else if (r.pt.y > 400) {
            r.pt.y = -50;
            wrapped = true;
        }
        // Wrapping also restores a burning rock, since it gets a frame from 0 to 5 and turns
        // active again.
        if (wrapped) {
            r.pt.x = g.m_random.Next() % 390 + 90;
            r.nFrame = g.m_random.Next() % 6;
            r.bActive = 1;
            r.nSpeed = g.m_random.Next() % 3 + 1;
        }
        // Looking only at lower indexes tests each pair once, against rocks already handled in
        // this call. After one collision r is at frame 6 and cannot take a second partner.
        for (int j = 0; j < i; ++j) {
            RockInfo& o = g.m_rocks[j];
            const bool touch = o.pt.x - 48 <= r.pt.x && r.pt.x <= o.pt.x + 48 &&
                               o.pt.y - 48 <= r.pt.y && r.pt.y <= o.pt.y + 48;
            if (touch && r.nFrame <= 5 && o.nFrame <= 5 && (r.bActive == 1 || o.bActive == 1)) {
                r.nFrame = 6;
                o.nFrame = 6;
                r.bActive = 0;
                o.bActive = 0;
            }
        }
    }
}

}  // namespace reference
