#pragma once
// Quirks and foci: the secondary abilities a character buys a level at a
// time. Their definitions are built into the client as twelve tables; the
// server sends only the points and one state byte per id. Each record also
// holds the widgets of its row while a secondary abilities window shows it.
#include <cstddef>
#include <cstdint>

class GwLabel;
class GwPushButton;
class QuirkLabel;

constexpr uint32_t QUIRK_TOGGLEABLE = 0x1;
constexpr uint32_t QUIRK_PRIMAL = 0x2;
constexpr uint32_t QUIRK_GRANTED_ONLY = 0x8;
constexpr uint32_t QUIRK_HIDDEN_UNTIL_HELD = 0x10;
constexpr uint32_t QUIRK_ARCANE = 0x40;
// Name and description are stored as Base64 and shown decoded.
constexpr uint32_t QUIRK_BASE64 = 0x40000000;
// The record's row widgets are in its table's row column.
constexpr uint32_t QUIRK_ROWS_BUILT = 0x80000000;

// The enabled mark of a quirk that can be switched on and off.
constexpr uint8_t kQuirkEnabledBit = 0x80;
constexpr uint8_t kQuirkLevelBits = 0x7F;

struct Quirk {
    static constexpr size_t kNameSize = 80;
    static constexpr size_t kDescriptionSize = 256;
    static constexpr size_t kRequirementSize = 80;

    uint32_t id = 0;  // 0 ends a table
    char name[kNameSize] = {};
    char description[kDescriptionSize] = {};
    // Taken from the state byte on every refresh of the window.
    int32_t level = 0;
    int32_t maxLevel = 0;
    int32_t baseCost = 0;
    uint32_t requiredQuirk = 0;
    int32_t requiredQuirkLevel = 0;
    int32_t requiredLevel = 0;
    uint32_t flags = 0;
    // Levels from which the price doubles, quadruples, is ten times the base; 0 unused.
    int32_t costStep1 = 0;
    int32_t costStep2 = 0;
    int32_t costStep3 = 0;

    // Valid only while the window that built them exists.
    QuirkLabel* nameLabel = nullptr;
    GwLabel* levelLabel = nullptr;
    GwLabel* costLabel = nullptr;
    GwPushButton* buyButton = nullptr;

    // The price of the next level when the quirk stands at `currentLevel`.
    int32_t costAt(int32_t currentLevel) const;
    // The field, or its decoding into a buffer shared by all names (and one
    // shared by all descriptions), valid until the next decoding into it.
    const char* displayName() const;
    const char* displayDescription() const;

    bool isToggleable() const { return flags & QUIRK_TOGGLEABLE; }
    bool isPurchasable() const { return !(flags & QUIRK_GRANTED_ONLY); }
    bool isBuyableFromZero() const { return !(flags & QUIRK_HIDDEN_UNTIL_HELD); }
    bool hasRows() const { return flags & QUIRK_ROWS_BUILT; }
    // Always for a quirk that cannot be switched; else its enabled mark.
    bool isActive() const;

    // "No Requirements", or the level and quirk needed, with the switch
    // state of a toggleable quirk; at most 79 characters and a terminator.
    void requirementText(char* out) const;

    // The Buy button: one level more, paid from the quirk's pool.
    void buy();
    // A click on the name: switches a toggleable quirk on or off.
    void toggle();
};

// Each table ends with a record whose id is 0.
extern Quirk basicQuirkTable[10];
extern Quirk combatQuirkTable[8];
extern Quirk primalFocusTable[18];
extern Quirk arcaneFocusTable[8];
extern Quirk fighterQuirkTable[6];
extern Quirk martialArtistQuirkTable[13];
extern Quirk paladinQuirkTable[13];
extern Quirk mentalistQuirkTable[13];
extern Quirk healerQuirkTable[13];
extern Quirk thiefQuirkTable[13];
extern Quirk barbarianQuirkTable[13];
extern Quirk dualClassQuirkTable[13];
