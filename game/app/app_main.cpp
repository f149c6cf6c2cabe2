// The game's entry. Until the game application exists it titles the window,
// starts the toolkit, connects to the relay, sends the version line and runs
// the application loop until the kernel asks it to stop, the player presses
// alt+X or the server closes the link.
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "frontend/comm_link.h"
#include "frontend/frame_buffer.h"
#include "frontend/kernel_services.h"
#include "frontend/startup.h"
#include "toolkit/application.h"
#include "toolkit/callbacks.h"
#include "toolkit/event_mgr.h"

namespace {

ZYNCommTable serverLink{};

// Takes what the server sent (nothing reads it yet); true once the server has
// closed the link.
bool serverClosed() {
    if (HALVCommReadStatus() != 1) return false;
    uint8_t received[4000];
    return serverLink.getBuffer(received, sizeof received) <= 0;
}

GwApplication* application = nullptr;

// Run on every pass of the loop: ends the game when the server has gone.
void watchLink() {
    if (serverClosed()) application->Quit(0);
}

}  // namespace

int32_t AppMain(int32_t argc, char** argv) {
    if (argc > 1) parsePortArgument(argv[1], &g_CommPort);
    std::srand(unsigned(std::time(nullptr)));
    ZYNSetAppIcon();
    char title[128];
    std::snprintf(title, sizeof title, "Morrowfen (4.35r2)  (%s %s)", __DATE__, __TIME__);
    ZYNSetWindowTitle(title);

    application = new GwApplication(argc, argv);
    ZYNCommBindTable(serverLink);
    const int32_t linked = _ZYNCommInitialize();
    if (linked >= 0) serverLink.status = 0;
    serverLink.sendString("V3.35RC1\n\r");

    GwWorkGenericCallBack linkWatch(watchLink);
    if (linked == 1) theEventMgr()->AddWorkProc(&linkWatch);
    runApplicationLoop(application);
    if (linked == 1) theEventMgr()->RemoveWorkProc(&linkWatch);
    delete application;
    application = nullptr;
    return 0;
}
