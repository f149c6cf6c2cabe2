/*
 * Drives the command state machine: a byte goes to the reader held in `step` or, when none is set,
 * picks a start from a 256-entry table indexed by the byte itself. A start either acts at once and
 * leaves the machine idle, or enters a reader that receives the bytes after it until `step` is
 * cleared. The readers share one set of fields and buffers, so a single command is in progress at
 * a time.
 */
#include "game/core/protocol/interpreter.h"

#include <cstdio>

#include "platform/platform.h"

std::string_view StreamInterpreter::FieldBuffer::textToZero() const {
    // The length bounds the scan, so bytes without a 0 come back whole. The view points into the
    // buffer and goes stale at its next clear() or keep().
    size_t end = 0;
    while (end < length && bytes[end] != 0) ++end;
    return {cString(), end};
}

StreamInterpreter::StreamInterpreter(const CommandHandlers& handlers) : handlers(&handlers) {
    textA.clear();
    textB.clear();
}

void StreamInterpreter::interpretBytes(std::span<const uint8_t> bytes) {
    for (uint8_t byte : bytes) interpretByte(byte);
}

void StreamInterpreter::interpretByte(uint8_t byte) {
    ++receivedBytes;
    // For 'B' then 'D', the first only signals and leaves `step` null, so 'D' is a letter too and
    // enters readServerText, which gets the third byte.
    if (step)
        (this->*step)(byte);
    else
        dispatchCommand(byte);
}

void StreamInterpreter::reportFault(uint8_t commandLetter) {
    // A plain pointer, null until the game sets it; without it the fault goes unreported.
    if (!handlers->appendText) return;
    char line[32];
    // The letter is shown as its number, so 'D' reads 68; even 255 fits the 32 bytes.
    std::snprintf(line, sizeof line, "CMD Error: %d\r", int(commandLetter));
    handlers->appendText(line, 0, true);
}

void StreamInterpreter::dropCreatureRecord(uint8_t commandLetter) {
    char line[48];
    std::snprintf(line, sizeof line, "dropped a '%c' record for no row\n", char(commandLetter));
    platform::OutputDebugString(line);
}

// Each letter's case, by the files that read its fields: interpreter_text,
// _map, _creatures, _character and _items (n: advanced_packets.cpp).
constexpr std::array<StreamInterpreter::LetterStart, 256> StreamInterpreter::letterTable() {
    using S = StreamInterpreter;
    // Value-initialised: a letter not assigned below keeps a null pointer, which dispatchCommand
    // tests.
    std::array<LetterStart, 256> starts{};

    // Text, advisor, sound, round and reset.
    starts['D'] = &S::startReadingText<&S::readServerText>;
    starts['d'] = &S::startReading<&S::readCatalogueMessage>;
    starts['0'] = &S::startReading<&S::readPrice>;
    starts['1'] = &S::startReadingText<&S::readAdvisorText>;
    starts['5'] = &S::startReading<&S::readNotice>;
    starts['6'] = &S::startReading<&S::readCannedAdvice>;
    starts['7'] = &S::startReading<&S::readLook>;
    starts['8'] = &S::startReading<&S::readAdvertisement>;
    starts['4'] = &S::startSkip;
    starts['S'] = &S::startReading<&S::readSound>;
    // signalOnly never calls enter(), so such a command is one byte long.
    starts['B'] = &S::signalOnly<&CommandHandlers::serverReady>;
    starts['b'] = &S::signalOnly<&CommandHandlers::serverBusy>;
    starts['R'] = &S::openRound;
    starts['r'] = &S::closeRound;
    starts['e'] = &S::signalOnly<&CommandHandlers::endOfPlay>;
    starts['N'] = &S::signalOnly<&CommandHandlers::reset>;

    // Map.
    starts['T'] = &S::startFloorRows;
    starts['U'] = &S::startSecondLayerRows;
    starts['W'] = &S::startAddWalls;
    starts['w'] = &S::startRemoveWalls;
    starts['X'] = &S::startReading<&S::readEffectPicture>;
    starts['x'] = &S::startRemoveEffects;
    starts['I'] = &S::startReading<&S::readAddObjects>;
    starts['i'] = &S::startReading<&S::readRemoveObjects>;
    starts['A'] = &S::startAnimation<&CommandHandlers::setFirstAnimation>;
    starts['G'] = &S::startAnimation<&CommandHandlers::setSecondAnimation>;
    starts['V'] = &S::startAnimation<&CommandHandlers::setThirdAnimation>;
    starts['a'] = &S::startClearAnimations<&CommandHandlers::clearFirstAnimation>;
    starts['g'] = &S::startClearAnimations<&CommandHandlers::clearSecondAnimation>;
    starts['v'] = &S::startClearAnimations<&CommandHandlers::clearThirdAnimation>;
    starts['o'] = &S::startWallValues;
    // Binary records use the text start as well, because keep() appends and text A must begin
    // empty.
    starts['h'] = &S::startReadingText<&S::readHexFlags>;
    starts['9'] = &S::startReadingText<&S::readLightRecord>;

    // Creatures and combat.
    starts['C'] = &S::startReadingText<&S::readCreature>;
    starts['M'] = &S::startCreatureBatch;
    starts['m'] = &S::startReading<&S::readCreatureIds>;
    starts['c'] = &S::startReading<&S::readCombatResult>;

    // Character fields.
    starts['F'] = &S::startReading<&S::readCharacterField>;
    starts['f'] = &S::startReading<&S::readHandItem>;
    starts['P'] = &S::startReading<&S::readPlayerPicture>;

    // Items, lists, shop, bank, quester and training.
    starts['O'] = &S::startReading<&S::readContainers>;
    starts['L'] = &S::startReading<&S::readCategories>;
    starts['l'] = &S::startReading<&S::readItems>;
    starts['p'] = &S::startStock;
    starts['Q'] = &S::startQuester;
    starts['2'] = &S::startReadingText<&S::readTraining>;
    starts['3'] = &S::startReading<&S::readTrainingValue>;

    starts['n'] = &S::startReading<&S::interpretAdvancedPacket>;

    // ESC, 'E', 'q', 't' and every letter without a command do nothing.
    return starts;
}

void StreamInterpreter::dispatchCommand(uint8_t commandLetter) {
    static constexpr std::array<LetterStart, 256> kStarts = letterTable();
    // Stored before the start runs, since enter() does not touch it and readers may need it later.
    letter = commandLetter;
    // With no entry `step` stays null, so the next byte is again taken as a letter.
    if (const LetterStart start = kStarts[commandLetter]) (this->*start)();
}
