#pragma once
// The event manager the two event loops share (grab stack, work procedures,
// the event hook, pointer tracking), the pointer object, and the loops.
#include <cstdint>
#include <functional>
#include <vector>

#include "toolkit/callbacks.h"
#include "toolkit/pointer_list.h"

class GwApplication;
class GwWidget;
class TDialog;
struct GwEvent;

constexpr uint32_t kEventMaskIdle = 0x2E;     // pressed, released, key down, wheel
constexpr uint32_t kEventMaskTracking = 0x2F;  // and pointer moved, while a grab is held

class GwEventMgr {
public:
    // Turns the queue on with its default ring, sets the mask and registers
    // the tooltip work procedure first.
    GwEventMgr();
    // Stops the queue and gives every list node back to the pool.
    ~GwEventMgr();
    GwEventMgr(const GwEventMgr&) = delete;
    GwEventMgr& operator=(const GwEventMgr&) = delete;

    void AddGrab(GwWidget* widget);
    void AddGrabExclusive(GwWidget* widget);
    void RemoveGrab();
    // Removes every grab entry that holds the widget, keeping the mask right.
    void RemoveGrabsOf(GwWidget* widget);
    void SetTrackMotion(int32_t flag);
    // A widget goes away: the pointer state, its grabs and its shell's focus forget it.
    void ForgetWidget(GwWidget* widget);
    void AddWorkProc(GwWorkCallBack* procedure);
    void RemoveWorkProc(GwWorkCallBack* procedure);
    bool HasWorkProc(const GwWorkCallBack* procedure) const;
    // 1 when an event waits for the loop.
    int32_t FetchEvent();
    // Takes the waiting event, or fills the event with zeros.
    void NextEvent(GwEvent* event);
    GwWidget* TopGrab() const;
    int32_t GrabActive() const { return TopGrab() != nullptr; }
    GwWidget* PointerWidget() const { return pointerWidget; }
    GwEventMgr* SetTrackPointer(uint32_t flag) {
        trackPointer = flag;
        return this;
    }
    // Runs the deleter at the end of the current pass of either loop (or of
    // the next pass when no loop runs), for objects that can't be deleted
    // from inside their own callbacks.
    void DeleteAtPassEnd(std::function<void()> deleter);
    // Runs the deleters queued so far, and those they queue in turn.
    void RunPassEndDeletions();
    // One sweep of the work procedures from the first; it ends as soon as
    // the list changes. With selectScreen the screen port is made current
    // before each procedure.
    void RunWorkProcedures(bool selectScreen);
    // Asks that the next idle wait end by `when` (toolkit clock) at the
    // latest: a work procedure due sooner than the usual wait asks on each
    // run, so a timer is not left sleeping past its deadline.
    void WakeBy(uint32_t when);
    // How long the idle wait may last from `now`, at most `longest` ms; it
    // uses up what was asked for so far.
    int32_t TakeIdleWait(uint32_t now, int32_t longest);

    PointerList grabs;
    PointerList workProcs;
    uint32_t listChanged = 0;
    int32_t (*hook)(GwEvent*) = nullptr;
    GwWidget* pointerWidget = nullptr;
    GwWidget* previousPointerWidget = nullptr;
    GwApplication* application = nullptr;
    uint32_t trackPointer = 1;

private:
    GwWorkCallBack* toolTipProcedure = nullptr;
    std::vector<std::function<void()>> passEndDeletions;
    // Counts every change of the work list. A sweep nested inside a work
    // procedure clears listChanged, so the outer sweep tests this instead.
    uint32_t workListChanges = 0;
    // The earliest wake time asked for since the last idle wait.
    bool wakeAsked = false;
    uint32_t wakeTime = 0;
};

// The event manager; null before the application object made it.
GwEventMgr* theEventMgr();

// Makes the display port (the screen port when there is none) current with
// the copy raster op, as the loops do between widgets.
void SelectScreenPort();

// The pointer's hide count; the first one made in the process starts the mouse.
class GwPointer {
public:
    GwPointer();
    ~GwPointer();
    GwPointer(const GwPointer&) = delete;
    GwPointer& operator=(const GwPointer&) = delete;
    int32_t Show();
    int32_t Hide();
    void Disable();
    // The mouse position relative to the display port, packed.
    uint32_t Position();

    int32_t hideCount = 0;
};

// Runs passes until the application's stop flag is set.
void runApplicationLoop(GwApplication* application);
// Runs a modal dialog's passes until its done flag is set.
void runEventLoop(TDialog* dialog);

// When a pass found nothing to do, waits for the next queued event, at most
// a few milliseconds and never past the wake time a work procedure asked
// for, so an idle loop does not spin a core.
void waitForInput();
