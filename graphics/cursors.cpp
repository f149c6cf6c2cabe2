/*
 * Changes the cursor position, hide count, limit and tracking held in the event queue's state, and
 * switches the cursor slots between built-in pictures and heap copies of the caller's images. A
 * slot owns its image and mask only while they differ from the built-in ones, and the save store
 * is owned only while it isn't the static array, so pointers are compared before anything is
 * freed. gwgxDefineCursor makes the copies and releaseCursorCopies lets them all go. State that
 * the input setters also write is changed between gwgxLockEvents and gwgxUnlockEvents.
 */
#include "graphics/cursors.h"

#include <cstring>

#include "graphics/event_queue.h"
#include "graphics/kernel_seam.h"
#include "graphics/ports.h"
#include "graphics/rects.h"

namespace {

// Ownership test: a non-null pointer other than the slot's built-in header came from copyImage and
// has to be freed.
bool isCopy(int slot, const ImageBlock* block, const ImageBlock* builtin) {
    return block && block != builtin && slot >= 0 && slot < kCursorSlotCount;
}

void restoreBuiltin(int slot) {
    if (slot < 0 || slot >= kCursorSlotCount) return;
    CursorSlot& s = g_Graphics.cursorSlots[slot];
    BuiltinCursor* cursor = builtinCursor(slot);
    // Both copies go before the slot is overwritten, because the slot's pointers are what finds
    // them.
    if (isCopy(slot, s.image, &cursor->image.header)) graphicsFree(s.image);
    if (isCopy(slot, s.mask, &cursor->mask.header)) graphicsFree(s.mask);
    s = CursorSlot{cursor->hotX,         cursor->hotY,       &cursor->image.header,
                   &cursor->mask.header, cursor->image.bits, cursor->mask.bits};
}

// Pointer and size change together: gwgxDefineCursor compares the size to decide whether the
// present store can stay.
void useStaticSaveStore() {
    GraphicsState& g = g_Graphics;
    if (g.cursorSave && g.cursorSave != g.cursorSaveStatic) graphicsFree(g.cursorSave);
    g.cursorSave = g.cursorSaveStatic;
    g.cursorSaveSize = sizeof g.cursorSaveStatic;
}

// Worked out in 64 bits because rowBytes and height can each reach 65535, whose product overflows
// 32 bits. A 16x16 one-bit picture takes 12 + 2 x 16 = 44 bytes.
int64_t imageBytes(const ImageBlock& image) {
    return static_cast<int64_t>(sizeof(ImageBlockHeader)) + static_cast<int64_t>(image.rowBytes) * image.height;
}

// A zeroed copy of the block, header and rows; null when it can't be allocated.
ImageBlock* copyImage(const ImageBlock& image) {
    const int64_t bytes = imageBytes(image);
    if (bytes > INT32_MAX) return nullptr;
    auto* copy = static_cast<ImageBlock*>(graphicsAlloc(static_cast<int32_t>(bytes)));
    if (copy) std::memcpy(copy, &image, static_cast<size_t>(bytes));
    return copy;
}

}  // namespace

void releaseCursorCopies() {
    for (int slot = 0; slot < kCursorSlotCount; ++slot) restoreBuiltin(slot);
    useStaticSaveStore();
}

void gwgxCursorRect(Rect* out) {
    if (!out) return;
    const EventQueueState& q = g_EventQueue;
    const CursorSlot& s = g_Graphics.cursorSlots[q.cursorStyle];
    gwgxLockEvents();
    // The hot spot lies on the position: at x 100 with hotX 3, a 16 pixel wide image covers 97 up
    // to, not including, 113.
    const int32_t left = q.currentState.x - s.hotX;
    const int32_t top = q.currentState.y - s.hotY;
    gwgxUnlockEvents();
    const int32_t width = s.image ? s.image->width : 0;
    const int32_t height = s.image ? s.image->height : 0;
    *out = Rect{static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(left + width),
                static_cast<int16_t>(top + height)};
}

extern "C" {

int32_t gwgxInitMouse() {
    gwgxTrace("InitMouse Called");
    EventQueueState& q = g_EventQueue;
    gwgxLockEvents();
    q.cursorBitmap = nullptr;
    g_Graphics.protectRect = Rect{0, 0, 0, 0};
    // The cursor starts hidden, and one gwgxShowCursor brings the count to 0.
    q.hideCount = -1;
    q.tracking = 0;
    gwgxUnlockEvents();
    return 0;
}

void gwgxTrackCursor(int32_t on) {
    EventQueueState& q = g_EventQueue;
    gwgxLockEvents();
    q.tracking = on;
    // Switching on drops any position set by gwgxMoveCursor and takes up the last reported one,
    // with the buttons that may have changed while tracking was off.
    if (on) {
        q.currentState.x = static_cast<int16_t>(q.mouseX);
        q.currentState.y = static_cast<int16_t>(q.mouseY);
        q.currentState.buttons = static_cast<uint16_t>(q.mouseButtons);
    }
    gwgxUnlockEvents();
}

// The limit acts on the next position reported; a pointer already outside it isn't moved here.
void gwgxLimitMouse(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    gwgxLockEvents();
    gwgxSetRect(&g_EventQueue.mouseLimit, left, top, right, bottom);
    gwgxUnlockEvents();
}

void gwgxCursorBitmap(Bitmap* bitmap) { g_EventQueue.cursorBitmap = bitmap; }

void gwgxCursorStyle(int32_t slot) {
    // The range check lets gwgxCursorRect index the slots with cursorStyle unchecked.
    if (slot >= 0 && slot < kCursorSlotCount) g_EventQueue.cursorStyle = slot;
}

void gwgxDefineCursor(int32_t slot, int32_t hotX, int32_t hotY, const ImageBlock* image, const ImageBlock* mask) {
    if (slot < 0 || slot >= kCursorSlotCount) return;
    GraphicsState& g = g_Graphics;
    if (!image || !mask) {
        restoreBuiltin(slot);
        useStaticSaveStore();
        return;
    }
    // Everything new is allocated before anything old is let go, so a failure
    // leaves the slot and the save store as they were.
    const uint32_t area = static_cast<uint32_t>(image->width) * image->height;
    if (area == 0) return;
    ImageBlock* imageCopy = copyImage(*image);
    ImageBlock* maskCopy = copyImage(*mask);
    uint8_t* store = nullptr;
    // The store takes one byte per image pixel, so a 32x32 image needs 1024; a store of that size
    // already in use is kept.
    const bool newStore = area != g.cursorSaveSize;
    if (newStore && imageCopy && maskCopy) store = static_cast<uint8_t*>(graphicsAlloc(static_cast<int32_t>(area)));
    if (!imageCopy || !maskCopy || (newStore && !store)) {
        if (imageCopy) graphicsFree(imageCopy);
        if (maskCopy) graphicsFree(maskCopy);
        return;
    }
    // The old copies go only now, after the new ones are made, so the caller may pass the slot's
    // own present image.
    restoreBuiltin(slot);
    g.cursorSlots[slot] = CursorSlot{static_cast<int16_t>(hotX), static_cast<int16_t>(hotY), imageCopy, maskCopy,
                                     gwgxImageBits(imageCopy),   gwgxImageBits(maskCopy)};
    if (newStore) {
        // Frees a former allocated store before its pointer is replaced.
        useStaticSaveStore();
        g.cursorSave = store;
        g.cursorSaveSize = area;
    }
}

void gwgxFreeCursors() { releaseCursorCopies(); }

void gwgxMoveCursor(int32_t x, int32_t y) {
    gwgxLockEvents();
    g_EventQueue.currentState.x = static_cast<int16_t>(x);
    g_EventQueue.currentState.y = static_cast<int16_t>(y);
    gwgxUnlockEvents();
}

void gwgxHideCursor() {
    gwgxLockEvents();
    // Stopping at the lowest int16_t keeps the count from wrapping to a positive value, which
    // would no longer read as hidden.
    if (g_EventQueue.hideCount > INT16_MIN) --g_EventQueue.hideCount;
    gwgxUnlockEvents();
}

void gwgxShowCursor() {
    gwgxLockEvents();
    // Surplus calls aren't saved up: two shows at 0 leave 0, and the next hide gives -1.
    if (g_EventQueue.hideCount < 0) ++g_EventQueue.hideCount;
    gwgxUnlockEvents();
}

void gwgxProtectRect(const Rect* rect) {
    gwgxTrace("ProtectRect Called (%X)", rect);
    gwgxLockEvents();
    g_Graphics.protectRect = rect ? *rect : Rect{0, 0, 0, 0};
    gwgxUnlockEvents();
}

int32_t gwgxQueryCursor(int32_t* x, int32_t* y, int32_t* hide, int32_t* buttons) {
    const EventQueueState& q = g_EventQueue;
    const GrafPort* port = g_Graphics.currentPort;
    const int32_t left = port ? port->clipRect.left : 0;
    const int32_t top = port ? port->clipRect.top : 0;
    gwgxLockEvents();
    const int32_t hideCount = q.hideCount;
    if (x) *x = q.currentState.x - left;
    if (y) *y = q.currentState.y - top;
    if (hide) *hide = hideCount;
    // Without tracking the setters leave currentState's buttons stale, so 0 is reported instead.
    if (buttons) *buttons = q.tracking ? q.currentState.buttons : 0;
    gwgxUnlockEvents();
    return hideCount;
}

int32_t gwgxPointerAway() {
    gwgxLockEvents();
    const int32_t away = g_EventQueue.pointerAway;
    gwgxUnlockEvents();
    return away;
}

// Gives the last reported mouse state, which gwgxMoveCursor doesn't touch, unlike the position
// from gwgxQueryCursor.
void gwgxReadMouse(int32_t* x, int32_t* y, int32_t* buttons) {
    const EventQueueState& q = g_EventQueue;
    gwgxLockEvents();
    if (x) *x = q.mouseX;
    if (y) *y = q.mouseY;
    if (buttons) *buttons = q.mouseButtons;
    gwgxUnlockEvents();
}

void gwgxCursorColor() {}
void gwgxSetMouse() {}
void gwgxStopMouse() {}
int32_t gwgxQueryMouse() { return 0; }

}  // extern "C"
