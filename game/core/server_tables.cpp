/*
 * Stores and looks up what the server sends, in tables of fixed size. Where id 0 marks a free
 * entry, the lookups turn 0 away before they scan, since it would match the first free one; party
 * and arcane abilities are reached by index after a range check. The writers cut text, lists and
 * durations to what a table can hold.
 */
#include "game/core/server_tables.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

std::string_view boundedText(const char* text, size_t capacity) { return {text, strnlen(text, capacity)}; }

}  // namespace

// The capacity must be at least 1, since capacity - 1 would wrap at 0. With 20 bytes, a text of 25
// characters keeps 19 and field[19] becomes 0.
void copyTableText(char* field, size_t capacity, std::string_view text) {
    const size_t length = std::min(text.size(), capacity - 1);
    // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (length > 0) std::memcpy(field, text.data(), length);
    field[length] = 0;
}

namespace {

}  // namespace

std::string_view DisciplineRecord::nameText() const { return boundedText(name, sizeof name); }

const DisciplineRecord* ServerTables::findDiscipline(uint32_t id) const {
    if (id == 0) return nullptr;
    for (const DisciplineRecord& record : disciplineList)
        if (record.id == id) return &record;
    return nullptr;
}

DisciplineRecord* ServerTables::findDiscipline(uint32_t id) {
    return const_cast<DisciplineRecord*>(std::as_const(*this).findDiscipline(id));
}

const AdvancedDiscipline* ServerTables::findAdvancedDiscipline(uint32_t disciplineId) const {
    if (disciplineId == 0) return nullptr;
    for (const AdvancedDiscipline& pair : advancedDisciplines)
        if (pair.disciplineId == disciplineId) return &pair;
    return nullptr;
}

AdvancedDiscipline* ServerTables::findAdvancedDiscipline(uint32_t disciplineId) {
    return const_cast<AdvancedDiscipline*>(std::as_const(*this).findAdvancedDiscipline(disciplineId));
}

bool ServerTables::advancedDisciplineRound(uint32_t disciplineId, uint32_t& round) const {
    const AdvancedDiscipline* pair = findAdvancedDiscipline(disciplineId);
    if (!pair) return false;
    round = pair->availableRound;
    return true;
}

PartyAbilityLevel* ServerTables::findPartyAbility(uint32_t id) {
    return id < partyAbilities.size() ? &partyAbilities[id] : nullptr;
}

uint32_t* ServerTables::findArcaneAbility(uint32_t id) {
    // Ids 100 to 122 map to 0 to 22; 123 gives 23, the array's size, and is turned away.
    if (id < kFirstArcaneAbility || id - kFirstArcaneAbility >= arcaneAbilityLevels.size()) return nullptr;
    return &arcaneAbilityLevels[id - kFirstArcaneAbility];
}

bool ServerTables::addDiscipline(const DisciplineRecord& record) {
    // Records are added, never replaced: the same id sent twice takes two.
    for (DisciplineRecord& free : disciplineList) {
        if (free.id != 0) continue;
        free = record;
        free.name[sizeof free.name - 1] = 0;
        return true;
    }
    return false;
}

void ServerTables::setAdvancedDisciplines(const AdvancedDiscipline* pairs, size_t count) {
    // Clearing first keeps the tail of a longer earlier list from outliving a shorter one; pairs
    // must therefore not point into this table.
    advancedDisciplines.fill({});
    std::copy_n(pairs, std::min(count, advancedDisciplines.size()), advancedDisciplines.begin());
}

void ServerTables::setActiveEffect(uint8_t effectId, uint32_t disciplineId, uint32_t duration) {
    if (effectId == 0xFF) {
        activeEffects.fill({});
        return;
    }
    // A duration of 0x80000000 would turn negative in the cast, so it is stored as 2147483647.
    activeEffects[effectId] = {disciplineId, int32_t(std::min<uint32_t>(duration, INT32_MAX))};
}

void ServerTables::setPartyName(std::string_view name) {
    copyTableText(partyName, sizeof partyName, name);
}

std::string_view ServerTables::partyNameText() const { return boundedText(partyName, sizeof partyName); }
