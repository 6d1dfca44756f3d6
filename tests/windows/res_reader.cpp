/*
 * Reads compiled Windows resource data, the .res container and the menu and DIALOGEX layouts
 * inside it, into plain structures. Reader steps through the bytes and remembers failure: once a
 * read runs short, ok() stays false and later reads yield zero or nothing. The parsers can
 * therefore read a run of fields and check once. ReadRes splits a file into entries, whose data
 * suits ReadMenu or ReadDialogEx; each returns nullopt for data it does not accept.
 */
#include "res_reader.h"

namespace {

class Reader {
public:
    explicit Reader(std::span<const unsigned char> data) : m_data(data) {}

    bool ok() const { return m_ok; }
    std::size_t pos() const { return m_pos; }
    bool atEnd() const { return m_pos >= m_data.size(); }

    std::uint32_t u8() { return take(1) ? m_data[m_pos - 1] : 0; }
    std::uint32_t u16() {
        if (!take(2)) {
            return 0;
        }
        return static_cast<std::uint32_t>(m_data[m_pos - 2] | (m_data[m_pos - 1] << 8));
    }
    std::uint32_t u32() { return u16() | (u16() << 16); }
    std::int16_t s16() { return static_cast<std::int16_t>(u16()); }

    // A zero-ended UTF-16 string; the test texts are ASCII.
    std::string text() {
        std::string out;
        // A failed read also returns 0, so truncated text ends the loop too; ok() tells the two
        // apart.
        for (std::uint32_t c = u16(); m_ok && c != 0; c = u16()) {
            out += c < 0x80 ? static_cast<char>(c) : '?';
        }
        return out;
    }

    // A string or 0xFFFF and an ordinal.
    void nameOrOrdinal(std::string& name, int& ordinal) {
        ordinal = -1;
        name.clear();
        // Looks at the marker without consuming it, since the same two bytes could be the first
        // character of a string. An empty string, 00 00, leaves name empty and ordinal at -1.
        if (m_pos + 2 <= m_data.size() && m_data[m_pos] == 0xFF && m_data[m_pos + 1] == 0xFF) {
            u16();
            ordinal = static_cast<int>(u16());
        } else {
            name = text();
        }
    }

    // Rounds up to a multiple of 4 counted from the start of the span: 5 becomes 8, and 8 stays 8.
    void align4() { m_pos = (m_pos + 3) & ~std::size_t{3}; }

    std::vector<unsigned char> bytes(std::size_t count) {
        if (!take(count)) {
            return {};
        }
        return {m_data.begin() + static_cast<std::ptrdiff_t>(m_pos - count),
                m_data.begin() + static_cast<std::ptrdiff_t>(m_pos)};
    }

    void seek(std::size_t pos) {
        m_ok = m_ok && pos <= m_data.size();
        m_pos = pos;
    }

private:
    // A short read leaves m_pos where it was and clears m_ok for good.
    bool take(std::size_t count) {
        if (!m_ok || m_data.size() - m_pos < count) {
            m_ok = false;
            return false;
        }
        m_pos += count;
        return true;
    }

    std::span<const unsigned char> m_data;
    std::size_t m_pos = 0;
    bool m_ok = true;
};

constexpr std::uint32_t kMfPopup = 0x10;
constexpr std::uint32_t kMfEnd = 0x80;
constexpr std::uint32_t kDsSetFont = 0x40;

// Reads one menu level, calling itself for each popup. The last item of a level carries kMfEnd, so
// flags of 0x90 mark a popup that is also the last; its children end with their own mark.
bool ReadMenuItems(Reader& r, std::vector<ResMenuItem>& items) {
    for (;;) {
        ResMenuItem item;
        item.flags = r.u16();
        if ((item.flags & kMfPopup) == 0) {
            item.id = static_cast<int>(r.u16());
        }
        item.text = r.text();
        if ((item.flags & kMfPopup) != 0 && !ReadMenuItems(r, item.items)) {
            return false;
        }
        // After a failure the flags read as 0 and would never show kMfEnd, so without this check
        // the loop would not end.
        if (!r.ok()) {
            return false;
        }
        items.push_back(std::move(item));
        if ((items.back().flags & kMfEnd) != 0) {
            return true;
        }
    }
}

}  // namespace

std::optional<std::vector<ResEntry>> ReadRes(std::span<const unsigned char> file) {
    Reader r(file);
    std::vector<ResEntry> entries;
    while (!r.atEnd()) {
        const std::size_t start = r.pos();
        const std::uint32_t dataSize = r.u32();
        const std::uint32_t headerSize = r.u32();
        std::string typeName, name;
        ResEntry entry;
        r.nameOrOrdinal(typeName, entry.type);
        r.nameOrOrdinal(name, entry.name);
        r.align4();
        r.u32();  // data version
        r.u16();  // memory flags
        entry.language = static_cast<int>(r.u16());
        // Jumps to the data by the stated header size, past the header fields not read above.
        r.seek(start + headerSize);
        entry.data = r.bytes(dataSize);
        r.align4();
        // Only numeric types and names are accepted; a textual one leaves -1 and rejects the whole
        // file.
        if (!r.ok() || entry.type < 0 || entry.name < 0) {
            return std::nullopt;
        }
        // windres begins with an empty entry that marks the file as 32-bit.
        if (entry.type != 0) {
            entries.push_back(std::move(entry));
        }
    }
    return entries;
}

std::optional<std::vector<ResMenuItem>> ReadMenu(std::span<const unsigned char> data) {
    Reader r(data);
    // Empty input also reads as 0 here; ReadMenuItems then refuses it because the reader has
    // failed.
    if (r.u16() != 0) {  // version
        return std::nullopt;
    }
    const std::size_t headerSize = r.u16();
    r.seek(r.pos() + headerSize);
    std::vector<ResMenuItem> items;
    if (!ReadMenuItems(r, items) || !r.ok()) {
        return std::nullopt;
    }
    return items;
}

std::optional<ResDialog> ReadDialogEx(std::span<const unsigned char> data) {
    Reader r(data);
    if (r.u16() != 1 || r.u16() != 0xFFFF) {  // version and signature of DIALOGEX
        return std::nullopt;
    }
    ResDialog d;
    r.u32();  // help id
    d.exStyle = r.u32();
    d.style = r.u32();
    const std::uint32_t count = r.u16();
    d.x = r.s16();
    d.y = r.s16();
    d.cx = r.s16();
    d.cy = r.s16();
    std::string menu, cls;
    int menuOrdinal = -1, classOrdinal = -1;
    r.nameOrOrdinal(menu, menuOrdinal);
    r.nameOrOrdinal(cls, classOrdinal);
    // An empty string in both places means no menu and no class of its own; any other value is
    // refused.
    if (!menu.empty() || menuOrdinal != -1 || !cls.empty() || classOrdinal != -1) {
        return std::nullopt;
    }
    d.caption = r.text();
    // The font fields are present only with this style bit; reading them without it would shift
    // all later fields.
    if ((d.style & kDsSetFont) != 0) {
        d.pointSize = static_cast<int>(r.u16());
        d.weight = static_cast<int>(r.u16());
        d.italic = static_cast<int>(r.u8());
        d.charset = static_cast<int>(r.u8());
        d.font = r.text();
    }
    for (std::uint32_t i = 0; i < count && r.ok(); ++i) {
        r.align4();
        ResDialogItem item;
        r.u32();  // help id
        item.exStyle = r.u32();
        item.style = r.u32();
        item.x = r.s16();
        item.y = r.s16();
        item.cx = r.s16();
        item.cy = r.s16();
        item.id = r.u32();
        r.nameOrOrdinal(item.className, item.classAtom);
        r.nameOrOrdinal(item.text, item.textOrdinal);
        const std::size_t creationData = r.u16();
        r.seek(r.pos() + creationData);
        d.items.push_back(std::move(item));
    }
    if (!r.ok()) {
        return std::nullopt;
    }
    return d;
}
