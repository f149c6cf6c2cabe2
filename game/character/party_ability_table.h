#pragma once
// The party abilities a leader may buy, compiled into the client. Their ids
// are their positions; the levels bought and in force are the server's and
// live in ServerTables.
#include <cstdint>
#include <span>

#include "game/character/arcane_ability_table.h"

// A party record is the plain ability record: no class or level rule.
using PartyAbilityInfo = AbilityInfo;

// The 20 records, ids 0 to 19.
std::span<const PartyAbilityInfo> partyAbilityTable();
