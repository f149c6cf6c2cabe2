// The item windows with an item size in the running game on its own 1024 x
// 768 screen: reopened as the game starts, they stand above the command-line
// window; each reopens exactly at a saved place that fits only at its
// smaller size; the Ground list after a take from the demo world's pile and a
// new Ground Item Size, or opened afresh, shows the heading and the rows it
// showed; a new list after a scroll starts at the top with its bar; the rows
// of both lists stand inside their boxes' sunken frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/app/main_window.h"
#include "game/app/preferences_dialog.h"
#include "game/core/preferences.h"
#include "game/items/container_dialogs.h"
#include "game/items/ground_lists.h"
#include "game/items/inventory_manager.h"
#include "game/playarea/command_line.h"
#include "tests/game/wired_game.h"
#include "toolkit/choice_boxes.h"
#include "toolkit/scroll_bar.h"
#include "toolkit/thin_title.h"
#include "toolkit/window.h"
#include "tools/data_maker/item_pictures.h"
#include "tools/test_server/item_responder.h"
#include "tools/test_server/map_world.h"

namespace {

using gametest::Letters;
using gametest::sent;

class ItemWindowPlacesTest : public gametest::WiredGameTest {
protected:
    ItemWindowPlacesTest() {
        screenWidth = 1024;
        screenHeight = 768;
    }

    // The window's rect on the screen, frame and title bar included.
    static GwRect windowRect(GwShell* shell) {
        const int32_t left = shell->WindowX(), top = shell->WindowY();
        return GwRect(left, top, left + shell->window->rect.Width() - 1, top + shell->window->rect.Height() - 1);
    }

    // "Options" / "Preferences...": the player picks a Ground Item Size and applies.
    void chooseGroundSize(int32_t choice) {
        applyInPreferences([choice](PreferencesDialog& dialog) { return dialog.choice("Ground Item Size", choice); });
        ASSERT_EQ(g_Preferences.record.groundItemSize, choice);
        runApplicationPasses(1);
    }
};

// Reopened as the game starts at places under the command-line window's, in
// the small layout, the item windows stand above that window: a press on
// one's title bar finds that window, and a drag on it moves the window.
TEST_F(ItemWindowPlacesTest, WindowsReopenedAtStartStandAboveTheCommandLineWindow) {
    start(48);
    LocalPreferences& record = g_Preferences.record;
    record.commandLineAlwaysOpen = 1;
    record.commandWindow = PreferencesPoint{0, 650};
    record.beltOpen = 1;
    record.beltDialog = PreferencesPoint{10, 675};
    record.pouchOpen = 1;
    record.pouchDialog = PreferencesPoint{380, 662};
    restoreGameWindows(*game);
    runApplicationPasses(1);
    ASSERT_TRUE(game->commandWindow->IsShown());
    const GwRect commandWindow = windowRect(game->commandWindow);

    const struct {
        const char* name;
        GwShell* shell;
    } windows[] = {{"belt", items().beltDialog.shell}, {"pouch", items().pouchDialog.shell}};
    for (const auto& w : windows) {
        SCOPED_TRACE(w.name);
        ASSERT_NE(w.shell, nullptr);
        ASSERT_NE(w.shell->window, nullptr);
        const GwRect before = windowRect(w.shell);
        const GwPoint title{int16_t((before.left + before.right) / 2), int16_t(before.top + 5)};
        ASSERT_TRUE(commandWindow.Contains(title)) << "the command-line window's place covers it";
        EXPECT_EQ(WindowAt(uint32_t(uint16_t(title.x)) | uint32_t(uint16_t(title.y)) << 16), w.shell->window);

        playerDrag(title, GwPoint{title.x, int16_t(title.y - 300)});
        EXPECT_EQ(w.shell->WindowY(), before.top - 300) << "the drag moved the window";
        EXPECT_EQ(w.shell->WindowX(), before.left);
        EXPECT_EQ(windowRect(game->commandWindow).top, commandWindow.top);
    }
}

// With the figure, the sack and the belt reopened as the game starts, over
// the command-line window, that window takes the keys: Tab switches the
// line's mode, and typing goes into the line, while the item windows stay
// above it until a click on the line's window raises it.
TEST_F(ItemWindowPlacesTest, AfterTheRestoreTheCommandLineWindowTakesTheKeys) {
    start(48);
    LocalPreferences& record = g_Preferences.record;
    record.commandLineAlwaysOpen = 1;
    record.commandLineMode = kCommandMode;
    record.commandWindow = PreferencesPoint{0, 650};
    record.inventoryOpen = 1;
    record.inventoryDialog = PreferencesPoint{500, 300};
    record.sackOpen = 1;
    record.sackDialog = PreferencesPoint{420, 500};
    record.beltOpen = 1;
    record.beltDialog = PreferencesPoint{10, 675};
    restoreGameWindows(*game);
    runApplicationPasses(1);
    ASSERT_TRUE(game->commandWindow->IsShown());
    ASSERT_NE(items().beltDialog.shell, nullptr);
    const GwRect belt = windowRect(items().beltDialog.shell);
    const GwPoint overlap{int16_t(belt.left + 5), int16_t(belt.top + 5)};
    ASSERT_TRUE(windowRect(game->commandWindow).Contains(overlap));
    const auto windowAt = [](GwPoint at) {
        return WindowAt(uint32_t(uint16_t(at.x)) | uint32_t(uint16_t(at.y)) << 16);
    };
    ASSERT_EQ(windowAt(overlap), items().beltDialog.shell->window) << "the belt stands above the line's window";

    EXPECT_EQ(activeWindow(), game->commandWindow->window);
    typeChar('\t', 0x0F);
    runApplicationPasses(1);
    EXPECT_EQ(game->commandLine->mode(), kTalkMode);
    EXPECT_STREQ(game->commandWindow->title, "Talk Mode");
    typeChar('h', 0x23);
    typeChar('i', 0x17);
    runApplicationPasses(1);
    EXPECT_STREQ(game->commandLine->Text(), "hi");
    EXPECT_EQ(windowAt(overlap), items().beltDialog.shell->window) << "the keys raised nothing";

    // A click on the line's window, where the belt leaves it bare, raises it.
    const GwRect line = windowRect(game->commandWindow);
    GwPoint bare{-1, -1};
    for (int16_t x = line.right; x > line.left && bare.x < 0; x = int16_t(x - 4))
        if (windowAt(GwPoint{x, int16_t(line.top + 3)}) == game->commandWindow->window)
            bare = {x, int16_t(line.top + 3)};
    ASSERT_GE(bare.x, 0);
    playerClick(bare);
    EXPECT_EQ(activeWindow(), game->commandWindow->window);
    EXPECT_EQ(windowAt(overlap), game->commandWindow->window);
}

// Saved open at the place where its right and bottom edges meet the screen's
// at its smaller size, each window reopens there exactly as the game starts,
// though at the normal size it would not fit.
TEST_F(ItemWindowPlacesTest, EachItemWindowReopensExactlyAtAPlaceThatFitsOnlyAtItsSize) {
    start();
    struct Kind {
        const char* name;
        uint8_t LocalPreferences::*size;
        uint8_t smaller;
        PreferencesPoint LocalPreferences::*place;
        uint8_t LocalPreferences::*open;
        std::function<void(InventoryManager&)> opener;
        std::function<GwShell*(InventoryManager&)> shell;
    };
    const Kind kinds[] = {
        {"sack", &LocalPreferences::sackItemSize, 1, &LocalPreferences::sackDialog, &LocalPreferences::sackOpen,
         openSackDialog, [](InventoryManager& m) { return m.sackDialog.shell; }},
        {"pouch", &LocalPreferences::pouchItemSize, 1, &LocalPreferences::pouchDialog, &LocalPreferences::pouchOpen,
         openPouchDialog, [](InventoryManager& m) { return m.pouchDialog.shell; }},
        {"belt", &LocalPreferences::beltItemSize, 2, &LocalPreferences::beltDialog, &LocalPreferences::beltOpen,
         openBeltDialog, [](InventoryManager& m) { return m.beltDialog.shell; }},
        {"locker", &LocalPreferences::lockerItemSize, 2, &LocalPreferences::lockerDialog, &LocalPreferences::lockerOpen,
         openLockerDialog, [](InventoryManager& m) { return m.lockerDialog.shell; }},
        {"ground list", &LocalPreferences::groundItemSize, 1, &LocalPreferences::groundDialog,
         &LocalPreferences::groundOpen, openGroundDialog, [](InventoryManager& m) { return m.groundDialog.shell; }},
        {"counter list", &LocalPreferences::groundItemSize, 2, &LocalPreferences::counterDialog,
         &LocalPreferences::counterOpen, openCounterDialog, [](InventoryManager& m) { return m.counterDialog.shell; }},
    };
    LocalPreferences& record = g_Preferences.record;
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        // The window's size at each item size, opened where it fits either way.
        const auto sizeAt = [&](uint8_t size) {
            record.*k.size = size;
            record.*k.place = PreferencesPoint{0, 20};
            k.opener(items());
            GwShell* shell = k.shell(items());
            const GwRect r = shell && shell->window ? windowRect(shell) : GwRect();
            closeContainerDialogs(items());
            runApplicationPasses(1);
            return r;
        };
        // The normal size last: the slots are left at it, as a new game has them.
        const GwRect smaller = sizeAt(k.smaller);
        const GwRect normal = sizeAt(0);
        ASSERT_GT(smaller.Width(), 0);
        const PreferencesPoint saved{int16_t(screenWidth - smaller.Width()), int16_t(screenHeight - smaller.Height())};
        ASSERT_GT(saved.x + normal.Width(), screenWidth) << "the place fits only the smaller window";

        record.*k.size = k.smaller;
        record.*k.place = saved;
        record.*k.open = 1;
        reopenContainerDialogs(items());
        runApplicationPasses(1);
        GwShell* shell = k.shell(items());
        ASSERT_NE(shell, nullptr);
        ASSERT_NE(shell->window, nullptr);
        const GwRect shown = windowRect(shell);
        EXPECT_EQ(shown.left, saved.x);
        EXPECT_EQ(shown.top, saved.y);
        EXPECT_EQ(shown.right, screenWidth - 1);
        EXPECT_EQ(shown.bottom, screenHeight - 1);
        // Closed as the game ends: the place it stood at is the one saved.
        closeContainerDialogs(items());
        runApplicationPasses(1);
        EXPECT_EQ((record.*k.place).x, saved.x);
        EXPECT_EQ((record.*k.place).y, saved.y);
        record.*k.open = 0;
    }
}

// The demo world's ground: a pile of three, two loaves and a key, listed
// under the loaf's picture, and a ring.
class GroundListTakeTest : public ItemWindowPlacesTest {
protected:
    // The world's answers to the lines sent since the last clear, which the
    // game may send in pieces, played into the game in order.
    void answerSentLines() {
        std::string all;
        for (const std::string& piece : sent) all += piece;
        sent.clear();
        size_t from = 0;
        while (from < all.size()) {
            size_t end = all.find('\r', from);
            if (end == std::string::npos) end = all.size();
            const std::string line = all.substr(from, end - from);
            from = end + 1;
            Letters answer;
            ASSERT_TRUE(world.answer(line, &answer.bytes)) << line;
            feed(answer);
        }
    }

    // The rows a box shows, as (picture, number) pairs.
    static std::vector<std::pair<uint16_t, int>> shownRows(const ListRowBox* box) {
        std::vector<std::pair<uint16_t, int>> rows;
        for (CatalogRow* row : box->rows)
            if (row->IsShowing()) rows.emplace_back(row->itemCode, int(row->count));
        return rows;
    }

    // The sack and the Ground list side by side, the list filled by the world.
    ItemListDialog* openGroundListBesideTheSack() {
        LocalPreferences& record = g_Preferences.record;
        record.groundItemSize = 0;
        record.groundDialog = PreferencesPoint{0, 20};
        record.sackDialog = PreferencesPoint{420, 20};
        start();
        openSackDialog(items());
        sent = {"*look g\r"};
        answerSentLines();
        return items().groundDialog.window;
    }

    // The distinct colours of a screen rect as the player sees it.
    static size_t coloursIn(const GwRect& r) {
        const apptest::WindowCapture shot;
        std::vector<uint32_t> seen;
        for (int32_t y = r.top; y <= r.bottom; ++y)
            for (int32_t x = r.left; x <= r.right; ++x)
                if (std::find(seen.begin(), seen.end(), shot.at(x, y)) == seen.end()) seen.push_back(shot.at(x, y));
        return seen.size();
    }

    test_server::MapWorld map;
    test_server::ItemResponder world{map};
};

// One loaf taken into the sack leaves the heading at 2 and the items box
// empty; a new Ground Item Size rebuilds the list with just those, not with
// the pile's rows from before the take. Asked for again, the pile's rows add
// up to the heading, and they too survive the next size.
TEST_F(GroundListTakeTest, AfterATakeAndASizeChangeTheHeadingAndTheRowsAgree) {
    constexpr uint16_t kBread = datamaker::kItemBread;
    ItemListDialog* list = openGroundListBesideTheSack();
    ASSERT_NE(list, nullptr);
    const ItemCatalog& ground = groundCatalog();
    ASSERT_EQ(ground.categoryCount, 2);
    // The ring's pile stands below; the loaves' is the first.
    constexpr uint16_t kRing = datamaker::kItemRing;
    ASSERT_EQ(shownRows(list->categoriesBox), (std::vector<std::pair<uint16_t, int>>{{kBread, 3}, {kRing, 1}}));

    // The heading clicked asks for the pile.
    playerClick(screenCentre(&groundCatalog().categories[0]));
    ASSERT_EQ(sent, std::vector<std::string>{"*pile g 1\r"});
    answerSentLines();
    ASSERT_EQ(shownRows(list->itemsBox).size(), 2u);
    Item& loaves = groundCatalog().items[0];
    ASSERT_EQ(loaves.itemCode, kBread);
    ASSERT_EQ(loaves.count, 2);

    // One loaf dragged onto the sack's window.
    playerDrag(screenCentre(&loaves), screenCentre(items().slotOf(ItemContainer::sack, 12)));
    ASSERT_EQ(sent, (std::vector<std::string>{"*GTS 1 " + std::to_string(kBread) + "\r", "*look g\r"}));
    answerSentLines();
    const std::vector<std::pair<uint16_t, int>> afterTake{{kBread, 2}, {kRing, 1}};
    ASSERT_EQ(shownRows(list->categoriesBox), afterTake);
    ASSERT_TRUE(shownRows(list->itemsBox).empty());

    chooseGroundSize(1);
    list = items().groundDialog.window;
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->categoriesBox->edge, 48);
    EXPECT_EQ(shownRows(list->categoriesBox), afterTake);
    EXPECT_TRUE(shownRows(list->itemsBox).empty()) << "no row of the pile as it was before the take";
    EXPECT_EQ(coloursIn(screenRect(list->itemsBox->content)), 1u) << "the items box shows nothing";

    playerClick(screenCentre(&groundCatalog().categories[0]));
    answerSentLines();
    const std::vector<std::pair<uint16_t, int>> pile{{kBread, 1}, {datamaker::kItemKey, 1}};
    ASSERT_EQ(shownRows(list->itemsBox), pile);
    chooseGroundSize(2);
    list = items().groundDialog.window;
    EXPECT_EQ(list->itemsBox->edge, 32);
    EXPECT_EQ(shownRows(list->categoriesBox), afterTake);
    EXPECT_EQ(shownRows(list->itemsBox), pile);
}

// After a take the heading list's answer empties the items box; the window
// closed and opened afresh before the pile is asked for again shows none of
// the pile's rows from before the take either, until the pile's list comes.
TEST_F(GroundListTakeTest, AListOpenedAfreshAfterATakeWaitsForThePilesList) {
    constexpr uint16_t kBread = datamaker::kItemBread;
    ItemListDialog* list = openGroundListBesideTheSack();
    ASSERT_NE(list, nullptr);
    playerClick(screenCentre(&groundCatalog().categories[0]));
    answerSentLines();
    ASSERT_EQ(shownRows(list->itemsBox).size(), 2u);
    playerDrag(screenCentre(&groundCatalog().items[0]), screenCentre(items().slotOf(ItemContainer::sack, 12)));
    answerSentLines();
    ASSERT_TRUE(shownRows(list->itemsBox).empty());

    closeGroundDialog(items());
    runApplicationPasses(1);
    ASSERT_EQ(items().groundDialog.window, nullptr);
    openGroundDialog(items());
    runApplicationPasses(1);
    list = items().groundDialog.window;
    ASSERT_NE(list, nullptr);
    const std::vector<std::pair<uint16_t, int>> afterTake{{kBread, 2}, {datamaker::kItemRing, 1}};
    EXPECT_EQ(shownRows(list->categoriesBox), afterTake);
    EXPECT_TRUE(shownRows(list->itemsBox).empty()) << "no row of the pile as it was before the take";
    EXPECT_EQ(coloursIn(screenRect(list->itemsBox->content)), 1u) << "the items box shows nothing";

    playerClick(screenCentre(&groundCatalog().categories[0]));
    answerSentLines();
    EXPECT_EQ(shownRows(list->itemsBox),
              (std::vector<std::pair<uint16_t, int>>{{kBread, 1}, {datamaker::kItemKey, 1}}));
}

// A list scrolled down, then a new list of the same kind: the new list starts
// at its top, and the position, the bar's value and the knob on the screen
// go there with the rows, so the next arrow steps one row from the top; in
// both boxes of both lists.
TEST_F(GroundListTakeTest, ANewListAfterAScrollStartsAtTheTopWithItsBarAndKnob) {
    LocalPreferences& record = g_Preferences.record;
    record.groundItemSize = 2;
    record.groundDialog = PreferencesPoint{0, 20};
    record.counterDialog = PreferencesPoint{400, 20};
    start();
    // A heading list and a pile's list of `rows` rows each, for a list byte.
    const auto lists = [](uint8_t list, int rows, uint8_t firstCount) {
        Letters letters;
        letters.b({'L', list});
        for (int pile = 1; pile <= rows; ++pile)
            letters.b({uint8_t(pile)}).word(datamaker::kItemBread).b({uint8_t(firstCount + pile)});
        letters.b({0, 'l', list, 1});
        for (int item = 1; item <= rows; ++item) letters.word(datamaker::kItemKey).b({uint8_t(firstCount + item)});
        letters.b({0});
        return letters;
    };
    for (const uint8_t list : {uint8_t(1), uint8_t(2)}) {
        feed(lists(list, 10, 0));
        ItemListDialog* dialog = list == 1 ? static_cast<ItemListDialog*>(items().groundDialog.window)
                                           : static_cast<ItemListDialog*>(items().counterDialog.window);
        ASSERT_NE(dialog, nullptr);
        for (ListRowBox* box : {dialog->categoriesBox, dialog->itemsBox}) {
            SCOPED_TRACE(testing::Message()
                         << dialog->shell->title << (box == dialog->categoriesBox ? " headings" : " items"));
            GwScrollBar* bar = box->verticalBar;
            const auto expectAt = [&](const char* when, int16_t position) {
                SCOPED_TRACE(when);
                EXPECT_EQ(box->y, position);
                EXPECT_EQ(bar->value, position);
                ASSERT_GT(bar->maximum, 0);
                std::vector<CatalogRow*> shown;
                for (CatalogRow* row : box->rows)
                    if (row->IsShowing()) shown.push_back(row);
                ASSERT_FALSE(shown.empty());
                EXPECT_EQ(shown.front(), box->rows[size_t(position)]) << "the first row shown";
                expectKnobAtAndBoxAsDrawn(bar, box, position);
            };
            playerClick(screenCentre(bar->forwardArrow));
            playerClick(screenCentre(bar->forwardArrow));
            playerClick(screenCentre(bar->forwardArrow));
            expectAt("scrolled down three rows", 3);

            feed(lists(list, 9, 20));
            expectAt("a new list", 0);
            playerClick(screenCentre(bar->forwardArrow));
            expectAt("the down arrow", 1);
            playerClick(screenCentre(bar->backwardArrow));
            expectAt("the up arrow", 0);
        }
    }
}

// Rows fill both boxes of each list, and the scroll bar stands beside them:
// the sunken frame round each box shows whole on every side.
TEST_F(GroundListTakeTest, TheListsRowsStandInsideTheirBoxesFrames) {
    LocalPreferences& record = g_Preferences.record;
    record.groundItemSize = 0;
    record.groundDialog = PreferencesPoint{0, 20};
    record.counterDialog = PreferencesPoint{400, 20};
    start();
    // Seven headings and seven items a list: more than a box shows.
    Letters letters;
    for (const uint8_t list : {uint8_t(1), uint8_t(2)}) {
        letters.b({'L', list});
        for (int pile = 1; pile <= 7; ++pile) letters.b({pile}).word(datamaker::kItemBread).b({pile});
        letters.b({0, 'l', list, 1});
        for (int item = 1; item <= 7; ++item) letters.word(datamaker::kItemKey).b({item});
        letters.b({0});
    }
    feed(letters);
    const apptest::WindowCapture shot;
    for (ItemListDialog* list :
         std::vector<ItemListDialog*>{items().groundDialog.window, items().counterDialog.window}) {
        ASSERT_NE(list, nullptr);
        for (ListRowBox* box : {list->categoriesBox, list->itemsBox}) {
            SCOPED_TRACE(testing::Message()
                         << list->shell->title << (box == list->categoriesBox ? " headings" : " items"));
            ASSERT_EQ(shownRows(box).size(), 6u);
            const GwRect r = screenRect(box);
            const uint32_t sunk = apptest::paletteColour(box->darkColor), lit = apptest::paletteColour(box->lightColor);
            // The top and left lines take the corners they start from.
            for (int32_t x = r.left; x <= r.right; ++x) ASSERT_EQ(shot.at(x, r.top), sunk) << "top line at x " << x;
            for (int32_t y = r.top; y <= r.bottom; ++y) ASSERT_EQ(shot.at(r.left, y), sunk) << "left line at y " << y;
            for (int32_t y = r.top + 1; y <= r.bottom; ++y)
                ASSERT_EQ(shot.at(r.right, y), lit) << "right line at y " << y;
            for (int32_t x = r.left + 1; x <= r.right; ++x)
                ASSERT_EQ(shot.at(x, r.bottom), lit) << "bottom line at x " << x;
        }
    }
}

}  // namespace
