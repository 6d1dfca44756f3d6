#pragma once

#include <cstddef>
#include <cstdint>

// One fuzz input: messages, each behind a two-byte little-endian length, read
// as relay messages and as spectator feed, and handed to a seated relay
// client of each role and to a spectator's replay. Aborts on any fault it sees.
void FuzzRelay(const std::uint8_t* data, std::size_t size);
