// Every fuzz target that runs toolkit code runs it on the toolkit's test
// clock: timers, send pacing and caches then follow the inputs alone, never
// the speed of the machine, so a run goes the same way everywhere. A target
// whose start takes long does it in startFuzzTarget, before any input is
// timed.
#include "toolkit/widget.h"

extern "C" __attribute__((weak)) void startFuzzTarget();

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setToolkitTestClock(1000);
    if (startFuzzTarget) startFuzzTarget();
    return 0;
}
