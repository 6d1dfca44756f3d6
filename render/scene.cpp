#include "render/scene.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "game/gamestate.h"
#include "render/sceneart.h"

namespace {

using Placement = CImageList::Placement;

// The scoreboard's two rows of nine: tokens 0-8 and 10-18.
constexpr int kTokenRows = 2;
constexpr int kTokenColumns = 9;
constexpr int kTokenRowStep = 10;

// Puts records [first, first + count) of a table, as far as it reaches, into
// out from index at; returns the index after the last one put.
template <typename Record, typename Frame>
std::size_t Place(std::span<Placement> out, std::size_t at, const std::vector<Record>& table,
                  std::size_t first, std::size_t count, Frame frameOf) {
    const std::size_t end = std::min(table.size(), first + count);
    for (std::size_t i = first; i < end; ++i) {
        const Record& r = table[i];
        out[at++] = {frameOf(r), r.pt.x, r.pt.y};
    }
    return at;
}

constexpr auto kFrame = [](const auto& r) { return r.nFrame; };
constexpr auto kShotFrame = [](const ShotInfo& s) { return s.nState; };

}  // namespace

void ComposeScene(CDC& memDC, const CSceneArt& art, const GameState& game) {
    if (game.m_bRunning == 0) {
        memDC.SelectObject(&art.m_brushTitle);
        memDC.PatBlt(game.m_nLeft, game.m_nTop, game.m_nWidth, game.m_nHeight, PATCOPY);
        return;
    }
    memDC.SelectObject(&art.m_brushPlayfield);
    memDC.PatBlt(game.m_nLeft, game.m_nTop, game.m_nWidth, game.m_nHeight, PATCOPY);

    // Back to front: rocks, shots, ants, then the scoreboard over everything.
    // Each kind goes to its sheet in one batch, collected on the stack.
    std::array<Placement, kPlayers * kShotSlots> items;
    std::size_t n = Place(items, 0, game.m_rocks, 0, GameState::g_nRocks, kFrame);
    art.m_rockSheet.DrawBatch(&memDC, std::span(items.data(), n));

    n = 0;
    for (const auto& table : game.m_shots) {
        n = Place(items, n, table, 0, kShotSlots, kShotFrame);
    }
    art.m_shotSheet.DrawBatch(&memDC, std::span(items.data(), n));

    n = Place(items, 0, game.m_ants, 0, kPlayers, kFrame);
    art.m_antSheet.DrawBatch(&memDC, std::span(items.data(), n));

    n = 0;
    for (int r = 0; r < kTokenRows; ++r) {
        n = Place(items, n, game.m_tokens, static_cast<std::size_t>(r * kTokenRowStep),
                  kTokenColumns, kFrame);
    }
    art.m_tokenSheet.DrawBatch(&memDC, std::span(items.data(), n));
}
