#include "game/snapshot.h"

#include <algorithm>
#include <cstddef>
#include <span>

namespace {

template <class Record, std::size_t N>
std::int32_t SaveTable(const std::vector<Record>& table, std::array<Record, N>& into) {
    std::copy(table.begin(), table.end(), into.begin());
    return static_cast<std::int32_t>(table.size());
}

template <class Record, std::size_t N>
void RestoreTable(std::vector<Record>& table, const std::array<Record, N>& from,
                  std::int32_t size) {
    // Sizes are only ever empty or full, so once a game has been set up this
    // copies in place.
    table.assign(from.begin(), from.begin() + size);
}

}  // namespace

GameSnapshot SaveGame(const GameState& game) {
    GameSnapshot s;
    s.field = {game.m_nLeft, game.m_nTop, game.m_nWidth, game.m_nHeight};
    s.nAnts = SaveTable(game.m_ants, s.ants);
    s.nRocks = SaveTable(game.m_rocks, s.rocks);
    s.nTokens = SaveTable(game.m_tokens, s.tokens);
    for (int p = 0; p < kPlayers; ++p) {
        s.nShots[p] = SaveTable(game.m_shots[p], s.shots[p]);
    }
    s.shotCursor = game.m_shotCursor;
    s.halfHit = game.m_halfHit;
    s.hits = game.m_hits;
    s.bRunning = game.m_bRunning;
    s.keyDown = game.g_keyDown;
    s.hitFlag = game.g_hitFlag;
    s.shotTick = game.g_shotTick;
    s.diagFrame = game.g_diagFrame;
    s.bGameOver = game.g_bGameOver;
    s.bTimerRunning = game.m_bTimerRunning;
    s.nRandomState = game.m_random.State();
    return s;
}

void RestoreGame(GameState& game, const GameSnapshot& s) {
    game.m_nLeft = s.field[0];
    game.m_nTop = s.field[1];
    game.m_nWidth = s.field[2];
    game.m_nHeight = s.field[3];
    RestoreTable(game.m_ants, s.ants, s.nAnts);
    RestoreTable(game.m_rocks, s.rocks, s.nRocks);
    RestoreTable(game.m_tokens, s.tokens, s.nTokens);
    for (int p = 0; p < kPlayers; ++p) {
        RestoreTable(game.m_shots[p], s.shots[p], s.nShots[p]);
    }
    game.m_shotCursor = s.shotCursor;
    game.m_halfHit = s.halfHit;
    game.m_hits = s.hits;
    game.m_bRunning = s.bRunning;
    game.g_keyDown = s.keyDown;
    game.g_hitFlag = s.hitFlag;
    game.g_shotTick = s.shotTick;
    game.g_diagFrame = s.diagFrame;
    game.g_bGameOver = s.bGameOver;
    game.m_bTimerRunning = s.bTimerRunning;
    game.m_random.Seed(s.nRandomState);
}

namespace {

// FNV-1a, 64 bits, fed the four little-endian bytes of each value.
class CHasher {
public:
    void Add(std::int32_t value) {
        std::uint32_t v = static_cast<std::uint32_t>(value);
        for (int i = 0; i < 4; ++i) {
            m_nHash = (m_nHash ^ (v & 0xffu)) * kPrime;
            v >>= 8;
        }
    }
    void Add(std::uint32_t value) { Add(static_cast<std::int32_t>(value)); }
    void Add(GamePoint pt) {
        Add(pt.x);
        Add(pt.y);
    }
    template <std::size_t N>
    void Add(const std::array<std::int32_t, N>& values) {
        for (std::int32_t v : values) {
            Add(v);
        }
    }
    void Add(const AntInfo& a) {
        Add(a.nFrame);
        Add(a.pt);
        Add(a.nSpare1);
        Add(a.nSpare2);
    }
    void Add(const RockInfo& r) {
        Add(r.nFrame);
        Add(r.pt);
        Add(r.nSpeed);
        Add(r.nHeading);
        Add(r.bActive);
    }
    void Add(const TokenInfo& t) {
        Add(t.nFrame);
        Add(t.pt);
    }
    void Add(const ShotInfo& s) {
        Add(s.pt);
        Add(s.nState);
        Add(s.nDx);
        Add(s.nDy);
        Add(s.bNearLaunch);
    }
    template <class Record>
    void AddTable(const std::vector<Record>& table) {
        Add(static_cast<std::int32_t>(table.size()));
        for (const Record& record : table) {
            Add(record);
        }
    }

    std::uint64_t Value() const { return m_nHash; }

private:
    static constexpr std::uint64_t kPrime = 0x100000001b3u;
    std::uint64_t m_nHash = 0xcbf29ce484222325u;
};

}  // namespace

std::uint64_t HashGame(const GameState& game) {
    CHasher h;
    h.Add(game.m_nLeft);
    h.Add(game.m_nTop);
    h.Add(game.m_nWidth);
    h.Add(game.m_nHeight);
    h.AddTable(game.m_ants);
    h.AddTable(game.m_rocks);
    h.AddTable(game.m_tokens);
    for (const std::vector<ShotInfo>& table : game.m_shots) {
        h.AddTable(table);
    }
    h.Add(game.m_shotCursor);
    h.Add(game.m_halfHit);
    h.Add(game.m_hits);
    h.Add(game.m_bRunning);
    h.Add(game.g_keyDown);
    h.Add(game.g_hitFlag);
    h.Add(game.g_shotTick);
    for (const std::array<std::int32_t, 4>& cyclers : game.g_diagFrame) {
        h.Add(cyclers);
    }
    h.Add(game.g_bGameOver);
    h.Add(game.m_bTimerRunning);
    h.Add(game.m_random.State());
    return h.Value();
}
