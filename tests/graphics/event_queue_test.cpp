// The event queue between the UI thread and the game thread, and the mouse
// and cursor state beside it.
#include <atomic>
#include <thread>
#include <vector>

#include "graphics/cursors.h"
#include "graphics/event_queue.h"
#include "tests/graphics/graphics_fixture.h"

namespace {

// Drives the graphics library's event queue and cursor calls as a toolkit would and checks what
// comes back. The setters turn mouse, button, key and wheel reports into records, and also update
// a current state that can be read when no record is waiting. The queue cases start the queue with
// startQueue, add records through store or the setters, and drain them with takeAll. A ring size
// has to be chosen before startQueue, because it is ignored once the queue is on. The Cursors
// cases start a display first, since they look at cursor slots, the hide count and the current
// port.
class EventQueue : public GraphicsTest {
protected:
    // The queue as the toolkit starts it: on, a mask, tracking, the screen as the limit.
    void startQueue(uint32_t mask = 0x3F) {
        // A case that needs another capacity calls gwgxGrafQueue before this point, while the
        // queue is still off.
        gwgxEventQueue(1);
        gwgxMaskEvent(mask);
        gwgxLimitMouse(0, 0, 800, 600);
        gwgxTrackCursor(1);
    }

    // Puts a key record straight into the ring without going through a setter, so the modifiers
    // and buttons last reported stay as they were. Returns 1 when the record was queued and 0 when
    // it was refused.
    static int32_t store(uint16_t key) {
        EventRecord record{};
        record.type = 8;
        record.keyA = key;
        return gwgxStoreEvent(&record);
    }

    // Drains the ring, oldest record first. The last call returns 0 and fills record with the
    // current state, which is not pushed because the loop condition has already failed.
    std::vector<EventRecord> takeAll() {
        std::vector<EventRecord> records;
        EventRecord record{};
        while (gwgxKeyEvent(0, &record)) records.push_back(record);
        return records;
    }
};

TEST_F(EventQueue, TheRingHoldsOneLessThanItsCapacityAndWraps) {
    gwgxGrafQueue(4);
    startQueue();
    // Capacity 4 holds three records, so keys 1 to 3 fill the ring.
    for (uint16_t key = 1; key <= 3; ++key) EXPECT_EQ(store((key)), 1);
    EXPECT_EQ(store((4)), 0) << "a full ring drops the record";

    EventRecord record{};
    ASSERT_EQ(gwgxKeyEvent(0, &record), 1);
    EXPECT_EQ(record.keyA, 1);
    ASSERT_EQ(gwgxKeyEvent(0, &record), 1);
    EXPECT_EQ(record.keyA, 2);
    // Two slots free again; the writes wrap past the end of the ring.
    EXPECT_EQ(store((5)), 1);
    EXPECT_EQ(store((6)), 1);
    // Key 3 was still waiting when 5 and 6 went in, so the ring is back at three records and 7 is
    // refused.
    EXPECT_EQ(store((7)), 0);

    std::vector<uint16_t> keys;
    for (const EventRecord& r : takeAll()) keys.push_back(r.keyA);
    // Keys 4 and 7 are lost for good: a full ring refuses the new record and does not overwrite
    // the oldest one.
    EXPECT_EQ(keys, (std::vector<uint16_t>{3, 5, 6}));
}

TEST_F(EventQueue, TheDefaultRingTakes999Records) {
    startQueue();
    // The default capacity is 1000, one more than the records it takes. The assert ends the case
    // at the first refusal and prints its index.
    for (int i = 0; i < 999; ++i) ASSERT_EQ(store((uint16_t(i))), 1) << i;
    EXPECT_EQ(store((999)), 0);
    EXPECT_EQ(takeAll().size(), 999u);
}

TEST_F(EventQueue, TheRingSizeChangesOnlyWhileTheQueueIsOff) {
    startQueue();
    gwgxGrafQueue(3);  // on: ignored, the ring of 1000 stays
    // Had the size 3 been taken, the ring would hold two records and the third store here would
    // fail.
    for (uint16_t key = 0; key < 5; ++key) EXPECT_EQ(store((key)), 1);

    gwgxEventQueue(0);
    gwgxGrafQueue(0);  // not a size: ignored
    EXPECT_EQ(takeAll().size(), 5u) << "turning the queue off keeps the ring";
    // Capacity 2 holds a single record, so key 1 is accepted and key 2 refused.
    gwgxGrafQueue(2);
    gwgxEventQueue(1);
    EXPECT_EQ(store((1)), 1);
    EXPECT_EQ(store((2)), 0);

    // Stopping switches the queue off as well as dropping the ring, which the check of queueOn
    // below confirms.
    gwgxStopEvent();
    EXPECT_EQ(store((3)), 0) << "no ring after the stop";
    EXPECT_EQ(g_EventQueue.queueOn.load(), 0);
}

TEST_F(EventQueue, PeekLooksWithoutTakingAndAnEmptyQueueReportsFailure) {
    startQueue();
    // A move that also reports a button queues one move record. With the key event and the stored
    // 'x' that makes three.
    gwgxSetCursorPosition(10, 20, 1);
    gwgxSetKeyboardEvent(8, 0x2E, 'c', 8);
    store(('x'));

    EventRecord record{};
    // Positions count from 1 at the oldest record, so 3 is the newest of the three.
    ASSERT_EQ(gwgxPeekEvent(1, &record), 1);
    EXPECT_EQ(record.type, 1);
    ASSERT_EQ(gwgxPeekEvent(3, &record), 1);
    EXPECT_EQ(record.keyA, 'x');
    ASSERT_EQ(gwgxPeekEvent(1, &record), 1);
    EXPECT_EQ(record.type, 1) << "peeking took nothing";

    // 0 and 4 lie just outside the valid positions 1 to 3. The 99 in type must be overwritten,
    // which shows that a failed peek still fills the record.
    for (int n : {0, 4}) {
        record.type = 99;
        EXPECT_EQ(gwgxPeekEvent(n, &record), 0) << n;
        EXPECT_EQ(record.type, 0) << "the current-state record";
        EXPECT_EQ(record.x, 10);
        EXPECT_EQ(record.y, 20);
    }
    EXPECT_EQ(takeAll().size(), 3u);

    // Empty: flag 0 gives the current state, with the modifiers and buttons last reported.
    record = EventRecord{};
    EXPECT_EQ(gwgxKeyEvent(0, &record), 0);
    EXPECT_EQ(record.type, 0);
    // The 8 comes from gwgxSetKeyboardEvent. The 'x' record stored later had modifiers 0 and did
    // not change it.
    EXPECT_EQ(record.modifiers, 8);
    EXPECT_EQ(record.buttons, 1);
    EXPECT_EQ(record.x, 10);
    EXPECT_EQ(record.y, 20);
    // Any other flag leaves the caller's record alone and still reports that nothing was taken.
    EventRecord untouched{};
    // A marker value that would be lost if the call wrote to the record.
    untouched.keyA = 0x1234;
    EXPECT_EQ(gwgxKeyEvent(1, &untouched), 0);
    EXPECT_EQ(untouched.keyA, 0x1234);
    EXPECT_EQ(untouched.type, 0);
}

TEST_F(EventQueue, EachSetterQueuesItsRecord) {
    startQueue();
    gwgxSetCursorPosition(30, 40, 0);
    gwgxSetKeyboardEvent(8, 0x3B, 0, 3);
    gwgxSetCursorButtons(2, 1);
    // The delta -3 is 0xFFFD in 16 bits. It must not be sign-extended into the upper half of
    // extra.
    gwgxSetWheelEvent(32, -3);

    const std::vector<EventRecord> records = takeAll();
    // An assert, because the checks below index the vector and would read past its end if a record
    // were missing.
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].type, 1);
    EXPECT_EQ(records[0].x, 30);
    EXPECT_EQ(records[0].y, 40);
    EXPECT_EQ(records[1].type, 8);
    EXPECT_EQ(records[1].keyA, 0);
    EXPECT_EQ(records[1].keyB, 0x3B);
    EXPECT_EQ(records[1].modifiers, 3);
    EXPECT_EQ(records[2].type, 2);
    EXPECT_EQ(records[2].buttons, 1);
    EXPECT_EQ(records[2].modifiers, 3) << "the modifiers of the last key event";
    EXPECT_EQ(records[2].x, 30);
    EXPECT_EQ(records[3].type, 32);
    EXPECT_EQ(records[3].extra, 0xFFFDu) << "the 16-bit delta in the low half";
    EXPECT_EQ(records[3].buttons, 1);
    EXPECT_EQ(records[3].y, 40);
}

TEST_F(EventQueue, PositionsAreClampedAndOnlyChangesQueueAMove) {
    startQueue();
    // With the limit 0, 0, 800, 600 this becomes (800, 0). The next call clamps to the same point
    // and queues nothing, and the third changes only y, so two records remain.
    gwgxSetCursorPosition(900, -5, 0);
    gwgxSetCursorPosition(850, -1, 0);  // the same clamped point
    gwgxSetCursorPosition(800, 600, 0);

    const std::vector<EventRecord> records = takeAll();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].x, 800) << "the limit's right edge is included";
    EXPECT_EQ(records[0].y, 0);
    EXPECT_EQ(records[1].y, 600);
    int32_t x = 0, y = 0, buttons = 0;
    gwgxReadMouse(&x, &y, &buttons);
    EXPECT_EQ(x, 800);
    EXPECT_EQ(y, 600);
}

TEST_F(EventQueue, AMaskedTypeQueuesNothingButTheStateFollows) {
    // Only the bit 0x08 is let through. The types sent here are 1, 2, 32 and 16, and none of them
    // has that bit.
    startQueue(0x08);
    gwgxSetCursorPosition(5, 6, 0);
    gwgxSetCursorButtons(2, 1);
    gwgxSetWheelEvent(32, 3);
    gwgxSetKeyboardEvent(16, 0x2A, 0, 2);
    EXPECT_TRUE(takeAll().empty());

    EventRecord state{};
    // The ring is empty, so this call hands back the current state, which the masked setters
    // updated all the same.
    gwgxKeyEvent(0, &state);
    EXPECT_EQ(state.x, 5);
    EXPECT_EQ(state.buttons, 1);
    EXPECT_EQ(state.modifiers, 2);
    // A masked key event does not become the modifiers of later records.
    gwgxMaskEvent(0x3F);
    gwgxSetCursorButtons(4, 0);
    const std::vector<EventRecord> records = takeAll();
    ASSERT_EQ(records.size(), 1u);
    // The state reported modifiers 2 above, yet the queued record carries 0: the two are kept
    // apart.
    EXPECT_EQ(records[0].modifiers, 0);
}

TEST_F(EventQueue, WithoutTrackingTheMouseIsNeitherQueuedNorMoved) {
    // The same start as startQueue but without gwgxTrackCursor, which is the point of the case.
    gwgxEventQueue(1);
    gwgxMaskEvent(0x3F);
    gwgxLimitMouse(0, 0, 800, 600);
    gwgxSetCursorPosition(100, 100, 0);
    gwgxSetCursorButtons(2, 1);
    gwgxSetWheelEvent(32, 3);
    EXPECT_TRUE(takeAll().empty());
    // x and y start at -1, so reading 0 shows that the call wrote the position and that the motion
    // to 100 was dropped.
    int32_t x = -1, y = -1, buttons = 0;
    gwgxReadMouse(&x, &y, &buttons);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(buttons, 1) << "the buttons are kept whatever the tracking";

    // With the queue off, tracked motion still moves the state.
    gwgxEventQueue(0);
    gwgxTrackCursor(1);
    gwgxSetCursorPosition(100, 100, 0);
    gwgxReadMouse(&x, &y, &buttons);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 100);
}

// The UI thread stores while the game thread takes: every record arrives once, in order.
TEST_F(EventQueue, StoresAndTakesOnTwoThreadsLoseNothing) {
    // Sixteen places hold fifteen records, so 20000 records wrap the ring more than a thousand
    // times and either thread can find it full or empty.
    gwgxGrafQueue(16);
    startQueue();
    constexpr int kRecords = 20000;
    // Lets the reader end the writer after a wrong record. Without it the writer would retry
    // against a full ring forever and join would hang.
    std::atomic<bool> giveUp{false};
    std::thread writer([&] {
        // i advances only when the record was accepted, so a refused record is offered again and
        // none is skipped.
        for (int i = 0; i < kRecords && !giveUp;) {
            EventRecord record{};
            record.type = 8;
            // Both fields come from i, and 20000 fits in 16 bits, so a record mixed from two
            // writes shows up as a mismatch.
            record.keyA = uint16_t(i);
            record.extra = uint32_t(i);
            if (gwgxStoreEvent(&record)) ++i;
        }
    });
    int expected = 0;
    bool inOrder = true;
    while (expected < kRecords && inOrder) {
        EventRecord record{};
        // An empty queue also fills the record, with the current state, so it must be skipped
        // before the comparison.
        if (!gwgxKeyEvent(0, &record)) continue;
        inOrder = record.extra == uint32_t(expected) && record.keyA == uint16_t(expected);
        ++expected;
    }
    // expected has already been advanced past the failing record, hence the minus one. This is an
    // EXPECT because a fatal check would leave the function before join, and destroying a joinable
    // thread ends the program.
    EXPECT_TRUE(inOrder) << "record " << expected - 1 << " out of order";
    giveUp = true;
    writer.join();
}

class Cursors : public GraphicsTest {
protected:
    void SetUp() override {
        // The base set-up resets the library, so it has to run before the display is started.
        GraphicsTest::SetUp();
        startDisplay(800, 600);
    }

    // A width x height 1-bit image whose bytes all hold value.
    static std::vector<uint8_t> image(uint16_t width, uint16_t height, uint8_t value) {
        // Rounds up to whole bytes: width 32 gives 4, width 9 would give 2, and width 0 gives 0.
        const uint16_t rowBytes = uint16_t((width + 7) / 8);
        // Fills header and pixels alike with value; the real header is then copied over the front.
        std::vector<uint8_t> block(sizeof(ImageBlockHeader) + size_t(rowBytes) * height, value);
        const ImageBlockHeader header{width, height, 0, rowBytes, 1, 1};
        std::memcpy(block.data(), &header, sizeof header);
        return block;
    }
    // The pointer looks into the vector, so the vector must outlive its use.
    static const ImageBlock* asImage(const std::vector<uint8_t>& block) {
        return reinterpret_cast<const ImageBlock*>(block.data());
    }
};

TEST_F(Cursors, ADefinedCursorIsACopyAndANullMaskRestoresTheBuiltIn) {
    const auto picture = image(32, 32, 0xAA);
    const auto mask = image(32, 32, 0xFF);
    gwgxDefineCursor(4, 3, 5, asImage(picture), asImage(mask));
    // A reference, so the checks after each later definition see the slot as it then stands.
    const CursorSlot& slot = g_Graphics.cursorSlots[4];
    ASSERT_NE(slot.image, asImage(picture));
    EXPECT_EQ(slot.hotX, 3);
    EXPECT_EQ(slot.hotY, 5);
    EXPECT_EQ(slot.image->width, 32);
    EXPECT_EQ(slot.imageBits[0], 0xAA);
    // The mask has 32 rows of 4 bytes, so 127 is its last byte.
    EXPECT_EQ(slot.maskBits[127], 0xFF);
    EXPECT_EQ(g_Graphics.cursorSaveSize, 1024u) << "the save store grows to the largest cursor";

    // Defining the slot again allocates the new copies before it lets the old go.
    const auto second = image(32, 32, 0x55);
    gwgxDefineCursor(4, 1, 1, asImage(second), asImage(mask));
    EXPECT_EQ(slot.imageBits[0], 0x55);

    // With a null mask the picture and the hot spot 0, 0 are disregarded: the built-in image
    // returns with its own hot spot, and the save store goes back to the static one.
    gwgxDefineCursor(4, 0, 0, asImage(picture), nullptr);
    EXPECT_EQ(slot.image, &builtinCursor(4)->image.header);
    EXPECT_EQ(slot.hotX, 16);
    EXPECT_EQ(slot.hotY, 7);
    EXPECT_EQ(g_Graphics.cursorSave, g_Graphics.cursorSaveStatic);
}

TEST_F(Cursors, SlotsAndStylesOutsideTheEightAreIgnored) {
    const auto picture = image(16, 16, 0xAA);
    const auto empty = image(0, 16, 0);
    // 8 and -1 are the nearest values outside the valid slots 0 to 7.
    gwgxDefineCursor(8, 0, 0, asImage(picture), asImage(picture));
    gwgxDefineCursor(-1, 0, 0, asImage(picture), asImage(picture));
    // An image of no size has nothing to show: the slot keeps what it had.
    gwgxDefineCursor(2, 0, 0, asImage(empty), asImage(empty));
    for (int slot = 0; slot < kCursorSlotCount; ++slot)
        EXPECT_EQ(g_Graphics.cursorSlots[slot].image, &builtinCursor(slot)->image.header) << slot;

    gwgxCursorStyle(6);
    gwgxCursorStyle(8);
    gwgxCursorStyle(-1);
    EXPECT_EQ(g_EventQueue.cursorStyle, 6);
    gwgxMoveCursor(100, 50);
    Rect covered{};
    gwgxCursorRect(&covered);
    // The position less the hot spot gives the corner, 100 - 7 = 93 and 50 - 6 = 44; the 16 x 16
    // cursor then ends at 109 and 60.
    EXPECT_EQ(covered, (Rect{93, 44, 109, 60})) << "the question mark's hot spot is (7, 6)";
}

TEST_F(Cursors, HideCountProtectRectAndQuery) {
    EXPECT_EQ(gwgxInitMouse(), 0);
    EXPECT_EQ(g_EventQueue.hideCount, -1);
    gwgxShowCursor();
    gwgxShowCursor();
    EXPECT_EQ(g_EventQueue.hideCount, 0) << "never above 0";
    gwgxHideCursor();
    // The count goes from -1 to 0, stays there on the second show, and two hides bring it to -2,
    // the value the query returns below.
    gwgxHideCursor();

    const Rect protect{10, 10, 50, 50};
    gwgxProtectRect(&protect);
    EXPECT_EQ(g_Graphics.protectRect, protect);
    gwgxProtectRect(nullptr);
    EXPECT_EQ(g_Graphics.protectRect, (Rect{0, 0, 0, 0}));

    gwgxLimitMouse(0, 0, 799, 599);
    gwgxTrackCursor(1);
    gwgxSetCursorPosition(120, 90, 2);
    // The query answers relative to the clip rect's top left corner: 120 - 20 = 100 and 90 - 10 =
    // 80.
    g_Graphics.currentPort->clipRect = Rect{20, 10, 400, 300};
    int32_t x = 0, y = 0, hide = 0, buttons = 0;
    EXPECT_EQ(gwgxQueryCursor(&x, &y, &hide, &buttons), -2);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 80);
    EXPECT_EQ(hide, -2);
    EXPECT_EQ(buttons, 2);
    gwgxTrackCursor(0);
    gwgxQueryCursor(&x, &y, &hide, &buttons);
    EXPECT_EQ(buttons, 0) << "no buttons while not tracking";
}

}  // namespace
