#include "game/snapshot.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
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

// The state as one row of 32-bit words, in the order HashGame is defined over.
constexpr std::size_t kMostWords = 4 + 1 + kPlayers * 5 + 1 + GameState::g_nRocks * 6 + 1 +
                                   kTokenCount * 3 + kPlayers * (1 + kShotSlots * 6) +
                                   3 * kPlayers + 1 + kKeyCount + 2 * kPlayers + 4 * kPlayers + 3;

template <class Record>
constexpr std::size_t kWordsOf = sizeof(Record) / sizeof(std::int32_t);
static_assert(kWordsOf<AntInfo> == 5 && kWordsOf<RockInfo> == 6 && kWordsOf<TokenInfo> == 3 &&
                  kWordsOf<ShotInfo> == 6,
              "records hold their 32-bit fields, in order, and nothing else");

// The fixed key the words are hashed with: splitmix64's stream from 0.
constexpr std::array<std::uint32_t, kMostWords + 1> kKey = [] {
    std::array<std::uint32_t, kMostWords + 1> key{};
    std::uint64_t x = 0;
    for (std::uint32_t& k : key) {
        x += 0x9e3779b97f4a7c15u;
        std::uint64_t z = x;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
        k = static_cast<std::uint32_t>(z ^ (z >> 31));
    }
    return key;
}();

class CWords {
public:
    void Add(std::int32_t value) { m_words[m_nSize++] = static_cast<std::uint32_t>(value); }
    void Add(std::uint32_t value) { m_words[m_nSize++] = value; }
    template <std::size_t N>
    void Add(const std::array<std::int32_t, N>& values) {
        for (std::int32_t v : values) {
            Add(v);
        }
    }
    // The table's size, then its records field by field: the records are
    // nothing but their fields, so they are copied as they lie.
    // The rules never make a table longer than a game's setup does; beyond
    // that only its size would count.
    template <std::size_t kLongest, class Record>
    void AddTable(const std::vector<Record>& table) {
        Add(static_cast<std::int32_t>(table.size()));
        const std::size_t words = std::min(table.size(), kLongest) * kWordsOf<Record>;
        if (words != 0) {  // an empty table may have no storage at all
            std::memcpy(&m_words[m_nSize], table.data(), words * sizeof(std::uint32_t));
        }
        m_nSize += words;
    }

    // NH, the hash of UMAC: the sum, modulo 2^64, of the products of
    // neighbouring words each plus its key; then the count of words and a
    // final mix (splitmix64's), so that every bit of the sum reaches every
    // bit of the hash. The products are independent of each other, so this
    // runs at the speed of the multiplier rather than the length of a chain.
    std::span<const std::uint32_t> Words() const { return {m_words.data(), m_nSize}; }

    // Words taken from elsewhere: at most as many as any game has.
    bool Assign(std::span<const std::uint32_t> words) {
        if (words.size() > kMostWords) {
            return false;
        }
        std::copy(words.begin(), words.end(), m_words.begin());
        m_nSize = words.size();
        return true;
    }

    std::uint64_t Hash() {
        m_words[m_nSize] = 0;  // an odd count pairs its last word with a zero
        std::uint64_t sum = 0;
        for (std::size_t i = 0; i < m_nSize; i += 2) {
            sum +=
                std::uint64_t{m_words[i] + kKey[i]} * std::uint64_t{m_words[i + 1] + kKey[i + 1]};
        }
        std::uint64_t z = sum ^ (std::uint64_t{m_nSize} << 32);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
        return z ^ (z >> 31);
    }

private:
    std::array<std::uint32_t, kMostWords + 1> m_words;
    std::size_t m_nSize = 0;
};

}  // namespace

namespace {

void AddGame(CWords& h, const GameState& game) {
    h.Add(game.m_nLeft);
    h.Add(game.m_nTop);
    h.Add(game.m_nWidth);
    h.Add(game.m_nHeight);
    h.AddTable<kPlayers>(game.m_ants);
    h.AddTable<GameState::g_nRocks>(game.m_rocks);
    h.AddTable<kTokenCount>(game.m_tokens);
    for (const std::vector<ShotInfo>& table : game.m_shots) {
        h.AddTable<kShotSlots>(table);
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
}

}  // namespace

std::uint64_t HashGame(const GameState& game) {
    CWords h;
    AddGame(h, game);
    return h.Hash();
}

std::vector<std::uint32_t> GameWords(const GameState& game) {
    CWords h;
    AddGame(h, game);
    const std::span<const std::uint32_t> words = h.Words();
    return {words.begin(), words.end()};
}

std::uint64_t HashWords(std::span<const std::uint32_t> words) {
    CWords h;
    return h.Assign(words) ? h.Hash() : 0;
}
