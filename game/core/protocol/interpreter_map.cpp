// The interpreter's map letters: hex rows, walls, effects, objects,
// animations, wall values, hex flags and the light record.
#include "game/core/protocol/interpreter.h"
#include "game/core/protocol/interpreter_decoding.h"

using interpreter_detail::hexFromByte;

namespace {

// The map hex of a cell of the 11x11 grid, -1 for a cell of its border.
int32_t hexOfCell(int32_t cell) {
    const int32_t row = cell / 11;
    const int32_t column = cell % 11;
    if (row < 1 || row > 9 || column < 1 || column > 9) return -1;
    return (row - 1) * 9 + (column - 1);
}

}  // namespace

void StreamInterpreter::startFloorRows() {
    mapChanged = true;
    currentHex = 0;
    hexRowHandler = &CommandHandlers::floorIcon;
    enter(&StreamInterpreter::readHexRows);
    callHandler(handlers->floorRowsBegin);
}

void StreamInterpreter::startSecondLayerRows() {
    currentHex = 0;
    hexRowHandler = &CommandHandlers::secondLayerIcon;
    enter(&StreamInterpreter::readHexRows);
}

void StreamInterpreter::startAddWalls() {
    enter(&StreamInterpreter::readWallPicture);
    callHandler(handlers->wallGridChanged);
}

void StreamInterpreter::startRemoveWalls() {
    adding = false;
    picture = 0;
    enter(&StreamInterpreter::readWallCells);
    callHandler(handlers->wallGridChanged);
}

void StreamInterpreter::startRemoveEffects() {
    adding = false;
    picture = 0;
    enter(&StreamInterpreter::readEffectCells);
}

void StreamInterpreter::startWallValues() {
    enter(&StreamInterpreter::readWallValues);
    callHandler(handlers->wallGridChanged);
}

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
