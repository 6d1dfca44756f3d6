#pragma once

#include <cstddef>

// Blocks for pictures, released with std::free. A large block comes with its
// pages already in place where the system can do that in one call: far
// cheaper than a fault at the first touch of each page, and every page of a
// picture is touched at once anyway.
void* AllocatePixels(std::size_t bytes);
// The same, all zero.
void* AllocateZeroedPixels(std::size_t bytes);

// Tells the system that read-only bytes that come from the program's file
// will not be read again soon: their pages leave the process and come back
// from the file if they are. Never for memory the program has written.
void ReleaseFilePages(const void* bytes, std::size_t count);
