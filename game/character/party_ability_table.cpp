/*
 * Holds the fixed list of party abilities as a compile-time array and hands it out as a read-only
 * view. The party ability window makes its rows from this table in order and uses each record's id
 * to find the level held in the server tables.
 */
#include "game/character/party_ability_table.h"

#include <array>

namespace {

// id, name, description, maximum level, base cost, cost step.
// clang-format off
constexpr std::array<PartyAbilityInfo, 20> kPartyAbilities{{
    {0, "Party Defense", "Increases party defensive ability", 30, 5, 10},
    {1, "Attack Bonus", "Increases party general melee ability", 30, 5, 10},
    {2, "Swing Bonus", "Increases party to-hit melee ability", 30, 5, 10},
    {3, "Shield Bonus", "Increases party shield blocking ability", 3, 20, 1},
    {4, "Armor Advantage", "Increases party armor blocks", 30, 5, 10},
    {5, "Weapon Blocking", "Increases party weapon blocks", 30, 5, 10},
    {6, "Healthy Advantage", "Increases party health", 30, 10, 20},
    {7, "Psionic Advantage", "Increases party energy", 30, 10, 20},
    {8, "Healthy Regen", "Increases party health regeneration", 20, 10, 10},
    {9, "Energy Regen", "Increases party energy regeneration", 20, 10, 10},
    {10, "Melee Damage", "Increases party melee damage", 30, 5, 10},
    {11, "Fire Damage", "Increases party fire damage", 30, 5, 10},
    {12, "Ice Damage", "Increases party ice damage", 30, 5, 10},
    {13, "Energy Damage", "Increases party energy damage", 30, 5, 10},
    {14, "Mental Damage", "Increases party ASSAULT based damage", 30, 5, 10},
    {15, "Melee Dampner", "Decreases melee damage inflicted on party members", 20, 5, 5},
    {16, "Fire Dampner", "Decreases fire damage inflicted on party members", 20, 5, 5},
    {17, "Ice Dampner", "Decreases ice damage inflicted on party members", 20, 5, 5},
    {18, "Energy Dampner", "Decreases energy damage inflicted on party members", 20, 5, 5},
    {19, "Mental Dampner", "Decreases ASSAULT based damage inflicted on party members", 20, 5, 5},
}};
// clang-format on

}  // namespace

// The array has static storage, so the span stays valid for the whole run. Rows pick their record
// by position, so a new record goes at the end with the next id, 20, to keep id and position
// equal.
std::span<const PartyAbilityInfo> partyAbilityTable() { return kPartyAbilities; }
