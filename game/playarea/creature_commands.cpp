/*
 * Connects the server's creature commands and the game's hooks to the creature panel, and picks
 * the sound of a combat result. Each handler asks `creatureList()` for the panel when it runs and
 * does nothing to it when there is none, so installing may come before the panel exists and no
 * pointer to it is kept.
 */
#include "game/playarea/creature_commands.h"

#include <array>
#include <utility>

#include "game/core/game_state.h"
#include "game/playarea/creature_table.h"

namespace {

constexpr uint8_t kSoundWithResult = 1;
// A combat result with sound animates the second creature with this kind.
constexpr uint8_t kStruckKind = 18;
constexpr uint16_t kFirstCombatSample = 3000;
constexpr uint16_t kLastCombatSample = 3040;

// Samples by sound byte 0..104; 0 plays nothing. 30400 lies outside the
// combat samples and plays nothing either.
constexpr std::array<uint16_t, 105> kCombatSounds = [] {
    std::array<uint16_t, 105> t{};
    const std::pair<int, uint16_t> entries[] = {
        {3, 3023},  {6, 3013},  {7, 3017},  {8, 3027},  {9, 3017},   {10, 3017},  {12, 3003}, {13, 3038},
        {15, 3038}, {16, 3013}, {17, 3018}, {18, 3015}, {19, 3000},  {21, 3018},  {22, 3023}, {24, 3018},
        {28, 3023}, {29, 3017}, {30, 3023}, {31, 3012}, {38, 3039},  {39, 3017},  {42, 3005}, {43, 3001},
        {51, 3023}, {52, 3023}, {66, 3039}, {89, 3020}, {90, 30400}, {91, 30400}, {92, 3006}, {104, 3019}};
    for (const auto& [index, sample] : entries) t[size_t(index)] = sample;
    for (int index = 95; index <= 103; ++index) t[size_t(index)] = 3033;
    return t;
}();

}  // namespace

// Gives 0, meaning silence, for a byte past the table, an unlisted byte or a sample outside 3000
// to 3040. Byte 6 gives 3013 and byte 97 gives 3033, while byte 90 holds 30400 and gives 0.
uint16_t combatSoundSample(uint8_t soundByte) {
    if (soundByte >= kCombatSounds.size()) return 0;
    const uint16_t sample = kCombatSounds[soundByte];
    return sample >= kFirstCombatSample && sample <= kLastCombatSample ? sample : 0;
}

void installCreatureCommands(CommandHandlers& handlers, std::function<void(uint16_t sample)> playSample) {
    handlers.creature = [](const CreatureFields& f) {
        if (creatureTable* table = creatureList()) table->fillCreatureRow(f);
    };
    handlers.removeCreature = [](const CreatureSlotFields& f) {
        if (creatureTable* table = creatureList()) table->removeCreatureRow(f.slot);
    };
    handlers.creatureBatchBegin = [] {
        if (creatureTable* table = creatureList()) table->snapshotCreatureRows();
    };
    handlers.creatureMove = [](const CreatureMoveFields& f) {
        if (creatureTable* table = creatureList()) table->moveCreatureRow(f);
    };
    handlers.creatureId = [](const CreatureIdFields& f) {
        if (creatureTable* table = creatureList()) table->setCreatureId(f.row, f.id);
    };
    // The handler owns `playSample`, which may be empty. Kind 1 plays its sound even without a
    // panel and animates creature `idB` with the fixed kind 18; any other kind is silent and
    // animates `idA` with the result the server sent.
    handlers.combatResult = [play = std::move(playSample)](const CombatResultFields& f) {
        creatureTable* table = creatureList();
        if (f.kind == kSoundWithResult) {
            if (const uint16_t sample = combatSoundSample(f.sound); sample && play) play(sample);
            if (table) table->showResultAnim(f.idB, kStruckKind);
            return;
        }
        if (table) table->showResultAnim(f.idA, f.result);
    };
}

void installCreatureHooks(GameHooks& hooks) {
    hooks.refreshCreatures = [] {
        if (creatureTable* table = creatureList()) table->refresh();
    };
    hooks.clearCreatures = [] {
        if (creatureTable* table = creatureList()) table->clear();
    };
    // Runs without a panel check here, unlike the two hooks above, because it calls a free
    // function and not a method of the panel.
    hooks.wakeCreatureRows = [] { wakeCreatureRows(); };
}
