#include <cstdlib>

#include "game/gamestate.h"

namespace {

constexpr std::int32_t kClashDistance = 52;

bool RocksClash(const RockInfo& a, const RockInfo& b) {
    return std::abs(a.pt.x - b.pt.x) <= kClashDistance &&
           std::abs(a.pt.y - b.pt.y) <= kClashDistance;
}

void DrawRock(RockInfo& rock, CGameRandom& random) {
    rock.bActive = 1;
    rock.nFrame = random.Next() % 6;
    rock.pt.x = random.Next() % 390 + 90;
    rock.pt.y = random.Next() % 400;
    rock.nHeading = random.Next() % 2;
    rock.nSpeed = random.Next() % 3;
}

}  // namespace

void GameState::NewGame() {
    SetupGame();
    if (m_pWindow != nullptr) {
        m_pWindow->StartGameTimer();
    }
    m_bTimerRunning = 1;
    m_bRunning = 1;
    // A game started after an earlier winner must be able to resume from a
    // pause or a dialog.
    g_bGameOver = 0;
}

void GameState::SetupGame() {
    g_keyDown.fill(0);
    m_halfHit.fill(0);
    m_hits.fill(0);
    g_hitFlag.fill(0);

    // Resizing to the same size keeps the records, so a second game inherits
    // whatever fields are not assigned below.
    m_ants.resize(kPlayers);
    m_ants[0].nFrame = 42;
    m_ants[0].pt = {520, 175};
    m_ants[0].nSpare2 = 1;
    m_ants[1].nFrame = 23;
    m_ants[1].pt = {20, 175};
    m_ants[1].nSpare2 = 1;

    m_tokens.resize(kTokenCount);
    m_rocks.resize(g_nRocks);
    PlaceRocks();

    for (int row = 0; row < kPlayers; ++row) {
        const std::int32_t y = 20 * row;
        m_tokens[10 * row] = {row == 0 ? 0 : 1, {0, y}};
        for (int j = 1; j <= 8; ++j) {
            m_tokens[10 * row + j] = {j + 1, {20 * j, y}};
        }
    }

    for (int p = 0; p < kPlayers; ++p) {
        m_shots[p].resize(kShotSlots);
        m_shotCursor[p] = 0;
    }
    for (auto& table : m_shots) {
        for (ShotInfo& shot : table) {
            shot.bNearLaunch = 1;
            shot.nState = kShotIdle;
        }
    }
}

void GameState::PlaceRocks() {
    DrawRock(m_rocks[0], m_random);
    for (int i = 1; i < g_nRocks; ++i) {
        DrawRock(m_rocks[i], m_random);
        for (int j = 0; j < i; ++j) {
            if (RocksClash(m_rocks[i], m_rocks[j])) {
                DrawRock(m_rocks[i], m_random);
                j = -1;  // compare with every placed rock again
            }
        }
    }
}

void GameState::AdvanceTick() {
    MoveAnts();
    MoveShots();
    CheckHits();
    MoveRocks();
    UpdateScoreboard();
}

WinnerBoxes GameState::RunTick() {
    AdvanceTick();
    WinnerBoxes boxes;
    for (int p = 0; p < kPlayers; ++p) {
        if (const char* text = TakeWinner(p); text != nullptr) {
            boxes.texts[boxes.count++] = text;
            // The box counts as closed once the tick is final.
            g_bGameOver = 1;
        }
    }
    return boxes;
}

void GameState::AnnounceWinners(const WinnerBoxes& boxes) {
    for (int i = 0; i < boxes.count; ++i) {
        if (m_pWindow != nullptr) {
            m_pWindow->KillGameTimer();
            m_pWindow->ShowWinner(boxes.texts[i]);
        }
    }
}
