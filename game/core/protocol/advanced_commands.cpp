/*
 * Takes the decoded fields of advanced packets, stores them in the game's ServerTables and runs
 * the hooks that show the change. installAdvancedCommands sets lambdas that hold bare pointers to
 * the game or its tables, and the longer jobs go to the helpers above it. Hooks are looked up when
 * a packet arrives, so connectAdvancedCommandServices may run before or after the handlers are
 * installed. It sets only the sound, scenario list and menu hooks.
 */
#include "game/core/protocol/advanced_commands.h"

#include <memory>
#include <string>
#include <vector>

#include "game/core/call_hook.h"
#include "game/core/archive_sections.h"
#include "game/core/sound_cache.h"
#include "toolkit/callbacks.h"
#include "toolkit/menus.h"
#include "toolkit/scroll_box.h"

namespace {

// The five values follow the id in packet order, so the word at byte 4 of the record becomes the
// picture and the one at byte 20 becomes flags, while secondFlags comes from byte 8.
void addDisciplineDescription(ServerTables& tables, const DisciplineDescriptionFields& fields) {
    DisciplineRecord record;
    record.id = fields.id;
    record.picture = fields.values[0];
    record.secondFlags = fields.values[1];
    record.rechargeRounds = fields.values[2];
    record.reserved = fields.values[3];
    record.flags = fields.values[4];
    copyTableText(record.name, sizeof record.name, fields.name);
    // A full list drops the description.
    tables.addDiscipline(record);
}

// The reader keeps up to 512 pairs; those beyond kAdvancedDisciplines are dropped here. The table
// is written before the hooks run, so that they find the new list.
void replaceAdvancedDisciplines(ServerTables& tables, const AdvancedDisciplinesFields& fields) {
    std::array<AdvancedDiscipline, ServerTables::kAdvancedDisciplines> pairs{};
    const size_t count = std::min(fields.pairs.size(), pairs.size());
    for (size_t i = 0; i < count; ++i) pairs[i] = {fields.pairs[i].disciplineId, fields.pairs[i].availableRound};
    tables.setAdvancedDisciplines(pairs.data(), count);
    // An id of 0 stays in the table but gets no macro; an id listed twice calls the hook twice.
    for (size_t i = 0; i < count; ++i)
        if (pairs[i].disciplineId != 0) callHook(tables.hooks.addAdvancedDisciplineMacro, pairs[i].disciplineId);
    // Runs after the additions, and for an empty list too, when no macro was added at all.
    callHook(tables.hooks.disableUnlistedAdvancedMacros);
}

void setViewedPlayer(ServerTables& tables, const ViewPlayerFields& fields) {
    ViewedPlayer& player = tables.viewedPlayer;
    player.value1 = fields.value1;
    player.value2 = fields.value2;
    player.itemCodes = fields.itemCodes;
    // Any byte but a capital M counts as not male, a zero byte included.
    player.male = fields.sex == 'M';
    player.bodyKind = fields.bodyKind;
    copyTableText(player.name, sizeof player.name, fields.name);
    callHook(tables.hooks.showViewedPlayer);
}

void setSecondaryAbilities(ServerTables& tables, const SecondaryAbilitiesFields& fields) {
    // The first packet only tells what there is; later ones sound when a
    // pool grew.
    const bool grew = tables.abilityPointsKnown &&
                      (fields.unspentPoints > tables.unspentAbilityPoints ||
                       fields.primalPoints > tables.primalPoints || fields.arcanePoints > tables.arcanePoints);
    // From here on the old counts are lost, so the comparison above has to come first. Going from
    // 4 unspent and 2 primal points to 3 and 3 still counts as growth, because one larger pool is
    // enough.
    tables.maxAbilityPoints = fields.maximumPoints;
    tables.unspentAbilityPoints = fields.unspentPoints;
    tables.primalPoints = fields.primalPoints;
    tables.arcanePoints = fields.arcanePoints;
    tables.abilityPointsKnown = 1;
    if (grew) callHook(tables.hooks.playSound, ServerTables::kMorePointsSound);
    // Copies all 300 levels without a check, so abilityLevels must have room for them. The sound
    // hook above runs with the new points but the old levels.
    std::copy(fields.levels.begin(), fields.levels.end(), tables.abilityLevels.begin());
    callHook(tables.hooks.secondaryAbilitiesChanged);
}

// Merges one record into the table: a field whose mask bit is clear keeps its earlier value, so a
// packet can change health alone. The hook runs even when the mask names nothing.
void setPartyMember(ServerTables& tables, const PartyMemberFields& fields) {
    if (fields.index < 0 || fields.index >= ServerTables::kPartyMembers) return;
    PartyMember& member = tables.partyMembers[size_t(fields.index)];
    if (fields.mask & PartyMemberFields::kValue) member.id = fields.value;
    if (fields.mask & PartyMemberFields::kName) copyTableText(member.name, sizeof member.name, fields.name);
    if (fields.mask & PartyMemberFields::kClassMask) member.classMask = fields.classMask;
    if (fields.mask & PartyMemberFields::kLevel) member.level = fields.level;
    if (fields.mask & PartyMemberFields::kHealth) member.health = fields.health;
    if (fields.mask & PartyMemberFields::kEnergy) member.energy = fields.energy;
    callHook(tables.hooks.partyMemberChanged, fields.index);
}

}  // namespace

void installAdvancedCommands(CommandHandlers& handlers, HalvrenGameState& game) {
    HalvrenGameState* const g = &game;
    ServerTables* const t = &game.tables;
    handlers.disciplineDescription = [t](const DisciplineDescriptionFields& f) { addDisciplineDescription(*t, f); };
    handlers.advancedDisciplines = [t](const AdvancedDisciplinesFields& f) { replaceAdvancedDisciplines(*t, f); };
    handlers.activeEffect = [g](const ActiveEffectFields& f) {
        g->tables.setActiveEffect(f.effectId, f.disciplineId, f.duration);
        // Id 0xFF is passed to the table as well, but does not refresh the effect list.
        if (f.effectId != 0xFF) g->character->refreshEffectList();
    };
    handlers.slotState = [t](const SlotStateFields& f) {
        // A negative slot turned into size_t would index far past the array, so both ends are
        // tested before the cast.
        if (f.slot < 0 || f.slot >= ServerTables::kEquipmentSlots) return;
        t->slotStates[size_t(f.slot)] = {f.a, f.b, f.c, f.d, f.e};
        callHook(t->hooks.redrawSlot, f.slot);
    };
    handlers.viewPlayer = [t](const ViewPlayerFields& f) { setViewedPlayer(*t, f); };
    handlers.secondaryAbilities = [t](const SecondaryAbilitiesFields& f) { setSecondaryAbilities(*t, f); };
    handlers.scenarioItemsBegin = [t] { callHook(t->hooks.clearScenarioItems); };
    handlers.scenarioItem = [t](const ScenarioItemFields& f) { callHook(t->hooks.addScenarioItem, f.text); };
    handlers.itemsMenu = [t] {
        // Without a hook the flag stays false, so a later packet can still add the entry; once it
        // is set, repeated packets add nothing.
        if (t->itemsMenuAdded || !t->hooks.addItemsMenu) return;
        t->itemsMenuAdded = true;
        t->hooks.addItemsMenu();
    };
    handlers.partyBars = [t](const PartyBarsFields& f) {
        t->partyBarValue = f.barValue;
        t->partyLeaderPoints = f.leaderPoints;
        t->partyBarMaximum = f.barMaximum;
        callHook(t->hooks.partyBarsChanged);
    };
    handlers.partyAbility = [t](const PartyAbilityFields& f) {
        // An id the table does not know is dropped without running the hook; a known one is
        // overwritten in place through the pointer.
        PartyAbilityLevel* ability = t->findPartyAbility(f.id);
        if (!ability) return;
        *ability = {f.level, f.secondValue};
        callHook(t->hooks.partyAbilityChanged, f.id);
    };
    handlers.arcaneAbility = [t](const ArcaneAbilityFields& f) {
        uint32_t* level = t->findArcaneAbility(f.id);
        if (!level) return;
        *level = f.level;
        callHook(t->hooks.arcaneAbilityChanged, f.id);
    };
    handlers.arcaneExperience = [t](const ArcaneExperienceFields& f) {
        t->arcaneExperience = f.experience;
        // Kept apart from arcanePoints, which the secondary-abilities packet sets.
        t->unspentArcanePoints = f.unspentPoints;
        t->arcaneExperienceMaximum = f.maximum;
        callHook(t->hooks.arcaneExperienceChanged);
    };
    handlers.partyName = [t](const PartyNameFields& f) {
        t->setPartyName(f.name);
        callHook(t->hooks.partyNameChanged);
    };
    handlers.partyMember = [t](const PartyMemberFields& f) { setPartyMember(*t, f); };
    handlers.partyMembersEnd = [t] { callHook(t->hooks.partyMembersChanged); };
}

void connectAdvancedCommandServices(HalvrenGameState& game, const AdvancedCommandServices& services) {
    ServerTableHooks& hooks = game.tables.hooks;
    if (SoundCache* sounds = services.sounds) {
        hooks.playSound = [sounds](uint16_t sound) {
            // The section is looked up at each sound, not when the hook is made, so it follows the
            // archive base of that moment.
            const int32_t section = GameArchiveSections::of(g_ArchiveSections.base, kBaseArchiveTags, "SNDS");
            sounds->play(sound, section, 0, 0);
        };
    }
    if (GwScrollBox* list = services.scenarioList) {
        // The box lists rows without owning them: they live here until the
        // next list replaces them.
        auto rows = std::make_shared<std::vector<std::unique_ptr<GwScrollText>>>();
        // Each list the server sends is a new one whose first row is chosen:
        // it starts at its top, and the old rows leave the screen even when
        // no row follows.
        hooks.clearScenarioItems = [list, rows] {
            // The box must let go of its row pointers before rows->clear() destroys the objects
            // they point to.
            list->RemoveAllItems();
            rows->clear();
            list->ScrollTo(-1, 0);
            if (list->IsShowing()) list->Refresh();
        };
        // Both hooks share the row vector, which lives until the last of them is replaced or
        // destroyed; the box must list no rows by then.
        hooks.addScenarioItem = [list, rows](std::string_view text) {
            // A string_view need not end in a zero, which the c_str() below has to supply.
            const std::string copy(text);
            rows->push_back(std::make_unique<GwScrollText>(copy.c_str()));
            // The pointer stays valid as the vector grows, since growth moves the unique_ptrs and
            // not the rows.
            list->AddItem(rows->back().get());
            if (list->IsShowing()) list->Refresh();
        };
    }
    if (GwPulldownMenu* menu = services.showMenu) {
        // The function pointer is copied into the hook, so the services struct may go out of scope
        // after this call.
        hooks.addItemsMenu = [menu, show = services.showItems] { menu->AddItem("Items", new GwGenericCallBack(show)); };
    }
}
