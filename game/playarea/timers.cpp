#include "game/playarea/timers.h"

#include "toolkit/event_mgr.h"
#include "toolkit/widget.h"

namespace {


}  // namespace

TimerBack::TimerBack(int32_t delay) { restart(delay); }

TimerBack::~TimerBack() {
    // Only when still listed: a removal flags the list and ends the loop's sweep.
    GwEventMgr* manager = theEventMgr();
    if (manager && manager->HasWorkProc(this)) manager->RemoveWorkProc(this);
}

void TimerBack::restart(int32_t delay) { deadline = toolkitMilliseconds() + uint32_t(delay); }

void TimerBack::Run() {
    if (int32_t(toolkitMilliseconds() - deadline) < 0) {
        if (GwEventMgr* manager = theEventMgr()) manager->WakeBy(deadline);
        return;
    }
    expire();
}

void TimerBack::expire() {
    if (GwEventMgr* manager = theEventMgr()) manager->RemoveWorkProc(this);
    delete this;
}
