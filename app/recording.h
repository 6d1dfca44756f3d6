#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <istream>
#include <string>
#include <vector>

// A recording of the games played in the window is a script that kestrove-sim
// runs: the seed the game drew, then each new game, reset, change of the key
// table and run of ticks, in the order the game saw them.

// Writes a recording as the games go. A kill loses at most the last second:
// what is written is flushed every second and whenever the game stops.
class CRecorder {
public:
    CRecorder() = default;
    CRecorder(const CRecorder&) = delete;
    CRecorder& operator=(const CRecorder&) = delete;
    ~CRecorder();

    // Creates the file and writes the first line; the reason when it cannot.
    std::string Open(const std::string& path);

    void Seed(unsigned seed);
    void NewGame();
    void Reset();
    // A tick is about to run on this key table: the keys that changed since
    // the last tick first.
    void Tick(const std::array<std::int32_t, 256>& keyDown);
    // Everything so far onto the disk.
    void Flush();

private:
    void Write(const std::string& line);
    void WritePendingTicks();
    // A write failed: reports it and closes the file.
    void Stop();

    std::FILE* m_pFile = nullptr;
    std::string m_path;
    std::array<std::int32_t, 256> m_keys{};
    std::uint64_t m_nPendingTicks = 0;
    std::chrono::steady_clock::time_point m_lastFlush;
};

// One step of a recording played back.
struct ReplayStep {
    enum class Kind { Seed, New, Reset, Down, Up, Tick };
    Kind kind;
    std::uint32_t value;  // the seed, the key, or how many ticks
};

// Reads a recording: the driver's script language, whose dump and paint lines
// the window has no use for. A last line with no end is the cut a killed game
// leaves, and is left out. Returns "line L: what is wrong" or an empty string.
std::string ReadRecording(std::istream& in, std::vector<ReplayStep>& steps);
