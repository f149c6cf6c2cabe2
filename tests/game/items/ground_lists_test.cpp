// The ground and counter lists and the corpse search: 'L' and 'l' through
// the real interpreter, rows dragged by real mouse messages on the headless
// main window with the bytes recorded at the send table, a heading drop
// answered by the pile's items, windows closed under a drag, and the corpse
// searches the ready letter asks for.
#include "game/items/ground_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "game/app/halvren_app.h"
#include "game/core/icon_cache.h"
#include "game/core/preferences.h"
#include "game/app/preferences_dialog.h"
#include "game/core/protocol/interpreter.h"
#include "game/core/send_pacing.h"
#include "game/core/server_link.h"
#include "game/items/container_dialogs.h"
#include "game/items/corpse_dialog.h"
#include "game/items/dialog_lifetime.h"
#include "game/items/drag_item.h"
#include "game/items/inventory_manager.h"
#include "game/items/item_moves.h"
#include "game/items/list_commands.h"
#include "graphics/ports.h"
#include "platform/platform.h"
#include "tests/game/demo_archives.h"
#include "tests/game/items/item_windows_fixture.h"
#include "tests/game/game_test_support.h"
#include "tests/game/letters.h"
#include "tests/toolkit/app_fixture.h"
#include "toolkit/event_mgr.h"
#include "toolkit/geometry_managers.h"
#include "toolkit/gw_font.h"
#include "toolkit/label_buttons.h"
#include "toolkit/offscreen.h"
#include "toolkit/resource_file.h"
#include "toolkit/shell.h"
#include "toolkit/toolkit_state.h"
#include "tools/data_maker/item_pictures.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Sent = std::vector<std::string>;

using gametest::recordByte;
using gametest::recordString;
// What went to the server: strings as sent, single bytes as "#<value>".
std::vector<std::string>& g_Sent = gametest::sent;

constexpr uint16_t kHelm = datamaker::kItemHelm;
constexpr uint16_t kRing = datamaker::kItemRing;
constexpr uint16_t kCoins = datamaker::kItemGoldCoins;

// Builds a list letter byte by byte. Each builder method returns the stream itself, so several
// letters can be chained into one feed, as the item size test does with two 'L' letters and an
// 'l'.
struct Stream : gametest::LetterBytes<Stream> {
    // 'L': {pile number, code, count} records, then the closing 0.
    struct Heading {
        // Sent as one byte, counting from 1. The catalogue keeps the heading's pile one lower, so
        // 200 here is read back as pileIndex 199.
        int pile;
        uint16_t code;
        int count;
    };
    // A row is four bytes, with the code's high byte before its low byte. The closing 0 stands
    // where the next pile number would, so a row for pile 0 can't be written: it would read as the
    // end of the list.
    Stream& headings(int list, std::initializer_list<Heading> rows) {
        b({'L', list});
        for (const Heading& r : rows) b({r.pile, r.code >> 8, r.code & 0xFF, r.count});
        return b({0});
    }
    // 'l': the pile, {code, count} records, then the closing 0.
    Stream& contents(int list, int pile, std::initializer_list<std::pair<uint16_t, int>> rows) {
        // Records here are three bytes, since the pile is named once at the front. The closing 0
        // stands where the next code's high byte would.
        b({'l', list, pile});
        for (auto [code, count] : rows) b({code >> 8, code & 0xFF, count});
        return b({0});
    }
};

// Joins the item windows fixture to a real interpreter, so that a test feeds letters in, drags
// rows with mouse messages and compares g_Sent with the lines it expects. The catalogues and the
// drag state live outside the fixture and have to be left empty for the next test.
class GroundListTest : public itemtest::ItemWindowsTest {
protected:
    void SetUp() override {
        ItemWindowsTest::SetUp();
        // A fatal failure in the base only returns from the base's SetUp, so it has to be looked
        // for here before the manager is used.
        if (HasFatalFailure()) return;
        g_Preferences.record.groundItemSize = 0;
        g_Preferences.record.groundDialog = {0, 0};
        g_Preferences.record.counterDialog = {0, 0};
        g_Preferences.record.sackDialog = {300, 0};
        // Set before installListCommands, which puts its own floor handling on top and still calls
        // this one: the player-moving test sees both the recorded numbers and the ground closing.
        // Setting it afterwards would replace that handling.
        handlers.floorIcon = [this](const HexPictureFields& f) { floors.push_back(f.hex); };
        installListCommands(handlers, *manager);
        interpreter = std::make_unique<StreamInterpreter>(handlers);
    }

    void TearDown() override {
        // The windows close while the manager that holds them is still there, so this comes before
        // the base's TearDown.
        closeGroundDialog(*manager);
        closeCounterDialog(*manager);
        if (manager->sackDialog) manager->sackDialog.window->close();
        if (manager->corpseDialog) manager->corpseDialog.window->close();
        ItemWindowsTest::TearDown();
        // The two catalogues are reached through free functions and outlive the fixture, so rows
        // left in them would show up in the next test. The current pile is set back by hand along
        // with them.
        for (ItemCatalog* c : {&groundCatalog(), &counterCatalog()}) {
            c->clearCategories();
            c->clearItems();
            c->currentPile = kNoPile;
        }
        resetItemSizeHooks();
    }

    // This name hides the base's feed, hence the qualified call.
    void feed(const Stream& s) { ItemWindowsTest::feed(s.bytes); }

    // The widget's middle in screen coordinates.
    GwPoint centreOf(GwWidget* widget) {
        // LocalToGlobal is given no port and works from the selected one, so the widget's own port
        // must be selected first.
        widget->SelectPort();
        GwRect r = widget->rect;
        r.LocalToGlobal();
        return GwPoint{int16_t((r.left + r.right) / 2), int16_t((r.top + r.bottom) / 2)};
    }
    // Leaves the button down, so a test can act in the middle of a drag. A press must be followed
    // by release, or by the test's own releaseMouse and releaseModifiers.
    void press(GwWidget* from, uint32_t held = apptest::kNone) {
        shiftHeld = (held & apptest::kShift) != 0;
        // Shift is given both as a key message, from which the queue takes its modifiers, and
        // through holdModifiers. Both come before the mouse press, so the press already carries
        // Shift.
        if (shiftHeld) pressKey(platform::VK_SHIFT, 0x2A, apptest::kShift);
        holdModifiers(held);
        const GwPoint p = centreOf(from);
        pressMouse(p.x, p.y);
        runApplicationPasses(1);
    }
    // The pointer moves to the target and a pass runs before the button goes up, so the drag has
    // seen the target by the time of the drop. The modifiers are let go only after the drop's own
    // pass; earlier, a Shift drop would be taken as a plain one.
    void release(GwPoint to) {
        moveMouse(to.x, to.y);
        runApplicationPasses(1);
        releaseMouse(to.x, to.y);
        runApplicationPasses(1);
        releaseModifiers();
        if (shiftHeld) send(platform::WM_KEYUP, platform::VK_SHIFT, apptest::keyBits(0x2A, false, false, 1, true));
        // The queue takes its modifiers from key events it accepts, and a
        // key-up is not one: a bare key-down clears them.
        if (shiftHeld) pressKey(platform::VK_CONTROL, 0x1D);
        shiftHeld = false;
        runApplicationPasses(1);
    }
    // Carries Shift from press to release, which sends the matching key-up and then clears it.
    bool shiftHeld = false;
    void drag(GwWidget* from, GwPoint to, uint32_t held = apptest::kNone) {
        press(from, held);
        release(to);
    }

    // Null while the window is closed. It is read afresh on each call because tests close and
    // reopen the windows.
    GroundDialog* ground() { return manager->groundDialog.window; }
    CounterDialog* counter() { return manager->counterDialog.window; }
    Item* groundItem(int i) { return &groundCatalog().items[size_t(i)]; }
    Category* groundHeading(int i) { return &groundCatalog().categories[size_t(i)]; }
    // Fills the sack's 30 slots from the bottom: with 3 free, slots 0 to 26 get a ring and 27 to
    // 29 are left alone. It empties nothing, so a caller that wants an exact number free must
    // clear the sack first.
    void fillSack(int32_t free) {
        for (int32_t i = 0; i < 30 - free; ++i) manager->setSackItem(uint16_t(i), kRing);
    }
    static std::string it(char hand, char list, uint16_t code) {
        // The line that takes one unit into a hand: 'R' and 'g' give "*itR g 1 *", the code in
        // decimal and a carriage return. The std::string comes first because adding a char to a
        // bare literal would move the pointer instead of joining text.
        return std::string("*it") + hand + " " + list + " 1 *" + std::to_string(code) + "\r";
    }

    // The hex numbers passed on to the recorder, in order of arrival.
    std::vector<int32_t> floors;
};

TEST_F(GroundListTest, ListLettersFillTheCataloguesAndOpenTheirWindows) {
    feed(Stream().headings(1, {{1, kHelm, 3}, {2, kCoins, 1}, {200, kRing, 9}}));
    ASSERT_NE(ground(), nullptr);
    EXPECT_EQ(counter(), nullptr);
    ItemCatalog& g = groundCatalog();
    // Asserted rather than expected, because the next lines index the third heading.
    ASSERT_EQ(g.categoryCount, 3);
    // Heading piles are kept from zero, so 200 becomes 199. Read as a signed byte it would have
    // been -56.
    EXPECT_EQ(g.categories[2].pileIndex, 199);
    EXPECT_EQ(g.categories[2].itemCode, kRing);
    EXPECT_EQ(g.categories[2].count, 9);
    EXPECT_EQ(ground()->categoriesBox->rows.size(), 3u);
    // An 'L' letter brings headings only; the item box stays empty until an 'l' letter comes.
    EXPECT_TRUE(ground()->itemsBox->rows.empty());

    // Pile 200 is kept as it came (no sign), and a second list replaces the first.
    feed(Stream().contents(1, 200, {{kHelm, 2}, {kRing, 1}}));
    EXPECT_EQ(g.currentPile, 200);
    EXPECT_EQ(ground()->itemsBox->rows.size(), 2u);
    feed(Stream().contents(1, 200, {{kRing, 4}}));
    EXPECT_EQ(g.itemCount, 1);
    EXPECT_EQ(ground()->itemsBox->rows.size(), 1u);

    // Any list byte but 1 is the counter.
    feed(Stream().headings(7, {{1, kHelm, 1}}));
    ASSERT_NE(counter(), nullptr);
    EXPECT_EQ(counterCatalog().categoryCount, 1);
    // The ground's three headings are untouched by the counter's list, as each window has a
    // catalogue of its own.
    EXPECT_EQ(g.categoryCount, 3);
    EXPECT_TRUE(g_Sent.empty());
}

// The number over each row is part of what the window shows: the row's
// count, the ground's coins on the coins, nothing on the uncounted heading.
TEST_F(GroundListTest, RowsShowTheirNumbersOverThePicture) {
    // Copies the row's pixels out of the window after two passes have let it paint. A row wholly
    // off the screen gives an empty vector, and two empty vectors would compare equal, so the
    // first image is checked for being non-empty before others are compared.
    const auto rowImage = [this](size_t index) {
        runApplicationPasses(2);
        CatalogRow* row = ground()->categoriesBox->rows.at(index);
        row->SelectPort();
        GwRect r = row->rect;
        r.LocalToGlobal();
        const platform::test::WindowImage image = platform::test::ReadWindow(g_MainWindow);
        std::vector<uint8_t> pixels;
        // The row's rectangle is cut to the image, with both its right and bottom edges counted
        // in.
        for (int32_t y = std::max<int32_t>(r.top, 0); y <= r.bottom && y < image.height; ++y) {
            const int32_t left = std::max<int32_t>(r.left, 0), right = std::min<int32_t>(r.right, image.width - 1);
            if (left > right) continue;
            const auto row = image.pixels.begin() + (ptrdiff_t(y) * image.width + left) * 3;
            pixels.insert(pixels.end(), row, row + ptrdiff_t(right - left + 1) * 3);
        }
        return pixels;
    };
    manager->setGroundCoins(5);
    feed(Stream().headings(1, {{1, kHelm, 3}, {2, kCoins, 1}, {3, kUncountedHeading, 1}}));
    ASSERT_NE(ground(), nullptr);
    const auto helm3 = rowImage(0), coins5 = rowImage(1), uncounted1 = rowImage(2);
    ASSERT_FALSE(helm3.empty()) << "the row is on the screen";

    // The same codes stay in the same places, so only a drawn number can make an image differ: the
    // helm goes from 3 to 47, the uncounted heading from 1 to 9.
    feed(Stream().headings(1, {{1, kHelm, 47}, {2, kCoins, 1}, {3, kUncountedHeading, 9}}));
    EXPECT_NE(rowImage(0), helm3) << "the count is drawn";
    EXPECT_EQ(rowImage(1), coins5) << "the coins show the ground's coins, not the row's count";
    EXPECT_EQ(rowImage(2), uncounted1) << "no number on the uncounted heading";
    // No list is fed here, so the change of the ground's coins must redraw the open row by itself.
    manager->setGroundCoins(1234);
    EXPECT_NE(rowImage(1), coins5) << "the ground's coins changed";
}

TEST_F(GroundListTest, TheBoxShowsSixRowsFromItsScrollPosition) {
    Stream s;
    s.b({'L', 1});
    // Written by hand because headings takes an initializer list, which a loop can't build.
    for (int pile = 1; pile <= 10; ++pile) s.b({pile, kHelm >> 8, kHelm & 0xFF, 1});
    s.b({0});
    feed(s);
    ListRowBox* box = ground()->categoriesBox;
    // A row counts as shown when its parent is the box's content. All ten places are looked at
    // even after the one-row list, so an old row left in the box would be caught.
    const auto shown = [&] {
        std::vector<int> piles;
        for (int i = 0; i < 10; ++i)
            if (groundHeading(i)->parent == box->content) piles.push_back(groundHeading(i)->pileIndex);
        return piles;
    };
    EXPECT_EQ(shown(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // The second argument counts rows, not pixels: 2 takes the first two rows out and brings in
    // two more below.
    box->ScrollTo(0, 2);
    EXPECT_EQ(shown(), (std::vector<int>{2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(groundHeading(2)->rect.top, box->content->rect.top);
    // Past the end the last six stay.
    box->ScrollTo(0, 9);
    // Ten rows with six in view allow a start no later than 10 - 6 = 4, so 9 is held to 4.
    EXPECT_EQ(shown(), (std::vector<int>{4, 5, 6, 7, 8, 9}));
    // A new list starts from the top again.
    feed(Stream().headings(1, {{1, kRing, 1}}));
    // With the old start of 4 kept, a list of one row would show nothing.
    EXPECT_EQ(shown(), (std::vector<int>{0}));
}

TEST_F(GroundListTest, ListsKeepTheFirst255Entries) {
    Stream s;
    s.b({'l', 1, 1});
    // Each entry's count is its own number, so the test can tell which were kept. The 255th has
    // 254; had the last 255 been kept instead, that place would hold entry 256, whose count wraps
    // to 0.
    for (int i = 0; i < 257; ++i) s.b({kHelm >> 8, kHelm & 0xFF, i & 0xFF});
    s.b({0});
    feed(s);
    ASSERT_NE(ground(), nullptr);
    EXPECT_EQ(groundCatalog().itemCount, kCatalogRows);
    EXPECT_EQ(groundCatalog().items[254].count, 254);
    EXPECT_EQ(ground()->itemsBox->rows.size(), size_t(kCatalogRows));
}

TEST_F(GroundListTest, ItemSizesGiveTheRowEdge) {
    // Sizes 0, 1 and 2 give 64, 48 and 32 pixels; the values above them tried here fall back to
    // 64.
    for (auto [size, edge] :
         std::initializer_list<std::pair<int, int>>{{0, 64}, {1, 48}, {2, 32}, {3, 64}, {255, 64}}) {
        SCOPED_TRACE(size);
        g_Preferences.record.groundItemSize = uint8_t(size);
        feed(Stream().headings(1, {{1, kHelm, 1}}));
        ASSERT_NE(ground(), nullptr);
        EXPECT_EQ(groundHeading(0)->rect.Width(), edge);
        EXPECT_EQ(groundHeading(0)->rect.Height(), edge);
        EXPECT_EQ(ground()->categoriesBox->edge, edge);
        // Closed each time round, so that the next size is met by a newly opened window.
        closeGroundDialog(*manager);
        runApplicationPasses(1);
    }
    // The preferences' size re-lays both open lists where they stand.
    g_Preferences.record.counterDialog = {300, 0};
    // The loop ended on size 255, so both windows open with 64 pixel rows, and the 32 seen below
    // can only come from the hook.
    feed(Stream().headings(1, {{1, kHelm, 1}}).headings(2, {{1, kRing, 1}}).contents(2, 1, {{kRing, 1}}));
    ASSERT_NE(counter(), nullptr);
    const int32_t counterX = counter()->shell->WindowX();
    // The ground's hook lays out the counter's rows as well. The rows and the window's place must
    // survive it.
    g_ItemSizeHooks.ground(2);
    EXPECT_EQ(groundHeading(0)->rect.Width(), 32);
    EXPECT_EQ(counterCatalog().items[0].rect.Width(), 32);
    EXPECT_EQ(counter()->itemsBox->rows.size(), 1u);
    EXPECT_EQ(counter()->shell->WindowX(), counterX);
}

// Item rows dropped on the places a ground or counter row can go.
TEST_F(GroundListTest, ItemRowDropsSendTheMoves) {
    const std::string lookG = "*look g\r", lookC = "*look c\r";
    struct Case {
        const char* name;
        uint16_t code;
        // Sent as the count of both the heading and the item row. With Shift it is the number of
        // units to move.
        int units;
        int freeSack;
        uint32_t held;
        // 's' sack picture, 'p' pouch picture, 'S' sack window, 'L' left
        // hand, 'i' the item's own list, 'c' counter window, 'g' ground box.
        char target;
        bool counterRow;
        // The lines in the order they must be sent, refreshing requests included.
        Sent expected;
    };
    // Shift onto the sack picture moves one unit for each free slot, so 5 helms with 3 free make
    // three take-and-store pairs. Coins go as a single pair and need no free slot. The sack window
    // gets one "*GTS" for each of the 5 units with no look at the room, and one "*look g" after
    // them. Without Shift one unit moves. A row dropped on its own window sends nothing.
    const Case cases[] = {
        {"shift onto the sack picture, 3 free",
         kHelm,
         5,
         3,
         apptest::kShift,
         's',
         false,
         {it('R', 'g', kHelm), "*RTS\r", it('R', 'g', kHelm), "*RTS\r", it('R', 'g', kHelm), "*RTS\r", lookG, lookG,
          "*pile g 4\r"}},
        {"shift onto the sack window, whatever the room",
         kHelm,
         5,
         0,
         apptest::kShift,
         'S',
         false,
         {"*GTS 1 " + std::to_string(kHelm) + "\r", "*GTS 1 " + std::to_string(kHelm) + "\r",
          "*GTS 1 " + std::to_string(kHelm) + "\r", "*GTS 1 " + std::to_string(kHelm) + "\r",
          "*GTS 1 " + std::to_string(kHelm) + "\r", lookG}},
        {"coins onto the sack picture with the sack full",
         kCoins,
         5,
         0,
         apptest::kShift,
         's',
         false,
         {it('R', 'g', kCoins), "*RTS\r", lookG, lookG, "*pile g 4\r"}},
        {"no room in the sack", kHelm, 2, 0, apptest::kNone, 's', false, {lookG, lookG, "*pile g 4\r"}},
        {"one unit to the pouch picture",
         kHelm,
         5,
         30,
         apptest::kNone,
         'p',
         false,
         {it('R', 'g', kHelm), "*RTP\r", lookG, lookG, "*pile g 4\r"}},
        {"onto the left hand", kHelm, 5, 30, apptest::kNone, 'L', false, {it('L', 'g', kHelm), lookG, "*pile g 4\r"}},
        {"a ground row on the ground's own box", kHelm, 5, 30, apptest::kNone, 'g', false, {}},
        {"a counter row onto the counter window", kHelm, 5, 30, apptest::kNone, 'c', true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to come before fillSack, which only fills: the slots taken in one case would
        // otherwise still be taken in the next.
        manager->clearAll();
        fillSack(c.freeSack);
        const int list = c.counterRow ? 2 : 1;
        // Heading and contents both name pile 4, which is the number the "*pile g 4" requests
        // carry.
        feed(Stream().headings(list, {{4, c.code, c.units}}).contents(list, 4, {{c.code, c.units}}));
        if (c.target == 'S') openSackDialog(*manager);
        ItemListDialog* window = c.counterRow ? static_cast<ItemListDialog*>(counter()) : ground();
        ASSERT_NE(window, nullptr);
        Item* row = &window->catalog.items[0];
        GwPoint to{};
        switch (c.target) {
            case 's':
                // The sack and pouch pictures are taken from the ground window, so these targets
                // go only with ground rows; in a counter case that window isn't open.
                to = centreOf(ground()->sackPicture);
                break;
            case 'p':
                to = centreOf(ground()->pouchPicture);
                break;
            case 'S':
                ASSERT_TRUE(manager->sackDialog);
                // The last slot, which fillSack(0) has filled too, so the drop lands on an
                // occupied slot and must still send its lines.
                to = centreOf(manager->slotOf(ItemContainer::sack, 29));
                break;
            case 'L':
                to = centreOf(leftHand);
                break;
            default:
                // Both 'g' and 'c' end here. The window is the one the row came from, so its
                // heading box is a drop onto itself.
                to = centreOf(window->categoriesBox);
                break;
        }
        // Cleared after the letters and windows are set up, so that only the drag is measured.
        g_Sent.clear();
        refusals.clear();
        drag(row, to, c.held);
        EXPECT_EQ(g_Sent, c.expected);
        // The name is compared through std::string, as two char pointers would compare by address.
        // Coins with a full sack are not refused, only the helm is.
        EXPECT_EQ(refusals.size(), c.name == std::string("no room in the sack") ? 1u : 0u);
        // Only headings wait for a list; a dropped item row knows its code and count already.
        EXPECT_FALSE(g_DragState.headingDrop.has_value());
        if (manager->sackDialog) manager->sackDialog.window->close();
        closeGroundDialog(*manager);
        closeCounterDialog(*manager);
        runApplicationPasses(1);
    }
}

TEST_F(GroundListTest, BothHandsFullRefusesAndSendsNothing) {
    leftHand->setItem(kRing);
    rightHand->setItem(kRing);
    feed(Stream().headings(1, {{1, kHelm, 1}}).contents(1, 1, {{kHelm, 1}}));
    g_Sent.clear();
    // The way to the pouch leads through a hand, "*itR" and then "*RTP", so with both hands full
    // there is no way to carry the helm. One refusal is shown and no half of the pair is sent.
    drag(groundItem(0), centreOf(ground()->pouchPicture));
    EXPECT_TRUE(g_Sent.empty());
    EXPECT_EQ(refusals, std::vector<std::string>{kHandsFullText});
}

TEST_F(GroundListTest, DoubleClickOnAnItemRowAsksForItsDescription) {
    feed(Stream().headings(1, {{1, kHelm, 1}}).contents(1, 1, {{kHelm, 1}}));
    g_Sent.clear();
    const GwPoint p = centreOf(groundItem(0));
    // A drag that ends where it began is a click, and two in a row make the double click.
    drag(groundItem(0), p);
    drag(groundItem(0), p);
    // Only the describe line is counted, so other lines sent by the clicks don't matter, but a
    // second describe would fail.
    EXPECT_EQ(std::count(g_Sent.begin(), g_Sent.end(), "*DESCRIBE GROUND " + std::to_string(kHelm) + "\r"), 1);
}

TEST_F(GroundListTest, AHeadingDropWaitsForThePileAndCarriesEveryItem) {
    feed(Stream().headings(1, {{1, kRing, 1}, {3, kHelm, 2}}));
    g_Sent.clear();
    // The heading at index 1 is pile 3, so the request has to use the pile number and not the
    // row's place in the list.
    drag(groundHeading(1), centreOf(leftHand));
    EXPECT_EQ(g_Sent, (Sent{"*pile g 3\r"}));
    // A heading doesn't say what lies in its pile, so the drop is kept with its target until the
    // 'l' letter comes.
    ASSERT_TRUE(g_DragState.headingDrop.has_value());
    EXPECT_EQ(g_DragState.headingDrop->item, leftHand);
    EXPECT_EQ(groundCatalog().currentPile, 3);

    g_Sent.clear();
    feed(Stream().contents(1, 3, {{kHelm, 2}, {kRing, 1}}));
    // Each item is taken unit by unit, then followed by its own look and pile requests: two lines
    // for the 2 helms and one for the ring. The waiting drop ends with this list.
    EXPECT_EQ(g_Sent, (Sent{it('L', 'g', kHelm), it('L', 'g', kHelm), "*look g\r", "*pile g 3\r", it('L', 'g', kRing),
                            "*look g\r", "*pile g 3\r"}));
    EXPECT_FALSE(g_DragState.headingDrop.has_value());

    // A later list carries nothing.
    g_Sent.clear();
    feed(Stream().contents(1, 3, {{kHelm, 2}}));
    EXPECT_TRUE(g_Sent.empty());
}

TEST_F(GroundListTest, ThePlayerMovingClosesTheGroundAndItsWaitingDrop) {
    feed(Stream().headings(1, {{1, kHelm, 2}}));
    // The heading goes onto the ground's own pouch picture, then the player steps away.
    drag(groundHeading(0), centreOf(ground()->pouchPicture));
    ASSERT_TRUE(g_DragState.headingDrop.has_value());
    // The first floor number is only remembered, as there is nothing to compare it with. 40
    // differs from 12, so the second call counts as a step, closes the ground and drops what was
    // waiting.
    handlers.floorIcon(HexPictureFields{12, 5});
    EXPECT_NE(ground(), nullptr);
    handlers.floorIcon(HexPictureFields{40, 5});
    EXPECT_EQ(floors, (std::vector<int32_t>{12, 40}));
    EXPECT_EQ(ground(), nullptr);
    EXPECT_FALSE(g_DragState.headingDrop.has_value());
    runApplicationPasses(1);
    // Runs the deletions put off to the end of a pass, so the closed window is gone before the
    // next list opens a new one.
    if (GwEventMgr* events = theEventMgr()) events->RunPassEndDeletions();

    g_Sent.clear();
    // The answer to the old request arrives late. It opens the ground as any list does, but must
    // not carry the helms to the pouch.
    feed(Stream().contents(1, 1, {{kHelm, 2}}));
    EXPECT_NE(ground(), nullptr);
    EXPECT_TRUE(g_Sent.empty());
}

TEST_F(GroundListTest, ClosingAWindowEndsADragFromAnyOfItsRows) {
    for (bool heading : {true, false}) {
        SCOPED_TRACE(heading);
        feed(Stream().headings(1, {{1, kHelm, 2}}).contents(1, 1, {{kHelm, 2}}));
        // The cast gives both branches one type, since a heading and an item row meet only in
        // DragItem.
        DragItem* row = heading ? static_cast<DragItem*>(groundHeading(0)) : groundItem(0);
        // Only pressed, so the button is still down when the window closes.
        press(row);
        ASSERT_EQ(g_DragState.dragSource, row);
        moveMouse(300, 300);
        runApplicationPasses(1);
        // Closed by its close box's path while the row is carried.
        ground()->close();
        // The drag state holds a bare pointer to the row, so closing the window must clear it for
        // headings and items alike. The release that follows then finds no drag and sends nothing.
        EXPECT_EQ(g_DragState.dragSource, nullptr);
        g_Sent.clear();
        releaseMouse(300, 300);
        runApplicationPasses(1);
        releaseModifiers();
        if (GwEventMgr* events = theEventMgr()) events->RunPassEndDeletions();
        EXPECT_TRUE(g_Sent.empty());
        EXPECT_EQ(ground(), nullptr);
    }
}

TEST_F(GroundListTest, CorpseSearchesGoThreeAtATime) {
    struct Case {
        int corpses;
        std::vector<Sent> batches;
    };
    // Each batch is one line, its searches parted by ';'.
    const Case cases[] = {
        {0, {{"*look g\r"}}},
        {1, {{"search 1 corpse\r", "*look g\r"}}},
        {3, {{"search 1 corpse;search 2 corpse;search 3 corpse\r", "*look g\r"}}},
        {7,
         {{"search 1 corpse;search 2 corpse;search 3 corpse\r"},
          {"search 4 corpse;search 5 corpse;search 6 corpse\r"},
          {"search 7 corpse\r", "*look g\r"}}},
    };
    // The first batch goes out from startCorpseSearch itself, each later one on a ready letter.
    // Only the last batch is followed by "*look g", so 7 corpses give 3, 3 and 1 with one look at
    // the end, and 0 corpses give the look alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.corpses);
        manager->setCorpseCount(c.corpses);
        g_Sent.clear();
        ASSERT_TRUE(startCorpseSearch("*search all\r"));
        EXPECT_EQ(g_Sent, c.batches[0]);
        for (size_t b = 1; b < c.batches.size(); ++b) {
            // The dialog stays for as long as batches are left, and it is what marks a search as
            // running.
            ASSERT_TRUE(manager->corpseDialog);
            // A second "search all" meanwhile goes to the server as typed.
            EXPECT_FALSE(startCorpseSearch("search all\r"));
            g_Sent.clear();
            // The server's ready letter asks for the next batch.
            g_SendPacing.serverReady(game.connection.get(), 0);
            EXPECT_EQ(g_Sent, c.batches[b]);
        }
        // Gone once the last batch is sent; with up to three corpses that is already so when
        // startCorpseSearch returns.
        EXPECT_FALSE(manager->corpseDialog);
        runApplicationPasses(1);
        if (GwEventMgr* events = theEventMgr()) events->RunPassEndDeletions();
    }
    // False means the text was not taken as a corpse search. "search all" is taken with or without
    // the leading star.
    EXPECT_FALSE(startCorpseSearch("search one"));
}

TEST_F(GroundListTest, CancelStopsTheCorpseSearch) {
    // Five corpses leave two after the first batch, so the dialog is still open to be cancelled.
    manager->setCorpseCount(5);
    ASSERT_TRUE(startCorpseSearch("search all\r"));
    CorpseDialog* dialog = manager->corpseDialog.window;
    ASSERT_NE(dialog, nullptr);
    GwPushButton* cancel = dialog->cancelButton;
    ASSERT_NE(cancel, nullptr);
    const GwPoint p = centreOf(cancel);
    pressMouse(p.x, p.y);
    runApplicationPasses(1);
    releaseMouse(p.x, p.y);
    runApplicationPasses(2);
    EXPECT_FALSE(manager->corpseDialog);
    g_Sent.clear();
    g_SendPacing.serverReady(game.connection.get(), 0);
    EXPECT_EQ(std::count(g_Sent.begin(), g_Sent.end(), "search "), 0);
}

TEST_F(GroundListTest, ShiftDroppingACorpseHeadingStartsTheSearch) {
    manager->setCorpseCount(2);
    feed(Stream().headings(1, {{1, datamaker::kItemCorpse, 1}}));
    g_Sent.clear();
    // With Shift a corpse heading is searched instead of carried, though it lands on a hand. The
    // search follows the pile request at once without waiting for the list, and two corpses fit in
    // one batch, so the look comes straight after.
    drag(groundHeading(0), centreOf(leftHand), apptest::kShift);
    EXPECT_EQ(g_Sent, (Sent{"*pile g 1\r", "search 1 corpse;search 2 corpse\r", "*look g\r"}));
}

}  // namespace
