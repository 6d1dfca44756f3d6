/*
 * Passes each libFuzzer input on to FuzzRelay unchanged.
 */
#include <cstddef>
#include <cstdint>

#include "relay_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzRelay(data, size);
    return 0;
}
