#pragma once
// The game's one-shot timer: a work procedure that tests the clock on every
// pass of the event loop and fires once its deadline has come. There is no
// timer thread and no timer queue.
//
// Timers count on a 64-bit millisecond clock widened from the toolkit's
// 32-bit one, so no deadline stalls or fires early at the 32-bit wrap.
#include <cstdint>
#include <functional>
#include <utility>

#include "toolkit/callbacks.h"

// Milliseconds, never going backwards: the toolkit clock widened to 64 bits.
// A reading that lies behind the last one (a test setting its clock back)
// holds the time where it was.
uint64_t timerMilliseconds();

class TimerSlot;

class TimerBack : public GwWorkCallBack {
public:
    // Deadline 0: fires on the first pass of the loop unless the subclass
    // sets its own.
    TimerBack() = default;
    // Due `delay` milliseconds from now; a negative delay is already due.
    explicit TimerBack(int32_t delay);
    // Leaves the work list if it is still on it, so that deleting a running
    // timer early never leaves the loop a dangling procedure; forgets the
    // slot that held it.
    ~TimerBack() override;
    TimerBack(const TimerBack&) = delete;
    TimerBack& operator=(const TimerBack&) = delete;

    // Pushes the deadline to `delay` milliseconds from now.
    void restart(int32_t delay);
    // Fires (expire) once the deadline has come; until then asks the loop
    // not to sleep past it.
    void Run() override;
    bool PollsEveryPass() const override { return false; }
    // Takes the timer off the work list and deletes it. Subclasses put their
    // action in their destructor, or override this and end the same way.
    virtual void expire();

    // On timerMilliseconds().
    uint64_t deadline = 0;

protected:
    // The owner has gone: an action on it must not run.
    virtual void ownerGone() {}
    // Frees the owner's slot before an action that may arm it again.
    void leaveSlot();

private:
    friend class TimerSlot;
    TimerSlot* slot = nullptr;
};

// The one pending timer of an owner (a gauge and its highlight): arming it
// again pushes the same timer back, firing it now does its action at once,
// and an owner that goes away first takes its timer with it without the
// action, which would reach into the owner.
class TimerSlot {
public:
    TimerSlot() = default;
    ~TimerSlot() { detach(); }
    TimerSlot(const TimerSlot&) = delete;
    TimerSlot& operator=(const TimerSlot&) = delete;

    // A pending timer is pushed to `delay` from now; otherwise `make()`
    // builds a new one (on the heap), which goes on the work list.
    template <typename Make>
    void arm(int32_t delay, Make&& make) {
        if (timer) {
            timer->restart(delay);
            return;
        }
        attach(std::forward<Make>(make)());
    }
    // The pending timer fires now (as on a reset); nothing when none is.
    void fireNow();
    // The pending timer leaves the list and is deleted without its action.
    void detach();
    TimerBack* pending() const { return timer; }

private:
    friend class TimerBack;
    void attach(TimerBack* created);
    TimerBack* timer = nullptr;
};

// A change highlight that falls back: the timed action runs when the timer
// is deleted, whether it fired or was fired early. The action reaches the
// widget through `fallBack`; a detached highlight does nothing.
class HighlightBack : public TimerBack {
public:
    HighlightBack(int32_t delay, std::function<void()> fallBack) : TimerBack(delay), fallBack(std::move(fallBack)) {}
    ~HighlightBack() override;

    std::function<void()> fallBack;

protected:
    void ownerGone() override { fallBack = nullptr; }
};

// The health gauge's highlight: always 2000 ms, whatever delay it is given.
class HealthBack : public HighlightBack {
public:
    HealthBack(int32_t /*delay*/, std::function<void()> fallBack) : HighlightBack(2000, std::move(fallBack)) {}
};

// The EP gauge's highlight: always 2000 ms.
class EPBack : public HighlightBack {
public:
    EPBack(int32_t /*delay*/, std::function<void()> fallBack) : HighlightBack(2000, std::move(fallBack)) {}
};

// The experience display's highlight: 4000 ms in the large layout, 2000 in
// the small one, as its owner says.
class XPBack : public HighlightBack {
public:
    using HighlightBack::HighlightBack;
};

// The arcane experience gauge's highlight.
class ArcaneExpBack : public HighlightBack {
public:
    explicit ArcaneExpBack(std::function<void()> fallBack) : HighlightBack(2000, std::move(fallBack)) {}
};

// Starts the widened clock afresh from the next reading (tests).
void resetTimerClock();
