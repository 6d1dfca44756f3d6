#pragma once

#include <cstddef>
#include <cstdint>

// One fuzz input: datagrams, each behind a one-byte length, read by the
// decoder and by both sides of a running match. Aborts on any fault it sees.
void FuzzPackets(const std::uint8_t* data, std::size_t size);

// The token the fuzzed match runs under, so seeds can carry it.
constexpr std::uint32_t kFuzzToken = 0x4b650001;
