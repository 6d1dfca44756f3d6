/*
 * Turns relay messages into bytes and back, and handles the room codes in them. Both directions
 * share one layout: a four-byte header of two magic bytes, version and type, then a body whose
 * size depends on the type. Decode checks size and header, then the body, and yields a message
 * only if every check passes; the two decoders named for a direction add one test. EncodeTo
 * settles the size, refuses a bad payload or code, then writes, and the other encoders all end
 * there. No state is kept, but a change of layout must be made in Decode and EncodeTo together.
 */
#include "net/relay_protocol.h"

#include <algorithm>
#include <random>

namespace net::relay {

namespace {

// Little-endian on any machine: the bytes 78 56 34 12 give 0x12345678. Each byte is widened to 32
// unsigned bits first, since a plain byte would become a signed int before the shift by 24. The
// caller must have made sure of four bytes.
std::uint32_t ReadU32(std::span<const std::uint8_t> b) {
    return std::uint32_t{b[0]} | (std::uint32_t{b[1]} << 8) | (std::uint32_t{b[2]} << 16) |
           (std::uint32_t{b[3]} << 24);
}

void WriteU32(std::uint8_t* out, std::uint32_t v) {
    out[0] = static_cast<std::uint8_t>(v);
    out[1] = static_cast<std::uint8_t>(v >> 8);
    out[2] = static_cast<std::uint8_t>(v >> 16);
    out[3] = static_cast<std::uint8_t>(v >> 24);
}

// The value of a canonical code character, or -1.
int CodeDigit(char c) {
    // 'A' gives 10 and 'Z' gives 31. Lower-case letters, I, L, O and U are not found, nor is the
    // zero character of an unset Code.
    const std::size_t at = kCodeAlphabet.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// Needs kCodeLength bytes. It copies before it judges, so code holds the raw characters even on
// false, and Decode then drops the whole message. Case is not folded here: the wire form must
// already be canonical.
bool ReadCode(std::span<const std::uint8_t> b, Code& code) {
    for (std::size_t i = 0; i < kCodeLength; ++i) {
        code[i] = static_cast<char>(b[i]);
    }
    return IsCanonicalCode(code);
}

bool AllZero(std::span<const std::uint8_t> b) {
    return std::all_of(b.begin(), b.end(), [](std::uint8_t v) { return v == 0; });
}

DecodeResult Fail(DecodeError error) {
    return {std::nullopt, error};
}

bool KnownType(std::uint8_t t) {
    // Decode casts to Type only after this test, and its switch has no default, so a new type
    // needs these ranges widened as well as a case there.
    return (t >= 0x01 && t <= 0x07) || (t >= 0x81 && t <= 0x87);
}

}  // namespace

DecodeResult Decode(std::span<const std::uint8_t> bytes) {
    // Size comes before any byte is read, and magic before version, so unrelated traffic is told
    // apart from a peer with another protocol version.
    if (bytes.size() < kHeaderSize) {
        return Fail(DecodeError::TooShort);
    }
    if (bytes.size() > kMaxMessageSize) {
        return Fail(DecodeError::TooLong);
    }
    if (bytes[0] != kMagic0 || bytes[1] != kMagic1) {
        return Fail(DecodeError::BadMagic);
    }
    if (bytes[2] != kVersion) {
        return Fail(DecodeError::OtherVersion);
    }
    if (!KnownType(bytes[3])) {
        return Fail(DecodeError::BadType);
    }
    Message m;
    m.type = static_cast<Type>(bytes[3]);
    const std::span<const std::uint8_t> body = bytes.subspan(kHeaderSize);
    switch (m.type) {
        case Type::Host:
        case Type::Join:
        case Type::Watch: {
            // This measures the whole message, where the other cases measure the body. 64 bytes
            // leave a body of 60, so the reads of version and code below cannot run past the end.
            if (bytes.size() != kRequestSize) {
                return Fail(DecodeError::BadSize);
            }
            m.gameVersion = ReadU32(body);
            std::size_t used = 4;
            if (m.type != Type::Host) {
                if (!ReadCode(body.subspan(4), m.code)) {
                    return Fail(DecodeError::BadCode);
                }
                used += kCodeLength;
            }
            // After the version a Host has 56 bytes of padding; after the code a Join or Watch has
            // 49.
            if (!AllZero(body.subspan(used))) {
                return Fail(DecodeError::BadPadding);
            }
            break;
        }
        case Type::Data:
        case Type::Feed:
        case Type::PeerData:
        case Type::PeerFeed:
            if (body.empty() || body.size() > kMaxPayload) {
                return Fail(DecodeError::BadSize);
            }
            m.payload = body;
            break;
        case Type::Leave:
        case Type::PeerArrived:
            if (!body.empty()) {
                return Fail(DecodeError::BadSize);
            }
            break;
        case Type::KeepAlive:
            if (body.size() != 4) {
                return Fail(DecodeError::BadSize);
            }
            m.cookie = ReadU32(body);
            break;
        case Type::Room:
            // Seven characters of code and a four-byte cookie make 11 bytes, 15 with the header,
            // well under the 64 of a request.
            if (body.size() != kCodeLength + 4) {
                return Fail(DecodeError::BadSize);
            }
            if (!ReadCode(body, m.code)) {
                return Fail(DecodeError::BadCode);
            }
            m.cookie = ReadU32(body.subspan(kCodeLength));
            break;
        case Type::Seated:
            if (body.size() != 5) {
                return Fail(DecodeError::BadSize);
            }
            if (body[0] != static_cast<std::uint8_t>(Role::Joiner) &&
                body[0] != static_cast<std::uint8_t>(Role::Spectator)) {
                return Fail(DecodeError::BadValue);
            }
            m.role = static_cast<Role>(body[0]);
            m.cookie = ReadU32(body.subspan(1));
            break;
        case Type::PeerGone:
            if (body.size() != 1) {
                return Fail(DecodeError::BadSize);
            }
            // A range test is enough because the reasons are numbered without gaps. A reason added
            // after the last one must move the upper bound, here and in the Error case.
            if (body[0] < static_cast<std::uint8_t>(GoneReason::Left) ||
                body[0] > static_cast<std::uint8_t>(GoneReason::TimedOut)) {
                return Fail(DecodeError::BadValue);
            }
            m.gone = static_cast<GoneReason>(body[0]);
            break;
        case Type::Error:
            if (body.size() != 1) {
                return Fail(DecodeError::BadSize);
            }
            if (body[0] < static_cast<std::uint8_t>(ErrorReason::UnknownCode) ||
                body[0] > static_cast<std::uint8_t>(ErrorReason::TimedOut)) {
                return Fail(DecodeError::BadValue);
            }
            m.error = static_cast<ErrorReason>(body[0]);
            break;
    }
    return {m, DecodeError::None};
}

DecodeResult DecodeFromClient(std::span<const std::uint8_t> bytes) {
    DecodeResult r = Decode(bytes);
    // Direction is judged only for a message that is valid otherwise: a relay's message of the
    // wrong size reports BadSize, not WrongDirection.
    if (r.message && !IsFromClient(r.message->type)) {
        return Fail(DecodeError::WrongDirection);
    }
    return r;
}

DecodeResult DecodeFromRelay(std::span<const std::uint8_t> bytes) {
    DecodeResult r = Decode(bytes);
    if (r.message && IsFromClient(r.message->type)) {
        return Fail(DecodeError::WrongDirection);
    }
    return r;
}

// One switch settles the size, a second fills the body. Nothing is written until all checks pass,
// so a result of 0 leaves out untouched. The payload must not lie inside out, because the buffer
// is cleared before the payload is copied.
std::size_t EncodeTo(const Message& m, std::span<std::uint8_t> out) {
    std::size_t size = kHeaderSize;
    switch (m.type) {
        case Type::Host:
        case Type::Join:
        case Type::Watch:
            size = kRequestSize;
            break;
        case Type::Data:
        case Type::Feed:
        case Type::PeerData:
        case Type::PeerFeed:
            if (m.payload.empty() || m.payload.size() > kMaxPayload) {
                return 0;
            }
            // A packet of 100 bytes makes a message of 104; the largest, 512, makes 516 and still
            // fits kMaxMessageSize.
            size += m.payload.size();
            break;
        case Type::Leave:
        case Type::PeerArrived:
            break;
        case Type::KeepAlive:
            size += 4;
            break;
        case Type::Room:
            size += kCodeLength + 4;
            break;
        case Type::Seated:
            size += 5;
            break;
        case Type::PeerGone:
        case Type::Error:
            size += 1;
            break;
        default:
            return 0;
    }
    const bool hasCode = m.type == Type::Join || m.type == Type::Watch || m.type == Type::Room;
    if (out.size() < size || (hasCode && !IsCanonicalCode(m.code))) {
        return 0;
    }
    std::uint8_t* p = out.data();
    // Clearing the whole message also writes the padding Decode insists on: bytes 8 to 63 of a
    // Host, 15 to 63 of a Join or Watch.
    std::fill(p, p + size, std::uint8_t{0});
    p[0] = kMagic0;
    p[1] = kMagic1;
    p[2] = kVersion;
    p[3] = static_cast<std::uint8_t>(m.type);
    std::uint8_t* body = p + kHeaderSize;
    switch (m.type) {
        case Type::Host:
        case Type::Join:
        case Type::Watch:
            WriteU32(body, m.gameVersion);
            if (hasCode) {
                std::copy(m.code.begin(), m.code.end(), body + 4);
            }
            break;
        case Type::Data:
        case Type::Feed:
        case Type::PeerData:
        case Type::PeerFeed:
            std::copy(m.payload.begin(), m.payload.end(), body);
            break;
        case Type::KeepAlive:
            WriteU32(body, m.cookie);
            break;
        case Type::Room:
            std::copy(m.code.begin(), m.code.end(), body);
            WriteU32(body + kCodeLength, m.cookie);
            break;
        case Type::Seated:
            body[0] = static_cast<std::uint8_t>(m.role);
            WriteU32(body + 1, m.cookie);
            break;
        case Type::PeerGone:
            body[0] = static_cast<std::uint8_t>(m.gone);
            break;
        case Type::Error:
            body[0] = static_cast<std::uint8_t>(m.error);
            break;
        default:
            break;
    }
    return size;
}

std::vector<std::uint8_t> Encode(const Message& message) {
    std::vector<std::uint8_t> out(kMaxMessageSize);
    // The encoding runs on the full-size buffer before the resize takes effect: 600 bytes shrink
    // to 104 for a 100-byte packet, and to none for a refused message.
    out.resize(EncodeTo(message, out));
    return out;
}

std::vector<std::uint8_t> EncodeHost(std::uint32_t gameVersion) {
    Message m;
    m.type = Type::Host;
    m.gameVersion = gameVersion;
    return Encode(m);
}

// A code that is not canonical gives an empty vector, so text typed by a person has to go through
// NormalizeCode first.
std::vector<std::uint8_t> EncodeJoin(std::uint32_t gameVersion, const Code& code) {
    Message m;
    m.type = Type::Join;
    m.gameVersion = gameVersion;
    m.code = code;
    return Encode(m);
}

std::vector<std::uint8_t> EncodeWatch(std::uint32_t gameVersion, const Code& code) {
    Message m;
    m.type = Type::Watch;
    m.gameVersion = gameVersion;
    m.code = code;
    return Encode(m);
}

std::vector<std::uint8_t> EncodeData(std::span<const std::uint8_t> packet) {
    Message m;
    m.type = Type::Data;
    // The message only borrows the packet, and Encode copies it before returning, so the caller
    // may reuse its buffer at once. A packet that is empty or over 512 bytes gives an empty
    // vector.
    m.payload = packet;
    return Encode(m);
}

std::vector<std::uint8_t> EncodeFeed(std::span<const std::uint8_t> feed) {
    Message m;
    m.type = Type::Feed;
    m.payload = feed;
    return Encode(m);
}

std::vector<std::uint8_t> EncodeLeave() {
    Message m;
    m.type = Type::Leave;
    return Encode(m);
}

std::vector<std::uint8_t> EncodeKeepAlive(std::uint32_t cookie) {
    Message m;
    m.type = Type::KeepAlive;
    m.cookie = cookie;
    return Encode(m);
}

// The return after the switch serves a value outside the enumeration, so the result is never null.
// Without a default, a compiler that checks switches can point out a new value that has no text.
// ErrorText and GoneText work the same way.
const char* DecodeErrorName(DecodeError error) {
    switch (error) {
        case DecodeError::None:
            return "none";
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
        case DecodeError::WrongDirection:
            return "sent the wrong way";
        case DecodeError::BadSize:
            return "size does not match its type";
        case DecodeError::BadCode:
            return "not a room code";
        case DecodeError::BadPadding:
            return "padding not zero";
        case DecodeError::BadValue:
            return "value out of range";
    }
    return "unknown";
}

const char* ErrorText(ErrorReason reason) {
    switch (reason) {
        case ErrorReason::UnknownCode:
            return "No room has that code.";
        case ErrorReason::RoomFull:
            return "That room already has two players.";
        case ErrorReason::RateLimited:
            return "Too many tries from this address; wait a few seconds.";
        case ErrorReason::VersionDiffers:
            return "The host plays another version of Kestrove.";
        case ErrorReason::RelayFull:
            return "The relay is full; try again later.";
        case ErrorReason::TooLateToWatch:
            return "That match has run too long to be watched from its start.";
        case ErrorReason::Malformed:
            return "The relay did not understand this program.";
        case ErrorReason::TimedOut:
            return "The relay heard nothing for too long.";
    }
    return "The relay refused.";
}

const char* GoneText(GoneReason reason) {
    switch (reason) {
        case GoneReason::Left:
            return "The other player has left.";
        case GoneReason::TimedOut:
            return "The other player's connection was lost.";
    }
    return "The other player has gone.";
}

// Reads "abc-d1oi" as "ABCD101": the hyphen is dropped, o becomes 0 and i becomes 1.
std::optional<Code> NormalizeCode(std::string_view text) {
    Code code{};
    std::size_t n = 0;
    for (char c : text) {
        if (c == '-' || c == ' ') {
            continue;
        }
        // Folding case must come before the look-alikes below, which are tested in upper case
        // only.
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
        if (c == 'O') {
            c = '0';
        } else if (c == 'I' || c == 'L') {
            c = '1';
        }
        // The count is tested before the write, so an eighth character is refused instead of
        // running past the array. Separators were skipped above and do not count.
        if (CodeDigit(c) < 0 || n == kCodeLength) {
            return std::nullopt;
        }
        code[n++] = c;
    }
    if (n != kCodeLength) {
        return std::nullopt;
    }
    return code;
}

bool IsCanonicalCode(const Code& code) {
    return std::all_of(code.begin(), code.end(), [](char c) { return CodeDigit(c) >= 0; });
}

std::string FormatCode(const Code& code) {
    // The array has no terminating zero, so the string is built from its bounds.
    return std::string(code.begin(), code.end());
}

Code CodeFromBits(std::uint64_t bits) {
    Code code{};
    // Fills from the last character back, five bits each: 33 is 1 * 32 + 1 and gives "0000011".
    // Bits above the low 35 are dropped, so numbers that differ only there share a code.
    for (std::size_t i = kCodeLength; i-- > 0;) {
        code[i] = kCodeAlphabet[bits & 31];
        bits >>= 5;
    }
    return code;
}

std::uint64_t CodeBits(const Code& code) {
    std::uint64_t bits = 0;
    for (char c : code) {
        const int d = CodeDigit(c);
        // Undoes CodeFromBits: "0000011" gives 33. A character outside the alphabet counts as 0,
        // so only canonical codes are sure of a number of their own.
        bits = (bits << 5) | static_cast<std::uint64_t>(d < 0 ? 0 : d);
    }
    return bits;
}

Code RandomCode() {
    std::random_device source;
    // Two draws are joined and CodeFromBits uses the low 35 bits. Nothing here knows which codes
    // are taken, so a caller that needs an unused one must check and draw again.
    const std::uint64_t bits = (std::uint64_t{source()} << 32) ^ std::uint64_t{source()};
    return CodeFromBits(bits);
}

}  // namespace net::relay
