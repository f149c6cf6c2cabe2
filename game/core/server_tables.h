#pragma once
// The game-state tables the server fills with its record-shaped packets:
// disciplines, advanced disciplines and their recharge rounds, active
// effects, equipment slot states, ability levels and points, the party. The
// application holds one; the character sheets, the HUD and the macro store
// read it. Each value has one home here; the windows that show a value read
// it from here rather than keeping a copy.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

// Copies the text into a zero-terminated field of `capacity` bytes, cut to fit.
void copyTableText(char* field, size_t capacity, std::string_view text);

// One discipline the character knows, as the server describes it. Free
// while its id is 0.
struct DisciplineRecord {
    static constexpr size_t kNameLimit = 79;
    uint32_t id = 0;
    uint32_t picture = 0;
    // Bit 0x02 is read by the macro store.
    uint32_t secondFlags = 0;
    uint32_t rechargeRounds = 0;
    // Kept as sent.
    uint32_t reserved = 0;
    // 0x01 sent at once, 0x04 aimed along a path, 0x08 aimed at a target,
    // 0x40 sent at once, 0x8000 never blinks in the effect list.
    uint32_t flags = 0;
    char name[kNameLimit + 1] = {};

    std::string_view nameText() const;
};

// An advanced discipline learned, and the round from which it may be used
// again: the recharge pairs. Free while its id is 0.
struct AdvancedDiscipline {
    uint32_t disciplineId = 0;
    uint32_t availableRound = 0;
};

// A discipline acting on the character for some rounds yet.
struct ActiveEffect {
    uint32_t discipline = 0;
    int32_t roundsLeft = 0;
};

// The state of one equipment slot: the discipline bound to it and when it
// may be used again.
struct SlotState {
    uint32_t disciplineId = 0;
    uint32_t secondValue = 0;
    uint32_t availableRound = 0;
    // Bit 0 outlines the slot's item in red, bits 0-1 a hand's.
    uint32_t flags = 0;
    uint32_t fifthValue = 0;
};

// Another player's equipment as the view-player window shows it.
struct ViewedPlayer {
    static constexpr size_t kNameLimit = 31;
    uint32_t value1 = 0;
    uint32_t value2 = 0;
    std::array<uint32_t, 19> itemCodes{};
    bool male = false;
    int8_t bodyKind = 0;
    char name[kNameLimit + 1] = {};
};

// Party abilities: ids 0..19 are their table positions.
struct PartyAbilityLevel {
    uint32_t level = 0;
    uint32_t activeLevel = 0;
};

// One member row of the party window.
struct PartyMember {
    static constexpr size_t kNameLimit = 31;
    uint32_t id = 0;
    char name[kNameLimit + 1] = {};
    uint8_t classMask = 0;
    uint8_t level = 0;
    uint8_t health = 0;
    uint8_t energy = 0;
};

// Calls into windows and stores that come later; empty ones do nothing.
// The tables are written before any of them is called.
struct ServerTableHooks {
    // A discipline learned gets its macro when it has none.
    std::function<void(uint32_t disciplineId)> addAdvancedDisciplineMacro;
    // Macros of advanced disciplines no longer in the table are disabled.
    std::function<void()> disableUnlistedAdvancedMacros;
    // Equipment slot 0..18 draws again (3 and 4 are the hands).
    std::function<void(int32_t slot)> redrawSlot;
    std::function<void()> showViewedPlayer;
    std::function<void(uint16_t sound)> playSound;
    std::function<void()> secondaryAbilitiesChanged;
    std::function<void()> clearScenarioItems;
    std::function<void(std::string_view text)> addScenarioItem;
    std::function<void()> addItemsMenu;
    std::function<void()> partyBarsChanged;
    std::function<void(uint32_t id)> partyAbilityChanged;
    std::function<void(uint32_t id)> arcaneAbilityChanged;
    std::function<void()> arcaneExperienceChanged;
    std::function<void()> partyNameChanged;
    std::function<void(int32_t index)> partyMemberChanged;
    // After the last member of a party packet.
    std::function<void()> partyMembersChanged;
};

struct ServerTables {
    static constexpr int kDisciplines = 512;
    static constexpr int kAdvancedDisciplines = 512;
    static constexpr int kActiveEffects = 256;
    static constexpr int kEquipmentSlots = 19;
    static constexpr int kAbilityLevels = 300;
    static constexpr int kPartyAbilities = 20;
    static constexpr uint32_t kFirstArcaneAbility = 100;
    static constexpr int kArcaneAbilities = 23;
    static constexpr int kPartyMembers = 20;
    static constexpr size_t kPartyNameLimit = 19;
    // The sound of new ability points to spend.
    static constexpr uint16_t kMorePointsSound = 4062;

    std::array<DisciplineRecord, kDisciplines> disciplineList{};
    std::array<AdvancedDiscipline, kAdvancedDisciplines> advancedDisciplines{};
    std::array<ActiveEffect, kActiveEffects> activeEffects{};
    std::array<SlotState, kEquipmentSlots> slotStates{};
    ViewedPlayer viewedPlayer;

    // One byte per quirk or focus id: its level; for a quirk that can be
    // switched, bit 7 is "enabled" and the low 7 bits the level.
    std::array<uint8_t, kAbilityLevels> abilityLevels{};
    uint32_t maxAbilityPoints = 0;
    uint32_t unspentAbilityPoints = 0;
    uint32_t primalPoints = 0;
    uint32_t arcanePoints = 0;
    // Set by the first ability packet; only later ones may sound.
    uint32_t abilityPointsKnown = 0;

    // The party window's leader gauge and points.
    uint32_t partyBarValue = 0;
    uint32_t partyLeaderPoints = 0;
    // A maximum of 0 (none sent yet) leaves the gauge empty.
    uint32_t partyBarMaximum = 0;
    std::array<PartyAbilityLevel, kPartyAbilities> partyAbilities{};

    uint32_t arcaneExperience = 0;
    uint32_t unspentArcanePoints = 0;
    // As the party's: 0 until the server sends one.
    uint32_t arcaneExperienceMaximum = 0;
    // Arcane abilities by id from kFirstArcaneAbility.
    std::array<uint32_t, kArcaneAbilities> arcaneAbilityLevels{};

    // Empty: not in a party.
    char partyName[kPartyNameLimit + 1] = {};
    std::array<PartyMember, kPartyMembers> partyMembers{};

    // The "Items" entry goes into the menu once while the program runs.
    bool itemsMenuAdded = false;

    ServerTableHooks hooks;

    // The first record of the discipline; null when absent (and for id 0).
    const DisciplineRecord* findDiscipline(uint32_t id) const;
    DisciplineRecord* findDiscipline(uint32_t id);
    // The first advanced-discipline pair of the discipline; null when absent.
    const AdvancedDiscipline* findAdvancedDiscipline(uint32_t disciplineId) const;
    AdvancedDiscipline* findAdvancedDiscipline(uint32_t disciplineId);
    bool hasAdvancedDiscipline(uint32_t disciplineId) const { return findAdvancedDiscipline(disciplineId); }
    // The round from which the discipline may be used again; false when it
    // is not learned.
    bool advancedDisciplineRound(uint32_t disciplineId, uint32_t& round) const;
    // The quirk's state byte; 0 for an id above 299.
    uint8_t quirkStateOf(uint32_t id) const { return id < abilityLevels.size() ? abilityLevels[id] : 0; }
    // The party ability of that id; null outside 0..19.
    PartyAbilityLevel* findPartyAbility(uint32_t id);
    // The level of the arcane ability of that id; null outside 100..122.
    uint32_t* findArcaneAbility(uint32_t id);

    // Adds a discipline description in the first free record; false when
    // all are taken (the description is dropped).
    bool addDiscipline(const DisciplineRecord& record);
    // Replaces the advanced disciplines learned; at most 512 are kept.
    void setAdvancedDisciplines(const AdvancedDiscipline* pairs, size_t count);
    // Effect id 255 clears every effect; a duration beyond the largest
    // count of rounds is kept as that count.
    void setActiveEffect(uint8_t effectId, uint32_t disciplineId, uint32_t duration);
    // At most 19 characters are kept; empty leaves the party.
    void setPartyName(std::string_view name);
    std::string_view partyNameText() const;
};
