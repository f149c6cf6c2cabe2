#include "game/core/timers.h"

#include <algorithm>
#include <limits>

#include "toolkit/event_mgr.h"
#include "toolkit/screen_overlay.h"
#include "toolkit/widget.h"

namespace {

// The widened clock: the last 32-bit reading and the time it stood for.
struct TimerClock {
    bool started = false;
    uint32_t lastReading = 0;
    uint64_t now = 0;
};
TimerClock g_TimerClock;

uint64_t deadlineFrom(int32_t delay) {
    const uint64_t now = timerMilliseconds();
    if (delay >= 0) return now + uint64_t(delay);
    const uint64_t back = uint64_t(-int64_t(delay));
    return now > back ? now - back : 0;
}

}  // namespace

uint64_t timerMilliseconds() {
    TimerClock& c = g_TimerClock;
    const uint32_t reading = toolkitMilliseconds();
    if (!c.started) {
        c.started = true;
        c.lastReading = reading;
        c.now = reading;
        return c.now;
    }
    // Forward steps below 2^31 ms are time passing, across the wrap too; a
    // step backwards only moves the reference.
    const int32_t step = int32_t(reading - c.lastReading);
    c.lastReading = reading;
    if (step > 0) c.now += uint64_t(step);
    return c.now;
}

void resetTimerClock() { g_TimerClock = TimerClock{}; }

TimerBack::TimerBack(int32_t delay) : deadline(deadlineFrom(delay)) {}

TimerBack::~TimerBack() {
    leaveSlot();
    // Only when still listed: a removal flags the list and ends the loop's sweep.
    GwEventMgr* manager = theEventMgr();
    if (manager && manager->HasWorkProc(this)) manager->RemoveWorkProc(this);
}

void TimerBack::leaveSlot() {
    if (slot && slot->timer == this) slot->timer = nullptr;
    slot = nullptr;
}

void TimerBack::restart(int32_t delay) { deadline = deadlineFrom(delay); }

void TimerBack::Run() {
    const uint64_t now = timerMilliseconds();
    if (now < deadline) {
        if (GwEventMgr* manager = theEventMgr()) {
            const uint64_t wait = std::min<uint64_t>(deadline - now, uint64_t(std::numeric_limits<int32_t>::max()));
            manager->WakeBy(toolkitMilliseconds() + uint32_t(wait));
        }
        return;
    }
    // What it does when due may draw (a highlight falls back, a click is sent).
    const OverlayGuard guard;
    expire();
}

void TimerBack::expire() {
    if (GwEventMgr* manager = theEventMgr()) manager->RemoveWorkProc(this);
    delete this;
}

void TimerSlot::attach(TimerBack* created) {
    if (!created) return;
    timer = created;
    created->slot = this;
    if (GwEventMgr* manager = theEventMgr()) manager->AddWorkProc(created);
}

void TimerSlot::fireNow() {
    if (TimerBack* pendingTimer = timer) pendingTimer->expire();
}

void TimerSlot::detach() {
    TimerBack* pendingTimer = timer;
    if (!pendingTimer) return;
    timer = nullptr;
    pendingTimer->slot = nullptr;
    pendingTimer->ownerGone();
    delete pendingTimer;  // leaves the work list in its destructor
}

HighlightBack::~HighlightBack() {
    // The owner's slot is free first: the action may arm a new highlight.
    leaveSlot();
    if (fallBack) fallBack();
}
