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
#include "game/items/container_dialogs.h"
#include "game/items/ground_lists.h"
#include "game/items/inventory_dialog.h"
#include "game/items/inventory_manager.h"
#include "game/items/item_moves.h"
#include "game/items/shop_dialog.h"
#include "game/playarea/creature_table.h"
#include "tests/game/wired_game.h"
#include "toolkit/window.h"
#include "tools/data_maker/item_pictures.h"

namespace {

using gametest::Letters;
using gametest::sent;
using Sent = std::vector<std::string>;

constexpr uint16_t kBread = datamaker::kItemBread;
constexpr uint16_t kHelm = datamaker::kItemHelm;
constexpr uint16_t kSword = datamaker::kItemFirst;
constexpr uint8_t kShopkeeper = 10;

class ItemDropTest : public gametest::WiredGameTest {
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
        {"inventory window", &ItemDropTest::openInventory, {"*UTL\r"}},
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

// A pile's heading let go of waits for the pile's items: then every unit of
// each goes where the heading went, though the player has pressed on other
// items meanwhile (each press says afresh whether it carries all).
TEST_F(ItemDropTest, AHeadingsPileMovesWholeThoughAnotherItemWasPressedMeanwhile) {
    LocalPreferences& windows = g_Preferences.record;
    windows.groundDialog = PreferencesPoint{0, 20};
    windows.sackDialog = PreferencesPoint{300, 20};
    windows.groundItemSize = 2;
    windows.sackItemSize = 2;
    start();
    // The sword in the right hand; the ground's third pile: two helms and three loaves.
    feed(Letters().text("f").b({0x21}).word(kSword));
    feed(Letters().b({'L', 1, 3}).word(kHelm).b({5, 0}));
    openSackDialog(items());
    runApplicationPasses(1);
    Category& heading = groundCatalog().categories[0];
    ASSERT_TRUE(heading.IsShowing());
    GwShell* sack = items().sackDialog.shell;
    ASSERT_TRUE(sack && sack->IsShown());
    const GwPoint sackSlot = screenCentre(items().slotOf(ItemContainer::sack, 0));
    ASSERT_EQ(WidgetAt(gwgxPackPoint(sackSlot.x, sackSlot.y)), sack);
    const std::string helm = std::to_string(kHelm), bread = std::to_string(kBread);

    const struct {
        const char* name;
        GwPoint to;
        Sent bytes;
    } cases[] = {
        {"onto the sack window",
         sackSlot,
         {"*GTS 1 " + helm + "\r", "*GTS 1 " + helm + "\r", "*look g\r", "*GTS 1 " + bread + "\r",
          "*GTS 1 " + bread + "\r", "*GTS 1 " + bread + "\r", "*look g\r"}},
        {"onto the left hand",
         screenCentre(record().leftHand),
         {"*itL g 1 *" + helm + "\r", "*itL g 1 *" + helm + "\r", "*look g\r", "*pile g 3\r",
          "*itL g 1 *" + bread + "\r", "*itL g 1 *" + bread + "\r", "*itL g 1 *" + bread + "\r", "*look g\r",
          "*pile g 3\r"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Out of the double-click time of the last click.
        advance(2000);
        sent.clear();
        playerDrag(screenCentre(&heading), c.to);
        EXPECT_EQ(sent, Sent{"*pile g 3\r"});
        // A plain click on the sword, which sends nothing.
        playerClick(screenCentre(record().rightHand));
        EXPECT_EQ(sent, Sent{"*pile g 3\r"});
        sent.clear();
        feed(Letters().b({'l', 1, 3}).word(kHelm).b({2}).word(kBread).b({3, 0}));
        EXPECT_EQ(sent, c.bytes);
        EXPECT_FALSE(g_DragState.headingDrop.has_value());
    }
}

// The lists that arrive while a heading's pile is on its way, answering
// what went before (the counter's look, another pile's drop), leave its
// drop waiting; the pile's own list lands it.
TEST_F(ItemDropTest, AHeadingsDropWaitsForItsOwnListAndPile) {
    LocalPreferences& windows = g_Preferences.record;
    windows.groundDialog = PreferencesPoint{0, 20};
    windows.counterDialog = PreferencesPoint{150, 20};
    windows.groundItemSize = 2;
    start();
    feed(Letters().b({'L', 1, 2}).word(kSword).b({1}).b({3}).word(kHelm).b({2, 0}));
    Category& heading = groundCatalog().categories[1];
    ASSERT_TRUE(heading.IsShowing());
    playerDrag(screenCentre(&heading), screenCentre(record().leftHand));
    EXPECT_EQ(sent, Sent{"*pile g 3\r"});

    const struct {
        const char* name;
        Letters list;
    } others[] = {
        {"the counter's first pile", Letters().b({'l', 2, 1}).word(kBread).b({4, 0})},
        {"the counter's third pile", Letters().b({'l', 2, 3}).word(kBread).b({4, 0})},
        {"the ground's second pile", Letters().b({'l', 1, 2}).word(kSword).b({1, 0})},
    };
    for (const auto& other : others) {
        SCOPED_TRACE(other.name);
        sent.clear();
        feed(other.list);
        EXPECT_EQ(sent, Sent{});
        ASSERT_TRUE(g_DragState.headingDrop.has_value());
    }
    feed(Letters().b({'l', 1, 3}).word(kHelm).b({2, 0}));
    const std::string helm = "*itL g 1 *" + std::to_string(kHelm) + "\r";
    EXPECT_EQ(sent, Sent({helm, helm, "*look g\r", "*pile g 3\r"}));
    EXPECT_FALSE(g_DragState.headingDrop.has_value());
}

// The game's own screen, whose window has an outside.
using ItemReleaseOutsideTest = apptest::OnScreen<ItemDropTest, 1024, 768>;

// An item let go of outside the window lies over nothing, whatever lies at
// the edge it left by: the point the release reports is pinned at that edge,
// over the map, the creature panel or a window parked there. Nothing is
// sent and the item stays where it was.
TEST_F(ItemReleaseOutsideTest, AnItemLetGoOfOutsideTheWindowStaysWhereItWas) {
    LocalPreferences& windows = g_Preferences.record;
    // The lists and the sack clear of the hands and the panel's first row,
    // the inventory window at the foot of the screen; the counter list is
    // pushed past the right edge below.
    windows.sackDialog = PreferencesPoint{660, 300};
    windows.groundDialog = PreferencesPoint{660, 100};
    windows.counterDialog = PreferencesPoint{913, 100};
    windows.inventoryDialog = PreferencesPoint{100, 768};
    windows.sackItemSize = 2;
    windows.groundItemSize = 2;
    start(64);
    // 'f' hand 1, the right: the sword; the sack's first slot the bread; a
    // shopkeeper in row 0 of the panel; the ground's first pile the helm,
    // the counter's the bread.
    feed(Letters().text("f").b({0x21}).word(kSword).text("O").b({1, 1}).word(kBread).b({0}));
    feed(Letters().round(1).creature(0, 41, kShopkeeper, "Tamsin", 0, 'F').roundEnd());
    openSackDialog(items());
    feed(Letters().b({'L', 1, 1}).word(kHelm).b({1, 0}).b({'l', 1, 1}).word(kHelm).b({1, 0}));
    feed(Letters().b({'L', 2, 1}).word(kBread).b({1, 0}).b({'l', 2, 1}).word(kBread).b({1, 0}));
    GwShell* counter = items().counterDialog.shell;
    GwShell* inventory = openInventory();
    ASSERT_TRUE(counter && counter->IsShown());
    ASSERT_TRUE(inventory && inventory->IsShown());
    // Dragged by its title until the list, which takes drops, meets the edge.
    const GwRect frame = counter->window->ScreenRect();
    const GwPoint title{int16_t((frame.left + frame.right) / 2), int16_t(frame.top + 5)};
    playerDrag(title, GwPoint{int16_t(title.x + screenWidth + 10 - screenRect(counter).right), title.y});
    const GwRect counterArea = screenRect(counter), inventoryFrame = inventory->window->ScreenRect();
    ASSERT_GE(counterArea.right, screenWidth - 1);
    ASSERT_EQ(inventoryFrame.bottom, screenHeight - 1);
    sent.clear();
    const GwRect shopkeeper = screenRect(&creatureList()->row(0));

    const struct {
        const char* name;
        DragItem* item;
    } sources[] = {
        {"the right hand", record().rightHand},
        {"a sack slot", items().slotOf(ItemContainer::sack, 0)},
        {"a ground list row", &groundCatalog().items[0]},
        {"a counter list row", &counterCatalog().items[0]},
    };
    const struct {
        const char* name;
        GwPoint outside;
    } edges[] = {
        {"left, over the map", {-40, 300}},
        {"above, over the creature panel", {int16_t((shopkeeper.left + shopkeeper.right) / 2), -40}},
        {"right, beside the counter list", {int16_t(screenWidth + 30), int16_t(counterArea.bottom - 12)}},
        {"below, under the inventory window",
         {int16_t((inventoryFrame.left + inventoryFrame.right) / 2), int16_t(screenHeight + 30)}},
    };
    for (const auto& source : sources) {
        const uint16_t code = source.item->itemCode;
        ASSERT_NE(code, kNoItem) << source.name;
        ASSERT_TRUE(source.item->IsShowing()) << source.name;
        for (const auto& edge : edges) {
            SCOPED_TRACE(std::string(source.name) + " let go of " + edge.name);
            sent.clear();
            playerDrag(screenCentre(source.item), edge.outside);
            EXPECT_EQ(g_DragState.dragSource, nullptr);
            EXPECT_EQ(sent, Sent{});
            EXPECT_EQ(source.item->itemCode, code);
            // Out of the double-click time, and the pointer back in.
            moveMouse(300, 300);
            advance(2000);
        }
    }
}

// Where a release happened travels with it: the game thread judges it when
// it takes it, after the pointer may have moved on.
class ItemLetGoTest : public ItemReleaseOutsideTest {
public:
    // The sword in the right hand, in the large layout; the map under (300, 300).
    void startWithSword() {
        start(64);
        feed(Letters().text("f").b({0x21}).word(kSword));
        ASSERT_EQ(record().rightHand->itemCode, kSword);
        ASSERT_EQ(WidgetAt(gwgxPackPoint(kOverMap.x, kOverMap.y)), mainPlayShell());
        sword = screenCentre(record().rightHand);
    }
    // Pressed on the sword and carried to a point, each with its pass.
    void carrySwordTo(GwPoint to) {
        pressMouse(sword.x, sword.y);
        runApplicationPasses(1);
        moveMouse(to.x, to.y);
        runApplicationPasses(1);
    }

    static constexpr GwPoint kOverMap{300, 300};
    static constexpr GwPoint kLeftOfWindow{-40, 300};
    GwPoint sword{};
};

// Let go over the map and then taken out of the window, the sword drops
// there; carried past the left edge (where the picture stops over the map),
// let go and brought back over the map, it stays in the hand.
TEST_F(ItemLetGoTest, AnItemIsLetGoOfWhereTheReleaseHappened) {
    startWithSword();
    const struct {
        const char* name;
        GwPoint letGo;
        GwPoint after;
        Sent sends;
        bool stays;
    } cases[] = {
        {"let go outside, then back over the map", kLeftOfWindow, kOverMap, {}, true},
        {"let go over the map, then out of the window", kOverMap, kLeftOfWindow, {"*RTG\r", "*look g\r"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(record().rightHand->itemCode, kSword);
        sent.clear();
        carrySwordTo(c.letGo);
        releaseMouse(c.letGo.x, c.letGo.y);
        moveMouse(c.after.x, c.after.y);
        runApplicationPasses(2);
        EXPECT_EQ(sent, c.sends);
        EXPECT_EQ(g_DragState.dragSource, nullptr);
        if (c.stays) EXPECT_EQ(record().rightHand->itemCode, kSword);
        // Out of the double-click time before the next press.
        advance(2000);
    }
}

// The left button let go of outside while the right one is still held: the
// window keeps the pointer for the right button, but the left one's release
// lay outside all the same.
TEST_F(ItemLetGoTest, LetGoOfOutsideWithTheOtherButtonHeldItStays) {
    g_Preferences.record.groundDialog = PreferencesPoint{600, 100};
    start(64);
    feed(Letters().b({'L', 1, 1}).word(kHelm).b({1, 0}).b({'l', 1, 1}).word(kHelm).b({1, 0}));
    GwShell* ground = items().groundDialog.shell;
    ASSERT_TRUE(ground && ground->IsShown());
    // Dragged by its title until the list, which takes drops, meets the right edge.
    const GwRect frame = ground->window->ScreenRect();
    const GwPoint title{int16_t((frame.left + frame.right) / 2), int16_t(frame.top + 5)};
    playerDrag(title, GwPoint{int16_t(title.x + screenWidth + 10 - screenRect(ground).right), title.y});
    ASSERT_GE(screenRect(ground).right, screenWidth - 1);
    sent.clear();

    const struct {
        const char* name;
        DragItem* row;
    } rows[] = {
        {"a pile's heading", &groundCatalog().categories[0]},
        {"an item of the pile", &groundCatalog().items[0]},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(row.row->IsShowing());
        const GwPoint from = screenCentre(row.row);
        const GwPoint outside{int16_t(screenWidth + 30), from.y};
        pressMouse(from.x, from.y);
        runApplicationPasses(1);
        moveMouse(outside.x, outside.y);
        runApplicationPasses(1);
        pressMouse(outside.x, outside.y, 1);
        runApplicationPasses(1);
        releaseMouse(outside.x, outside.y);
        runApplicationPasses(1);
        releaseMouse(outside.x, outside.y, 1);
        runApplicationPasses(1);
        EXPECT_EQ(sent, Sent{});
        EXPECT_EQ(g_DragState.dragSource, nullptr);
        EXPECT_FALSE(g_DragState.headingDrop.has_value());
        // Out of the double-click time, and the pointer back in.
        moveMouse(300, 300);
        advance(2000);
        sent.clear();
    }
}

}  // namespace
