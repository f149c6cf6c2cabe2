// The trade and conversation letters ('p', 'Q', '2', '3', and 'T' closing
// the trade windows) through the real interpreter, and the conversation and
// shop windows they open driven by real mouse and key messages on the
// headless main window; the bytes sent are recorded at the send table.
#include "game/items/trade_commands.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "game/app/halvren_app.h"
#include "game/app/main_window.h"
#include "game/core/icon_cache.h"
#include "game/core/preferences.h"
#include "game/core/protocol/interpreter.h"
#include "game/core/server_link.h"
#include "game/core/sound_button.h"
#include "game/items/amount_prompt.h"
#include "game/items/dialog_lifetime.h"
#include "game/items/drag_item.h"
#include "game/items/inventory_manager.h"
#include "game/items/item_moves.h"
#include "game/items/quester_dialog.h"
#include "game/items/shop_dialog.h"
#include "game/playarea/creature_table.h"
#include "graphics/ports.h"
#include "tests/game/demo_archives.h"
#include "tests/game/items/item_windows_fixture.h"
#include "tests/game/game_test_support.h"
#include "tests/game/letters.h"
#include "tests/game/wired_game.h"
#include "tests/toolkit/app_fixture.h"
#include "toolkit/button.h"
#include "toolkit/event.h"
#include "toolkit/event_mgr.h"
#include "toolkit/geometry_managers.h"
#include "toolkit/gw_font.h"
#include "toolkit/helpers.h"
#include "toolkit/label.h"
#include "toolkit/label_buttons.h"
#include "toolkit/resource_file.h"
#include "toolkit/shell.h"
#include "toolkit/text_field.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/window.h"
#include "tools/data_maker/item_pictures.h"
#include "tools/data_maker/trade_pictures.h"

namespace {

using Bytes = std::vector<uint8_t>;

using gametest::recordByte;
using gametest::recordString;
// What went to the server: strings as sent, single bytes as "#<value>".
std::vector<std::string>& g_Sent = gametest::sent;

// Builds the bytes of server commands piece by piece. Each call returns the Stream itself, so
// several commands can be chained into one buffer, as the conversation cases do with a 'Q'
// followed by a 'p'.
struct Stream : gametest::LetterBytes<Stream> {
    // 'p' with its records and the closing 0.
    Stream& stock(std::initializer_list<std::pair<uint16_t, uint32_t>> records) {
        text("p");
        // The item code goes high byte first, so 0x7001 becomes 0x70, 0x01, and the price follows
        // it, also high byte first.
        for (auto [code, price] : records) b({code >> 8, code & 0xFF}).highFirst(price);
        // The 0 stands where the next record's high code byte would be, so an empty list is just
        // the letter and this byte.
        return b({0});
    }
    // 'Q' with a count, the portrait and the texts.
    Stream& quester(int count, uint32_t portrait, const std::string& body, const std::string& closing,
                    const std::vector<std::string>& choices) {
        // The numbers here go low byte first, unlike the prices of 'p', and the closing text comes
        // before the choices. The count is sent as given and not taken from the choices, so a
        // caller must keep the two equal for the following command to be read at the right place.
        text("Q").b({count}).lowFirst(portrait).lowFirst(77).field(body).field(closing);
        for (const std::string& c : choices) field(c);
        return *this;
    }
};

// The row comes back in what the shop sends: in "*buy 3 0" and "*DESCRIBE SALE 3 1" the first
// number is this row and the second is the entry's index in the stock.
constexpr int32_t kMerchantRow = 3;
constexpr uint32_t kPortrait = 10005;

// Installs the trade handlers over the item windows' world and replaces the bank's two entry
// points with counters, so a case can tell whether the bank was called without having a bank
// window.
class TradeTest : public itemtest::ItemWindowsTest {
protected:
    void SetUp() override {
        ItemWindowsTest::SetUp();
        // An ASSERT that fails in the base SetUp leaves that function but not this one. The
        // manager may then not exist, and it is dereferenced below.
        if (HasFatalFailure()) return;
        // Set before installTradeCommands, so that the call finds a floor handler already in
        // place. The 'T' cases count on this one still running once the trade handlers are
        // installed.
        handlers.floorRowsBegin = [this] { ++floors; };
        TradeCommandSeams seams;
        seams.bankStock = [this] { ++bankOpened; };
        seams.closeBank = [this] { ++bankClosed; };
        installTradeCommands(handlers, game, *manager, seams);
        interpreter = std::make_unique<StreamInterpreter>(handlers);
    }

    // The windows go first, while the manager and the toolkit they use still exist; the base then
    // runs the pass that finishes pending deletions. The links are reset last, because cases put
    // lambdas in them that refer to their own locals and must not reach the next case.
    void TearDown() override {
        if (QuesterShell* open = questerDialog()) open->close();
        destroyShopStock();
        ItemWindowsTest::TearDown();
        resetShopLinks();
        trainingLinks() = TrainingLinks();
    }

    // Hides the base's version and fixes the row, so the numbers expected in the sent commands
    // stay the same whichever creature a case selects.
    void selectCreature(uint8_t kind, const char* name = "Tobin") {
        ItemWindowsTest::selectCreature(kMerchantRow, kind, name);
    }
    void click(GwPoint p) { playerClick(p); }
    // Drags a shop entry onto a point.
    void drag(ShopItem& item, GwPoint to) { playerDrag(onScreen(&item, 20, 20), to); }
    // Answers the purchase prompt on its loop's second pass: the preset
    // cleared, the keys typed, then Enter.
    void answerPromptWith(const std::string& typed, bool clearPreset = true) {
        // A drag onto a container does not return until the purchase prompt has closed, so the
        // answer has to be registered beforehand and given from inside the prompt's own loop.
        prompt = std::make_unique<apptest::FunctionWorkProc>([this, typed, clearPreset] {
            // The depth is tested first, so passes outside a prompt are not counted. The count
            // runs on past 2, which means that one registration answers one prompt.
            if (ModalPromptScope::depth() == 0 || ++promptPasses != 2) return;
            // One backspace is enough, as the preset is the single character "1".
            if (clearPreset) typeChar(8, 0x0E);
            for (char c : typed) typeChar(uint16_t(c), 0x02);
            typeChar(13, 0x1C);
        });
        promptPasses = 0;
        // The event manager gets a plain pointer while the fixture keeps ownership, so
        // stopAnswering must run before the prompt's answer is replaced or destroyed.
        theEventMgr()->AddWorkProc(prompt.get());
    }
    // Takes the work proc out of the event manager before freeing it; the other way round the
    // manager would be left with a dangling pointer. Does nothing when no answer is registered.
    void stopAnswering() {
        if (prompt) theEventMgr()->RemoveWorkProc(prompt.get());
        prompt.reset();
    }

    std::unique_ptr<apptest::FunctionWorkProc> prompt;
    int32_t promptPasses = 0;
    int32_t floors = 0;
    int32_t bankOpened = 0;
    int32_t bankClosed = 0;
};

using Sent = std::vector<std::string>;

// --- 'p' -----------------------------------------------------------------------

TEST_F(TradeTest, StockFillsTheTableAndOpensByTheSelectedCreaturesKind) {
    struct Case {
        const char* name;
        int kind;  // 0: nobody selected
        bool shop;
        int bank;
    };
    // The stock is filled in each of these cases; the kind decides just what opens. 10 opens the
    // shop, 15 calls the bank seam, and another kind or no selection opens nothing.
    const Case cases[] = {
        {"merchant", 10, true, 0}, {"banker", 15, false, 1}, {"other kind", 3, false, 0}, {"nobody", 0, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bankOpened = 0;
        // The creature of the previous case would otherwise stay selected, and the "nobody" case
        // depends on there being none.
        table->selectCreatureName("");
        if (c.kind) selectCreature(uint8_t(c.kind));
        // The second price is 0xFFFFFFFE, which read as a signed 32-bit number is -2.
        feed(Stream().stock({{0x7001, 30}, {0x7002, 0xFFFFFFFEu}, {0x7003, 0}}).bytes);
        const ShopStock& stock = *shopStock();
        ASSERT_EQ(stock.count, 3);
        EXPECT_EQ(stock.table[0].itemCode, 0x7001);
        EXPECT_EQ(stock.table[0].price, 30);
        EXPECT_EQ(stock.table[1].price, -2) << "prices arrive unsigned and are kept signed";
        // Index 3 is the first entry after the three records, so it must be marked as empty.
        EXPECT_EQ(stock.table[3].itemCode, kNoItem);
        EXPECT_EQ(openShop() != nullptr, c.shop);
        EXPECT_EQ(manager->shopDialog.window, openShop());
        EXPECT_EQ(bankOpened, c.bank);
        // An open shop is reused by the next stock, so it would still be there when the banker's
        // case expects none.
        if (ShopDialog* open = openShop()) open->close();
        runApplicationPasses(1);
    }
}

TEST_F(TradeTest, AFullStockDropsTheExtraRecordsAndAnEmptyListShowsAnEmptyShop) {
    Stream s;
    s.text("p");
    // The codes run from 0x4000 to 0x4100: at i = 256 the high byte steps to 0x41 and the low byte
    // returns to 0. The price equals the index.
    for (int i = 0; i < 257; ++i) s.b({0x40 + i / 256, i & 0xFF}).highFirst(uint32_t(i));
    s.b({0});
    // Nobody is selected yet, so this fills the table without opening a window.
    feed(s.bytes);
    ASSERT_EQ(shopStock()->count, 255);
    // Index 254 is the last one kept, with code 0x4000 + 254 = 0x40FE. The records 0x40FF and
    // 0x4100 are read and dropped.
    EXPECT_EQ(shopStock()->table[254].itemCode, 0x40FE);

    selectCreature(10);
    // The empty list must also wipe the 255 entries left by the first one, which the loop below
    // checks slot by slot.
    feed(Stream().stock({}).bytes);
    ASSERT_NE(openShop(), nullptr);
    EXPECT_EQ(shopStock()->count, 0);
    for (int32_t i = 0; i < ShopStock::kShown; ++i) {
        EXPECT_EQ(shopStock()->table[size_t(i)].itemCode, kNoItem);
        EXPECT_TRUE(shopStock()->table[size_t(i)].IsShowing()) << i;
    }
    // The window holds the first kShown entries, empty or not; the one after them is never placed
    // in it.
    EXPECT_FALSE(shopStock()->table[ShopStock::kShown].IsShowing());
}

// --- The shop window ----------------------------------------------------------

TEST_F(TradeTest, TheShopDrawsPricesSignedAndRedrawsWhenNewStockArrives) {
    selectCreature(10);
    manager->setCoinAmount(-2);
    feed(Stream().stock({{datamaker::kItemHelm, 1234}}).bytes);
    ShopDialog* shop = openShop();
    ASSERT_NE(shop, nullptr);
    ShopItem& first = shopStock()->table[0];
    // NearestColor gives a palette index, while the screen is read as colours, so the count below
    // converts it before comparing.
    const int32_t black = NearestColor(0);
    // Ink in the price line under the picture, none in an empty slot's.
    auto inkIn = [&](GwWidget* w, int32_t top, int32_t bottom) {
        // Top and bottom are offsets from the widget's top edge and both are included: 49 to 57
        // covers nine rows of pixels, over the widget's full width.
        int32_t ink = 0;
        const GwPoint at = onScreen(w);
        for (int32_t y = at.y + top; y <= at.y + bottom; ++y)
            for (int32_t x = at.x; x < at.x + w->rect.Width(); ++x)
                if (screenPixel(x, y) == gwgxPaletteColour(uint32_t(black))) ++ink;
        return ink;
    };
    EXPECT_GT(inkIn(&first, 49, 57), 0);
    EXPECT_EQ(inkIn(&shopStock()->table[1], 49, 57), 0);
    // The coins, signed: "-2" is wider than "2".
    const int32_t debtInk = inkIn(shop->coins, 21, 42);
    // No application pass runs between this call and the count, so the coin display must be
    // redrawn by the time the call returns.
    manager->setCoinAmount(2);
    const int32_t coinInk = inkIn(shop->coins, 21, 42);
    EXPECT_GT(debtInk, coinInk);
    EXPECT_GT(coinInk, 0);

    // New stock: the same window, the new entry drawn in the second slot.
    const GwPoint second = onScreen(&shopStock()->table[1], 20, 20);
    // Sampled while the slot is still empty; the comparison after the new stock depends on this
    // order.
    const uint32_t emptyPixel = screenPixel(second.x, second.y);
    feed(Stream().stock({{datamaker::kItemHelm, 5}, {datamaker::kItemGoldCoins, 6}}).bytes);
    EXPECT_EQ(openShop(), shop);
    EXPECT_NE(screenPixel(second.x, second.y), emptyPixel);
}

TEST_F(TradeTest, PurchaseAmountsFollowTheTypedNumberCoinsAndFreeSlots) {
    struct Case {
        const char* name;
        int32_t typed;
        // When set, the typed number no longer limits the amount: the two cases below have 1 typed
        // and still get 30 and 1000.
        bool maximum;
        int32_t coins;
        int32_t price;
        int32_t freeSlots;
        uint32_t amount;
    };
    // The amount is the smallest of the wish, what the coins pay for and the free slots. First
    // case: 100 / 30 pays for 3, 2 slots are free, so 5 becomes 2. Fourth: 10000 / 7 is 1428,
    // capped to 1000, then to 30 slots. Coins and price are divided as unsigned: a price of -2 is
    // 4294967294, more than 100 coins, giving 0, while a debt of -2 pays for 429496729 units at 10
    // each, leaving the typed 3.
    const Case cases[] = {
        {"five typed, coins for three, two free", 5, false, 100, 30, 2, 2},
        {"zero", 0, false, 100, 1, 5, 0},
        {"negative", -5, false, 100, 1, 5, 0},
        {"maximum caps at 1000, then the free slots", 1, true, 10000, 7, 30, 30},
        {"maximum caps at 1000", 1, true, 1000000, 1, 5000, 1000},
        {"price 0 sets no coin limit", 4, false, 0, 0, 5, 4},
        {"a negative price is huge unsigned: nothing", 3, false, 100, -2, 5, 0},
        {"a debt is huge unsigned: the slots limit", 3, false, -2, 10, 5, 3},
        {"no free slot", 3, false, 100, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(purchaseAmount(c.typed, c.maximum, c.coins, c.price, c.freeSlots), c.amount);
    }
    // Leading blanks are skipped, numbers out of range stop at the 32-bit limits instead of
    // wrapping, and text without a number counts as 0, which buys nothing.
    EXPECT_EQ(typedAmount("  17"), 17);
    EXPECT_EQ(typedAmount("-5"), -5);
    EXPECT_EQ(typedAmount("99999999999"), INT32_MAX);
    EXPECT_EQ(typedAmount("-99999999999"), INT32_MIN);
    EXPECT_EQ(typedAmount("x"), 0);
}

TEST_F(TradeTest, DropsBuyIntoContainersThroughThePromptAndIntoHandsOneUnit) {
    selectCreature(10);
    manager->setCoinAmount(100);
    // Leaves two pouch slots free, one fewer than the coins pay for, so the result shows that the
    // slots set the limit.
    for (int i = 0; i < 3; ++i) manager->setPouchItem(uint16_t(i), 0x7777);
    feed(Stream().stock({{datamaker::kItemHelm, 30}, {datamaker::kItemGoldCoins, 0}}).bytes);
    ShopDialog* shop = openShop();
    ASSERT_NE(shop, nullptr);
    ShopItem& first = shopStock()->table[0];

    // "5" typed into the real prompt: coins for 3, 2 pouch slots free.
    answerPromptWith("5");
    drag(first, centreOf(shop->pouchButton));
    stopAnswering();
    // Each unit is bought and put away before the next one, so two units give two pairs. The
    // letter after "*RT" follows the container: p for the pouch, s for the sack.
    EXPECT_EQ(g_Sent, (Sent{"*buy 3 0\r", "*RTp\r", "*buy 3 0\r", "*RTp\r"}));

    // Enter alone takes the preset "1".
    g_Sent.clear();
    answerPromptWith("", false);
    drag(first, centreOf(shop->sackButton));
    stopAnswering();
    EXPECT_EQ(g_Sent, (Sent{"*buy 3 0\r", "*RTs\r"}));

    // "-5" and "0" buy nothing.
    for (const char* typed : {"-5", "0"}) {
        SCOPED_TRACE(typed);
        g_Sent.clear();
        // Registered anew for each text, since an answer is spent after one prompt.
        answerPromptWith(typed);
        drag(first, centreOf(shop->sackButton));
        stopAnswering();
        EXPECT_TRUE(g_Sent.empty()) << ::testing::PrintToString(g_Sent);
    }

    // A hand takes exactly one, whatever the coins. The unit lands in the
    // right hand while it is empty, else in the left; a drop on the other
    // hand swaps it over.
    manager->setCoinAmount(0);
    struct HandCase {
        const char* name;
        ContainerItem* target;
        bool rightFull;
        Sent sent;
    };
    // The left hand stays empty throughout. In the last case the unit therefore lands in the left
    // hand, and the swap brings it to the right one, where it was dropped.
    const HandCase hands[] = {
        {"right hand, right empty", rightHand, false, {"*buy 3 0\r"}},
        {"left hand, right empty", leftHand, false, {"*buy 3 0\r", "*swap\r"}},
        {"right hand, right full", rightHand, true, {"*buy 3 0\r", "*swap\r"}},
    };
    for (const HandCase& c : hands) {
        SCOPED_TRACE(c.name);
        g_Sent.clear();
        rightHand->setItem(c.rightFull ? datamaker::kItemHelm : kNoItem);
        // No answer is registered here, because a drop on a hand buys its one unit without asking.
        drag(first, centreOf(c.target));
        EXPECT_EQ(g_Sent, c.sent);
    }

    // Both hands full: the refusal and nothing sent.
    g_Sent.clear();
    // The right hand is still full from the last case above, so filling the left one makes both
    // full.
    leftHand->setItem(datamaker::kItemHelm);
    // The drop is on a container, yet it is refused before any prompt: a unit has to pass through
    // a hand on its way there.
    drag(first, centreOf(shop->beltButton));
    EXPECT_TRUE(g_Sent.empty());
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0], kHandsFullText);
}

// The purchase box: titled "Purchase", its question over a field holding
// "1" over "Ok" and "Maximum"; "Maximum" buys as much as the coins and the
// free slots allow.
TEST_F(TradeTest, ThePurchaseBoxAsksWithItsQuestionAndMaximumBuysAllThatFits) {
    selectCreature(10);
    manager->setCoinAmount(100);
    for (int i = 0; i < 3; ++i) manager->setPouchItem(uint16_t(i), 0x7777);
    feed(Stream().stock({{datamaker::kItemHelm, 30}}).bytes);
    ShopDialog* shop = openShop();
    ASSERT_NE(shop, nullptr);
    int32_t asked = 0;
    GwPoint maximumAt{0, 0};
    // Runs inside the prompt's loop while the drag below is waiting. It inspects the box on pass
    // 2, presses "Maximum" on pass 3 and releases it on pass 4, so that the press is handled
    // before the release.
    apptest::FunctionWorkProc player([&] {
        if (ModalPromptScope::depth() == 0) return;
        ++promptPasses;
        // A way out if the click does not close the box: Enter ends the prompt, so the case fails
        // on what was sent instead of hanging.
        if (promptPasses == 40) typeChar(13, 0x1C);
        if (promptPasses == 3) pressMouse(maximumAt.x, maximumAt.y);
        if (promptPasses == 4) releaseMouse(maximumAt.x, maximumAt.y);
        if (promptPasses != 2) return;
        ++asked;
        // A failed ASSERT here leaves just this lambda. The prompt goes on running, and the Enter
        // of pass 40 closes it.
        auto* box = dynamic_cast<GwTitleShell*>(ActiveClientShell());
        ASSERT_NE(box, nullptr);
        EXPECT_STREQ(box->title, "Purchase");
        auto* question =
            static_cast<GwLabel*>(apptest::findWidget(box, [](GwWidget* w) { return dynamic_cast<GwLabel*>(w); }));
        auto* field = static_cast<GwTextField*>(
            apptest::findWidget(box, [](GwWidget* w) { return dynamic_cast<GwTextField*>(w); }));
        ASSERT_NE(question, nullptr);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(gametest::text(question->text), "How many do wish to purchase?");
        EXPECT_STREQ(field->Text(), "1");
        EXPECT_EQ(field->MaxLength(), 15);
        GwPushButton* ok = gametest::findButton(box, "Ok");
        GwPushButton* maximum = gametest::findButton(box, "Maximum");
        ASSERT_NE(ok, nullptr);
        ASSERT_NE(maximum, nullptr);
        // Enter is bound to "Ok", which is why the other cases can confirm with the key alone.
        EXPECT_EQ(ok->accelKey, GwKey::Enter);
        EXPECT_LT(question->rect.bottom, field->rect.top);
        EXPECT_LT(field->rect.bottom, ok->rect.top);
        // Kept for passes 3 and 4, as the button's place is known only once the box is up.
        maximumAt = screenCentre(maximum);
    });
    promptPasses = 0;
    theEventMgr()->AddWorkProc(&player);
    drag(shopStock()->table[0], centreOf(shop->pouchButton));
    // The work proc is a local of this case, so it must leave the event manager before the case
    // ends.
    theEventMgr()->RemoveWorkProc(&player);
    EXPECT_EQ(asked, 1);
    // Coins for 3, but only 2 pouch slots free.
    EXPECT_EQ(g_Sent, (Sent{"*buy 3 0\r", "*RTp\r", "*buy 3 0\r", "*RTp\r"}));
}

TEST_F(TradeTest, AShopClosedByTheServerDuringThePromptBuysNothingAndLivesUntilThePromptReturns) {
    selectCreature(10);
    manager->setCoinAmount(100);
    feed(Stream().stock({{datamaker::kItemHelm, 1}}).bytes);
    ShopDialog* shop = openShop();
    ASSERT_NE(shop, nullptr);
    bool closedDuringPrompt = false;
    // Takes the place of the real prompt, so the server's command can be put exactly between the
    // question and its answer.
    shopLinks().askAmount = [&](std::string* typed, bool* maximum) {
        // Raises the modal depth as a running prompt does. That is what tells the shop to put off
        // its destruction: the drop's code is still on the call stack and goes on with the shop
        // when this function returns.
        ModalPromptScope running;
        // 'T' arrives while the prompt's loop runs.
        interpreter->interpretBytes(std::span<const uint8_t>(Stream().text("T").b({0}).bytes));
        // Gives pending deletions their chance while the prompt is still up, so a shop freed too
        // early would be used after its end.
        runApplicationPasses(2);
        closedDuringPrompt = openShop() == nullptr && manager->shopDialog.window == nullptr;
        *typed = "3";
        *maximum = false;
        // Answers as if the player had confirmed 3 units. The purchase must stop because the shop
        // has closed, not because the prompt was cancelled.
        return true;
    };
    drag(shopStock()->table[0], centreOf(shop->sackButton));
    EXPECT_TRUE(closedDuringPrompt);
    EXPECT_TRUE(g_Sent.empty());
    EXPECT_EQ(floors, 1) << "the map's floor handler still runs";
    EXPECT_EQ(bankClosed, 1);
    // The entries belong to the stock and not to the window, so they can still be asked after the
    // shop has gone.
    EXPECT_FALSE(shopStock()->table[0].IsShowing());
}

TEST_F(TradeTest, TwoClicksWithinTheDoubleClickTimeDescribeTheEntryOnce) {
    selectCreature(10);
    feed(Stream().stock({{datamaker::kItemHelm, 1}, {datamaker::kItemGoldCoins, 2}}).bytes);
    ShopItem& second = shopStock()->table[1];
    const GwPoint at = onScreen(&second, 20, 20);
    // The clicks come at 0, 50 and 100 ms. The first two make a pair and send the description; the
    // third waits for a partner, which the click after the loop supplies at 150 ms.
    for (int i = 0; i < 3; ++i) {
        click(at);
        advanceToolkitTestClock(50);
    }
    EXPECT_EQ(g_Sent, (Sent{"*DESCRIBE SALE 3 1\r"})) << "the third click starts a new pair";
    click(at);
    EXPECT_EQ(g_Sent.size(), 2u);
    // Long past the double-click time, and the previous click had already completed its pair, so
    // the next one stands alone.
    advanceToolkitTestClock(5000);
    click(at);
    EXPECT_EQ(g_Sent.size(), 2u) << "a click after the double-click time starts over";
}

TEST_F(TradeTest, TheCloseButtonClosesTheShopAndKeepsTheStock) {
    selectCreature(10);
    feed(Stream().stock({{datamaker::kItemHelm, 1}}).bytes);
    ShopDialog* shop = openShop();
    ASSERT_NE(shop, nullptr);
    GwWidget* closeButton = nullptr;
    // The shop has no member for its close button, so it is found as the first drawn button on the
    // board that is not one of the three container buttons.
    ForEachChild(shop->board->children, [&](GwWidget* w) {
        if (!closeButton && dynamic_cast<GwDrawnButton*>(w) && w != shop->sackButton && w != shop->pouchButton &&
            w != shop->beltButton)
            closeButton = w;
    });
    ASSERT_NE(closeButton, nullptr);
    click(centreOf(closeButton));
    EXPECT_EQ(openShop(), nullptr);
    EXPECT_EQ(manager->shopDialog.window, nullptr);
    EXPECT_EQ(shopStock()->table[0].itemCode, datamaker::kItemHelm);
    // The entry outlives the window, so closing must detach it; a parent left set would point at a
    // destroyed board when the next window takes the entry in.
    EXPECT_EQ(shopStock()->table[0].parent, nullptr);
    // A new list opens a new window.
    feed(Stream().stock({{datamaker::kItemHelm, 1}}).bytes);
    EXPECT_NE(openShop(), nullptr);
}

// --- 'Q' -----------------------------------------------------------------------

TEST_F(TradeTest, ConversationsByChoiceCountAcrossFrames) {
    struct Case {
        const char* name;
        std::vector<std::string> choices;
        std::vector<std::string> lines;  // what lines 0..7 show ("" empty)
    };
    const std::vector<std::string> nine = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};
    // The closing text takes the line after the last choice. With eight choices all the lines are
    // taken and it is not shown; a ninth choice is not shown either.
    const Case cases[] = {
        {"no choices", {}, {"Farewell", "", "", "", "", "", "", ""}},
        {"three", {"a", "b", "c"}, {"a", "b", "c", "Farewell", "", "", "", ""}},
        {"eight", {"1", "2", "3", "4", "5", "6", "7", "8"}, {"1", "2", "3", "4", "5", "6", "7", "8"}},
        {"nine", nine, {"1", "2", "3", "4", "5", "6", "7", "8"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The 'p' behind the conversation checks where the reading ends: texts that are not shown,
        // such as the ninth choice, must still be consumed, or their bytes would be taken for
        // commands.
        const Bytes bytes = Stream()
                                .quester(int(c.choices.size()), kPortrait, "Well met.", "Farewell", c.choices)
                                .stock({{0x7001, 1}})
                                .bytes;
        // Split in three frames at every third of the command.
        const size_t a = bytes.size() / 3, b = 2 * bytes.size() / 3;
        // The cuts fall wherever the thirds happen to be, so the command has to resume from the
        // middle of a number or text.
        feed(Bytes(bytes.begin(), bytes.begin() + long(a)));
        feed(Bytes(bytes.begin() + long(a), bytes.begin() + long(b)));
        feed(Bytes(bytes.begin() + long(b), bytes.end()));
        QuesterShell* q = questerDialog();
        ASSERT_NE(q, nullptr);
        EXPECT_TRUE(q->shell->IsShown());
        for (int32_t i = 0; i < QuesterShell::kLines; ++i) {
            const HighlightFont* line = q->lines[size_t(i)];
            // Built from pointer and length, so the check does not depend on a terminator after
            // the text.
            EXPECT_EQ(std::string(line->text.data, size_t(line->text.length)), c.lines[size_t(i)]) << i;
            EXPECT_EQ(line->hasText != 0, !c.lines[size_t(i)].empty()) << i;
        }
        EXPECT_EQ(shopStock()->count, 1) << "the next command is read as one";
        // One past the number of choices, even when the closing line has no room: 1 without
        // choices, 10 with nine.
        EXPECT_EQ(q->closingIndex, c.choices.size() + 1);
        q->close();
        EXPECT_EQ(questerDialog(), nullptr);
        runApplicationPasses(1);
    }
}

TEST_F(TradeTest, RepliesAreClickedLinesAndTheClosingLineEndsTheConversation) {
    feed(Stream().quester(3, kPortrait, "Well met.", "Farewell", {"a", "b", "c"}).bytes);
    QuesterShell* q = questerDialog();
    ASSERT_NE(q, nullptr);
    // The middle byte of the reply is the line's index from 0: the second line, "b", sends 1. The
    // 13 is the carriage return that ends the other commands too.
    click(onScreen(q->lines[1], 5, 3));
    EXPECT_EQ(g_Sent, (Sent{"#1", "#1", "#13"}));
    EXPECT_EQ(questerDialog(), q) << "an answer keeps the window";

    // A second 'Q' refreshes the same window in place; the portrait stays.
    TPixmapWidget* portrait = q->portrait;
    feed(Stream().quester(1, 2001, "More?", "Bye", {"x"}).bytes);
    ASSERT_EQ(questerDialog(), q);
    EXPECT_EQ(q->portrait, portrait);
    EXPECT_EQ(q->portraitId, 2001u);
    // One choice and the closing line. The lines that the first conversation used beyond these no
    // longer count.
    EXPECT_EQ(q->lineCount, 2u);

    // An empty line does nothing; the closing line replies 0xFF and closes.
    g_Sent.clear();
    click(onScreen(q->lines[4], 5, 3));
    EXPECT_TRUE(g_Sent.empty());
    // The same line that answered "b" before is now the closing one, so the reply must follow the
    // new conversation and not the position.
    click(onScreen(q->lines[1], 5, 3));
    EXPECT_EQ(g_Sent, (Sent{"#1", "#255", "#13"}));
    EXPECT_EQ(questerDialog(), nullptr);
    runApplicationPasses(1);

    // The next 'Q' opens a new window.
    feed(Stream().quester(0, kPortrait, "Again.", "Bye", {}).bytes);
    EXPECT_NE(questerDialog(), nullptr);
}

TEST_F(TradeTest, ACornerButtonSendsTheClosingReply) {
    // Eight choices leave no line for the closing text, so here the corner buttons are the way to
    // end the conversation.
    feed(Stream().quester(8, kPortrait, "Choose.", "Bye", {"1", "2", "3", "4", "5", "6", "7", "8"}).bytes);
    QuesterShell* q = questerDialog();
    ASSERT_NE(q, nullptr);
    // Bring the bottom-right corner onto the small test screen.
    q->shell->window->MoveTo(-500, -400);
    runApplicationPasses(1);
    GwWidget* corner = q->cornerButtons[3];
    const GwPoint at = centreOf(corner);
    // The click is a real mouse message, so the button must lie within the screen; checked first,
    // a wrong position shows up here and not as a missing reply.
    ASSERT_GE(at.x, 0);
    ASSERT_LT(at.y, kScreenHeight);
    click(at);
    EXPECT_EQ(g_Sent, (Sent{"#1", "#255", "#13"}));
    EXPECT_EQ(questerDialog(), nullptr);
}

TEST_F(TradeTest, AnswersStopWhenTheConversationHasGoneMidCommand) {
    const Bytes bytes = Stream().quester(3, kPortrait, "Hm.", "Bye", {"aaa", "bbb", "ccc"}).stock({{0x7001, 1}}).bytes;
    // Up to the first answer's middle, then the window closes.
    const size_t cut = bytes.size() - 16;
    feed(Bytes(bytes.begin(), bytes.begin() + long(cut)));
    ASSERT_NE(questerDialog(), nullptr);
    questerDialog()->close();
    // The rest of the command arrives with no window to fill. Its answers must still be read to
    // their end, but they may not open the conversation again.
    feed(Bytes(bytes.begin() + long(cut), bytes.end()));
    EXPECT_EQ(questerDialog(), nullptr) << "no second window from the rest";
}

TEST_F(TradeTest, ADialogThatIsNotTheRegisteredOneLeavesThePointerAlone) {
    feed(Stream().quester(0, kPortrait, "Hm.", "Bye", {}).bytes);
    QuesterShell* registered = questerDialog();
    ASSERT_NE(registered, nullptr);
    // This dialog is destroyed while another one is registered. A destructor that cleared the
    // pointer without comparing would leave questerDialog() null although its window is still
    // open.
    delete new QuesterShell(2, 10005, 0, nullptr, "Leave the bank");
    EXPECT_EQ(questerDialog(), registered);
}

// --- Rollers -------------------------------------------------------------------

TEST_F(TradeTest, HoldingARollerScrollsALineEvery125Milliseconds) {
    std::string body;
    // Each line ends in a carriage return, so the text has 60 lines, ten more than the scroll
    // keeps.
    for (int i = 0; i < 60; ++i) body += "Line number " + std::to_string(i) + " of the tale.\r";
    feed(Stream().quester(0, kPortrait, body, "Bye", {}).bytes);
    QuesterShell* q = questerDialog();
    ASSERT_NE(q, nullptr);
    QuesterScroll* scroll = q->scroll;
    EXPECT_EQ(scroll->lineCount, 50) << "a longer text is cut at 50 lines";
    // The two rollers run through their pictures in opposite directions. The top one begins at
    // 2012 and goes lower as text passes above it; the bottom one begins at 2014 and reaches 2020
    // when nothing is left below.
    EXPECT_EQ(scroll->topRoller->shownPicture, 2012);
    EXPECT_EQ(scroll->bottomRoller->shownPicture, 2014) << "much text below: the most unrolled picture";

    // The top roller at the first line changes nothing.
    const GwPoint top = centreOf(scroll->topRoller);
    pressMouse(top.x, top.y);
    // Time enough for four steps, so an unmoved first line shows that the top stops the scrolling.
    advanceToolkitTestClock(500);
    runApplicationPasses(3);
    releaseMouse(top.x, top.y);
    runApplicationPasses(1);
    EXPECT_EQ(scroll->firstLine, 0);

    const GwPoint bottom = centreOf(scroll->bottomRoller);
    pressMouse(bottom.x, bottom.y);
    // Lets the press be handled before the clock moves, so the holding time is counted from here.
    runApplicationPasses(1);
    advanceToolkitTestClock(124);
    runApplicationPasses(2);
    EXPECT_EQ(scroll->firstLine, 0) << "the first step comes 125 ms after the press";
    advanceToolkitTestClock(1);
    runApplicationPasses(2);
    EXPECT_EQ(scroll->firstLine, 1);
    // Three more steps at 125 ms each take the first line from 1 to 4.
    for (int i = 0; i < 3; ++i) {
        advanceToolkitTestClock(125);
        runApplicationPasses(1);
    }
    EXPECT_EQ(scroll->firstLine, 4);
    releaseMouse(bottom.x, bottom.y);
    runApplicationPasses(1);
    // Would be eight steps if the roller were still held.
    advanceToolkitTestClock(1000);
    runApplicationPasses(2);
    EXPECT_EQ(scroll->firstLine, 4) << "released: no more steps";

    // Scrolled all the way down, the bottom roller is rolled up.
    while (scroll->firstLine + scroll->visibleLines < scroll->lineCount) scroll->lineDown();
    // One step more than the text allows: the first line must stay where the last line is still at
    // the bottom of the view.
    scroll->lineDown();
    EXPECT_EQ(scroll->firstLine + scroll->visibleLines, 50);
    runApplicationPasses(1);
    // Drawn directly, so that the pictures read next belong to the final position.
    scroll->Draw(scroll->rect);
    EXPECT_EQ(scroll->bottomRoller->shownPicture, 2020);
    EXPECT_LT(scroll->topRoller->shownPicture, 2012);
}

TEST_F(TradeTest, ARollerGoneWhileHeldLetsThePointerAndTheLoopGo) {
    std::string body;
    for (int i = 0; i < 30; ++i) body += "Another line of the long story.\r";
    feed(Stream().quester(0, kPortrait, body, "Bye", {}).bytes);
    QuesterShell* q = questerDialog();
    ASSERT_NE(q, nullptr);
    QuesterRoller* roller = q->scroll->bottomRoller;
    const GwPoint at = centreOf(roller);
    pressMouse(at.x, at.y);
    runApplicationPasses(1);
    ASSERT_TRUE(roller->held());
    // While held, the roller has a work proc in the event manager and a grab on the pointer. Both
    // refer to objects the roller owns or is, so both must go when it does.
    ASSERT_TRUE(theEventMgr()->HasWorkProc(roller->repeat.get()));
    // The server's next conversation finds it closed; a 'T' never reaches it.
    q->close();
    runApplicationPasses(1);
    // A grab left behind would send the next mouse message to a destroyed widget.
    EXPECT_EQ(theEventMgr()->TopGrab(), nullptr);
    releaseMouse(at.x, at.y);
    // Long enough for a repeat step to be due, so a work proc left in the loop would run on the
    // freed roller here.
    advanceToolkitTestClock(500);
    runApplicationPasses(2);
}

// --- Training and 'T' ------------------------------------------------------------

TEST_F(TradeTest, TrainingLettersGoThroughTheSeamAndTClosesTheTradeWindows) {
    // Serves as an opaque handle: the functions below hand it out and compare it, but never look
    // through it.
    auto* fake = reinterpret_cast<TrainingDialog*>(&floors);
    auto* trainingShell = new GwPlainShell();
    trainingShell->AddChild(new GwBulletinBoard(40, 40, 0));
    std::vector<uint32_t> opened;
    std::vector<std::pair<int32_t, float>> values;
    int32_t destroyed = 0;
    // The dialog comes back as the result and its shell through the pointer. The shell's place on
    // the screen, 50 and 60, is what the preferences must hold at the end.
    trainingLinks().create = [&](uint32_t value, GwShell** shell) {
        opened.push_back(value);
        trainingShell->Popup(50, 60);
        *shell = trainingShell;
        return fake;
    };
    trainingLinks().updateSkillValue = [&](TrainingDialog* d, int32_t row, float v) {
        EXPECT_EQ(d, fake);
        values.emplace_back(row, v);
    };
    trainingLinks().destroy = [&](TrainingDialog* d) {
        EXPECT_EQ(d, fake);
        ++destroyed;
        trainingShell->Popdown();
    };

    Stream s;
    s.text("3").b({1, 5, 0});  // nothing open: dropped
    s.text("2").highFirst(0x01020304);
    // These 60 bytes belong to the '2' as well. They have to be consumed even when the dialog is
    // already open, or the '3' letters after them would be lost.
    for (int i = 0; i < 60; ++i) s.b({0xEE});
    s.text("2").highFirst(0x05060708);  // already open: not a second one
    for (int i = 0; i < 60; ++i) s.b({0});
    // After the row come the whole part and the hundredths, each a signed byte: 12 and 50 give
    // 12.5, 12 and -25 give 11.75, -3 and -50 give -3.5.
    s.text("3").b({4, 12, 50}).text("3").b({5, 12, -25 & 0xFF}).text("3").b({6, -3 & 0xFF, -50 & 0xFF});
    feed(s.bytes);
    EXPECT_EQ(opened, (std::vector<uint32_t>{0x01020304}));
    // Four '3' letters were sent; the one ahead of the first '2' is missing here.
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0].first, 4);
    EXPECT_FLOAT_EQ(values[0].second, 12.5f);
    EXPECT_FLOAT_EQ(values[1].second, 11.75f);
    EXPECT_FLOAT_EQ(values[2].second, -3.5f);

    selectCreature(10);
    feed(Stream().stock({{datamaker::kItemHelm, 1}}).bytes);
    ASSERT_NE(openShop(), nullptr);
    feed(Stream().text("T").b({0}).bytes);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(manager->trainingDialog.window, nullptr);
    // Closing the dialog stores its position, so the values are those of the Popup above.
    EXPECT_EQ(g_Preferences.record.trainingDialog.x, 50);
    EXPECT_EQ(g_Preferences.record.trainingDialog.y, 60);
    EXPECT_EQ(openShop(), nullptr);
    // The bank is told to close even though it was never opened in this case.
    EXPECT_EQ(bankClosed, 1);
    EXPECT_EQ(floors, 1);
    // The destroy function above just takes the shell off the screen, so the case still owns it.
    delete trainingShell;
}

// --- The shop in the running game ------------------------------------------------

// A merchant's prices, as the shop window shows them: each whole in its line
// under its slot, none cut by the line's edge.
class ShopWindowTest : public gametest::GameScreenTest {};

TEST_F(ShopWindowTest, ShowsEachPriceWholeUnderItsSlot) {
    start();
    feed(gametest::Letters().text("R").b({1, 0, 0, 0}).creature(0, 30, 10, "Tams").text("r"));
    // The merchant has to be selected before the stock arrives, since the selection decides
    // whether a shop opens.
    click(screenCentre(&creatureList()->row(0)));
    gametest::Letters stock;
    // This fixture's feed takes Letters, so the bytes built by Stream are handed over in one.
    stock.bytes = Stream().stock({{0x7001, 30}, {0x7002, 12345}}).bytes;
    feed(stock);
    ASSERT_NE(game->inventory->shopDialog.window, nullptr);
    const apptest::WindowCapture capture;
    for (int32_t slot : {0, 1}) {
        SCOPED_TRACE(slot);
        ShopItem& item = shopStock()->table[size_t(slot)];
        ASSERT_TRUE(item.IsShowing());
        const GwRect r = screenRect(&item);
        const uint32_t ink = gwgxPaletteColour(uint8_t(NearestColor(0x000000)));
        // The ink under the picture, down to where the next row's slots begin.
        int32_t highest = -1, lowest = -1;
        // The scan reaches beyond the price line on both sides, so ink that strays out of it is
        // found and not overlooked.
        for (int32_t y = r.top + 42; y < r.top + 60; ++y)
            for (int32_t x = r.left; x <= r.left + 41; ++x)
                if (capture.at(x, y) == ink) {
                    // Rows are scanned downwards, so the first hit is the highest row and the
                    // latest hit the lowest.
                    if (highest < 0) highest = y;
                    lowest = y;
                }
        ASSERT_GE(highest, 0);
        // Inside the line, its lowest row clear of the line's edge.
        EXPECT_GE(highest, r.top + 49);
        // The ink may use rows 49 to 56 of the slot; row 57 has to stay clear.
        EXPECT_LT(lowest, r.top + 57);
    }
}

// The purchase box as a player sees it in both layouts: on the board, the
// "1" it holds showing in its field, and Enter buying that one.
TEST_F(ShopWindowTest, ThePurchaseBoxShowsOnTheBoardWithItsOneInTheField) {
    // The game is started and stopped once per tile size, so the box is placed afresh in each
    // layout.
    for (const int32_t tile : {kLargeTile, kSmallTile}) {
        SCOPED_TRACE(tile);
        start(tile);
        feed(gametest::Letters().text("R").b({1, 0, 0, 0}).creature(0, 30, 10, "Tams").text("r"));
        click(screenCentre(&creatureList()->row(0)));
        gametest::Letters stock;
        stock.bytes = Stream().stock({{0x7001, 30}}).bytes;
        feed(stock);
        ShopDialog* shop = openShop();
        ASSERT_NE(shop, nullptr);
        game->inventory->setCoinAmount(100);

        const uint32_t ink = gwgxPaletteColour(uint8_t(NearestColor(0x000000)));
        const MainWindowLayout& board = mainWindowLayout();
        int32_t looked = 0;
        apptest::FunctionWorkProc player([&] {
            // Passes are counted only while a prompt is up, and the second one does the looking,
            // when the box has had a pass to appear.
            if (ModalPromptScope::depth() == 0 || ++looked != 2) return;
            auto* box = dynamic_cast<GwTitleShell*>(ActiveClientShell());
            ASSERT_NE(box, nullptr);
            EXPECT_STREQ(box->title, "Purchase");
            const GwRect frame(int16_t(box->WindowX()), int16_t(box->WindowY()),
                               int16_t(box->WindowX() + box->rect.Width()), int16_t(box->WindowY() + box->rect.Height()));
            EXPECT_GE(frame.left, 0);
            EXPECT_GE(frame.top, 0);
            EXPECT_LT(frame.right, board.boardWidth);
            EXPECT_LT(frame.bottom, board.boardHeight);
            auto* field = static_cast<GwTextField*>(
                apptest::findWidget(box, [](GwWidget* w) { return dynamic_cast<GwTextField*>(w); }));
            ASSERT_NE(field, nullptr);
            // The digit stands at the field's left, in the text's ink.
            const GwRect r = screenRect(field);
            const apptest::WindowCapture capture;
            int32_t inked = 0;
            // Adds 1 for each pixel in the text's colour, over twelve columns at the left and
            // inside the field's border.
            for (int32_t y = r.top + 2; y < r.bottom - 1; ++y)
                for (int32_t x = r.left + 2; x < r.left + 14; ++x) inked += capture.at(x, y) == ink;
            EXPECT_GT(inked, 3) << "the 1 shows";
            // Comes last, because Enter closes the box that the checks above look at.
            typeChar(13, 0x1C);
        });
        theEventMgr()->AddWorkProc(&player);
        const GwRect item = screenRect(&shopStock()->table[0]);
        playerDrag(GwPoint{int16_t(item.left + 20), int16_t(item.top + 20)}, screenCentre(shop->sackButton));
        theEventMgr()->RemoveWorkProc(&player);
        // Without this, a prompt that never opened would skip all the checks in the work proc
        // unnoticed.
        EXPECT_GE(looked, 2);
        int32_t bought = 0;
        // rfind from position 0 tests for the prefix. Other commands may be in the record, so just
        // the purchases are counted.
        for (const std::string& line : gametest::sent) bought += line.rfind("*buy ", 0) == 0;
        EXPECT_EQ(bought, 1);
        stop();
    }
}

}  // namespace
