// The same random numbers in both builds of the benchmark, so that both play
// the same game (glibc's rand() and emscripten's differ): the C standard's
// sample generator stands in for the library's, in this program only. No
// header here, so no library declaration to match.
namespace {
unsigned long g_next = 1;
}  // namespace

extern "C" int rand() {
    g_next = g_next * 1103515245 + 12345;
    return static_cast<int>((g_next / 65536) % 32768);
}

extern "C" void srand(unsigned seed) {
    g_next = seed;
}
