#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "net/packet.h"

// The spectator feed: what the host of a relayed match sends for its
// spectators, inside the relay's Feed messages. It is the match's confirmed
// inputs, which a spectator plays into its own game as a live replay; the
// relay keeps and forwards it unread.
//
// Every message starts with 'K' 'f' version type; integers are little-endian.
//   Start  (1): u32 gameVersion, u32 seed, u32 firstTick             16 bytes
//   Inputs (2): u32 firstTick, u8 count (1..kMaxFeedTicks), u64 hash of the
//               state after the last of these ticks, then count pairs of
//               inputs (player 1's, player 2's; keys and command bits)
//   End    (3): u32 ticks played, u8 reason                          9 bytes
namespace net::feed {

constexpr std::uint8_t kMagic0 = 'K';
constexpr std::uint8_t kMagic1 = 'f';
constexpr std::uint8_t kVersion = 1;
constexpr std::size_t kHeaderSize = 4;
constexpr std::size_t kMaxFeedSize = 512;
constexpr std::size_t kInputsFixedSize = kHeaderSize + 4 + 1 + 8;
constexpr std::size_t kMaxFeedTicks = 240;
static_assert(kInputsFixedSize + 2 * kMaxFeedTicks <= kMaxFeedSize);

enum class Type : std::uint8_t { Start = 1, Inputs = 2, End = 3 };
// Why the match ended, for the spectator's last word.
enum class EndReason : std::uint8_t { Left = 1, TimedOut = 2, Desync = 3 };

struct Start {
    std::uint32_t gameVersion = 0;
    std::uint32_t seed = 0;
    Tick firstTick = 0;
};

struct Inputs {
    Tick firstTick = 0;
    std::uint64_t hash = 0;  // of the state after firstTick + ticks.size() ticks
    std::vector<std::array<Input, 2>> ticks;
};

struct End {
    Tick ticks = 0;
    EndReason reason = EndReason::Left;
};

struct Message {
    Type type = Type::Start;
    Start start;
    Inputs inputs;
    End end;
};

enum class DecodeError {
    None,
    TooShort,
    TooLong,
    BadMagic,
    OtherVersion,
    BadType,
    BadSize,
    BadCount,
    BadValue,
    BadTick
};

struct DecodeResult {
    std::optional<Message> message;
    DecodeError error = DecodeError::None;
};

// Reads one piece of feed; every field is checked (sizes exact, counts within
// kMaxFeedTicks, inputs valid, ticks below kMaxTick). Never throws.
DecodeResult Decode(std::span<const std::uint8_t> bytes);
// Empty for a message that must not be sent (no ticks or too many, an invalid
// input or reason, ticks out of range); otherwise at most kMaxFeedSize bytes.
std::vector<std::uint8_t> Encode(const Message& message);

std::vector<std::uint8_t> EncodeStart(const Start& start);
std::vector<std::uint8_t> EncodeInputs(const Inputs& inputs);
std::vector<std::uint8_t> EncodeEnd(const End& end);

const char* DecodeErrorName(DecodeError error);

}  // namespace net::feed
