// What an idle application loop costs: one second of the loop with nothing
// queued and only the tooltip work procedure registered, next to the same
// second of a loop whose passes never wait. The CPU column is the loop
// thread's own CPU time; the lines after the table give our share of a core
// and our CPU time over the spinning loop's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "headless_toolkit.h"
#include "frontend/frame_buffer.h"
#include "frontend/kernel_globals.h"
#include "frontend/startup.h"
#include "graphics/ports.h"
#include "platform/platform.h"
#include "toolkit/application.h"
#include "toolkit/callbacks.h"
#include "toolkit/event.h"
#include "toolkit/event_mgr.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/widget.h"
#include "toolkit/window.h"

int32_t AppMain(int32_t, char**) { return 0; }

namespace {


// A kernel window and an application, made once for every benchmark.
GwApplication* startToolkit() {
    static GwApplication* application = nullptr;
    if (!application) application = startHeadlessToolkit(std::filesystem::temp_directory_path() / "event_loop_bench");
    return application;
}

// A pass of the application loop as it would be if it never waited.
void spinningPass(GwEventMgr& manager, GwEvent& event) {
    ZYNLockSurface();
    SelectScreenPort();
    if (manager.trackPointer) {
        const uint32_t where = g_Toolkit.pointer ? g_Toolkit.pointer->Position() : 0;
        manager.pointerWidget = nullptr;
        if (GwShell* under = WidgetAt(where)) {
            under->SelectPort();
            GwPoint point{int16_t(where & 0xFFFF), int16_t(where >> 16)};
            point.GlobalToLocal();
            manager.pointerWidget = under->HitTest(&point);
        }
        SelectScreenPort();
    }
    while (manager.FetchEvent()) manager.NextEvent(&event);
    manager.RunWorkProcedures(false);
    manager.previousPointerWidget = manager.pointerWidget;
    manager.RunPassEndDeletions();
    ZYNUnlockSurface(0);
}

void Ours(benchmark::State& state) {
    GwApplication* application = startToolkit();
    StopAfterASecond stopper;
    theEventMgr()->AddWorkProc(&stopper);
    for (auto _ : state) {
        application->stopFlag = 0;
        stopper.Arm();
        runApplicationLoop(application);
    }
    theEventMgr()->RemoveWorkProc(&stopper);
}

void Spinning(benchmark::State& state) {
    GwApplication* application = startToolkit();
    StopAfterASecond stopper;
    GwEventMgr& manager = *theEventMgr();
    manager.AddWorkProc(&stopper);
    GwEvent event;
    int64_t passes = 0;
    for (auto _ : state) {
        application->stopFlag = 0;
        stopper.Arm();
        while (!application->stopFlag) {
            spinningPass(manager, event);
            ++passes;
        }
    }
    manager.RemoveWorkProc(&stopper);
    state.counters["passes"] = benchmark::Counter(double(passes), benchmark::Counter::kAvgIterations);
}

BENCHMARK(Ours)->Name("Ours/idle_second")->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(Spinning)->Name("Spinning/idle_second")->Iterations(3)->Unit(benchmark::kMillisecond);

// The table, then CPU over real time of ours (the share of a core it keeps
// busy) and our CPU time over the spinning loop's.
class CpuShareReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const std::string name = run.benchmark_name();
            const std::string side = name.substr(0, name.find('/'));
            cpu_[side] = run.GetAdjustedCPUTime();
            real_[side] = run.GetAdjustedRealTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        if (real_["Ours"] > 0) std::printf("idle loop: %.2f%% of a core\n", 100.0 * cpu_["Ours"] / real_["Ours"]);
        if (cpu_["Spinning"] > 0)
            std::printf("idle loop CPU / spinning loop CPU: %.4f\n", cpu_["Ours"] / cpu_["Spinning"]);
    }

private:
    std::map<std::string, double> cpu_, real_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    CpuShareReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
