/*
 * Simulates a lossy two-way line with a queue of datagrams stamped with their arrival time. Send
 * decides a datagram's fate by drawing from one seeded generator, and Deliver later removes what
 * is due for one side. Both directions share the queue, its limit and the generator, so repeating
 * a run needs the same calls in the same order.
 */
#include "net/link_sim.h"

#include <algorithm>

namespace net {

namespace {

// A line never holds more than this; beyond it the newest are lost, as a
// router's full queue would lose them.
constexpr std::size_t kMaxInFlight = 4096;

}  // namespace

LinkSim::LinkSim(const LinkProfile& profile, std::uint64_t seed)
    : m_profile(profile), m_nState(seed) {}

// splitmix64: small, and the same on every system.
std::uint64_t LinkSim::Next() {
    std::uint64_t z = (m_nState += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

bool LinkSim::Chance(int percent) {
    // Zero percent draws no number at all; 20 percent passes for remainders 0 to 19.
    return percent > 0 && static_cast<int>(Next() % 100) < percent;
}

void LinkSim::Queue(int to, Ms arrival, std::vector<std::uint8_t> bytes) {
    if (m_inFlight.size() >= kMaxInFlight) {
        return;
    }
    m_inFlight.push_back({arrival, m_nOrder++, to, std::move(bytes)});
}

void LinkSim::Send(int from, std::vector<std::uint8_t> bytes, Ms now) {
    from = from == 1 ? 1 : 0;
    ++m_nSent[from];
    m_nBytes[from] += bytes.size();
    // The datagram is already counted as sent, lost or not. A cut stops new datagrams, while those
    // in flight still arrive.
    if (m_bCut || Chance(m_profile.lossPercent)) {
        return;
    }
    const int to = 1 - from;
    // Run once per copy, so a duplicate draws its own jitter and may overtake its twin.
    auto arrival = [&] {
        Ms at = now + m_profile.delayMs;
        if (m_profile.jitterMs > 0) {
            at += Next() % (m_profile.jitterMs + 1);
        }
        if (Chance(m_profile.reorderPercent)) {
            // With a delay of 150 this adds 76; the 1 keeps the extra above zero for very short
            // delays.
            at += m_profile.delayMs / 2 + 1;
        }
        return at;
    };
    if (Chance(m_profile.duplicatePercent)) {
        Queue(to, arrival(), bytes);
    }
    Queue(to, arrival(), std::move(bytes));
}

std::vector<std::vector<std::uint8_t>> LinkSim::Deliver(int to, Ms now) {
    std::vector<InFlight> due;
    auto keep = std::stable_partition(m_inFlight.begin(), m_inFlight.end(), [&](const InFlight& f) {
        return !(f.to == to && f.arrival <= now);
    });
    due.assign(std::make_move_iterator(keep), std::make_move_iterator(m_inFlight.end()));
    m_inFlight.erase(keep, m_inFlight.end());
    // std::sort is not stable, so the order number settles equal arrivals in the order they were
    // queued.
    std::sort(due.begin(), due.end(), [](const InFlight& a, const InFlight& b) {
        return a.arrival != b.arrival ? a.arrival < b.arrival : a.order < b.order;
    });
    std::vector<std::vector<std::uint8_t>> out;
    out.reserve(due.size());
    for (InFlight& f : due) {
        out.push_back(std::move(f.bytes));
    }
    return out;
}

}  // namespace net
