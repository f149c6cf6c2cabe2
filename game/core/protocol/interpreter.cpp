#include "game/core/protocol/interpreter.h"

#include <cstdio>

#include "platform/platform.h"
#include "toolkit/screen_overlay.h"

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
