#pragma once
// When a trade window may be freed. A window closed from one of its own
// callbacks is still on the call stack of the loop pass that delivered the
// click, and one closed by the server while a modal prompt runs is still
// used by the code that opened the prompt once the prompt returns. Such a
// window is taken off screen and unregistered at once, and freed only after
// the pass of the outermost loop: deletions asked for while a prompt runs
// wait for the last prompt to end, then for the end of that pass.
#include <functional>

#include "game/core/preferences.h"

class GwShell;

// Where an item window stands, to be written back to the preferences; the
// origin for one without a window.
PreferencesPoint windowPlace(const GwShell* shell);

// Frees later as described; with no event manager and no prompt running
// (nothing on the stack to protect) it frees at once.
void deleteAfterOutermostPass(std::function<void()> deleter);

// Held around a modal prompt that the trade windows open.
class ModalPromptScope {
public:
    ModalPromptScope();
    ~ModalPromptScope();
    ModalPromptScope(const ModalPromptScope&) = delete;
    ModalPromptScope& operator=(const ModalPromptScope&) = delete;

    // Prompts running now.
    static int32_t depth();
};
