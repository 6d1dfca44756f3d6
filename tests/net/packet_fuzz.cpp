#include "packet_fuzz.h"

#include <cstdlib>
#include <span>
#include <vector>

#include "net/packet.h"
#include "net/peer.h"
#include "toy_game.h"

namespace {

void Require(bool ok) {
    if (!ok) {
        std::abort();
    }
}

// What was read writes back to the same bytes, and reads again to the same packet.
void CheckRoundTrip(std::span<const std::uint8_t> bytes) {
    const net::DecodeResult r = net::DecodePacket(bytes);
    if (!r.packet) {
        return;
    }
    const std::vector<std::uint8_t> again = net::EncodePacket(*r.packet);
    Require(again.size() <= net::kMaxPacketSize);
    const net::DecodeResult r2 = net::DecodePacket(again);
    Require(r2.packet.has_value());
    Require(net::EncodePacket(*r2.packet) == again);
    // Hello and Refuse may carry more than this version reads; the rest are exact.
    if (r.packet->type != net::PacketType::Hello && r.packet->type != net::PacketType::Refuse) {
        Require(again.size() == bytes.size());
    }
}

}  // namespace

void FuzzPackets(const std::uint8_t* data, std::size_t size) {
    ToyGame hostGame, joinGame;
    net::PeerConfig hc;
    hc.bHost = true;
    hc.gameVersion = 1;
    hc.seed = 7;
    hc.token = kFuzzToken;
    net::PeerConfig jc;
    jc.gameVersion = 1;
    jc.nonce = 99;
    net::MatchPeer host(hostGame, hc), joiner(joinGame, jc);

    // Meet and play a few ticks, then let the fuzzed datagrams reach both sides.
    net::Ms now = 1;
    auto played = [](const net::MatchPeer& p) {
        return p.Session() && p.Session()->CurrentTick() >= 3;
    };
    for (int step = 0; step < 100 && !(played(host) && played(joiner)); ++step, now += 20) {
        for (auto& b : joiner.TakeOutgoing())
            host.Receive(b, now);
        for (auto& b : host.TakeOutgoing())
            joiner.Receive(b, now);
        host.Update(now);
        joiner.Update(now);
        if (host.TickDue(now))
            host.AdvanceTick(1, now);
        if (joiner.TickDue(now))
            joiner.AdvanceTick(2, now);
    }
    Require(host.Phase() == net::PeerPhase::Running && joiner.Phase() == net::PeerPhase::Running);

    std::size_t pos = 0;
    while (pos < size) {
        const std::size_t len = std::min<std::size_t>(data[pos], size - pos - 1);
        const std::span<const std::uint8_t> datagram(data + pos + 1, len);
        pos += len + 1;
        CheckRoundTrip(datagram);
        host.Receive(datagram, now);
        joiner.Receive(datagram, now);
        now += 10;
        host.Update(now);
        joiner.Update(now);
        if (host.TickDue(now))
            host.AdvanceTick(1, now);
        if (joiner.TickDue(now))
            joiner.AdvanceTick(2, now);
        // What a side sends stays within a datagram, whatever it was told.
        for (auto& b : host.TakeOutgoing())
            Require(b.size() <= net::kMaxPacketSize);
        for (auto& b : joiner.TakeOutgoing())
            Require(b.size() <= net::kMaxPacketSize);
    }
    for (const net::MatchPeer* p : {&host, &joiner}) {
        if (const net::RollbackSession* s = p->Session()) {
            Require(s->CurrentTick() <= s->RemoteInputCount() + net::kMaxAhead);
            Require(s->ConfirmedCount() <= s->CurrentTick());
        }
    }
}
