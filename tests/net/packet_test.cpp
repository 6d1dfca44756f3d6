/*
 * Checks the packet format from both ends: what EncodePacket writes must read back unchanged
 * through DecodePacket, and bytes that break a rule must be refused with the error that names the
 * fault. Sample packets supply the good bytes. The damage tables each spoil a fresh copy of them
 * in one way, at fixed byte offsets, so samples, offsets and expected errors depend on one another
 * and have to be changed together.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "net/packet.h"

namespace {

using net::DecodeError;
using net::DecodePacket;
using net::EncodePacket;
using net::Packet;
using net::PacketType;

// The damage tests count on this shape: four inputs and two hashes. Changing either number moves
// the bytes that the offsets below point at.
Packet InputSample() {
    Packet p;
    p.type = PacketType::Input;
    p.token = 0xdeadbeef;
    net::InputPacket& q = p.input;
    q.inputAck = 41;
    q.hashAck = 37;
    q.tick = 44;
    // A negative value, so that a lost sign would show.
    q.advantage = -17;
    q.hold = net::HoldReason::Pause;
    q.stamp = 123456;
    q.echo = 654321;
    q.echoDelay = 12;
    // Four inputs from 40 on cover ticks 40 to 43; the two hashes from 36 on belong to ticks 36
    // and 37.
    q.inputStart = 40;
    q.inputs = {0x01, 0x1f, net::WithCommand(0x10, net::Command::New), 0};
    q.hashStart = 36;
    // The bytes within each hash all differ, so a swapped byte order between writer and reader
    // cannot go unseen.
    q.hashes = {0x0123456789abcdefULL, 0xfedcba9876543210ULL};
    return p;
}

// The last piece of a state of 230 words: six words from 224 on.
Packet StateSample() {
    Packet p;
    p.type = PacketType::State;
    p.token = 0xdeadbeef;
    p.state.tick = 4321;
    p.state.total = 230;
    p.state.offset = 224;
    // One bit for each piece already received: here pieces 0 and 2.
    p.state.have = 0b101;
    p.state.words = {1, 0xffffffffu, 3, 0x80000000u, 5, 6};
    return p;
}

// One packet is reused for the first five kinds, so a value set once stays: Hello goes out with
// token 0, the kinds from Welcome to Bye with 7. Fields left over from an earlier kind do no harm,
// since the type decides which part counts.
std::vector<Packet> EveryKind() {
    std::vector<Packet> all;
    Packet p;
    p.token = 0;
    p.type = PacketType::Hello;
    p.hello = {0x010203, 99, 1000};
    all.push_back(p);
    p.type = PacketType::Welcome;
    p.token = 7;
    p.welcome = {0x010203, 99, 12345, 2000, 1000};
    all.push_back(p);
    p.type = PacketType::Refuse;
    p.refuse = {net::RefuseReason::Busy, 0x010204, 99};
    all.push_back(p);
    p.type = PacketType::Ready;
    p.ready = {2000};
    all.push_back(p);
    p.type = PacketType::Bye;
    p.bye = {net::ByeReason::Desync};
    all.push_back(p);
    all.push_back(InputSample());
    all.push_back(StateSample());
    return all;
}

TEST(Packet, EveryKindReadsBackAsWritten) {
    for (const Packet& p : EveryKind()) {
        const std::vector<std::uint8_t> bytes = EncodePacket(p);
        const net::DecodeResult r = DecodePacket(bytes);
        ASSERT_TRUE(r.packet) << static_cast<int>(p.type) << ": " << DecodeErrorName(r.error);
        const Packet& q = *r.packet;
        EXPECT_EQ(q.type, p.type);
        EXPECT_EQ(q.token, p.token);
        // Writing what was read gives the same bytes: no field is dropped or changed.
        EXPECT_EQ(EncodePacket(q), bytes);
    }
    // The bytes would also match if the writer left a field out, so some fields are compared with
    // the sample itself.
    const net::DecodeResult r = DecodePacket(EncodePacket(InputSample()));
    ASSERT_TRUE(r.packet);
    EXPECT_EQ(r.packet->input.inputs, InputSample().input.inputs);
    EXPECT_EQ(r.packet->input.hashes, InputSample().input.hashes);
    EXPECT_EQ(r.packet->input.advantage, -17);
    EXPECT_EQ(r.packet->input.hold, net::HoldReason::Pause);
    // The background page's hold, the last reason, reads back too.
    Packet away = InputSample();
    away.input.hold = net::HoldReason::Away;
    const net::DecodeResult a = DecodePacket(EncodePacket(away));
    ASSERT_TRUE(a.packet) << DecodeErrorName(a.error);
    EXPECT_EQ(a.packet->input.hold, net::HoldReason::Away);
}

TEST(Packet, AFullInputPacketFitsTheLimit) {
    Packet p = InputSample();
    // Ten more than a packet holds: the writer must cut both lists to their limits, not fail or
    // write an oversized packet.
    p.input.inputs.assign(net::kMaxInputsPerPacket + 10, 0x1f);
    p.input.hashes.assign(net::kMaxHashesPerPacket + 10, 1);
    const std::vector<std::uint8_t> bytes = EncodePacket(p);
    EXPECT_LE(bytes.size(), net::kMaxPacketSize);
    const net::DecodeResult r = DecodePacket(bytes);
    ASSERT_TRUE(r.packet);
    EXPECT_EQ(r.packet->input.inputs.size(), net::kMaxInputsPerPacket);
    EXPECT_EQ(r.packet->input.hashes.size(), net::kMaxHashesPerPacket);
}

// Byte offsets in an Input packet: header 8, then the fixed fields.
constexpr std::size_t kHoldAt = 8 + 13;
// The start takes four bytes, 32 to 35, lowest first; the input count follows at 36 and the first
// input at 37.
constexpr std::size_t kInputStartAt = 8 + 24;
constexpr std::size_t kInputCountAt = 8 + 28;
constexpr std::size_t kFirstInputAt = 8 + 29;
// Skips the sample's four one-byte inputs and the four-byte hash start: 37 + 4 + 4 = 45. It holds
// only for a packet with exactly four inputs.
constexpr std::size_t kHashCountAt = kFirstInputAt + 4 + 4;

// One way to spoil a good packet and the error it must give. The change is a plain function
// pointer, so the lambdas used for it cannot capture anything.
struct Damage {
    const char* what;
    void (*apply)(std::vector<std::uint8_t>&);
    DecodeError error;
};

// The good packet is 62 bytes long: 46 up to and including the hash count, then two hashes of 8.
// An input count of 65 is over the limit; 60 is allowed but runs past the end. With a count of 3
// the reader is one byte early and takes the top byte of the hash start, 0, for the hash count, so
// it would end at byte 45 with bytes left over.
const Damage kDamages[] = {
    {"empty", [](auto& b) { b.clear(); }, DecodeError::TooShort},
    {"header cut", [](auto& b) { b.resize(7); }, DecodeError::TooShort},
    {"oversized", [](auto& b) { b.resize(net::kMaxPacketSize + 1); }, DecodeError::TooLong},
    {"magic", [](auto& b) { b[0] = 'X'; }, DecodeError::BadMagic},
    {"protocol version", [](auto& b) { b[2] = net::kProtocolVersion + 1; },
     DecodeError::OtherVersion},
    {"type zero", [](auto& b) { b[3] = 0; }, DecodeError::BadType},
    {"type beyond", [](auto& b) { b[3] = 8; }, DecodeError::BadType},
    {"last byte cut", [](auto& b) { b.pop_back(); }, DecodeError::BadSize},
    {"a byte too many", [](auto& b) { b.push_back(0); }, DecodeError::BadSize},
    {"body cut to fixed part", [](auto& b) { b.resize(8 + 20); }, DecodeError::BadSize},
    {"hold reason", [](auto& b) { b[kHoldAt] = 9; }, DecodeError::BadValue},
    {"hold reason past the last", [](auto& b) { b[kHoldAt] = 5; }, DecodeError::BadValue},
    {"input count over limit", [](auto& b) { b[kInputCountAt] = 65; }, DecodeError::BadCount},
    {"input count past the end", [](auto& b) { b[kInputCountAt] = 60; }, DecodeError::BadSize},
    {"input count short", [](auto& b) { b[kInputCountAt] = 3; }, DecodeError::BadSize},
    {"unknown command bits", [](auto& b) { b[kFirstInputAt] = 0xe0; }, DecodeError::BadValue},
    {"hash count over limit", [](auto& b) { b[kHashCountAt] = net::kMaxHashesPerPacket + 1; },
     DecodeError::BadCount},
    {"hash count past the end", [](auto& b) { b[kHashCountAt] = 3; }, DecodeError::BadSize},
    {"input start beyond any match", [](auto& b) { b[kInputStartAt + 3] = 0x40; },
     DecodeError::BadTick},
    {"input range wrapping",
     [](auto& b) {
         // Lowest byte first this makes 0x3fffffff. The start lies just below 0x40000000, but the
         // four inputs would reach 0x40000002.
         b[kInputStartAt] = 0xff;
         b[kInputStartAt + 1] = 0xff;
         b[kInputStartAt + 2] = 0xff;
         b[kInputStartAt + 3] = 0x3f;
     },
     DecodeError::BadTick},
};

TEST(Packet, DamagedInputPacketsAreRefusedWithTheirFault) {
    const std::vector<std::uint8_t> good = EncodePacket(InputSample());
    // Proves that the offsets still point at the two counts. After a change of layout the damages
    // would otherwise hit other fields.
    ASSERT_EQ(good[kInputCountAt], 4);
    ASSERT_EQ(good[kHashCountAt], 2);
    for (const Damage& d : kDamages) {
        // Each damage starts from good bytes, so its error cannot come from the one before.
        std::vector<std::uint8_t> bytes = good;
        d.apply(bytes);
        const net::DecodeResult r = DecodePacket(bytes);
        EXPECT_FALSE(r.packet) << d.what;
        EXPECT_EQ(r.error, d.error) << d.what << ": " << DecodeErrorName(r.error);
    }
}

TEST(Packet, FixedSizeKindsRefuseAnyOtherSize) {
    for (const Packet& p : EveryKind()) {
        // Hello and Refuse may be longer than this version reads, and Input has its sizes tested
        // in the table above. State stays in, because its word count fixes its size.
        if (p.type == PacketType::Hello || p.type == PacketType::Refuse ||
            p.type == PacketType::Input) {
            continue;
        }
        std::vector<std::uint8_t> longer = EncodePacket(p);
        longer.push_back(0);
        EXPECT_FALSE(DecodePacket(longer).packet) << static_cast<int>(p.type);
        std::vector<std::uint8_t> shorter = EncodePacket(p);
        shorter.pop_back();
        EXPECT_FALSE(DecodePacket(shorter).packet) << static_cast<int>(p.type);
    }
}

// Hello and Refuse keep their layout across versions, so a host can say why it
// refuses a joiner of another version, and the joiner can read it.
TEST(Packet, HelloAndRefuseOfAnotherVersionStillRead) {
    for (const Packet& p : EveryKind()) {
        Packet other = p;
        // The writer puts the packet's own version into the header, which lets the test pose as
        // another version.
        other.version = net::kProtocolVersion + 1;
        std::vector<std::uint8_t> bytes = EncodePacket(other);
        if (p.type == PacketType::Hello) {
            bytes.insert(bytes.end(), {1, 2, 3});  // what a later version might add
        }
        const net::DecodeResult r = DecodePacket(bytes);
        const bool frozen = p.type == PacketType::Hello || p.type == PacketType::Refuse;
        EXPECT_EQ(r.packet.has_value(), frozen) << static_cast<int>(p.type);
        if (frozen) {
            // The foreign version is handed on to the caller, not replaced by ours.
            EXPECT_EQ(r.packet->version, net::kProtocolVersion + 1);
        } else {
            EXPECT_EQ(r.error, DecodeError::OtherVersion);
        }
    }
}

TEST(Packet, EnumerationsOutOfRangeAreRefused) {
    Packet refuse;
    refuse.type = PacketType::Refuse;
    std::vector<std::uint8_t> bytes = EncodePacket(refuse);
    // Byte 8 is the first after the header, and in both Refuse and Bye it holds the reason.
    bytes[8] = 0;
    EXPECT_EQ(DecodePacket(bytes).error, DecodeError::BadValue);
    Packet bye;
    bye.type = PacketType::Bye;
    bytes = EncodePacket(bye);
    // Zero is no reason either, so a body of cleared bytes does not pass for a valid Bye.
    for (std::uint8_t reason : {0, 4, 255}) {
        bytes[8] = reason;
        EXPECT_EQ(DecodePacket(bytes).error, DecodeError::BadValue) << int{reason};
    }
}

TEST(Packet, AStatePieceReadsBackAndAFullOneFitsTheLimit) {
    const net::DecodeResult r = DecodePacket(EncodePacket(StateSample()));
    ASSERT_TRUE(r.packet) << DecodeErrorName(r.error);
    EXPECT_EQ(r.packet->state.words, StateSample().state.words);
    EXPECT_EQ(r.packet->state.tick, 4321u);
    EXPECT_EQ(r.packet->state.have, 0b101u);
    Packet full = StateSample();
    // The largest state, from its start, so that a piece with the full number of words is the
    // right one at this offset.
    full.state.total = net::kMaxStateWords;
    full.state.offset = 0;
    // Sets the bit of every piece a state can have. The shift needs fewer than 64 pieces.
    full.state.have = (std::uint64_t{1} << net::kMaxStatePieces) - 1;
    full.state.words.assign(net::kStateWordsPerPacket, 0xffffffffu);
    const std::vector<std::uint8_t> bytes = EncodePacket(full);
    EXPECT_LE(bytes.size(), net::kMaxPacketSize);
    EXPECT_TRUE(DecodePacket(bytes).packet);
}

// A piece of a state is whole, inside its state, and of a state no larger
// than any game's; an acknowledgement alone carries no words.
TEST(Packet, DamagedStatePiecesAreRefusedWithTheirFault) {
    // Header 8, then tick, total, offset, have, count, words.
    constexpr std::size_t kTick = 8, kTotal = 12, kOffset = 14, kHave = 16, kCount = 24;
    // Writes a 16-bit field in place, low byte first as in the packet.
    const auto u16 = [](std::vector<std::uint8_t>& b, std::size_t at, unsigned v) {
        b[at] = static_cast<std::uint8_t>(v);
        b[at + 1] = static_cast<std::uint8_t>(v >> 8);
    };
    // The sample is 49 bytes: 25 up to and including the count, then six words of 4, so a count of
    // 7 would need 53. At offset 224 a total of 230 calls for exactly six words; 224 leaves none
    // and 231 calls for seven. Those totals fit in the low byte, so changing that one is enough.
    // The constexpr offsets can be used without a capture, which u16 could not.
    const Damage damages[] = {
        {"count beyond the words", [](auto& b) { b[kCount] = 7; }, DecodeError::BadSize},
        {"a word cut", [](auto& b) { b.pop_back(); }, DecodeError::BadSize},
        {"words of a state not yet known", [](auto& b) { b[kTotal] = b[kTotal + 1] = 0xff; },
         DecodeError::BadCount},
        {"offset not a piece's start", [](auto& b) { b[kOffset] = 225; }, DecodeError::BadCount},
        {"piece past the state", [](auto& b) { b[kTotal] = 224; }, DecodeError::BadCount},
        {"piece shorter than it should be", [](auto& b) { b[kTotal] = 231; },
         DecodeError::BadCount},
        {"state larger than any game",
         [](auto& b) {
             // 0x1001 is 4097 words. It is refused as a value, before the six words are held
             // against it.
             b[kTotal + 1] = 0x10;
             b[kTotal] = 1;
         },
         DecodeError::BadValue},
        {"acknowledges pieces no state has", [](auto& b) { b[kHave + 7] = 0x80; },
         DecodeError::BadValue},
        {"tick beyond any match", [](auto& b) { b[kTick + 3] = 0x40; }, DecodeError::BadTick},
    };
    const std::vector<std::uint8_t> good = EncodePacket(StateSample());
    // Makes sure that the refusals below come from the damage and not from the sample.
    ASSERT_TRUE(DecodePacket(good).packet);
    for (const Damage& d : damages) {
        std::vector<std::uint8_t> bytes = good;
        d.apply(bytes);
        const net::DecodeResult r = DecodePacket(bytes);
        EXPECT_FALSE(r.packet) << d.what;
        EXPECT_EQ(r.error, d.error) << d.what << ": " << DecodeErrorName(r.error);
    }
    // An acknowledgement with an offset is no acknowledgement.
    Packet ack = StateSample();
    // Without words the packet only acknowledges, but it still carries offset 224 from the sample
    // and is refused for that.
    ack.state.words.clear();
    std::vector<std::uint8_t> bytes = EncodePacket(ack);
    EXPECT_EQ(DecodePacket(bytes).error, DecodeError::BadValue);
    // Setting the offset to 0 is the only change, and the same bytes are then accepted.
    u16(bytes, kOffset, 0);
    EXPECT_TRUE(DecodePacket(bytes).packet);
}

}  // namespace
