/*
 * Holds the program's shared table of command handlers, and the abort that stops a handler being
 * filled twice.
 */
#include "game/core/protocol/handlers.h"

#include <cstdio>
#include <cstdlib>

namespace {

CommandHandlers gameHandlers;

}  // namespace

CommandHandlers& commandHandlers() { return gameHandlers; }

void resetCommandHandlers() { gameHandlers = CommandHandlers{}; }

void handlerFilledTwice() {
    std::fputs("a command handler was filled twice\n", stderr);
    std::abort();
}
