#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The relay's wire format: what a client and kestrove-relay say to each other.
// The relay seats players in rooms by a short code and forwards their bytes;
// the game's packets and the spectator feed travel inside Data and Feed
// unread. No sockets here: the relay, the native client and the browser
// (through wasm) share this code.
namespace net::relay {

constexpr std::uint8_t kMagic0 = 'K';
constexpr std::uint8_t kMagic1 = 'r';
constexpr std::uint8_t kVersion = 1;
constexpr std::size_t kHeaderSize = 4;
constexpr std::size_t kMaxMessageSize = 600;
// A game packet or a piece of feed carried in Data or Feed.
constexpr std::size_t kMaxPayload = 512;
// Host, Join and Watch are padded to this size, so that the relay's answers to
// an address it has not yet heard back from are always smaller.
constexpr std::size_t kRequestSize = 64;
constexpr std::size_t kCodeLength = 7;
constexpr std::uint16_t kDefaultPort = 47821;

enum class Type : std::uint8_t {
    // Client to relay.
    Host = 0x01,
    Join = 0x02,
    Watch = 0x03,
    Data = 0x04,  // a game packet for the other player
    Feed = 0x05,  // spectator feed, from the host only
    Leave = 0x06,
    KeepAlive = 0x07,
    // Relay to client.
    Room = 0x81,
    Seated = 0x82,
    PeerArrived = 0x83,
    PeerData = 0x84,
    PeerFeed = 0x85,
    PeerGone = 0x86,
    Error = 0x87,
};

constexpr bool IsFromClient(Type type) {
    return static_cast<std::uint8_t>(type) < 0x80;
}

enum class Role : std::uint8_t { Joiner = 1, Spectator = 2 };
enum class GoneReason : std::uint8_t { Left = 1, TimedOut = 2 };
enum class ErrorReason : std::uint8_t {
    UnknownCode = 1,
    RoomFull = 2,
    RateLimited = 3,
    VersionDiffers = 4,
    RelayFull = 5,
    TooLateToWatch = 6,
    Malformed = 7,
    TimedOut = 8,
};

// A room code: kCodeLength characters of kCodeAlphabet, always in that
// canonical form once it has passed NormalizeCode or a decoder.
using Code = std::array<char, kCodeLength>;
// Crockford's base32: no I, L, O or U, so nothing reads as something else.
constexpr std::string_view kCodeAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr unsigned kCodeBits = 5 * kCodeLength;

// One message. Only the fields of its type are read or written; payload
// points into the bytes it was decoded from (or the caller's buffer for
// encoding) and lives no longer than they do.
struct Message {
    Type type = Type::Leave;
    std::uint32_t gameVersion = 0;               // Host, Join, Watch
    Code code{};                                 // Join, Watch, Room
    std::uint32_t cookie = 0;                    // Room, Seated, KeepAlive
    Role role = Role::Joiner;                    // Seated
    GoneReason gone = GoneReason::Left;          // PeerGone
    ErrorReason error = ErrorReason::Malformed;  // Error
    std::span<const std::uint8_t> payload;       // Data, Feed, PeerData, PeerFeed
};

enum class DecodeError {
    None,
    TooShort,
    TooLong,
    BadMagic,
    OtherVersion,
    BadType,
    WrongDirection,  // a relay's message sent to the relay, or the other way round
    BadSize,
    BadCode,
    BadPadding,
    BadValue,
};

struct DecodeResult {
    std::optional<Message> message;
    DecodeError error = DecodeError::None;
};

// Reads one message (a datagram or a WebSocket binary message). Every field is
// checked: sizes exact, padding zero, codes canonical, enumerations known.
// Never throws and never allocates.
DecodeResult Decode(std::span<const std::uint8_t> bytes);
// As Decode, and the message must travel the named way.
DecodeResult DecodeFromClient(std::span<const std::uint8_t> bytes);
DecodeResult DecodeFromRelay(std::span<const std::uint8_t> bytes);

// Writes a message into out (at least kMaxMessageSize bytes is always
// enough); returns its size, or 0 for a message that must not be sent (a
// payload empty or over kMaxPayload, a code not canonical, a buffer too small).
std::size_t EncodeTo(const Message& message, std::span<std::uint8_t> out);
// The same into a new vector; empty for a message that must not be sent.
std::vector<std::uint8_t> Encode(const Message& message);

// Shorthands for the messages a client sends.
std::vector<std::uint8_t> EncodeHost(std::uint32_t gameVersion);
std::vector<std::uint8_t> EncodeJoin(std::uint32_t gameVersion, const Code& code);
std::vector<std::uint8_t> EncodeWatch(std::uint32_t gameVersion, const Code& code);
std::vector<std::uint8_t> EncodeData(std::span<const std::uint8_t> packet);
std::vector<std::uint8_t> EncodeFeed(std::span<const std::uint8_t> feed);
std::vector<std::uint8_t> EncodeLeave();
std::vector<std::uint8_t> EncodeKeepAlive(std::uint32_t cookie);

const char* DecodeErrorName(DecodeError error);
// What a player is told, one sentence each.
const char* ErrorText(ErrorReason reason);
const char* GoneText(GoneReason reason);

// Room codes. A code read from a person: case does not matter, '-' and spaces
// are ignored, O reads as 0, I and L as 1. Nothing else is accepted, and the
// result must have exactly kCodeLength characters.
std::optional<Code> NormalizeCode(std::string_view text);
bool IsCanonicalCode(const Code& code);
std::string FormatCode(const Code& code);
// The code of the low kCodeBits bits of a number, and back (for tables keyed
// by code).
Code CodeFromBits(std::uint64_t bits);
std::uint64_t CodeBits(const Code& code);
// A new code from the system's cryptographic source, never the game's generator.
Code RandomCode();

}  // namespace net::relay
