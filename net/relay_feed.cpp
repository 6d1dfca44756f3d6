/*
 * Translates between feed messages and their bytes, holding both directions to the same limits.
 * Decode checks the size, then the header, then the fields of the one type named there, and hands
 * out a message only when everything has passed. Encode makes its checks before writing the first
 * byte and returns an empty vector on refusal, so no half-written message comes out. The two must
 * list the fields in the same order, since nothing in the bytes marks where a field begins.
 */
#include "net/relay_feed.h"

#include <algorithm>

#include "net/bytes.h"

namespace net::feed {

namespace {

DecodeResult Fail(DecodeError error) {
    return {std::nullopt, error};
}

// Subtracts instead of adding first and count, so a huge first tick cannot wrap round and pass.
// From kMaxTick - 3, a count of 3 passes and 4 does not.
bool TicksOk(Tick first, std::size_t count) {
    return first <= kMaxTick && count <= kMaxTick - first;
}

// Takes the raw byte so that it is judged before the cast to EndReason. The reasons run from 1 to
// 3 without a gap, so 0 and 4 are refused; a reason added past Desync needs the upper bound moved.
bool ValidReason(std::uint8_t reason) {
    return reason >= static_cast<std::uint8_t>(EndReason::Left) &&
           reason <= static_cast<std::uint8_t>(EndReason::Desync);
}

}  // namespace

DecodeResult Decode(std::span<const std::uint8_t> bytes) {
    // The four header reads below rely on this; each type then checks its own size before reading
    // further.
    if (bytes.size() < kHeaderSize) {
        return Fail(DecodeError::TooShort);
    }
    if (bytes.size() > kMaxFeedSize) {
        return Fail(DecodeError::TooLong);
    }
    Reader in(bytes);
    if (in.U8() != kMagic0 || in.U8() != kMagic1) {
        return Fail(DecodeError::BadMagic);
    }
    if (in.U8() != kVersion) {
        return Fail(DecodeError::OtherVersion);
    }
    const std::uint8_t type = in.U8();
    Message m;
    switch (type) {
        case static_cast<std::uint8_t>(Type::Start):
            if (bytes.size() != kHeaderSize + 12) {
                return Fail(DecodeError::BadSize);
            }
            m.type = Type::Start;
            m.start.gameVersion = in.U32();
            m.start.seed = in.U32();
            m.start.firstTick = in.U32();
            if (m.start.firstTick > kMaxTick) {
                return Fail(DecodeError::BadTick);
            }
            return {m, DecodeError::None};
        case static_cast<std::uint8_t>(Type::Inputs): {
            if (bytes.size() < kInputsFixedSize) {
                return Fail(DecodeError::BadSize);
            }
            m.type = Type::Inputs;
            m.inputs.firstTick = in.U32();
            // The count is read before the hash because that is the order of the bytes; it is
            // judged before it sizes anything.
            const std::size_t count = in.U8();
            m.inputs.hash = in.U64();
            if (count == 0 || count > kMaxFeedTicks) {
                return Fail(DecodeError::BadCount);
            }
            // Two bytes for each tick and nothing left over: 16 ticks make 17 + 32 = 49 bytes, and
            // the most, 240, make 497. This also covers the reads in the loop below.
            if (bytes.size() != kInputsFixedSize + 2 * count) {
                return Fail(DecodeError::BadSize);
            }
            if (!TicksOk(m.inputs.firstTick, count)) {
                return Fail(DecodeError::BadTick);
            }
            m.inputs.ticks.resize(count);
            for (auto& pair : m.inputs.ticks) {
                pair[0] = in.U8();
                pair[1] = in.U8();
                if (!IsValidInput(pair[0]) || !IsValidInput(pair[1])) {
                    // One bad input refuses the whole piece; the ticks already read go with it.
                    return Fail(DecodeError::BadValue);
                }
            }
            return {m, DecodeError::None};
        }
        case static_cast<std::uint8_t>(Type::End): {
            if (bytes.size() != kHeaderSize + 5) {
                return Fail(DecodeError::BadSize);
            }
            m.type = Type::End;
            m.end.ticks = in.U32();
            const std::uint8_t reason = in.U8();
            if (m.end.ticks > kMaxTick) {
                return Fail(DecodeError::BadTick);
            }
            if (!ValidReason(reason)) {
                return Fail(DecodeError::BadValue);
            }
            m.end.reason = static_cast<EndReason>(reason);
            return {m, DecodeError::None};
        }
        default:
            return Fail(DecodeError::BadType);
    }
}

std::vector<std::uint8_t> Encode(const Message& m) {
    std::vector<std::uint8_t> out;
    switch (m.type) {
        case Type::Start:
            if (m.start.firstTick > kMaxTick) {
                return out;
            }
            break;
        case Type::Inputs: {
            const auto& t = m.inputs.ticks;
            // The tests Decode makes on a piece, so what is written here can be read back. An
            // empty list is refused because the hash needs a last tick to belong to.
            if (t.empty() || t.size() > kMaxFeedTicks || !TicksOk(m.inputs.firstTick, t.size()) ||
                !std::all_of(t.begin(), t.end(), [](const std::array<Input, 2>& p) {
                    return IsValidInput(p[0]) && IsValidInput(p[1]);
                })) {
                return out;
            }
            break;
        }
        case Type::End:
            if (m.end.ticks > kMaxTick || !ValidReason(static_cast<std::uint8_t>(m.end.reason))) {
                return out;
            }
            break;
        default:
            return out;
    }
    // The largest message takes 497 bytes, so the vector does not grow while it is written.
    out.reserve(kMaxFeedSize);
    Writer w(out);
    w.U8(kMagic0);
    w.U8(kMagic1);
    w.U8(kVersion);
    w.U8(static_cast<std::uint8_t>(m.type));
    switch (m.type) {
        case Type::Start:
            w.U32(m.start.gameVersion);
            w.U32(m.start.seed);
            w.U32(m.start.firstTick);
            break;
        case Type::Inputs:
            w.U32(m.inputs.firstTick);
            w.U8(static_cast<std::uint8_t>(m.inputs.ticks.size()));
            w.U64(m.inputs.hash);
            for (const auto& pair : m.inputs.ticks) {
                w.U8(pair[0]);
                w.U8(pair[1]);
            }
            break;
        case Type::End:
            w.U32(m.end.ticks);
            w.U8(static_cast<std::uint8_t>(m.end.reason));
            break;
    }
    return out;
}

// Fills only the part its type names; Encode ignores the others, which keep their defaults. The
// result is empty if Encode refuses the values.
std::vector<std::uint8_t> EncodeStart(const Start& start) {
    Message m;
    m.type = Type::Start;
    m.start = start;
    return Encode(m);
}

std::vector<std::uint8_t> EncodeInputs(const Inputs& inputs) {
    Message m;
    m.type = Type::Inputs;
    m.inputs = inputs;
    return Encode(m);
}

std::vector<std::uint8_t> EncodeEnd(const End& end) {
    Message m;
    m.type = Type::End;
    m.end = end;
    return Encode(m);
}

// The names are string literals, so the caller frees nothing. A value outside the enum gets the
// last return.
const char* DecodeErrorName(DecodeError error) {
    switch (error) {
        case DecodeError::None:
            return "none";
        case DecodeError::TooShort:
            return "too short";
        case DecodeError::TooLong:
            return "too long";
        case DecodeError::BadMagic:
            return "not a feed";
        case DecodeError::OtherVersion:
            return "another feed version";
        case DecodeError::BadType:
            return "unknown type";
        case DecodeError::BadSize:
            return "size does not match its contents";
        case DecodeError::BadCount:
            return "tick count out of range";
        case DecodeError::BadValue:
            return "value out of range";
        case DecodeError::BadTick:
            return "tick out of range";
    }
    return "unknown";
}

}  // namespace net::feed
