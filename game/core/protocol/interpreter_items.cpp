// The interpreter's item letters: containers, list categories and items,
// shop and bank stock, the quester and training.
#include "game/core/protocol/interpreter.h"
#include "game/core/protocol/interpreter_decoding.h"

using interpreter_detail::decimalInteger;

namespace {

// Limits only what is kept of the number text; readContainers still reads on to the closing 0.
constexpr size_t kCoinTextLimit = 80;

// First inventory slot and slot count of the containers of `O`; kinds with
// no slots read their records and drop them.
struct Container {
    int32_t firstSlot;
    int32_t slots;
};
// The ranges adjoin without overlapping: 0 to 29, 30 to 34, 35 to 39 and 40 to 59. A changed count
// therefore shifts the first slot of each later kind.
constexpr Container containerOfKind(uint8_t kind) {
    switch (kind) {
        case 1:
            return {0, 30};
        case 2:
            return {30, 5};
        case 3:
            return {35, 5};
        case 4:
            return {40, 20};
        default:
            return {0, 0};
    }
}
// Chooses between the two layouts of readContainers: true for a list of slot records, false for a
// number sent as text. Kind 0 passes here but is skipped before this is asked.
bool slotRecordKind(uint8_t kind) { return kind <= 4 || kind == 7 || kind == 8; }

}  // namespace

void StreamInterpreter::startStock() {
    enter(&StreamInterpreter::readStock);
    callHandler(handlers->shopStockBegin);
}

// Both texts must start empty, because readQuester only appends to them until its first handler
// call.
void StreamInterpreter::startQuester() {
    textA.clear();
    textB.clear();
    enter(&StreamInterpreter::readQuester);
}

void StreamInterpreter::readContainers(uint8_t byte) {
    switch (field) {
        case 0:
            // Bytes before a kind of 1..13 are skipped.
            if (byte < 1 || byte > 13) return;
            kind = byte;
            textA.clear();
            // Field 1 starts the slot records, field 4 the zero-ended number text.
            field = slotRecordKind(kind) ? 1 : 4;
            return;
        case 1:
            if (byte == 0) {
                finish();
                return;
            }
            // Since 0 ends the list, slots are sent one higher: byte 3 is index 2.
            index = int32_t(byte) - 1;
            field = 2;
            return;
        case 2:
            highByte = byte;
            field = 3;
            return;
        case 3: {
            field = 1;
            // Records of these kinds are consumed without a handler call; `field` is already back
            // at 1 for the next one.
            if (kind == 7 || kind == 8) return;
            const Container container = containerOfKind(kind);
            ContainerSlotFields slot{kind, index, -1, uint16_t(highByte << 8 | byte)};
            // Kind 2 with index 3 gives inventory slot 33. With index 5 it is past the five slots,
            // so the slot stays -1 and the handler is still called.
            if (index < container.slots) slot.inventorySlot = container.firstSlot + index;
            callHandler(handlers->containerSlot, slot);
            return;
        }
        default:
            if (byte != 0) {
                textA.keep(byte, kCoinTextLimit);
                return;
            }
            finish();
            // An empty text yields 0, and a number too large for 32 bits is held at the limit.
            callHandler(handlers->containerNumber, ContainerNumberFields{kind, decimalInteger(textA.text())});
            return;
    }
}

void StreamInterpreter::readCategories(uint8_t byte) {
    switch (field) {
        case 0:
            // Kept in a member because the end call, many bytes later, names the same list.
            list = byte;
            field = 1;
            callHandler(handlers->categoriesBegin, ListFields{list});
            return;
        case 1:
            if (byte == 0) {
                finish();
                callHandler(handlers->categoriesEnd, ListFields{list});
                return;
            }
            index = byte - 1;
            field = 2;
            return;
        case 2:
            if (!takeHighFirst(byte, 2)) return;
            picture = uint16_t(wide);
            field = 3;
            return;
        default:
            // Back to 1 rather than 0, as the list byte is sent only once. Each category takes
            // four bytes: index, picture (two) and a final byte passed on unchanged.
            field = 1;
            callHandler(handlers->category, CategoryFields{uint8_t(index), picture, byte});
            return;
    }
}

void StreamInterpreter::readItems(uint8_t byte) {
    switch (field) {
        case 0:
            list = byte;
            field = 1;
            return;
        case 1:
            field = 2;
            // The begin call waits for the second header byte, which it passes on with the list.
            callHandler(handlers->itemsBegin, ItemListFields{list, byte});
            return;
        case 2:
            // The end mark stands where a picture's high byte would, so pictures below 0x0100
            // cannot appear in this list.
            if (byte == 0) {
                finish();
                callHandler(handlers->itemsEnd, ListFields{list});
                return;
            }
            highByte = byte;
            field = 3;
            return;
        case 3:
            picture = uint16_t(highByte << 8 | byte);
            field = 4;
            return;
        default:
            field = 2;
            callHandler(handlers->item, ItemRowFields{picture, byte});
            return;
    }
}

// Records of an item code and a price (high byte first) until a 0 in place
// of the code's high byte.
void StreamInterpreter::readStock(uint8_t byte) {
    switch (field) {
        case 0:
            if (byte == 0) {
                finish();
                callHandler(handlers->shopStockEnd);
                return;
            }
            highByte = byte;
            field = 1;
            return;
        case 1:
            stock.itemCode = uint16_t(highByte << 8 | byte);
            field = 2;
            return;
        default:
            // `field` stays 2 until all four price bytes are in: 00 00 01 F4 (hex) is 500. With
            // the two code bytes a record is six bytes long.
            if (!takeHighFirst(byte, 4)) return;
            stock.price = wide;
            field = 0;
            callHandler(handlers->shopStockItem, stock);
            return;
    }
}

// Answer count, two numbers, two texts, then the answers.
void StreamInterpreter::readQuester(uint8_t byte) {
    const CommandHandlers& h = *handlers;
    switch (field) {
        case 0:
            quester = QuesterFields{};
            quester.answerCount = byte;
            field = 1;
            return;
        case 1:
        case 2:
            // Both numbers come low byte first, and `field` tells which one is being filled: 01 02
            // 00 00 is 513.
            if (!takeLowFirst(byte, 4)) return;
            (field == 1 ? quester.number1 : quester.number2) = wide;
            ++field;
            return;
        case 3:
            if (byte != 0) {
                textA.keep(byte);
                return;
            }
            field = 4;
            return;
        case 4:
            if (byte != 0) {
                textB.keep(byte);
                return;
            }
            quester.text1 = textA.text();
            quester.text2 = textB.text();
            index = 0;
            field = 5;
            // With no answers the command is over at this byte, so no answer byte may be awaited;
            // the end call follows the quester call directly.
            if (quester.answerCount == 0) finish();
            callHandler(h.quester, quester);
            // Emptied only after the handler has received text 1, then reused to collect each
            // answer.
            textA.clear();
            if (quester.answerCount == 0) callHandler(h.questerAnswersEnd);
            return;
        default:
            // The answers stop once the conversation has been closed.
            if (h.questerDialogOpen && !h.questerDialogOpen()) {
                // Leaving this way delivers neither the answer in progress nor questerAnswersEnd.
                // The test runs on every answer byte, and without a questerDialogOpen handler it
                // is passed over.
                finish();
                return;
            }
            if (byte != 0) {
                textA.keep(byte);
                return;
            }
            // `index` still counts the answers already delivered, hence the + 1: with three
            // answers the command finishes when index is 2. The increment after the handler call
            // then triggers the end call.
            if (index + 1 >= quester.answerCount) finish();
            callHandler(h.questerAnswer, QuesterAnswerFields{index, textA.text()});
            textA.clear();
            if (++index >= quester.answerCount) callHandler(h.questerAnswersEnd);
            return;
    }
}

// Collects a fixed block of 64 bytes, zeros included, so text A must be empty at the start. The
// leading four bytes are also decoded high byte first as the value, and remain part of the span
// handed over.
void StreamInterpreter::readTraining(uint8_t byte) {
    textA.keep(byte);
    if (textA.size() < 64) return;
    finish();
    const uint8_t* bytes = textA.data();
    const uint32_t value = uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
    callHandler(handlers->training, TrainingFields{value, std::span<const uint8_t, 64>(bytes, 64)});
}

void StreamInterpreter::readTrainingValue(uint8_t byte) {
    switch (field) {
        case 0:
            trainingValue.row = byte;
            field = 1;
            return;
        case 1:
            trainingValue.whole = int8_t(byte);
            field = 2;
            return;
        default:
            trainingValue.hundredths = int8_t(byte);
            // Both parts carry their own sign: 12 and 50 give 12.5, -1 and -50 give -1.5, but -1
            // and 50 give -0.5.
            trainingValue.value = float(trainingValue.whole) + float(trainingValue.hundredths) / 100.0f;
            finish();
            callHandler(handlers->trainingValue, trainingValue);
            return;
    }
}
