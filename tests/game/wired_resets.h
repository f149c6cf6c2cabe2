#pragma once
// The process-wide state the wired game leaves behind, put back as a test
// case found it: what every fixture of the whole game resets before and after
// a case.
#include "frontend/comm_link.h"
#include "game/core/floating_numbers.h"
#include "game/core/macro_store.h"
#include "game/core/preferences.h"
#include "game/core/protocol/handlers.h"
#include "game/core/protocol/stream_reader.h"
#include "game/core/send_pacing.h"
#include "game/core/server_link.h"
#include "game/items/drag_item.h"
#include "game/items/item_moves.h"
#include "game/items/shop_dialog.h"
#include "game/playarea/move_hex.h"
#include "tests/game/game_test_support.h"

namespace gametest {

inline void resetWiredGame() {
    resetPreferencesState();
    resetStreamReader();
    resetCommLink();
    resetServerLink();
    resetSendPacing();
    resetDragState();
    resetItemMoveLinks();
    resetMacroStore();
    resetCommandHandlers();
    resetMapTargeting();
    resetShopLinks();
    floatingNumbers().clear();
    sent.clear();
}

}  // namespace gametest
