/*
 * Turns a click on a creature into a macro run, reading the armed and selected macro numbers from
 * the shared store. The armed macro goes first, whatever the creature; the selected one needs an
 * attackable creature and a high enough discid. Both end in sendAt, which tries the client before
 * the server.
 */
#include "game/macros/macro_targets.h"

#include <cstdio>

#include "game/core/game_state.h"
#include "game/core/macro_store.h"
#include "game/core/server_sends.h"

namespace {

constexpr uint32_t kFirstAdvancedDiscipline = 256;
constexpr uint32_t kFirstSpellPicture = 2560;

const MacroRecord* macroAt(int32_t index) {
    return index >= 0 && index < HalvCharacter::kMacros ? &g_MacroStore.macros[size_t(index)] : nullptr;
}

// A '~' command runs in the client, unsent and without a recharge, as from
// the macro's palette button.
void sendAt(const MacroRecord& macro, uint32_t creatureId) {
    if (runClientMacroCommand(macro.command)) return;
    // The longest text fits: 81 command bytes, 5 for " at #", 10 digits and the final zero make 97
    // of 113.
    char text[sizeof macro.command + 32];
    std::snprintf(text, sizeof text, "%.*s at #%u", int(sizeof macro.command), macro.command, creatureId);
    // A refused command leaves the macro enabled and starts no recharge.
    if (sendCommand(g_MacroStore.context.game, text) == SendResult::Refused) return;
    disableDisciplineMacro(macro.discid);
    startDisciplineRecharge(macro);
}

}  // namespace

bool sendMacroAtCreature(uint32_t creatureId, bool attackable) {
    HalvCharacter& store = g_MacroStore;
    if (const MacroRecord* armed = macroAt(store.armedMacro)) {
        // Disarmed before sending, so one arming serves one click, even a refused one.
        store.armedMacro = -1;
        sendAt(*armed, creatureId);
        return true;
    }
    const MacroRecord* selected = macroAt(store.selectedMacro);
    if (attackable && selected && selected->name[0] && selected->discid >= kFirstAdvancedDiscipline) {
        sendAt(*selected, creatureId);
        return true;
    }
    return false;
}

const char* selectedMacroCommand() {
    const MacroRecord* selected = macroAt(g_MacroStore.selectedMacro);
    return selected && selected->name[0] ? selected->command : nullptr;
}

const char* macroTargetCursor() {
    if (macroAt(g_MacroStore.armedMacro)) return "touch";
    const MacroRecord* selected = macroAt(g_MacroStore.selectedMacro);
    return selected && selected->name[0] && selected->icon >= kFirstSpellPicture ? "atkspell" : "target";
}
