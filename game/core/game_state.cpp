#include "game/core/game_state.h"

GameStartState g_GameStart;

namespace {

HalvrenGameState* theRunningGame = nullptr;

}  // namespace

HalvrenGameState* runningGame() { return theRunningGame; }
void setRunningGame(HalvrenGameState* game) { theRunningGame = game; }
