/*
 * Carries input from the setters to the reader through a ring of records guarded by one mutex. A
 * setter updates the mouse state, builds a record if the queue is on and the mask admits its type,
 * and hands it to storeLocked, which stamps it and wakes the waiters. Readers take records with
 * gwgxKeyEvent or look ahead with gwgxPeekEvent, and can fall back on a snapshot of the current
 * state when nothing is there. A ring must exist before records are kept: gwgxEventQueue makes one
 * on first use, or gwgxGrafQueue sets its size beforehand.
 */
#include "graphics/event_queue.h"

#include <chrono>
#include <condition_variable>
#include <ctime>
#include <mutex>

#include "graphics/kernel_seam.h"
#include "platform/wake_signal.h"

EventQueueState g_EventQueue{};

namespace {

// Not recursive: code that holds it, also through gwgxLockEvents, must not call a function here
// that locks again.
std::mutex eventLock;
// Wakes a thread waiting in gwgxWaitEvent when a record arrives.
std::condition_variable eventStored;

// Wraps every 65536 seconds, a little over 18 hours, so a later record can carry a smaller time.
uint16_t secondsNow() { return static_cast<uint16_t>(std::time(nullptr)); }

int32_t nextIndex(int32_t index) {
    const int32_t next = index + 1;
    return next >= g_EventQueue.capacity ? 0 : next;
}

// The type is a bit tested against the mask: mask 3 lets 1 and 2 through but not 4. gwgxStoreEvent
// doesn't ask this.
bool accepts(int32_t type) {
    return g_EventQueue.queueOn && (g_EventQueue.eventMask & static_cast<uint32_t>(type)) != 0;
}

// Appends a copy stamped now; the caller holds the lock.
bool storeLocked(const EventRecord& record) {
    EventQueueState& q = g_EventQueue;
    if (!q.ring || q.capacity < 1) return false;
    const int32_t next = nextIndex(q.tail);
    // One place stays empty so that head equal to tail can only mean an empty ring: capacity 1000
    // holds 999 records. When full, the new record is dropped and the pending ones stay.
    if (next == q.head) return false;
    q.ring[q.tail] = record;
    q.ring[q.tail].time = secondsNow();
    q.tail = next;
    eventStored.notify_all();
    platform::IdleWake().Raise();
    return true;
}

// The caller holds the lock and sets capacity and indices itself.
void freeRing() {
    EventQueueState& q = g_EventQueue;
    if (q.ring) graphicsFree(q.ring);
    q.ring = nullptr;
}

// n zeroed records, or null when n records can't be described in one block.
EventRecord* allocateRing(int32_t n) {
    const int64_t bytes = static_cast<int64_t>(n) * static_cast<int64_t>(sizeof(EventRecord));
    if (n < 1 || bytes > INT32_MAX) return nullptr;
    return static_cast<EventRecord*>(graphicsAlloc(static_cast<int32_t>(bytes)));
}

// Type 0 tells the reader that this is a snapshot and not a queued event.
EventRecord currentStateNow() {
    EventRecord record = g_EventQueue.currentState;
    record.type = 0;
    record.time = secondsNow();
    return record;
}

}  // namespace

void gwgxLockEvents() { eventLock.lock(); }

void gwgxUnlockEvents() { eventLock.unlock(); }

int32_t gwgxWaitEvent(int32_t milliseconds) {
    std::unique_lock lock(eventLock);
    // Tested again at every wake, so a spurious one doesn't end the wait, and a record already
    // pending returns at once.
    const auto pending = [] { return g_EventQueue.ring && g_EventQueue.head != g_EventQueue.tail; };
    if (milliseconds > 0) eventStored.wait_for(lock, std::chrono::milliseconds(milliseconds), pending);
    return pending() ? 1 : 0;
}

void resetEventQueueState() {
    std::lock_guard lock(eventLock);
    EventQueueState& q = g_EventQueue;
    freeRing();
    q.capacity = q.head = q.tail = 0;
    q.queueOn = 0;
    q.eventMask = 0;
    q.tracking = 0;
    q.mouseX = q.mouseY = q.mouseButtons = q.modifiers = 0;
    q.pointerAway = 0;
    q.currentState = EventRecord{};
    q.cursorStyle = 0;
    q.cursorBitmap = nullptr;
    q.hideCount = 0;
    // An all-zero limit pins each reported position to (0, 0) until gwgxLimitMouse widens it.
    q.mouseLimit = Rect{0, 0, 0, 0};
}

extern "C" {

void gwgxSetCursorPosition(int32_t x, int32_t y, int32_t buttons) {
    EventQueueState& q = g_EventQueue;
    std::lock_guard lock(eventLock);
    const Rect& limit = q.mouseLimit;
    // Clamping comes before the comparison with the last position: with a right limit of 639,
    // moves to 700 and then 720 both become 639, and the second queues nothing.
    if (x < limit.left) x = limit.left;
    if (x > limit.right) x = limit.right;
    if (y < limit.top) y = limit.top;
    if (y > limit.bottom) y = limit.bottom;
    if (!q.tracking) return;
    if (accepts(1) && (x != q.mouseX || y != q.mouseY)) {
        EventRecord record{};
        record.type = 1;
        record.modifiers = static_cast<uint16_t>(q.modifiers);
        record.buttons = static_cast<uint16_t>(buttons);
        record.x = static_cast<int16_t>(x);
        record.y = static_cast<int16_t>(y);
        storeLocked(record);
    }
    // The loop follows the pointer on its passes even when no record is
    // queued for the move.
    if (x != q.mouseX || y != q.mouseY || q.pointerAway) platform::IdleWake().Raise();
    q.pointerAway = 0;
    q.mouseButtons = buttons;
    // Stored only after both tests above, which compare with the previous position.
    q.mouseX = x;
    q.mouseY = y;
    q.currentState.x = static_cast<int16_t>(x);
    q.currentState.y = static_cast<int16_t>(y);
    q.currentState.buttons = static_cast<uint16_t>(buttons);
}

void gwgxSetCursorAway() {
    EventQueueState& q = g_EventQueue;
    std::lock_guard lock(eventLock);
    if (!q.tracking || q.pointerAway) return;
    q.pointerAway = 1;
    // The loop finds that the pointer has left what it was over.
    platform::IdleWake().Raise();
}

void gwgxSetCursorButtons(int32_t type, int32_t buttons) { gwgxSetCursorButtonsOutside(type, buttons, 0); }

void gwgxSetCursorButtonsOutside(int32_t type, int32_t buttons, int32_t outside) {
    EventQueueState& q = g_EventQueue;
    std::lock_guard lock(eventLock);
    // Kept even without tracking, so that gwgxTrackCursor finds the right buttons when it is
    // switched on.
    q.mouseButtons = buttons;
    if (!q.tracking) return;
    if (accepts(type)) {
        EventRecord record{};
        record.type = static_cast<uint8_t>(type);
        // A pointer that has left the window is outside too.
        if (outside || q.pointerAway) record.flags = kEventRecordOutside;
        record.modifiers = static_cast<uint16_t>(q.modifiers);
        record.buttons = static_cast<uint16_t>(buttons);
        record.x = static_cast<int16_t>(q.mouseX);
        record.y = static_cast<int16_t>(q.mouseY);
        storeLocked(record);
    }
    q.currentState.buttons = static_cast<uint16_t>(buttons);
}

void gwgxSetKeyboardEvent(int32_t type, int32_t secondKey, int32_t firstKey, int32_t modifiers) {
    EventQueueState& q = g_EventQueue;
    std::lock_guard lock(eventLock);
    // The repeat mark belongs to this key alone, not to the modifier keys'
    // state the mouse records carry.
    const int32_t held = modifiers & ~int32_t(kKeyRepeatModifier);
    if (accepts(type)) {
        // Mouse and wheel records carry these modifiers, so they follow only key events the queue
        // accepted, while currentState follows them all.
        q.modifiers = held;
        EventRecord record{};
        record.type = static_cast<uint8_t>(type);
        record.keyA = static_cast<uint16_t>(firstKey);
        record.keyB = static_cast<uint16_t>(secondKey);
        // The record keeps the repeat mark: modifiers 0x0101 are queued as 0x0101 but held as
        // 0x0001.
        record.modifiers = static_cast<uint16_t>(modifiers);
        record.buttons = static_cast<uint16_t>(q.mouseButtons);
        storeLocked(record);
    }
    q.currentState.modifiers = static_cast<uint16_t>(held);
}

void gwgxSetWheelEvent(int32_t type, int32_t delta) {
    EventQueueState& q = g_EventQueue;
    std::lock_guard lock(eventLock);
    // Wheel records need tracking as mouse records do; key records don't.
    if (!q.tracking || !accepts(type)) return;
    EventRecord record{};
    record.type = static_cast<uint8_t>(type);
    record.modifiers = static_cast<uint16_t>(q.modifiers);
    record.buttons = static_cast<uint16_t>(q.mouseButtons);
    record.x = static_cast<int16_t>(q.mouseX);
    record.y = static_cast<int16_t>(q.mouseY);
    // Keeps the low 16 bits, so a delta of -120 is stored as 65416 and the reader has to turn it
    // back into a signed 16-bit value.
    record.extra = static_cast<uint16_t>(delta);
    storeLocked(record);
}

void gwgxEventQueue(int32_t on) {
    EventQueueState& q = g_EventQueue;
    std::lock_guard lock(eventLock);
    // Switching off keeps the ring, and records still pending can be taken; gwgxStopEvent discards
    // them.
    if (!on) {
        q.queueOn = 0;
        return;
    }
    q.queueOn = 1;
    // A ring already there keeps its size and its pending records.
    if (!q.ring) {
        q.ring = allocateRing(kDefaultEventCapacity);
        q.capacity = kDefaultEventCapacity;
        q.head = q.tail = 0;
    }
}

void gwgxGrafQueue(int32_t n) {
    EventQueueState& q = g_EventQueue;
    std::lock_guard lock(eventLock);
    // Refused while the queue is on, because resizing throws away the pending records.
    if (q.queueOn || n < 1) return;
    freeRing();
    // A failed allocation leaves no ring: every record is dropped until a later call succeeds.
    q.ring = allocateRing(n);
    q.capacity = n;
    q.head = q.tail = 0;
}

void gwgxStopEvent() {
    EventQueueState& q = g_EventQueue;
    std::lock_guard lock(eventLock);
    freeRing();
    q.capacity = q.head = q.tail = 0;
    q.queueOn = 0;
}

void gwgxMaskEvent(uint32_t mask) { g_EventQueue.eventMask = mask; }

int32_t gwgxStoreEvent(const EventRecord* record) {
    if (!record) return 0;
    std::lock_guard lock(eventLock);
    return storeLocked(*record) ? 1 : 0;
}

int32_t gwgxKeyEvent(int32_t flag, EventRecord* out) {
    EventQueueState& q = g_EventQueue;
    std::lock_guard lock(eventLock);
    if (q.ring && q.head != q.tail) {
        if (out) *out = q.ring[q.head];
        q.head = nextIndex(q.head);
        return 1;
    }
    // Nothing was taken, whatever the flag: the caller must be able to tell.
    if (flag == 0 && out) *out = currentStateNow();
    return 0;
}

int32_t gwgxPeekEvent(int32_t n, EventRecord* out) {
    EventQueueState& q = g_EventQueue;
    std::lock_guard lock(eventLock);
    if (n >= 1 && q.ring) {
        int32_t index = q.head;
        // The oldest record is n = 1, so n = 3 moves two places on from head; reaching tail first
        // means fewer than n are pending.
        int32_t steps = n - 1;
        while (index != q.tail && steps > 0) {
            index = nextIndex(index);
            --steps;
        }
        if (index != q.tail) {
            if (out) *out = q.ring[index];
            return 1;
        }
    }
    if (out) *out = currentStateNow();
    return 0;
}

}  // extern "C"
