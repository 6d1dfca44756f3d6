/*
 * Finds an embedded file by a linear scan ending at the null data pointer.
 */
#include "res/resources.h"

#include "res/resource_table.h"

std::span<const unsigned char> FindResourceData(int id) {
    for (const ResourceEntry* e = kResourceTable; e->data != nullptr; ++e) {
        if (e->id == id) {
            return {e->data, *e->size};
        }
    }
    return {};
}
