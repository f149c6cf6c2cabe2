// A program of the kernel, the graphics library and the platform layer whose
// application turns the event queue on as the toolkit does (with every event
// type let through) and prints each record it takes, each time the window
// becomes active or inactive, and each time the pointer leaves it or comes
// back, for tests that drive a real window from outside; Ctrl+B shows a
// message box.
#include <cstdio>

#include "frontend/frame_buffer.h"
#include "frontend/kernel_globals.h"
#include "frontend/kernel_input.h"
#include "frontend/startup.h"
#include "graphics/cursors.h"
#include "graphics/event_queue.h"
#include "platform/platform.h"

// Set before the window's thread starts, which calls it.
void AppStaticStartUp() {
    g_ActivateHook = [](int32_t active) { std::fprintf(stderr, "probe active %d\n", active ? 1 : 0); };
}

int32_t AppMain(int32_t, char**) {
    KernelApplication application;
    ZYNInitMouse();
    gwgxEventQueue(1);
    gwgxMaskEvent(0x3F);
    gwgxLimitMouse(0, 0, g_ScreenWidth - 1, g_ScreenHeight - 1);
    gwgxTrackCursor(1);
    std::fprintf(stderr, "probe ready %dx%d\n", g_ScreenWidth, g_ScreenHeight);
    int32_t away = 0;
    while (!application.stopFlag) {
        ZYNLockSurface();
        ZYNUnlockSurface(0);
        EventRecord r{};
        while (gwgxKeyEvent(0, &r)) {
            std::fprintf(stderr, "event type %u keyA %u keyB %u modifiers %u buttons %u x %d y %d extra %u\n", r.type,
                         r.keyA, r.keyB, r.modifiers, r.buttons, r.x, r.y, r.extra);
            // Ctrl+B: a message box over the window, as the programs show one.
            if (r.type == 8 && r.keyA == 2) {
                std::fprintf(stderr, "probe box shown\n");
                const int32_t answer = platform::MessageBox(g_MainWindow, "A box", "PROBE", platform::MB_OK);
                std::fprintf(stderr, "probe box answered %d\n", answer);
            }
        }
        if (const int32_t now = gwgxPointerAway(); now != away) {
            away = now;
            std::fprintf(stderr, "probe pointer away %d\n", away);
        }
        platform::Sleep(5);
    }
    std::fprintf(stderr, "probe stopped\n");
    return 0;
}
