/*
 * Checks the fuzz corpus on disk: walks each seed file record by record along its length prefixes,
 * requires that at least one of three parsers accepts each record, then hands the whole file to
 * FuzzRelay.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

#include "net/relay_feed.h"
#include "net/relay_protocol.h"
#include "relay_fuzz.h"

namespace {

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each seed's messages are real: a relay message, a piece of feed or a typed
// code, so the fuzzer starts inside each format.
TEST(RelayFuzzSeeds, EverySeedIsValidAndRunsClean) {
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(KESTROVE_RELAY_FUZZ_CORPUS)) {
        const std::vector<std::uint8_t> bytes = ReadFile(entry.path());
        std::size_t pos = 0;
        while (pos < bytes.size()) {
            // These ASSERTs run before the bytes they cover are read: a prefix of 03 00 gives len
            // 3, so five bytes must remain from pos.
            ASSERT_LE(pos + 2, bytes.size()) << entry.path();
            const std::size_t len = bytes[pos] | (std::size_t{bytes[pos + 1]} << 8);
            ASSERT_LE(pos + 2 + len, bytes.size()) << entry.path();
            const auto message = std::span(bytes).subspan(pos + 2, len);
            const std::string_view text(reinterpret_cast<const char*>(message.data()), len);
            EXPECT_TRUE(net::relay::Decode(message).message || net::feed::Decode(message).message ||
                        net::relay::NormalizeCode(text))
                << entry.path() << " at " << pos;
            pos += len + 2;
        }
        FuzzRelay(bytes.data(), bytes.size());
        ++seeds;
    }
    // Without a minimum, an empty corpus directory would pass with nothing checked.
    EXPECT_GE(seeds, 8);
}

}  // namespace
