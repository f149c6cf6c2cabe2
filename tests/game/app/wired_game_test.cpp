// The running game, wired as its entry wires it: showing the main window
// again, the update frame across a reset, tidying the windows, the faults
// of the creature commands, the creatures' number labels and the item
// slots' names.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/app/character_sheets.h"
#include "game/app/game_services.h"
#include "game/character/arcane_abilities.h"
#include "game/character/party_abilities.h"
#include "game/character/party_dialog.h"
#include "game/character/training_dialog.h"
#include "game/items/container_dialogs.h"
#include "game/items/ground_lists.h"
#include "game/items/inventory_dialog.h"
#include "game/items/quester_dialog.h"
#include "game/items/shop_dialog.h"
#include "game/playarea/creature_table.h"
#include "game/playarea/map_view_model.h"
#include "game/playarea/move_hex.h"
#include "game/playarea/terrain_view.h"
#include "game/playarea/command_line.h"
#include "platform/platform.h"
#include "tests/game/server_bytes.h"
#include "tests/game/wired_game.h"
#include "graphics/ports.h"
#include "toolkit/gw_port.h"
#include "toolkit/thin_title.h"
#include "toolkit/window.h"
#include "tools/data_maker/catalogue_files.h"
#include "tools/data_maker/creature_pictures.h"
#include "tools/data_maker/item_pictures.h"
#include "tools/data_maker/map_pictures.h"

namespace {

using namespace serverbytes;
using WiredGameTest = gametest::StartedGameTest;

// A creature record of `C` in a slot and cell: a picture, its number, kind
// 0 and a name; the record is 52 bytes after the letter.
Bytes creature(int slot, int hex, uint16_t picture, uint8_t number, const char* name) {
    Bytes record = cat({raw("C"), Bytes{hexByte(slot), hexByte(hex)}, u16(picture), Bytes{0x20, uint8_t(0x20 + number), 0x25},
                        u16(0x2020), u16(0x2020), u16(0x2020), Bytes{0, 'M', 0, 0}, raw(name)});
    record.resize(53, 0);
    return record;
}

// A round's frame that paints every cell with the floor.
Bytes paintedFrame(uint32_t round, uint16_t floor) {
    return cat({raw("R"), le32(round), raw("T"), u16(floor), Bytes{hexByte(0), uint8_t(0x80 | (81 + 0x20)), 0},
                raw("r")});
}

TEST_F(WiredGameTest, ShowingTheGameAgainBringsBackTheMenuTheItemWindowsAndEndsTargeting) {
    game->hideawayMenu->Hide();
    g_Preferences.record.sackOpen = 1;
    g_Preferences.record.beltOpen = 1;
    game->mapModel->setHexTargetMark(30, 2);
    g_MapTargeting.targetHex = 30;

    game->handleMessage(0);
    EXPECT_NE(game->hideawayMenu->menuShell->IsShown(), 0);
    EXPECT_NE(sackDialogOf(items()), nullptr);
    EXPECT_NE(beltDialogOf(items()), nullptr);
    EXPECT_EQ(pouchDialogOf(items()), nullptr);
    EXPECT_EQ(game->mapModel->record(30).targetMark, 0);
    EXPECT_EQ(g_MapTargeting.targetHex, 40);
    EXPECT_EQ(gametest::sent, std::vector<std::string>({"V1.94R\n\r", "*\r"}));
}

// The shop draws its prices in the game's small font, which goes with the game.
TEST_F(WiredGameTest, TheGamesEndLeavesTheShopNoPointerToItsFonts) {
    EXPECT_EQ(shopLinks().priceFont, game->fonts[HalvrenApp::kSmallFont].get());
    endGame(game);
    game = nullptr;
    EXPECT_EQ(shopLinks().priceFont, nullptr);
}

TEST_F(WiredGameTest, AResetInsideARoundsFrameLeavesTheFrameOpenUntilItsEnd) {
    g_Preferences.record.animations = 1;
    feed(paintedFrame(1, datamaker::kMapFloorGrass));
    ASSERT_TRUE(terrainView()->mapDrawn());
    MapViewModel& map = *game->mapModel;
    ASSERT_EQ(map.record(40).dirty, 0);

    feed(cat({raw("R"), le32(2), raw("N")}));
    EXPECT_TRUE(game->interpreter->frameOpen());
    ASSERT_EQ(map.record(40).dirty, 2) << "the reset cleared every cell";
    advanceToolkitTestClock(500);
    runApplicationPasses(3);
    EXPECT_EQ(map.record(40).dirty, 2) << "nothing is drawn while the frame is open";

    feed(raw("r"));
    EXPECT_FALSE(game->interpreter->frameOpen());
    EXPECT_EQ(map.record(40).dirty, 0) << "the frame's end draws the map";
}

TEST_F(WiredGameTest, CleaningUpPutsEveryOpenWindowInItsPlace) {
    InventoryManager& m = items();
    for (auto open : {openInventoryDialog, openSackDialog, openPouchDialog, openBeltDialog, openBrewDialog,
                      openLockerDialog, openGroundDialog, openCounterDialog})
        open(m);
    feed(cat({raw("2"), be32(0xFFFF0000), repeat(60, 0)}));
    feed(cat({raw("Q"), Bytes{1}, le32(10005), le32(7), text("Welcome"), text("Bye"), text("Hello")}));
    ASSERT_TRUE(m.trainingDialog);
    ASSERT_NE(questerDialog(), nullptr);
    game->commandWindow->Popup(200, 200);

    platform::RECT client{};
    ASSERT_TRUE(platform::GetClientRect(g_MainWindow, &client));
    const int16_t trainingX = int16_t((client.right - client.left + 1) / 2 - 320);
    const int16_t trainingY = int16_t((client.bottom - client.top + 1) / 2 - 240);
    struct Place {
        const char* name;
        GwShell* shell;
        int16_t x, y;
    };
    const std::vector<Place> places = {
        {"inventory", m.inventoryDialog.shell, 418, 28},
        {"sack", m.sackDialog.shell, 0, 0},
        {"pouch", m.pouchDialog.shell, 0, 0},
        {"belt", m.beltDialog.shell, 0, 0},
        {"brewery", m.brewDialog.shell, 0, 0},
        {"locker", m.lockerDialog.shell, 0, 0},
        {"ground", m.groundDialog.shell, 0, 0},
        {"counter", m.counterDialog.shell, 0, 0},
        {"training", m.trainingDialog.shell, trainingX, trainingY},
        {"quester", questerDialog()->shell, 3, 35},
        {"main", game->shell, -4, -22},
        {"command line", game->commandWindow, 15, 400},
    };
    for (const Place& p : places) {
        ASSERT_NE(p.shell, nullptr) << p.name;
        ASSERT_NE(p.shell->window, nullptr) << p.name;
        p.shell->window->MoveTo(150, 120);
    }

    cleanUpWindows();
    for (const Place& p : places) {
        EXPECT_EQ(p.shell->WindowX(), p.x) << p.name;
        EXPECT_EQ(p.shell->WindowY(), p.y) << p.name;
    }

    // Put away, the command line comes back at its place next time.
    game->commandWindow->Popdown();
    game->commandLine->savedX = 70;
    game->commandLine->savedY = 80;
    cleanUpWindows();
    EXPECT_EQ(game->commandWindow->IsShown(), 0);
    EXPECT_EQ(game->commandLine->savedX, 15);
    EXPECT_EQ(game->commandLine->savedY, 400);
}

// A player may name a screen smaller than the one the places were saved on.
using SmallerScreenTest = apptest::OnScreen<WiredGameTest, 800, 600>;

// Each window that opens at a saved place, saved off this screen, is moved
// just enough to lie wholly on it, so that every button is in reach; one
// that fits, even flush with the screen's edges, stays where it was saved.
TEST_F(SmallerScreenTest, AWindowReopenedOffTheScreenIsMovedJustOntoIt) {
    InventoryManager& m = items();
    struct Window {
        const char* name;
        PreferencesPoint LocalPreferences::*place;
        std::function<GwShell*()> open;
    };
    const std::vector<Window> windows = {
        {"command line", &LocalPreferences::commandWindow,
         [&] {
             g_Preferences.record.commandLineAlwaysOpen = 1;
             restoreCommandWindow();
             return static_cast<GwShell*>(game->commandWindow);
         }},
        {"inventory", &LocalPreferences::inventoryDialog, [&] { openInventoryDialog(m); return m.inventoryDialog.shell; }},
        {"sack", &LocalPreferences::sackDialog, [&] { openSackDialog(m); return m.sackDialog.shell; }},
        {"pouch", &LocalPreferences::pouchDialog, [&] { openPouchDialog(m); return m.pouchDialog.shell; }},
        {"belt", &LocalPreferences::beltDialog, [&] { openBeltDialog(m); return m.beltDialog.shell; }},
        {"locker", &LocalPreferences::lockerDialog, [&] { openLockerDialog(m); return m.lockerDialog.shell; }},
        {"brewery", &LocalPreferences::breweryDialog, [&] { openBrewDialog(m); return m.brewDialog.shell; }},
        {"ground", &LocalPreferences::groundDialog, [&] { openGroundDialog(m); return m.groundDialog.shell; }},
        {"counter", &LocalPreferences::counterDialog, [&] { openCounterDialog(m); return m.counterDialog.shell; }},
        {"training", &LocalPreferences::trainingDialog,
         [&] {
             feed(cat({raw("2"), be32(0xFFFF0000), repeat(60, 0)}));
             return m.trainingDialog.shell;
         }},
        {"party", &LocalPreferences::partyDialog,
         [&] {
             openPartyDialog(*game);
             return partyDialog() ? partyDialog()->shell : nullptr;
         }},
        {"party abilities", &LocalPreferences::partyAbilitiesDialog,
         [&] {
             openPartyAbilities(*game);
             return partyAbilitiesDialog() ? partyAbilitiesDialog()->shell : nullptr;
         }},
        {"arcane abilities", &LocalPreferences::arcaneAbilitiesDialog,
         [&] {
             openArcaneAbilities(*game);
             return arcaneAbilitiesDialog() ? arcaneAbilitiesDialog()->shell : nullptr;
         }},
    };
    const auto closeAll = [&] {
        closeGameWindows(*game);
        game->commandWindow->Popdown();
        theEventMgr()->RunPassEndDeletions();
    };
    for (const Window& w : windows) {
        SCOPED_TRACE(w.name);
        // Near the bottom-right corner of a 1024 x 768 screen.
        g_Preferences.record.*w.place = PreferencesPoint{900, 700};
        GwShell* shell = w.open();
        ASSERT_NE(shell, nullptr);
        ASSERT_NE(shell->window, nullptr);
        const int32_t width = shell->window->rect.Width(), height = shell->window->rect.Height();
        ASSERT_LE(width, screenWidth);
        ASSERT_LE(height, screenHeight);
        EXPECT_EQ(shell->WindowX(), screenWidth - width);
        EXPECT_EQ(shell->WindowY(), screenHeight - height);
        closeAll();

        const PreferencesPoint flush{int16_t(screenWidth - width), int16_t(screenHeight - height)};
        for (const PreferencesPoint fits : {flush, PreferencesPoint{30, 40}}) {
            g_Preferences.record.*w.place = fits;
            shell = w.open();
            ASSERT_NE(shell, nullptr);
            EXPECT_EQ(shell->WindowX(), fits.x);
            EXPECT_EQ(shell->WindowY(), fits.y);
            closeAll();
        }
    }

    // Above and left of the screen: to its top-left corner, title bar and all.
    g_Preferences.record.beltDialog = PreferencesPoint{-40, -12};
    openBeltDialog(m);
    ASSERT_NE(m.beltDialog.shell, nullptr);
    EXPECT_EQ(m.beltDialog.shell->WindowX(), 0);
    EXPECT_EQ(m.beltDialog.shell->WindowY(), 0);
    // Windows not opened at a saved place keep theirs: the main window hides its title bar above the screen.
    EXPECT_EQ(game->shell->WindowX(), -4);
    EXPECT_EQ(game->shell->WindowY(), -22);
}

TEST_F(WiredGameTest, FaultsOfTheCreatureCommandsArePrinted) {
    feed(creature(0, 20, datamaker::kCreatureRat, 1, "Rat"));
    // Row 0 moves twice in one batch: the second time it is no longer on its
    // cell. Row 5 holds no creature at all.
    feed(cat({raw("M"), Bytes{hexByte(0), hexByte(1), hexByte(21)}, u16(datamaker::kCreatureRat), Bytes{0x20, 0x20, 0x20},
              Bytes{hexByte(0), hexByte(2), hexByte(22)}, u16(datamaker::kCreatureRat), Bytes{0x20, 0x20, 0x20}, Bytes{0}}));
    EXPECT_TRUE(printed("couldn't find creature to remove"));
    feed(cat({raw("M"), Bytes{hexByte(5), hexByte(6), hexByte(23)}, u16(datamaker::kCreatureRat), Bytes{0x20, 0x20, 0x20},
              Bytes{0}}));
    EXPECT_TRUE(printed("invalid hex number (-1) in creature remove"));

    MapCreature stray;
    EXPECT_FALSE(game->mapModel->addCreatureToHex(81, &stray));
    EXPECT_TRUE(printed("invalid hex number (81) in creature add"));
    EXPECT_FALSE(game->mapModel->removeCreatureFromHex(90, &stray));
    EXPECT_TRUE(printed("invalid hex number (90) in creature remove"));

    // A reset tidies the panel without a word.
    const std::vector<std::string> before = lastLines(4);
    feed(raw("N"));
    EXPECT_EQ(lastLines(4), before);
}

TEST_F(WiredGameTest, ACreatureShowsItsNumberLabelAtItsCellsTopRight) {
    // Unlit, the cells show their pictures' own colours.
    g_Preferences.record.lighting = 0;
    feed(cat({paintedFrame(1, datamaker::kMapFloorGrass), raw("R"), le32(2),
              creature(0, 30, datamaker::kCreatureRat, 7, "Rat"), raw("r")}));
    runApplicationPasses(1);
    HalvTerrain* view = terrainView();
    ASSERT_NE(view, nullptr);
    const GwRect board = screenRect(view);
    const int32_t tile = view->tileSize(), shift = view->boardShift();
    // Cell 30 (row 3, column 3) on the screen; the label is 18 x 9 pixels
    // with its right edge 1 pixel inside the cell, in the frame's colour.
    const int32_t cellLeft = board.left + 3 * tile - shift, cellTop = board.top + 3 * tile - shift;
    const int32_t labelLeft = cellLeft + tile - 1 - 19, labelTop = cellTop;
    const uint32_t frame = 0xC8AA5A;
    EXPECT_EQ(windowPixel(labelLeft, labelTop), frame);
    EXPECT_EQ(windowPixel(labelLeft + 17, labelTop + 8), frame);
    EXPECT_NE(windowPixel(labelLeft + 5, labelTop + 4), frame) << "inside the frame: plate or digits";
    // A creature without a number has no label there.
    feed(cat({raw("R"), le32(3), creature(0, 30, datamaker::kCreatureRat, 0, "Rat"), raw("r")}));
    runApplicationPasses(1);
    EXPECT_NE(windowPixel(labelLeft, labelTop), frame);
}

TEST_F(WiredGameTest, ItemSlotsFindTheirPicturesNamesAmongTheObjectNames) {
    const std::vector<const char*>& names = datamaker::demoObjectNames();
    const auto indexOf = [&](const std::string& name) {
        for (size_t i = 0; i < names.size(); ++i)
            if (name == names[i]) return uint16_t(i);
        return uint16_t(255);
    };
    // The sword's picture is named "A rusty sword"; the dagger's has no name.
    feed(cat({raw("O"), Bytes{1, 1}, u16(datamaker::kItemFirst), Bytes{2}, u16(datamaker::kItemDagger), Bytes{0}}));
    const ContainerItem* sword = items().slotOf(ItemContainer::sack, 0);
    const ContainerItem* dagger = items().slotOf(ItemContainer::sack, 1);
    EXPECT_EQ(sword->nameIndex, indexOf("a rusty sword"));
    EXPECT_NE(sword->nameIndex, 255);
    EXPECT_EQ(dagger->nameIndex, 255);
    EXPECT_EQ(items().slotOf(ItemContainer::sack, 2)->nameIndex, 0xFFFF) << "an empty slot";
}

}  // namespace
