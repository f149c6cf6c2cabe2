#include "game/core/protocol/interpreter.h"

#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/platform.h"
#include "toolkit/screen_overlay.h"

namespace {

// A hex byte (byte - base); anything outside the map addresses hex 0.
int32_t hexFromByte(uint8_t byte, int32_t base = 0x21) {
    const int32_t hex = int32_t(byte) - base;
    return hex >= 0 && hex < kMapHexes ? hex : 0;
}

// The map hex of a cell of the 11x11 grid, -1 for a cell of its border.
int32_t hexOfCell(int32_t cell) {
    const int32_t row = cell / 11;
    const int32_t column = cell % 11;
    if (row < 1 || row > 9 || column < 1 || column > 9) return -1;
    return (row - 1) * 9 + (column - 1);
}

// A space faces 0; any other byte b is (b - 64) as a signed byte.
int8_t facingFromByte(uint8_t byte) { return byte == 0x20 ? 0 : int8_t(uint8_t(byte - 64)); }

int32_t smallNumber(uint8_t byte) { return int32_t(byte) - 0x20; }

// Decimal text as the C library's atoi reads it (leading blanks, a sign,
// digits), held to the 32-bit range instead of overflowing.
int32_t decimalInteger(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > int64_t(std::numeric_limits<int32_t>::max()) + 1) break;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return int32_t(value);
}

// The advisor keeps printable characters only.
bool printable(uint8_t byte) { return byte >= 0x20 && byte < 0x7F; }

constexpr size_t kAdvisorTextLimit = 1020;
constexpr size_t kCoinTextLimit = 80;
constexpr size_t kCreatureNameLength = 15;
constexpr uint32_t kCreatureRecordLength = 52;
constexpr uint32_t kCreatureNameStart = 18;

// First inventory slot and slot count of the containers of `O`; kinds with
// no slots read their records and drop them.
struct Container {
    int32_t firstSlot;
    int32_t slots;
};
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
bool slotRecordKind(uint8_t kind) { return kind <= 4 || kind == 7 || kind == 8; }

// Field codes of `F`.
constexpr uint8_t kEquipmentFirst = '0';
constexpr uint8_t kEquipmentLast = '>';
// Discipline entries of `F` '.': names are cut, ids index a 128-bit map.
constexpr size_t kDisciplineNameLimit = 63;
constexpr int32_t kLastDisciplineId = 127;

}  // namespace

std::string_view StreamInterpreter::FieldBuffer::textToZero() const {
    size_t end = 0;
    while (end < length && bytes[end] != 0) ++end;
    return {cString(), end};
}

StreamInterpreter::StreamInterpreter(const CommandHandlers& handlers) : handlers(&handlers) {
    textA.clear();
    textB.clear();
}

void StreamInterpreter::interpretBytes(std::span<const uint8_t> bytes) {
    // The letters draw all over the screen (map, rows, text, windows they
    // open): under what the pointer carries.
    const OverlayGuard guard;
    for (uint8_t byte : bytes) interpretByte(byte);
}

void StreamInterpreter::interpretByte(uint8_t byte) {
    ++receivedBytes;
    if (step)
        (this->*step)(byte);
    else
        dispatchCommand(byte);
}

void StreamInterpreter::enter(Step next) {
    step = next;
    field = 0;
    wideBytes = 0;
    received = 0;
}

void StreamInterpreter::reportFault(uint8_t commandLetter) {
    if (!handlers->appendText) return;
    char line[32];
    std::snprintf(line, sizeof line, "CMD Error: %d\r", int(commandLetter));
    handlers->appendText(line, 0, true);
}

void StreamInterpreter::dropCreatureRecord(uint8_t commandLetter) {
    char line[48];
    std::snprintf(line, sizeof line, "dropped a '%c' record for no row\n", char(commandLetter));
    platform::OutputDebugString(line);
}

bool StreamInterpreter::takeHighFirst(uint8_t byte, int width) {
    wide = wideBytes == 0 ? byte : (wide << 8) | byte;
    if (++wideBytes < width) return false;
    wideBytes = 0;
    return true;
}

bool StreamInterpreter::takeLowFirst(uint8_t byte, int width) {
    if (wideBytes == 0) wide = 0;
    wide |= uint32_t(byte) << (8 * wideBytes);
    if (++wideBytes < width) return false;
    wideBytes = 0;
    return true;
}

void StreamInterpreter::dispatchCommand(uint8_t commandLetter) {
    const CommandHandlers& h = *handlers;
    letter = commandLetter;
    switch (commandLetter) {
        // Text, advisor, sound, round and reset.
        case 'D':
            textA.clear();
            enter(&StreamInterpreter::readServerText);
            return;
        case 'd':
            enter(&StreamInterpreter::readCatalogueMessage);
            return;
        case '0':
            enter(&StreamInterpreter::readPrice);
            return;
        case '1':
            textA.clear();
            enter(&StreamInterpreter::readAdvisorText);
            return;
        case '5':
            enter(&StreamInterpreter::readNotice);
            return;
        case '6':
            enter(&StreamInterpreter::readCannedAdvice);
            return;
        case '7':
            enter(&StreamInterpreter::readLook);
            return;
        case '8':
            enter(&StreamInterpreter::readAdvertisement);
            return;
        case '4':
            enter(&StreamInterpreter::skipBytes);
            remaining = 14;
            return;
        case 'S':
            enter(&StreamInterpreter::readSound);
            return;
        case 'B':
            callHandler(h.serverReady);
            return;
        case 'b':
            callHandler(h.serverBusy);
            return;
        case 'R':
            // A round inside an open frame is ignored; its bytes follow as letters.
            if (frameIsOpen) return;
            frameIsOpen = true;
            enter(&StreamInterpreter::readRound);
            return;
        case 'r': {
            if (!frameIsOpen) return;
            frameIsOpen = false;
            const FrameEndFields end{mapChanged, lightChanged};
            mapChanged = lightChanged = false;
            callHandler(h.frameEnd, end);
            return;
        }
        case 'e':
            callHandler(h.endOfPlay);
            return;
        case 'N':
            callHandler(h.reset);
            return;

        // Map.
        case 'T':
            mapChanged = true;
            currentHex = 0;
            hexRowHandler = &CommandHandlers::floorIcon;
            enter(&StreamInterpreter::readHexRows);
            callHandler(h.floorRowsBegin);
            return;
        case 'U':
            currentHex = 0;
            hexRowHandler = &CommandHandlers::secondLayerIcon;
            enter(&StreamInterpreter::readHexRows);
            return;
        case 'W':
            enter(&StreamInterpreter::readWallPicture);
            callHandler(h.wallGridChanged);
            return;
        case 'w':
            adding = false;
            picture = 0;
            enter(&StreamInterpreter::readWallCells);
            callHandler(h.wallGridChanged);
            return;
        case 'X':
            enter(&StreamInterpreter::readEffectPicture);
            return;
        case 'x':
            adding = false;
            picture = 0;
            enter(&StreamInterpreter::readEffectCells);
            return;
        case 'I':
            enter(&StreamInterpreter::readAddObjects);
            return;
        case 'i':
            enter(&StreamInterpreter::readRemoveObjects);
            return;
        case 'A':
        case 'G':
        case 'V':
            animationHandler = commandLetter == 'A'   ? &CommandHandlers::setFirstAnimation
                               : commandLetter == 'G' ? &CommandHandlers::setSecondAnimation
                                                      : &CommandHandlers::setThirdAnimation;
            enter(&StreamInterpreter::readAnimation);
            return;
        case 'a':
        case 'g':
        case 'v':
            clearAnimationHandler = commandLetter == 'a'   ? &CommandHandlers::clearFirstAnimation
                                    : commandLetter == 'g' ? &CommandHandlers::clearSecondAnimation
                                                           : &CommandHandlers::clearThirdAnimation;
            enter(&StreamInterpreter::readClearAnimations);
            return;
        case 'o':
            enter(&StreamInterpreter::readWallValues);
            callHandler(h.wallGridChanged);
            return;
        case 'h':
            textA.clear();
            enter(&StreamInterpreter::readHexFlags);
            return;
        case '9':
            textA.clear();
            enter(&StreamInterpreter::readLightRecord);
            return;

        // Creatures and combat.
        case 'C':
            textA.clear();
            enter(&StreamInterpreter::readCreature);
            return;
        case 'M':
            enter(&StreamInterpreter::readCreatureBatch);
            callHandler(h.creatureBatchBegin);
            return;
        case 'm':
            enter(&StreamInterpreter::readCreatureIds);
            return;
        case 'c':
            enter(&StreamInterpreter::readCombatResult);
            return;

        // Character fields.
        case 'F':
            enter(&StreamInterpreter::readCharacterField);
            return;
        case 'f':
            enter(&StreamInterpreter::readHandItem);
            return;
        case 'P':
            enter(&StreamInterpreter::readPlayerPicture);
            return;

        // Items, lists, shop, bank, quester and training.
        case 'O':
            enter(&StreamInterpreter::readContainers);
            return;
        case 'L':
            enter(&StreamInterpreter::readCategories);
            return;
        case 'l':
            enter(&StreamInterpreter::readItems);
            return;
        case 'p':
            enter(&StreamInterpreter::readStock);
            callHandler(h.shopStockBegin);
            return;
        case 'Q':
            textA.clear();
            textB.clear();
            enter(&StreamInterpreter::readQuester);
            return;
        case '2':
            textA.clear();
            enter(&StreamInterpreter::readTraining);
            return;
        case '3':
            enter(&StreamInterpreter::readTrainingValue);
            return;

        case 'n':
            enter(&StreamInterpreter::interpretAdvancedPacket);
            return;

        // ESC, 'E', 'q', 't' and every letter without a command do nothing.
        default:
            return;
    }
}

// --- Text, advisor, sound, round --------------------------------------------

void StreamInterpreter::readServerText(uint8_t byte) {
    if (byte != 0) {
        textA.keep(byte);
        return;
    }
    finish();
    callHandler(handlers->serverText, ServerTextFields{textA.text()});
}

void StreamInterpreter::readCatalogueMessage(uint8_t byte) {
    if (field == 0) {
        field = 1;
        callHandler(handlers->catalogueMessage, CatalogueMessageFields{uint8_t(byte - 1)});
        return;
    }
    if (byte == 0) finish();
    callHandler(handlers->catalogueArgument, CatalogueArgumentFields{byte});
}

void StreamInterpreter::readPrice(uint8_t byte) {
    if (field == 0) {
        price.hand = char(byte);
        field = 1;
        return;
    }
    if (!takeLowFirst(byte, 4)) return;
    price.price = wide;
    finish();
    callHandler(handlers->price, price);
}

void StreamInterpreter::readAdvisorText(uint8_t byte) {
    if (byte != 0) {
        if (printable(byte)) textA.keep(byte, kAdvisorTextLimit);
        return;
    }
    finish();
    callHandler(handlers->advisorText, AdvisorTextFields{textA.text()});
}

void StreamInterpreter::readNotice(uint8_t byte) {
    if (field == 0) {
        if (!takeHighFirst(byte, 2)) return;
        if (wide == 0) {
            finish();
            return;
        }
        remaining = wide;
        textA.clear();
        field = 1;
        return;
    }
    textA.keep(byte);
    if (--remaining > 0) return;
    finish();
    callHandler(handlers->advisorNotice, AdvisorNoticeFields{textA.text()});
}

void StreamInterpreter::readCannedAdvice(uint8_t byte) {
    if (!takeHighFirst(byte, 2)) return;
    finish();
    callHandler(handlers->cannedAdvice, CannedAdviceFields{uint16_t(wide)});
}

void StreamInterpreter::readLook(uint8_t byte) {
    switch (field) {
        case 0:
            mode = byte;
            field = 1;
            return;
        case 1:
            if (!takeHighFirst(byte, 2)) return;
            picture = uint16_t(wide);
            // Only modes 0 and 1 carry a text; other modes end here.
            if (mode > 1) {
                finish();
                return;
            }
            textA.clear();
            field = 2;
            return;
        default:
            if (byte != 0) {
                textA.keep(byte, kAdvisorTextLimit);
                return;
            }
            finish();
            callHandler(handlers->advisorLook, AdvisorLookFields{mode, picture, textA.text()});
            return;
    }
}

void StreamInterpreter::readAdvertisement(uint8_t byte) {
    // The flags, then two texts that are read and dropped.
    if (field == 0) {
        kind = byte;
        field = 1;
        return;
    }
    if (byte != 0) return;
    if (++field < 3) return;
    finish();
    callHandler(handlers->advertisementPreference, AdvertisementFields{kind});
}

void StreamInterpreter::skipBytes(uint8_t) {
    if (--remaining == 0) finish();
}

void StreamInterpreter::readSound(uint8_t byte) {
    switch (field) {
        case 0:
            sound.kind = byte;
            field = 1;
            return;
        case 1:
            if (!takeHighFirst(byte, 2)) return;
            sound.id = uint16_t(wide);
            field = 2;
            return;
        case 2:
            sound.x = byte;
            field = 3;
            return;
        case 3:
            sound.y = int8_t(byte);
            field = 4;
            return;
        default:
            sound.z = int8_t(byte);
            finish();
            callHandler(handlers->sound, sound);
            return;
    }
}

void StreamInterpreter::readRound(uint8_t byte) {
    if (!takeLowFirst(byte, 4)) return;
    finish();
    callHandler(handlers->round, RoundFields{wide});
}

// --- Map ---------------------------------------------------------------------

// A picture, then cell bytes until 0xFF (another picture follows) or 0.
void StreamInterpreter::readHexRows(uint8_t byte) {
    const CommandHandler<HexPictureFields>& paint = handlers->*hexRowHandler;
    if (field == 0) {
        if (!takeHighFirst(byte, 2)) return;
        picture = uint16_t(wide);
        currentHex = 255;
        field = 1;
        return;
    }
    if (byte == 0) {
        finish();
        return;
    }
    if (byte == 0xFF) {
        field = 0;
        return;
    }
    if (byte >= 0x80) {
        // A run paints the cells after the current hex, which stays put.
        if (currentHex < 0 || currentHex >= kMapHexes) {
            finish();
            return;
        }
        const int32_t runCount = int32_t(byte & 0x7F) - 0x20;
        for (int32_t k = 1; k < runCount && currentHex + k < kMapHexes; ++k)
            callHandler(paint, HexPictureFields{currentHex + k, picture});
        return;
    }
    if (byte >= 0x21) {
        currentHex = int32_t(byte) - 0x21;
        if (currentHex < kMapHexes) callHandler(paint, HexPictureFields{currentHex, picture});
    }
}

void StreamInterpreter::readWallPicture(uint8_t byte) {
    if (!takeHighFirst(byte, 2)) return;
    picture = uint16_t(wide);
    adding = true;
    enter(&StreamInterpreter::readWallCells);
}

void StreamInterpreter::readWallCells(uint8_t byte) {
    if (byte == 0) {
        finish();
        return;
    }
    const int32_t cell = int32_t(byte) - 0x21;
    if (cell < 0 || cell >= kGridCells) return;
    const WallFields wall{cell, hexOfCell(cell), picture};
    callHandler(adding ? handlers->addWall : handlers->removeWall, wall);
}

void StreamInterpreter::readEffectPicture(uint8_t byte) {
    if (!takeHighFirst(byte, 2)) return;
    picture = uint16_t(wide);
    adding = true;
    enter(&StreamInterpreter::readEffectCells);
}

void StreamInterpreter::readEffectCells(uint8_t byte) {
    if (byte == 0) {
        finish();
        return;
    }
    // Effects lie on the whole 11 x 11 grid, as walls do.
    const int32_t cell = int32_t(byte) - 0x21;
    if (cell < 0 || cell >= kGridCells) return;
    const EffectFields effect{cell, picture};
    callHandler(adding ? handlers->addEffect : handlers->removeEffect, effect);
}

// A hex, then objects until a 0 in place of a high byte.
void StreamInterpreter::readAddObjects(uint8_t byte) {
    switch (field) {
        case 0:
            hex = hexFromByte(byte);
            field = 1;
            return;
        case 1:
            if (byte == 0) {
                finish();
                return;
            }
            highByte = byte;
            field = 2;
            return;
        default:
            field = 1;
            callHandler(handlers->addObject, HexPictureFields{hex, uint16_t(highByte << 8 | byte)});
            return;
    }
}

// Pairs of hex and object until a 0 in place of either's first byte.
void StreamInterpreter::readRemoveObjects(uint8_t byte) {
    switch (field) {
        case 0:
        case 1:
            if (byte == 0) {
                finish();
                return;
            }
            if (field == 0)
                hex = hexFromByte(byte);
            else
                highByte = byte;
            ++field;
            return;
        default:
            field = 0;
            callHandler(handlers->removeObject, HexPictureFields{hex, uint16_t(highByte << 8 | byte)});
            return;
    }
}

void StreamInterpreter::readAnimation(uint8_t byte) {
    if (field == 0) {
        hex = hexFromByte(byte);
        field = 1;
        return;
    }
    if (!takeHighFirst(byte, 2)) return;
    finish();
    callHandler(handlers->*animationHandler, HexPictureFields{hex, uint16_t(wide)});
}

void StreamInterpreter::readClearAnimations(uint8_t byte) {
    if (byte == 0) {
        finish();
        return;
    }
    callHandler(handlers->*clearAnimationHandler, HexFields{hexFromByte(byte)});
}

// Pairs of hex (byte - 0x20) and value until a 0 in place of a hex.
void StreamInterpreter::readWallValues(uint8_t byte) {
    if (field == 0) {
        if (byte == 0) {
            finish();
            return;
        }
        hex = hexFromByte(byte, 0x20);
        field = 1;
        return;
    }
    field = 0;
    callHandler(handlers->wallValue, WallValueFields{hex, byte});
}

void StreamInterpreter::readHexFlags(uint8_t byte) {
    textA.keep(byte);
    if (textA.size() < size_t(kMapHexes)) return;
    finish();
    callHandler(handlers->hexFlags, HexFlagsFields{std::span<const uint8_t, kMapHexes>(textA.data(), kMapHexes)});
}

// 81 ambient bytes; a segment count n and 4n bytes; a light count m and 6m
// bytes. At most 2633 bytes, so the whole record fits the buffer.
void StreamInterpreter::readLightRecord(uint8_t byte) {
    textA.keep(byte);
    switch (field) {
        case 0:
            if (textA.size() == size_t(kMapHexes)) field = 1;
            return;
        case 1:
            remaining = uint64_t(byte) * 4;
            field = remaining ? 2 : 3;
            return;
        case 2:
            if (--remaining == 0) field = 3;
            return;
        case 3:
            remaining = uint64_t(byte) * 6;
            if (remaining) {
                field = 4;
                return;
            }
            break;
        default:
            if (--remaining > 0) return;
            break;
    }
    finish();
    lightChanged = true;
    const uint8_t segments = textA.data()[kMapHexes];
    const uint8_t lights = textA.data()[kMapHexes + 1 + 4 * size_t(segments)];
    callHandler(handlers->lightRecord, LightRecordFields{textA.record(), segments, lights});
}

// --- Creatures and combat ----------------------------------------------------

// 52 bytes after the letter, counted from the slot byte; only 2 when the hex
// byte is 0.
void StreamInterpreter::readCreature(uint8_t byte) {
    const uint32_t position = uint32_t(++field);
    switch (position) {
        case 1:
            creature = CreatureFields{};
            creature.slot = int32_t(byte) - 0x21;
            return;
        case 2:
            if (byte == 0) {
                finish();
                if (creature.slot < 0 || creature.slot >= kCreatureRows)
                    dropCreatureRecord('C');
                else
                    callHandler(handlers->removeCreature, CreatureSlotFields{creature.slot});
                return;
            }
            creature.hex = hexFromByte(byte);
            nameEnded = false;
            return;
        case 3:
            highByte = byte;
            return;
        case 4:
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
        if (!nameEnded && position - kCreatureNameStart < kCreatureNameLength) textA.keep(byte);
        return;
    }
    finish();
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
            field = 0;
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
        index = byte;
        field = 1;
        return;
    }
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
            field = byte == 1 ? 1 : 5;
            return;
        case 1:
        case 4:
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

// --- Character fields --------------------------------------------------------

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

// --- Items, lists, shop, bank, quester and training ---------------------------

void StreamInterpreter::readContainers(uint8_t byte) {
    switch (field) {
        case 0:
            // Bytes before a kind of 1..13 are skipped.
            if (byte < 1 || byte > 13) return;
            kind = byte;
            textA.clear();
            field = slotRecordKind(kind) ? 1 : 4;
            return;
        case 1:
            if (byte == 0) {
                finish();
                return;
            }
            index = int32_t(byte) - 1;
            field = 2;
            return;
        case 2:
            highByte = byte;
            field = 3;
            return;
        case 3: {
            field = 1;
            if (kind == 7 || kind == 8) return;
            const Container container = containerOfKind(kind);
            ContainerSlotFields slot{kind, index, -1, uint16_t(highByte << 8 | byte)};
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
            callHandler(handlers->containerNumber, ContainerNumberFields{kind, decimalInteger(textA.text())});
            return;
    }
}

void StreamInterpreter::readCategories(uint8_t byte) {
    switch (field) {
        case 0:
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
            callHandler(handlers->itemsBegin, ItemListFields{list, byte});
            return;
        case 2:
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
            if (quester.answerCount == 0) finish();
            callHandler(h.quester, quester);
            textA.clear();
            if (quester.answerCount == 0) callHandler(h.questerAnswersEnd);
            return;
        default:
            // The answers stop once the conversation has been closed.
            if (h.questerDialogOpen && !h.questerDialogOpen()) {
                finish();
                return;
            }
            if (byte != 0) {
                textA.keep(byte);
                return;
            }
            if (index + 1 >= quester.answerCount) finish();
            callHandler(h.questerAnswer, QuesterAnswerFields{index, textA.text()});
            textA.clear();
            if (++index >= quester.answerCount) callHandler(h.questerAnswersEnd);
            return;
    }
}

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
            trainingValue.value = float(trainingValue.whole) + float(trainingValue.hundredths) / 100.0f;
            finish();
            callHandler(handlers->trainingValue, trainingValue);
            return;
    }
}
