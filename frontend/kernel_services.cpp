#include "frontend/kernel_services.h"

#include "frontend/kernel_globals.h"

extern "C" {

void ZYNSetWindowTitle(const char* text) {
    platform::SetWindowText(g_MainWindow, text);
    if (g_HostWindow) platform::SetWindowText(g_HostWindow, text);
}

}  // extern "C"
