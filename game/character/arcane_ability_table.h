#pragma once
// The arcane abilities a character may buy, compiled into the client, and
// the price rule they share with the party abilities. The levels bought are
// the server's and live in ServerTables; these records never change.
#include <cstdint>
#include <span>
#include <string>

// The price of the next level: (level / step + 1) x base. A step of 0 or
// below prices every level at the base (nothing to divide by), a level below
// 0 prices as level 0, and a price past the 32-bit range is held at its top.
int32_t abilityLevelCost(int32_t level, int32_t baseCost, int32_t costStep);

// What every ability record holds, arcane or party: a level is bought at
// the shared price rule up to the maximum.
struct AbilityInfo {
    int32_t id;
    const char* name;
    const char* description;
    int32_t maxLevel;
    int32_t baseCost;
    int32_t costStep;

    int32_t cost(int32_t level) const { return abilityLevelCost(level, baseCost, costStep); }
};

struct ArcaneAbilityInfo : AbilityInfo {
    // One class bit in common with the mask suffices.
    static constexpr uint32_t kAnySharedClass = 1u << 0;
    // The name and description are stored in Base64.
    static constexpr uint32_t kBase64Texts = 1u << 30;

    uint32_t requiredLevel;
    // 0: every class. Bits 1 Fighter, 2 Mentalist, 4 Martial Artist, 8
    // Healer, 16 Thief, 32 Paladin, 64 Barbarian, 128 Ninja.
    uint32_t classMask;
    uint32_t flags;

    // Open to every class, or the character's mask equals the record's, or
    // shares a bit with it when the record allows that.
    bool classAllowed(uint32_t characterClass) const;
    // The class rule and a character level of at least the required one; a
    // level below 0 never qualifies.
    bool meetsRequirements(uint32_t characterClass, int32_t characterLevel) const;
    std::string displayName() const;
    std::string displayDescription() const;
    // "<description>. Requires Level <n>." for encoded records with a level
    // to reach, else the description alone.
    std::string tooltipText() const;
};

// The 23 records, ids 100 to 122, in the order the window lists them.
std::span<const ArcaneAbilityInfo> arcaneAbilityTable();
// The record of that id; null for none.
const ArcaneAbilityInfo* findArcaneAbilityInfo(int32_t id);
