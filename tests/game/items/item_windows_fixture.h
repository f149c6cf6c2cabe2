#pragma once
// The world of the cases that drive the item windows through the real
// interpreter: the demo game archives and icon caches, the send table
// recording into gametest::sent, an inventory manager with its item-move
// links, the creature panel, and two hands on a window at the screen's
// bottom right. A case's fixture installs its own handlers in SetUp, then
// makes the interpreter; its TearDown closes its windows, then calls this one.
#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "game/core/archive_sections.h"
#include "game/core/game_state.h"
#include "game/core/icon_cache.h"
#include "game/core/protocol/command_fields.h"
#include "game/core/protocol/handlers.h"
#include "game/core/protocol/interpreter.h"
#include "game/core/server_link.h"
#include "game/items/drag_item.h"
#include "game/items/inventory_manager.h"
#include "game/items/item_moves.h"
#include "game/playarea/creature_table.h"
#include "tests/game/demo_archives.h"
#include "tests/game/game_test.h"
#include "tests/toolkit/app_fixture.h"
#include "toolkit/event_mgr.h"
#include "toolkit/geometry_managers.h"
#include "toolkit/gw_font.h"
#include "toolkit/resource_file.h"
#include "toolkit/shell.h"
#include "toolkit/toolkit_state.h"

namespace itemtest {

class ItemWindowsTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        resetDragState();
        ASSERT_TRUE(gametest::openDemoGameArchives());
        ToolkitState& t = g_Toolkit;
        createIconCaches(IconArchives{t.gameResources, t.resources24, nullptr});
        ASSERT_NE(systemFont(), nullptr);

        goOnline(game);
        gametest::sent.clear();

        manager = std::make_unique<InventoryManager>();
        buildHands();
        ItemMoveLinks& links = itemMoveLinks();
        links.game = &game;
        links.manager = manager.get();
        links.leftHand = [this] { return static_cast<DragItem*>(leftHand); };
        links.rightHand = [this] { return static_cast<DragItem*>(rightHand); };
        links.refuse = [this](const char* text) { refusals.emplace_back(text); };

        table = std::make_unique<creatureTable>(64);
        setCreatureList(table.get());
    }

    void TearDown() override {
        runApplicationPasses(1);
        if (GwEventMgr* events = theEventMgr()) events->RunPassEndDeletions();
        delete handsShell;
        handsShell = nullptr;
        interpreter.reset();
        setCreatureList(nullptr);
        table.reset();
        manager.reset();
        resetItemMoveLinks();
        game.connection.reset();
        resetDragState();
        destroyIconCaches();
        gametest::closeDemoGameArchives();
        GameTest::TearDown();
    }

    void feed(const std::vector<uint8_t>& bytes) {
        interpreter->interpretBytes(std::span<const uint8_t>(bytes));
        runApplicationPasses(1);
    }
    // A creature in the panel's row, selected by its name.
    void selectCreature(int32_t row, uint8_t kind, const char* name) {
        CreatureFields f;
        f.slot = row;
        f.hex = 100;
        f.picture = 1;
        f.kind = kind;
        f.sex = 'M';
        f.name = name;
        table->fillCreatureRow(f);
        table->selectCreatureName(name);
    }
    GwPoint onScreen(GwWidget* widget, int32_t dx = 0, int32_t dy = 0) {
        GwShell* s = widget->TopShell();
        return GwPoint{int16_t(s->WindowX() + widget->rect.left + dx), int16_t(s->WindowY() + widget->rect.top + dy)};
    }
    GwPoint centreOf(GwWidget* widget) { return onScreen(widget, widget->rect.Width() / 2, widget->rect.Height() / 2); }

    HalvrenGameState game;
    CommandHandlers handlers;
    std::unique_ptr<InventoryManager> manager;
    std::unique_ptr<creatureTable> table;
    std::unique_ptr<StreamInterpreter> interpreter;
    GwPlainShell* handsShell = nullptr;
    ContainerItem* leftHand = nullptr;
    ContainerItem* rightHand = nullptr;
    std::vector<std::string> refusals;

private:
    void buildHands() {
        handsShell = new GwPlainShell();
        auto* board = new GwBulletinBoard(160, 70, 0);
        leftHand = new ContainerItem(64);
        rightHand = new ContainerItem(64);
        leftHand->MoveTo(0, 0);
        rightHand->MoveTo(80, 0);
        board->AddChild(leftHand);
        board->AddChild(rightHand);
        handsShell->AddChild(board);
        handsShell->Popup(470, 400);
    }
};

}  // namespace itemtest
