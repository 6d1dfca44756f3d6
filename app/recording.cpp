#include "app/recording.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>
#include <string_view>

namespace {

constexpr auto kFlushEvery = std::chrono::seconds(1);

std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t pos = 0;
    while ((pos = line.find_first_not_of(" \t", pos)) != std::string_view::npos) {
        const std::size_t end = std::min(line.find_first_of(" \t", pos), line.size());
        words.push_back(line.substr(pos, end - pos));
        pos = end;
    }
    return words;
}

bool Number(std::string_view word, std::uint64_t max, std::uint32_t& value) {
    std::uint64_t number = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), number);
    if (word.empty() || ec != std::errc() || end != word.data() + word.size() || number > max) {
        return false;
    }
    value = static_cast<std::uint32_t>(number);
    return true;
}

// What is wrong with one line, or empty; a step is added for a command.
std::string ReadLine(std::string_view line, std::vector<ReplayStep>& steps) {
    const std::vector<std::string_view> words = Words(line);
    if (words.empty() || words[0].front() == '#' || words[0] == "dump" || words[0] == "paint") {
        return {};
    }
    struct Command {
        std::string_view name;
        ReplayStep::Kind kind;
        std::uint64_t max;  // 0: takes no number
        bool optional;      // the number may be left out, meaning 1
    };
    static constexpr Command kCommands[] = {
        {"seed", ReplayStep::Kind::Seed, 4294967295, false},
        {"new", ReplayStep::Kind::New, 0, false},
        {"reset", ReplayStep::Kind::Reset, 0, false},
        {"down", ReplayStep::Kind::Down, 255, false},
        {"up", ReplayStep::Kind::Up, 255, false},
        {"tick", ReplayStep::Kind::Tick, 4294967295, true},
    };
    for (const Command& command : kCommands) {
        if (words[0] != command.name) {
            continue;
        }
        const std::size_t numbers = command.max == 0 ? 0 : 1;
        if (words.size() > numbers + 1 ||
            (words.size() == 1 && numbers == 1 && !command.optional)) {
            return "'" + std::string(command.name) + "' takes " +
                   (numbers == 0 ? "no number" : "one number");
        }
        std::uint32_t value = 1;
        if (words.size() == 2 && (!Number(words[1], command.max, value) ||
                                  (command.kind == ReplayStep::Kind::Tick && value == 0))) {
            return "bad number '" + std::string(words[1]) + "' after '" +
                   std::string(command.name) + "'";
        }
        steps.push_back({command.kind, value});
        return {};
    }
    return "'" + std::string(words[0]) + "' is no command of a recording";
}

}  // namespace

CRecorder::~CRecorder() {
    if (m_pFile != nullptr) {
        WritePendingTicks();
        std::fclose(m_pFile);
    }
}

std::string CRecorder::Open(const std::string& path) {
    m_pFile = std::fopen(path.c_str(), "w");
    if (m_pFile == nullptr) {
        return std::strerror(errno);
    }
    m_path = path;
    m_lastFlush = std::chrono::steady_clock::now();
    char date[32] = "";
    const std::time_t now = std::time(nullptr);
    if (const std::tm* local = std::localtime(&now); local != nullptr) {
        std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", local);
    }
    if (std::fprintf(m_pFile, "# kestrove recording, %s; kestrove-sim plays it\n", date) < 0 ||
        std::fflush(m_pFile) != 0) {
        const std::string reason = std::strerror(errno);
        std::fclose(m_pFile);
        m_pFile = nullptr;
        return reason;
    }
    return {};
}

void CRecorder::Seed(unsigned seed) {
    Write("seed " + std::to_string(seed));
}

void CRecorder::NewGame() {
    WritePendingTicks();
    Write("new");
    // New clears the key table: from here on, changes count from nothing held.
    m_keys.fill(0);
    Flush();
}

void CRecorder::Reset() {
    WritePendingTicks();
    Write("reset");
    Flush();
}

void CRecorder::Tick(const std::array<std::int32_t, 256>& keyDown) {
    for (std::size_t vk = 0; vk < keyDown.size(); ++vk) {
        if (keyDown[vk] != m_keys[vk]) {
            WritePendingTicks();
            Write((keyDown[vk] != 0 ? "down " : "up ") + std::to_string(vk));
            m_keys[vk] = keyDown[vk];
        }
    }
    ++m_nPendingTicks;
    if (std::chrono::steady_clock::now() - m_lastFlush >= kFlushEvery) {
        Flush();
    }
}

void CRecorder::Flush() {
    WritePendingTicks();
    if (m_pFile != nullptr && std::fflush(m_pFile) != 0) {
        Stop();
    }
    m_lastFlush = std::chrono::steady_clock::now();
}

void CRecorder::WritePendingTicks() {
    if (m_nPendingTicks != 0) {
        const std::uint64_t ticks = m_nPendingTicks;
        m_nPendingTicks = 0;
        Write(ticks == 1 ? "tick" : "tick " + std::to_string(ticks));
    }
}

void CRecorder::Write(const std::string& line) {
    if (m_pFile != nullptr &&
        (std::fprintf(m_pFile, "%s\n", line.c_str()) < 0 || std::ferror(m_pFile) != 0)) {
        Stop();
    }
}

void CRecorder::Stop() {
    // The game goes on; only the recording stops, and says so once.
    std::fprintf(stderr, "kestrove: cannot write '%s': %s; the recording stops here\n",
                 m_path.c_str(), std::strerror(errno));
    std::fclose(m_pFile);
    m_pFile = nullptr;
}

std::string ReadRecording(std::istream& in, std::vector<ReplayStep>& steps) {
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (in.eof()) {
            break;  // no line end: cut off
        }
        if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) {
            line.erase(0, 3);
        }
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (std::string error = ReadLine(line, steps); !error.empty()) {
            return "line " + std::to_string(number) + ": " + error;
        }
    }
    if (in.bad()) {
        return "cannot read it";
    }
    return {};
}
