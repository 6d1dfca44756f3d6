#pragma once

#include <cstddef>

// One built-in resource file; the table generated at build time ends with id 0.
struct ResourceEntry {
    int id;
    const unsigned char* data;
    const std::size_t* size;
};

extern const ResourceEntry kResourceTable[];
