#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "tools/sim/driver.h"

namespace {

constexpr const char* kUsage =
    "usage: kestrove-sim [--seed N] [SCRIPT]\n"
    "Plays Kestrove's rules without a window from a script of commands\n"
    "(new, reset, down VK, up VK, tick [N], dump, paint FILE) and prints\n"
    "one JSON object per line. SCRIPT absent or '-' reads standard input.\n"
    "  --seed N   seed the random generator with N (0 to 4294967295)\n"
    "             instead of the current time\n"
    "  --help     print this help\n";

int Fail(const std::string& what) {
    std::cerr << "kestrove-sim: " << what << '\n';
    return 2;
}

bool ParseSeed(std::string_view text, unsigned& seed) {
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != text.npos) {
        return false;
    }
    const unsigned long long value = std::stoull(std::string(text));
    if (value > 4294967295ULL) {
        return false;
    }
    seed = static_cast<unsigned>(value);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    bool seeded = false;
    unsigned seed = 0;
    std::string scriptPath;
    bool haveScript = false;

    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (arg == "--seed") {
            if (i + 1 >= argc) {
                return Fail("--seed needs a value");
            }
            if (!ParseSeed(argv[++i], seed)) {
                return Fail(std::string("bad --seed value '") + argv[i] +
                            "': expected a whole number from 0 to 4294967295");
            }
            seeded = true;
        } else if (arg.size() > 1 && arg.front() == '-') {
            return Fail("unknown option '" + std::string(arg) + "' (see --help)");
        } else if (haveScript) {
            return Fail("only one SCRIPT may be given (see --help)");
        } else {
            scriptPath = arg;
            haveScript = true;
        }
    }

    std::srand(seeded ? seed : static_cast<unsigned>(std::time(nullptr)));

    std::ifstream file;
    std::istream* in = &std::cin;
    if (haveScript && scriptPath != "-") {
        std::error_code ec;
        if (std::filesystem::is_directory(scriptPath, ec)) {
            return Fail("cannot read '" + scriptPath + "': it is a directory");
        }
        file.open(scriptPath);
        if (!file) {
            return Fail("cannot read '" + scriptPath + "'");
        }
        in = &file;
    }

    CSimDriver driver(std::cout);
    return RunScript(*in, driver, std::cout, std::cerr);
}
