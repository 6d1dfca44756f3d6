#pragma once

#include <cstdint>

// The game's own random generator, the one the rocks draw from. It is the
// classic rand() of the Windows runtime the game was made with: each draw
// steps state = state * 214013 + 2531011 (mod 2^32) and gives bits 16 to 30,
// 0 to 32767. Being the game's own, a seed gives the same rocks on every
// system and build, and nothing outside the game can draw from it.
class CGameRandom {
public:
    static constexpr std::int32_t kMax = 32767;

    // Seeding sets the state, as srand does.
    void Seed(std::uint32_t seed) { m_nState = seed; }

    // The next number, 0 to kMax.
    std::int32_t Next() {
        m_nState = m_nState * 214013u + 2531011u;
        return static_cast<std::int32_t>((m_nState >> 16) & 0x7fffu);
    }

    std::uint32_t State() const { return m_nState; }

    bool operator==(const CGameRandom&) const = default;

private:
    // Unseeded, it starts as srand(1) would leave it.
    std::uint32_t m_nState = 1;
};
