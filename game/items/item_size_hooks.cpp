/*
 * Holds the shared item size hooks; a reset leaves each one empty.
 */
#include "game/items/item_size_hooks.h"

ItemSizeHooks g_ItemSizeHooks;

void resetItemSizeHooks() { g_ItemSizeHooks = ItemSizeHooks{}; }
