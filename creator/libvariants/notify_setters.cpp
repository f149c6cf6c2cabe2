// The creator's build of the comm link's notify setters: they store what to
// tell, where the game's build only reports whether the link is open.
#include "creator/libvariants/socket_notify.h"
#include "frontend/comm_link.h"

extern "C" {

int32_t HALVCommSetNotifyEvent(void* event) { return creatorSetNotifyEvent(event); }

int32_t HALVCommSetNotifyMessage(platform::HWND window, uint32_t message) {
    return creatorSetNotifyMessage(window, message);
}

}  // extern "C"
