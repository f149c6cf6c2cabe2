// What the kernel asks of a window beyond its messages: its placement.
#include "platform/internal.h"

namespace platform {

BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement) {
    if (!IsWindow(window) || !placement) return 0;
    std::lock_guard lock(windowsMutex());
    *placement = WINDOWPLACEMENT{};
    placement->length = sizeof *placement;
    placement->showCmd = UINT(window->showCommand);
    placement->rcNormalPosition = RECT{0, 0, window->width, window->height};
    return 1;
}

}  // namespace platform
