// The process entry: the platform layer first, then the kernel's start-up
// with a Windows-style command line rebuilt from argv.
#include "frontend/startup.h"

int main(int argc, char** argv) {
    platform::Startup();
    platform::SetCommandLine(ZYNBuildCommandLine(argc, argv));
    AppStaticStartUp();
    static char instanceToken;
    const int32_t code = WinMain(&instanceToken, nullptr, platform::GetCommandLineA(), platform::SW_SHOWNORMAL);
    if (!platform::Shutdown()) platform::ExitProcessNow(code);
    return code;
}
