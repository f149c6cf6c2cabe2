#pragma once
// The interpreter of the server's command language: one state machine fed
// one descrambled byte at a time. Idle, a byte is a command letter; every
// further byte is a field of that command, until the grammar says the
// command has ended. Commands are not framed, so input may be split at any
// byte: the machine keeps its state between calls.
//
// The interpreter only decodes. Each command's action is a handler of the
// CommandHandlers table, called with the decoded fields.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "game/core/protocol/command_fields.h"
#include "game/core/protocol/handlers.h"
#include "game/core/protocol/stream_reader.h"

class StreamInterpreter : public StreamByteSink {
public:
    // Texts and records are gathered in buffers of this size; what does not
    // fit is read and dropped.
    static constexpr size_t kTextBufferSize = 9000;

    // `handlers` must outlive the interpreter.
    explicit StreamInterpreter(const CommandHandlers& handlers = commandHandlers());
    StreamInterpreter(const StreamInterpreter&) = delete;
    StreamInterpreter& operator=(const StreamInterpreter&) = delete;

    // Consumes one byte.
    void interpretByte(uint8_t byte);
    void feed(uint8_t byte) { interpretByte(byte); }
    // Consumes a run of bytes, the payload of one frame.
    void interpretBytes(std::span<const uint8_t> bytes) override;

    // True between commands.
    bool idle() const { return step == nullptr; }
    // True between a round letter `R` and the closing `r`.
    bool frameOpen() const { return frameIsOpen; }
    // Every byte interpreted so far.
    uint32_t receivedByteCount() const { return receivedBytes; }

private:
    using Step = void (StreamInterpreter::*)(uint8_t);

    // Bytes gathered for a text or a fixed record, kept zero-terminated.
    class FieldBuffer {
    public:
        void clear() {
            length = 0;
            bytes[0] = 0;
        }
        // Keeps the byte while fewer than `limit` bytes are kept and there
        // is room; the caller goes on consuming either way.
        void keep(uint8_t byte, size_t limit = kTextBufferSize) {
            if (length >= limit || length >= kTextBufferSize) return;
            bytes[length++] = byte;
            bytes[length] = 0;
        }
        size_t size() const { return length; }
        const uint8_t* data() const { return bytes.data(); }
        const char* cString() const { return reinterpret_cast<const char*>(bytes.data()); }
        std::string_view text() const { return {cString(), length}; }
        std::span<const uint8_t> record() const { return {bytes.data(), length}; }
        // The text up to its first 0.
        std::string_view textToZero() const;

    private:
        std::array<uint8_t, kTextBufferSize + 1> bytes{};
        size_t length = 0;
    };

    // What a letter does in the idle state: its entry of the letter table
    // (interpreter.cpp), which has already chosen by the letter; a letter
    // without an entry does nothing.
    using LetterStart = void (StreamInterpreter::*)();
    static constexpr std::array<LetterStart, 256> letterTable();
    void dispatchCommand(uint8_t letter);

    // The starts the table shares: read the first field, the same after
    // emptying text A, or only call a signal handler.
    template <Step first>
    void startReading() {
        enter(first);
    }
    template <Step first>
    void startReadingText() {
        textA.clear();
        enter(first);
    }
    template <SignalHandler CommandHandlers::*signal>
    void signalOnly() {
        callHandler(handlers->*signal);
    }
    // The other starts, each beside its command's readers.
    void startSkip();
    void openRound();
    void closeRound();
    void startFloorRows();
    void startSecondLayerRows();
    void startAddWalls();
    void startRemoveWalls();
    void startRemoveEffects();
    // The three animation layers share their readers; the letter's entry
    // names the layer's handler.
    template <CommandHandler<HexPictureFields> CommandHandlers::*layer>
    void startAnimation() {
        animationHandler = layer;
        enter(&StreamInterpreter::readAnimation);
    }
    template <CommandHandler<HexFields> CommandHandlers::*layer>
    void startClearAnimations() {
        clearAnimationHandler = layer;
        enter(&StreamInterpreter::readClearAnimations);
    }
    void startWallValues();
    void startCreatureBatch();
    void startStock();
    void startQuester();

    // Defined here, as the takes below, so that each section's file inlines
    // them: its readers call them on nearly every byte.
    void enter(Step next) {
        step = next;
        field = 0;
        wideBytes = 0;
        received = 0;
    }
    void finish() { step = nullptr; }
    void reportFault(uint8_t letter);
    // A creature record read whole that names no row of the panel: dropped,
    // with a line on the debug output only.
    void dropCreatureRecord(uint8_t letter);

    // Multi-byte fields, one byte at a time: true once `width` bytes have
    // arrived, the value then in `wide`.
    bool takeHighFirst(uint8_t byte, int width) {
        wide = wideBytes == 0 ? byte : (wide << 8) | byte;
        if (++wideBytes < width) return false;
        wideBytes = 0;
        return true;
    }
    bool takeLowFirst(uint8_t byte, int width) {
        if (wideBytes == 0) wide = 0;
        wide |= uint32_t(byte) << (8 * wideBytes);
        if (++wideBytes < width) return false;
        wideBytes = 0;
        return true;
    }

    // Command letters, one file a family: interpreter_text.cpp, _map,
    // _creatures, _character and _items.
    void readServerText(uint8_t byte);
    void readCatalogueMessage(uint8_t byte);
    void readPrice(uint8_t byte);
    void readAdvisorText(uint8_t byte);
    void readNotice(uint8_t byte);
    void readCannedAdvice(uint8_t byte);
    void readLook(uint8_t byte);
    void readAdvertisement(uint8_t byte);
    void skipBytes(uint8_t byte);
    void readSound(uint8_t byte);
    void readRound(uint8_t byte);
    void readHexRows(uint8_t byte);
    void readWallPicture(uint8_t byte);
    void readWallCells(uint8_t byte);
    void readEffectPicture(uint8_t byte);
    void readEffectCells(uint8_t byte);
    void readAddObjects(uint8_t byte);
    void readRemoveObjects(uint8_t byte);
    void readAnimation(uint8_t byte);
    void readClearAnimations(uint8_t byte);
    void readWallValues(uint8_t byte);
    void readHexFlags(uint8_t byte);
    void readLightRecord(uint8_t byte);
    void readCreature(uint8_t byte);
    void readCreatureBatch(uint8_t byte);
    void readCreatureIds(uint8_t byte);
    void readCombatResult(uint8_t byte);
    void readCharacterField(uint8_t byte);
    void readDecimalField(uint8_t byte);
    void readByteField(uint8_t byte);
    void readWordField(uint8_t byte);
    void readRecordField(uint8_t byte);
    void readDisciplines(uint8_t byte);
    void readHandItem(uint8_t byte);
    void readPlayerPicture(uint8_t byte);
    void readContainers(uint8_t byte);
    void readCategories(uint8_t byte);
    void readItems(uint8_t byte);
    void readStock(uint8_t byte);
    void readQuester(uint8_t byte);
    void readTraining(uint8_t byte);
    void readTrainingValue(uint8_t byte);

    // Advanced packets (advanced_packets.cpp): the type byte after `n`
    // chooses the reader of the body, which ends the packet.
    void interpretAdvancedPacket(uint8_t type);
    void endAdvancedPacket() { finish(); }
    void readBrewery(uint8_t byte);
    void readDisciplineDescriptions(uint8_t byte);
    void readAdvancedDisciplines(uint8_t byte);
    void readFixedAdvanced(uint8_t byte);
    void applyFixedAdvanced();
    void readSlotStates(uint8_t byte);
    void readAbilityRecords(uint8_t byte);
    void readScenarioItems(uint8_t byte);
    void readIgnoredText(uint8_t byte);
    void readParty(uint8_t byte);
    void nextPartyField(int fromBit);
    void partyMemberDone();

    const CommandHandlers* handlers;

    Step step = nullptr;
    uint32_t receivedBytes = 0;
    bool frameIsOpen = false;
    // Redraw flags handed to the end of the update frame.
    bool mapChanged = false;
    bool lightChanged = false;

    // Position inside the current command; its meaning is the command's.
    int32_t field = 0;
    // The command letter, or the field code of `F`.
    uint8_t letter = 0;
    // Multi-byte field being assembled.
    uint32_t wide = 0;
    int32_t wideBytes = 0;
    // Bytes still to come in a counted part of a command.
    uint64_t remaining = 0;
    // Bytes of the command or record received so far.
    uint64_t received = 0;

    FieldBuffer textA;
    FieldBuffer textB;

    // Decoded fields kept until the command (or record) is complete.
    int32_t currentHex = 255;
    // For the hex rows of `T` and `U`.
    CommandHandler<HexPictureFields> CommandHandlers::*hexRowHandler = nullptr;
    CommandHandler<HexPictureFields> CommandHandlers::*animationHandler = nullptr;
    CommandHandler<HexFields> CommandHandlers::*clearAnimationHandler = nullptr;
    bool adding = false;
    int32_t hex = 0;
    uint16_t picture = 0;
    uint8_t highByte = 0;
    uint8_t mode = 0;
    uint8_t kind = 0;
    uint8_t list = 0;
    int32_t index = 0;
    uint8_t tail[2] = {};
    PriceFields price;
    SoundFields sound;
    CreatureFields creature;
    bool nameEnded = false;
    CreatureMoveFields move;
    CombatResultFields combat;
    StockFields stock;
    QuesterFields quester;
    TrainingValueFields trainingValue;

    // Advanced packets.
    uint8_t advancedType = 0;
    uint32_t count = 0;
    uint8_t partyFlags = 0;
    PartyMemberFields member;
    uint32_t recordId = 0;
    std::array<AdvancedDisciplinePair, 512> disciplinePairs{};
    uint32_t disciplinePairCount = 0;
    uint32_t declaredPairs = 0;
};
