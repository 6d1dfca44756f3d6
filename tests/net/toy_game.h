#pragma once

#include <array>
#include <cstdint>

#include "net/peer.h"

// A small game for the rollback's own tests: two walkers, a generator and a
// score that every key and every draw changes, so any wrong input or any
// state left out of a snapshot shows in the hash.
class ToyGame final : public net::MatchGame {
public:
    struct State {
        std::uint32_t rng = 0;
        std::array<std::int32_t, 2> x{}, y{};
        std::uint32_t score = 0;
        std::uint32_t ticks = 0;
        std::uint32_t news = 0;

        bool operator==(const State&) const = default;
    };

    void BeginMatch(std::uint32_t seed) override {
        state = State{};
        state.rng = seed;
    }
    void SaveState(int slot) override { m_slots[slot] = state; }
    void LoadState(int slot) override { state = m_slots[slot]; }
    std::uint64_t HashState() const override { return Hash(state); }
    std::uint64_t HashSaved(int slot) const override { return Hash(m_slots[slot]); }
    void Step(const std::array<net::Input, 2>& inputs) override {
        for (int p = 0; p < 2; ++p) {
            const net::Input in = inputs[p];
            if (net::CommandOf(in) == net::Command::New) {
                state.x = {};
                state.y = {};
                ++state.news;
            }
            state.x[p] += ((in >> 3) & 1) - ((in >> 2) & 1);
            state.y[p] += ((in >> 1) & 1) - (in & 1);
            if (in & 16) {
                state.rng = state.rng * 214013u + 2531011u;
                state.score = state.score * 31u + (state.rng >> 16) + static_cast<std::uint32_t>(p);
            }
        }
        state.score ^= static_cast<std::uint32_t>(state.x[0] * 7 + state.y[1] * 13);
        ++state.ticks;
        if (leaky) {
            state.score += m_nLeak++;
        }
        if (faultAtTick != 0 && state.ticks == faultAtTick) {
            state.score ^= 1;
        }
    }

    static std::uint64_t Hash(const State& s) {
        std::uint64_t h = 1469598103934665603ULL;
        auto mix = [&](std::uint32_t v) {
            for (int i = 0; i < 4; ++i) {
                h = (h ^ ((v >> (8 * i)) & 0xff)) * 1099511628211ULL;
            }
        };
        mix(s.rng);
        for (int p = 0; p < 2; ++p) {
            mix(static_cast<std::uint32_t>(s.x[p]));
            mix(static_cast<std::uint32_t>(s.y[p]));
        }
        mix(s.score);
        mix(s.ticks);
        mix(s.news);
        return h;
    }

    State state;
    // A tick at which this game alone goes wrong, as a desync would.
    std::uint32_t faultAtTick = 0;
    // Steps read a count kept outside the snapshot: a fault the sync test must find.
    bool leaky = false;

private:
    std::array<State, net::kStateSlots> m_slots{};
    std::uint32_t m_nLeak = 0;
};
