/*
 * Holds back deletions while a modal prompt runs and otherwise hands them to the event manager,
 * which runs them at the end of its pass. A shared depth counter, raised and lowered by
 * ModalPromptScope, decides between the two.
 */
#include "game/items/dialog_lifetime.h"

#include "toolkit/shell.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "toolkit/event_mgr.h"

namespace {

int32_t g_PromptDepth = 0;
// Deletions asked for while a prompt ran.
std::vector<std::function<void()>>& waiting() {
    static std::vector<std::function<void()>> list;
    return list;
}

void handToLoop(std::function<void()> deleter) {
    if (GwEventMgr* manager = theEventMgr())
        manager->DeleteAtPassEnd(std::move(deleter));
    else
        deleter();
}

}  // namespace

void deleteAfterOutermostPass(std::function<void()> deleter) {
    if (!deleter) return;
    if (g_PromptDepth > 0) {
        waiting().push_back(std::move(deleter));
        return;
    }
    handToLoop(std::move(deleter));
}

ModalPromptScope::ModalPromptScope() { ++g_PromptDepth; }

ModalPromptScope::~ModalPromptScope() {
    if (--g_PromptDepth > 0) return;
    // The list is emptied before it is walked: a deleter that runs at once may ask for another
    // deletion, which must not change the vector under the loop.
    std::vector<std::function<void()>> batch;
    batch.swap(waiting());
    for (std::function<void()>& deleter : batch) handToLoop(std::move(deleter));
}

int32_t ModalPromptScope::depth() { return g_PromptDepth; }

PreferencesPoint windowPlace(const GwShell* shell) {
    if (!shell || !shell->window) return {};
    return {int16_t(shell->WindowX()), int16_t(shell->WindowY())};
}
