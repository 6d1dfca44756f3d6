/*
 * Replaces the relay server and its network with plain function calls: FakeTransport::Send hands a
 * message straight to FakeRelay::Receive, which decodes it, updates the rooms and queues replies,
 * and Poll collects them through Take. There are no sockets, threads or clocks, so the order of
 * calls and the seed decide what happens. A client first asks for a seat with Host, Join or Watch,
 * then returns the cookie from the answer in a KeepAlive; until then other clients' messages to it
 * are dropped.
 */
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <random>
#include <set>
#include <span>
#include <vector>

#include "net/relay_link.h"
#include "net/relay_protocol.h"

// A relay in one process, for the tests: rooms by code, the address proof,
// forwarding and the kept feed, as kestrove-relay does them, with clients
// known by number instead of address. A seeded share of messages is lost
// each way.
class FakeRelay {
public:
    // loss is a probability from 0 to 1, applied to requests and replies separately: at 0.1 a
    // request and its answer both get through about 81 times in 100.
    explicit FakeRelay(double loss = 0, std::uint32_t seed = 1) : m_loss(loss), m_random(seed) {}

    // The first switch serves requests that need no seat and returns; the second runs only for
    // seated clients, and other messages from unseated ones are dropped without an answer.
    void Receive(int client, std::span<const std::uint8_t> bytes) {
        namespace r = net::relay;
        if (Lost()) {
            return;
        }
        const r::DecodeResult d = r::DecodeFromClient(bytes);
        if (!d.message) {
            Answer(client, Error(r::ErrorReason::Malformed));
            return;
        }
        const r::Message& m = *d.message;
        switch (m.type) {
            case r::Type::Host: {
                // A repeated Host, sent because the answer was lost, gets the same code and cookie
                // again instead of a second room.
                if (!m_seat.contains(client)) {
                    // Rooms are never erased, so their count gives a new code each time: 0x2345678
                    // first, then 0x2347567.
                    const std::uint64_t code = 0x2345678 + 7919 * m_rooms.size();
                    m_rooms[code] = Room{client, -1, {}, {}, m.gameVersion};
                    m_seat[client] = code;
                }
                r::Message room;
                room.type = r::Type::Room;
                room.code = r::CodeFromBits(m_seat[client]);
                room.cookie = Cookie(client);
                Answer(client, r::Encode(room));
                return;
            }
            case r::Type::Join:
            case r::Type::Watch: {
                const auto it = m_rooms.find(r::CodeBits(m.code));
                if (it == m_rooms.end() || it->second.bEnded) {
                    Answer(client, Error(r::ErrorReason::UnknownCode));
                    return;
                }
                Room& room = it->second;
                if (m.gameVersion != room.version) {
                    Answer(client, Error(r::ErrorReason::VersionDiffers));
                    return;
                }
                const bool join = m.type == r::Type::Join;
                // The seated joiner may ask again, so a lost Seated answer can be made good by a
                // resend.
                if (join && room.joiner >= 0 && room.joiner != client) {
                    Answer(client, Error(r::ErrorReason::RoomFull));
                    return;
                }
                if (join) {
                    room.joiner = client;
                } else {
                    room.spectators.insert(client);
                }
                m_seat[client] = it->first;
                r::Message seated;
                seated.type = r::Type::Seated;
                seated.role = join ? r::Role::Joiner : r::Role::Spectator;
                seated.cookie = Cookie(client);
                Answer(client, r::Encode(seated));
                return;
            }
            default:
                break;
        }
        const auto seat = m_seat.find(client);
        if (seat == m_seat.end()) {
            return;
        }
        Room& room = m_rooms[seat->second];
        switch (m.type) {
            case r::Type::KeepAlive:
                // insert(...).second is true just for the first KeepAlive with the right cookie,
                // so the arrival or the kept feed goes out once. The client must be in m_proven
                // before Send is called, since Send drops what goes to an unproven client.
                if (m.cookie == Cookie(client) && m_proven.insert(client).second) {
                    if (client == room.joiner) {
                        r::Message arrived;
                        arrived.type = r::Type::PeerArrived;
                        Send(room.host, r::Encode(arrived));
                    } else if (room.spectators.contains(client)) {
                        for (const auto& piece : room.feed) {
                            Send(client, Relayed(r::Type::PeerFeed, piece));
                        }
                    }
                }
                return;
            case r::Type::Data:
                if (client == room.host && room.joiner >= 0) {
                    Send(room.joiner, Relayed(r::Type::PeerData, m.payload));
                } else if (client == room.joiner) {
                    Send(room.host, Relayed(r::Type::PeerData, m.payload));
                }
                return;
            case r::Type::Feed:
                if (client == room.host) {
                    // A spectator not yet proven misses the Send below but gets this piece from
                    // room.feed with its first valid KeepAlive; later pieces then reach it
                    // directly.
                    room.feed.emplace_back(m.payload.begin(), m.payload.end());
                    for (int s : room.spectators) {
                        Send(s, Relayed(r::Type::PeerFeed, m.payload));
                    }
                }
                return;
            case r::Type::Leave:
                if (client == room.host || client == room.joiner) {
                    r::Message gone;
                    gone.type = r::Type::PeerGone;
                    gone.gone = r::GoneReason::Left;
                    // joiner may still be -1 here; Send ignores negative numbers.
                    Send(client == room.host ? room.joiner : room.host, r::Encode(gone));
                    for (int s : room.spectators) {
                        Send(s, r::Encode(gone));
                    }
                    room.bEnded = true;
                }
                return;
            default:
                return;
        }
    }

    // Hands over a copy and empties the queue, so deliver in Poll may call Send at once: the new
    // replies wait in m_out for the next Poll.
    std::vector<std::vector<std::uint8_t>> Take(int client) {
        auto& q = m_out[client];
        std::vector<std::vector<std::uint8_t>> out(q.begin(), q.end());
        q.clear();
        return out;
    }

    std::size_t FeedKept(int host) const {
        const auto seat = m_seat.find(host);
        return seat == m_seat.end() ? 0 : m_rooms.at(seat->second).feed.size();
    }

private:
    struct Room {
        int host = -1;
        int joiner = -1;
        std::set<int> spectators;
        std::vector<std::vector<std::uint8_t>> feed;
        std::uint32_t version = 0;
        bool bEnded = false;
    };

    // Computed from the client number, so nothing is stored: client 3 has 0x51003.
    static std::uint32_t Cookie(int client) { return 0x51000 + static_cast<std::uint32_t>(client); }

    static std::vector<std::uint8_t> Error(net::relay::ErrorReason reason) {
        net::relay::Message m;
        m.type = net::relay::Type::Error;
        m.error = reason;
        return net::relay::Encode(m);
    }

    static std::vector<std::uint8_t> Relayed(net::relay::Type type,
                                             std::span<const std::uint8_t> payload) {
        net::relay::Message m;
        m.type = type;
        m.payload = payload;
        return net::relay::Encode(m);
    }

    bool Lost() { return m_loss > 0 && std::uniform_real_distribution<>(0, 1)(m_random) < m_loss; }

    // Answers to a request go out before the address is proven; nothing else does.
    void Answer(int client, std::vector<std::uint8_t> bytes) {
        if (!Lost()) {
            m_out[client].push_back(std::move(bytes));
        }
    }
    void Send(int client, std::vector<std::uint8_t> bytes) {
        if (client >= 0 && m_proven.contains(client)) {
            // Goes through Answer so that forwarded messages are lost at the same rate.
            Answer(client, std::move(bytes));
        }
    }

    double m_loss;
    std::mt19937 m_random;
    std::map<std::uint64_t, Room> m_rooms;
    std::map<int, std::uint64_t> m_seat;
    std::set<int> m_proven;
    std::map<int, std::deque<std::vector<std::uint8_t>>> m_out;
};

// A client's end of the fake relay.
class FakeTransport final : public net::RelayTransport {
public:
    // The relay is held by reference and must outlive its transports. Each client needs its own
    // number, not negative, since -1 marks an empty place in a room.
    FakeTransport(FakeRelay& relay, int client) : m_relay(relay), m_nClient(client) {}
    void Poll(const std::function<void(std::span<const std::uint8_t>)>& deliver) override {
        for (const auto& bytes : m_relay.Take(m_nClient)) {
            deliver(bytes);
        }
    }
    void Send(std::span<const std::uint8_t> bytes) override { m_relay.Receive(m_nClient, bytes); }

private:
    FakeRelay& m_relay;
    int m_nClient;
};
