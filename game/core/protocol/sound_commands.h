#pragma once
// What the game does with the server's sound letter: a sound effect, or the
// music of the area the player has entered; and the sound part of the end of
// play.
#include "game/core/game_state.h"
#include "game/core/protocol/handlers.h"

class SoundCache;

// Fills the sound handler of the table and the stop-sound hook of the game;
// both act on `game` and `sounds`, which must outlive them.
void installSoundCommands(CommandHandlers& handlers, HalvrenGameState& game, SoundCache& sounds);
