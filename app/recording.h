#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "game/script.h"

// A recording of the games played in the window is a script that kestrove-sim
// runs: the seed the game drew, then each new game, reset, change of the key
// table and run of ticks, in the order the game saw them.

// Writes a recording as the games go. A kill loses at most the last second:
// what is written is flushed every second and whenever the game stops. The
// recording never ends the game: a write that fails, or writes less than
// it was given, stops the recording with one line on standard error, and the
// file keeps what was written up to its last line end.
class CRecorder {
public:
    CRecorder() = default;
    CRecorder(const CRecorder&) = delete;
    CRecorder& operator=(const CRecorder&) = delete;
    ~CRecorder();

    // Creates the file and writes the first line; the reason when it cannot.
    // A fifo that nothing reads is refused rather than waited for.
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
    void Stop(int error);

    int m_fd = -1;
    bool m_bRegular = false;
    std::string m_path;
    // Whole lines not written yet.
    std::string m_pending;
    std::array<std::int32_t, 256> m_keys{};
    std::uint64_t m_nPendingTicks = 0;
    std::chrono::steady_clock::time_point m_lastFlush;
};

// Reads the recording at path with the driver's reader, so that it is
// accepted and refused exactly as kestrove-sim accepts and refuses it; dump,
// hash and paint lines are no business of the window and are left out.
// False when the file cannot be opened; otherwise true, with problem saying
// what is wrong with its content ("line L: ..."), or empty. Opening a fifo
// never waits for a writer.
bool ReadRecording(const std::string& path, std::vector<ScriptStep>& steps, std::string& problem);
