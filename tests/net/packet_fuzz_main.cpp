/*
 * Passes each input that libFuzzer makes to the packet checks.
 */
#include <cstddef>
#include <cstdint>

#include "packet_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzPackets(data, size);
    return 0;
}
