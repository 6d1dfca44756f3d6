/*
 * Turns a datagram into a Packet and a Packet back into bytes, for a small protocol with an
 * eight-byte header followed by a body that depends on the type. Decoding goes from the cheapest
 * checks to the dearest: total size, magic, version, type, then a per-type check of the body size
 * before its fields are read. The result holds either a packet or an error, so a caller does not
 * see a half-read one. The encoder writes the same fields in the same order, and a change to one
 * layout has to be made in both functions and in the size constants.
 */
#include "net/packet.h"

#include <algorithm>

#include "net/bytes.h"

namespace net {

namespace {

// Bytes of an Input body with both lists empty: 29 up to and including the input count, then 4 for
// hashStart and 1 for the hash count. A new fixed field must be added here too, or the size check
// below lets reads run past it.
constexpr std::size_t kInputFixedSize = 34;
// Tick 4, total 2, offset 2, have 8 and the word count 1.
constexpr std::size_t kStateFixedSize = 17;

DecodeResult Fail(DecodeError error) {
    return {std::nullopt, error};
}

// Accepts start + count up to and including kMaxTick. The sum is compared as a subtraction, which
// cannot wrap because start is checked first; an empty list starting at kMaxTick itself passes.
bool TickRangeOk(Tick start, std::size_t count) {
    return start <= kMaxTick && count <= kMaxTick - start;
}

}  // namespace

// Packets are built in a local and handed out on success alone. Hello, Refuse, Welcome, Ready, Bye
// and State return from inside the switch; Input leaves it and is read below.
DecodeResult DecodePacket(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kHeaderSize) {
        return Fail(DecodeError::TooShort);
    }
    if (bytes.size() > kMaxPacketSize) {
        return Fail(DecodeError::TooLong);
    }
    Reader in(bytes);
    if (in.U8() != kMagic0 || in.U8() != kMagic1) {
        return Fail(DecodeError::BadMagic);
    }
    Packet p;
    p.version = in.U8();
    const std::uint8_t type = in.U8();
    p.token = in.U32();
    // Hello and Refuse are decoded whatever version byte they carry, so that a peer of another
    // version can still be answered or understood. The receiver has to compare p.version itself
    // for these two.
    const bool frozen = type == static_cast<std::uint8_t>(PacketType::Hello) ||
                        type == static_cast<std::uint8_t>(PacketType::Refuse);
    // This comes before the type check, so a type number unknown here but sent by another version
    // is reported as OtherVersion, not as BadType.
    if (p.version != kProtocolVersion && !frozen) {
        return Fail(DecodeError::OtherVersion);
    }
    // The cast below is valid only because the type lies between the first and last enumerators,
    // which are contiguous. A new type after State must move the upper bound.
    if (type < static_cast<std::uint8_t>(PacketType::Hello) ||
        type > static_cast<std::uint8_t>(PacketType::State)) {
        return Fail(DecodeError::BadType);
    }
    p.type = static_cast<PacketType>(type);

    // Everything after the header. The per-type sizes below are counted from here, without the
    // eight header bytes.
    const std::size_t body = in.Left();
    switch (p.type) {
        case PacketType::Hello:
            // Later versions may append to a Hello; what is here stays.
            if (body < 12) {
                return Fail(DecodeError::BadSize);
            }
            p.hello.gameVersion = in.U32();
            p.hello.nonce = in.U32();
            p.hello.stamp = in.U32();
            return {p, {}};
        case PacketType::Refuse: {
            // As a Hello, a Refuse may grow in later versions.
            if (body < 9) {
                return Fail(DecodeError::BadSize);
            }
            const std::uint8_t reason = in.U8();
            if (reason != static_cast<std::uint8_t>(RefuseReason::Version) &&
                reason != static_cast<std::uint8_t>(RefuseReason::Busy)) {
                return Fail(DecodeError::BadValue);
            }
            p.refuse.reason = static_cast<RefuseReason>(reason);
            p.refuse.gameVersion = in.U32();
            p.refuse.nonce = in.U32();
            return {p, {}};
        }
        case PacketType::Welcome:
            // Five 32-bit fields. Unlike Hello and Refuse, this layout is tied to the protocol
            // version, so the size must match exactly.
            if (body != 20) {
                return Fail(DecodeError::BadSize);
            }
            p.welcome.gameVersion = in.U32();
            p.welcome.nonce = in.U32();
            p.welcome.seed = in.U32();
            p.welcome.stamp = in.U32();
            p.welcome.echo = in.U32();
            return {p, {}};
        case PacketType::Ready:
            if (body != 6) {
                return Fail(DecodeError::BadSize);
            }
            p.ready.echo = in.U32();
            p.ready.echoDelay = in.U16();
            return {p, {}};
        case PacketType::Bye: {
            if (body != 1) {
                return Fail(DecodeError::BadSize);
            }
            const std::uint8_t reason = in.U8();
            if (reason < static_cast<std::uint8_t>(ByeReason::Left) ||
                reason > static_cast<std::uint8_t>(ByeReason::TimedOut)) {
                return Fail(DecodeError::BadValue);
            }
            p.bye.reason = static_cast<ByeReason>(reason);
            return {p, {}};
        }
        case PacketType::State: {
            // The lower bound comes first because the subtraction is unsigned and would wrap for a
            // shorter body. What follows the fixed part must be whole 32-bit words.
            if (body < kStateFixedSize || (body - kStateFixedSize) % 4 != 0) {
                return Fail(DecodeError::BadSize);
            }
            StatePacket& q = p.state;
            q.tick = in.U32();
            q.total = in.U16();
            q.offset = in.U16();
            q.have = in.U64();
            const std::size_t count = in.U8();
            // The count byte must agree with the datagram's size: a body of 465 bytes leaves 448
            // for words, so count must be 112.
            if (count != (body - kStateFixedSize) / 4) {
                return Fail(DecodeError::BadSize);
            }
            if (q.tick > kMaxTick) {
                return Fail(DecodeError::BadTick);
            }
            const bool known = q.total != kStateNotYet;
            // The marker kStateNotYet is larger than kMaxStateWords, so it is exempted from the
            // limit. A state has at most 37 pieces (4096 words at 112 each, rounded up), so bits
            // 37 and above of have must be clear.
            if ((known && q.total > kMaxStateWords) || q.have >> kMaxStatePieces != 0) {
                return Fail(DecodeError::BadValue);
            }
            // Words come as whole pieces of a known state, or not at all.
            if (count != 0) {
                // With a total of 250 words the valid pieces are offset 0 and 112 with 112 words
                // each, and offset 224 with the remaining 26. The offset is compared with total
                // before the subtraction, so the remainder is positive.
                if (!known || q.offset % kStateWordsPerPacket != 0 || q.offset >= q.total ||
                    count != std::min<std::size_t>(kStateWordsPerPacket, q.total - q.offset)) {
                    return Fail(DecodeError::BadCount);
                }
            } else if (q.offset != 0) {
                return Fail(DecodeError::BadValue);
            }
            // By now count equals the words present and is at most 112, which bounds both the
            // allocation and the reads.
            q.words.resize(count);
            for (std::uint32_t& w : q.words) {
                w = in.U32();
            }
            return {p, {}};
        }
        // The longest body is read after the switch. This case must stay the sole one that breaks,
        // since the code below treats the body as an Input.
        case PacketType::Input:
            break;
    }

    // A minimum, not an exact size: it covers the reads up to the input count, while the lists are
    // checked once their counts are known.
    if (body < kInputFixedSize) {
        return Fail(DecodeError::BadSize);
    }
    InputPacket& q = p.input;
    q.inputAck = in.U32();
    q.hashAck = in.U32();
    q.tick = in.U32();
    q.advantage = static_cast<std::int8_t>(in.U8());
    const std::uint8_t hold = in.U8();
    q.stamp = in.U32();
    q.echo = in.U32();
    q.echoDelay = in.U16();
    q.inputStart = in.U32();
    const std::size_t nInputs = in.U8();
    if (hold > static_cast<std::uint8_t>(HoldReason::Away)) {
        return Fail(DecodeError::BadValue);
    }
    q.hold = static_cast<HoldReason>(hold);
    // Checked before the resize, so a count byte of 255 cannot make the list grow beyond 64.
    if (nInputs > kMaxInputsPerPacket) {
        return Fail(DecodeError::BadCount);
    }
    // The hash list's count sits after the inputs: the size must leave room for both.
    if (in.Left() < nInputs + 5) {
        return Fail(DecodeError::BadSize);
    }
    q.inputs.resize(nInputs);
    for (Input& v : q.inputs) {
        v = in.U8();
        if (!IsValidInput(v)) {
            return Fail(DecodeError::BadValue);
        }
    }
    q.hashStart = in.U32();
    const std::size_t nHashes = in.U8();
    if (nHashes > kMaxHashesPerPacket) {
        return Fail(DecodeError::BadCount);
    }
    // The hashes must use up the datagram exactly; trailing bytes are refused just as missing ones
    // are.
    if (in.Left() != nHashes * 8) {
        return Fail(DecodeError::BadSize);
    }
    q.hashes.resize(nHashes);
    for (std::uint64_t& h : q.hashes) {
        h = in.U64();
    }
    // Both ranges are checked with their real lengths, so the tick of the last entry stays within
    // the limit as well as that of the first.
    if (!TickRangeOk(q.inputStart, nInputs) || !TickRangeOk(q.hashStart, nHashes) ||
        q.inputAck > kMaxTick || q.hashAck > kMaxTick || q.tick > kMaxTick) {
        return Fail(DecodeError::BadTick);
    }
    if (in.Failed()) {
        return Fail(DecodeError::BadSize);
    }
    return {p, {}};
}

// Writes the header and then the one body that p.type selects; the other members of the packet are
// ignored. Values are not validated here, so a packet with an out-of-range field is encoded and
// then refused by DecodePacket.
std::vector<std::uint8_t> EncodePacket(const Packet& p) {
    std::vector<std::uint8_t> out;
    out.reserve(64);
    Writer w(out);
    w.U8(kMagic0);
    w.U8(kMagic1);
    w.U8(p.version);
    w.U8(static_cast<std::uint8_t>(p.type));
    w.U32(p.token);
    switch (p.type) {
        case PacketType::Hello:
            w.U32(p.hello.gameVersion);
            w.U32(p.hello.nonce);
            w.U32(p.hello.stamp);
            break;
        case PacketType::Welcome:
            w.U32(p.welcome.gameVersion);
            w.U32(p.welcome.nonce);
            w.U32(p.welcome.seed);
            w.U32(p.welcome.stamp);
            w.U32(p.welcome.echo);
            break;
        case PacketType::Refuse:
            w.U8(static_cast<std::uint8_t>(p.refuse.reason));
            w.U32(p.refuse.gameVersion);
            w.U32(p.refuse.nonce);
            break;
        case PacketType::Ready:
            w.U32(p.ready.echo);
            w.U16(p.ready.echoDelay);
            break;
        case PacketType::Bye:
            w.U8(static_cast<std::uint8_t>(p.bye.reason));
            break;
        case PacketType::State: {
            const StatePacket& q = p.state;
            // The clamped count is used for both the count byte and the loop, which keeps them in
            // agreement. A full piece makes 8 + 17 + 448 = 473 bytes, within kMaxPacketSize.
            const std::size_t count = std::min(q.words.size(), kStateWordsPerPacket);
            w.U32(q.tick);
            w.U16(q.total);
            w.U16(q.offset);
            w.U64(q.have);
            w.U8(static_cast<std::uint8_t>(count));
            for (std::size_t i = 0; i < count; ++i) {
                w.U32(q.words[i]);
            }
            break;
        }
        case PacketType::Input: {
            const InputPacket& q = p.input;
            // Entries past the limits are left out at the end of the list, so inputStart and
            // hashStart still name the first one sent. The largest Input packet is 8 + 34 + 64 +
            // 32 = 138 bytes.
            const std::size_t nInputs = std::min(q.inputs.size(), kMaxInputsPerPacket);
            const std::size_t nHashes = std::min(q.hashes.size(), kMaxHashesPerPacket);
            w.U32(q.inputAck);
            w.U32(q.hashAck);
            w.U32(q.tick);
            w.U8(static_cast<std::uint8_t>(q.advantage));
            w.U8(static_cast<std::uint8_t>(q.hold));
            w.U32(q.stamp);
            w.U32(q.echo);
            w.U16(q.echoDelay);
            w.U32(q.inputStart);
            w.U8(static_cast<std::uint8_t>(nInputs));
            for (std::size_t i = 0; i < nInputs; ++i) {
                w.U8(q.inputs[i]);
            }
            w.U32(q.hashStart);
            w.U8(static_cast<std::uint8_t>(nHashes));
            for (std::size_t i = 0; i < nHashes; ++i) {
                w.U64(q.hashes[i]);
            }
            break;
        }
    }
    return out;
}

// Returns string literals, which the caller must not free. The switch has no default, which lets a
// compiler warn about a new enumerator; the final return serves values outside the enumeration.
const char* DecodeErrorName(DecodeError error) {
    switch (error) {
        case DecodeError::TooShort:
            return "too short";
        case DecodeError::TooLong:
            return "too long";
        case DecodeError::BadMagic:
            return "not ours";
        case DecodeError::OtherVersion:
            return "another protocol version";
        case DecodeError::BadType:
            return "unknown type";
        case DecodeError::BadSize:
            return "size does not match its contents";
        case DecodeError::BadCount:
            return "list too long";
        case DecodeError::BadValue:
            return "value out of range";
        case DecodeError::BadTick:
            return "tick out of range";
    }
    return "unknown";
}

}  // namespace net
