/*
 * Turns sends away while the link is down, using a shared depth and flag to give one notice per
 * outermost SendAction.
 */
#include "game/core/link_gate.h"

#include <string>

#include "game/core/game_state.h"
#include "game/core/text_window.h"

namespace {

int32_t g_ActionDepth = 0;
bool g_ActionAnswered = false;

}  // namespace

SendAction::SendAction() {
    if (g_ActionDepth++ == 0) g_ActionAnswered = false;
}

SendAction::~SendAction() { --g_ActionDepth; }

bool linkUp(const HalvrenGameState* game) { return !game || !game->linkDown; }

bool linkTakesSends(const HalvrenGameState* game) {
    // A null game returns here, so game is non-null below.
    if (linkUp(game)) return true;
    if (g_ActionDepth == 0 || !g_ActionAnswered) {
        // Stays false at depth 0, so each refusal outside an action is answered.
        g_ActionAnswered = g_ActionDepth > 0;
        const std::string answer = std::string("\r") + kNotSentText;
        appendNotice(game->textWindow, answer.c_str(), 0);
    }
    return false;
}
