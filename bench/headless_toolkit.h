#pragma once
// The kernel's headless 800 x 600 window, and a toolkit application over it,
// started in a scratch folder, for benchmarks that run the toolkit.
#include <chrono>
#include <filesystem>

#include "frontend/kernel_globals.h"
#include "frontend/startup.h"
#include "graphics/ports.h"
#include "platform/platform.h"
#include "toolkit/application.h"
#include "toolkit/callbacks.h"
#include "toolkit/event_mgr.h"
#include "toolkit/widget.h"

// The kernel's headless window alone, in the folder; the caller makes the application.
inline void openHeadlessKernel(const std::filesystem::path& folder) {
    platform::test::Reset();
    resetKernelGlobals();
    resetGraphicsState();
    platform::test::SetScreen(800, 600, 24);
    static char instance;
    ZYNCreateMainWindow(&instance, nullptr, "");
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
}

inline GwApplication* startHeadlessToolkit(const std::filesystem::path& folder) {
    openHeadlessKernel(folder);
    return new GwApplication(1, nullptr);
}

// A work procedure that stops the application once a second has passed
// since it was armed: the measured idle second. It asks the loop for the
// pass at its deadline, as the program's own procedures do.
class StopAfterASecond : public GwWorkCallBack {
public:
    void Arm() { deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1); }
    void Run() override {
        const auto left = deadline - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero()) {
            currentApplication()->stopFlag = 1;
            return;
        }
        const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(left).count();
        theEventMgr()->WakeBy(toolkitMilliseconds() + uint32_t(milliseconds));
    }
    bool PollsEveryPass() const override { return false; }
    std::chrono::steady_clock::time_point deadline;
};
