#pragma once
// The party abilities a leader may buy, compiled into the client. Their ids
// are their positions; the levels bought and in force are the server's and
// live in ServerTables.
#include <cstdint>
#include <span>

#include "game/character/arcane_ability_table.h"

struct PartyAbilityInfo {
    int32_t id;
    const char* name;
    const char* description;
    int32_t maxLevel;
    int32_t baseCost;
    int32_t costStep;

    int32_t cost(int32_t level) const { return abilityLevelCost(level, baseCost, costStep); }
};

// The 20 records, ids 0 to 19.
std::span<const PartyAbilityInfo> partyAbilityTable();
