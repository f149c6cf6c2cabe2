#pragma once
// The game's one-shot timer: a work procedure that tests the toolkit clock on
// every pass of the event loop and fires once its deadline has come. There is
// no timer thread and no timer queue.
#include <cstdint>

#include "toolkit/callbacks.h"

class TimerBack : public GwWorkCallBack {
public:
    // Deadline 0: the subclass sets its own.
    TimerBack() = default;
    // Due `delay` milliseconds from now.
    explicit TimerBack(int32_t delay);
    // Leaves the work list if it is still on it, so that deleting a running
    // timer early never leaves the loop a dangling procedure.
    ~TimerBack() override;
    TimerBack(const TimerBack&) = delete;
    TimerBack& operator=(const TimerBack&) = delete;

    // Pushes the deadline to `delay` milliseconds from now.
    void restart(int32_t delay);
    // Fires (expire) once the deadline has come; until then asks the loop
    // not to sleep past it.
    void Run() override;
    // Takes the timer off the work list and deletes it. Subclasses put their
    // action in their destructor, or override this and end the same way.
    virtual void expire();

    // On the toolkit's millisecond clock; compared as a signed difference so
    // the clock's wrap does not fire or stall a timer.
    uint32_t deadline = 0;
};
