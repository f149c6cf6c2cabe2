/*
 * Feeds made-up command bytes to StreamInterpreter and compares the handler calls that come out
 * with lists of expected text lines. A Recorder fills a handler table with lambdas that turn their
 * fields into one line per call, and the case tables pair input bytes with those lines. checkCases
 * runs a case whole, one byte at a time and split in two at every inner position, so that the
 * state kept between chunks is tested as well as the decoding. A marker command after the input
 * shows whether the command stopped at its last byte: reading too much swallows the marker, and
 * reading too little runs leftover data as letters. The last tests cover an empty table, a dialog
 * that closes midway, lists and texts over their limits, and the shared game table.
 */
#include "game/core/protocol/interpreter.h"

#include <gtest/gtest.h>

#include <concepts>
#include <cstdio>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/game/server_bytes.h"

namespace {

using Calls = std::vector<std::string>;

using namespace serverbytes;

// A run of hexes in the map's rows.
uint8_t runByte(int count) { return uint8_t(0x80 | (count + 0x20)); }

// --- Recording what the handlers get -----------------------------------------

std::string part(std::string_view s) {
    std::string out = "\"";
    // The unsigned type matters to the %02X below: as a negative char, 0xC8 would be widened to
    // FFFFFFC8 and be cut off by the buffer.
    for (unsigned char c : s) {
        // The quote and the backslash are escaped too, so text that holds them can't look like the
        // closing quote or like an escaped byte. A carriage return prints as \x0D, which is why
        // expected lines spell it that way in raw strings.
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            out += char(c);
        } else {
            // Four characters and the ending zero are needed, so eight are enough for any byte.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
        }
    }
    return out + "\"";
}
// The pointer must not be null and the text must end with a zero, because the view finds its
// length by looking for that zero.
std::string part(const char* s) { return part(std::string_view(s)); }
// Two digits for each byte with no gap, so the bytes 1 and 0xAB print as [01AB] and an empty
// record as [].
std::string part(std::span<const uint8_t> bytes) {
    std::string out = "[";
    for (uint8_t b : bytes) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X", b);
        out += hex;
    }
    return out + "]";
}
// Takes bool and the character types as well, and prints them as numbers: true is 1 and 'M' is 77.
// Widening to 64 bits first keeps the sign of small signed types and still prints 0xDEADBEEF as
// 3735928559.
template <std::integral T>
std::string part(T v) {
    return std::to_string(int64_t(v));
}
std::string part(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// Gives the name, then each part after one space, from left to right: line("price", 82, 5) is
// "price 82 5". Keep the part overloads above this template, since later ones for built-in or
// standard types would not be found from here. Some cases build their expected line with this
// function too, which spares them a long literal.
template <typename... Parts>
std::string line(const char* name, const Parts&... parts) {
    std::string out = name;
    ((out += " " + part(parts)), ...);
    return out;
}

// Fills every handler and both seams of a table with one that writes a
// line of what it got.
class Recorder {
public:
    Recorder();
    // The handlers capture this, so a copy's handlers would go on writing to the recorder it was
    // copied from.
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;
    ~Recorder() { active = nullptr; }

    template <typename... Parts>
    void add(const char* name, const Parts&... parts) {
        calls.push_back(line(name, parts...));
    }

    // Lines in the order of arrival, so comparing the whole list also checks order, repeated calls
    // and calls that should not have come.
    Calls calls;
    // Tests that need another handler replace its entry here before they build the interpreter.
    CommandHandlers handlers;
    // Q's answers stop once this is false.
    bool questerOpen = true;
    // The appendText and showMessageBox lambdas capture nothing and find the recorder through this
    // pointer. The constructor sets it and the destructor clears it, so keep one recorder alive at
    // a time: a second would take over those two lines, and the end of either would leave the
    // pointer null.
    static inline Recorder* active = nullptr;
};

// Each lambda writes a name and then its fields in a fixed order, and the expected strings in both
// case tables depend on that spelling and order. Changing a field's place here means changing the
// cases that show it.
Recorder::Recorder() {
    active = this;
    CommandHandlers& h = handlers;
    h.serverText = [this](const ServerTextFields& f) { add("serverText", f.text); };
    // The entry is one less than the byte sent, wrapped to a byte: 3 gives entry 2 and 0 gives
    // 255. Arguments are reported as sent.
    h.catalogueMessage = [this](const CatalogueMessageFields& f) { add("catalogueMessage", f.entry); };
    h.catalogueArgument = [this](const CatalogueArgumentFields& f) { add("catalogueArgument", f.argument); };
    h.price = [this](const PriceFields& f) { add("price", f.hand, f.price); };
    // Bytes that aren't printable are expected to be left out, not escaped, and at most 1020
    // characters are kept. The rest of the text must still be read.
    h.advisorText = [this](const AdvisorTextFields& f) { add("advisorText", f.text); };
    // This text comes with a length in front instead of an ending zero, so it may hold zeros. A
    // length of 0 expects no call at all.
    h.advisorNotice = [this](const AdvisorNoticeFields& f) { add("advisorNotice", f.text); };
    h.cannedAdvice = [this](const CannedAdviceFields& f) { add("cannedAdvice", f.code); };
    // Modes 0 and 1 have a text after the picture. Mode 2 ends at the picture and expects no call,
    // so its case puts a 'b' right after to prove that no text is awaited.
    h.advisorLook = [this](const AdvisorLookFields& f) { add("advisorLook", f.mode, f.picture, f.text); };
    h.advertisementPreference = [this](const AdvertisementFields& f) { add("advertisementPreference", f.flags); };
    // The coordinates are signed bytes: 0xFE is expected as -2.
    h.sound = [this](const SoundFields& f) { add("sound", f.kind, f.id, f.x, f.y, f.z); };
    h.serverReady = [this] { add("serverReady"); };
    h.serverBusy = [this] { add("serverBusy"); };
    // An 'R' opens a frame and its number follows. A second 'R' inside an open frame is dropped
    // without its number, so the four bytes after it run as command letters; the case uses b, N, e
    // and b there to make each of them visible.
    h.round = [this](const RoundFields& f) { add("round", f.round); };
    // Written for an 'r' that closes an open frame; without an 'R' before it there is no line. The
    // two flags tell whether the map or the light changed since the last frame end, and they start
    // again at 0: the case expects 1 1, then 0 0 for the next frame.
    h.frameEnd = [this](const FrameEndFields& f) { add("frameEnd", f.mapChanged, f.lightChanged); };
    h.endOfPlay = [this] { add("endOfPlay"); };
    h.reset = [this] { add("reset"); };

    h.floorRowsBegin = [this] { add("floorRowsBegin"); };
    // A run byte after a hex gives the total number of hexes, with the one already painted
    // included: hex 0 and a run of 3 paint 0, 1 and 2. Runs of 1 or less add nothing, and a run
    // stops at hex 80, the last of the map. A run with no valid hex just before it ends the
    // command.
    h.floorIcon = [this](const HexPictureFields& f) { add("floorIcon", f.hex, f.picture); };
    h.secondLayerIcon = [this](const HexPictureFields& f) { add("secondLayerIcon", f.hex, f.picture); };
    // Expected once for each W, w and o command, before the first wall line of that command.
    h.wallGridChanged = [this] { add("wallGridChanged"); };
    // The cases fit a grid of 11 by 11 cells that has the 9 by 9 map inside a border one cell
    // wide. Cell 60 is row 5, column 5, which is row 4, column 4 of the map: 4 * 9 + 4 = 40.
    // Border cells such as 0 and 120 have hex -1 but are still reported, while cell 121 is
    // skipped.
    h.addWall = [this](const WallFields& f) { add("addWall", f.cell, f.hex, f.picture); };
    // A removal carries no picture, so that field is expected as 0. The same holds for
    // removeEffect.
    h.removeWall = [this](const WallFields& f) { add("removeWall", f.cell, f.hex, f.picture); };
    h.addEffect = [this](const EffectFields& f) { add("addEffect", f.cell, f.picture); };
    h.removeEffect = [this](const EffectFields& f) { add("removeEffect", f.cell, f.picture); };
    h.addObject = [this](const HexPictureFields& f) { add("addObject", f.hex, f.picture); };
    h.removeObject = [this](const HexPictureFields& f) { add("removeObject", f.hex, f.picture); };
    // A hex byte beyond the map is expected to become hex 0 for the three animations and for their
    // clearing, whereas the rows of icons skip such bytes.
    h.setFirstAnimation = [this](const HexPictureFields& f) { add("setFirstAnimation", f.hex, f.picture); };
    h.setSecondAnimation = [this](const HexPictureFields& f) { add("setSecondAnimation", f.hex, f.picture); };
    h.setThirdAnimation = [this](const HexPictureFields& f) { add("setThirdAnimation", f.hex, f.picture); };
    h.clearFirstAnimation = [this](const HexFields& f) { add("clearFirstAnimation", f.hex); };
    h.clearSecondAnimation = [this](const HexFields& f) { add("clearSecondAnimation", f.hex); };
    h.clearThirdAnimation = [this](const HexFields& f) { add("clearThirdAnimation", f.hex); };
    // Hexes here count from byte 0x20, so 0x21 is hex 1. 0x7F would be 95, past the 81 hexes, and
    // gives hex 0.
    h.wallValue = [this](const WallValueFields& f) { add("wallValue", f.hex, f.value); };
    h.hexFlags = [this](const HexFlagsFields& f) { add("hexFlags", std::span<const uint8_t>(f.flags)); };
    // The record is printed whole, its two count bytes included. After 81 bytes come the segment
    // count with 4 bytes for each segment and the light count with 6 bytes for each light, so 2
    // segments and 1 light make 81 + 1 + 8 + 1 + 6 = 97 bytes.
    h.lightRecord = [this](const LightRecordFields& f) { add("lightRecord", f.segments, f.lights, f.record); };

    // The facing is signed: 0x41 gives 1, while 0x30, which lies 16 below 0x40, gives -16. The
    // name is cut to 15 characters, but the record keeps its fixed length, so the bytes behind the
    // name must be read as well.
    h.creature = [this](const CreatureFields& f) {
        add("creature", f.slot, f.hex, f.picture, f.facing, f.number1, f.number2, f.itemA, f.itemB, f.itemC, f.kind,
            f.sex, f.flags, f.name);
    };
    // Comes from the same letter as creature: a 0 in place of the hex byte means removal and ends
    // the command there. A slot beyond the rows expects no line in either form.
    h.removeCreature = [this](const CreatureSlotFields& f) { add("removeCreature", f.slot); };
    h.creatureBatchBegin = [this] { add("creatureBatchBegin"); };
    // A record with a row out of range is read in full and dropped. The byte that ends the batch
    // is used up by it, so the closing 'b' of the case gives no serverBusy.
    h.creatureMove = [this](const CreatureMoveFields& f) {
        add("creatureMove", f.fromRow, f.toRow, f.hex, f.picture, f.number1, f.number2, f.facing);
    };
    h.creatureId = [this](const CreatureIdFields& f) { add("creatureId", f.row, f.id); };
    // Kind 1 carries a sound and two ids. The other kind tested carries one id and the result, so
    // sound and idB are expected as 0.
    h.combatResult = [this](const CombatResultFields& f) {
        add("combatResult", f.kind, f.sound, f.idA, f.idB, f.result);
    };

    // The number fields sent as decimal text allow leading blanks, stop at the first character
    // that isn't a digit and are held to the int range: " 60" gives 60, "8x" gives 8 and
    // 99999999999 gives 2147483647.
    h.setHealth = [this](const NumberFields& f) { add("setHealth", f.value); };
    h.setEffectFlags = [this](const ByteFields& f) { add("setEffectFlags", f.value); };
    h.setExperience = [this](const ExperienceFields& f) { add("setExperience", f.value); };
    // Sent as one byte that counts from 0x20, so 0x25 gives 5. setEffectFlags takes its byte
    // unchanged.
    h.setEncumbrance = [this](const NumberFields& f) { add("setEncumbrance", f.value); };
    h.setEP = [this](const NumberFields& f) { add("setEP", f.value); };
    h.setLevel = [this](const NumberFields& f) { add("setLevel", f.value); };
    h.setMaxHealth = [this](const NumberFields& f) { add("setMaxHealth", f.value); };
    h.setMaxEP = [this](const NumberFields& f) { add("setMaxEP", f.value); };
    h.disciplinesBegin = [this] { add("disciplinesBegin"); };
    h.discipline = [this](const DisciplineEntryFields& f) { add("discipline", f.name, f.number, f.flags, f.id); };
    h.disciplinesEnd = [this] { add("disciplinesEnd"); };
    h.setFlagBytes = [this](const CharacterBytesFields& f) { add("setFlagBytes", f.bytes); };
    // The slot is the code letter's distance from '0', so '>' is slot 14. The codes '?', '@' and
    // 'A' behind it expect their 16-bit value to be read without a call.
    h.setEquipment = [this](const EquipmentFields& f) { add("setEquipment", f.slot, f.itemCode); };
    h.setSex = [this](const ByteFields& f) { add("setSex", f.value); };
    // Figure 0 expects no call, though its byte is read.
    h.setFigure = [this](const ByteFields& f) { add("setFigure", f.value); };
    h.setTrainingField = [this](const WordFields& f) { add("setTrainingField", f.value); };
    h.setStatBytes = [this](const CharacterBytesFields& f) { add("setStatBytes", f.bytes); };
    h.setName = [this](const CharacterNameFields& f) { add("setName", f.name); };
    h.setEffectFlagsExtra = [this](const ByteFields& f) { add("setEffectFlagsExtra", f.value); };
    // The hand byte counts from 0x20, and only hands 1 and 2 are reported in the case. Hand 3,
    // sent as '#', must still have its item code read.
    h.handItem = [this](const HandItemFields& f) { add("handItem", f.hand, f.itemCode); };
    h.playerPicture = [this](const WordFields& f) { add("playerPicture", f.value); };

    // The slot is the byte sent less one. The inventory slot adds a start that depends on the
    // kind: 0 for kind 1, 30 for kind 2, 35 for kind 3 and 40 for kind 4. Byte 5 of kind 2 is slot
    // 4 and inventory slot 34. A slot past its kind's range has inventory slot -1 and is still
    // reported, as slot 30 of kind 1 shows.
    h.containerSlot = [this](const ContainerSlotFields& f) {
        add("containerSlot", f.kind, f.slot, f.inventorySlot, f.itemCode);
    };
    // Only the first 80 characters of the number count: 79 zeros followed by "12" give 1, because
    // the 2 falls outside.
    h.containerNumber = [this](const ContainerNumberFields& f) { add("containerNumber", f.kind, f.value); };
    h.categoriesBegin = [this](const ListFields& f) { add("categoriesBegin", f.list); };
    // The pile index is one less than the byte sent, so 2 gives 1, and a 0 in its place ends the
    // list. The pile in itemsBegin is reported as sent.
    h.category = [this](const CategoryFields& f) { add("category", f.pileIndex, f.itemCode, f.count); };
    h.categoriesEnd = [this](const ListFields& f) { add("categoriesEnd", f.list); };
    h.itemsBegin = [this](const ItemListFields& f) { add("itemsBegin", f.list, f.pile); };
    h.item = [this](const ItemRowFields& f) { add("item", f.itemCode, f.count); };
    h.itemsEnd = [this](const ListFields& f) { add("itemsEnd", f.list); };
    h.shopStockBegin = [this] { add("shopStockBegin"); };
    // This price is sent with its high byte first, unlike the one in the price handler: 1, 2, 3, 4
    // gives 16909060.
    h.shopStockItem = [this](const StockFields& f) { add("shopStockItem", f.itemCode, f.price); };
    h.shopStockEnd = [this] { add("shopStockEnd"); };
    h.quester = [this](const QuesterFields& f) {
        add("quester", f.answerCount, f.number1, f.number2, f.text1, f.text2);
    };
    h.questerAnswer = [this](const QuesterAnswerFields& f) { add("questerAnswer", f.index, f.text); };
    h.questerAnswersEnd = [this] { add("questerAnswersEnd"); };
    // The interpreter asks this while it reads answers, so a test can close the dialog between two
    // of them by clearing questerOpen.
    h.questerDialogOpen = [this] { return questerOpen; };
    // The bytes hold the whole record of 64, including the 4 that were also decoded as value.
    h.training = [this](const TrainingFields& f) { add("training", f.value, std::span<const uint8_t>(f.bytes)); };
    // The hundredths are signed and are added to the whole part: 12 and -25 give 11.75.
    h.trainingValue = [this](const TrainingValueFields& f) {
        add("trainingValue", f.row, f.whole, f.hundredths, double(f.value));
    };

    // The third byte of the body is the number of records, and each record is a slot and an item
    // code with its high byte first, so 0x12, 0x34 gives 4660. Slot 10 is read and dropped.
    h.brewSlot = [this](const BrewSlotFields& f) { add("brewSlot", f.slot, f.itemCode); };
    h.disciplineDescription = [this](const DisciplineDescriptionFields& f) {
        add("disciplineDescription", f.id, f.values[0], f.values[1], f.values[2], f.values[3], f.values[4], f.name);
    };
    // The pairs become one quoted text such as "300:10,301:0" with their number in front, so an
    // empty list still writes a line: 0 and "".
    h.advancedDisciplines = [this](const AdvancedDisciplinesFields& f) {
        std::string pairs;
        for (const AdvancedDisciplinePair& p : f.pairs)
            pairs += (pairs.empty() ? "" : ",") + part(p.disciplineId) + ":" + part(p.availableRound);
        add("advancedDisciplines", f.pairs.size(), pairs);
    };
    h.activeEffect = [this](const ActiveEffectFields& f) {
        add("activeEffect", f.effectId, f.disciplineId, f.duration);
    };
    // A record is the slot byte and 14 more, and 0xFF in place of a slot ends the list. A slot out
    // of range writes an error line through appendText, yet its 14 bytes must be read so that the
    // next record starts at the right place.
    h.slotState = [this](const SlotStateFields& f) { add("slotState", f.slot, f.a, f.b, f.c, f.d, f.e); };
    // The first and last of the 19 item codes stand for the whole array. The case puts 68 zero
    // bytes, which is 17 codes, between them, so a wrong count or width shows up in one of the two
    // or in the fields behind them.
    h.viewPlayer = [this](const ViewPlayerFields& f) {
        add("viewPlayer", f.value1, f.value2, f.itemCodes[0], f.itemCodes[18], f.sex, f.bodyKind, f.name);
    };
    // Again the two ends of the array are checked: 9, then 298 zeros, then 3 make up the 300
    // levels.
    h.secondaryAbilities = [this](const SecondaryAbilitiesFields& f) {
        add("secondaryAbilities", f.maximumPoints, f.unspentPoints, f.primalPoints, f.arcanePoints, f.levels[0],
            f.levels[299]);
    };
    h.brewEnable = [this](const BrewEnableFields& f) { add("brewEnable", f.allowed); };
    h.scenarioItemsBegin = [this] { add("scenarioItemsBegin"); };
    // Each text is cut to 255 characters but read to its end, and an empty text closes the list.
    h.scenarioItem = [this](const ScenarioItemFields& f) { add("scenarioItem", f.text); };
    h.itemsMenu = [this] { add("itemsMenu"); };
    h.partyBars = [this](const PartyBarsFields& f) { add("partyBars", f.barValue, f.leaderPoints, f.barMaximum); };
    h.partyAbility = [this](const PartyAbilityFields& f) { add("partyAbility", f.id, f.level, f.secondValue); };
    // The list ends at the id 0xFFFFFFFF, while 0xFFFFFFFE is still taken as a normal id.
    h.arcaneAbility = [this](const ArcaneAbilityFields& f) { add("arcaneAbility", f.id, f.level); };
    h.arcaneExperience = [this](const ArcaneExperienceFields& f) {
        add("arcaneExperience", f.experience, f.unspentPoints, f.maximum);
    };
    // The name is cut to 19 characters, blanks included, so the expected line ends in a blank.
    h.partyName = [this](const PartyNameFields& f) { add("partyName", f.name); };
    // The mask tells which fields follow in the stream: 0x01 value, 0x02 name, 0x04 class mask,
    // 0x08 level, 0x10 health, 0x20 energy. Fields not sent are expected as 0 or empty, so mask
    // 0x08 with the byte 30 sets just the level. The bits 0x40 and 0x80 bring no bytes but are
    // reported in the mask.
    h.partyMember = [this](const PartyMemberFields& f) {
        add("partyMember", f.index, f.mask, f.value, f.name, f.classMask, f.level, f.health, f.energy);
    };
    h.partyMembersEnd = [this] { add("partyMembersEnd"); };

    // This and the message box go through the static pointer, so they write to the same list as
    // the handlers and the cases can check where an error line falls among the other calls.
    h.appendText = [](const char* text, uint8_t colour, bool redrawNow) {
        active->add("appendText", text, colour, redrawNow);
    };
    h.showMessageBox = [](const char* text, const char* caption) { active->add("messageBox", text, caption); };
}

// Every case ends with this marker letter: it must dispatch exactly once,
// after the case's own calls.
constexpr uint8_t kMarker = 'B';
// Must stay the line that the serverReady handler writes, since checkCases adds it to every
// expected list.
const std::string kMarkerCall = "serverReady";

// Feeds `chunks` one after the other to a fresh interpreter; returns the calls.
Calls interpretChunks(const std::vector<Bytes>& chunks, bool* idleAfter = nullptr) {
    // Built before the interpreter and so destroyed after it, which keeps the handlers and the
    // static pointer alive for as long as the interpreter exists.
    Recorder recorder;
    StreamInterpreter interpreter(recorder.handlers);
    // One interpreter takes all the chunks, so a command cut by a chunk's end has to go on from
    // the state it kept.
    for (const Bytes& chunk : chunks) interpreter.interpretBytes(chunk);
    if (idleAfter) *idleAfter = interpreter.idle();
    return recorder.calls;
}

// One table row. The input leaves out the marker and calls leaves out the marker's line, since the
// tests add both.
struct Case {
    // Shown in the failure message through SCOPED_TRACE, so keep it unique enough to find the row.
    const char* name;
    Bytes input;
    Calls calls;
};

std::string repeated(size_t count, char c) { return std::string(count, c); }

std::string bytesPart(const Bytes& bytes) { return part(std::span<const uint8_t>(bytes)); }
// One byte record of `length` counting bytes, for the fixed records.
std::string countingPart(size_t length, uint8_t from = 0) { return bytesPart(counting(length, from)); }

// Much of the filler is 'b' or 'B', or 0x62 in a number, because these are commands as well: any
// such byte left unread shows up as an extra serverBusy or serverReady. Where a command should end
// early, the row puts a 'b' behind it and expects serverBusy. Keep to this when adding rows, as
// bytes without a command of their own would hide a command that stops too soon.
const std::vector<Case>& letterCases() {
    // Built at the first call and kept until the program ends, so the reference stays valid and
    // the tests that use the table share one copy.
    static const std::vector<Case> cases = {
        // Text, advisor, sound, round and reset.
        {"D text", cat({raw("D"), text("Hello, world")}), {R"(serverText "Hello, world")"}},
        {"D empty", cat({raw("D"), text("")}), {R"(serverText "")"}},
        {"d message and arguments",
         cat({raw("d"), Bytes{3, 5, 0xFF, 0}}),
         {"catalogueMessage 2", "catalogueArgument 5", "catalogueArgument 255", "catalogueArgument 0"}},
        {"d number 0 is entry 255", cat({raw("d"), Bytes{0, 0}}), {"catalogueMessage 255", "catalogueArgument 0"}},
        {"0 price", cat({raw("0R"), le32(1234567)}), {"price 82 1234567"}},
        {"1 keeps printable bytes",
         cat({raw("1"), raw("a\x01"), Bytes{0x7F, 0xC8}, text("b c")}),
         {R"(advisorText "ab c")"}},
        {"1 keeps 1020 bytes", cat({raw("1"), text(repeated(1100, 'x'))}), {line("advisorText", repeated(1020, 'x'))}},
        {"5 holding zeros",
         cat({raw("5"), u16(5), raw("a"), Bytes{0, 0}, raw("bc")}),
         {R"(advisorNotice "a\x00\x00bc")"}},
        {"5 of length 0", cat({raw("5"), u16(0)}), {}},
        {"6 advice", cat({raw("6"), u16(0x0133)}), {"cannedAdvice 307"}},
        {"7 mode 0", cat({raw("7"), Bytes{0}, u16(10001), text("a rock")}), {R"(advisorLook 0 10001 "a rock")"}},
        {"7 mode 1", cat({raw("7"), Bytes{1}, u16(0x4321), text("sword")}), {R"(advisorLook 1 17185 "sword")"}},
        {"7 mode 2 ends after its picture", cat({raw("7"), Bytes{2}, u16(0x6262), raw("b")}), {"serverBusy"}},
        {"7 keeps 1020 bytes",
         cat({raw("7"), Bytes{0}, u16(1), text(repeated(1030, 'y'))}),
         {line("advisorLook", 0, 1, repeated(1020, 'y'))}},
        {"8 drops its texts", cat({raw("8"), Bytes{3}, text("BBB"), text("bb")}), {"advertisementPreference 3"}},
        {"4 drops 14 bytes", cat({raw("4"), repeat(14, 'b')}), {}},
        {"S", cat({raw("S"), Bytes{0}, u16(4062), Bytes{'x', 0xFE, 3}}), {"sound 0 4062 120 -2 3"}},
        {"b", raw("b"), {"serverBusy"}},
        {"e and N", raw("eN"), {"endOfPlay", "reset"}},
        {"ESC E q t and letters without a command", Bytes{0x1B, 'E', 'q', 't', 0, 0x7F, 0xFF, 'z', 'y', 'H'}, {}},
        {"R and r", cat({raw("R"), le32(77), raw("r")}), {"round 77", "frameEnd 0 0"}},
        {"r without R", raw("r"), {}},
        {"R in a frame runs its round bytes as letters",
         cat({raw("R"), le32(5), raw("R"), raw("bNeb"), raw("r")}),
         {"round 5", "serverBusy", "reset", "endOfPlay", "serverBusy", "frameEnd 0 0"}},
        {"r passes the map and light flags once",
         cat({raw("R"), le32(1), raw("T"), u16(5), Bytes{hexByte(0), 0}, raw("9"), repeat(81, 1), Bytes{0, 0}, raw("r"),
              raw("R"), le32(2), raw("r")}),
         {"round 1", "floorRowsBegin", "floorIcon 0 5",
          "lightRecord 0 0 " + bytesPart(cat({repeat(81, 1), Bytes{0, 0}})), "frameEnd 1 1", "round 2",
          "frameEnd 0 0"}},

        // Map.
        {"T rows with runs, skipped bytes and a second picture",
         cat({raw("T"), u16(100), Bytes{hexByte(0), runByte(3), 0x05, 0x20, hexByte(15), 0xFF}, u16(200),
              Bytes{hexByte(79), runByte(5), hexByte(81), 0}}),
         {"floorRowsBegin", "floorIcon 0 100", "floorIcon 1 100", "floorIcon 2 100", "floorIcon 15 100",
          "floorIcon 79 200", "floorIcon 80 200"}},
        {"U run before any hex ends the command", cat({raw("U"), u16(7), Bytes{runByte(3)}, raw("b")}), {"serverBusy"}},
        {"U run after a hex beyond the map ends the command",
         cat({raw("U"), u16(7), Bytes{hexByte(40), 0xFF}, u16(8), Bytes{hexByte(81), runByte(4)}, raw("b")}),
         {"secondLayerIcon 40 7", "serverBusy"}},
        {"U runs of 1 or less paint nothing",
         cat({raw("U"), u16(7), Bytes{hexByte(3), runByte(1), runByte(0), 0x80, 0}}),
         {"secondLayerIcon 3 7"}},
        {"U run at the map's end",
         cat({raw("U"), u16(9), Bytes{hexByte(80), runByte(90), 0}}),
         {"secondLayerIcon 80 9"}},
        {"W cells of the grid and the map",
         cat({raw("W"), u16(17377), Bytes{hexByte(0), hexByte(12), hexByte(120), hexByte(121), 0x10, 0xFE, 0}}),
         {"wallGridChanged", "addWall 0 -1 17377", "addWall 12 0 17377", "addWall 120 -1 17377"}},
        {"w",
         cat({raw("w"), Bytes{hexByte(60), hexByte(108), 0}}),
         {"wallGridChanged", "removeWall 60 40 0", "removeWall 108 80 0"}},
        {"X cells of the whole grid, others skipped",
         cat({raw("X"), u16(9), Bytes{hexByte(5), hexByte(120), hexByte(121), 0xF0, 0x20, 0}}),
         {"addEffect 5 9", "addEffect 120 9"}},
        {"x", cat({raw("x"), Bytes{hexByte(1), 0}}), {"removeEffect 1 0"}},
        {"I",
         cat({raw("I"), Bytes{hexByte(40)}, u16(0x2F20), u16(0x1234), Bytes{0}}),
         {"addObject 40 12064", "addObject 40 4660"}},
        {"I hex byte 0x20 is hex 0", cat({raw("I"), Bytes{0x20}, u16(0x0101), Bytes{0}}), {"addObject 0 257"}},
        {"i ends at a 0 in place of a high byte",
         cat({raw("i"), Bytes{hexByte(3)}, u16(0x0505), Bytes{hexByte(4), 0}}),
         {"removeObject 3 1285"}},
        {"i ends at a 0 in place of a hex", cat({raw("i"), Bytes{0}}), {}},
        {"A G V",
         cat({raw("A"), Bytes{hexByte(10)}, u16(500), raw("G"), Bytes{hexByte(80)}, u16(501), raw("V"), Bytes{0xFF},
              u16(502)}),
         {"setFirstAnimation 10 500", "setSecondAnimation 80 501", "setThirdAnimation 0 502"}},
        {"a g v",
         cat({raw("a"), Bytes{hexByte(0), hexByte(1), 0}, raw("g"), Bytes{hexByte(2), 0}, raw("v"),
              Bytes{hexByte(99), 0}}),
         {"clearFirstAnimation 0", "clearFirstAnimation 1", "clearSecondAnimation 2", "clearThirdAnimation 0"}},
        {"o hexes count from 0x20",
         cat({raw("o"), Bytes{0x20, 5, 0x21, 6, 0x7F, 7, 0}}),
         {"wallGridChanged", "wallValue 0 5", "wallValue 1 6", "wallValue 0 7"}},
        {"h", cat({raw("h"), counting(81)}), {"hexFlags " + countingPart(81)}},
        {"9 without lights or segments",
         cat({raw("9"), counting(81, 100), Bytes{0, 0}}),
         {"lightRecord 0 0 " + bytesPart(cat({counting(81, 100), Bytes{0, 0}}))}},
        {"9 with lights and segments",
         cat({raw("9"), repeat(81, 0xFF), Bytes{2}, counting(8, 1), Bytes{1}, counting(6, 0xF0)}),
         {"lightRecord 2 1 " +
          bytesPart(cat({repeat(81, 0xFF), Bytes{2}, counting(8, 1), Bytes{1}, counting(6, 0xF0)}))}},

        // Creatures and combat.
        {"C full record",
         cat({raw("C"), Bytes{hexByte(3), hexByte(40)}, u16(17581), Bytes{'A', 0x25, 0x1F}, u16(0x2020), u16(0x1111),
              u16(0x2222), Bytes{10, 'F', 0xFF, 0x01}, text("Goblin"), repeat(27, 'b'), raw("b")}),
         {R"(creature 3 40 17581 1 5 -1 4369 8224 8738 10 70 32513 "Goblin")"}},
        {"C keeps 15 name characters and reads 52 bytes",
         cat({raw("C"), Bytes{hexByte(25), hexByte(90)}, u16(1), Bytes{0x20, 0x20, 0x20}, u16(0), u16(0), u16(0),
              Bytes{0, 0, 0, 0}, raw(repeated(34, 'n')), raw("b")}),
         {line("creature", 25, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, repeated(15, 'n'))}},
        {"C facing below 64",
         cat({raw("C"), Bytes{hexByte(0), hexByte(1)}, u16(2), Bytes{0x30, 0x20, 0x20}, repeat(45, 0)}),
         {R"(creature 0 1 2 -16 0 0 0 0 0 0 0 0 "")"}},
        {"C hex byte 0 removes", cat({raw("C"), Bytes{hexByte(2), 0}}), {"removeCreature 2"}},
        {"C slot beyond the rows is dropped",
         cat({raw("C"), Bytes{hexByte(30), hexByte(1)}, repeat(50, 'b')}),
         {}},
        {"C removal of a slot beyond the rows",
         cat({raw("C"), Bytes{0x10, 0}}),
         {}},
        {"M batch and its ending row byte",
         cat({raw("M"), Bytes{hexByte(3), hexByte(5), hexByte(10)}, u16(900), Bytes{0x22, 0x23, 0x20},
              Bytes{hexByte(5), hexByte(3), 0xF0}, u16(901), Bytes{0x20, 0x20, 'B'},
              Bytes{hexByte(25), hexByte(26), hexByte(0)}, u16(1), Bytes{0x20, 0x20, 0x20}, raw("b")}),
         {"creatureBatchBegin", "creatureMove 3 5 10 900 2 3 0", "creatureMove 5 3 0 901 0 0 2"}},
        {"M ends at a row byte below 0x21", cat({raw("M"), Bytes{0x20}}), {"creatureBatchBegin"}},
        {"m",
         cat({raw("m"), Bytes{3}, le32(0xDEADBEEF), Bytes{26}, le32(1), Bytes{0xFF}}),
         {"creatureId 3 3735928559"}},
        {"c kind 1",
         cat({raw("c"), Bytes{1, 90, 7, 7, 38}, le32(11), le32(22), Bytes{9, 9, 4}}),
         {"combatResult 1 38 11 22 4"}},
        {"c other kinds", cat({raw("c"), Bytes{2}, le32(33), Bytes{18}}), {"combatResult 2 0 33 0 18"}},

        // Character fields.
        {"F decimal fields",
         cat({raw("F!"), text("123"), raw("F("), text("12.5"), raw("F*"), text("-7"), raw("F+"), text(" 60"), raw("F,"),
              text("99999999999"), raw("F-"), text("8x")}),
         {"setHealth 123", "setExperience 12.5", "setEP -7", "setLevel 60", "setMaxHealth 2147483647", "setMaxEP 8"}},
        {"F byte fields",
         cat({raw("F\""), Bytes{0x81}, raw("F)"), Bytes{0x25}, raw("FB"), raw("M"), raw("FC"), Bytes{0}, raw("FC"),
              Bytes{2}, raw("FG"), Bytes{5}}),
         {"setEffectFlags 129", "setEncumbrance 5", "setSex 77", "setFigure 2", "setEffectFlagsExtra 5"}},
        {"F 16-bit fields",
         cat({raw("F0"), u16(0x0102), raw("F>"), u16(0x2020), raw("F?"), u16(0x6262), raw("F@"), u16(1), raw("FA"),
              u16(2), raw("FD"), u16(300)}),
         {"setEquipment 0 258", "setEquipment 14 8224", "setTrainingField 300"}},
        {"F records",
         cat({raw("F/"), counting(100), raw("FE"), counting(32, 7), raw("FF"), text("Bob"), repeat(11, 'z')}),
         {"setFlagBytes " + countingPart(100), "setStatBytes " + countingPart(32, 7), R"(setName "Bob")"}},
        {"F unknown code ends at once", raw("FZb"), {"serverBusy"}},
        // "X" lacks its flag byte: read to its 0xFF and skipped.
        {"F . disciplines",
         cat({raw("F."), raw("Sword-12:ab"), Bytes{0x05, 0xFA, 0xFF}, raw("Fire-3:"), Bytes{0x01, 0x02, 0xFF},
              raw("X-1:"), Bytes{0x07, 0xFF}, Bytes{0x20}}),
         {"disciplinesBegin", R"(discipline "Sword" 12 5 113)", R"(discipline "Fire" 3 1 105)", "disciplinesEnd"}},
        {"F . a blank in the number ends without closing the list",
         cat({raw("F."), raw("Axe-1"), Bytes{0x0D}}),
         {"disciplinesBegin"}},
        {"f hands",
         cat({raw("f"), Bytes{0x21}, u16(0x1234), raw("f"), Bytes{0x22}, u16(5), raw("f#"), u16(0x6262)}),
         {"handItem 1 4660", "handItem 2 5"}},
        {"P", cat({raw("P"), u16(17581)}), {"playerPicture 17581"}},

        // Items, lists, shop, bank, quester and training.
        {"O kind skip and slot ranges",
         cat({raw("O"), Bytes{0, 0xEE, 14, 1, 1}, u16(0x1010), Bytes{31}, u16(5), Bytes{30}, u16(6), Bytes{0}}),
         {"containerSlot 1 0 0 4112", "containerSlot 1 30 -1 5", "containerSlot 1 29 29 6"}},
        {"O belt, pouch and locker",
         cat({raw("O"), Bytes{2, 7}, u16(1), Bytes{5}, u16(2), Bytes{0}, raw("O"), Bytes{3, 1}, u16(3), Bytes{0},
              raw("O"), Bytes{4, 20}, u16(4), Bytes{21}, u16(5), Bytes{0}}),
         {"containerSlot 2 6 -1 1", "containerSlot 2 4 34 2", "containerSlot 3 0 35 3", "containerSlot 4 19 59 4",
          "containerSlot 4 20 -1 5"}},
        {"O kinds 7 and 8 drop their records",
         cat({raw("O"), Bytes{7, 1}, u16(1), Bytes{0}, raw("O"), Bytes{8, 2}, u16(2), Bytes{0}}),
         {}},
        {"O number kinds",
         cat({raw("O"), Bytes{5}, text("250"), raw("O"), Bytes{13}, text("-4"), raw("O"), Bytes{6},
              text(repeated(79, '0') + "12")}),
         {"containerNumber 5 250", "containerNumber 13 -4", "containerNumber 6 1"}},
        {"L",
         cat({raw("L"), Bytes{1, 2}, u16(0x7832), Bytes{9, 1}, u16(5), Bytes{1, 0}}),
         {"categoriesBegin 1", "category 1 30770 9", "category 0 5 1", "categoriesEnd 1"}},
        {"l", cat({raw("l"), Bytes{2, 7}, u16(0x1111), Bytes{3, 0}}), {"itemsBegin 2 7", "item 4369 3", "itemsEnd 2"}},
        {"p",
         cat({raw("p"), u16(0x1111), be32(0x01020304), u16(0x2020), be32(5), Bytes{0}}),
         {"shopStockBegin", "shopStockItem 4369 16909060", "shopStockItem 8224 5", "shopStockEnd"}},
        {"p empty", cat({raw("p"), Bytes{0}}), {"shopStockBegin", "shopStockEnd"}},
        {"Q with answers",
         cat({raw("Q"), Bytes{2}, le32(10005), le32(7), text("Hi"), text("Bye"), text("Yes"), text("No")}),
         {R"(quester 2 10005 7 "Hi" "Bye")", R"(questerAnswer 0 "Yes")", R"(questerAnswer 1 "No")",
          "questerAnswersEnd"}},
        {"Q without answers",
         cat({raw("Q"), Bytes{0}, le32(1), le32(2), text(""), text("Leave")}),
         {R"(quester 0 1 2 "" "Leave")", "questerAnswersEnd"}},
        {"2",
         cat({raw("2"), be32(0x0A0B0C0D), counting(60)}),
         {"training 168496141 " + bytesPart(cat({be32(0x0A0B0C0D), counting(60)}))}},
        {"3",
         cat({raw("3"), Bytes{4, 12, 50}, raw("3"), Bytes{5, 12, uint8_t(-25)}}),
         {"trainingValue 4 12 50 12.5", "trainingValue 5 12 -25 11.75"}},
    };
    return cases;
}

// The same kind of table for the packets made by advanced(), which are told apart by a type
// number. Their lists end in different ways: types 0 and 21 give a count first, 20 ends at an id
// of 0, 23 at a slot byte of 0xFF, and 32 and 35 at the id 0xFFFFFFFF. Unknown types expect a
// message box with their number and must read nothing more, so four of them can follow each other
// directly.
const std::vector<Case>& advancedCases() {
    // Type 100 starts with a flags byte, and flags 0 ends it there. Otherwise a member count
    // follows, then the name if flag 1 is set, then the members. With flags 2 and a count of 0 the
    // count is read a second time: 2, 0, 2 announces two members, and 2, 0, 0 ends without a call.
    // A member index beyond the party gives an error line, but the fields in its mask are still
    // read.
    static const std::vector<Case> cases = {
        {"0 brewery",
         advanced(0, cat({Bytes{9, 0xAA, 3, 3, 0x12, 0x34, 10, 1, 1, 9, 0, 7}})),
         {"brewSlot 3 4660", "brewSlot 9 7"}},
        {"0 brewery without records", advanced(0, Bytes{1, 1, 0}), {}},
        {"20 disciplines",
         advanced(20, cat({le32(7), le32(1), le32(0), le32(3), le32(0), le32(0x100), text("Heal"), le32(8),
                           repeat(20, 0), Bytes{0}, le32(0)})),
         {R"(disciplineDescription 7 1 0 3 0 256 "Heal")", R"(disciplineDescription 8 0 0 0 0 0 "")"}},
        {"20 name of 79 characters",
         advanced(20, cat({le32(1), repeat(20, 0), text(repeated(100, 'q')), le32(0)})),
         {line("disciplineDescription", 1, 0, 0, 0, 0, 0, repeated(79, 'q'))}},
        {"20 only its terminator", advanced(20, le32(0)), {}},
        {"21",
         advanced(21, cat({le32(2), le32(300), le32(10), le32(301), le32(0)})),
         {R"(advancedDisciplines 2 "300:10,301:0")"}},
        {"21 empty", advanced(21, le32(0)), {R"(advancedDisciplines 0 "")"}},
        {"22", advanced(22, cat({Bytes{5}, le32(40), le32(3)})), {"activeEffect 5 40 3"}},
        {"22 clear", advanced(22, cat({Bytes{0xFF}, le32(0), le32(0)})), {"activeEffect 255 0 0"}},
        {"23",
         advanced(23, cat({Bytes{2}, le32(1), le32(2), le32(3), Bytes{4, 5}, Bytes{19}, repeat(14, 0), Bytes{0xFE},
                           repeat(14, 0), Bytes{18}, repeat(14, 0xFF), Bytes{0xFF}})),
         {"slotState 2 1 2 3 4 5", R"(appendText "CMD Error: 110\x0D" 0 1)", R"(appendText "CMD Error: 110\x0D" 0 1)",
          "slotState 18 4294967295 4294967295 4294967295 255 255"}},
        {"23 only its terminator", advanced(23, Bytes{0xFF}), {}},
        {"24",
         advanced(24, cat({le32(1), le32(2), le32(0x2020), repeat(68, 0), le32(0x1234), Bytes{'M', 0xFE}, text("Sven"),
                           repeat(10, 'x')})),
         {R"(viewPlayer 1 2 8224 4660 77 -2 "Sven")"}},
        {"24 name of 15",
         advanced(24, cat({repeat(86, 0), raw(repeated(15, 'k'))})),
         {line("viewPlayer", 0, 0, 0, 0, 0, 0, repeated(15, 'k'))}},
        {"25",
         advanced(25, cat({Bytes{0x34, 0x12, 5, 6, 7, 9}, repeat(298, 0), Bytes{3}})),
         {"secondaryAbilities 4660 5 6 7 9 3"}},
        {"26", cat({advanced(26, Bytes{7}), advanced(26, Bytes{0})}), {"brewEnable 1", "brewEnable 0"}},
        {"27 ends at once", cat({advanced(27), raw("b")}), {"serverBusy"}},
        {"28",
         advanced(28, cat({text("Sword"), text(repeated(300, 's')), Bytes{0}})),
         {"scenarioItemsBegin", R"(scenarioItem "Sword")", line("scenarioItem", repeated(255, 's'))}},
        {"28 empty", advanced(28, Bytes{0}), {"scenarioItemsBegin"}},
        {"29", advanced(29), {"itemsMenu"}},
        {"31", advanced(31, cat({le32(1), le32(2), le32(3)})), {"partyBars 1 2 3"}},
        {"32", advanced(32, cat({le32(4), le32(2), le32(9), le32(0xFFFFFFFF)})), {"partyAbility 4 2 9"}},
        {"32 only its terminator", advanced(32, le32(0xFFFFFFFF)), {}},
        {"33", cat({advanced(33, text("BBB")), raw("b")}), {"serverBusy"}},
        {"35",
         advanced(35, cat({le32(1), le32(3), le32(0xFFFFFFFE), le32(0), le32(0xFFFFFFFF)})),
         {"arcaneAbility 1 3", "arcaneAbility 4294967294 0"}},
        {"36", advanced(36, cat({le32(100), le32(2), le32(500)})), {"arcaneExperience 100 2 500"}},
        {"100 flags 0 is one byte", cat({advanced(100, Bytes{0}), raw("b")}), {"serverBusy"}},
        {"100 name and members",
         advanced(100, cat({Bytes{1, 2}, text("Heroes of the long road"), Bytes{0, 0x3F}, le32(9), text("Ann"),
                            Bytes{4, 50, 90, 80}, Bytes{1, 0, 0x77}})),
         {R"(partyName "Heroes of the long ")", R"(partyMember 0 63 9 "Ann" 4 50 90 80)",
          R"(partyMember 1 0 0 "" 0 0 0 0)", "partyMembersEnd"}},
        {"100 empty name without members", advanced(100, cat({Bytes{1, 0}, text("")})), {R"(partyName "")"}},
        {"100 count read again",
         advanced(100, Bytes{2, 0, 2, 5, 0x08, 30, 6, 0x30, 1, 2}),
         {R"(partyMember 5 8 0 "" 0 30 0 0)", R"(partyMember 6 48 0 "" 0 0 1 2)", "partyMembersEnd"}},
        {"100 count read again as 0", cat({advanced(100, Bytes{2, 0, 0}), raw("b")}), {"serverBusy"}},
        {"100 member index beyond the party and unknown mask bits",
         advanced(100, cat({Bytes{2, 2, 20, 0x02}, text(repeated(40, 'm')), Bytes{3, 0xC0}})),
         {R"(appendText "CMD Error: 110\x0D" 0 1)", R"(partyMember 3 192 0 "" 0 0 0 0)", "partyMembersEnd"}},
        {"100 member name of 31",
         advanced(100, cat({Bytes{2, 1, 0, 0x02}, text(repeated(40, 'm'))})),
         {line("partyMember", 0, 2, 0, repeated(31, 'm'), 0, 0, 0, 0), "partyMembersEnd"}},
        {"unknown types",
         cat({advanced(5), advanced(30), advanced(99), advanced(255)}),
         {R"(messageBox "Advanced Packet: 5" "ADVANCED")", R"(messageBox "Advanced Packet: 30" "ADVANCED")",
          R"(messageBox "Advanced Packet: 99" "ADVANCED")", R"(messageBox "Advanced Packet: 255" "ADVANCED")"}},
    };
    return cases;
}

// Whole, byte by byte, and split in two at every position: the same calls,
// the marker once at the end, and the machine idle after it.
void checkCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes input = c.input + Bytes{kMarker};
        Calls expected = c.calls;
        expected.push_back(kMarkerCall);

        // Checked for the whole input alone; the split runs compare just the calls.
        bool idle = false;
        EXPECT_EQ(interpretChunks({input}, &idle), expected);
        EXPECT_TRUE(idle);

        // With one byte per chunk, every place where the interpreter can stop inside a command is
        // passed in a single run.
        std::vector<Bytes> single;
        for (uint8_t byte : input) single.push_back({byte});
        EXPECT_EQ(interpretChunks(single), expected);

        // Runs from 1 to the size less one, so neither half is empty and the last split leaves the
        // marker alone in the second chunk. Each split replays the whole input, so the work grows
        // with the square of its length; keep the inputs in the tables short.
        for (size_t at = 1; at < input.size(); ++at) {
            const Calls calls =
                interpretChunks({Bytes(input.begin(), input.begin() + at), Bytes(input.begin() + at, input.end())});
            // Reports the first bad position and leaves the loop, since one fault often fails at
            // many splits and would repeat the same long lists.
            if (calls != expected) {
                ADD_FAILURE() << "split at byte " << at;
                break;
            }
        }
    }
}

TEST(StreamInterpreter, CommandLettersDecodeToTheirLastByte) { checkCases(letterCases()); }

TEST(StreamInterpreter, AdvancedPacketsDecodeToTheirLastByte) { checkCases(advancedCases()); }

// Checks that how far a command reads doesn't depend on whether anyone listens. More than one
// marker would mean that a 'B' inside the data was run as a command, and none would mean that the
// marker was swallowed.
TEST(StreamInterpreter, EmptyHandlersStillReadEveryCommandToItsEnd) {
    // With the game's table empty, only the marker's handler is there: it
    // must dispatch once after every case.
    for (const std::vector<Case>* cases : {&letterCases(), &advancedCases()}) {
        for (const Case& c : *cases) {
            SCOPED_TRACE(c.name);
            // No questerDialogOpen is set either, so the row "Q with answers" also requires that
            // without this handler the answers are read as if the dialog were open.
            CommandHandlers handlers;
            int markers = 0;
            handlers.serverReady = [&] { ++markers; };
            StreamInterpreter interpreter(handlers);
            interpreter.interpretBytes(c.input);
            interpreter.feed(kMarker);
            EXPECT_EQ(markers, 1);
            EXPECT_TRUE(interpreter.idle());
        }
    }
}

// Three answers are announced but the dialog closes after the first. The next byte is then used up
// as the command's end, and neither another answer nor questerAnswersEnd may be reported.
TEST(StreamInterpreter, QuesterAnswersEndOnceTheDialogHasGone) {
    Recorder recorder;
    // This case's own handler in place of the recorder's.
    recorder.handlers.questerAnswer = nullptr;
    // Writes the same line as the recorder's handler and then closes the dialog, so the
    // interpreter finds it closed before the second answer.
    recorder.handlers.questerAnswer = [&](const QuesterAnswerFields& f) {
        recorder.add("questerAnswer", f.index, f.text);
        recorder.questerOpen = false;
    };
    StreamInterpreter interpreter(recorder.handlers);
    interpreter.interpretBytes(
        cat({raw("Q"), Bytes{3}, le32(1), le32(2), text("t1"), text("t2"), text("one"), raw("xb")}));
    // 'x' is taken as the end of the command; 'b' is a letter again.
    EXPECT_EQ(recorder.calls, (Calls{R"(quester 3 1 2 "t1" "t2")", R"(questerAnswer 0 "one")", "serverBusy"}));
}

TEST(StreamInterpreter, AdvancedDisciplinesKeep512AndCountTheRest) {
    Bytes body = le32(513);
    // The id and the round both follow from the position: pair i has id i + 1 and round 1000 + i.
    // The last pair within the limit is i = 511, with id 512 and round 1511; had the 513th pair
    // overwritten it, the checks would see 513 and 1512.
    for (uint32_t i = 0; i < 513; ++i) body = body + le32(i + 1) + le32(1000 + i);
    Recorder recorder;
    size_t pairs = 0;
    AdvancedDisciplinePair last;
    recorder.handlers.advancedDisciplines = nullptr;
    // Takes out the count and the last pair and logs just the name, so the expected list doesn't
    // need all 512 pairs. back() needs at least one pair, which this input provides.
    recorder.handlers.advancedDisciplines = [&](const AdvancedDisciplinesFields& f) {
        pairs = f.pairs.size();
        last = f.pairs.back();
        recorder.add("advancedDisciplines");
    };
    StreamInterpreter interpreter(recorder.handlers);
    interpreter.interpretBytes(advanced(21, body));
    interpreter.feed(kMarker);
    // The one pair over the limit gives one error line, and it comes before the handler's call
    // because the whole list is read first.
    EXPECT_EQ(recorder.calls, (Calls{R"(appendText "CMD Error: 110\x0D" 0 1)", "advancedDisciplines", "serverReady"}));
    EXPECT_EQ(pairs, 512u);
    EXPECT_EQ(last.disciplineId, 512u);
    EXPECT_EQ(last.availableRound, 1511u);
}

TEST(StreamInterpreter, TextsLongerThanTheBufferAreReadToTheirEnd) {
    Recorder recorder;
    size_t length = 0;
    recorder.handlers.serverText = nullptr;
    // Keeps the length and writes no line, so serverText is missing from the expected calls below.
    recorder.handlers.serverText = [&](const ServerTextFields& f) { length = f.text.size(); };
    StreamInterpreter interpreter(recorder.handlers);
    // The second text consists of the marker letter. It is cut to 9000 bytes, and if the other
    // 1000 were not read as part of it, each would add another serverReady.
    interpreter.interpretBytes(cat({raw("D"), text(repeated(12000, 'w')), raw("5"), u16(10000), repeat(10000, 'B')}));
    interpreter.feed(kMarker);
    EXPECT_EQ(length, StreamInterpreter::kTextBufferSize);
    EXPECT_EQ(recorder.calls, (Calls{line("advisorNotice", repeated(9000, 'B')), "serverReady"}));
}

// The interpreter built without an argument uses the shared table from commandHandlers(). That
// table outlives the test, so it is emptied before and after.
TEST(StreamInterpreter, UsesTheGameTableAndCountsEveryByte) {
    resetCommandHandlers();
    int ready = 0;
    commandHandlers().serverReady = [&] { ++ready; };
    StreamInterpreter interpreter;
    interpreter.interpretBytes(cat({raw("D"), text("abc"), raw("B")}));
    EXPECT_EQ(ready, 1);
    // The letter D, three characters with their ending zero, and the letter B: 1 + 4 + 1 = 6.
    // Bytes of a command without a handler count too.
    EXPECT_EQ(interpreter.receivedByteCount(), 6u);
    // The handler holds a reference to the local ready, so it must leave the shared table before
    // this test returns. The checks above are EXPECT and not ASSERT, so this line is reached even
    // when one of them fails.
    resetCommandHandlers();
    EXPECT_FALSE(commandHandlers().serverReady);
}

}  // namespace
