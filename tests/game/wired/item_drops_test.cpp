// Items dropped in the running game with real mouse messages: a hand's item
// onto the inventory window, the counter list and the shop window, and an
// equipped item onto a creature of the panel, each to the exact texts the
// server receives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/preferences.h"
#include "game/core/character_record.h"
#include "game/character/hands.h"
#include "game/items/inventory_dialog.h"
#include "game/items/inventory_manager.h"
#include "game/items/shop_dialog.h"
#include "game/playarea/creature_table.h"
#include "tests/game/wired/wired_game.h"
#include "tools/data_maker/item_pictures.h"

namespace {

using gametest::Letters;
using wiredtest::sent;
using Sent = std::vector<std::string>;

constexpr uint16_t kBread = datamaker::kItemBread;
constexpr uint16_t kHelm = datamaker::kItemHelm;
constexpr uint8_t kShopkeeper = 10;

class ItemDropTest : public wiredtest::WiredGameTest {
public:
    GwShell* openInventory() {
        openInventoryDialog(items());
        runApplicationPasses(1);
        return items().inventoryDialog.shell;
    }
    // The counter's pile list opens its window.
    GwShell* openCounter() {
        feed(Letters().b({'L', 2, 1}).word(kBread).b({1, 0}));
        return items().counterDialog.shell;
    }
    // The player asks the shopkeeper in row 0 for her prices; her stock opens the shop.
    GwShell* openShop() {
        playerClick(screenCentre(&creatureList()->row(0)));
        feed(Letters().text("p").word(kBread).highFirst(2).b({0}));
        return items().shopDialog.shell;
    }

    // Somewhere inside a window, away from its edges and its corner's close box.
    static GwPoint insideWindow(GwShell* shell) {
        return GwPoint{int16_t(shell->WindowX() + shell->rect.Width() / 2),
                       int16_t(shell->WindowY() + shell->rect.Height() - 12)};
    }
};

TEST_F(ItemDropTest, AHandsItemDroppedOnAnItemWindowMovesItThere) {
    // The windows open clear of the hands and the creature panel; each new
    // one lies over the last.
    g_Preferences.record.inventoryDialog = PreferencesPoint{0, 20};
    g_Preferences.record.counterDialog = PreferencesPoint{190, 40};
    start();
    // 'f': hand 1 is the right, 2 the left; a row of the panel sells the shop.
    feed(Letters().text("f").b({0x22}).word(kBread).round(1).creature(0, 41, kShopkeeper, "Tamsin", 0, 'F').roundEnd());
    ASSERT_EQ(record().leftHand->itemCode, kBread);
    const GwPoint leftHand = screenCentre(record().leftHand);

    struct Case {
        const char* name;
        // Opens the window the way the game does; returns its shell.
        GwShell* (ItemDropTest::*open)();
        Sent bytes;
    };
    const Case cases[] = {
        {"inventory window", &ItemDropTest::openInventory, {"*UT", "L", "\r"}},
        {"counter list", &ItemDropTest::openCounter, {"*LTC\r", "*look c\r"}},
        {"shop window", &ItemDropTest::openShop, {"*SELLL 0\r"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GwShell* window = (this->*c.open)();
        ASSERT_NE(window, nullptr);
        sent.clear();
        playerDrag(leftHand, insideWindow(window));
        EXPECT_EQ(sent, c.bytes);
        EXPECT_EQ(g_DragState.dragSource, nullptr);
    }
}

TEST_F(ItemDropTest, AnEquippedItemDroppedOnACreatureIsSoldToIt) {
    g_Preferences.record.inventoryDialog = PreferencesPoint{0, 20};
    start();
    // The helm in equipment slot 5; two creatures in rows 0 and 1.
    feed(Letters().b({'F', '0' + 5}).word(kHelm).round(1).creature(0, 41, 0, "Rat").creature(1, 42, 0, "Bat").roundEnd());
    openInventory();
    ContainerItem* helm = items().slotOf(ItemContainer::inventory, 5);
    ASSERT_EQ(helm->itemCode, kHelm);
    creature& bat = creatureList()->row(1);
    ASSERT_TRUE(bat.IsShowing());

    playerDrag(screenCentre(helm), screenCentre(&bat));
    EXPECT_EQ(sent, Sent({"*INVR 5\r", "*SELLR 1\r"}));
    EXPECT_EQ(helm->selected, 0);
}

}  // namespace
