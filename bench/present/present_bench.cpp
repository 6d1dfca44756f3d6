// Presenting one finished 600 x 440 frame at display scales 1 to 4: the
// enlarging by whole pixels into the image the X server reads, against a plain
// copy (memcpy) of as many bytes as the enlarged frame. With a display (run it
// under tests/gui/with-xvfb.sh with a screen of 2400x1760 or more) also the
// whole way to the server, the server's own copy included, in wall time:
// through shared memory, over the connection, and at scale 1 straight from
// the frame as the window does.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/fltk/scale.h"
#include "platform/ui/fltk/xpresent.h"

namespace {

constexpr int kWidth = 600;
constexpr int kHeight = 440;
constexpr int kMaxScale = 4;
constexpr std::size_t kFramePixels = std::size_t{kWidth} * kHeight;
constexpr std::size_t kMaxPixels = kFramePixels * kMaxScale * kMaxScale;

struct Buffers {
    std::vector<std::uint32_t> frame = std::vector<std::uint32_t>(kFramePixels);
    std::vector<std::uint32_t> copySource = std::vector<std::uint32_t>(kMaxPixels);
    std::vector<std::uint32_t> out = std::vector<std::uint32_t>(kMaxPixels);

    Buffers() {
        // A pattern with no long runs, so nothing is cheaper than a real frame.
        std::uint32_t value = 0x00123456;
        for (std::uint32_t& p : frame) {
            value = value * 1664525u + 1013904223u;
            p = value & 0x00FFFFFF;
        }
        for (std::size_t i = 0; i < copySource.size(); ++i) {
            copySource[i] = frame[i % frame.size()];
        }
    }
};

Buffers& TheBuffers() {
    static Buffers buffers;
    return buffers;
}

std::size_t ScaledPixels(int scale) {
    return kFramePixels * static_cast<std::size_t>(scale) * static_cast<std::size_t>(scale);
}

void SetBytes(benchmark::State& state, int scale) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(ScaledPixels(scale) * 4));
}

// The frame enlarged into memory, every pixel a scale x scale square.
void BM_Enlarge(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    Buffers& b = TheBuffers();
    for (auto _ : state) {
        fltkui::ReplicateRows(b.frame.data(), kWidth, scale, 0, kHeight * scale, kWidth * scale,
                              b.out.data(), static_cast<std::size_t>(kWidth) * scale);
        benchmark::DoNotOptimize(b.out.data());
        benchmark::ClobberMemory();
    }
    SetBytes(state, scale);
}
BENCHMARK(BM_Enlarge)->DenseRange(1, kMaxScale);

// The yardstick: one memcpy of as many bytes as the enlarged frame.
void BM_Copy(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    Buffers& b = TheBuffers();
    for (auto _ : state) {
        std::memcpy(b.out.data(), b.copySource.data(), ScaledPixels(scale) * 4);
        benchmark::DoNotOptimize(b.out.data());
        benchmark::ClobberMemory();
    }
    SetBytes(state, scale);
}
BENCHMARK(BM_Copy)->DenseRange(1, kMaxScale);

// A display of 32-bit 0x00RRGGBB pixels, and a pixmap on it as large as the
// largest enlarged frame, for the server to copy into.
struct XTarget {
    Display* display = nullptr;
    Visual* visual = nullptr;
    Pixmap pixmap = 0;
    GC gc = nullptr;

    bool Open() {
        display = XOpenDisplay(nullptr);
        if (display == nullptr) {
            return false;
        }
        XVisualInfo info{};
        if (XMatchVisualInfo(display, DefaultScreen(display), 24, TrueColor, &info) == 0 ||
            info.red_mask != 0xFF0000 || info.green_mask != 0x00FF00 ||
            info.blue_mask != 0x0000FF) {
            return false;
        }
        visual = info.visual;
        const Window root = RootWindow(display, DefaultScreen(display));
        pixmap = XCreatePixmap(display, root, kWidth * kMaxScale, kHeight * kMaxScale, 24);
        gc = XCreateGC(display, pixmap, 0, nullptr);
        XSync(display, False);
        return true;
    }
};

XTarget& TheTarget() {
    static XTarget target;
    return target;
}

// Enlarging into the image the server reads, putting it on the pixmap, and
// waiting until the server has done so: the whole cost of a frame.
void Present(benchmark::State& state, bool shared) {
    const int scale = static_cast<int>(state.range(0));
    XTarget& target = TheTarget();
    Buffers& b = TheBuffers();
    fltkui::x11::PresentImage image(target.display, target.visual, shared);
    if (!image.Reserve(kWidth * scale, kHeight * scale) || image.Shared() != shared) {
        state.SkipWithError(shared ? "the X server shares no memory" : "no image");
        return;
    }
    const auto frame = [&] {
        fltkui::ReplicateRows(b.frame.data(), kWidth, scale, 0, kHeight * scale, kWidth * scale,
                              image.Pixels(), image.Stride());
        image.Put(target.pixmap, target.gc, 0, 0, 0, 0, kWidth * scale, kHeight * scale);
        // The next frame's pixels may be written once the server has read these.
        XSync(target.display, False);
    };
    // The first frame also faults the new image's pages in; a window pays
    // that once.
    frame();
    for (auto _ : state) {
        frame();
    }
    SetBytes(state, scale);
}

void BM_PresentShared(benchmark::State& state) {
    Present(state, true);
}

void BM_PresentSocket(benchmark::State& state) {
    Present(state, false);
}

// Scale 1 as the window presents it: the frame's own memory, sent over the
// connection without a copy.
void BM_PresentDirect(benchmark::State& state) {
    XTarget& target = TheTarget();
    Buffers& b = TheBuffers();
    XImage* image =
        XCreateImage(target.display, target.visual, 24, ZPixmap, 0,
                     reinterpret_cast<char*>(b.frame.data()), kWidth, kHeight, 32, kWidth * 4);
    image->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    for (auto _ : state) {
        XPutImage(target.display, target.pixmap, target.gc, image, 0, 0, 0, 0, kWidth, kHeight);
        XSync(target.display, False);
    }
    image->data = nullptr;
    XDestroyImage(image);
    SetBytes(state, 1);
}

// Keeps each benchmark's median (or its only run) for the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    using ConsoleReporter::ConsoleReporter;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            if (!run.error_occurred && (single || run.aggregate_name == "median")) {
                // "BM_X/2", whatever the run adds to its name.
                m_times[run.run_name.function_name + '/' + run.run_name.args] = {
                    run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
            }
        }
    }
    struct Times {
        double real = 0;
        double cpu = 0;
    };
    Times Time(const std::string& name) const {
        const auto it = m_times.find(name);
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
    // The copies into the server are timed by the wall clock: the server
    // works in a process of its own.
    const bool display = TheTarget().Open();
    if (display) {
        benchmark::RegisterBenchmark("BM_PresentShared", BM_PresentShared)
            ->DenseRange(1, kMaxScale)
            ->UseRealTime();
        benchmark::RegisterBenchmark("BM_PresentSocket", BM_PresentSocket)
            ->DenseRange(1, kMaxScale)
            ->UseRealTime();
        benchmark::RegisterBenchmark("BM_PresentDirect", BM_PresentDirect)->Arg(1)->UseRealTime();
    } else {
        std::fprintf(stderr,
                     "kestrove-bench-present: no 24-bit X display; timing the enlarging alone\n");
    }

    RatioReporter reporter(isatty(fileno(stdout)) ? benchmark::ConsoleReporter::OO_ColorTabular
                                                  : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\n%-34s %10s %10s\n", "ratio of medians to BM_Copy", "real time", "CPU time");
    for (int scale = 1; scale <= kMaxScale; ++scale) {
        const auto named = [scale](std::string name) {
            name += '/';
            name += std::to_string(scale);
            return name;
        };
        const RatioReporter::Times copy = reporter.Time(named("BM_Copy"));
        for (const char* name :
             {"BM_Enlarge", "BM_PresentShared", "BM_PresentSocket", "BM_PresentDirect"}) {
            const RatioReporter::Times t = reporter.Time(named(name));
            if (t.real > 0 && copy.real > 0) {
                std::printf("%-34s %10.3f %10.3f\n", named(name).c_str(), t.real / copy.real,
                            t.cpu / copy.cpu);
            }
        }
    }
    return 0;
}
