// The character creator's entry: it reads the port, makes the application
// and its link, runs the chain of dialogs and then waits in the application
// loop for the server to end the exchange.
#include "creator/creator_link.h"
#include "creator/reroller.h"
#include "creator/roller_app.h"
#include "frontend/comm_link.h"
#include "frontend/kernel_services.h"
#include "frontend/startup.h"
#include "platform/platform.h"
#include "toolkit/class_records.h"
#include "toolkit/desktop_pictures.h"
#include "toolkit/event_mgr.h"
#include "toolkit/toolkit_state.h"

// Before the kernel starts: the toolkit's class records are linked, and the
// screen the creator's windows were laid out for is named.
void AppStaticStartUp() {
    platform::SetProgramScreen(800, 600);
    RegisterToolkitClasses();
}

int32_t AppMain(int32_t argc, char** argv) {
    // A port out of 1..65535 leaves the link offline; parsePortArgument never truncates it.
    if (argc > 1 && argv) parsePortArgument(argv[1], &g_CommPort);

    g_Creator.application = nullptr;
    auto* application = new RollerApp(argc, argv);
    g_Creator.application = application;
    // The game's icon, which its window class takes as the game does.
    loadProgramIcon(g_Toolkit.systemResources);
    ZYNSetAppIcon();

    auto* link = new CreatorLink();
    link->open(0, 2400);
    application->link = link;

    char title[128];
    formatCreatorTitle(title, sizeof title);
    ZYNSetWindowTitle(title);
    if (g_Creator.started) g_Creator.started(*application);

    application->main->open(application->link, 10, 10);
    runApplicationLoop(application);

    delete application;
    return 0;
}
