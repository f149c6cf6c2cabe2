#pragma once
#include <cstdint>
#include <functional>

// The container dialogs re-lay their items when an item size changes
// (0 normal, 1 small, 2 tiny). Each hook gets the stored size on every Apply
// and applies it when its dialog is open; the ground hook serves the ground
// and counter lists. Empty until the containers exist.
struct ItemSizeHooks {
    std::function<void(uint8_t size)> sack;
    std::function<void(uint8_t size)> pouch;
    std::function<void(uint8_t size)> belt;
    std::function<void(uint8_t size)> locker;
    std::function<void(uint8_t size)> ground;
};
extern ItemSizeHooks g_ItemSizeHooks;
void resetItemSizeHooks();
