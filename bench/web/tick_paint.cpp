// A busy tick and its paint, timed with a monotonic clock: the same program
// runs natively and, compiled by emscripten, in a browser (bench/web_measure.sh
// compares the two). Google Benchmark does not build for the browser.
//   kestrove-web-bench [TICKS-PER-RUN [RUNS]]
// Five runs more than asked for go first, unmeasured, as a warm-up.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/gamestate.h"
#include "game/input.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "render/scene.h"
#include "render/sceneart.h"

namespace {

// Unmeasured runs first: the browser compiles hot code a second time, better.
constexpr int kWarmUpRuns = 5;

bool ParseCount(const char* text, int& out) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 1 || value > 1000000) {
        return false;
    }
    out = static_cast<int>(value);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int ticks = 200;
    int runs = 15;
    if (argc > 3 || (argc > 1 && !ParseCount(argv[1], ticks)) ||
        (argc > 2 && !ParseCount(argv[2], runs))) {
        std::fprintf(stderr,
                     "usage: kestrove-web-bench [TICKS-PER-RUN [RUNS]] (counts 1 to 1000000)\n");
        return 2;
    }

    CSceneArt art;
    if (!art.Load()) {
        std::fprintf(stderr, "kestrove-web-bench: the built-in pictures could not be loaded\n");
        return 1;
    }
    CDC memDC;
    CDC windowDC;
    CBitmap buffer;
    CBitmap window;
    memDC.CreateCompatibleDC(nullptr);
    windowDC.CreateCompatibleDC(nullptr);
    buffer.CreateCompatibleBitmap(&memDC, kSceneWidth, kSceneHeight);
    window.CreateCompatibleBitmap(&windowDC, kSceneWidth, kSceneHeight);
    memDC.SelectObject(&buffer);
    windowDC.SelectObject(&window);

    // Both players fire and walk, as in bench/game_bench.cpp; after the
    // warm-up every slot the cursor reaches holds a shot in flight.
    GameState game;
    game.m_random.Seed(2024);
    game.SetupGame();
    game.m_bRunning = 1;
    game.KeyDown(kPlayerBindings[0].fire);
    game.KeyDown(kPlayerBindings[1].fire);
    for (int i = 0; i < 300; ++i) {
        game.AdvanceTick();
    }
    const PlayerBindings& b1 = kPlayerBindings[0];
    const PlayerBindings& b2 = kPlayerBindings[1];
    const unsigned p1[] = {b1.up, b1.left, b1.down, b1.right};
    const unsigned p2[] = {b2.right, b2.down, b2.left, b2.up};
    unsigned tick = 0;
    std::uint32_t checksum = 0;

    std::vector<double> perTick;
    for (int run = 0; run < kWarmUpRuns + runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < ticks; ++i) {
            // Turn both ants every 16 ticks so they keep walking the field.
            if (tick % 16 == 0) {
                const unsigned turn = tick / 16;
                game.KeyUp(p1[(turn + 3) % 4]);
                game.KeyUp(p2[(turn + 3) % 4]);
                game.KeyDown(p1[turn % 4]);
                game.KeyDown(p2[turn % 4]);
            }
            ++tick;
            game.AdvanceTick();
            game.CheckWinner();
            // What CMainFrame::OnPaint does.
            ComposeScene(memDC, art, game);
            windowDC.BitBlt(0, 0, kSceneWidth, kSceneHeight, &memDC, 0, 0, SRCCOPY);
            checksum += window.Bits()[(tick * 7919u) % (kSceneWidth * kSceneHeight)];
        }
        const std::chrono::duration<double, std::micro> took =
            std::chrono::steady_clock::now() - start;
        if (run >= kWarmUpRuns) {
            perTick.push_back(took.count() / ticks);
        }
    }
    std::vector<double> sorted = perTick;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted.size() % 2 == 1
                              ? sorted[sorted.size() / 2]
                              : (sorted[sorted.size() / 2 - 1] + sorted[sorted.size() / 2]) / 2;
    std::string list;
    for (const double t : perTick) {
        char item[32];
        std::snprintf(item, sizeof item, "%s%.2f", list.empty() ? "" : " ", t);
        list += item;
    }
    std::printf("runs (us per tick and paint): %s\n", list.c_str());
    std::printf(
        "median %.2f us per tick and paint, min %.2f, %d runs of %d ticks (checksum %08x)\n",
        median, sorted.front(), runs, ticks, static_cast<unsigned>(checksum));
    return 0;
}
