// The game's notify setters only report whether the link is open: the game
// polls its link and is never told of arrivals.
#include "frontend/comm_link.h"

int32_t HALVCommSetNotifyEvent(void*) { return g_CommLink.open ? 1 : 0; }

int32_t HALVCommSetNotifyMessage(platform::HWND, uint32_t) { return g_CommLink.open ? 1 : 0; }
