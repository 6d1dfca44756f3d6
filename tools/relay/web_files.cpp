/*
 * Turns an HTTP request target into a file on disk and its content type. The target is first
 * judged as text, by its length, characters, segments and extension, and the file system is
 * touched only after that. The resolved path must then still begin with the resolved root. Each
 * refusal gives the same empty result, so a caller can't tell a bad name from an absent file.
 */
#include "tools/relay/web_files.h"

#include <algorithm>
#include <array>
#include <utility>

namespace relay {

namespace {

constexpr std::size_t kMaxTarget = 256;

constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kTypes{{
    {".html", "text/html; charset=utf-8"},
    {".js", "text/javascript; charset=utf-8"},
    {".wasm", "application/wasm"},
    {".css", "text/css; charset=utf-8"},
    {".json", "application/json"},
    {".png", "image/png"},
    {".svg", "image/svg+xml"},
    {".ico", "image/x-icon"},
    {".txt", "text/plain; charset=utf-8"},
}};

bool PlainChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-' || c == '/';
}

}  // namespace

std::string_view ContentTypeOf(std::string_view name) {
    for (const auto& [extension, type] : kTypes) {
        // The strict size test gives a bare ".js" no type, while "a.js" has one. Case counts, so
        // "A.JS" has none.
        if (name.size() > extension.size() && name.ends_with(extension)) {
            return type;
        }
    }
    return {};
}

std::optional<WebFile> FindWebFile(const std::filesystem::path& root, std::string_view target) {
    // The query and the fragment name no file.
    if (const auto end = target.find_first_of("?#"); end != std::string_view::npos) {
        target = target.substr(0, end);
    }
    if (target.empty() || target.front() != '/' || target.size() > kMaxTarget) {
        return std::nullopt;
    }
    std::string relative(target.substr(1));
    if (relative.empty() || relative.back() == '/') {
        relative += "index.html";
    }
    for (const char c : relative) {
        if (!PlainChar(c)) {
            return std::nullopt;
        }
    }
    // Every segment a name: none empty, none starting with '.' (which also
    // rules out "." and "..").
    std::size_t start = 0;
    // For "a/b" the segments start at 0 and 2, then start becomes 4, past the length of 3, and the
    // loop ends.
    while (start <= relative.size()) {
        const std::size_t end = std::min(relative.find('/', start), relative.size());
        if (end == start || relative[start] == '.') {
            return std::nullopt;
        }
        start = end + 1;
    }
    const std::string_view type = ContentTypeOf(relative);
    if (type.empty()) {
        return std::nullopt;
    }
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::canonical(root, ec);
    if (ec) {
        return std::nullopt;
    }
    const std::filesystem::path file = std::filesystem::canonical(base / relative, ec);
    if (ec || !std::filesystem::is_regular_file(file, ec) || ec) {
        return std::nullopt;
    }
    // A link inside the build that leads out of it is not followed.
    const auto [rootEnd, fileAt] =
        std::mismatch(base.begin(), base.end(), file.begin(), file.end());
    if (rootEnd != base.end()) {
        return std::nullopt;
    }
    return WebFile{file, type};
}

}  // namespace relay
