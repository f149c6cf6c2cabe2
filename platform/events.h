#pragma once
// Auto-reset events: one waiter wakes per set, and the wake clears the event.
// They let one thread tell another that something happened (data arrived on
// a watched socket, say) without either polling.
#include <cstdint>

#include "platform/platform.h"

namespace platform {

struct Event;
using HEVENT = Event*;

constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

// A new event, signalled when initiallySet; null when none can be made.
HEVENT CreateAutoResetEvent(bool initiallySet);
BOOL SetEvent(HEVENT event);
BOOL ResetEvent(HEVENT event);
// WAIT_OBJECT_0 when the event was (or became) signalled within timeoutMs,
// which clears it; WAIT_TIMEOUT when the time ran out first; WAIT_FAILED for
// a null event. INFINITE waits without limit.
DWORD WaitForEvent(HEVENT event, DWORD timeoutMs);
// Frees the event; nobody may wait on it then.
BOOL CloseEvent(HEVENT event);

}  // namespace platform
