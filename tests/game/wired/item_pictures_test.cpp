// Item pictures in the running game as the server's letters and the player's
// choices change them: the hands' outlines from the slot states, the
// creature panel's item cells in a fight and after the artwork switch, the
// inventory window's figure and the things worn on it (and on another
// player's) at both tile sizes, container slots of an item size the game
// does not know, and items that show again, nothing sent, once a click or a
// drop nowhere lets them go. Everything is read back from the captured
// window.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/app/preferences_dialog.h"
#include "game/character/hands.h"
#include "game/core/character_record.h"
#include "game/core/icon_cache.h"
#include "game/core/preferences.h"
#include "game/items/container_dialogs.h"
#include "game/items/ground_lists.h"
#include "game/items/inventory_dialog.h"
#include "game/items/inventory_manager.h"
#include "game/items/view_player_dialog.h"
#include "game/playarea/creature_table.h"
#include "graphics/palette.h"
#include "tests/game/wired_game.h"
#include "toolkit/label_buttons.h"
#include "toolkit/window.h"
#include "tools/data_maker/icon_pictures.h"
#include "tools/data_maker/item_pictures.h"

namespace {

using apptest::FunctionWorkProc;
using apptest::WindowCapture;
using gametest::Letters;
using gametest::sent;

constexpr uint16_t kBread = datamaker::kItemBread;
constexpr uint16_t kHelm = datamaker::kItemHelm;
constexpr uint16_t kDagger = datamaker::kItemDagger;
constexpr uint16_t kSword = datamaker::kItemFirst;
constexpr uint8_t kAttackable = 4;

class ItemPicturesTest : public gametest::WiredGameTest {
protected:
    // What the player sees of the rect, row by row.
    static std::vector<uint32_t> seen(const GwRect& r) {
        const WindowCapture shot;
        std::vector<uint32_t> pixels;
        for (int32_t y = r.top; y <= r.bottom; ++y)
            for (int32_t x = r.left; x <= r.right; ++x) pixels.push_back(shot.at(x, y));
        return pixels;
    }
    static int32_t count(const std::vector<uint32_t>& pixels, uint32_t colour) {
        int32_t n = 0;
        for (const uint32_t p : pixels) n += p == colour;
        return n;
    }

    // Type 23: one slot's state record, then the end of the list.
    Letters slotState(int slot, uint8_t flags) {
        return Letters().packet(23).b({slot}).lowFirst(0).lowFirst(0).lowFirst(0).b({flags, 0, 0xFF});
    }

    // The item cell of a panel row on the screen: 0 left, 1 middle, 2 right.
    GwRect itemCell(int32_t row, int32_t cell) {
        creature& c = creatureList()->row(row);
        c.SelectPort();
        GwRect r = c.itemRects[size_t(cell)];
        r.LocalToGlobal();
        return GwRect(r.left, r.top, r.left + 23, r.top + 23);
    }

    // "Options" / "Preferences...": the player turns "Legacy Artwork" over and applies.
    void switchArtwork() {
        applyInPreferences([](PreferencesDialog& dialog) { return dialog.checkButton("Legacy Artwork"); });
    }
};

TEST_F(ItemPicturesTest, SlotStatesThreeAndFourOutlineTheHandsAtOnce) {
    start();
    // 'f': hand 1 is the right, 2 the left.
    feed(Letters().text("f").b({0x22}).word(kBread).text("f").b({0x21}).word(kHelm));
    const GwRect left = screenRect(record().leftHand), right = screenRect(record().rightHand);
    const std::vector<uint32_t> leftPlain = seen(left), rightPlain = seen(right);
    ASSERT_EQ(count(leftPlain, 0xFF0000), 0);

    struct Step {
        int slot;
        uint8_t flags;
        bool leftOutlined, rightOutlined;
    };
    // Either of the two low bits outlines a hand; the equipment slots' states leave them alone.
    const Step steps[] = {
        {3, 1, true, false}, {4, 2, true, true}, {5, 3, true, true}, {3, 0, false, true}, {4, 4, false, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "slot " << s.slot << " flags " << int(s.flags));
        feed(slotState(s.slot, s.flags));
        const std::vector<uint32_t> leftNow = seen(left), rightNow = seen(right);
        EXPECT_EQ(count(leftNow, 0xFF0000) > 20, s.leftOutlined) << "a red outline round the left hand's item";
        EXPECT_EQ(count(rightNow, 0xFF0000) > 20, s.rightOutlined);
        if (!s.leftOutlined) EXPECT_EQ(leftNow, leftPlain);
        if (!s.rightOutlined) EXPECT_EQ(rightNow, rightPlain);
    }
}

TEST_F(ItemPicturesTest, ACreaturesItemCellsKeepTheWindowsBackgroundInAFight) {
    start();
    const uint32_t windowBack = PaletteColor(game->shell->window->backColor);
    // The same wolf's head in the middle cell of an ordinary row and of an attackable one.
    feed(Letters()
             .round(1)
             .creature(0, 41, 0, "Rat", 0, 'M', 0, {datamaker::kIconWolf})
             .creature(1, 42, 0, "Wolf", 0, 'M', kAttackable, {datamaker::kIconWolf})
             .roundEnd());
    ASSERT_TRUE(creatureList()->row(1).isAttackable());
    const std::vector<uint32_t> ordinary = seen(itemCell(0, 1)), fighting = seen(itemCell(1, 1));
    EXPECT_EQ(fighting, ordinary);
    // The head is round: the cell's corners show what the cell was erased in.
    EXPECT_EQ(fighting.front(), windowBack);
    EXPECT_EQ(fighting.back(), windowBack);
    EXPECT_LT(count(fighting, windowBack), int32_t(fighting.size())) << "the head is drawn over it";
    // A cell nobody carries anything in is the empty colour.
    EXPECT_EQ(count(seen(itemCell(1, 0)), PaletteColor(kEmptySmallIconColour)), 24 * 24);
}

TEST_F(ItemPicturesTest, TheArtworkSwitchGivesTheCreaturePanelTheOtherSetsPictures) {
    g_Preferences.record.legacyArtwork = 0;
    start();
    const auto showWolf = [this] {
        feed(Letters().round(2).creature(0, 41, 0, "Wolf", 0, 'M', 0, {datamaker::kIconWolf}).roundEnd());
        return seen(itemCell(0, 1));
    };
    const std::vector<uint32_t> deep = showWolf();
    switchArtwork();
    ASSERT_EQ(g_GameStart.legacyArtwork, 1u);
    const std::vector<uint32_t> legacy = showWolf();
    EXPECT_NE(legacy, deep) << "the 8-bit set's head, not the cached 24-bit one";
    switchArtwork();
    ASSERT_EQ(g_GameStart.legacyArtwork, 0u);
    EXPECT_EQ(showWolf(), deep);
}

TEST_F(ItemPicturesTest, TheOpenInventoryWindowTakesTheServersSexAndFigureAtOnce) {
    g_Preferences.record.inventoryDialog = PreferencesPoint{200, 10};
    start();
    feed(Letters().text("FBM").text("FC").b({1}));
    openInventoryDialog(items());
    runApplicationPasses(1);
    InventoryDialog* dialog = items().inventoryDialog.window;
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->largeLayout());
    // The chest, clear of every slot.
    const GwRect board = screenRect(dialog->board);
    const GwRect chest(board.left + 150, board.top + 120, board.left + 200, board.top + 180);
    const std::vector<uint32_t> man = seen(chest);

    // 'B' the sex, 'C' the figure; a figure the archives lack falls back to the game archive's own.
    feed(Letters().text("FBF"));
    const std::vector<uint32_t> woman = seen(chest);
    EXPECT_NE(woman, man);
    feed(Letters().text("FC").b({7}));
    const std::vector<uint32_t> fallback = seen(chest);
    EXPECT_NE(fallback, woman);
    feed(Letters().text("FC").b({1}));
    EXPECT_EQ(seen(chest), woman);
    feed(Letters().text("FBM"));
    EXPECT_EQ(seen(chest), man);
    EXPECT_EQ(items().inventoryDialog.window, dialog) << "the same window throughout";
}

// A thing worn on the figure, at either tile size: put on, it is drawn at its
// slot's corner at the tile's size; carried away, and once the server has
// taken it off, the slot shows the figure behind it.
class WornThingTest : public apptest::OnScreen<ItemPicturesTest, 1024, 768>,
                      public testing::WithParamInterface<int32_t> {
protected:
    // Of a rect's pixels seen before and after, those that changed, and how
    // many of them lie outside the square of that side at the rect's corner.
    struct Changes {
        int32_t changed = 0;
        int32_t outside = 0;
    };
    static Changes changes(const std::vector<uint32_t>& before, const std::vector<uint32_t>& after, int32_t width,
                           int32_t side) {
        Changes out;
        for (size_t i = 0; i < after.size() && i < before.size(); ++i) {
            if (after[i] == before[i]) continue;
            ++out.changed;
            out.outside += int32_t(i) % width >= side || int32_t(i) / width >= side;
        }
        return out;
    }
};

TEST_P(WornThingTest, AWornThingShowsOnTheFigureAndLeavesItBareWhenTakenOff) {
    const int32_t tile = GetParam();
    g_Preferences.record.inventoryDialog = PreferencesPoint{0, 20};
    start(tile);
    openInventoryDialog(items());
    runApplicationPasses(1);
    constexpr int32_t kSlot = 5;
    ContainerItem* slot = items().slotOf(ItemContainer::inventory, kSlot);
    ASSERT_TRUE(slot->IsShowing());
    const GwRect square = screenRect(slot);
    ASSERT_EQ(square.Width(), tile + 2);
    const std::vector<uint32_t> bare = seen(square);

    feed(Letters().b({'F', '0' + kSlot}).word(kDagger));
    const std::vector<uint32_t> worn = seen(square);
    const Changes dagger = changes(bare, worn, square.Width(), tile);
    EXPECT_GT(dagger.changed, tile * tile / 20) << "the dagger shows";
    EXPECT_EQ(dagger.outside, 0) << "in the tile's square at the slot's corner";

    // Released where nothing takes it, the dagger is worn again.
    const GwPoint nowhere{1010, 750};
    ASSERT_EQ(WidgetAt(uint32_t(uint16_t(nowhere.x)) | uint32_t(uint16_t(nowhere.y)) << 16)->parent, nullptr);
    const GwPoint at = screenCentre(slot);
    pressMouse(at.x, at.y);
    runApplicationPasses(1);
    moveMouse(nowhere.x, nowhere.y);
    runApplicationPasses(1);
    ASSERT_EQ(g_DragState.dragSource, slot);
    EXPECT_EQ(seen(square), bare) << "carried, it leaves the figure bare";
    sent.clear();
    releaseMouse(nowhere.x, nowhere.y);
    runApplicationPasses(1);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(seen(square), worn);

    feed(Letters().b({'F', '0' + kSlot}).word(kNoItem));
    EXPECT_EQ(seen(square), bare) << "taken off, it leaves the figure bare";
}

// Another player's worn things, as the server describes them, show on that
// player's figure at either tile size, each in the tile's square at its
// slot's corner.
TEST_P(WornThingTest, AnotherPlayersWornThingsShowOnTheirFigure) {
    const int32_t tile = GetParam();
    start(tile);
    // Advanced packet 24: two values, the 19 slots' codes, sex, figure, a 15-byte name.
    const auto describing = [](uint16_t helm) {
        Letters letters = Letters().packet(24).lowFirst(11).lowFirst(22);
        for (int k = 0; k < 19; ++k) letters.lowFirst(k == 11 ? helm : kNoItem);
        letters.b({'M', 1}).text("Sven");
        for (int i = 4; i < 15; ++i) letters.b({0});
        return letters;
    };
    feed(describing(kNoItem));
    ViewPlayerDialog* view = items().viewPlayerDialog.window;
    ASSERT_NE(view, nullptr);
    const GwRect square = screenRect(&view->items[11]);
    const std::vector<uint32_t> bare = seen(square);

    feed(describing(kHelm));
    ASSERT_EQ(items().viewPlayerDialog.window, view);
    const Changes helm = changes(bare, seen(square), square.Width(), tile);
    EXPECT_GT(helm.changed, tile * tile / 20) << "the helm shows";
    EXPECT_EQ(helm.outside, 0) << "in the tile's square at the slot's corner";
    feed(describing(kNoItem));
    EXPECT_EQ(seen(square), bare);
}

INSTANTIATE_TEST_SUITE_P(TileSizes, WornThingTest, testing::Values(48, 64));

// A size byte other than Normal, Small or Tiny leaves the slots at the size
// they have (first as the small layout built them, later Tiny) and shows no
// picture in them; the amount items keep the slots' size.
TEST_F(ItemPicturesTest, ASackSlotOfAnUnknownItemSizeKeepsItsSizeAndShowsNoPicture) {
    g_Preferences.record.sackDialog = PreferencesPoint{200, 20};
    start();
    // 'O' kind 1, the sack: its first slot holds the bread, the second nothing.
    feed(Letters().text("O").b({1, 1}).word(kBread).b({0}));
    const struct {
        uint8_t size;
        int32_t edge;
        bool drawn;
    } sizes[] = {{3, 50, false}, {0, 66, true}, {1, 50, true}, {2, 34, true}, {3, 34, false}, {255, 34, false}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(int(s.size));
        g_Preferences.record.sackItemSize = s.size;
        openSackDialog(items());
        runApplicationPasses(1);
        ContainerItem* bread = items().slotOf(ItemContainer::sack, 0);
        ContainerItem* empty = items().slotOf(ItemContainer::sack, 1);
        ASSERT_EQ(bread->itemCode, kBread);
        ASSERT_TRUE(bread->IsShowing());
        const SackDialog* sack = sackDialogOf(items());
        const GwWidget* shown[] = {bread, empty, sack->coinsItem};
        for (const GwWidget* item : shown) {
            EXPECT_EQ(item->rect.Width(), s.edge);
            EXPECT_EQ(item->rect.Height(), s.edge);
        }
        EXPECT_EQ(seen(screenRect(bread)) != seen(screenRect(empty)), s.drawn);
        closeContainerDialogs(items());
        runApplicationPasses(1);
    }
}

// The game's own screen: the sack, the ground list and the hands side by
// side, with desktop to spare for a drop that nothing takes.
using ItemReleaseTest = apptest::OnScreen<ItemPicturesTest, 1024, 768>;

TEST_F(ItemReleaseTest, AnItemLetGoOfByAClickOrADropNowhereShowsAgain) {
    // The windows open clear of the hands; the desktop's lower right corner takes no drop.
    g_Preferences.record.sackDialog = PreferencesPoint{480, 20};
    g_Preferences.record.groundDialog = PreferencesPoint{0, 20};
    g_Preferences.record.groundItemSize = 0;
    start();
    // 'f' hand 1, the right: the sword; the sack's first slot the bread; the
    // ground's first pile, asked for, holds the helm.
    feed(Letters().text("f").b({0x21}).word(kSword).text("O").b({1, 1}).word(kBread).b({0}));
    openSackDialog(items());
    feed(Letters().b({'L', 1, 1}).word(kHelm).b({1, 0}).b({'l', 1, 1}).word(kHelm).b({1, 0}));
    ASSERT_NE(items().groundDialog.window, nullptr);
    ASSERT_TRUE(items().groundDialog.shell->IsShown());

    dHand* hand = record().rightHand;
    ContainerItem* slot = items().slotOf(ItemContainer::sack, 0);
    Item* row = &groundCatalog().items[0];
    ASSERT_EQ(hand->itemCode, kSword);
    ASSERT_EQ(slot->itemCode, kBread);
    ASSERT_EQ(row->itemCode, kHelm);
    ASSERT_TRUE(row->IsShowing());
    const GwPoint nowhere{1000, 500};
    // Only the desktop's own shell stands there, and it takes no drop.
    const GwWidget* there = WidgetAt(uint32_t(uint16_t(nowhere.x)) | uint32_t(uint16_t(nowhere.y)) << 16);
    ASSERT_TRUE(!there || (there->parent == nullptr && there != game->shell));

    // The picture's own square: a slot's frame is sunk while it is selected.
    const auto picture = [](DragItem* item) {
        item->SelectPort();
        GwRect r = item->pictureRect;
        r.LocalToGlobal();
        SelectScreenPort();
        return r;
    };
    const struct {
        const char* name;
        DragItem* item;
    } cases[] = {{"the right hand", hand}, {"a sack slot", slot}, {"a ground list row", row}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const GwRect square = picture(c.item);
        const std::vector<uint32_t> shown = seen(square);
        const GwPoint at = screenCentre(c.item);

        pressMouse(at.x, at.y);
        runApplicationPasses(1);
        ASSERT_EQ(g_DragState.dragSource, c.item);
        releaseMouse(at.x, at.y);
        runApplicationPasses(1);
        ASSERT_EQ(g_DragState.dragSource, nullptr);
        EXPECT_EQ(seen(square), shown) << "after a click";
        // Out of the double-click time: the next press is no second click.
        advance(2000);

        sent.clear();
        playerDrag(at, nowhere);
        ASSERT_EQ(g_DragState.dragSource, nullptr);
        EXPECT_TRUE(sent.empty()) << "the drag is cancelled: " << (sent.empty() ? "" : sent[0]);
        EXPECT_EQ(seen(square), shown) << "after a drop on the desktop";
        advance(2000);
    }
    EXPECT_EQ(hand->itemCode, kSword);
}

}  // namespace
