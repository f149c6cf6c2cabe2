#pragma once
// The game's optional hooks: parts that are not there yet leave them empty,
// and an empty hook is skipped.
#include <functional>

template <typename... Arguments>
void callHook(const std::function<void(Arguments...)>& hook, Arguments... arguments) {
    if (hook) hook(arguments...);
}
