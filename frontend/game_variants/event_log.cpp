// The game's log sink: the game keeps no log.
#include "frontend/kernel_services.h"

void ZYNEventLog(const char*) {}
