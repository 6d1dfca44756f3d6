/*
 * Pins down the relay wire format and the room codes by building messages from literal bytes and
 * comparing them with what the decoder and encoder make of them. Small builders compose two
 * tables: good messages, which must decode, encode back to the same bytes and be accepted in one
 * direction only, and bad ones, which must fail with one stated error. The other tests cover what
 * the encoder refuses, the size of answers, typed and random codes, and the texts shown for each
 * reason. The tests share no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "net/relay_protocol.h"

namespace {

using namespace net::relay;
using Bytes = std::vector<std::uint8_t>;

// The four bytes at the front of a message: magic, protocol version 1, type. As literals they stay
// put when the protocol's own constants change, so such a change fails the tests.
Bytes Header(std::uint8_t type) {
    return {'K', 'r', 1, type};
}

// The first argument is a copy that grows and is returned, so calls nest and a named array such as
// packet can be used in several rows.
Bytes Cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes Str(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// Low byte first: 0x01020304 becomes 04 03 02 01.
Bytes Le32(std::uint32_t v) {
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
            static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
}

// Also cuts when size is smaller than the input: "join a byte short" drops the last zero of a full
// request this way.
Bytes PadTo(Bytes b, std::size_t size) {
    b.resize(size, 0);
    return b;
}

// A request as a client writes it: version, code, zeros to 64 bytes.
Bytes Request(std::uint8_t type, std::uint32_t version, const std::string& code) {
    // The header takes bytes 0 to 3, the version 4 to 7 and a seven-character code 8 to 14; with
    // an empty code the zeros start at 8.
    return PadTo(Cat(Cat(Header(type), Le32(version)), Str(code)), kRequestSize);
}

// What the bytes of one message must decode to. Table rows fill the members by position, so a new
// field belongs at the end or every row has to change.
struct Good {
    const char* name;
    Bytes bytes;
    Type type;
    std::uint32_t gameVersion = 0;
    std::string code;
    std::uint32_t cookie = 0;
    // Length only; the content is compared with bytes from offset 4 on.
    std::size_t payload = 0;
    int small = 0;  // role, gone or error reason
};

// Payload content is free: a packet, a single zero and a run of zeros all pass. Lengths 1 and
// kMaxPayload are the accepted ends; 0 and kMaxPayload + 1 are in the table of refused messages.
std::vector<Good> GoodMessages() {
    const Bytes packet = {'K', 'v', 1, 5, 9, 9};
    return {
        {"host", Request(0x01, 0x01020304, ""), Type::Host, 0x01020304, ""},
        {"join", Request(0x02, 7, "7KQ2M9X"), Type::Join, 7, "7KQ2M9X"},
        {"watch", Request(0x03, 7, "0000000"), Type::Watch, 7, "0000000"},
        {"data", Cat(Header(0x04), packet), Type::Data, 0, "", 0, packet.size()},
        {"data of one byte", Cat(Header(0x04), {0}), Type::Data, 0, "", 0, 1},
        {"data at the limit", PadTo(Header(0x04), 4 + kMaxPayload), Type::Data, 0, "", 0,
         kMaxPayload},
        {"feed", Cat(Header(0x05), {'K', 'f', 1, 1}), Type::Feed, 0, "", 0, 4},
        {"leave", Header(0x06), Type::Leave, 0, ""},
        {"keep alive", Cat(Header(0x07), Le32(0xcafef00d)), Type::KeepAlive, 0, "", 0xcafef00d},
        {"room", Cat(Cat(Header(0x81), Str("ZZZZZZZ")), Le32(99)), Type::Room, 0, "ZZZZZZZ", 99},
        {"seated joiner", Cat(Cat(Header(0x82), {1}), Le32(5)), Type::Seated, 0, "", 5, 0, 1},
        {"seated spectator", Cat(Cat(Header(0x82), {2}), Le32(6)), Type::Seated, 0, "", 6, 0, 2},
        {"peer arrived", Header(0x83), Type::PeerArrived, 0, ""},
        {"peer data", Cat(Header(0x84), packet), Type::PeerData, 0, "", 0, packet.size()},
        {"peer feed", Cat(Header(0x85), {1, 2, 3}), Type::PeerFeed, 0, "", 0, 3},
        {"peer gone, left", Cat(Header(0x86), {1}), Type::PeerGone, 0, "", 0, 0, 1},
        {"peer gone, timed out", Cat(Header(0x86), {2}), Type::PeerGone, 0, "", 0, 0, 2},
        {"error, unknown code", Cat(Header(0x87), {1}), Type::Error, 0, "", 0, 0, 1},
        {"error, timed out", Cat(Header(0x87), {8}), Type::Error, 0, "", 0, 0, 8},
    };
}

TEST(RelayProtocol, GoodMessagesReadAndWriteBackByteForByte) {
    for (const Good& g : GoodMessages()) {
        SCOPED_TRACE(g.name);
        const DecodeResult r = Decode(g.bytes);
        // Has to be an ASSERT, since the message is dereferenced next.
        ASSERT_TRUE(r.message) << DecodeErrorName(r.error);
        const Message& m = *r.message;
        EXPECT_EQ(m.type, g.type);
        // Version, role and reasons are compared only for the types that carry them.
        switch (m.type) {
            case Type::Host:
            case Type::Join:
            case Type::Watch:
                EXPECT_EQ(m.gameVersion, g.gameVersion);
                break;
            case Type::Seated:
                EXPECT_EQ(static_cast<int>(m.role), g.small);
                break;
            case Type::PeerGone:
                EXPECT_EQ(static_cast<int>(m.gone), g.small);
                break;
            case Type::Error:
                EXPECT_EQ(static_cast<int>(m.error), g.small);
                break;
            default:
                break;
        }
        if (!g.code.empty()) {
            EXPECT_EQ(FormatCode(m.code), g.code);
        }
        // Checked for every type, so a message without a cookie or payload must decode with cookie
        // 0 and an empty payload.
        EXPECT_EQ(m.cookie, g.cookie);
        EXPECT_EQ(m.payload.size(), g.payload);
        if (g.payload) {
            EXPECT_TRUE(std::equal(m.payload.begin(), m.payload.end(), g.bytes.begin() + 4));
        }
        // Catches a field that Decode dropped or Encode misplaced, and padding that is not written
        // back as zeros.
        EXPECT_EQ(Encode(m), g.bytes);
        // Each way only its own messages.
        EXPECT_EQ(DecodeFromClient(g.bytes).message.has_value(), IsFromClient(g.type));
        EXPECT_EQ(DecodeFromRelay(g.bytes).message.has_value(), !IsFromClient(g.type));
        // Picks the decoder of the opposite side; a well-formed message must be refused there for
        // its direction, not as an unknown type.
        EXPECT_EQ(
            (IsFromClient(g.type) ? DecodeFromRelay(g.bytes) : DecodeFromClient(g.bytes)).error,
            DecodeError::WrongDirection);
    }
}

// The rows also fix which check wins. Data of 4 + kMaxPayload + 1 bytes is BadSize, but one byte
// past kMaxMessageSize is TooLong, although its payload is over the limit as well.
TEST(RelayProtocol, BadMessagesAreRefusedWithTheirReason) {
    const Bytes goodJoin = Request(0x02, 7, "7KQ2M9X");
    Bytes paddingNotZero = goodJoin;
    // Offset 63 is the last padding byte, so a check that stops early would miss it.
    paddingNotZero[63] = 1;
    Bytes hostPaddingNotZero = Request(0x01, 7, "");
    // Offset 8 is where a join has its code; in a host request it is already padding and must be
    // zero.
    hostPaddingNotZero[8] = 'A';
    // Codes on the wire must be canonical; the loose reading is left to NormalizeCode. "7KQ2M9"
    // fails because the first padding zero lands in the seventh place.
    const struct {
        const char* name;
        Bytes bytes;
        DecodeError error;
    } cases[] = {
        {"empty", {}, DecodeError::TooShort},
        {"half a header", {'K', 'r', 1}, DecodeError::TooShort},
        {"over the limit", PadTo(Header(0x04), kMaxMessageSize + 1), DecodeError::TooLong},
        {"a game packet", {'K', 'v', 1, 5, 0, 0, 0, 0}, DecodeError::BadMagic},
        {"lower case magic", {'k', 'r', 1, 6}, DecodeError::BadMagic},
        {"version 2", {'K', 'r', 2, 6}, DecodeError::OtherVersion},
        {"version 0", {'K', 'r', 0, 6}, DecodeError::OtherVersion},
        {"type 0", Header(0x00), DecodeError::BadType},
        {"type 8", Header(0x08), DecodeError::BadType},
        {"type 0x80", Header(0x80), DecodeError::BadType},
        {"type 0x88", Header(0x88), DecodeError::BadType},
        {"host unpadded", Cat(Header(0x01), Le32(7)), DecodeError::BadSize},
        {"host a byte long", PadTo(Header(0x01), kRequestSize + 1), DecodeError::BadSize},
        {"host with padding not zero", hostPaddingNotZero, DecodeError::BadPadding},
        {"join a byte short", PadTo(goodJoin, kRequestSize - 1), DecodeError::BadSize},
        {"join with padding not zero", paddingNotZero, DecodeError::BadPadding},
        {"join, lower case code", Request(0x02, 7, "7kq2m9x"), DecodeError::BadCode},
        {"join, code with O", Request(0x02, 7, "7KQ2MOX"), DecodeError::BadCode},
        {"join, code with U", Request(0x02, 7, "7KQ2MUX"), DecodeError::BadCode},
        {"join, code too short", Request(0x02, 7, "7KQ2M9"), DecodeError::BadCode},
        {"watch, code with a dash", Request(0x03, 7, "7KQ-M9X"), DecodeError::BadCode},
        {"empty data", Header(0x04), DecodeError::BadSize},
        {"data over 512", PadTo(Header(0x04), 4 + kMaxPayload + 1), DecodeError::BadSize},
        {"empty feed", Header(0x05), DecodeError::BadSize},
        {"empty peer data", Header(0x84), DecodeError::BadSize},
        {"peer feed over 512", PadTo(Header(0x85), 4 + kMaxPayload + 1), DecodeError::BadSize},
        {"leave with a body", Cat(Header(0x06), {0}), DecodeError::BadSize},
        {"keep alive short", Cat(Header(0x07), {1, 2, 3}), DecodeError::BadSize},
        {"keep alive long", Cat(Header(0x07), {1, 2, 3, 4, 5}), DecodeError::BadSize},
        {"room short", Cat(Header(0x81), Str("ZZZZZZZ")), DecodeError::BadSize},
        {"room, bad code", Cat(Cat(Header(0x81), Str("ZZZZZZ!")), Le32(1)), DecodeError::BadCode},
        {"room, code with nul", Cat(Cat(Header(0x81), Bytes(7, 0)), Le32(1)), DecodeError::BadCode},
        {"seated, role 0", Cat(Cat(Header(0x82), {0}), Le32(1)), DecodeError::BadValue},
        {"seated, role 3", Cat(Cat(Header(0x82), {3}), Le32(1)), DecodeError::BadValue},
        {"seated short", Cat(Header(0x82), {1}), DecodeError::BadSize},
        {"peer arrived with a body", Cat(Header(0x83), {1}), DecodeError::BadSize},
        {"peer gone, reason 0", Cat(Header(0x86), {0}), DecodeError::BadValue},
        {"peer gone, reason 3", Cat(Header(0x86), {3}), DecodeError::BadValue},
        {"peer gone without reason", Header(0x86), DecodeError::BadSize},
        {"error, reason 0", Cat(Header(0x87), {0}), DecodeError::BadValue},
        {"error, reason 9", Cat(Header(0x87), {9}), DecodeError::BadValue},
        {"error, two bytes", Cat(Header(0x87), {1, 1}), DecodeError::BadSize},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodeResult r = Decode(c.bytes);
        EXPECT_FALSE(r.message);
        EXPECT_EQ(r.error, c.error) << DecodeErrorName(r.error);
    }
}

// A refusal shows as an empty buffer, or as 0 from EncodeTo, so callers can test for it before
// sending.
TEST(RelayProtocol, EncoderRefusesWhatMustNotBeSent) {
    const Bytes big(kMaxPayload + 1, 1);
    EXPECT_TRUE(EncodeData({}).empty());
    EXPECT_TRUE(EncodeData(big).empty());
    EXPECT_TRUE(EncodeFeed({}).empty());
    EXPECT_EQ(EncodeData(std::span(big).first(kMaxPayload)).size(), 4 + kMaxPayload);
    Code bad = *NormalizeCode("7KQ2M9X");
    // Set by hand, because NormalizeCode would not return a code with this character.
    bad[3] = 'u';
    EXPECT_TRUE(EncodeJoin(1, bad).empty());
    EXPECT_TRUE(EncodeWatch(1, Code{}).empty());
    // A buffer too small for the message takes nothing.
    std::uint8_t small[kRequestSize - 1];
    Message host;
    host.type = Type::Host;
    // The buffer is one byte short of the fixed request size.
    EXPECT_EQ(EncodeTo(host, small), 0u);
    // The shorthands write what the decoder reads.
    const Code code = *NormalizeCode("ABCDEFG");
    const DecodeResult watch = DecodeFromClient(EncodeWatch(42, code));
    ASSERT_TRUE(watch.message);
    EXPECT_EQ(watch.message->gameVersion, 42u);
    EXPECT_EQ(watch.message->code, code);
    const DecodeResult keep = DecodeFromClient(EncodeKeepAlive(0x12345678));
    ASSERT_TRUE(keep.message);
    EXPECT_EQ(keep.message->cookie, 0x12345678u);
    EXPECT_EQ(EncodeHost(3).size(), kRequestSize);
    EXPECT_EQ(EncodeLeave(), Header(0x06));
}

// Room is the longest of the three at 4 + 7 + 4 = 15 bytes against 64 for a request, so one answer
// puts fewer bytes on the line than the request that caused it.
TEST(RelayProtocol, EveryAnswerBeforeProofIsSmallerThanARequest) {
    Message m;
    m.code = *NormalizeCode("0000000");
    for (Type t : {Type::Room, Type::Seated, Type::Error}) {
        m.type = t;
        EXPECT_LT(Encode(m).size(), kRequestSize);
    }
}

TEST(RelayCode, PeopleTypeCodesLoosely) {
    const struct {
        const char* typed;
        const char* code;  // nullptr: refused
    } cases[] = {
        {"7KQ2M9X", "7KQ2M9X"},
        {"7kq2m9x", "7KQ2M9X"},
        {"7KQ-2M9X", "7KQ2M9X"},
        {" 7kq 2m9 x ", "7KQ2M9X"},
        {"o0OlLiI", "0001111"},
        {"ZZZZ-ZZZ", "ZZZZZZZ"},
        {"", nullptr},
        {"7KQ2M9", nullptr},
        {"7KQ2M9XY", nullptr},
        {"7KQ2M9U", nullptr},
        {"7KQ_2M9X", nullptr},
        {"7KQ2M9X\n", nullptr},
        {"7KQ2M\xc3\x89X", nullptr},
        {"-------", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::optional<Code> code = NormalizeCode(c.typed);
        // Also guards the comparison below, which needs a non-null expected code.
        ASSERT_EQ(code.has_value(), c.code != nullptr);
        if (code) {
            EXPECT_EQ(FormatCode(*code), c.code);
            EXPECT_TRUE(IsCanonicalCode(*code));
        }
    }
}

TEST(RelayCode, BitsAndCodesMapOneToOne) {
    // Each character holds five bits, so 31 is the largest value that fits in one and 32 the first
    // that needs a second; the last entry sets all 35 bits.
    for (std::uint64_t bits : {0ull, 1ull, 31ull, 32ull, 0x123456789ull, (1ull << kCodeBits) - 1}) {
        const Code code = CodeFromBits(bits);
        EXPECT_TRUE(IsCanonicalCode(code));
        EXPECT_EQ(CodeBits(code), bits);
    }
    EXPECT_EQ(FormatCode(CodeFromBits(0)), "0000000");
    EXPECT_EQ(FormatCode(CodeFromBits((1ull << kCodeBits) - 1)), "ZZZZZZZ");
    // Bits beyond the code's are dropped, not folded in.
    EXPECT_EQ(CodeFromBits(1ull << kCodeBits), CodeFromBits(0));
}

TEST(RelayCode, RandomCodesAreCanonicalAndSpread) {
    std::set<std::uint64_t> seen;
    // One set of seen characters for each position in the code.
    std::array<std::set<char>, kCodeLength> perPlace;
    for (int i = 0; i < 200; ++i) {
        const Code code = RandomCode();
        ASSERT_TRUE(IsCanonicalCode(code));
        seen.insert(CodeBits(code));
        for (std::size_t k = 0; k < kCodeLength; ++k) {
            perPlace[k].insert(code[k]);
        }
    }
    // 200 draws from 2^35 collide with a chance of about one in a million.
    EXPECT_EQ(seen.size(), 200u);
    // Every place varies: no character is fixed (first one included).
    for (const auto& place : perPlace) {
        // A place with one of its five bits stuck could show at most 16 characters, while 200 fair
        // draws show nearly all 32.
        EXPECT_GT(place.size(), 16u);
    }
}

// The set holds strings, so it compares the text and not the pointers; two reasons with the same
// sentence would leave fewer than eight. Reasons run from 1 to 8, the range the decoder accepts,
// so a new one changes this loop, the count and the "reason 9" row.
TEST(RelayText, EveryReasonHasItsOwnSentence) {
    std::set<std::string> texts;
    for (int r = 1; r <= 8; ++r) {
        texts.insert(ErrorText(static_cast<ErrorReason>(r)));
    }
    EXPECT_EQ(texts.size(), 8u);
    EXPECT_STREQ(ErrorText(ErrorReason::UnknownCode), "No room has that code.");
    EXPECT_STRNE(GoneText(GoneReason::Left), GoneText(GoneReason::TimedOut));
}

}  // namespace
