/*
 * Keeps the start-up values and a plain pointer to the running game, which whoever sets it must
 * also clear.
 */
#include "game/core/game_state.h"

GameStartState g_GameStart;

namespace {

HalvrenGameState* theRunningGame = nullptr;

}  // namespace

HalvrenGameState* runningGame() { return theRunningGame; }

GwFont* gameSmallFont() {
    return theRunningGame ? theRunningGame->fonts[HalvrenGameState::kSmallFont].get() : nullptr;
}
void setRunningGame(HalvrenGameState* game) { theRunningGame = game; }
