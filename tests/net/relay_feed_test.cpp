/*
 * Checks the byte format of the spectator feed in both directions. Well-formed pieces are encoded,
 * decoded and, for inputs, encoded again to the same bytes, while damaged ones must be refused
 * with the exact error. The encoder is held to the same limits and answers with an empty vector
 * when it refuses. SampleInputs supplies the valid inputs, which the tests use as they are or
 * spoil in one place.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "net/relay_feed.h"
#include "net/relay_protocol.h"

namespace {

using namespace net::feed;
using Bytes = std::vector<std::uint8_t>;
using net::Command;
using net::WithCommand;

// Needs a count of at least 1, because the first and last ticks are written to. With a count of 1
// both are the same tick, but the commands go to different sides, so neither overwrites the other.
Inputs SampleInputs(std::size_t count) {
    Inputs in;
    in.firstTick = 1000;
    in.hash = 0x0123456789abcdefULL;
    for (std::size_t i = 0; i < count; ++i) {
        // The mask keeps the five key bits, so a plain input carries no command. The factor 7
        // makes the sides differ: tick 5 holds 5 and 35 & 0x1f, which is 3.
        in.ticks.push_back(
            {static_cast<net::Input>(i & 0x1f), static_cast<net::Input>((i * 7) & 0x1f)});
    }
    in.ticks[0][1] = WithCommand(0x03, Command::Reset);
    in.ticks[count - 1][0] = WithCommand(0, Command::Exit);
    return in;
}

TEST(RelayFeed, EveryKindReadsBackAsWritten) {
    const Bytes start = EncodeStart({0x00010203, 0xfeedbeef, 0});
    // Spelled out byte by byte to fix the layout, since a round trip alone would miss an error
    // made the same way in both directions. After the two magic bytes, the version and the type
    // come three numbers of four bytes, lowest byte first: 0xfeedbeef is written ef be ed fe.
    EXPECT_EQ(start, (Bytes{'K', 'f', 1, 1, 3, 2, 1, 0, 0xef, 0xbe, 0xed, 0xfe, 0, 0, 0, 0}));
    const DecodeResult s = Decode(start);
    ASSERT_TRUE(s.message);
    EXPECT_EQ(s.message->type, Type::Start);
    EXPECT_EQ(s.message->start.gameVersion, 0x00010203u);
    EXPECT_EQ(s.message->start.seed, 0xfeedbeefu);

    for (std::size_t count : {std::size_t{1}, std::size_t{2}, kMaxFeedTicks}) {
        const Inputs in = SampleInputs(count);
        const Bytes bytes = EncodeInputs(in);
        ASSERT_FALSE(bytes.empty());
        // Each tick adds two bytes, one for each side.
        EXPECT_EQ(bytes.size(), kInputsFixedSize + 2 * count);
        EXPECT_LE(bytes.size(), kMaxFeedSize);
        const DecodeResult r = Decode(bytes);
        ASSERT_TRUE(r.message) << DecodeErrorName(r.error);
        EXPECT_EQ(r.message->inputs.firstTick, in.firstTick);
        EXPECT_EQ(r.message->inputs.hash, in.hash);
        EXPECT_EQ(r.message->inputs.ticks, in.ticks);
        EXPECT_EQ(Encode(*r.message), bytes);
    }

    const Bytes end = EncodeEnd({5000, EndReason::Desync});
    const DecodeResult e = Decode(end);
    ASSERT_TRUE(e.message);
    EXPECT_EQ(e.message->end.ticks, 5000u);
    EXPECT_EQ(e.message->end.reason, EndReason::Desync);
    // Four bytes of header, four for the tick count and one for the reason.
    EXPECT_EQ(end.size(), 9u);
}

// Ties the two formats together: raising kMaxFeedTicks beyond what a relay message can carry fails
// here.
TEST(RelayFeed, TheLargestPieceFitsARelayMessage) {
    const Bytes bytes = EncodeInputs(SampleInputs(kMaxFeedTicks));
    EXPECT_FALSE(net::relay::EncodeFeed(bytes).empty());
}

TEST(RelayFeed, BadPiecesAreRefused) {
    const Bytes good = EncodeInputs(SampleInputs(3));
    auto with = [&](std::size_t at, std::uint8_t v) {
        Bytes b = good;
        b[at] = v;
        return b;
    };
    // Cuts the piece short or pads it with zeros, leaving the count byte at 3, so the size no
    // longer agrees with it.
    auto resized = [&](std::size_t size) {
        Bytes b = good;
        b.resize(size, 0);
        return b;
    };
    Bytes tickAtLimit = good;
    // Lowest byte first this reads 0x3ffffffe, and three ticks from there end at 0x40000001.
    tickAtLimit[4] = 0xfe;  // firstTick 0x3fffff..: three ticks run past the limit
    tickAtLimit[5] = 0xff;
    tickAtLimit[6] = 0xff;
    tickAtLimit[7] = 0x3f;
    Bytes startLong = EncodeStart({1, 2, 3});
    startLong.push_back(0);
    Bytes startTick = EncodeStart({1, 2, 0});
    // Bytes 12 to 15 hold the last number of a Start, which becomes 0x40000001.
    startTick[15] = 0x40;
    startTick[12] = 1;
    const Bytes end = EncodeEnd({10, EndReason::Left});
    Bytes endTick = end;
    endTick[7] = 0x41;
    // The rows also fix which check speaks first. The piece that is too long has a wrong magic as
    // well, yet must report TooLong. A count of 4 is allowed in itself, so with bytes for three
    // ticks the error is BadSize and not BadCount.
    const struct {
        const char* name;
        Bytes bytes;
        DecodeError error;
    } cases[] = {
        {"empty", {}, DecodeError::TooShort},
        {"too long", Bytes(kMaxFeedSize + 1, 'K'), DecodeError::TooLong},
        {"a relay message", {'K', 'r', 1, 1}, DecodeError::BadMagic},
        {"version 2", with(2, 2), DecodeError::OtherVersion},
        {"type 0", with(3, 0), DecodeError::BadType},
        {"type 4", with(3, 4), DecodeError::BadType},
        {"no ticks", with(8, 0), DecodeError::BadCount},
        {"too many ticks", with(8, kMaxFeedTicks + 1), DecodeError::BadCount},
        {"count above size", with(8, 4), DecodeError::BadSize},
        {"a byte missing", resized(good.size() - 1), DecodeError::BadSize},
        {"a byte over", resized(good.size() + 1), DecodeError::BadSize},
        {"inputs header only", resized(kInputsFixedSize - 1), DecodeError::BadSize},
        {"command 4", with(kInputsFixedSize + 1, 4 << net::kCommandShift), DecodeError::BadValue},
        {"command 7", with(kInputsFixedSize + 4, 0xff), DecodeError::BadValue},
        {"ticks past the limit", tickAtLimit, DecodeError::BadTick},
        {"start with a byte over", startLong, DecodeError::BadSize},
        {"start short", Bytes(startLong.begin(), startLong.end() - 2), DecodeError::BadSize},
        {"start past the limit", startTick, DecodeError::BadTick},
        {"end, reason 0", Bytes{'K', 'f', 1, 3, 10, 0, 0, 0, 0}, DecodeError::BadValue},
        {"end, reason 4", Bytes{'K', 'f', 1, 3, 10, 0, 0, 0, 4}, DecodeError::BadValue},
        {"end past the limit", endTick, DecodeError::BadTick},
        {"end short", Bytes(end.begin(), end.end() - 1), DecodeError::BadSize},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodeResult r = Decode(c.bytes);
        EXPECT_FALSE(r.message);
        EXPECT_EQ(r.error, c.error) << DecodeErrorName(r.error);
    }
}

TEST(RelayFeed, EncoderRefusesWhatMustNotBeSent) {
    Inputs none = SampleInputs(1);
    none.ticks.clear();
    EXPECT_TRUE(EncodeInputs(none).empty());
    EXPECT_TRUE(EncodeInputs(SampleInputs(kMaxFeedTicks + 1)).empty());
    Inputs badInput = SampleInputs(2);
    // Sets only the three top bits, which is command 7, the value that the decoder refuses above.
    badInput.ticks[1][1] = 0xe0;
    EXPECT_TRUE(EncodeInputs(badInput).empty());
    Inputs late = SampleInputs(2);
    // Two ticks from kMaxTick - 1 would end one past the limit. From kMaxTick - 2 they end exactly
    // on it, which is still allowed.
    late.firstTick = net::kMaxTick - 1;
    EXPECT_TRUE(EncodeInputs(late).empty());
    late.firstTick = net::kMaxTick - 2;
    EXPECT_FALSE(EncodeInputs(late).empty());
    EXPECT_TRUE(EncodeEnd({1, static_cast<EndReason>(0)}).empty());
    EXPECT_TRUE(EncodeStart({1, 2, net::kMaxTick + 1}).empty());
}

}  // namespace
