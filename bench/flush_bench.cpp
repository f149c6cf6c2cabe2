// A full-screen flush of the back buffer to the window, next to a plain
// row-by-row memcpy of the same bytes; the ratio shows what the flush costs
// beyond moving the pixels.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "frontend/frame_buffer.h"
#include "frontend/kernel_globals.h"
#include "frontend/startup.h"
#include "graphics/ports.h"
#include "platform/platform.h"

// Times both ways of moving a screen at the same two sizes and divides one time by the other.
// BM_Flush sets up a fresh headless screen, then locks, marks and unlocks the surface on each
// pass, while BM_RowMemcpy works on two plain buffers. RatioReporter files the times by screen
// size as they arrive and prints the ratios once all runs are over. AppMain is a stub, as main
// drives everything.
int32_t AppMain(int32_t, char**) { return 0; }

namespace {

// The old state is reset and the screen size set before the window is created, so that each run
// starts afresh at its own size.
void startScreen(int32_t width, int32_t height) {
    platform::test::Reset();
    resetKernelGlobals();
    resetGraphicsState();
    platform::test::SetScreen(width, height, 24);
    static char instance;
    ZYNCreateMainWindow(&instance, nullptr, "");
}

void BM_Flush(benchmark::State& state) {
    const int32_t width = int32_t(state.range(0)), height = int32_t(state.range(1));
    startScreen(width, height);
    for (auto _ : state) {
        ZYNLockSurface();
        // A null rectangle stands for the whole screen; the unlock that follows carries out the
        // flush.
        ZYNAddDirtyRect(nullptr);
        ZYNUnlockSurface(0);
        platform::test::TakeWindowCopies(g_MainWindow);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * width * height * 3);
}

void BM_RowMemcpy(benchmark::State& state) {
    const size_t width = size_t(state.range(0)), height = size_t(state.range(1));
    const size_t rowBytes = width * 3;
    std::vector<uint8_t> from(rowBytes * height, 0x5A), to(rowBytes * height);
    for (auto _ : state) {
        for (size_t y = 0; y < height; ++y) std::memcpy(&to[y * rowBytes], &from[y * rowBytes], rowBytes);
        // Lets the buffer's address escape, without which ClobberMemory need not count its bytes
        // as read.
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(rowBytes * height));
}

BENCHMARK(BM_Flush)->Args({800, 600})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RowMemcpy)->Args({800, 600})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);

// Prints the usual table, then flush time over memcpy time per screen size.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const std::string name = run.benchmark_name();
            // BM_Flush/800/600 gives the key 800/600, the same as for BM_RowMemcpy, so both need
            // the same Args.
            const std::string size = name.substr(name.find('/') + 1);
            (name.rfind("BM_Flush", 0) == 0 ? flush_ : memcpy_)[size] = run.GetAdjustedRealTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        // A size without a memcpy time, as when a filter leaves it out, prints no ratio.
        for (const auto& [size, flushTime] : flush_)
            if (auto it = memcpy_.find(size); it != memcpy_.end() && it->second > 0)
                std::printf("flush / memcpy at %s: %.2f\n", size.c_str(), flushTime / it->second);
    }

private:
    std::map<std::string, double> flush_, memcpy_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
