#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "net/peer.h"

namespace net {

// What a line between two machines does to datagrams, one way.
struct LinkProfile {
    const char* name;
    Ms delayMs;   // one way
    Ms jitterMs;  // added, evenly spread from 0 to this
    int lossPercent;
    int duplicatePercent;
    int reorderPercent;  // held back by a further delay, so later ones overtake
};

// The lines the tests and benchmarks play over (round trips of twice the delay).
inline constexpr LinkProfile kLinkProfiles[] = {
    {"same room", 1, 1, 0, 0, 0},
    {"50 ms", 25, 5, 0, 0, 0},
    {"150 ms, 5% loss", 75, 10, 5, 0, 0},
    {"300 ms, 20% loss, reordering", 150, 30, 20, 2, 10},
};

// A seeded, in-process line between side 0 and side 1: every datagram sent
// is lost, delayed, duplicated or held back as the profile says, the same way
// for the same seed.
class LinkSim {
public:
    LinkSim(const LinkProfile& profile, std::uint64_t seed);

    void Send(int from, std::vector<std::uint8_t> bytes, Ms now);
    // The datagrams for side `to` that have arrived by now, in arrival order.
    std::vector<std::vector<std::uint8_t>> Deliver(int to, Ms now);
    // Cuts the line from now on (both ways), or mends it.
    void SetCut(bool bCut) { m_bCut = bCut; }

    std::uint64_t Sent(int from) const { return m_nSent[from]; }
    std::uint64_t BytesSent(int from) const { return m_nBytes[from]; }

private:
    struct InFlight {
        Ms arrival;
        std::uint64_t order;
        int to;
        std::vector<std::uint8_t> bytes;
    };
    std::uint64_t Next();
    bool Chance(int percent);
    void Queue(int to, Ms arrival, std::vector<std::uint8_t> bytes);

    LinkProfile m_profile;
    std::uint64_t m_nState;
    std::uint64_t m_nOrder = 0;
    std::vector<InFlight> m_inFlight;
    bool m_bCut = false;
    std::uint64_t m_nSent[2] = {0, 0};
    std::uint64_t m_nBytes[2] = {0, 0};
};

}  // namespace net
