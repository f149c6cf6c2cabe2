// The character creator's entry. Until the creator's application exists it
// titles the window, starts the toolkit and runs the application loop until
// the kernel asks it to stop or the player presses alt+X.
#include <cstdio>

#include "frontend/kernel_services.h"
#include "frontend/startup.h"
#include "toolkit/application.h"
#include "toolkit/event_mgr.h"

// The creator has nothing to prepare before the kernel starts.
void AppStaticStartUp() {}

int32_t AppMain(int32_t argc, char** argv) {
    char title[128];
    std::snprintf(title, sizeof title, "Morrowfen Character Creator (2.1)  (%s %s)", __DATE__, __TIME__);
    ZYNSetWindowTitle(title);

    auto* application = new GwApplication(argc, argv);
    runApplicationLoop(application);
    delete application;
    return 0;
}
