// The interpreter's creature and combat letters.
#include "game/core/protocol/interpreter.h"
#include "game/core/protocol/interpreter_decoding.h"

using interpreter_detail::hexFromByte;
using interpreter_detail::smallNumber;

namespace {

// A space faces 0; any other byte b is (b - 64) as a signed byte.
int8_t facingFromByte(uint8_t byte) { return byte == 0x20 ? 0 : int8_t(uint8_t(byte - 64)); }

// Stream positions 18 to 51 go through the name branch of readCreature, but just the first 15 of
// them (18 to 32) can reach the name. The rest is padding that still has to be counted.
constexpr size_t kCreatureNameLength = 15;
constexpr uint32_t kCreatureRecordLength = 52;
constexpr uint32_t kCreatureNameStart = 18;

}  // namespace

// Sets up readCreatureBatch, which expects `field` to be 0 at its first byte. The batch gets a
// begin call but no end call: readCreatureBatch simply finishes.
void StreamInterpreter::startCreatureBatch() {
    enter(&StreamInterpreter::readCreatureBatch);
    callHandler(handlers->creatureBatchBegin);
}

// 52 bytes after the letter, counted from the slot byte; only 2 when the hex
// byte is 0.
void StreamInterpreter::readCreature(uint8_t byte) {
    // Counts from 1, so the slot byte is position 1 and the case labels below are byte positions
    // in the record.
    const uint32_t position = uint32_t(++field);
    switch (position) {
        case 1:
            creature = CreatureFields{};
            // 0x21 is slot 0. A lower byte gives a negative slot, which is tolerated until the
            // record ends so that its remaining bytes are still consumed.
            creature.slot = int32_t(byte) - 0x21;
            return;
        case 2:
            if (byte == 0) {
                finish();
                // The removal form ends here after two bytes: 0x23 then 0 removes slot 2.
                if (creature.slot < 0 || creature.slot >= kCreatureRows)
                    dropCreatureRecord('C');
                else
                    callHandler(handlers->removeCreature, CreatureSlotFields{creature.slot});
                return;
            }
            creature.hex = hexFromByte(byte);
            // The flag is a member and would otherwise carry over from the previous creature,
            // losing this one's name.
            nameEnded = false;
            return;
        case 3:
            highByte = byte;
            return;
        case 4:
            // The two halves arrive in separate calls, so the first waits in `highByte`: 0x12 then
            // 0x34 gives 0x1234.
            creature.picture = uint16_t(highByte << 8 | byte);
            return;
        case 5:
            creature.facing = facingFromByte(byte);
            return;
        case 6:
            creature.number1 = smallNumber(byte);
            return;
        case 7:
            creature.number2 = smallNumber(byte);
            return;
        case 8:
            highByte = byte;
            return;
        case 9:
            // The stream order is item B, item A, item C.
            creature.itemB = uint16_t(highByte << 8 | byte);
            return;
        case 10:
            highByte = byte;
            return;
        case 11:
            creature.itemA = uint16_t(highByte << 8 | byte);
            return;
        case 12:
            highByte = byte;
            return;
        case 13:
            creature.itemC = uint16_t(highByte << 8 | byte);
            return;
        case 14:
            creature.kind = byte;
            return;
        case 15:
            creature.sex = byte;
            return;
        case 16:
            // The top bit is masked off, so the flags stay within 0x7FFF: 0x81 then 0x02 gives
            // 0x0102.
            creature.flags = uint16_t((byte & 0x7F) << 8);
            return;
        case 17:
            creature.flags = uint16_t(creature.flags | byte);
            return;
        default:
            break;
    }
    if (position < kCreatureRecordLength) {
        // Name bytes: the first 15 are kept, up to the first 0.
        if (byte == 0) nameEnded = true;
        // Once a 0 has been seen, later non-zero bytes are padding and must not be appended.
        // Position 32 is the last one kept (32 - 18 = 14).
        if (!nameEnded && position - kCreatureNameStart < kCreatureNameLength) textA.keep(byte);
        return;
    }
    finish();
    // Checked only after all 52 bytes are in, so a bad slot costs this record and leaves the
    // stream in step.
    if (creature.slot < 0 || creature.slot >= kCreatureRows) {
        dropCreatureRecord('C');
        return;
    }
    creature.name = textA.text();
    callHandler(handlers->creature, creature);
}

// Records until a first row byte outside 0x21..0x3A.
void StreamInterpreter::readCreatureBatch(uint8_t byte) {
    switch (field) {
        case 0:
            // The accepted bytes give rows 0 to 25. The byte that ends the batch is consumed here.
            if (byte < 0x21 || byte > 0x3A) {
                finish();
                return;
            }
            move = CreatureMoveFields{};
            move.fromRow = int32_t(byte) - 0x21;
            field = 1;
            return;
        case 1:
            move.toRow = int32_t(byte) - 0x21;
            field = 2;
            return;
        case 2:
            move.hex = hexFromByte(byte);
            field = 3;
            return;
        case 3:
            if (!takeHighFirst(byte, 2)) return;
            move.picture = uint16_t(wide);
            field = 4;
            return;
        case 4:
            move.number1 = smallNumber(byte);
            field = 5;
            return;
        case 5:
            move.number2 = smallNumber(byte);
            field = 6;
            return;
        default:
            move.facing = facingFromByte(byte);
            // Reset before the row check, so that the next byte starts a new record whether this
            // one is delivered or dropped. A record is 8 bytes long.
            field = 0;
            // `fromRow` was already limited by its first byte, while `toRow` was stored unchecked.
            if (move.toRow < 0 || move.toRow >= kCreatureRows) {
                dropCreatureRecord('M');
                return;
            }
            callHandler(handlers->creatureMove, move);
            return;
    }
}

// Records of a row byte and a 32-bit id until a row byte 0xFF.
void StreamInterpreter::readCreatureIds(uint8_t byte) {
    if (field == 0) {
        if (byte == 0xFF) {
            finish();
            return;
        }
        // The row is the raw byte here, without the 0x21 offset of the other creature letters. It
        // cannot be negative, so the check below needs only the upper bound.
        index = byte;
        field = 1;
        return;
    }
    // Ids come low byte first, unlike pictures: 78 56 34 12 (hex) is 0x12345678.
    if (!takeLowFirst(byte, 4)) return;
    field = 0;
    if (index >= kCreatureRows) {
        dropCreatureRecord('m');
        return;
    }
    callHandler(handlers->creatureId, CreatureIdFields{index, wide});
}

// Kind; with kind 1 four bytes holding the sound twice; id A; with kind 1
// id B and two skipped bytes; the result.
void StreamInterpreter::readCombatResult(uint8_t byte) {
    switch (field) {
        case 0:
            combat = CombatResultFields{};
            combat.kind = byte;
            // Kind 1 walks through fields 1 to 9 and takes 16 bytes in all; any other kind goes 0,
            // 5, 9 and takes 6.
            field = byte == 1 ? 1 : 5;
            return;
        case 1:
        case 4:
            // Fields 1 and 4 both store the sound, so the later copy wins; the two bytes between
            // them are skipped.
            combat.sound = byte;
            ++field;
            return;
        case 2:
        case 3:
            ++field;
            return;
        case 5:
            if (!takeLowFirst(byte, 4)) return;
            combat.idA = wide;
            // Field 9 has no case of its own and lands in the default branch, which reads the
            // result.
            field = combat.kind == 1 ? 6 : 9;
            return;
        case 6:
            if (!takeLowFirst(byte, 4)) return;
            combat.idB = wide;
            field = 7;
            return;
        case 7:
        case 8:
            ++field;
            return;
        default:
            combat.result = byte;
            finish();
            callHandler(handlers->combatResult, combat);
            return;
    }
}
