// The item letters that fill the inventory manager ('O', 'F' '0'..'>',
// advanced packet 0, 'N'): byte strings through the real interpreter into a
// manager of the test's own, whole and split in two at every byte.
#include "game/items/item_commands.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "game/core/game_state.h"
#include "game/core/protocol/character_commands.h"
#include "game/core/protocol/interpreter.h"
#include "game/core/protocol/text_round_commands.h"
#include "game/items/drag_item.h"
#include "game/items/inventory_manager.h"
#include "tests/game/letters.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Builds command bytes by chaining. The struct passes itself to LetterBytes as the template
// argument, so the inherited helpers hand back a Stream and record, list and number can follow
// them in one expression.
struct Stream : gametest::LetterBytes<Stream> {
    // A container record: slot byte (slot + 1) and the code, high byte first.
    Stream& record(int slotByte, uint16_t code) { return b({slotByte, code >> 8, code & 0xFF}); }
    // 'O' with a kind of records, and its closing 0.
    Stream& list(int kind, std::initializer_list<std::pair<int, uint16_t>> records) {
        text("O").b({kind});
        for (auto [slotByte, code] : records) record(slotByte, code);
        return b({0});
    }
    // 'O' with a number kind.
    Stream& number(int kind, std::string_view digits) { return text("O").b({kind}).field(digits); }
};

// One game, handler table, manager and interpreter for each run, so nothing carries over between
// streams. The interpreter is declared last and so is destroyed first, before the handlers it was
// built on.
struct Rig {
    HalvrenGameState game;
    CommandHandlers handlers;
    InventoryManager manager;
    std::unique_ptr<StreamInterpreter> interpreter = std::make_unique<StreamInterpreter>(handlers);

    // The interpreter already exists when this body runs and fills its handler table. All three
    // sets are installed together, so the item commands are read alongside the others.
    Rig() {
        installTextAndRoundCommands(handlers, game);
        installCharacterCommands(handlers, game);
        installItemCommands(handlers, game, manager);
    }
    // Drag state is global and would outlive this rig's manager, so it is cleared here.
    ~Rig() { resetDragState(); }
    void feed(std::span<const uint8_t> bytes) { interpreter->interpretBytes(bytes); }
};

// Every non-empty slot and every value, as text.
std::string describe(const InventoryManager& m) {
    std::ostringstream s;
    // The index runs through all containers in a row: sack 0 to 29, belt 30 to 34, pouch 35 to 39,
    // locker 40 to 59, brewery 60 to 69 and equipment 70 to 88. The expected texts use these
    // numbers, with item codes in hex.
    for (int32_t i = 0; i < InventoryManager::kSlots; ++i) {
        const ContainerItem* slot = m.slot(i);
        if (slot->itemCode != kNoItem) s << i << "=" << std::hex << slot->itemCode << std::dec << " ";
    }
    s << "| coins " << m.coinAmount() << " second " << m.secondAmount() << " counter " << m.counterCoins() << " ground "
      << m.groundCoins() << " corpses " << m.corpseCount() << " locker " << int(m.lockerReceived());
    return s.str();
}

struct Case {
    const char* name;
    Bytes bytes;
    std::string expected;
};

constexpr const char* kNoValues = "| coins 0 second 0 counter 0 ground 0 corpses 0 locker 0";

// Writes the same tail as describe. The labels and their order must agree in describe, here and in
// kNoValues, because the texts are compared whole.
std::string values(int coins, int second, int counter, int ground, int corpses, int locker) {
    std::ostringstream s;
    s << "| coins " << coins << " second " << second << " counter " << counter << " ground " << ground << " corpses "
      << corpses << " locker " << locker;
    return s.str();
}

std::vector<Case> cases() {
    using R = std::initializer_list<std::pair<int, uint16_t>>;
    std::vector<Case> c;
    // List records count slots from 1, so byte 1 fills index 0 and byte 30 fills index 29. Byte 31
    // is one past the sack and must not spill into the belt, which starts at index 30.
    c.push_back({"sack first and last, slot byte 31 dropped",
                 Stream().list(1, R{{1, 0x1234}, {30, 0x5678}, {31, 0x1111}}).bytes,
                 std::string("0=1234 29=5678 ") + kNoValues});
    // After 'O' the bytes 0, 0xFF and 14 name no kind and are passed over until 2 selects the
    // belt. Byte 5 then gives index 30 + 4 = 34, and byte 6 falls outside.
    c.push_back({"bytes before a kind are skipped; belt slot 5 is outside",
                 Stream().text("O").b({0, 0xFF, 14, 2}).record(5, 0x4001).record(6, 0x4002).b({0}).bytes,
                 std::string("34=4001 ") + kNoValues});
    c.push_back(
        {"pouch", Stream().list(3, R{{1, 0x4003}, {5, 0x4004}}).bytes, std::string("35=4003 39=4004 ") + kNoValues});
    c.push_back({"a locker listing counts even when every record is outside",
                 Stream().list(4, R{{21, 0x4005}, {255, 0x4006}}).bytes, values(0, 0, 0, 0, 0, 1)});
    c.push_back({"locker's last slot", Stream().list(4, R{{20, 0x4007}}).bytes, "59=4007 " + values(0, 0, 0, 0, 0, 1)});
    // The records of kinds 7 and 8 must still be read to their closing 0. The coins that follow
    // arrive as 12 only if the reader is at the right byte again.
    c.push_back({"kinds 7 and 8 are read and dropped",
                 Stream().list(7, R{{1, 0x4008}}).list(8, R{{2, 0x4009}}).number(6, "12").bytes,
                 values(12, 0, 0, 0, 0, 0)});
    // Kind 5 sets the ground coins, 6 the coins, 9 the counter, 10 the corpses and 12 the second
    // amount, while 11 and 13 change nothing here. Leading spaces and a plus sign are accepted,
    // and "9x" stops at the letter and gives 9.
    c.push_back({"number kinds",
                 Stream()
                     .number(5, "250")
                     .number(6, "-17")
                     .number(9, "  +33")
                     .number(10, "4")
                     .number(12, "9x")
                     .number(11, "77")
                     .number(13, "88")
                     .bytes,
                 values(-17, 9, 33, 250, 4, 0)});
    // The lowest value is written as -2147483647 - 1 because 2147483648 does not fit an int, so
    // negating it would give a wider type.
    c.push_back({"decimal texts are clamped to 32 bits",
                 Stream().number(6, "99999999999").number(12, "-99999999999").number(5, std::string(100, '1')).bytes,
                 values(2147483647, -2147483647 - 1, 0, 2147483647, 0, 0)});
    {
        // 255 records in one list: the sack takes its 30, the rest are dropped.
        Stream s;
        s.text("O").b({1});
        for (int slot = 1; slot <= 255; ++slot) s.record(slot, uint16_t(0x5000 + slot));
        s.b({0}).number(6, "5");
        std::ostringstream e;
        // Minus and plus bind tighter than the stream operator, so this prints slot - 1 in decimal
        // and 0x5000 + slot in hex: "0=5001" up to "29=501e".
        for (int slot = 1; slot <= 30; ++slot) e << slot - 1 << "=" << std::hex << 0x5000 + slot << std::dec << " ";
        c.push_back({"255 records", s.bytes, e.str() + values(5, 0, 0, 0, 0, 0)});
    }
    // The letter after 'F' is the slot counted from '0', so '>' is 14 and fills index 70 + 14 =
    // 84. Slots 15 to 18 are not reached this way, and the two bytes after '?' are still consumed.
    c.push_back({"equipment fields '0' to '>'; '?' fills nothing",
                 Stream().text("F0").b({0x11, 0x11}).text("F>").b({0x22, 0x22}).text("F?").b({0x33, 0x33}).bytes,
                 std::string("70=1111 84=2222 ") + kNoValues});
    // The bytes after 'n' are 0, two that have no effect here, and the number of records. Unlike
    // the 'O' lists, slots count from 0, so byte 0 fills index 60, byte 9 fills 69 and byte 10 is
    // outside.
    c.push_back({"brewery packet: container and ignored byte, two records, slot 10 skipped",
                 Stream().text("n").b({0, 9, 9, 3}).record(0, 0x6001).record(9, 0x6002).record(10, 0x6003).bytes,
                 std::string("60=6001 69=6002 ") + kNoValues});
    c.push_back({"brewery packet with no records ends at its count",
                 Stream().text("n").b({0, 1, 2, 0}).number(6, "3").bytes, values(3, 0, 0, 0, 0, 0)});
    {
        // Every slot byte a hostile server can send, in a full count.
        Stream s;
        // This list is ended by its count and not by a closing 0, so 255 records must follow. The
        // coins sent afterwards show that all of them were read.
        s.text("n").b({0, 0xFF, 0xFF, 255});
        for (int slot = 0; slot < 255; ++slot) s.record(slot, uint16_t(0x7000 + slot));
        s.number(6, "8");
        std::ostringstream e;
        for (int slot = 0; slot < 10; ++slot) e << 60 + slot << "=" << std::hex << 0x7000 + slot << std::dec << " ";
        c.push_back({"brewery packet with 255 records of every slot", s.bytes, e.str() + values(8, 0, 0, 0, 0, 0)});
    }
    c.push_back({"reset empties every slot and value but the corpse count",
                 Stream()
                     .list(1, R{{3, 0x1234}})
                     .list(4, R{{1, 0x2345}})
                     .text("F5")
                     .b({0x44, 0x44})
                     .text("n")
                     .b({0, 0, 1})
                     .record(2, 0x5555)
                     .number(6, "70")
                     .number(10, "2")
                     .number(5, "6")
                     .text("N")
                     .bytes,
                 values(0, 0, 0, 0, 2, 0)});
    return c;
}

TEST(ItemCommandsTest, BytesReachTheManagerWholeAndSplitAtEveryByte) {
    for (const Case& c : cases()) {
        {
            Rig rig;
            rig.feed(c.bytes);
            EXPECT_EQ(describe(rig.manager), c.expected) << c.name;
            // The interpreter must be idle at the end. A command still waiting for bytes would
            // fail here even if the manager already looked right.
            EXPECT_TRUE(rig.interpreter->idle()) << c.name;
        }
        // Streams of more than 200 bytes are cut at every 37th place to keep the run short. As 37
        // leaves 1 when divided by 3, successive cuts move through all three bytes of a record.
        for (size_t cut = 1; cut < c.bytes.size(); cut += (c.bytes.size() > 200 ? 37 : 1)) {
            Rig rig;
            rig.feed(std::span<const uint8_t>(c.bytes).first(cut));
            rig.feed(std::span<const uint8_t>(c.bytes).subspan(cut));
            ASSERT_EQ(describe(rig.manager), c.expected) << c.name << " cut at " << cut;
        }
    }
}

TEST(ItemCommandsTest, SettersIgnoreIndicesOutsideTheirContainerAndCountFreeSlots) {
    InventoryManager m;
    EXPECT_EQ(m.freeSackSlots(), 30);
    EXPECT_EQ(m.freeBeltSlots(), 5);
    EXPECT_EQ(m.freePouchSlots(), 5);
    // Each call uses the first index past its container. Unchecked, sack slot 30 would land on
    // global index 30, the first belt slot, so the empty description also proves that no neighbour
    // was written.
    m.setSackItem(30, 0x1111);
    m.setBeltItem(5, 0x1111);
    m.setPouchItem(5, 0x1111);
    m.setLockerItem(20, 0x1111);
    m.setBrewItem(10, 0x1111);
    m.setInventoryItem(19, 0x1111);
    m.setInventoryItem(0xFFFF, 0x1111);
    EXPECT_EQ(describe(m), kNoValues);
    // Any code but 0x2020 is an item, even 0x2021 or 0.
    m.setSackItem(0, 0x2021);
    m.setSackItem(1, 0);
    m.setBeltItem(4, 0x2020);
    // Two of the 30 sack slots are now taken, one of them by code 0. The belt still has five free,
    // since 0x2020 is the code for no item.
    EXPECT_EQ(m.freeSackSlots(), 28);
    EXPECT_EQ(m.freeBeltSlots(), 5);
    m.setInventoryItem(18, 0x1234);
    // Equipment starts at global index 70, so slot 18 is 70 + 18 = 88, the last one. Both 89 and
    // -1 give null.
    EXPECT_EQ(m.slot(88)->itemCode, 0x1234);
    EXPECT_EQ(m.slotOf(ItemContainer::inventory, 18), m.slot(88));
    EXPECT_EQ(m.globalIndexOf(m.slot(88)), 88);
    EXPECT_EQ(m.slot(89), nullptr);
    EXPECT_EQ(m.slot(-1), nullptr);
    resetDragState();
}

TEST(ItemCommandsTest, AnEmptiedSlotThatNeverHadAPictureGetsNoAnimation) {
    InventoryManager m;
    ContainerItem* slot = m.slot(0);
    EXPECT_EQ(slot->animation, nullptr);
    EXPECT_EQ(slot->nameIndex, 0xFFFF);
    m.setSackItem(0, 0x1234);
    ASSERT_NE(slot->animation, nullptr);
    // No picture names are known: the item is unnamed.
    EXPECT_EQ(slot->nameIndex, 255);
    m.clearAll();
    // Clearing keeps the animation object, resets its base to 0 and puts the name index back to
    // 0xFFFF, the value of a slot never filled. That differs from 255, which marks an item without
    // a name.
    ASSERT_NE(slot->animation, nullptr);
    EXPECT_EQ(slot->animation->base, 0);
    EXPECT_EQ(slot->nameIndex, 0xFFFF);
    resetDragState();
}

TEST(ItemCommandsTest, SlotsTakeTheSizeOfEveryItemSizeByteKeepingTheirCorner) {
    struct Size {
        uint8_t preference;
        int32_t side;
    };
    // The bytes 0, 1 and 2 choose 64, 48 and 32. Other values fall back to 64, including 0x80 and
    // 255, so a damaged preference still gives a usable slot.
    for (const Size size : {Size{0, 64}, Size{1, 48}, Size{2, 32}, Size{3, 64}, Size{0x80, 64}, Size{255, 64}}) {
        ContainerItem slot;
        slot.MoveTo(20, 30);
        slot.setItemSize(size.preference);
        // The slot is the picture plus one pixel on each side, with inclusive edges. For 64 it
        // runs from 20 to 85, which is 66 pixels, and the picture from 21 to 84, which is 64.
        EXPECT_EQ(slot.rect, GwRect(20, 30, 20 + size.side + 1, 30 + size.side + 1)) << int(size.preference);
        EXPECT_EQ(slot.pictureRect, GwRect(21, 31, 20 + size.side, 30 + size.side)) << int(size.preference);
    }
    resetDragState();
}

}  // namespace
