#pragma once
// The server's creature letters (C M m c) written into the creature panel
// and the map cells it stands on, and the game hooks the panel answers
// (the ready letter, the end of a frame, the reset).
#include <cstdint>
#include <functional>

#include "game/core/protocol/handlers.h"

struct GameHooks;

// The sample a combat result's sound byte plays; 0 plays nothing.
uint16_t combatSoundSample(uint8_t soundByte);

// Fills the handlers of C, M, m and c. They act on the panel `creatureList()`
// names when the command arrives (none: the command is only read);
// `playSample` plays a sample of the "SNDS" section (unset: silence).
void installCreatureCommands(CommandHandlers& handlers, std::function<void(uint16_t sample)> playSample);

// refreshCreatures, clearCreatures and wakeCreatureRows, on the same panel.
void installCreatureHooks(GameHooks& hooks);
