#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "net/packet.h"
#include "packet_fuzz.h"

namespace {

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The seeds are real packets: each of its datagrams reads, so the fuzzer
// starts from inside the format rather than at its door.
TEST(FuzzSeeds, EverySeedIsValidAndRunsClean) {
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(KESTROVE_FUZZ_CORPUS)) {
        const std::vector<std::uint8_t> bytes = ReadFile(entry.path());
        std::size_t pos = 0;
        while (pos < bytes.size()) {
            const std::size_t len = bytes[pos];
            ASSERT_LE(pos + 1 + len, bytes.size()) << entry.path();
            EXPECT_TRUE(net::DecodePacket(std::span(bytes).subspan(pos + 1, len)).packet)
                << entry.path();
            pos += len + 1;
        }
        FuzzPackets(bytes.data(), bytes.size());
        ++seeds;
    }
    EXPECT_GE(seeds, 8);
}

}  // namespace
