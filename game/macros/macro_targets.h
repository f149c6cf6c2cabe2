#pragma once
// What the creature rows do with a macro that waits for a target: an armed
// macro, or a selected advanced-discipline macro clicked onto a foe, goes to
// the server aimed at the creature ("<command> at #<id>\r") and recharges,
// or runs in the client when its command begins with '~'; an ordinary
// selected macro fills the command line.
#include <cstdint>

// True when a macro was sent at the creature (the click is then done).
bool sendMacroAtCreature(uint32_t creatureId, bool attackable);
// The selected macro's command, null when none is selected.
const char* selectedMacroCommand();
// The pointer over a creature while a macro waits: "touch" for an armed
// one, "atkspell" for a selected macro with a spell picture, else "target".
const char* macroTargetCursor();
