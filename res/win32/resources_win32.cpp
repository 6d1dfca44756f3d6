// FindResourceData on Windows: the pictures, cursor and icon are the
// executable's own resources (compiled in from kestrove.rc), put back into the
// file form the rest of the program reads.
#include <windows.h>

#include <map>
#include <vector>

#include "res/resources.h"
#include "res/win32/resfiles.h"

namespace {

std::span<const unsigned char> Resource(int id, LPCSTR type) {
    const HMODULE module = GetModuleHandleA(nullptr);
    const HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), type);
    if (found == nullptr) {
        return {};
    }
    const HGLOBAL loaded = LoadResource(module, found);
    const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (data == nullptr) {
        return {};
    }
    return {static_cast<const unsigned char*>(data), SizeofResource(module, found)};
}

std::vector<unsigned char> Assemble(int id) {
    if (const auto dib = Resource(id, RT_BITMAP); !dib.empty()) {
        return BitmapFileFromResource(dib);
    }
    if (const auto group = Resource(id, RT_GROUP_CURSOR); !group.empty()) {
        return CursorFileFromResource(group, [](int image) { return Resource(image, RT_CURSOR); });
    }
    if (const auto group = Resource(id, RT_GROUP_ICON); !group.empty()) {
        return IconFileFromResource(group, [](int image) { return Resource(image, RT_ICON); });
    }
    return {};
}

}  // namespace

std::span<const unsigned char> FindResourceData(int id) {
    // Each file is put together once and kept for the rest of the run, as the
    // embedded files are on other systems.
    static std::map<int, std::vector<unsigned char>> files;
    auto it = files.find(id);
    if (it == files.end()) {
        it = files.emplace(id, Assemble(id)).first;
    }
    return it->second;
}
