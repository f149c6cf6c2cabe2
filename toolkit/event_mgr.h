#pragma once
// The event manager the two event loops share (grab stack, work procedures,
// the event hook, pointer tracking), the pointer object, and the loops.
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "platform/sockets.h"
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
    // Asks that the next idle wait end as soon as the socket has data (or
    // its peer closes).
    void WakeWhenReadable(platform::Socket socket);
    // How long the idle wait may last from `now`, at most `longest` ms; it
    // uses up the wake time asked for so far.
    int32_t TakeIdleWait(uint32_t now, int32_t longest);
    // The same with the longest wait the listed procedures allow: a few
    // milliseconds while one of them polls on every pass, else a second.
    int32_t TakeIdleWait(uint32_t now);
    // The sockets asked for since the last idle wait; taking them forgets them.
    std::span<const platform::Socket> TakeReadableSockets();
    // Whether a listed work procedure looks at the clock on every pass.
    bool AnyProcedurePolls() const;

    PointerList grabs;
    PointerList workProcs;
    uint32_t listChanged = 0;
    int32_t (*hook)(GwEvent*) = nullptr;
    GwWidget* pointerWidget = nullptr;
    GwWidget* previousPointerWidget = nullptr;
    GwApplication* application = nullptr;
    uint32_t trackPointer = 1;
    // Modal loops running now, nested ones counted.
    int32_t modalLoops = 0;

private:
    GwWorkCallBack* toolTipProcedure = nullptr;
    std::vector<std::function<void()>> passEndDeletions;
    // Counts every change of the work list. A sweep nested inside a work
    // procedure clears listChanged, so the outer sweep tests this instead.
    uint32_t workListChanges = 0;
    // The earliest wake time asked for since the last idle wait.
    bool wakeAsked = false;
    uint32_t wakeTime = 0;
    // The sockets asked for since the last idle wait, and those the last one took.
    static constexpr size_t kMostSockets = 4;
    std::array<platform::Socket, kMostSockets> readableSockets{};
    size_t readableCount = 0;
    std::array<platform::Socket, kMostSockets> takenSockets{};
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

// The key closed the board, prompt, dialog or menu it was typed into: it
// reaches nothing else, so its auto-repeats are dropped until it or another
// key is pressed afresh.
void ConsumeKeyRepeats(const GwEvent& event);

// Copies what the pass has drawn so far to the window now, before the pass
// ends: an action that blocks the thread (a message box) shows over the
// screen as it stands, not as it stood before.
void ShowDrawingNow();

// Runs passes until the application's stop flag is set.
void runApplicationLoop(GwApplication* application);
// Runs a modal dialog's passes until its done flag is set.
void runEventLoop(TDialog* dialog);

// The longest idle waits: while a procedure polls on every pass, and while
// every procedure asks for its passes.
constexpr int32_t kPollingWaitMilliseconds = 5;
constexpr int32_t kLongestIdleWaitMilliseconds = 1000;

// When a pass found nothing to do, sleeps until the next queued event, a
// pointer move, a stop request, a socket a procedure asked for or the wake
// time one asked for, so an idle loop costs nothing.
void waitForInput();
