#include "platform/gdi/pixelmem.h"

#include <cstdint>
#include <cstdlib>

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

// Smaller blocks come from pages the allocator already holds.
constexpr std::size_t kLargeBlock = std::size_t{256} << 10;

enum class Advice { Populate, Release };

// Advice on the whole pages inside [start, start + bytes); pages shared with
// anything else at either end are left alone. A system without the call
// leaves the pages to their first touch, or in place.
void AdvisePages(const void* start, std::size_t bytes, Advice advice) {
#if defined(MADV_POPULATE_WRITE) && defined(MADV_DONTNEED)
    static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto from = reinterpret_cast<std::uintptr_t>(start);
    const std::uintptr_t first = (from + page - 1) & ~(page - 1);
    const std::uintptr_t end = (from + bytes) & ~(page - 1);
    if (first < end) {
        madvise(reinterpret_cast<void*>(first), end - first,
                advice == Advice::Populate ? MADV_POPULATE_WRITE : MADV_DONTNEED);
    }
#else
    (void)start;
    (void)bytes;
    (void)advice;
#endif
}

void* Populated(void* block, std::size_t bytes) {
    if (block != nullptr && bytes >= kLargeBlock) {
        AdvisePages(block, bytes, Advice::Populate);
    }
    return block;
}

}  // namespace

void* AllocatePixels(std::size_t bytes) {
    return Populated(std::malloc(bytes), bytes);
}

void* AllocateZeroedPixels(std::size_t bytes) {
    return Populated(std::calloc(bytes, 1), bytes);
}

void ReleaseFilePages(const void* bytes, std::size_t count) {
    AdvisePages(bytes, count, Advice::Release);
}
