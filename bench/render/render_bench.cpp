// The playfield paint (ComposeScene and the copy to the window) against two
// yardsticks: the same scene drawn with SDL2's colour-keyed blits, and the
// floor, the background fill and the window copy alone.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>

#include "game/gamestate.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "render/scene.h"
#include "render/sceneart.h"

namespace {

// Widened before the multiplication, so byte counts built on it are std::size_t too: 600 * 440 is
// 264000 pixels, or 1056000 bytes at four a pixel.
constexpr std::size_t kScenePixels = std::size_t{kSceneWidth} * kSceneHeight;

// A game in full swing: every rock, 240 of the 300 shot slots in flight all
// over the field (a few off it), both ants, a scoreboard half crossed off.
GameState BusyGame() {
    GameState game;
    game.m_random.Seed(1);
    game.SetupGame();
    game.m_bRunning = 1;
    // The fixed seed repeats the field on each run of one build; how uniform_int_distribution maps
    // the numbers is up to the standard library, so another library may scatter the shots
    // differently.
    std::mt19937 random(5);
    const auto pick = [&random](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(random);
    };
    for (int p = 0; p < kPlayers; ++p) {
        for (int k = 0; k < 120; ++k) {
            game.m_shots[p][k].nState = p == 0 ? pick(0, 1) : pick(2, 4);
            // The braces draw x before y. Both ends of a range are included, so a 5-pixel shot at
            // x = -3 is cut by the edge and one at 605 lies wholly outside.
            game.m_shots[p][k].pt = {pick(-10, 610), pick(-10, 450)};
        }
    }
    game.m_ants[0] = {33, {300, 120}, 0, 1};
    game.m_ants[1] = {7, {150, 300}, 0, 1};
    game.m_rocks[2].nFrame = 7;
    // A 50-pixel rock at y = -20 shows its lower 30 rows, so clipping at the top edge is part of
    // the work.
    game.m_rocks[5].pt.y = -20;
    // Tokens are numbered row * 10 + column, so this marks columns 1 to 3 of the first row and 1
    // and 2 of the second.
    for (int t : {1, 2, 3, 11, 12}) {
        game.m_tokens[t].nFrame = kTokenMarked;
    }
    return game;
}

// The device contexts are declared after the bitmaps and the art, so they are destroyed first,
// while whatever is still selected into them exists.
struct Scene {
    CSceneArt art;
    GameState game = BusyGame();
    CBitmap buffer;
    CBitmap window;
    CDC memDC;
    CDC windowDC;

    Scene() {
        if (!art.Load()) {
            std::fprintf(stderr,
                         "kestrove-bench-render: the built-in pictures could not be loaded\n");
            std::exit(1);
        }
        memDC.CreateCompatibleDC(nullptr);
        windowDC.CreateCompatibleDC(nullptr);
        buffer.CreateCompatibleBitmap(&memDC, kSceneWidth, kSceneHeight);
        window.CreateCompatibleBitmap(&windowDC, kSceneWidth, kSceneHeight);
        memDC.SelectObject(&buffer);
        windowDC.SelectObject(&window);
    }

    void Paint() {
        ComposeScene(memDC, art, game);
        windowDC.BitBlt(0, 0, kSceneWidth, kSceneHeight, &memDC, 0, 0, SRCCOPY);
    }
};

Scene& TheScene() {
    // Built on the first call, which main makes before the benchmarks run, so loading the art
    // stays out of the timings.
    static Scene scene;
    return scene;
}

// The same scene with SDL2: one surface per picture, the sheets colour-keyed.
struct SdlScene {
    SDL_Surface* background = nullptr;
    SDL_Surface* ants = nullptr;
    SDL_Surface* rocks = nullptr;
    SDL_Surface* tokens = nullptr;
    SDL_Surface* shots = nullptr;
    SDL_Surface* buffer = nullptr;
    SDL_Surface* window = nullptr;

    static SDL_Surface* Copy(const CBitmap& bmp) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, bmp.Width(), bmp.Height(), 32,
                                                        SDL_PIXELFORMAT_XRGB8888);
        // Goes row by row, since SDL may pad its rows: pitch counts bytes, while the bitmap's rows
        // follow each other without a gap. The pixels are copied unconverted, so both sides must
        // hold 32-bit XRGB words.
        for (int y = 0; y < bmp.Height(); ++y) {
            std::memcpy(static_cast<char*>(s->pixels) + y * s->pitch,
                        bmp.Bits() + static_cast<std::size_t>(y) * bmp.Width(),
                        static_cast<std::size_t>(bmp.Width()) * 4);
        }
        return s;
    }
    static SDL_Surface* Sheet(const CBitmap& bmp, Uint8 r, Uint8 g, Uint8 b) {
        SDL_Surface* s = Copy(bmp);
        SDL_SetColorKey(s, SDL_TRUE, SDL_MapRGB(s->format, r, g, b));
        return s;
    }

    SdlScene() {
        // Asking for the art here also makes sure TheScene is built first, and gives both painters
        // the same pixels to start from.
        const CSceneArt& art = TheScene().art;
        background = Copy(art.m_bmpPlayfield);
        ants = Sheet(art.m_bmpAnts, 0, 255, 0);
        rocks = Sheet(art.m_bmpRocks, 0, 255, 0);
        tokens = Sheet(art.m_bmpTokens, 255, 255, 255);
        shots = Sheet(art.m_bmpShots, 0, 255, 0);
        buffer = SDL_CreateRGBSurfaceWithFormat(0, kSceneWidth, kSceneHeight, 32,
                                                SDL_PIXELFORMAT_XRGB8888);
        window = SDL_CreateRGBSurfaceWithFormat(0, kSceneWidth, kSceneHeight, 32,
                                                SDL_PIXELFORMAT_XRGB8888);
    }

    static void Draw(SDL_Surface* sheet, int cell, int frame, GamePoint pt, SDL_Surface* to) {
        // Frames lie side by side, so frame 7 of 50-pixel cells starts at x = 350. A number
        // outside the sheet draws nothing.
        if (frame < 0 || frame >= sheet->w / cell) {
            return;
        }
        SDL_Rect from{frame * cell, 0, cell, cell};
        // SDL writes the clipped rectangle back into at, so it has to be a fresh local for each
        // blit.
        SDL_Rect at{pt.x, pt.y, cell, cell};
        SDL_BlitSurface(sheet, &from, to, &at);
    }

    void Paint(const GameState& game) {
        // Later blits cover earlier ones: rocks, then shots, ants and tokens. Another order
        // changes the overlapping pixels and can make SameAs fail.
        SDL_BlitSurface(background, nullptr, buffer, nullptr);
        for (int i = 0; i < GameState::g_nRocks; ++i) {
            Draw(rocks, 50, game.m_rocks[i].nFrame, game.m_rocks[i].pt, buffer);
        }
        for (const auto& table : game.m_shots) {
            for (const ShotInfo& s : table) {
                Draw(shots, 5, s.nState, s.pt, buffer);
            }
        }
        for (const AntInfo& a : game.m_ants) {
            Draw(ants, 50, a.nFrame, a.pt, buffer);
        }
        for (int r = 0; r < 2; ++r) {
            for (int c = 0; c < 9; ++c) {
                // Nine of every ten entries are drawn, 0 to 8 and 10 to 18; entry 9 is passed
                // over.
                const TokenInfo& t = game.m_tokens[r * 10 + c];
                Draw(tokens, 20, t.nFrame, t.pt, buffer);
            }
        }
        SDL_BlitSurface(buffer, nullptr, window, nullptr);
    }

    bool SameAs(const CBitmap& bmp) const {
        for (int y = 0; y < kSceneHeight; ++y) {
            // bmp must be as large as the scene, with packed rows. All four bytes of a pixel
            // count, the unused one too, so both painters must leave the same value there.
            if (std::memcmp(static_cast<const char*>(window->pixels) + y * window->pitch,
                            bmp.Bits() + static_cast<std::size_t>(y) * kSceneWidth,
                            kSceneWidth * 4) != 0) {
                return false;
            }
        }
        return true;
    }
};

SdlScene& TheSdlScene() {
    static SdlScene scene;
    return scene;
}

void BM_PaintOurs(benchmark::State& state) {
    Scene& scene = TheScene();
    for (auto _ : state) {
        scene.Paint();
        // Makes the pixels count as used, so the compiler may not drop the writes of a pass.
        benchmark::DoNotOptimize(scene.window.Bits());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PaintOurs);

void BM_PaintSdl2(benchmark::State& state) {
    Scene& scene = TheScene();
    SdlScene& sdl = TheSdlScene();
    for (auto _ : state) {
        sdl.Paint(scene.game);
        benchmark::DoNotOptimize(sdl.window->pixels);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PaintSdl2);

// Two plain 600 x 440 copies: the background into the buffer, the buffer out.
void BM_PaintFloor(benchmark::State& state) {
    Scene& scene = TheScene();
    const std::uint32_t* background = scene.art.m_bmpPlayfield.Bits();
    for (auto _ : state) {
        std::memcpy(scene.buffer.Bits(), background, kScenePixels * 4);
        // Forces the first copy to reach the buffer, so the two copies cannot be folded into one
        // from background to window.
        benchmark::ClobberMemory();
        std::memcpy(scene.window.Bits(), scene.buffer.Bits(), kScenePixels * 4);
        benchmark::DoNotOptimize(scene.window.Bits());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PaintFloor);

// The same fill and window copy as BM_PaintOurs, without a sprite: what the
// sprites and their bookkeeping add is the difference.
void BM_PaintBackground(benchmark::State& state) {
    Scene& scene = TheScene();
    for (auto _ : state) {
        // Selected on each pass, so the selection is measured along with the fill; PATCOPY then
        // paints with this brush.
        scene.memDC.SelectObject(&scene.art.m_brushPlayfield);
        scene.memDC.PatBlt(0, 0, kSceneWidth, kSceneHeight, PATCOPY);
        scene.windowDC.BitBlt(0, 0, kSceneWidth, kSceneHeight, &scene.memDC, 0, 0, SRCCOPY);
        benchmark::DoNotOptimize(scene.window.Bits());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PaintBackground);

// Shows the console report and keeps each benchmark's median (or its only
// run) for the ratios printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    using ConsoleReporter::ConsoleReporter;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            // With repetitions, the single runs and the other aggregates are passed over and the
            // median is kept; without them the one run stands in for it. The key is the bare
            // function name, which main looks up.
            if (single || run.aggregate_name == "median") {
                m_times[run.run_name.function_name] = {run.GetAdjustedRealTime(),
                                                       run.GetAdjustedCPUTime()};
            }
        }
    }
    struct Times {
        double real = 0;
        double cpu = 0;
    };
    Times Time(const std::string& name) const {
        const auto it = m_times.find(name);
        // A benchmark left out by a filter yields zeros, which the ratio printer in main takes as
        // nothing to print.
        return it == m_times.end() ? Times{} : it->second;
    }

private:
    std::map<std::string, Times> m_times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    // Both paints must show the very same picture for the comparison to mean anything.
    TheScene().Paint();
    TheSdlScene().Paint(TheScene().game);
    // Compared before the benchmarks run, because BM_PaintFloor and BM_PaintBackground leave the
    // window without sprites.
    const bool same = TheSdlScene().SameAs(TheScene().window);

    RatioReporter reporter(isatty(fileno(stdout)) ? benchmark::ConsoleReporter::OO_ColorTabular
                                                  : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const RatioReporter::Times ours = reporter.Time("BM_PaintOurs");
    const RatioReporter::Times sdl = reporter.Time("BM_PaintSdl2");
    const RatioReporter::Times floor = reporter.Time("BM_PaintFloor");
    const RatioReporter::Times background = reporter.Time("BM_PaintBackground");
    std::printf("\nSDL2 scene identical to ours: %s\n", same ? "yes" : "NO");
    std::printf("%-20s %10s %10s\n", "ratio of medians", "real time", "CPU time");
    const auto ratio = [](const char* name, RatioReporter::Times a, RatioReporter::Times b) {
        // Skips a pair with a benchmark that did not run. Times of 6 and 4 print 1.500, so above 1
        // the first one named is the slower.
        if (a.real > 0 && b.real > 0) {
            std::printf("%-20s %10.3f %10.3f\n", name, a.real / b.real, a.cpu / b.cpu);
        }
    };
    ratio("ours / floor", ours, floor);
    ratio("ours / SDL2", ours, sdl);
    ratio("floor / SDL2", floor, sdl);
    ratio("ours / background", ours, background);
    // Differing pictures fail the program even though the ratios were printed, so a calling script
    // can tell.
    return same ? 0 : 1;
}
