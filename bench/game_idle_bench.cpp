// An idle second of the application loop with the game's main window up on
// the demo data (board, text window, command line, menu bar, icon caches):
// the share of a core it keeps busy, beside the same for the bare toolkit
// in event_loop_bench.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <string>

#include "game/app/halvren_app.h"
#include "game/app/main_window.h"
#include "game/core/preferences.h"
#include "headless_toolkit.h"
#include "toolkit/callbacks.h"
#include "toolkit/event_mgr.h"
#include "toolkit/hideaway_menu.h"
#include "tools/data_maker/demo_data.h"

// Brings the game up once, then lets its own application loop run idle for a second per iteration.
// A work procedure ends each second by setting the stop flag, and the reporter turns CPU time over
// real time into a percentage after the usual table.
int32_t AppMain(int32_t, char**) { return 0; }

namespace {


HalvrenApp* startGame() {
    static HalvrenApp* game = nullptr;
    if (game) return game;
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "game_idle_bench";
    // This also makes the folder the working directory, so it comes before the preferences and the
    // game are loaded, neither of which is given a path.
    openHeadlessKernel(folder);
    std::string error;
    if (!datamaker::writeDemoData(folder.string(), datamaker::kMiscFixedFolder, &error)) {
        std::fprintf(stderr, "game_idle_bench: %s\n", error.c_str());
        std::exit(1);
    }
    loadPreferences();
    game = new HalvrenApp();
    if (!game->started()) std::exit(1);
    game->hideawayMenu->Show();
    game->shell->PopupTitled(-4, -22, "Morrowfen");
    restoreCommandWindow();
    return game;
}

void MainWindowUp(benchmark::State& state) {
    HalvrenApp* game = startGame();
    StopAfterASecond stopper;
    theEventMgr()->AddWorkProc(&stopper);
    for (auto _ : state) {
        // The previous second ended by setting this flag, so it is cleared before the loop is
        // entered again.
        game->stopFlag = 0;
        stopper.Arm();
        runApplicationLoop(game);
    }
    // The stopper lives on this function's stack and must be off the manager's list before it
    // goes.
    theEventMgr()->RemoveWorkProc(&stopper);
}

// The count is fixed because each iteration lasts a full second.
BENCHMARK(MainWindowUp)->Name("Game/idle_second")->Iterations(3)->Unit(benchmark::kMillisecond);

class CpuShareReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Both times are per iteration and in the same unit, so 5 ms of CPU in a 1000 ms
            // second prints as 0.50%.
            cpu_ = run.GetAdjustedCPUTime();
            real_ = run.GetAdjustedRealTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        if (real_ > 0) std::printf("idle loop with the main window: %.2f%% of a core\n", 100.0 * cpu_ / real_);
    }

private:
    double cpu_ = 0, real_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    CpuShareReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
