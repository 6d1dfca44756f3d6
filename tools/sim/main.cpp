/*
 * Reads the command line, seeds a driver and runs one script through it, from a file or standard
 * input. Results go through a stream built straight on the output descriptor, and the same stream
 * serves --help, so failed writes are reported alike. The generator is seeded before the script
 * starts, so a seed command in the script overrides --seed.
 */
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

#include "tools/sim/driver.h"
#include "tools/sim/sim_io.h"

namespace {

constexpr const char* kUsage =
    "usage: kestrove-sim [--seed N] [SCRIPT]\n"
    "Plays Kestrove's rules without a window from a script of commands\n"
    "(new, reset, down VK, up VK, tick [N], seed N, computer P LEVEL, dump,\n"
    "hash, paint FILE) and prints one JSON object per line. SCRIPT absent or '-'\n"
    "reads standard input.\n"
    "  --seed N   seed the game's generator with N (0 to 4294967295) instead of\n"
    "             the current time; a seed gives the same game on every system\n"
    "  --help     print this help\n";

int Fail(const std::string& what) {
    std::cerr << "kestrove-sim: " << what << '\n';
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Comes before any file is opened: open gives out the lowest free number, so with descriptor 1
    // closed at the start the script could take the output's place.
    GuardStandardDescriptors();
    CFdWriteBuf outBuf(STDOUT_FILENO);
    std::ostream out(&outBuf);

    bool seeded = false;
    unsigned seed = 0;
    std::string scriptPath;
    bool haveScript = false;

    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            out << kUsage;
            if (!out.flush()) {
                return Fail("cannot write the output: " + IoFailure(out));
            }
            return 0;
        }
        if (arg == "--seed") {
            if (i + 1 >= argc) {
                return Fail("--seed needs a value");
            }
            if (!ParseSeed(argv[++i], seed).empty()) {
                return Fail("bad --seed value " + Quoted(argv[i]) +
                            ": expected a whole number from 0 to 4294967295");
            }
            seeded = true;
        } else if (arg.size() > 1 && arg.front() == '-') {
            // A lone "-" is too short to match and goes on to be taken as SCRIPT.
            return Fail("unknown option " + Quoted(arg) + " (see --help)");
        } else if (haveScript) {
            return Fail("only one SCRIPT may be given (see --help)");
        } else {
            scriptPath = arg;
            haveScript = true;
        }
    }

    // A program built with a damaged picture says so before it does anything.
    CSimDriver driver(out);
    // The time counts whole seconds, so two runs within one second get the same seed.
    driver.Seed(seeded ? seed : static_cast<unsigned>(std::time(nullptr)));
    if (const std::string picture = driver.LoadArt(); !picture.empty()) {
        return Fail("cannot decode the picture " + picture);
    }

    int fd = STDIN_FILENO;
    if (haveScript && scriptPath != "-") {
        std::error_code ec;
        // Opening a directory for reading succeeds and only the read fails, so it is caught here.
        // An error in ec is left for open to meet.
        if (std::filesystem::is_directory(scriptPath, ec)) {
            return Fail("cannot read " + QuotedName(scriptPath) + ": it is a directory");
        }
        fd = ::open(scriptPath.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            return Fail("cannot read " + QuotedName(scriptPath));
        }
    }
    CFdReadBuf inBuf(fd);
    std::istream in(&inBuf);

    // RunScript flushes out before it returns 0, so closing the descriptor afterwards loses
    // nothing.
    const int status = RunScript(in, driver, out, std::cerr);
    // Some file systems report a failed write only when it is closed.
    if (status == 0 && ::close(STDOUT_FILENO) != 0) {
        return Fail("cannot write the output: " + std::string(std::strerror(errno)));
    }
    return status;
}
