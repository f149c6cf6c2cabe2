#pragma once
// The decoded fields of the server's command letters and advanced packets,
// one struct per shape. The interpreter fills them and hands them to the
// handler of the command; texts and byte records point into the
// interpreter's buffers and are valid only during that call.
//
// Every index here has been checked where it was decoded: hexes lie in
// 0..80, grid cells in 0..120, creature rows in 0..25 and so on, as each
// field says. Nothing that arrives out of range reaches a handler unless the
// field says how it is marked.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

// The 9x9 map and its 11x11 auto-tile grid.
inline constexpr int32_t kMapHexes = 81;
inline constexpr int32_t kGridCells = 121;
inline constexpr int32_t kCreatureRows = 26;

// --- Text, advisor, sound, round and reset ---------------------------------

// `D`: the server's text, without its closing 0.
struct ServerTextFields {
    std::string_view text;
};

// `d`: the catalogue entry the message uses (the received number minus one,
// modulo 256).
struct CatalogueMessageFields {
    uint8_t entry = 0;
};

// `d`: one argument byte; the closing 0 is passed too and ends the message.
struct CatalogueArgumentFields {
    uint8_t argument = 0;
};

// `0`: a hand letter and the price of what it holds.
struct PriceFields {
    char hand = 0;
    uint32_t price = 0;
};

// `1`: printable bytes only, at most 1020 of them.
struct AdvisorTextFields {
    std::string_view text;
};

// `5`: the notice's bytes (zeros included), at most the buffer's 9000.
struct AdvisorNoticeFields {
    std::string_view text;
};

// `6`: the code of a canned advice.
struct CannedAdviceFields {
    uint16_t code = 0;
};

// `7`: mode 0 (look) or 1 (object picture); other modes carry no text and
// reach no handler. At most 1020 bytes of text are kept.
struct AdvisorLookFields {
    uint8_t mode = 0;
    uint16_t picture = 0;
    std::string_view text;
};

// `8`: the advertisement flags; its two texts are read and dropped.
struct AdvertisementFields {
    uint8_t flags = 0;
};

// `S`: kind 0 is a sound effect, any other kind area music.
struct SoundFields {
    uint8_t kind = 0;
    uint16_t id = 0;
    uint8_t x = 0;
    int8_t y = 0;
    int8_t z = 0;
};

// `R`: the round that opens the update frame.
struct RoundFields {
    uint32_t round = 0;
};

// `r`: the end of the update frame, with what changed inside it.
struct FrameEndFields {
    bool mapChanged = false;
    bool lightChanged = false;
};

// --- Map ---------------------------------------------------------------------

// One hex (0..80) and a picture or object code.
struct HexPictureFields {
    int32_t hex = 0;
    uint16_t picture = 0;
};

// One hex (0..80).
struct HexFields {
    int32_t hex = 0;
};

// `W` and `w`: a cell of the wall grid (0..120) and its map hex, -1 for a
// cell of the grid's border. `w` carries picture 0.
struct WallFields {
    int32_t cell = 0;
    int32_t hex = -1;
    uint16_t picture = 0;
};

// `X` and `x`: a cell of the 11 x 11 effect grid (0..120). `x` carries picture 0.
struct EffectFields {
    int32_t cell = 0;
    uint16_t picture = 0;
};

// `o`: the wall value of a hex.
struct WallValueFields {
    int32_t hex = 0;
    uint8_t value = 0;
};

// `h`: the flag byte of every hex, in hex order.
struct HexFlagsFields {
    std::span<const uint8_t, kMapHexes> flags;
};

// `9`: the whole light record (81 ambient bytes, the segment count, 4 bytes a
// segment, the light count, 6 bytes a light).
struct LightRecordFields {
    std::span<const uint8_t> record;
    uint8_t segments = 0;
    uint8_t lights = 0;
};

// --- Creatures and combat ----------------------------------------------------

// `C`: a full creature record for row `slot` (0..25).
struct CreatureFields {
    int32_t slot = 0;
    int32_t hex = 0;
    uint16_t picture = 0;
    int8_t facing = 0;
    int32_t number1 = 0;
    int32_t number2 = 0;
    uint16_t itemA = 0;
    uint16_t itemB = 0;
    uint16_t itemC = 0;
    uint8_t kind = 0;
    uint8_t sex = 0;
    uint16_t flags = 0;
    // At most 15 characters, up to the first 0.
    std::string_view name;
};

// `C` with hex byte 0: the row (0..25) is emptied.
struct CreatureSlotFields {
    int32_t slot = 0;
};

// `M`: one record of a batch; both rows lie in 0..25.
struct CreatureMoveFields {
    int32_t fromRow = 0;
    int32_t toRow = 0;
    int32_t hex = 0;
    uint16_t picture = 0;
    int32_t number1 = 0;
    int32_t number2 = 0;
    int8_t facing = 0;
};

// `m`: the id of the creature in a row (0..25).
struct CreatureIdFields {
    int32_t row = 0;
    uint32_t id = 0;
};

// `c`: a combat result. `sound` and `idB` are sent only with kind 1 and are
// 0 otherwise.
struct CombatResultFields {
    uint8_t kind = 0;
    uint8_t sound = 0;
    uint32_t idA = 0;
    uint32_t idB = 0;
    uint8_t result = 0;
};

// --- Character fields --------------------------------------------------------

// A decimal or small-number field of the character record.
struct NumberFields {
    int32_t value = 0;
};

// A raw byte field of the character record.
struct ByteFields {
    uint8_t value = 0;
};

// `F` '(': the experience.
struct ExperienceFields {
    double value = 0;
};

// `F` '.': one known discipline: its name (at most 63 characters), number,
// flag byte and id (107 minus the entry's last byte, 0..127).
struct DisciplineEntryFields {
    std::string_view name;
    int32_t number = 0;
    int8_t flags = 0;
    int32_t id = 0;
};

// `F` '/' (100 flag bytes) and 'E' (32 stat bytes).
struct CharacterBytesFields {
    std::span<const uint8_t> bytes;
};

// `F` '0'..'>': the item of equipment slot 0..14.
struct EquipmentFields {
    int32_t slot = 0;
    uint16_t itemCode = 0;
};

// `F` 'F': the name, up to the first 0 of its 15 bytes.
struct CharacterNameFields {
    std::string_view name;
};

// `f`: the item in hand 1 (right) or 2 (left).
struct HandItemFields {
    int32_t hand = 0;
    uint16_t itemCode = 0;
};

// `P` and `F` 'D': one 16-bit value.
struct WordFields {
    uint16_t value = 0;
};

// --- Items, lists, shop, bank, quester and training ---------------------------

// `O` kinds 1 to 4: one slot record. `slot` is the received slot number
// minus one (0..254); `inventorySlot` is the inventory slot it addresses, or
// -1 when the slot lies outside the container.
struct ContainerSlotFields {
    uint8_t kind = 0;
    int32_t slot = 0;
    int32_t inventorySlot = -1;
    uint16_t itemCode = 0;
};

// `O` kinds 5, 6 and 9 to 13: a number field.
struct ContainerNumberFields {
    uint8_t kind = 0;
    int32_t value = 0;
};

// `L` and `l`: which list (1 = the ground, anything else the counter).
struct ListFields {
    uint8_t list = 0;
};

// `l`: the list and the pile whose items follow.
struct ItemListFields {
    uint8_t list = 0;
    uint8_t pile = 0;
};

// `L`: one category row.
struct CategoryFields {
    uint8_t pileIndex = 0;
    uint16_t itemCode = 0;
    uint8_t count = 0;
};

// `l`: one item row.
struct ItemRowFields {
    uint16_t itemCode = 0;
    uint8_t count = 0;
};

// `p`: one entry of the shop stock.
struct StockFields {
    uint16_t itemCode = 0;
    uint32_t price = 0;
};

// `Q`: the conversation, before its answers.
struct QuesterFields {
    uint8_t answerCount = 0;
    uint32_t number1 = 0;
    uint32_t number2 = 0;
    std::string_view text1;
    std::string_view text2;
};

// `Q`: answer `index` (from 0).
struct QuesterAnswerFields {
    int32_t index = 0;
    std::string_view text;
};

// `2`: the training record; `value` is its first four bytes, high first.
struct TrainingFields {
    uint32_t value = 0;
    std::span<const uint8_t, 64> bytes;
};

// `3`: one training value, whole + hundredths / 100.
struct TrainingValueFields {
    uint8_t row = 0;
    int8_t whole = 0;
    int8_t hundredths = 0;
    float value = 0;
};

// --- Advanced packets --------------------------------------------------------

// Type 0: brewery slot 0..9.
struct BrewSlotFields {
    int32_t slot = 0;
    uint16_t itemCode = 0;
};

// Type 20: one discipline description; the name has at most 79 characters.
struct DisciplineDescriptionFields {
    uint32_t id = 0;
    std::array<uint32_t, 5> values{};
    std::string_view name;
};

// Type 21: one advanced discipline learned.
struct AdvancedDisciplinePair {
    uint32_t disciplineId = 0;
    uint32_t availableRound = 0;
};

// Type 21: the whole table, at most 512 pairs in the order received.
struct AdvancedDisciplinesFields {
    std::span<const AdvancedDisciplinePair> pairs;
};

// Type 22: effect id 0xFF clears every active effect.
struct ActiveEffectFields {
    uint8_t effectId = 0;
    uint32_t disciplineId = 0;
    uint32_t duration = 0;
};

// Type 23: the state of equipment slot 0..18.
struct SlotStateFields {
    int32_t slot = 0;
    uint32_t a = 0;
    uint32_t b = 0;
    uint32_t c = 0;
    uint8_t d = 0;
    uint8_t e = 0;
};

// Type 24: another player's equipment.
struct ViewPlayerFields {
    uint32_t value1 = 0;
    uint32_t value2 = 0;
    std::array<uint32_t, 19> itemCodes{};
    uint8_t sex = 0;
    int8_t bodyKind = 0;
    // Up to the first 0 of its 15 bytes.
    std::string_view name;
};

// Type 25: ability points and the 300 ability levels.
struct SecondaryAbilitiesFields {
    uint16_t maximumPoints = 0;
    uint8_t unspentPoints = 0;
    uint8_t primalPoints = 0;
    uint8_t arcanePoints = 0;
    std::span<const uint8_t, 300> levels;
};

// Type 26.
struct BrewEnableFields {
    bool allowed = false;
};

// Type 28: one row of the scenario item list, at most 255 characters.
struct ScenarioItemFields {
    std::string_view text;
};

// Type 31.
struct PartyBarsFields {
    uint32_t barValue = 0;
    uint32_t leaderPoints = 0;
    uint32_t barMaximum = 0;
};

// Type 32.
struct PartyAbilityFields {
    uint32_t id = 0;
    uint32_t level = 0;
    uint32_t secondValue = 0;
};

// Type 35.
struct ArcaneAbilityFields {
    uint32_t id = 0;
    uint32_t level = 0;
};

// Type 36.
struct ArcaneExperienceFields {
    uint32_t experience = 0;
    uint32_t unspentPoints = 0;
    uint32_t maximum = 0;
};

// Type 100: the party's name, at most 19 characters; empty = no party.
struct PartyNameFields {
    std::string_view name;
};

// Type 100: one party member (index 0..19). Only the fields whose bit is
// set in `mask` were sent; the others are 0 or empty.
struct PartyMemberFields {
    enum : uint8_t {
        kValue = 0x01,
        kName = 0x02,
        kClassMask = 0x04,
        kLevel = 0x08,
        kHealth = 0x10,
        kEnergy = 0x20,
    };
    int32_t index = 0;
    uint8_t mask = 0;
    uint32_t value = 0;
    // At most 31 characters.
    std::string_view name;
    uint8_t classMask = 0;
    uint8_t level = 0;
    uint8_t health = 0;
    uint8_t energy = 0;
};
