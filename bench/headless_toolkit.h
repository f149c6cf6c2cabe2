#pragma once
// The kernel's headless 800 x 600 window and a toolkit application over it,
// started in a scratch folder, for benchmarks that run the toolkit.
#include <filesystem>

#include "frontend/kernel_globals.h"
#include "frontend/startup.h"
#include "graphics/ports.h"
#include "platform/platform.h"
#include "toolkit/application.h"

inline GwApplication* startHeadlessToolkit(const std::filesystem::path& folder) {
    platform::test::Reset();
    resetKernelGlobals();
    resetGraphicsState();
    platform::test::SetScreen(800, 600, 24);
    static char instance;
    ZYNCreateMainWindow(&instance, nullptr, "");
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    return new GwApplication(1, nullptr);
}
