#pragma once
// The game's optional hooks: parts that are not there yet leave them empty,
// and an empty hook is skipped. Several parts may listen to one hook.
#include <functional>
#include <type_traits>

template <typename... Arguments>
void callHook(const std::function<void(Arguments...)>& hook, Arguments... arguments) {
    if (hook) hook(arguments...);
}

// Adds `added` to the hook: it runs first, then what the hook did before.
template <typename... Arguments>
void chainHook(std::function<void(Arguments...)>& hook, std::type_identity_t<std::function<void(Arguments...)>> added) {
    hook = [before = std::move(hook), added = std::move(added)](Arguments... arguments) {
        added(arguments...);
        if (before) before(arguments...);
    };
}
