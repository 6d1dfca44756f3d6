// kestrove-relay on 127.0.0.1, in this process on a thread of its own, played
// by the test clients of relay_client.h.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <sstream>
#include <thread>

#include <unistd.h>

#include <boost/asio/post.hpp>

#include "tests/relay/relay_client.h"
#include "tools/relay/relay_server.h"

namespace {

using namespace relay_test;

// Runs a relay on a thread of its own for as long as a test needs it. Once that thread has
// started, Counts and Stop post their work to it instead of touching the server from the test's
// thread. Log stops the relay first, so the stream is read only when nothing writes to it. Take
// Counts before Log: after a stop nothing runs the posted call, and the wait for its result would
// not end.
class Relay {
public:
    explicit Relay(relay::Limits limits, std::filesystem::path web = {}) {
        relay::Config config;
        config.bindAddress = "127.0.0.1";
        // The system picks a free port, which clients learn from port(), so tests running side by
        // side do not collide.
        config.port = 0;
        config.webDir = std::move(web);
        config.limits = limits;
        m_server = std::make_unique<relay::Server>(m_io, config, m_log);
        // Start runs before the thread does, so the port is known and the server is not yet
        // shared. An empty string means success.
        const std::string error = m_server->Start();
        EXPECT_EQ(error, "");
        m_thread = std::thread([this] { m_io.run(); });
    }
    ~Relay() { Stop(); }
    void Stop() {
        // A second Stop finds the thread joined and does nothing, which lets the destructor follow
        // Log.
        if (m_thread.joinable()) {
            asio::post(m_io, [this] {
                m_server->Stop();
                // Makes run() return even if work is still pending; without it the join could wait
                // for ever.
                m_io.stop();
            });
            m_thread.join();
        }
    }
    std::uint16_t port() const { return m_server->Port(); }
    relay::Counts Counts() {
        std::promise<relay::Counts> counts;
        // Capturing the local promise by reference holds because this method waits for the value
        // before it returns.
        asio::post(m_io, [&] { counts.set_value(m_server->GetCounts()); });
        return counts.get_future().get();
    }
    // The log, once stopped.
    std::string Log() {
        Stop();
        return m_log.str();
    }

private:
    // Declared first so that it is destroyed last: the server refers to both this context and the
    // log.
    asio::io_context m_io{1};
    std::ostringstream m_log;
    std::unique_ptr<relay::Server> m_server;
    std::thread m_thread;
};

// The request and address bounds are raised because all clients of a test share one loopback
// address. The handshake time, kept feed and send queue are small, so tests that run into them
// finish soon. Tests of one bound change it on their own copy.
relay::Limits TestLimits() {
    relay::Limits limits;
    limits.requestsPer10s = 1000;
    limits.maxPerAddress = 1000;
    limits.messagesPerSecond = 100;
    limits.handshakeTimeout = 500ms;
    limits.feedRetention = 4096;
    limits.sendQueue = 16 * 1024;
    return limits;
}

Bytes Payload(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

template <class Client>
proto::Message Expect(Client& client, proto::Type type, Bytes& keep) {
    const std::optional<proto::Message> message = client.Next(keep);
    EXPECT_TRUE(message.has_value()) << "no message of type " << int(type);
    // An ASSERT needs a function that returns void, so a missing message is recorded as a failure
    // and the test goes on with an empty one. A returned payload points into `keep` and lasts
    // until the next use of that buffer.
    if (!message) {
        return {};
    }
    EXPECT_EQ(int(message->type), int(type));
    return *message;
}

// Two UDP players seated, proven and told of each other.
struct UdpMatch {
    UdpClient host;
    UdpClient joiner;
    proto::Code code{};

    explicit UdpMatch(std::uint16_t port) : host(port), joiner(port) {
        Bytes keep;
        host.Send(proto::EncodeHost(kGameVersion));
        const proto::Message room = Expect(host, proto::Type::Room, keep);
        code = room.code;
        // Sending the cookie back shows that the host receives at the address it sends from. The
        // joiner does the same below, and only then is the host told of it.
        host.Send(proto::EncodeKeepAlive(room.cookie));
        joiner.Send(proto::EncodeJoin(kGameVersion, code));
        const proto::Message seated = Expect(joiner, proto::Type::Seated, keep);
        EXPECT_EQ(seated.role, proto::Role::Joiner);
        joiner.Send(proto::EncodeKeepAlive(seated.cookie));
        // Takes PeerArrived off the host's socket; left there, it would be the first thing Plays
        // reads and make it fail.
        Expect(host, proto::Type::PeerArrived, keep);
    }

    // A packet each way arrives whole.
    bool Plays(const std::string& tag) {
        // The text differs by direction and by tag, so an echoed packet or one left from an
        // earlier call does not pass. One message is read on each side, so both sockets must be
        // drained before the call.
        const Bytes there = Payload("to joiner " + tag);
        const Bytes back = Payload("to host " + tag);
        host.Send(proto::EncodeData(there));
        joiner.Send(proto::EncodeData(back));
        Bytes keep;
        const auto atJoiner = joiner.Next(keep);
        // The comparison is finished before the host's message is read into the same `keep`.
        const bool joinerGot = atJoiner && atJoiner->type == proto::Type::PeerData &&
                               Bytes(atJoiner->payload.begin(), atJoiner->payload.end()) == there;
        const auto atHost = host.Next(keep);
        const bool hostGot = atHost && atHost->type == proto::Type::PeerData &&
                             Bytes(atHost->payload.begin(), atHost->payload.end()) == back;
        return joinerGot && hostGot;
    }
};

TEST(Relay, UdpPlayersExchangeDataAndAWebSocketSpectatorGetsTheWholeFeed) {
    Relay relay(TestLimits());
    UdpMatch match(relay.port());
    ASSERT_TRUE(match.Plays("1"));

    const Bytes early = Payload("start: seed and first tick");
    // Sent while nobody watches, so the spectator can get it only from the feed the relay has
    // kept.
    match.host.Send(proto::EncodeFeed(early));
    WsClient spectator(relay.port());
    spectator.Send(proto::EncodeWatch(kGameVersion, match.code));
    Bytes keep;
    EXPECT_EQ(Expect(spectator, proto::Type::Seated, keep).role, proto::Role::Spectator);
    // What the host sent before the spectator came, then what it sends now.
    proto::Message feed = Expect(spectator, proto::Type::PeerFeed, keep);
    EXPECT_EQ(Bytes(feed.payload.begin(), feed.payload.end()), early);
    const Bytes later = Payload("inputs of ticks 1 to 12");
    match.host.Send(proto::EncodeFeed(later));
    feed = Expect(spectator, proto::Type::PeerFeed, keep);
    EXPECT_EQ(Bytes(feed.payload.begin(), feed.payload.end()), later);
    EXPECT_TRUE(match.Plays("2"));

    // The joiner leaves: the host is told and still feeds the spectator the
    // match's last ticks; the room ends when the host leaves.
    match.joiner.Send(proto::EncodeLeave());
    EXPECT_EQ(Expect(match.host, proto::Type::PeerGone, keep).gone, proto::GoneReason::Left);
    UdpClient second(relay.port());
    second.Send(proto::EncodeJoin(kGameVersion, match.code));
    // RoomFull and not UnknownCode: the room still exists, and a joiner's leaving does not open
    // its seat to another.
    EXPECT_EQ(Expect(second, proto::Type::Error, keep).error, proto::ErrorReason::RoomFull);
    const Bytes last = Payload("the winner's tick and the end");
    match.host.Send(proto::EncodeFeed(last));
    feed = Expect(spectator, proto::Type::PeerFeed, keep);
    EXPECT_EQ(Bytes(feed.payload.begin(), feed.payload.end()), last);
    match.host.Send(proto::EncodeLeave());
    EXPECT_EQ(Expect(spectator, proto::Type::PeerGone, keep).gone, proto::GoneReason::Left);
    EXPECT_TRUE(spectator.EndedWithin(2s));
    EXPECT_EQ(relay.Counts().rooms, 0u);
    UdpClient late(relay.port());
    late.Send(proto::EncodeJoin(kGameVersion, match.code));
    // With the host gone the code itself is forgotten, so the reason changes from RoomFull.
    EXPECT_EQ(Expect(late, proto::Type::Error, keep).error, proto::ErrorReason::UnknownCode);

    // This stops the relay, so it has to follow the last exchange and the last Counts.
    const std::string log = relay.Log();
    const std::string code = proto::FormatCode(match.code);
    // Each text ends before the port, which the system chose. Only the presence of the events is
    // checked, not their order.
    for (const std::string event :
         {" opened by udp 127.0.0.1:", " joined by udp 127.0.0.1:", " watched by ws 127.0.0.1:",
          " joiner udp 127.0.0.1:", " closed: host left"}) {
        EXPECT_NE(log.find("room " + code + event), std::string::npos) << event << "\n" << log;
    }
}

TEST(Relay, AWebSocketHostPlaysAUdpJoinerAndItsLeavingEndsTheRoom) {
    Relay relay(TestLimits());
    auto host = std::make_unique<WsClient>(relay.port());
    host->Send(proto::EncodeHost(kGameVersion));
    Bytes keep;
    const proto::Message room = Expect(*host, proto::Type::Room, keep);
    // A WebSocket client gets no cookie to return, since completing the TCP handshake has already
    // shown that it receives at its address.
    EXPECT_EQ(room.cookie, 0u);
    UdpClient joiner(relay.port());
    joiner.Send(proto::EncodeJoin(kGameVersion, room.code));
    const proto::Message seated = Expect(joiner, proto::Type::Seated, keep);
    joiner.Send(proto::EncodeKeepAlive(seated.cookie));
    Expect(*host, proto::Type::PeerArrived, keep);

    const Bytes packet = Payload("keys of tick 7");
    joiner.Send(proto::EncodeData(packet));
    const proto::Message data = Expect(*host, proto::Type::PeerData, keep);
    EXPECT_EQ(Bytes(data.payload.begin(), data.payload.end()), packet);
    host->Send(proto::EncodeData(packet));
    EXPECT_EQ(Expect(joiner, proto::Type::PeerData, keep).payload.size(), packet.size());

    // No Leave message goes out. The dropped TCP connection alone must count as Left, and not as
    // TimedOut.
    host.reset();  // the socket closes
    EXPECT_EQ(Expect(joiner, proto::Type::PeerGone, keep).gone, proto::GoneReason::Left);
}

TEST(Relay, AnAddressThatHasNotAnsweredIsSentLessThanItSent) {
    relay::Limits limits = TestLimits();
    // This test waits out the handshake time, so it is shorter here than in the other tests.
    limits.handshakeTimeout = 400ms;
    Relay relay(limits);
    UdpClient host(relay.port());
    host.Send(proto::EncodeHost(kGameVersion));
    Bytes keep;
    const proto::Message room = Expect(host, proto::Type::Room, keep);
    host.Send(proto::EncodeKeepAlive(room.cookie));

    // A joiner whose address may be forged: seated, never proven.
    UdpClient forged(relay.port());
    forged.Send(proto::EncodeJoin(kGameVersion, room.code));
    Expect(forged, proto::Type::Seated, keep);
    // Forty messages in a burst stay under the 100 per second of TestLimits, so the host itself is
    // not cut off.
    for (int i = 0; i < 20; ++i) {
        host.Send(proto::EncodeData(Payload("packet " + std::to_string(i))));
        host.Send(proto::EncodeFeed(Payload("feed " + std::to_string(i))));
    }
    // The Seated answer was already read above, so anything arriving now would be match data or
    // feed sent to an unproven address.
    EXPECT_FALSE(forged.Receive(300ms).has_value());
    // Everything the relay sent to this address, which is the one Seated answer, must be smaller
    // than the Join that caused it.
    EXPECT_LT(forged.received(), forged.sent());
    EXPECT_FALSE(host.Receive(100ms).has_value()) << "the host was told of an unproven joiner";

    // Its seat frees when it stays silent, and the room lives on for a real joiner.
    std::this_thread::sleep_for(limits.handshakeTimeout + 300ms);
    UdpClient joiner(relay.port());
    joiner.Send(proto::EncodeJoin(kGameVersion, room.code));
    const proto::Message seated = Expect(joiner, proto::Type::Seated, keep);
    joiner.Send(proto::EncodeKeepAlive(seated.cookie));
    Expect(host, proto::Type::PeerArrived, keep);
}

TEST(Relay, RequestsAreRefusedWithTheReason) {
    relay::Limits limits = TestLimits();
    limits.feedRetention = 1024;
    // The budget belongs to the address, so clients on different ports share it: 2 requests by the
    // match, 4 by the cases and 6 by `greedy` use up the 12. Adding a case means changing this
    // number or the loop of six below.
    limits.requestsPer10s = 12;
    Relay relay(limits);
    UdpMatch match(relay.port());  // two requests
    Bytes keep;
    proto::Code unknown = match.code;
    // Differs from the real code in one character: a leading '0' becomes '1' and anything else
    // becomes '0'.
    unknown[0] = unknown[0] == '0' ? '1' : '0';
    struct Case {
        const char* name;
        // A function and not ready-made bytes, because the last case has to fill the feed when its
        // turn comes and not while the table is built.
        std::function<Bytes()> request;
        proto::ErrorReason error;
    };
    const Case cases[] = {
        {"unknown code", [&] { return proto::EncodeJoin(kGameVersion, unknown); },
         proto::ErrorReason::UnknownCode},
        {"other version", [&] { return proto::EncodeJoin(kGameVersion + 1, match.code); },
         proto::ErrorReason::VersionDiffers},
        {"second joiner", [&] { return proto::EncodeJoin(kGameVersion, match.code); },
         proto::ErrorReason::RoomFull},
        {"watch once the feed outgrew what is kept",
         [&] {
             // Five feeds of 300 bytes are 1500, past the 1024 kept. The beginning of the match is
             // then gone, and a new spectator could not follow it.
             for (int i = 0; i < 5; ++i) {
                 match.host.Send(proto::EncodeFeed(Bytes(300, 7)));
             }
             // The feeds and the Watch leave from different sockets, so the relay gets time to
             // take in the feeds first.
             std::this_thread::sleep_for(100ms);
             return proto::EncodeWatch(kGameVersion, match.code);
         },
         proto::ErrorReason::TooLateToWatch},
    };
    for (const Case& c : cases) {
        // A fresh client for each case, so its byte counts cover just one request and one answer.
        UdpClient client(relay.port());
        client.Send(c.request());
        const std::optional<proto::Message> answer = client.Next(keep);
        ASSERT_TRUE(answer.has_value()) << c.name;
        EXPECT_EQ(answer->type, proto::Type::Error) << c.name;
        EXPECT_EQ(answer->error, c.error) << c.name;
        EXPECT_LT(client.received(), client.sent()) << c.name;
    }
    // Twelve requests per ten seconds from one address: six made, six more
    // answered, then refused.
    UdpClient greedy(relay.port());
    for (int i = 0; i < 6; ++i) {
        greedy.Send(proto::EncodeJoin(kGameVersion, unknown));
        EXPECT_EQ(Expect(greedy, proto::Type::Error, keep).error, proto::ErrorReason::UnknownCode);
    }
    // A slow machine may have earned one more request meanwhile, not two.
    bool limited = false;
    for (int i = 0; i < 2 && !limited; ++i) {
        greedy.Send(proto::EncodeJoin(kGameVersion, unknown));
        limited = Expect(greedy, proto::Type::Error, keep).error == proto::ErrorReason::RateLimited;
    }
    EXPECT_TRUE(limited);
    // The seated players share the address that has just been limited, and their data must still
    // pass.
    EXPECT_TRUE(match.Plays("after the refusals"));
}

TEST(Relay, ASilentUdpHostEndsItsRoom) {
    relay::Limits limits = TestLimits();
    limits.idleTimeout = 600ms;
    Relay relay(limits);
    UdpMatch match(relay.port());
    Bytes keep;
    const Clock::time_point start = Clock::now();
    std::optional<proto::Message> gone;
    // The joiner keeps talking; the host says nothing more.
    while (!gone && Clock::now() - start < 3s) {
        // The joiner is already proven, so it needs no cookie here. It speaks at least every 200
        // ms, well inside the 600 ms allowed, which leaves the host as the only silent one.
        match.joiner.Send(proto::EncodeKeepAlive(0));
        gone = match.joiner.Next(keep, 200ms);
    }
    ASSERT_TRUE(gone.has_value());
    EXPECT_EQ(gone->type, proto::Type::PeerGone);
    EXPECT_EQ(gone->gone, proto::GoneReason::TimedOut);
    EXPECT_GE(Clock::now() - start, limits.idleTimeout);
    EXPECT_EQ(relay.Counts().rooms, 0u);
}

// Each bad client is cut off, and a match in another room plays on untouched.
TEST(Relay, BadClientsAreCutOffWhileAnotherRoomPlays) {
    relay::Limits limits = TestLimits();
    Relay relay(limits);
    const std::uint16_t port = relay.port();
    UdpMatch good(port);
    ASSERT_TRUE(good.Plays("before"));
    // Some clients below are cut off only by the handshake time, so the wait has to be longer: 500
    // + 1500 ms gives two seconds.
    const std::chrono::milliseconds soon = limits.handshakeTimeout + 1500ms;
    Bytes keep;

    // Whether the client was cut off, and with the error it was told, if any.
    struct Case {
        const char* name;
        std::function<bool()> run;
    };
    const auto toldThenEnded = [&](WsClient& client, proto::ErrorReason reason) {
        // The error is read first because EndedWithin throws away the messages it reads.
        const std::optional<proto::Message> told = client.Next(keep);
        const bool ok = told && told->type == proto::Type::Error && told->error == reason;
        // EndedWithin stands on the left so that it runs even when the wrong error came.
        return client.EndedWithin(soon) && ok;
    };
    const Case cases[] = {
        {"text message",
         [&] {
             WsClient client(port);
             client.SendText("hello");
             return client.EndedWithin(soon);
         }},
        {"message over the maximum",
         [&] {
             WsClient client(port);
             client.Send(Bytes(proto::kMaxMessageSize + 1, 0));
             return client.EndedWithin(soon);
         }},
        {"fragments adding up past the maximum",
         [&] {
             RawTcp raw(port);
             if (!raw.Upgrade(port)) {
                 return false;
             }
             // Two fragments of 400 bytes make 800. The case tests their sum only while the
             // maximum message size lies from 400 to 799; outside that range it would test
             // something else.
             raw.Send(Frame(0x2, Bytes(400, 1), false));
             raw.Send(Frame(0x0, Bytes(400, 1), true));
             return raw.EndedWithin(soon);
         }},
        {"unmasked frame",
         [&] {
             RawTcp raw(port);
             if (!raw.Upgrade(port)) {
                 return false;
             }
             // The payload is a valid Host message, so the missing mask is the only reason to
             // refuse it. WebSocket requires clients to mask their frames.
             raw.Send(Frame(0x2, proto::EncodeHost(kGameVersion), true, false));
             return raw.EndedWithin(soon);
         }},
        {"reserved opcode",
         [&] {
             RawTcp raw(port);
             if (!raw.Upgrade(port)) {
                 return false;
             }
             // Opcode 3 is reserved by the WebSocket standard; everything else about this frame is
             // valid.
             raw.Send(Frame(0x3, proto::EncodeHost(kGameVersion)));
             return raw.EndedWithin(soon);
         }},
        {"length past what a frame can hold",
         [&] {
             RawTcp raw(port);
             if (!raw.Upgrade(port)) {
                 return false;
             }
             // 0x82 is a final binary frame and 0xff a mask bit with length 127, which announces
             // eight length bytes. They read 2^63 - 1, and four mask bytes follow. No payload is
             // sent, so the relay has to refuse on the length alone.
             raw.Send(
                 Bytes{0x82, 0xff, 0x7f, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0, 0, 0, 0});
             return raw.EndedWithin(soon);
         }},
        {"not a relay message",
         [&] {
             WsClient client(port);
             client.Send(Payload("GET / HTTP/1.0"));
             return toldThenEnded(client, proto::ErrorReason::Malformed);
         }},
        {"Data before any request",
         [&] {
             WsClient client(port);
             // A well-formed message at the wrong time: this client has no seat yet, and it is
             // told Malformed as if the bytes were bad.
             client.Send(proto::EncodeData(Payload("x")));
             return toldThenEnded(client, proto::ErrorReason::Malformed);
         }},
        {"unknown code",
         [&] {
             WsClient client(port);
             proto::Code code = good.code;
             code[6] = code[6] == '0' ? '1' : '0';
             client.Send(proto::EncodeWatch(kGameVersion, code));
             return toldThenEnded(client, proto::ErrorReason::UnknownCode);
         }},
        {"flood over WebSocket",
         [&] {
             WsClient client(port);
             client.Send(proto::EncodeHost(kGameVersion));
             // Takes the Room answer off the stream, so the next message read is the error.
             if (!client.Next(keep)) {
                 return false;
             }
             // 300 messages back to back against 100 allowed per second. Send drops its errors, so
             // being cut off in the middle of the loop does no harm.
             for (unsigned i = 0; i < 3 * limits.messagesPerSecond; ++i) {
                 client.Send(proto::EncodeData(Payload("flood")));
             }
             return toldThenEnded(client, proto::ErrorReason::RateLimited);
         }},
        {"flood over UDP",
         [&] {
             // The flood gets a match of its own, so the good room is not the one that loses its
             // joiner.
             UdpMatch flooding(port);
             for (unsigned i = 0; i < 3 * limits.messagesPerSecond; ++i) {
                 flooding.joiner.Send(proto::EncodeData(Payload("flood")));
             }
             // The flooder is told once; its host hears that it is gone.
             bool told = false;
             // Reads on until 300 ms pass in silence, since the error may not be the first message
             // waiting.
             while (const auto message = flooding.joiner.Next(keep, 300ms)) {
                 told = told || (message->type == proto::Type::Error &&
                                 message->error == proto::ErrorReason::RateLimited);
             }
             bool gone = false;
             // Flood packets that passed before the limit reach this host first, so PeerGone is
             // looked for among all of its messages.
             while (const auto message = flooding.host.Next(keep, 300ms)) {
                 gone = gone || message->type == proto::Type::PeerGone;
             }
             return told && gone;
         }},
        {"connects and never speaks",
         [&] {
             RawTcp raw(port);
             // read() holds only what EndedWithin has gathered, so the order of the two matters.
             // Before an upgrade the client is closed without a word.
             return raw.EndedWithin(soon) && raw.read().empty();
         }},
        {"upgrades and never asks for a seat",
         [&] {
             WsClient client(port);
             // Once upgraded, a client can be given a reason, so the same silence is answered with
             // TimedOut before the close.
             return toldThenEnded(client, proto::ErrorReason::TimedOut);
         }},
        {"request head over the bound",
         [&] {
             RawTcp raw(port);
             raw.Send("GET / HTTP/1.1\r\nHost: x\r\nX-Pad: " + std::string(16 * 1024, 'a') +
                      "\r\n\r\n");
             // Either an error status or a bare close will do, as long as the request is not
             // served.
             return raw.EndedWithin(soon) && raw.read().find(" 200 ") == std::string::npos;
         }},
        {"spectator that stops reading",
         [&] {
             UdpMatch watched(port);
             // A small receive buffer on this side makes the unread feed back up into the relay's
             // own send queue sooner.
             WsClient spectator(port, 4096);
             spectator.Send(proto::EncodeWatch(kGameVersion, watched.code));
             if (!spectator.Next(keep)) {
                 return false;
             }
             // The count runs over the whole test and includes clients cut off by earlier cases,
             // so only a rise means something.
             const std::size_t before = relay.Counts().cutOff;
             const Clock::time_point end = Clock::now() + 8s;
             bool cut = false;
             // The host feeds at what its rate allows; the spectator reads nothing.
             while (!cut && Clock::now() < end) {
                 // Ten feeds every 125 ms are at most 80 a second, under the 100 allowed, so it is
                 // not the host that gets cut off.
                 for (int i = 0; i < 10; ++i) {
                     watched.host.Send(proto::EncodeFeed(Bytes(proto::kMaxPayload, 3)));
                 }
                 std::this_thread::sleep_for(125ms);
                 // Asks the relay and not the spectator, because reading from the spectator would
                 // empty the very queue that has to fill.
                 cut = relay.Counts().cutOff > before;
             }
             // Its room plays on without it.
             return cut && watched.Plays("after the spectator") && spectator.EndedWithin(soon);
         }},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(c.run()) << c.name;
        // Run after every case, so a failure names the client that disturbed the other room.
        EXPECT_TRUE(good.Plays(c.name)) << "after " << c.name;
    }
    // At least one and not exactly one, since rooms opened by the cases may still be there.
    EXPECT_GE(relay.Counts().rooms, 1u);
    const std::string log = relay.Log();
    // The good room closes only when the relay stops.
    const std::string closed = "room " + proto::FormatCode(good.code) + " closed: ";
    const std::size_t at = log.find(closed);
    const std::string stops = closed + "the relay stops";
    // Looks at the first closing of the good room; any reason but the relay's own stop means a bad
    // client brought it down.
    EXPECT_EQ(log.compare(at, stops.size(), stops), 0) << log;
    EXPECT_EQ(log.find(closed, at + 1), std::string::npos) << log;
}

TEST(Relay, ServesTheBrowserBuildAndNothingElse) {
    const std::filesystem::path root = std::filesystem::temp_directory_path() /
                                       ("kestrove-relay-web-" + std::to_string(::getpid()));
    // The process number in the name keeps test programs that run at the same time out of each
    // other's files.
    std::filesystem::create_directories(root / "web");
    const std::string page = "<!doctype html><title>Kestrove</title>\n";
    std::ofstream(root / "web" / "index.html") << page;
    std::ofstream(root / "web" / "kestrove.wasm") << "wasm";
    // This file and the next three must not be served: a hidden name, a type that is not offered,
    // a file outside the web directory and a link inside that leads to it.
    std::ofstream(root / "web" / ".hidden.txt") << "hidden";
    std::ofstream(root / "web" / "notes.md") << "notes";
    std::ofstream(root / "secret.txt") << "secret";
    std::filesystem::create_symlink(root / "secret.txt", root / "web" / "link.txt");

    Relay relay(TestLimits(), root / "web");
    const auto fetch = [&](const std::string& request) {
        RawTcp raw(relay.port());
        raw.Send(request);
        // The answer is read until the connection closes, so each request takes a new connection
        // and the relay has to close it after answering.
        EXPECT_TRUE(raw.EndedWithin(2s)) << request;
        return raw.read();
    };
    const std::string index = fetch("GET / HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_TRUE(index.starts_with("HTTP/1.1 200 OK\r\n")) << index;
    EXPECT_NE(index.find("Content-Type: text/html; charset=utf-8\r\n"), std::string::npos);
    // Nothing may stand between the blank line and the page or after it, so the body is compared
    // whole.
    EXPECT_TRUE(index.ends_with("\r\n\r\n" + page)) << index;
    const std::string head = fetch("HEAD /index.html HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_TRUE(head.starts_with("HTTP/1.1 200 OK\r\n")) << head;
    EXPECT_NE(head.find("Content-Length: " + std::to_string(page.size()) + "\r\n"),
              std::string::npos);
    // HEAD announces the page's length as GET would but ends at the blank line, with no body.
    EXPECT_TRUE(head.ends_with("\r\n\r\n")) << head;
    // The query after the question mark must not take part in finding the file.
    EXPECT_NE(fetch("GET /kestrove.wasm?v=1 HTTP/1.1\r\n\r\n").find("application/wasm"),
              std::string::npos);

    struct Refused {
        const char* target;
        const char* status;
    };
    // Ways out of the directory written plainly, percent-encoded, with a doubled slash and with a
    // backslash, and then files inside it that are not offered.
    const Refused refused[] = {
        {"/../secret.txt", "404"},     {"/web/../../secret.txt", "404"},
        {"/%2e%2e/secret.txt", "404"}, {"/..%2fsecret.txt", "404"},
        {"/.hidden.txt", "404"},       {"/notes.md", "404"},
        {"/link.txt", "404"},          {"//etc/passwd", "404"},
        {"/missing.html", "404"},      {"/index.html\\..", "404"},
    };
    for (const Refused& r : refused) {
        const std::string answer =
            fetch(std::string("GET ") + r.target + " HTTP/1.1\r\nHost: x\r\n\r\n");
        EXPECT_TRUE(answer.starts_with(std::string("HTTP/1.1 ") + r.status)) << r.target << answer;
        // Several targets contain this word themselves, so the answer may not repeat the requested
        // path either.
        EXPECT_EQ(answer.find("secret"), std::string::npos) << r.target;
    }
    const std::string post = fetch("POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n");
    EXPECT_TRUE(post.starts_with("HTTP/1.1 405")) << post;
    std::filesystem::remove_all(root);
}

TEST(Relay, BoundsConnectionsPerAddress) {
    relay::Limits limits = TestLimits();
    limits.maxPerAddress = 2;
    Relay relay(limits);
    // The first two clients stay open to the end of the test and use up both places. Their
    // constructors would throw if the relay turned them away.
    WsClient first(relay.port());
    WsClient second(relay.port());
    // The connect itself can succeed, because the system accepts it before the relay does; the
    // refusal shows as a close.
    RawTcp third(relay.port());
    EXPECT_TRUE(third.EndedWithin(1s));
    // A UDP client counts too.
    UdpClient udp(relay.port());
    udp.Send(proto::EncodeHost(kGameVersion));
    Bytes keep;
    // Unlike the TCP client, which was closed without a word, a UDP client over the bound gets an
    // error, with the same reason as for too many requests.
    EXPECT_EQ(Expect(udp, proto::Type::Error, keep).error, proto::ErrorReason::RateLimited);
}

}  // namespace
