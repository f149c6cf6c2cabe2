// The container windows in the running game, driven by clicks through the
// real event queue: where they open and what they write back, the sack's
// row button, the item sizes, the counts over the sack's coin items, the
// brewery's buttons and bytes, and windows closed by their own buttons.
#include "game/items/container_dialogs.h"
#include "game/items/inventory_dialog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "frontend/comm_link.h"
#include "game/app/halvren_app.h"
#include "game/core/preferences.h"
#include "game/app/preferences_dialog.h"
#include "game/core/protocol/stream_reader.h"
#include "game/core/server_link.h"
#include "game/items/drag_item.h"
#include "game/items/inventory_manager.h"
#include "graphics/ports.h"
#include "tests/game/game_test.h"
#include "tests/toolkit/app_fixture.h"
#include "toolkit/button.h"
#include "toolkit/event_mgr.h"
#include "toolkit/geometry_managers.h"
#include "toolkit/gw_font.h"
#include "toolkit/gw_rect.h"
#include "toolkit/label_buttons.h"
#include "toolkit/shell.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/window.h"
#include "toolkit/window_decorations.h"
#include "tools/data_maker/item_pictures.h"

namespace {

using namespace apptest;

std::vector<uint8_t> sentBytes;
int32_t recordByte(uint8_t byte) {
    sentBytes.push_back(byte);
    return 1;
}

// The five windows, opened and found the same way.
enum class Which { sack, belt, pouch, locker, brewery };

struct Window {
    Which which;
    const char* name;
    PreferencesPoint LocalPreferences::*position;
};
const Window kWindows[] = {
    {Which::sack, "sack", &LocalPreferences::sackDialog},
    {Which::belt, "belt", &LocalPreferences::beltDialog},
    {Which::pouch, "pouch", &LocalPreferences::pouchDialog},
    {Which::locker, "locker", &LocalPreferences::lockerDialog},
    {Which::brewery, "brewery", &LocalPreferences::breweryDialog},
};

class ContainerDialogTest : public gametest::GameTest {
protected:
    void SetUp() override {
        withTestApplication = false;
        GameTest::SetUp();
        loadPreferences();
        resetItemSizeHooks();
        resetDragState();
        game = new HalvrenApp();
        ASSERT_TRUE(game->started());
        ASSERT_NE(game->inventory, nullptr);
        setToolkitTestClock(100000);
        sentBytes.clear();
    }
    void TearDown() override {
        if (game && game->inventory) closeContainerDialogs(*game->inventory);
        if (GwEventMgr* manager = theEventMgr()) manager->RunPassEndDeletions();
        resetItemSizeHooks();
        resetDragState();
        delete game;
        game = nullptr;
        GameTest::TearDown();
    }

    InventoryManager& items() { return *game->inventory; }

    void open(Which which) {
        switch (which) {
            case Which::sack:
                return openSackDialog(items());
            case Which::belt:
                return openBeltDialog(items());
            case Which::pouch:
                return openPouchDialog(items());
            case Which::locker:
                return openLockerDialog(items());
            case Which::brewery:
                return openBrewDialog(items());
        }
    }
    // The shell of the open window; null while it is closed.
    GwShell* shellOf(Which which) {
        switch (which) {
            case Which::sack:
                return sackDialogOf(items()) ? sackDialogOf(items())->shell : nullptr;
            case Which::belt:
                return beltDialogOf(items()) ? beltDialogOf(items())->shell : nullptr;
            case Which::pouch:
                return pouchDialogOf(items()) ? pouchDialogOf(items())->shell : nullptr;
            case Which::locker:
                return lockerDialogOf(items()) ? lockerDialogOf(items())->shell : nullptr;
            case Which::brewery:
                return brewDialogOf(items()) ? brewDialogOf(items())->shell : nullptr;
        }
        return nullptr;
    }
    static ItemContainer containerOf(Which which) {
        switch (which) {
            case Which::sack:
                return ItemContainer::sack;
            case Which::belt:
                return ItemContainer::belt;
            case Which::pouch:
                return ItemContainer::pouch;
            case Which::locker:
                return ItemContainer::locker;
            case Which::brewery:
                return ItemContainer::brewery;
        }
        return ItemContainer::sack;
    }

    void click(GwWidget* widget) {
        ASSERT_NE(widget, nullptr);
        const GwPoint at = screenCentre(widget);
        clickMouse(at.x, at.y);
    }
    // The close box in the title bar of a shell's window.
    static GwWidget* closeBox(GwShell* shell) {
        auto* framed = shell ? dynamic_cast<GwWindowFrameTitle*>(shell->window) : nullptr;
        if (!framed || !framed->titleMgr) return nullptr;
        GwWidget* found = nullptr;
        ForEachChild(framed->titleMgr->children, [&found](GwWidget* child) {
            if (!found && dynamic_cast<GwWinCloseButton*>(child)) found = child;
        });
        return found;
    }
    std::vector<ContainerItem*> slotsOf(Which which) {
        std::vector<ContainerItem*> slots;
        const SlotRange range = slotRangeOf(containerOf(which));
        for (int32_t i = 0; i < range.count; ++i) slots.push_back(items().slot(range.first + i));
        return slots;
    }

    HalvrenApp* game = nullptr;
};

// Each window opens where the record says, gives its place back when it
// closes from its own close box, and gives its slots back: the manager
// forgets it within the pass, and the object lives to the pass's end.
TEST_F(ContainerDialogTest, EachWindowOpensAtItsPlaceAndWritesItBackWhenItsCloseBoxCloses) {
    for (const Window& w : kWindows) {
        SCOPED_TRACE(w.name);
        g_Preferences.record.*w.position = PreferencesPoint{int16_t(40), int16_t(30)};
        open(w.which);
        GwShell* shell = shellOf(w.which);
        ASSERT_NE(shell, nullptr);
        ASSERT_NE(shell->window, nullptr);
        EXPECT_EQ(shell->WindowX(), 40);
        EXPECT_EQ(shell->WindowY(), 30);
        const std::vector<ContainerItem*> slots = slotsOf(w.which);
        for (ContainerItem* slot : slots) EXPECT_EQ(slot->GetShell(), shell);
        // A second opening makes no second window.
        open(w.which);
        EXPECT_EQ(shellOf(w.which), shell);
        runApplicationPasses(1);

        shell->window->MoveTo(70, 45);
        runApplicationPasses(1);
        GwWidget* box = closeBox(shell);
        ASSERT_NE(box, nullptr);
        bool goneWithinPass = false;
        FunctionWorkProc look([&] {
            // Still allocated here: the free waits for the pass's end.
            if (!shellOf(w.which) && !shell->window) goneWithinPass = true;
        });
        theEventMgr()->AddWorkProc(&look);
        click(box);
        runApplicationPasses(1);
        theEventMgr()->RemoveWorkProc(&look);
        EXPECT_TRUE(goneWithinPass);
        EXPECT_EQ(shellOf(w.which), nullptr);
        const PreferencesPoint saved = g_Preferences.record.*w.position;
        EXPECT_EQ(saved.x, 70);
        EXPECT_EQ(saved.y, 45);
        for (ContainerItem* slot : slots) EXPECT_EQ(slot->parent, nullptr);

        // Opened again, at the place it wrote.
        open(w.which);
        ASSERT_NE(shellOf(w.which), nullptr);
        EXPECT_EQ(shellOf(w.which)->WindowX(), 70);
        EXPECT_EQ(shellOf(w.which)->WindowY(), 45);
        runApplicationPasses(1);
    }
    openInventoryDialog(items());
    closeContainerDialogs(items());
    // The brewery is closed but never marked open; the lists were not open.
    const LocalPreferences& record = g_Preferences.record;
    EXPECT_EQ(record.sackOpen + record.beltOpen + record.pouchOpen + record.lockerOpen + record.inventoryOpen, 5);
    EXPECT_EQ(record.groundOpen + record.counterOpen, 0);
    for (const Window& w : kWindows) EXPECT_EQ(shellOf(w.which), nullptr) << w.name;
    EXPECT_EQ(items().inventoryDialog.window, nullptr);
    runApplicationPasses(1);
    reopenContainerDialogs(items());
    for (const Window& w : kWindows) EXPECT_EQ(shellOf(w.which) != nullptr, w.which != Which::brewery) << w.name;
    EXPECT_NE(items().inventoryDialog.window, nullptr);
    EXPECT_EQ(items().groundDialog.window, nullptr);
}

// Closing a window while one of its slots is carried ends the drag and
// puts the screen back; the slot keeps its item for the next window.
TEST_F(ContainerDialogTest, ClosingAWindowEndsADragFromItsSlot) {
    items().setBeltItem(2, datamaker::kItemHelm);
    open(Which::belt);
    runApplicationPasses(1);
    ContainerItem* slot = items().slotOf(ItemContainer::belt, 2);
    const GwPoint at = screenCentre(slot);
    pressMouse(at.x, at.y);
    runApplicationPasses(1);
    ASSERT_EQ(g_DragState.dragSource, slot);
    moveMouse(at.x + 40, at.y + 120);
    runApplicationPasses(1);

    delete beltDialogOf(items());
    EXPECT_EQ(g_DragState.dragSource, nullptr);
    EXPECT_FALSE(g_DragState.pictureShown);
    releaseMouse(at.x + 40, at.y + 120);
    runApplicationPasses(1);
    EXPECT_EQ(slot->itemCode, datamaker::kItemHelm);
    EXPECT_EQ(slot->selected, 0);
    open(Which::belt);
    EXPECT_EQ(items().slotOf(ItemContainer::belt, 2)->GetShell(), shellOf(Which::belt));
}

// A fresh record opens six rows; the title-bar button makes three and back,
// storing each; a stored count other than 3 means six.
TEST_F(ContainerDialogTest, TheSackRowButtonSwitchesBetweenSixAndThreeRows) {
    g_Preferences.record.sackState = 0;
    // Tiny slots: eleven of them a row still fit on the screen.
    g_Preferences.record.sackItemSize = 2;
    g_Preferences.record.sackDialog = PreferencesPoint{30, 20};
    open(Which::sack);
    SackDialog* sack = sackDialogOf(items());
    ASSERT_NE(sack, nullptr);
    EXPECT_EQ(sack->grid->lineCount, 6);
    EXPECT_EQ(g_Preferences.record.sackState, 6);
    // Six rows: five of six slots, the two amount items on the sixth.
    auto top = [&](GwWidget* w) { return screenRect(w).top; };
    auto left = [&](GwWidget* w) { return screenRect(w).left; };
    ContainerItem* first = items().slotOf(ItemContainer::sack, 0);
    EXPECT_EQ(top(items().slotOf(ItemContainer::sack, 5)), top(first));
    EXPECT_EQ(left(items().slotOf(ItemContainer::sack, 6)), left(first));
    EXPECT_EQ(left(sack->coinsItem), left(first));
    EXPECT_EQ(top(sack->coinsItem), top(first) + 5 * 34);
    runApplicationPasses(1);

    ASSERT_NE(sack->rowButton, nullptr);
    // The button and the close box share the title bar without overlapping.
    EXPECT_LT(screenRect(sack->rowButton).right, screenRect(closeBox(sack->shell)).left);
    click(sack->rowButton);
    runApplicationPasses(1);
    EXPECT_EQ(sack->grid->lineCount, 3);
    EXPECT_EQ(g_Preferences.record.sackState, 3);
    // Rows of 11, 11 and 8, the last ending with the amount items.
    EXPECT_EQ(top(items().slotOf(ItemContainer::sack, 10)), top(items().slotOf(ItemContainer::sack, 0)));
    EXPECT_EQ(left(items().slotOf(ItemContainer::sack, 11)), left(items().slotOf(ItemContainer::sack, 0)));
    EXPECT_EQ(top(sack->secondAmountItem), top(items().slotOf(ItemContainer::sack, 22)));
    EXPECT_EQ(sack->shell->WindowX(), 30);
    EXPECT_EQ(sack->shell->WindowY(), 20);

    ASSERT_NE(sack->rowButton, nullptr);
    click(sack->rowButton);
    runApplicationPasses(1);
    EXPECT_EQ(sack->grid->lineCount, 6);
    EXPECT_EQ(g_Preferences.record.sackState, 6);
    delete sack;

    g_Preferences.record.sackState = 7;
    open(Which::sack);
    EXPECT_EQ(sackDialogOf(items())->grid->lineCount, 6);
}

// Slot edges per size byte for every window with a size; a byte out of
// range leaves the slots at the size they had (Tiny, from the row before).
// The sack's amount items follow its slots.
TEST_F(ContainerDialogTest, SlotsTakeTheEdgeOfTheirItemSize) {
    struct Size {
        uint8_t stored;
        int32_t edge;
    };
    const Size sizes[] = {{0, 66}, {1, 50}, {2, 34}, {3, 34}, {255, 34}};
    const struct {
        Which which;
        uint8_t LocalPreferences::*size;
    } windows[] = {{Which::sack, &LocalPreferences::sackItemSize},
                   {Which::belt, &LocalPreferences::beltItemSize},
                   {Which::pouch, &LocalPreferences::pouchItemSize},
                   {Which::locker, &LocalPreferences::lockerItemSize}};
    for (const Size& s : sizes) {
        for (const auto& w : windows) {
            SCOPED_TRACE(testing::Message() << "size " << int(s.stored) << " window " << int(w.which));
            g_Preferences.record.*w.size = s.stored;
            open(w.which);
            const std::vector<ContainerItem*> slots = slotsOf(w.which);
            std::vector<GwWidget*> shown(slots.begin(), slots.end());
            if (w.which == Which::sack) {
                shown.push_back(sackDialogOf(items())->coinsItem);
                shown.push_back(sackDialogOf(items())->secondAmountItem);
            }
            for (GwWidget* item : shown) {
                EXPECT_EQ(item->rect.Width(), s.edge);
                EXPECT_EQ(item->rect.Height(), s.edge);
            }
            closeContainerDialogs(items());
        }
    }
}

// The Preferences dialog's hooks resize an open window at once, at its place.
TEST_F(ContainerDialogTest, AnOpenWindowTakesANewSizeFromThePreferencesHooks) {
    installContainerDialogHooks();
    g_Preferences.record.pouchDialog = PreferencesPoint{90, 40};
    open(Which::sack);
    open(Which::pouch);
    runApplicationPasses(1);
    ASSERT_TRUE(g_ItemSizeHooks.sack && g_ItemSizeHooks.pouch && g_ItemSizeHooks.belt && g_ItemSizeHooks.locker);
    g_ItemSizeHooks.sack(2);
    g_ItemSizeHooks.pouch(1);
    // No belt is open: nothing happens.
    g_ItemSizeHooks.belt(1);
    EXPECT_EQ(items().slotOf(ItemContainer::sack, 29)->rect.Width(), 34);
    EXPECT_EQ(sackDialogOf(items())->coinsItem->rect.Width(), 34);
    EXPECT_EQ(items().slotOf(ItemContainer::pouch, 4)->rect.Width(), 50);
    EXPECT_EQ(items().slotOf(ItemContainer::belt, 0)->rect.Width(), 66);
    EXPECT_EQ(shellOf(Which::pouch)->WindowX(), 90);
    EXPECT_EQ(shellOf(Which::pouch)->WindowY(), 40);
    // The pouch's window fits its five smaller slots and the margins.
    EXPECT_EQ(shellOf(Which::pouch)->rect.Width(), 5 * 50 + 2 * 2);
    runApplicationPasses(1);
}

// The coin count and the 0x7913 count are written at the bottom left of
// their items, in the pen colour over the slot's face, and follow the values.
TEST_F(ContainerDialogTest, TheSackShowsTheCountsOnItsAmountItems) {
    items().setCoinAmount(0);
    open(Which::sack);
    runApplicationPasses(1);
    SackDialog* sack = sackDialogOf(items());
    const GwFont* font = game->fonts[HalvrenApp::kSmallFont].get();
    ASSERT_NE(font, nullptr);
    const int32_t textHeight = GwFontText("0", const_cast<GwFont*>(font)).Height();
    auto textPixels = [&](SackAmountItem* item) {
        const GwRect r = screenRect(item);
        std::vector<uint32_t> pixels;
        for (int32_t y = r.bottom - textHeight; y < r.bottom; ++y)
            for (int32_t x = r.left + 2; x < r.left + 30; ++x) pixels.push_back(screenPixel(x, y));
        return pixels;
    };
    auto inked = [](const std::vector<uint32_t>& pixels) {
        int32_t n = 0;
        for (uint32_t p : pixels) n += p == PaletteColor(0);
        return n;
    };
    const std::vector<uint32_t> coinsAtZero = textPixels(sack->coinsItem);
    EXPECT_GT(inked(coinsAtZero), 0);
    // The text ends one pixel above the bottom edge: the bevel row is untouched.
    const GwRect coins = screenRect(sack->coinsItem);
    EXPECT_NE(screenPixel(coins.left + 3, coins.bottom), PaletteColor(0));

    items().setCoinAmount(88888);
    const std::vector<uint32_t> coinsAfter = textPixels(sack->coinsItem);
    EXPECT_NE(coinsAfter, coinsAtZero);
    EXPECT_GT(inked(coinsAfter), inked(coinsAtZero));

    const std::vector<uint32_t> secondBefore = textPixels(sack->secondAmountItem);
    items().setSecondAmount(-7);
    const std::vector<uint32_t> secondAfter = textPixels(sack->secondAmountItem);
    EXPECT_NE(secondAfter, secondBefore);
    EXPECT_GT(inked(secondAfter), 0);
    // Coins over the picture: equal values draw equal pixels.
    items().setCoinAmount(0);
    EXPECT_EQ(textPixels(sack->coinsItem), coinsAtZero);
}

// The order of "Brew" and "Close" comes from the C runtime's generator:
// odd puts "Brew" left. Over a few seeds both orders appear.
TEST_F(ContainerDialogTest, TheBreweryButtonsFollowTheGenerator) {
    bool seen[2] = {false, false};
    for (unsigned seed = 1; seed <= 12; ++seed) {
        std::srand(seed);
        const bool brewFirst = (std::rand() & 1) != 0;
        std::srand(seed);
        open(Which::brewery);
        BrewDialog* brewery = brewDialogOf(items());
        ASSERT_NE(brewery, nullptr);
        EXPECT_EQ(brewery->brewFirst, brewFirst) << seed;
        const bool brewLeft = screenRect(brewery->brewButton).left < screenRect(brewery->closeButton).left;
        EXPECT_EQ(brewLeft, brewFirst) << seed;
        EXPECT_EQ(screenRect(brewery->brewButton).Width(), screenRect(brewery->closeButton).Width());
        seen[brewFirst ? 1 : 0] = true;
        delete brewery;
    }
    EXPECT_TRUE(seen[0] && seen[1]);
}

// "Brew": its five bytes, online or not (a closed link drops them); the
// window comes back at its place with "Brew" insensitive, and the old one is
// freed.
TEST_F(ContainerDialogTest, BrewSendsItsBytesAndReopensInsensitive) {
    for (const bool online : {true, false}) {
        SCOPED_TRACE(online ? "online" : "offline");
        if (online) game->connection = std::make_unique<ServerConnection>();
        ServerLink.sendString = gametest::recordString;
        ServerLink.sendByte = recordByte;
        gametest::sent.clear();
        sentBytes.clear();

        g_Preferences.record.breweryDialog = PreferencesPoint{60, 50};
        items().setBrewReady(0);
        open(Which::brewery);
        EXPECT_EQ(brewDialogOf(items())->brewButton->IsSensitive(), 0);
        items().setBrewReady(1);
        BrewDialog* first = brewDialogOf(items());
        ASSERT_EQ(first->brewButton->IsSensitive(), 1);
        runApplicationPasses(1);
        first->shell->window->MoveTo(80, 64);
        runApplicationPasses(1);

        click(first->brewButton);
        runApplicationPasses(1);
        EXPECT_EQ(gametest::sent, std::vector<std::string>{});
        EXPECT_EQ(sentBytes, (std::vector<uint8_t>{'*', 0xC2, 0xD2, 0xC5, 0xD7}));
        BrewDialog* again = brewDialogOf(items());
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->brewButton->IsSensitive(), 0);
        EXPECT_EQ(items().brewReady(), 0);
        EXPECT_EQ(again->shell->WindowX(), 80);
        EXPECT_EQ(again->shell->WindowY(), 64);
        for (ContainerItem* slot : slotsOf(Which::brewery)) EXPECT_EQ(slot->GetShell(), again->shell);

        // "Close" ends it the same way as the close box.
        click(again->closeButton);
        runApplicationPasses(1);
        EXPECT_EQ(brewDialogOf(items()), nullptr);
        game->connection.reset();
        resetServerLink();
    }
}

}  // namespace
