// The game's entry. Until the game application exists it titles the window,
// connects to the relay, sends the version line and keeps the display
// flushing until the kernel asks it to stop or the server closes the link.
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "frontend/comm_link.h"
#include "frontend/frame_buffer.h"
#include "frontend/kernel_services.h"
#include "frontend/startup.h"
#include "toolkit/application.h"

namespace {

ZYNCommTable serverLink{};

// Takes what the server sent (nothing reads it yet); true once the server has
// closed the link.
bool serverClosed() {
    if (HALVCommReadStatus() != 1) return false;
    uint8_t received[4000];
    return serverLink.getBuffer(received, sizeof received) <= 0;
}

}  // namespace

int32_t AppMain(int32_t argc, char** argv) {
    if (argc > 1) parsePortArgument(argv[1], &g_CommPort);
    std::srand(unsigned(std::time(nullptr)));
    ZYNSetAppIcon();
    char title[128];
    std::snprintf(title, sizeof title, "Morrowfen (4.35r2)  (%s %s)", __DATE__, __TIME__);
    ZYNSetWindowTitle(title);

    auto* application = new GwApplication(argc, argv);
    ZYNCommBindTable(serverLink);
    const int32_t linked = _ZYNCommInitialize();
    if (linked >= 0) serverLink.status = 0;
    serverLink.sendString("V3.35RC1\n\r");

    while (!application->stopFlag) {
        ZYNLockSurface();
        ZYNUnlockSurface(0);
        if (linked == 1 && serverClosed()) break;
        platform::Sleep(10);
    }
    delete application;
    return 0;
}
