// The character creator's entry. Until the creator's application exists it
// only titles the window and keeps the display flushing until asked to stop.
#include <cstdio>

#include "frontend/frame_buffer.h"
#include "frontend/kernel_services.h"
#include "frontend/startup.h"
#include "toolkit/application.h"

int32_t AppMain(int32_t argc, char** argv) {
    char title[128];
    std::snprintf(title, sizeof title, "Morrowfen Character Creator (2.1)  (%s %s)", __DATE__, __TIME__);
    ZYNSetWindowTitle(title);

    auto* application = new GwApplication(argc, argv);
    while (!application->stopFlag) {
        ZYNLockSurface();
        ZYNUnlockSurface(0);
        platform::Sleep(10);
    }
    delete application;
    return 0;
}
