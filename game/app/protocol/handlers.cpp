/*
 * Holds the game's one handler table; a reset assigns a default-built one.
 */
#include "game/app/protocol/handlers.h"

namespace {

CommandHandlers gameHandlers;

}  // namespace

CommandHandlers& commandHandlers() { return gameHandlers; }

void resetCommandHandlers() { gameHandlers = CommandHandlers{}; }
