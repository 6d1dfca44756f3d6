/*
 * Feeds arbitrary bytes to the relay and feed decoders, to three relay clients and to a replay,
 * and aborts when a rule is broken. FuzzRelay cuts the input into messages and gives each to
 * CheckRelay, CheckFeed and Clients::Take, then tries it as a typed code. The decoder checks keep
 * no state, but one Clients object lives through the whole input, so later messages meet whatever
 * the earlier ones left behind.
 */
#include "relay_fuzz.h"

#include <cstdlib>
#include <span>
#include <vector>

#include "net/relay_client.h"
#include "net/relay_feed.h"
#include "net/relay_protocol.h"
#include "toy_game.h"

namespace {

// Aborts in each build, whereas assert vanishes when NDEBUG is defined.
void Require(bool ok) {
    if (!ok) {
        std::abort();
    }
}

// What was read writes back to the very same bytes: every field is exact, so
// two different messages can never read alike.
void CheckRelay(std::span<const std::uint8_t> bytes) {
    namespace r = net::relay;
    const r::DecodeResult any = r::Decode(bytes);
    const r::DecodeResult fromClient = r::DecodeFromClient(bytes);
    const r::DecodeResult fromRelay = r::DecodeFromRelay(bytes);
    Require(any.message.has_value() == (any.error == r::DecodeError::None));
    // A valid message belongs to exactly one direction: the two results add up to 1 when the
    // general decoder accepts the bytes and to 0 when it does not.
    Require(fromClient.message.has_value() + fromRelay.message.has_value() ==
            static_cast<int>(any.message.has_value()));
    if (!any.message) {
        return;
    }
    const std::vector<std::uint8_t> again = r::Encode(*any.message);
    Require(again.size() <= r::kMaxMessageSize);
    // With both ends given, std::equal compares the lengths too, so a missing or extra byte at the
    // end is caught.
    Require(std::equal(again.begin(), again.end(), bytes.begin(), bytes.end()));
    if (any.message->type == r::Type::Join || any.message->type == r::Type::Watch) {
        // A code that was read from bytes must survive being shown as text and typed in again.
        const std::optional<r::Code> code = r::NormalizeCode(r::FormatCode(any.message->code));
        Require(code && *code == any.message->code);
    }
}

void CheckFeed(std::span<const std::uint8_t> bytes) {
    namespace f = net::feed;
    const f::DecodeResult r = f::Decode(bytes);
    if (!r.message) {
        return;
    }
    const std::vector<std::uint8_t> again = f::Encode(*r.message);
    Require(again.size() <= f::kMaxFeedSize);
    Require(std::equal(again.begin(), again.end(), bytes.begin(), bytes.end()));
}

}  // namespace

// A client of each role, seated, and a spectator's replay: whatever the relay
// or a host sends, nothing they send grows beyond a message and nothing they
// keep grows without bound.
struct Clients {
    // Keep game above player, which is built from it.
    net::RelayClient host, joiner, watcher;
    ToyGame game;
    net::FeedPlayer player{game};

    static net::RelayClientConfig Config(net::RelayRole role) {
        net::RelayClientConfig c;
        c.role = role;
        c.gameVersion = 1;
        c.code = net::relay::CodeFromBits(12345);
        return c;
    }
    Clients()
        : host(Config(net::RelayRole::Host)),
          joiner(Config(net::RelayRole::Join)),
          watcher(Config(net::RelayRole::Watch)) {
        namespace r = net::relay;
        r::Message room;
        room.type = r::Type::Room;
        room.code = r::CodeFromBits(12345);
        room.cookie = 7;
        r::Message seated;
        seated.type = r::Type::Seated;
        seated.cookie = 8;
        // The clients must have sent their requests before the answers below can fit.
        for (net::RelayClient* c : {&host, &joiner, &watcher}) {
            c->Update(1);
        }
        host.Receive(r::Encode(room), 2);
        joiner.Receive(r::Encode(seated), 2);
        seated.role = r::Role::Spectator;
        watcher.Receive(r::Encode(seated), 2);
        // Without its seat the watcher would pass no feed on, and that path would go untested
        // unnoticed.
        Require(watcher.Phase() == net::RelayPhase::Connected);
    }

    void Take(std::span<const std::uint8_t> message, net::Ms now) {
        for (net::RelayClient* c : {&host, &joiner, &watcher}) {
            c->Receive(message, now);
            c->Update(now);
            // The same bytes also serve as a packet to send, so a payload of awkward size must
            // still not lead to an oversized or unreadable message.
            c->SendData(message, now);
            for (const auto& out : c->TakeOutgoing()) {
                Require(!out.empty() && out.size() <= net::relay::kMaxMessageSize);
                Require(net::relay::DecodeFromClient(out).message.has_value());
            }
        }
        host.TakeReceived();
        joiner.TakeReceived();
        for (const auto& piece : watcher.TakeReceived()) {
            player.Receive(piece);
        }
        // Given directly as well, so the input can reach the feed player without a valid relay
        // message around it.
        player.Receive(message);
        // At most 512 ticks are played for each message, which bounds the time one input can take.
        // What is left waits for the next message.
        for (int i = 0; i < 512 && player.PlayTick(); ++i) {
        }
        Require(player.Known() - player.Played() <= net::kMaxFeedBacklog);
    }
};

// Each message is preceded by its length in two bytes, lower byte first: 03 00 announces three
// bytes. The position moves on by at least two each round, so the loop ends, and a single byte
// left over is ignored.
void FuzzRelay(const std::uint8_t* data, std::size_t size) {
    Clients clients;
    net::Ms now = 10;
    std::size_t pos = 0;
    while (pos + 2 <= size) {
        const std::size_t want = data[pos] | (std::size_t{data[pos + 1]} << 8);
        // A length beyond the end is cut to what is there: 500 announced with 10 bytes left gives
        // a message of 10.
        const std::size_t len = std::min(want, size - pos - 2);
        const std::span<const std::uint8_t> message(data + pos + 2, len);
        pos += len + 2;
        CheckRelay(message);
        CheckFeed(message);
        clients.Take(message, now);
        // Time moves on as well, so the clients' timers come due: 14 messages take 518 ms, more
        // than the half second between requests.
        now += 37;
        // Text typed by a person: whatever it is, a code comes out canonical or not at all.
        const std::string_view text(reinterpret_cast<const char*>(message.data()), message.size());
        if (const auto code = net::relay::NormalizeCode(text)) {
            Require(net::relay::IsCanonicalCode(*code));
        }
    }
}
