#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace relay {

// A file of the browser build a request may fetch, and the type it is served as.
struct WebFile {
    std::filesystem::path path;
    std::string_view contentType;
};

// The file under root an HTTP request target names, or nothing. Only plain
// names are served: letters, digits, '.', '_', '-' and '/', no segment that
// starts with '.', no escapes, and only the types the page needs; "/" is
// index.html. The file must be a regular file inside root once links are
// resolved.
std::optional<WebFile> FindWebFile(const std::filesystem::path& root, std::string_view target);

// The type served for a file name's extension, or empty for a type not served.
std::string_view ContentTypeOf(std::string_view name);

}  // namespace relay
