#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace net {

using Tick = std::uint32_t;
// One player's keys for one tick, as the key seam hands them over, and in
// bits 5 to 7 a command that takes effect at that tick on both machines.
using Input = std::uint8_t;
constexpr Input kKeyMask = 0x1f;
constexpr int kCommandShift = 5;

// Commands travel inside the input stream, so both sides apply them at the same tick.
enum class Command : std::uint8_t { None = 0, New = 1, Reset = 2, Exit = 3 };
constexpr Input WithCommand(Input keys, Command command) {
    return static_cast<Input>((keys & kKeyMask) |
                              (static_cast<unsigned>(command) << kCommandShift));
}
constexpr Command CommandOf(Input input) {
    return static_cast<Command>(input >> kCommandShift);
}
constexpr bool IsValidInput(Input input) {
    return (input >> kCommandShift) <= static_cast<unsigned>(Command::Exit);
}

// The wire format. Every packet starts with the same eight bytes; the layouts
// of Hello and Refuse never change, so two versions can always tell each other
// that they differ.
constexpr std::uint8_t kMagic0 = 'K';
constexpr std::uint8_t kMagic1 = 'v';
constexpr std::uint8_t kProtocolVersion = 1;
constexpr std::size_t kHeaderSize = 8;
// No packet we send is larger; a datagram that is, is not ours.
constexpr std::size_t kMaxPacketSize = 512;
constexpr std::size_t kMaxInputsPerPacket = 64;
constexpr std::size_t kMaxHashesPerPacket = 4;
// Ticks are counted from 0 at the start of a match; 2^30 ticks at 80 ms are
// more than two years, so anything beyond is a forged packet.
constexpr Tick kMaxTick = Tick{1} << 30;

enum class PacketType : std::uint8_t {
    Hello = 1,    // joiner to host: may I play?
    Welcome = 2,  // host to joiner: yes, with the token and the seed
    Refuse = 3,   // host to joiner: no (versions differ, or busy)
    Ready = 4,    // joiner to host: welcome received; the host starts on it
    Input = 5,    // both ways, every tick: keys, hashes, acknowledgements, clock
    Bye = 6,      // both ways: the match is over
    State = 7,    // both ways after a desync: a piece of the sender's state
};

enum class RefuseReason : std::uint8_t { Version = 1, Busy = 2 };
enum class ByeReason : std::uint8_t { Left = 1, Desync = 2, TimedOut = 3 };
// Why a side holds the match, carried in every Input packet. Away: the
// browser's page is in the background, where nobody sees the game.
enum class HoldReason : std::uint8_t { None = 0, Pause = 1, Box = 2, Dialog = 3, Away = 4 };

struct HelloPacket {
    std::uint32_t gameVersion = 0;
    std::uint32_t nonce = 0;
    std::uint32_t stamp = 0;
};

struct WelcomePacket {
    std::uint32_t gameVersion = 0;
    std::uint32_t nonce = 0;  // the joiner's, echoed
    std::uint32_t seed = 0;
    std::uint32_t stamp = 0;  // the host's clock in ms
    std::uint32_t echo = 0;   // the joiner's stamp, echoed
};

struct RefusePacket {
    RefuseReason reason = RefuseReason::Version;
    std::uint32_t gameVersion = 0;  // the host's
    std::uint32_t nonce = 0;
};

struct ReadyPacket {
    std::uint32_t echo = 0;       // the host's stamp from the welcome
    std::uint16_t echoDelay = 0;  // ms between that welcome and this ready (resent ones wait)
};

struct InputPacket {
    Tick inputAck = 0;          // how many of the receiver's inputs the sender holds
    Tick hashAck = 0;           // how many of the receiver's confirmed hashes it holds
    Tick tick = 0;              // the sender's current tick, for the clocks
    std::int8_t advantage = 0;  // the sender's ticks ahead of the receiver, in 16ths
    HoldReason hold = HoldReason::None;
    std::uint32_t stamp = 0;      // the sender's clock in ms
    std::uint32_t echo = 0;       // the last stamp it received
    std::uint16_t echoDelay = 0;  // ms between receiving that stamp and sending this
    Tick inputStart = 0;
    std::vector<Input> inputs;  // for ticks inputStart, inputStart + 1, ...
    Tick hashStart = 0;         // the hash of the state after hashStart + 1 ticks comes first
    std::vector<std::uint64_t> hashes;
};

struct ByePacket {
    ByeReason reason = ByeReason::Left;
};

// After a desync each side sends its state after the first tick that
// differed, as the 32-bit words the state hash reads, in pieces.
constexpr std::size_t kMaxStateWords = 4096;
constexpr std::size_t kStateWordsPerPacket = 112;
constexpr std::size_t kMaxStatePieces =
    (kMaxStateWords + kStateWordsPerPacket - 1) / kStateWordsPerPacket;
// The sender does not know its state yet (it waits to learn the tick); 0
// words: it no longer holds the state of that tick.
constexpr std::uint16_t kStateNotYet = 0xffff;

struct StatePacket {
    Tick tick = 0;                       // the state after this tick
    std::uint16_t total = kStateNotYet;  // words of the whole state
    std::uint16_t offset = 0;            // of the first word here, a piece's start
    std::uint64_t have = 0;              // the receiver's pieces the sender holds, a bit each
    std::vector<std::uint32_t> words;    // none: only the acknowledgement
};

struct Packet {
    std::uint8_t version = kProtocolVersion;
    PacketType type = PacketType::Input;
    std::uint32_t token = 0;
    HelloPacket hello;
    WelcomePacket welcome;
    RefusePacket refuse;
    ReadyPacket ready;
    InputPacket input;
    ByePacket bye;
    StatePacket state;
};

enum class DecodeError {
    TooShort,
    TooLong,
    BadMagic,
    OtherVersion,  // a packet of another protocol version that is not Hello or Refuse
    BadType,
    BadSize,
    BadCount,
    BadValue,
    BadTick,
};

// Reads one datagram. Every field is checked before the packet is returned:
// sizes against counts, counts against the limits above, enumerations, input
// bits, tick ranges. Memory taken is bounded by the limits, whatever the bytes.
struct DecodeResult {
    std::optional<Packet> packet;
    DecodeError error = DecodeError::TooShort;
};
DecodeResult DecodePacket(std::span<const std::uint8_t> bytes);

// Writes a packet; the result never exceeds kMaxPacketSize for packets within
// the limits above (the encoder truncates input and hash lists to them).
std::vector<std::uint8_t> EncodePacket(const Packet& packet);

const char* DecodeErrorName(DecodeError error);

}  // namespace net
