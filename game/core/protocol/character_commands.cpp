/*
 * Passes decoded character packets on to the game's dCharStat record, mostly one setter for each
 * packet. installCharacterCommands first links the record to the game's effect and discipline
 * tables, so that its setters can use them. The handlers read g->character at each packet, but the
 * links are made once, on the record present at installation; another record put in its place
 * would lack them.
 */
#include "game/core/protocol/character_commands.h"

#include <cstddef>

#include "game/core/call_hook.h"
#include "game/core/character_record.h"

namespace {

// The record reads the game's timed effects and discipline list for its
// effect row and redraws the status portrait through the game's hook.
void linkRecord(HalvrenGameState& game) {
    dCharStat& character = *game.character;
    character.timedEffects = game.tables.activeEffects.data();
    // The address and count are taken once, so activeEffects must keep its storage and size while
    // the record uses them.
    character.timedEffectCount = game.tables.activeEffects.size();
    HalvrenGameState* const g = &game;
    character.links.findDiscipline = [g](uint32_t id, EffectDiscipline& discipline) {
        const DisciplineRecord* record = g->tables.findDiscipline(id);
        // An unknown id leaves the caller's discipline untouched.
        if (!record) return false;
        discipline.name = std::string(record->nameText());
        discipline.picture = record->picture;
        discipline.flags = record->flags;
        return true;
    };
    // A redraw function that is already set is kept.
    if (!character.hud.redrawStatus) character.hud.redrawStatus = [g] { callHook(g->hooks.redrawStatus); };
}

}  // namespace

void installCharacterCommands(CommandHandlers& handlers, HalvrenGameState& game, CharacterCommandSeams seams) {
    linkRecord(game);
    HalvrenGameState* const g = &game;
    handlers.setHealth = [g](const NumberFields& f) { g->character->setHealth(f.value); };
    handlers.setEffectFlags = [g](const ByteFields& f) { g->character->setEffectFlags(f.value); };
    handlers.setExperience = [g](const ExperienceFields& f) { g->character->setExperience(f.value); };
    handlers.setEncumbrance = [g](const NumberFields& f) { g->character->setEncumbrance(f.value); };
    handlers.setEP = [g](const NumberFields& f) { g->character->setEP(f.value); };
    handlers.setLevel = [g](const NumberFields& f) { g->character->setLevel(f.value); };
    handlers.setMaxHealth = [g](const NumberFields& f) { g->character->setMaxHealth(f.value); };
    handlers.setMaxEP = [g](const NumberFields& f) { g->character->setMaxEP(f.value); };
    // The list's start and entries go straight to the seams given by the caller; only its end runs
    // a hook of the game.
    handlers.disciplinesBegin = seams.clearDisciplines;
    handlers.discipline = seams.addDisciplineMacro;
    handlers.disciplinesEnd = [g] { callHook(g->hooks.syncDisciplineMacros); };
    handlers.setFlagBytes = [g](const CharacterBytesFields& f) {
        for (size_t i = 0; i < f.bytes.size(); ++i) g->character->setFlagByte(i, f.bytes[i]);
    };
    // Sex and figure share one setter, told apart by its first argument.
    handlers.setSex = [g](const ByteFields& f) { g->character->setFigure(1, f.value); };
    handlers.setFigure = [g](const ByteFields& f) { g->character->setFigure(2, f.value); };
    // The training word is stored as the record's class mask.
    handlers.setTrainingField = [g](const WordFields& f) { g->character->setClassMask(f.value); };
    handlers.setStatBytes = [g](const CharacterBytesFields& f) {
        for (size_t i = 0; i < f.bytes.size(); ++i) g->character->setEffectByte(i, f.bytes[i]);
    };
    handlers.setName = [g](const CharacterNameFields& f) { g->character->setName(f.name); };
    // Despite the handler's name, this byte sets the picture variant and leaves the effect flags
    // alone.
    handlers.setEffectFlagsExtra = [g](const ByteFields& f) { g->character->setPictureVariant(f.value); };
    handlers.playerPicture = [g](const WordFields& f) { g->character->setPlayerPicture(f.value); };
}
