// Writes the Windows program's resource script:
//   kestrove-rcgen OUTPUT.rc ID=FILE...
// The file is rewritten only when its text changes, so the build does not
// compile the resources again for nothing.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "res/win32/rcscript.h"

namespace {

// Returns the exit code, so that main can report and leave in one statement.
int Fail(const std::string& message) {
    std::fprintf(stderr, "kestrove-rcgen: %s\n", message.c_str());
    return 1;
}

bool ParseEntry(const std::string& arg, ResourceFile& file) {
    const std::size_t eq = arg.find('=');
    // Neither side may be empty. The first '=' splits the word, so a path may contain others.
    if (eq == 0 || eq == std::string::npos || eq + 1 == arg.size()) {
        return false;
    }
    char* end = nullptr;
    const long id = std::strtol(arg.c_str(), &end, 10);
    // The number must run right up to the '=': "12x=a.bmp" stops at the x and is refused. Resource
    // ids are 16 bits wide, hence the upper limit.
    if (end != arg.c_str() + eq || id <= 0 || id > 0xFFFF) {
        return false;
    }
    file = {static_cast<int>(id), arg.substr(eq + 1)};
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        return Fail("usage: kestrove-rcgen OUTPUT.rc ID=FILE...");
    }
    std::vector<ResourceFile> files;
    for (int i = 2; i < argc; ++i) {
        ResourceFile file;
        if (!ParseEntry(argv[i], file)) {
            return Fail(std::string("not ID=FILE: '") + argv[i] + "'");
        }
        files.push_back(file);
    }
    std::string error;
    const std::string script = WriteResourceScript(files, error);
    // An empty script is how WriteResourceScript reports failure.
    if (script.empty()) {
        return Fail(error);
    }
    const std::string path = argv[1];
    std::ostringstream old;
    // Both files are opened in binary, so the comparison sees the exact bytes that would be
    // written.
    if (std::ifstream in(path, std::ios::binary); in) {
        old << in.rdbuf();
        if (old.str() == script) {
            return 0;
        }
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << script;
    // Closing flushes the last bytes, so the test below also catches a failure there.
    out.close();
    if (!out) {
        return Fail("cannot write " + path);
    }
    return 0;
}
