/*
 * Keeps the state that both event loops share: the grab stack, the work procedures, the requests
 * that shorten the idle wait, the deletions put off to the pass end, and the tie between the
 * pointer and the mouse. In a pass, a loop asks FetchEvent whether an event waits, takes it with
 * NextEvent, sends it to TopGrab or another widget, sweeps the work procedures and runs the queued
 * deletions. During the sweep procedures may call WakeBy or WakeWhenReadable, and the wait after
 * the pass uses those requests up. Grabs also decide which events are queued, since pointer moves
 * are let in when the first grab starts and masked again when the last one ends.
 */
#include "toolkit/event_mgr.h"

#include "frontend/kernel_globals.h"
#include "frontend/kernel_input.h"
#include "graphics/cursors.h"
#include "graphics/event_queue.h"
#include "graphics/ports.h"
#include "toolkit/composite.h"
#include "toolkit/event.h"
#include "toolkit/shell.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/widget.h"

namespace {

// The queue ring the toolkit asks for; the queue is on already by then, so
// the default ring stays.
constexpr int32_t kRequestedQueueSize = 200;

void clearGrabExclusive(GwWidget* widget) {
    if (auto* composite = dynamic_cast<GwComposite*>(widget)) composite->grabExclusive = 0;
}

}  // namespace

GwEventMgr* theEventMgr() { return g_Toolkit.eventMgr; }

void SelectScreenPort() {
    GrafPort* port = g_Toolkit.displayPort ? g_Toolkit.displayPort : g_Graphics.screenPort;
    if (!port) return;
    gwgxSetPort(port);
    // Drawing code may have left another raster op on the port, so it is reset on each selection.
    port->rasterOp = 0;
}

GwEventMgr::GwEventMgr() {
    gwgxEventQueue(1);
    gwgxGrafQueue(kRequestedQueueSize);
    gwgxMaskEvent(kEventMaskIdle);
    toolTipProcedure = new GwWorkGenericCallBack(ToolTipProc, false);
    // Appended before any other procedure can be, so it runs first in each sweep.
    workProcs.append(toolTipProcedure);
    listChanged = 1;
    ++workListChanges;
    g_Toolkit.eventMgr = this;
}

GwEventMgr::~GwEventMgr() {
    // What waits for a pass end still goes, while the widgets can still reach us.
    RunPassEndDeletions();
    gwgxStopEvent();
    grabs.clear();
    // The lists let go of their entries before the tooltip procedure is deleted, so no node points
    // at a freed object. The other procedures are not deleted here and stay with whoever added
    // them.
    workProcs.clear();
    delete toolTipProcedure;
    if (g_Toolkit.eventMgr == this) g_Toolkit.eventMgr = nullptr;
}

void GwEventMgr::AddGrab(GwWidget* widget) {
    // Read before the push, because the mask changes only when the stack goes from empty to held;
    // a nested grab leaves it alone.
    const bool wasEmpty = grabs.IsEmpty();
    grabs.pushFront(widget);
    if (wasEmpty) gwgxMaskEvent(kEventMaskTracking);
    clearGrabExclusive(widget);
}

void GwEventMgr::AddGrabExclusive(GwWidget* widget) {
    AddGrab(widget);
    // Set after AddGrab, which clears the flag.
    if (auto* composite = dynamic_cast<GwComposite*>(widget)) composite->grabExclusive = 1;
}

void GwEventMgr::RemoveGrab() {
    clearGrabExclusive(static_cast<GwWidget*>(grabs.takeHead()));
    if (grabs.IsEmpty()) gwgxMaskEvent(kEventMaskIdle);
}

void GwEventMgr::RemoveGrabsOf(GwWidget* widget) {
    if (!widget) return;
    bool removed = false;
    while (grabs.remove(widget)) removed = true;
    if (removed && grabs.IsEmpty()) gwgxMaskEvent(kEventMaskIdle);
}

// Sets the mask without looking at the grab stack, so the next first grab or last release
// overrides it.
void GwEventMgr::SetTrackMotion(int32_t flag) { gwgxMaskEvent(flag ? kEventMaskTracking : kEventMaskIdle); }

void GwEventMgr::ForgetWidget(GwWidget* widget) {
    if (!widget) return;
    // Cleared before MouseLeave runs, so nothing that call reaches can find the departing widget
    // as the previous one.
    if (previousPointerWidget == widget) previousPointerWidget = nullptr;
    if (pointerWidget == widget) {
        if (widget->sensitive) widget->MouseLeave();
        pointerWidget = nullptr;
    }
    RemoveGrabsOf(widget);
    // Its tip goes with it.
    if (g_Toolkit.toolTipOwner == widget) HideToolTip();
    // The shell field, not GetShell: the shell may itself be half destroyed.
    if (GwShell* shell = widget->shell; shell && shell->focusWidget == widget) shell->focusWidget = nullptr;
}

void GwEventMgr::AddWorkProc(GwWorkCallBack* procedure) {
    workProcs.append(procedure);
    listChanged = 1;
    ++workListChanges;
}

void GwEventMgr::RemoveWorkProc(GwWorkCallBack* procedure) {
    workProcs.remove(procedure);
    listChanged = 1;
    ++workListChanges;
}

// Compares addresses only, so a pointer to a procedure already deleted may be asked about.
bool GwEventMgr::HasWorkProc(const GwWorkCallBack* procedure) const {
    PointerListIter it(workProcs);
    for (const PointerListNode* node = it.current; node; node = it.NextNode())
        if (node->value == procedure) return true;
    return false;
}

void GwEventMgr::RunWorkProcedures(bool selectScreen) {
    if (workProcs.IsEmpty()) return;
    listChanged = 0;
    for (PointerListNode* node = workProcs.firstNode();;) {
        if (selectScreen) SelectScreenPort();
        // A nested sweep resets listChanged to 0, which would hide a change from this one. The
        // counter only goes up: if it was 7 before Run and a procedure was added inside, it is 8
        // after, and the sweep stops.
        const uint32_t changesBefore = workListChanges;
        if (auto* procedure = static_cast<GwWorkCallBack*>(node->value)) procedure->Run();
        // A changed list may have lost this node, or the procedure deleted
        // itself: neither is touched again. The procedures not polled yet
        // get the next pass at once instead of after an idle wait.
        if (listChanged || workListChanges != changesBefore) {
            WakeBy(toolkitMilliseconds());
            return;
        }
        if (node == workProcs.lastNode()) return;
        node = node->nextNode();
    }
}

void GwEventMgr::WakeBy(uint32_t when) {
    // Compared as a difference, so the clock's wrap does not matter.
    if (!wakeAsked || int32_t(when - wakeTime) < 0) wakeTime = when;
    wakeAsked = true;
}

void GwEventMgr::WakeWhenReadable(platform::Socket socket) {
    if (socket < 0) return;
    for (size_t i = 0; i < readableCount; ++i)
        if (readableSockets[i] == socket) return;
    // With four different sockets already noted, a further one is dropped, and the wait then ends
    // by its time limit or another wake.
    if (readableCount < kMostSockets) readableSockets[readableCount++] = socket;
}

int32_t GwEventMgr::TakeIdleWait(uint32_t now, int32_t longest) {
    int32_t wait = longest;
    if (wakeAsked) {
        // With now at 1000 and longest at 5, a wake time of 1003 gives a wait of 3, and one of 990
        // gives -10, which becomes 0, so waitForInput does not sleep.
        const int32_t untilWake = int32_t(wakeTime - now);
        if (untilWake < wait) wait = untilWake < 0 ? 0 : untilWake;
        // A request serves one wait only; a procedure that still needs its deadline has to ask
        // again on its next run.
        wakeAsked = false;
    }
    return wait;
}

int32_t GwEventMgr::TakeIdleWait(uint32_t now) {
    return TakeIdleWait(now, AnyProcedurePolls() ? kPollingWaitMilliseconds : kLongestIdleWaitMilliseconds);
}

std::span<const platform::Socket> GwEventMgr::TakeReadableSockets() {
    // Copied so that the returned span stays intact while new requests fill readableSockets; the
    // next call overwrites it.
    takenSockets = readableSockets;
    const size_t taken = readableCount;
    readableCount = 0;
    return std::span<const platform::Socket>(takenSockets.data(), taken);
}

bool GwEventMgr::AnyProcedurePolls() const {
    PointerListIter it(workProcs);
    for (const PointerListNode* node = it.current; node; node = it.NextNode())
        if (const auto* procedure = static_cast<const GwWorkCallBack*>(node->value);
            procedure && procedure->PollsEveryPass())
            return true;
    return false;
}

// Only peeks, unless the hook takes the event, which is then removed and reported as none. The
// loops call this and then NextEvent, which calls it again, so a hook sees an event it lets
// through more than once.
int32_t GwEventMgr::FetchEvent() {
    SelectScreenPort();
    EventRecord record{};
    if (!gwgxPeekEvent(1, &record)) return 0;
    if (!hook) return 1;
    ToolkitState& t = g_Toolkit;
    // The hook must see the buttons as they change with this event, but NextEvent makes the same
    // shift later. Without restoring them, a press going from 0 to 1 would reach the loop with
    // previousButtons already 1 and not count as fresh.
    const uint16_t savedPrevious = t.previousButtons, savedCurrent = t.currentButtons;
    t.previousButtons = t.currentButtons;
    t.currentButtons = record.buttons;
    GwEvent event;
    ConvertEvent(&record, &event);
    if (hook(&event)) {
        gwgxKeyEvent(0, &record);
        return 0;
    }
    t.previousButtons = savedPrevious;
    t.currentButtons = savedCurrent;
    return 1;
}

void GwEventMgr::NextEvent(GwEvent* event) {
    event->Clear();
    if (!FetchEvent()) return;
    EventRecord record{};
    if (!gwgxKeyEvent(0, &record)) return;
    ToolkitState& t = g_Toolkit;
    t.previousButtons = t.currentButtons;
    t.currentButtons = record.buttons;
    ConvertEvent(&record, event);
}

GwWidget* GwEventMgr::TopGrab() const {
    const PointerListNode* first = grabs.firstNode();
    return first ? static_cast<GwWidget*>(first->value) : nullptr;
}

void GwEventMgr::DeleteAtPassEnd(std::function<void()> deleter) {
    // An empty function is refused here because calling it at the pass end would throw.
    if (deleter) passEndDeletions.push_back(std::move(deleter));
}

void GwEventMgr::RunPassEndDeletions() {
    // A deleter may queue more; they go in the same pass.
    while (!passEndDeletions.empty()) {
        std::vector<std::function<void()>> batch;
        // Swapped out first, because a deleter that queues another would otherwise grow the vector
        // being walked and invalidate the iteration.
        batch.swap(passEndDeletions);
        for (std::function<void()>& deleter : batch) deleter();
    }
}

GwPointer::GwPointer() {
    ToolkitState& t = g_Toolkit;
    if (!t.pointerStarted) {
        t.pointerStarted = true;
        ZYNInitMouse();
    }
    // The limits are inclusive: a width of 640 allows x from 0 to 639.
    gwgxLimitMouse(0, 0, g_ScreenWidth - 1, g_ScreenHeight - 1);
    int32_t x = 0, y = 0, buttons = 0;
    gwgxReadMouse(&x, &y, &buttons);
    gwgxMoveCursor(x, y);
    gwgxCursorStyle(0);
    // Tracking copies the mouse buttons into the cursor state as well.
    gwgxTrackCursor(1);
    if (!t.pointer) t.pointer = this;
}

GwPointer::~GwPointer() {
    ToolkitState& t = g_Toolkit;
    // Only the registered pointer clears the shared state, so destroying a later one leaves the
    // first in place.
    if (t.pointer != this) return;
    t.pointer = nullptr;
    t.pointerStarted = false;
}

int32_t GwPointer::Show() {
    // The count stops at 0, so a surplus Show does not cancel a later Hide, while two Hides (-2)
    // need two Shows.
    if (hideCount < 0) ++hideCount;
    return hideCount;
}

int32_t GwPointer::Hide() { return --hideCount; }

void GwPointer::Disable() { gwgxTrackCursor(0); }

uint32_t GwPointer::Position() {
    int32_t x = 0, y = 0, buttons = 0;
    gwgxReadMouse(&x, &y, &buttons);
    if (const GrafPort* base = g_Toolkit.displayPort ? g_Toolkit.displayPort : g_Graphics.screenPort) {
        // Makes the position relative to the port: a mouse x of 110 with the port at 100 gives 10.
        x -= base->position.x;
        y -= base->position.y;
    }
    // Besides reading the mouse, this makes sure some port is current and resets its raster op, so
    // callers should not count on a raster op they set before.
    if (!g_Graphics.currentPort && g_Graphics.screenPort) gwgxSetPort(g_Graphics.screenPort);
    if (g_Graphics.currentPort) g_Graphics.currentPort->rasterOp = 0;
    return gwgxPackPoint(x, y);
}
