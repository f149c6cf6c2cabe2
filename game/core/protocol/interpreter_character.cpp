// The interpreter's character letters: `F` and its field codes, the hand
// items and the player's picture.
#include "game/core/protocol/interpreter.h"

#include <cstdlib>

#include "game/core/protocol/interpreter_decoding.h"

using interpreter_detail::decimalInteger;
using interpreter_detail::smallNumber;

namespace {

// Field codes of `F`.
constexpr uint8_t kEquipmentFirst = '0';
constexpr uint8_t kEquipmentLast = '>';
// Discipline entries of `F` '.': names are cut, ids index a 128-bit map.
constexpr size_t kDisciplineNameLimit = 63;
constexpr int32_t kLastDisciplineId = 127;

}  // namespace

void StreamInterpreter::readCharacterField(uint8_t code) {
    letter = code;
    switch (code) {
        case '!':
        case '(':
        case '*':
        case '+':
        case ',':
        case '-':
            textA.clear();
            enter(&StreamInterpreter::readDecimalField);
            return;
        case '"':
        case ')':
        case 'B':
        case 'C':
        case 'G':
            enter(&StreamInterpreter::readByteField);
            return;
        case '.':
            textA.clear();
            textB.clear();
            enter(&StreamInterpreter::readDisciplines);
            callHandler(handlers->disciplinesBegin);
            return;
        case '/':
        case 'E':
        case 'F':
            textA.clear();
            remaining = code == '/' ? 100 : code == 'E' ? 32 : 15;
            enter(&StreamInterpreter::readRecordField);
            return;
        case 'D':
        case '?':
        case '@':
        case 'A':
            enter(&StreamInterpreter::readWordField);
            return;
        default:
            if (code >= kEquipmentFirst && code <= kEquipmentLast) {
                enter(&StreamInterpreter::readWordField);
                return;
            }
            // An unknown field code ends the command at once.
            finish();
            return;
    }
}

void StreamInterpreter::readDecimalField(uint8_t byte) {
    if (byte != 0) {
        textA.keep(byte);
        return;
    }
    finish();
    const CommandHandlers& h = *handlers;
    if (letter == '(') {
        callHandler(h.setExperience, ExperienceFields{std::strtod(textA.cString(), nullptr)});
        return;
    }
    const NumberFields number{decimalInteger(textA.text())};
    switch (letter) {
        case '!':
            callHandler(h.setHealth, number);
            return;
        case '*':
            callHandler(h.setEP, number);
            return;
        case '+':
            callHandler(h.setLevel, number);
            return;
        case ',':
            callHandler(h.setMaxHealth, number);
            return;
        default:
            callHandler(h.setMaxEP, number);
            return;
    }
}

void StreamInterpreter::readByteField(uint8_t byte) {
    finish();
    const CommandHandlers& h = *handlers;
    switch (letter) {
        case '"':
            callHandler(h.setEffectFlags, ByteFields{byte});
            return;
        case ')':
            callHandler(h.setEncumbrance, NumberFields{smallNumber(byte)});
            return;
        case 'B':
            callHandler(h.setSex, ByteFields{byte});
            return;
        case 'C':
            // A figure of 0 keeps the figure.
            if (byte != 0) callHandler(h.setFigure, ByteFields{byte});
            return;
        default:
            callHandler(h.setEffectFlagsExtra, ByteFields{byte});
            return;
    }
}

void StreamInterpreter::readWordField(uint8_t byte) {
    if (!takeHighFirst(byte, 2)) return;
    finish();
    const uint16_t value = uint16_t(wide);
    if (letter >= kEquipmentFirst && letter <= kEquipmentLast) {
        callHandler(handlers->setEquipment, EquipmentFields{int32_t(letter - kEquipmentFirst), value});
        return;
    }
    // '?', '@' and 'A' are read and dropped.
    if (letter == 'D') callHandler(handlers->setTrainingField, WordFields{value});
}

void StreamInterpreter::readRecordField(uint8_t byte) {
    textA.keep(byte);
    if (--remaining > 0) return;
    finish();
    const CommandHandlers& h = *handlers;
    switch (letter) {
        case '/':
            callHandler(h.setFlagBytes, CharacterBytesFields{textA.record()});
            return;
        case 'E':
            callHandler(h.setStatBytes, CharacterBytesFields{textA.record()});
            return;
        default:
            callHandler(h.setName, CharacterNameFields{textA.textToZero()});
            return;
    }
}

// Entries "name-number:...f c" each ended by 0xFF; the name in text A, the
// number in text B, the last two bytes before the 0xFF in `tail`.
void StreamInterpreter::readDisciplines(uint8_t byte) {
    switch (field) {
        case 0:
            // A blank or control byte in place of a name byte ends the list.
            if (byte <= 0x20) {
                finish();
                callHandler(handlers->disciplinesEnd);
                return;
            }
            if (byte == '-') {
                field = 1;
                return;
            }
            textA.keep(byte, kDisciplineNameLimit);
            return;
        case 1:
            // ... and inside the number it ends the command without closing the list.
            if (byte <= 0x20) {
                finish();
                return;
            }
            if (byte == ':') {
                tail[0] = tail[1] = 0;
                received = 0;
                field = 2;
                return;
            }
            textB.keep(byte);
            return;
        default: {
            if (byte != 0xFF) {
                tail[0] = tail[1];
                tail[1] = byte;
                ++received;
                return;
            }
            // An entry without its flag and id bytes, or with an id outside
            // the discipline bitmap, is read to its end and skipped.
            const int32_t id = 107 - int32_t(int8_t(tail[1]));
            if (received >= 2 && id >= 0 && id <= kLastDisciplineId) {
                const DisciplineEntryFields entry{textA.text(), decimalInteger(textB.text()), int8_t(tail[0]), id};
                callHandler(handlers->discipline, entry);
            }
            textA.clear();
            textB.clear();
            field = 0;
            return;
        }
    }
}

void StreamInterpreter::readHandItem(uint8_t byte) {
    if (field == 0) {
        index = smallNumber(byte);
        field = 1;
        return;
    }
    if (!takeHighFirst(byte, 2)) return;
    finish();
    // Only the right (1) and left (2) hands hold items.
    if (index == 1 || index == 2) callHandler(handlers->handItem, HandItemFields{index, uint16_t(wide)});
}

void StreamInterpreter::readPlayerPicture(uint8_t byte) {
    if (!takeHighFirst(byte, 2)) return;
    finish();
    callHandler(handlers->playerPicture, WordFields{uint16_t(wide)});
}
