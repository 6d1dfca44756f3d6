/*
 * Drives the relay client, the feed replay and whole matches on a made-up clock, with no real
 * network. The client tests hand encoded relay messages to Receive, move time with Update, and
 * read what the client wants to send from TakeOutgoing. The feed tests turn toy game ticks into
 * pieces, lose some, and replay the rest in a second game. The last test joins two computer
 * players and a spectator through one FakeRelay and compares their state hashes. Time is passed in
 * as a number, so the order of calls and their times decide each result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <vector>

#include "fake_relay.h"
#include "game/computer.h"
#include "game/input.h"
#include "net/linked_player.h"
#include "net/net_game.h"
#include "net/relay_client.h"
#include "net/relay_link.h"
#include "toy_game.h"

namespace {

using namespace net;
using Bytes = std::vector<std::uint8_t>;

Bytes FromRelay(relay::Message m) {
    return relay::Encode(m);
}

// The code must be one that NormalizeCode accepts, because its optional result is dereferenced
// unchecked. The same holds for Config.
Bytes Room(const char* code, std::uint32_t cookie) {
    relay::Message m;
    m.type = relay::Type::Room;
    m.code = *relay::NormalizeCode(code);
    m.cookie = cookie;
    return FromRelay(m);
}

Bytes Seated(relay::Role role, std::uint32_t cookie) {
    relay::Message m;
    m.type = relay::Type::Seated;
    m.role = role;
    m.cookie = cookie;
    return FromRelay(m);
}

Bytes Gone(relay::GoneReason reason) {
    relay::Message m;
    m.type = relay::Type::PeerGone;
    m.gone = reason;
    return FromRelay(m);
}

Bytes Refusal(relay::ErrorReason reason) {
    relay::Message m;
    m.type = relay::Type::Error;
    m.error = reason;
    return FromRelay(m);
}

Bytes Simple(relay::Type type) {
    relay::Message m;
    m.type = type;
    return FromRelay(m);
}

Bytes Carrying(relay::Type type, const Bytes& payload) {
    relay::Message m;
    m.type = type;
    m.payload = payload;
    return FromRelay(m);
}

// Reads client messages back and fails the test on one that DecodeFromClient refuses. The bytes
// are copied into keep, which the caller owns, so a payload that refers to them stays readable
// after TakeOutgoing's result is gone. The next call with the same keep replaces them, so look at
// a payload before decoding again.
std::vector<relay::Message> Decoded(const std::vector<Bytes>& sent, std::vector<Bytes>& keep) {
    keep = sent;
    std::vector<relay::Message> out;
    for (const Bytes& b : keep) {
        const relay::DecodeResult r = relay::DecodeFromClient(b);
        EXPECT_TRUE(r.message) << relay::DecodeErrorName(r.error);
        if (r.message) {
            out.push_back(*r.message);
        }
    }
    return out;
}

RelayClientConfig Config(RelayRole role, const char* code = "7KQ2M9X") {
    RelayClientConfig c;
    c.role = role;
    c.gameVersion = 0x010203;
    c.code = *relay::NormalizeCode(code);
    return c;
}

TEST(RelayClient, HostGetsACodeWaitsAndCarriesPackets) {
    RelayClient host(Config(RelayRole::Host));
    std::vector<Bytes> keep;
    // The first Update sends the request at once and starts the half-second count: nothing at
    // 1499, the next request at 1500.
    host.Update(1000);
    auto sent = Decoded(host.TakeOutgoing(), keep);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, relay::Type::Host);
    EXPECT_EQ(sent[0].gameVersion, 0x010203u);
    // An unanswered request goes out again every half second.
    host.Update(1499);
    EXPECT_TRUE(host.TakeOutgoing().empty());
    host.Update(1500);
    EXPECT_EQ(Decoded(host.TakeOutgoing(), keep).at(0).type, relay::Type::Host);

    host.Receive(Room("ABCDEFG", 0xc0ffee), 1600);
    EXPECT_EQ(host.Phase(), RelayPhase::Waiting);
    ASSERT_TRUE(host.HasCode());
    EXPECT_EQ(relay::FormatCode(host.Code()), "ABCDEFG");
    // The cookie goes back at once: it proves the address to the relay.
    sent = Decoded(host.TakeOutgoing(), keep);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, relay::Type::KeepAlive);
    EXPECT_EQ(sent[0].cookie, 0xc0ffeeu);
    // A second room (an answer to the resent request) changes nothing.
    host.Receive(Room("ZZZZZZZ", 1), 1610);
    EXPECT_EQ(relay::FormatCode(host.Code()), "ABCDEFG");
    EXPECT_EQ(host.Dropped(), 1u);

    // No packet goes out before a player is there.
    host.SendData(Bytes{1, 2, 3}, 1700);
    EXPECT_TRUE(host.TakeOutgoing().empty());
    // While it waits it says it is still there, with the cookie, every second.
    host.Update(2599);
    EXPECT_TRUE(host.TakeOutgoing().empty());
    // The cookie went out at 1600, so the next keep-alive is due at 2600. The refused SendData at
    // 1700 must not count as traffic, or this one would come late.
    host.Update(2600);
    sent = Decoded(host.TakeOutgoing(), keep);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].cookie, 0xc0ffeeu);

    host.Receive(Simple(relay::Type::PeerArrived), 3000);
    EXPECT_EQ(host.Phase(), RelayPhase::Connected);
    host.SendData(Bytes{1, 2, 3}, 3010);
    sent = Decoded(host.TakeOutgoing(), keep);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, relay::Type::Data);
    EXPECT_EQ(Bytes(sent[0].payload.begin(), sent[0].payload.end()), (Bytes{1, 2, 3}));
    // Two packets taken together must come out as two entries in order of arrival, not joined into
    // one.
    host.Receive(Carrying(relay::Type::PeerData, {9, 8}), 3020);
    host.Receive(Carrying(relay::Type::PeerData, {7}), 3021);
    EXPECT_EQ(host.TakeReceived(), (std::vector<Bytes>{{9, 8}, {7}}));
    // Busy sending, it needs no keep-alive.
    for (Ms t = 3100; t < 6000; t += 100) {
        // Sending before Update means that the last message is zero milliseconds old whenever
        // Update looks, so a keep-alive is not due although the loop covers almost three seconds.
        // The queue is left to fill and is read once afterwards.
        host.SendData(Bytes{5}, t);
        host.Update(t);
    }
    for (const auto& m : Decoded(host.TakeOutgoing(), keep)) {
        EXPECT_EQ(m.type, relay::Type::Data);
    }
    host.Receive(Gone(relay::GoneReason::Left), 6000);
    EXPECT_EQ(host.Phase(), RelayPhase::Ended);
    EXPECT_EQ(host.EndText(), "The other player has left.");
}

// Each row gives a fresh client one answer to its request and names the phase it must be in
// afterwards. An answer that does not fit the role leaves the client asking, so a stray message
// can neither seat it nor end it.
TEST(RelayClient, JoinerAndSpectatorTakeOnlyTheirOwnSeats) {
    struct Case {
        RelayRole role;
        Bytes answer;
        RelayPhase phase;
    };
    const Case cases[] = {
        {RelayRole::Join, Seated(relay::Role::Joiner, 5), RelayPhase::Connected},
        {RelayRole::Join, Seated(relay::Role::Spectator, 5), RelayPhase::Asking},
        {RelayRole::Join, Room("ABCDEFG", 5), RelayPhase::Asking},
        {RelayRole::Join, Carrying(relay::Type::PeerData, {1}), RelayPhase::Asking},
        {RelayRole::Join, Simple(relay::Type::PeerArrived), RelayPhase::Asking},
        {RelayRole::Watch, Seated(relay::Role::Spectator, 5), RelayPhase::Connected},
        {RelayRole::Watch, Seated(relay::Role::Joiner, 5), RelayPhase::Asking},
        {RelayRole::Watch, Carrying(relay::Type::PeerFeed, {1}), RelayPhase::Asking},
        {RelayRole::Host, Seated(relay::Role::Joiner, 5), RelayPhase::Asking},
        // Bytes that are no message from the relay at all.
        {RelayRole::Join, relay::EncodeJoin(1, *relay::NormalizeCode("7KQ2M9X")),
         RelayPhase::Asking},
        {RelayRole::Join, Bytes{'K', 'r', 1, 0x82, 1}, RelayPhase::Asking},
    };
    for (const Case& c : cases) {
        RelayClient client(Config(c.role));
        client.Update(0);
        std::vector<Bytes> keep;
        const auto request = Decoded(client.TakeOutgoing(), keep);
        ASSERT_EQ(request.size(), 1u);
        // The host is skipped here because it asks for a code instead of naming one.
        if (c.role != RelayRole::Host) {
            EXPECT_EQ(relay::FormatCode(request[0].code), "7KQ2M9X");
        }
        client.Receive(c.answer, 10);
        // The pointer difference prints the row's index, which tells the rows apart when one
        // fails.
        EXPECT_EQ(client.Phase(), c.phase) << &c - cases;
        EXPECT_TRUE(client.TakeReceived().empty());
        // An unfitting answer is counted as dropped exactly once, and the one that seats the
        // client is not counted.
        EXPECT_EQ(client.Dropped(), c.phase == RelayPhase::Asking ? 1u : 0u);
    }
}

TEST(RelayClient, EveryRefusalEndsWithItsSentence) {
    for (int reason = 1; reason <= 8; ++reason) {
        RelayClient client(Config(RelayRole::Join));
        client.Update(0);
        client.Receive(Refusal(static_cast<relay::ErrorReason>(reason)), 5);
        EXPECT_EQ(client.Phase(), RelayPhase::Ended);
        EXPECT_EQ(client.EndText(), relay::ErrorText(static_cast<relay::ErrorReason>(reason)));
        ASSERT_TRUE(client.Error());
        // Ended, it sends nothing more.
        client.TakeOutgoing();
        client.Update(3000);
        client.SendData(Bytes{1}, 3000);
        EXPECT_TRUE(client.TakeOutgoing().empty());
    }
    RelayClient client(Config(RelayRole::Join));
    client.Update(0);
    client.Receive(Seated(relay::Role::Joiner, 1), 5);
    // An error ends a client that already has its seat too, not only one that is still asking.
    client.Receive(Refusal(relay::ErrorReason::TimedOut), 5);
    EXPECT_EQ(client.EndText(), "The relay heard nothing for too long.");
}

TEST(RelayClient, SilentRelayIsGivenUpAfterFiveSeconds) {
    RelayClient client(Config(RelayRole::Watch));
    int requests = 0;
    // The clock starts at 100, so the wait must be measured from the first Update and not from
    // zero. The extra second at the end shows that nothing more is sent after giving up.
    for (Ms t = 100; t <= 100 + kRelayGiveUpMs + 1000; t += 10) {
        client.Update(t);
        requests += static_cast<int>(client.TakeOutgoing().size());
    }
    EXPECT_EQ(client.Phase(), RelayPhase::Ended);
    EXPECT_EQ(client.EndText(), "The relay does not answer.");
    // With a request every 500 ms and an end after 5000, requests go out at 100, 600 and so on up
    // to 4600, which makes ten. At 5100 the client ends instead of asking an eleventh time.
    EXPECT_EQ(requests, static_cast<int>(kRelayGiveUpMs / kRelayAskEveryMs));
}

TEST(RelayClient, LeavingTellsTheRelayAndEndsQuietly) {
    RelayClient client(Config(RelayRole::Join));
    client.Update(0);
    client.Receive(Seated(relay::Role::Joiner, 1), 5);
    // Empties the queue first, so that what follows can only come from Leave. The loop below
    // accepts several Leave messages but no other type.
    client.TakeOutgoing();
    client.Leave();
    std::vector<Bytes> keep;
    const auto sent = Decoded(client.TakeOutgoing(), keep);
    ASSERT_FALSE(sent.empty());
    for (const auto& m : sent) {
        EXPECT_EQ(m.type, relay::Type::Leave);
    }
    EXPECT_EQ(client.Phase(), RelayPhase::Ended);
    // An empty text sets the player's own leaving apart from the ends that have a reason to show.
    EXPECT_TRUE(client.EndText().empty());
}

// The toy game's confirmed ticks as a host would see them.
std::vector<ConfirmedTick> ToyTicks(std::uint32_t seed, Tick count) {
    ToyGame game;
    game.BeginMatch(seed);
    // The keys come from the match seed as well, and the standard fixes the output of mt19937, so
    // one seed gives the same ticks on each run.
    std::mt19937 keys(seed);
    std::vector<ConfirmedTick> ticks;
    for (Tick t = 0; t < count; ++t) {
        // The mask keeps the five low bits and leaves the command bits clear for WithCommand.
        // Elements in braces are evaluated left to right, so the first key belongs to side 0.
        std::array<Input, 2> in{static_cast<Input>(keys() & 0x1f),
                                static_cast<Input>(keys() & 0x1f)};
        // Puts a New command on ticks 5, 102, 199 and so on, for side 1, 0, 1 in turn, so the
        // replay has to carry commands as well as keys.
        if (t % 97 == 5) {
            in[t % 2] = WithCommand(in[t % 2], Command::New);
        }
        game.Step(in);
        // The hash is taken after Step, so it describes the state once tick t has been played.
        ticks.push_back({t, in, game.HashState()});
    }
    return ticks;
}

// Pieces of feed for the ticks, as the host sends them over a run of time.
std::vector<Bytes> FeedOf(const std::vector<ConfirmedTick>& ticks, std::uint32_t seed,
                          int ticksPerWake) {
    FeedWriter writer(7, seed);
    std::vector<Bytes> pieces;
    Ms now = 0;
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        writer.Add(ticks[i]);
        // Ticks are added one by one but taken only on a wake. For 1000 ticks and 600 per wake,
        // the writer is asked at ticks 0 and 600, and the last 399 are left for Finish.
        if (static_cast<int>(i) % ticksPerWake == 0) {
            // The clock moves 80 ms for each tick of the wake, so the writer sees the same pace
            // whether it is asked often or seldom.
            now += 80 * static_cast<Ms>(ticksPerWake);
            for (auto& p : writer.Take(now)) {
                pieces.push_back(std::move(p));
            }
        }
    }
    for (auto& p : writer.Finish(feed::EndReason::Left)) {
        pieces.push_back(std::move(p));
    }
    return pieces;
}

TEST(RelayFeedPlay, SpectatorReplaysTheMatchThroughLostPieces) {
    const std::uint32_t seed = 4242;
    const std::vector<ConfirmedTick> ticks = ToyTicks(seed, 1000);
    struct Case {
        const char* name;
        int ticksPerWake;
        int dropEvery;  // lose every n-th piece; 0 for none
    };
    const Case cases[] = {
        {"every tick", 1, 0},
        {"bursts", 37, 0},
        {"a longer burst than a piece holds", 600, 0},
        {"every third piece lost", 1, 3},
        {"every other piece lost", 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Bytes> pieces = FeedOf(ticks, seed, c.ticksPerWake);
        // The limit is checked before anything is dropped, so a burst must have been split into
        // pieces of legal size.
        for (const Bytes& p : pieces) {
            ASSERT_LE(p.size(), feed::kMaxFeedSize);
        }
        ToyGame game;
        FeedPlayer player(game);
        int n = 0;
        for (const Bytes& p : pieces) {
            // The first Start and the End come twice or more; they are never all lost.
            if (c.dropEvery == 0 || ++n % c.dropEvery != 0) {
                player.Receive(p);
            }
            // Plays until the player has nothing ready, so after each piece the replay is as far
            // as the feed allows. A lost piece leaves it waiting for a later one that repeats the
            // ticks.
            while (player.PlayTick()) {
            }
        }
        EXPECT_TRUE(player.Failure().empty()) << player.Failure();
        EXPECT_TRUE(player.Finished());
        EXPECT_EQ(player.Played(), 1000u);
        EXPECT_EQ(game.HashState(), ticks.back().hash);
        // Without this, a player that compared no hashes would pass as well.
        EXPECT_GT(player.HashesChecked(), 0u);
    }
}

TEST(RelayFeedPlay, GapsAndWrongStatesStopTheReplayWithAReason) {
    const std::uint32_t seed = 99;
    const std::vector<ConfirmedTick> ticks = ToyTicks(seed, 200);
    const std::vector<Bytes> pieces = FeedOf(ticks, seed, 1);
    {
        // Several pieces in a row lost: more than the repeats cover.
        ToyGame game;
        FeedPlayer player(game);
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            // Pieces 10 to 20 are lost, eleven in a row. The End still arrives, yet the replay
            // must not count as finished, since ticks are missing before it.
            if (i < 10 || i > 20) {
                player.Receive(pieces[i]);
            }
            while (player.PlayTick()) {
            }
        }
        EXPECT_NE(player.Failure().find("The feed lost ticks"), std::string::npos)
            << player.Failure();
        EXPECT_FALSE(player.Finished());
    }
    {
        // A spectator whose game goes its own way is caught by the host's hashes.
        ToyGame game;
        game.faultAtTick = 50;
        FeedPlayer player(game);
        for (const Bytes& p : pieces) {
            player.Receive(p);
            while (player.PlayTick()) {
            }
        }
        EXPECT_NE(player.Failure().find("went apart"), std::string::npos) << player.Failure();
        // A piece of inputs holds one hash for several ticks, so the fault at tick 50 may show a
        // little later. The bound allows fewer than 20 ticks beyond it.
        EXPECT_LT(player.Played(), 70u);
    }
    {
        // Inputs before any Start are not played; feed of another kind is dropped.
        ToyGame game;
        FeedPlayer player(game);
        const auto inputs = std::find_if(pieces.begin(), pieces.end(), [](const Bytes& p) {
            const feed::DecodeResult r = feed::Decode(p);
            return r.message && r.message->type == feed::Type::Inputs;
        });
        // The iterator is dereferenced next, so the test must stop here if the feed holds no
        // inputs.
        ASSERT_NE(inputs, pieces.end());
        player.Receive(*inputs);
        player.Receive(relay::EncodeLeave());
        EXPECT_FALSE(player.PlayTick());
        EXPECT_EQ(player.Dropped(), 2u);
        // A Start whose last field is 5 instead of 0 is a failure with a reason, while the two
        // pieces above were merely dropped and counted.
        player.Receive(feed::EncodeStart({7, seed, 5}));
        EXPECT_NE(player.Failure().find("began before"), std::string::npos);
    }
}

// A computer player's whole side: its game, its keys, its link to the relay.
struct Side {
    // The order of these members matters: net is built from game, and player from net and link.
    // C++ initialises members in the order of declaration and destroys them in reverse, so moving
    // one could hand a constructor something not yet built.
    GameState game;
    CNetGame net{game};
    CComputerPlayer computer;
    CRelayMatchLink link;
    LinkedPlayer player;
    // The match test uses the index as the tick number, so entry 0 must be tick 0 with no gaps
    // after it.
    std::vector<ConfirmedTick> confirmed;

    Side(FakeRelay& relay, int id, RelayRole role, const relay::Code& code, ComputerLevel level,
         std::uint32_t seed)
        : computer(role == RelayRole::Host ? 0 : 1, level),
          link(std::make_unique<FakeTransport>(relay, id), Cfg(role, code), "fake:1", seed),
          player(net, link, Peer(role, seed, id)) {}

    static RelayClientConfig Cfg(RelayRole role, const relay::Code& code) {
        RelayClientConfig c;
        c.role = role;
        c.gameVersion = 5;
        c.code = code;
        return c;
    }
    // Token and nonce are made from the id, so the two sides differ: 0x1001 and 0x2001 for the
    // host, 0x1002 and 0x2002 for the joiner.
    static PeerConfig Peer(RelayRole role, std::uint32_t seed, int id) {
        PeerConfig c;
        c.bHost = role == RelayRole::Host;
        c.gameVersion = 5;
        c.seed = seed;
        c.token = 0x1000 + static_cast<std::uint32_t>(id);
        c.nonce = 0x2000 + static_cast<std::uint32_t>(id);
        return c;
    }
    void Step(Ms now) {
        for (const ConfirmedTick& t :
             player.Step(now, [&] { return Input{InputOf(computer.Decide(game))}; })) {
            confirmed.push_back(t);
        }
    }
    // Finds a confirmed tick with a winner, but only among the latest kHistory ones: a win at tick
    // 100 stops counting once 100 + kHistory ticks are confirmed. The caller therefore asks after
    // each step and keeps the first answer.
    std::optional<Tick> Winner() const {
        for (const ConfirmedTick& t : confirmed) {
            if (net.EventsAt(t.tick).winners.count > 0 && t.tick + kHistory > confirmed.size()) {
                return t.tick;
            }
        }
        return std::nullopt;
    }
};

// Two computers play a whole game through the relay while a spectator who
// came late watches: both players confirm the same state at every tick, and
// the spectator's replay ends in the state they ended in.
TEST(RelayMatch, PlayersAndSpectatorSeeOneGame) {
    struct Case {
        const char* name;
        double loss;
        std::uint32_t seed;
        Ms spectatorComesAt;
    };
    const Case cases[] = {
        {"clean line", 0, 21, 5000},
        {"5% of messages lost each way", 0.05, 22, 10000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeRelay relay(c.loss, c.seed);
        Side host(relay, 1, RelayRole::Host, {}, ComputerLevel::Hard, c.seed);
        std::optional<Side> joiner;
        GameState watchedGame;
        CNetGame watchedNet(watchedGame);
        std::optional<CRelayWatch> watch;
        std::optional<Tick> winner;
        bool hostLeft = false;
        Ms now = 1;
        // Gives up after 30 simulated minutes in steps of 5 ms, so a match that gets stuck fails
        // at the check for a winner instead of running forever.
        for (; now < 30 * 60 * 1000; now += 5) {
            host.Step(now);
            // The joiner can be built only when the relay has given the host its code. Its seed is
            // 0 and not the host's, so the two sides are not equal merely by how they were set up.
            if (!joiner && host.link.Client().HasCode()) {
                joiner.emplace(relay, 2, RelayRole::Join, host.link.Client().Code(),
                               ComputerLevel::Easy, 0);
            }
            if (joiner) {
                joiner->Step(now);
            }
            if (!watch && now >= c.spectatorComesAt) {
                watch.emplace(std::make_unique<FakeTransport>(relay, 3), watchedNet,
                              Side::Cfg(RelayRole::Watch, host.link.Client().Code()), "fake:1");
            }
            if (watch) {
                watch->Pump(now);
            }
            if (!winner) {
                winner = host.Winner();
            }
            // The host leaves once the other side has confirmed the winning tick too.
            if (winner && !hostLeft && joiner && joiner->confirmed.size() > *winner) {
                hostLeft = true;
                host.player.Leave(now);
            }
            // A failed replay ends the loop too, so the reason is reported at once and not after
            // the full time.
            if (hostLeft && watch && (watch->Finished() || !watch->Failure().empty()) &&
                joiner->player.Ended()) {
                break;
            }
        }
        ASSERT_TRUE(winner) << "no winner after " << host.confirmed.size() << " ticks";
        ASSERT_TRUE(joiner && watch);
        EXPECT_TRUE(watch->Failure().empty()) << watch->Failure();
        EXPECT_TRUE(watch->Finished())
            << watch->Player().Played() << " of " << watch->Player().Known();
        EXPECT_EQ(joiner->player.EndText(), "The other player has left.");

        // The two sides may stop at different lengths when the host leaves, so only the ticks that
        // both confirmed are compared.
        const std::size_t n = std::min(host.confirmed.size(), joiner->confirmed.size());
        ASSERT_GT(n, *winner);
        for (std::size_t i = 0; i < n; ++i) {
            ASSERT_EQ(host.confirmed[i].inputs, joiner->confirmed[i].inputs) << i;
            ASSERT_EQ(host.confirmed[i].hash, joiner->confirmed[i].hash) << i;
        }
        // The spectator played every confirmed tick the host fed it, and ends in its state.
        const Tick fed = watch->Player().Played();
        ASSERT_GT(fed, *winner);
        ASSERT_LE(fed, n);
        // After fed ticks the last one played has index fed - 1. The check above that fed is
        // greater than the winning tick also keeps this index from going below zero.
        EXPECT_EQ(watchedNet.HashState(), host.confirmed[fed - 1].hash);
        EXPECT_EQ(watchedGame.g_bGameOver, 1);
        // Half the usual number of hashes is enough, which leaves room for lost pieces but still
        // fails a replay that hardly checks.
        EXPECT_GT(watch->Player().HashesChecked(), fed / kFeedEveryTicks / 2);
    }
}

}  // namespace
