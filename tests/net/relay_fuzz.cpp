#include "relay_fuzz.h"

#include <cstdlib>
#include <span>
#include <vector>

#include "net/relay_feed.h"
#include "net/relay_protocol.h"

namespace {

void Require(bool ok) {
    if (!ok) {
        std::abort();
    }
}

// What was read writes back to the very same bytes: every field is exact, so
// two different messages can never read alike.
void CheckRelay(std::span<const std::uint8_t> bytes) {
    namespace r = net::relay;
    const r::DecodeResult any = r::Decode(bytes);
    const r::DecodeResult fromClient = r::DecodeFromClient(bytes);
    const r::DecodeResult fromRelay = r::DecodeFromRelay(bytes);
    Require(any.message.has_value() == (any.error == r::DecodeError::None));
    Require(fromClient.message.has_value() + fromRelay.message.has_value() ==
            static_cast<int>(any.message.has_value()));
    if (!any.message) {
        return;
    }
    const std::vector<std::uint8_t> again = r::Encode(*any.message);
    Require(again.size() <= r::kMaxMessageSize);
    Require(std::equal(again.begin(), again.end(), bytes.begin(), bytes.end()));
    if (any.message->type == r::Type::Join || any.message->type == r::Type::Watch) {
        const std::optional<r::Code> code = r::NormalizeCode(r::FormatCode(any.message->code));
        Require(code && *code == any.message->code);
    }
}

void CheckFeed(std::span<const std::uint8_t> bytes) {
    namespace f = net::feed;
    const f::DecodeResult r = f::Decode(bytes);
    if (!r.message) {
        return;
    }
    const std::vector<std::uint8_t> again = f::Encode(*r.message);
    Require(again.size() <= f::kMaxFeedSize);
    Require(std::equal(again.begin(), again.end(), bytes.begin(), bytes.end()));
}

}  // namespace

void FuzzRelay(const std::uint8_t* data, std::size_t size) {
    std::size_t pos = 0;
    while (pos + 2 <= size) {
        const std::size_t want = data[pos] | (std::size_t{data[pos + 1]} << 8);
        const std::size_t len = std::min(want, size - pos - 2);
        const std::span<const std::uint8_t> message(data + pos + 2, len);
        pos += len + 2;
        CheckRelay(message);
        CheckFeed(message);
        // Text typed by a person: whatever it is, a code comes out canonical or not at all.
        const std::string_view text(reinterpret_cast<const char*>(message.data()), message.size());
        if (const auto code = net::relay::NormalizeCode(text)) {
            Require(net::relay::IsCanonicalCode(*code));
        }
    }
}
