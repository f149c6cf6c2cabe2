// The bank and the view-player window: 'p' for a banker, 'T' and packet 24
// through the real interpreter; deposits and withdrawals by real clicks on
// the bank's lines and answers typed into the real prompt, with the bytes
// recorded at the send table.
#include "game/items/bank_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "game/app/halvren_app.h"
#include "game/core/icon_cache.h"
#include "game/core/protocol/advanced_commands.h"
#include "game/core/protocol/interpreter.h"
#include "game/core/server_link.h"
#include "game/core/sound_button.h"
#include "game/core/text_prompt.h"
#include "game/core/dialog_frames.h"
#include "game/items/dialog_lifetime.h"
#include "game/items/drag_item.h"
#include "game/items/inventory_manager.h"
#include "game/items/item_moves.h"
#include "game/items/quester_dialog.h"
#include "game/items/shop_dialog.h"
#include "game/items/trade_commands.h"
#include "game/items/view_player_dialog.h"
#include "game/playarea/creature_table.h"
#include "tests/game/demo_archives.h"
#include "tests/game/items/item_windows_fixture.h"
#include "tests/game/game_test_support.h"
#include "tests/game/letters.h"
#include "tests/toolkit/app_fixture.h"
#include "toolkit/button.h"
#include "toolkit/event_mgr.h"
#include "toolkit/geometry_managers.h"
#include "toolkit/gw_font.h"
#include "toolkit/helpers.h"
#include "toolkit/pixmap.h"
#include "toolkit/resource_file.h"
#include "toolkit/shell.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/window.h"
#include "tools/data_maker/inventory_art.h"
#include "tools/data_maker/item_pictures.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Sent = std::vector<std::string>;

using gametest::recordByte;
using gametest::recordString;
// What went to the server: strings as sent, single bytes as "#<value>".
std::vector<std::string>& g_Sent = gametest::sent;

// Builds the server's byte stream piece by piece. Each method returns the stream itself, so calls
// chain, and the tests hand the finished `bytes` to feed.
struct Stream : gametest::LetterBytes<Stream> {
    // A 'p' list is the letter, then for each record the item code and the price, high byte first,
    // and a closing 0 byte. The code 0x7832 goes out as 0x78, 0x32.
    Stream& stock(std::initializer_list<std::pair<uint16_t, uint32_t>> records) {
        text("p");
        for (auto [code, price] : records) b({code >> 8, code & 0xFF}).highFirst(price);
        return b({0});
    }
    // The number of choices goes ahead of the texts it counts. Body, "Bye" and every choice end
    // with a 0 byte, so none of them may contain one.
    Stream& quester(const std::string& body, const std::vector<std::string>& choices) {
        text("Q").b({int(choices.size())}).lowFirst(10005).lowFirst(0).text(body).b({0}).text("Bye").b({0});
        for (const std::string& c : choices) text(c).b({0});
        return *this;
    }
    // Packet 24: values, 19 item codes, sex, figure byte and the 15 name bytes as given.
    Stream& viewPlayer(const std::vector<uint32_t>& codes, char sex, int figure, std::string_view name) {
        text("n").b({24}).lowFirst(11).lowFirst(22);
        // Slots without a given code are filled with 0x2020, which the window reads back as
        // kNoItem. An empty list therefore describes a player who wears nothing.
        for (size_t k = 0; k < 19; ++k) lowFirst(k < codes.size() ? codes[k] : 0x2020);
        // The figure is cut to its low byte, so a test may pass 0xFF and see how the reader takes
        // the sign.
        b({sex, figure & 0xFF}).text(name);
        // Short names are padded with zeros to 15 bytes: "Sven" gets 11 of them. A name of exactly
        // 15 gets none, so the packet then carries no terminator.
        for (size_t i = name.size(); i < 15; ++i) b({0});
        return *this;
    }
};

// The row the banker is selected at. It has to agree with the literal 3 in the expected commands
// below, since the bank names the banker by this row.
constexpr int32_t kBankerRow = 3;
constexpr uint8_t kBankerKind = 15;
constexpr uint16_t kCoins = 0x7832;

// The two texts a deposit sends, in this order: the sale itself, then a request for the prices.
// Tests compare whole vectors, so an extra or swapped text fails too.
Sent depositOf(const std::string& amount) { return {"*SELL 3 " + amount + "\r", "*prices 3\r"}; }
Sent withdrawalOf(const std::string& amount) { return {"*buy 3 " + amount + "\r", "*prices 3\r"}; }

// Connects the real interpreter and handlers to the item windows' fixture, and supplies the means
// to answer a modal prompt from inside the loop that the prompt itself runs.
class BankTest : public itemtest::ItemWindowsTest {
protected:
    void SetUp() override {
        ItemWindowsTest::SetUp();
        // A fatal failure in the base's SetUp only returns from that function, so it has to be
        // checked here before its objects are used.
        if (HasFatalFailure()) return;
        installAdvancedCommands(handlers, game);
        // Packet 24 fills game.tables.viewedPlayer. This hook then passes it on to the window, so
        // a fed packet ends in showViewedPlayer.
        game.tables.hooks.showViewedPlayer = [this] { showViewedPlayer(*manager, game.tables.viewedPlayer); };
        installTradeCommands(handlers, game, *manager, bankSeams(*manager));
        interpreter = std::make_unique<StreamInterpreter>(handlers);
    }

    void TearDown() override {
        // The answering procedure goes first, because it captures this fixture and may hold
        // references to a test's locals. The windows follow while the manager and the toolkit are
        // still up.
        stopAnswering();
        closeBankDialog(*manager);
        if (QuesterShell* open = questerDialog()) open->close();
        if (ViewPlayerDialog* open = manager->viewPlayerDialog.window) open->closeClicked();
        destroyShopStock();
        ItemWindowsTest::TearDown();
    }

    void selectBanker() { selectCreature(kBankerRow, kBankerKind, "Orla"); }
    // Opens the bank the way the server does: a banker is selected, then a list whose coin record
    // carries the balance as its price. With a bank already open the same window is refreshed and
    // returned; null means none opened.
    BankQuesterShell* openBank(uint32_t balance = 0) {
        selectBanker();
        feed(Stream().stock({{kCoins, balance}}).bytes);
        return manager->bankDialog.window;
    }

    // Press and release each get a pass of their own, so the widget handles the press before the
    // release arrives. If the press opens a prompt, this call does not return until the prompt has
    // been answered.
    void click(GwPoint p) {
        pressMouse(p.x, p.y);
        runApplicationPasses(1);
        releaseMouse(p.x, p.y);
        runApplicationPasses(1);
    }

    // The prompt's second button within its shell: every prompt is laid out alike.
    GwPoint promptSecondButton() {
        // A throwaway prompt is shown just long enough to be laid out, and its button's rectangle
        // is read before it goes down again. The result is a point 6 pixels inside the button's
        // top left corner, relative to the shell.
        TextAdvisor probe("?");
        probe.shell->Popup(-1, -1);
        const GwRect r = probe.secondButton->rect;
        probe.shell->Popdown();
        return GwPoint{int16_t(r.left + 6), int16_t(r.top + 6)};
    }
    // On the prompt's second pass: `during` runs, then the answer is typed and
    // Enter pressed; an answer of "*" clicks the second button instead.
    void answerPromptWith(const std::string& typed, std::function<void()> during = {}) {
        // Measured now, before the real prompt exists: the procedure below runs while that prompt
        // is up, and a probe shown then would get in its way.
        const GwPoint all = typed == "*" ? promptSecondButton() : GwPoint{0, 0};
        // The prompt blocks its caller, so the answer has to come from a work procedure. Captures
        // are by value because this function returns long before the procedure runs; `mutable`
        // lets `at` carry the click position from pass 2 to passes 3 and 4.
        prompt = std::make_unique<apptest::FunctionWorkProc>([this, typed, during, all, at = GwPoint{0, 0}]() mutable {
            // Passes count only while a prompt is open, so it does not matter how many go by
            // before the click that opens it.
            if (ModalPromptScope::depth() == 0) return;
            // A prompt still open long after the answer ends by Enter, so a
            // missed click fails the case instead of hanging it.
            if (++promptPasses == 40) typeChar(13, 0x1C);
            // The second button is pressed on pass 3 and released on pass 4, at the position that
            // pass 2 worked out.
            if (promptPasses == 3 && typed == "*") pressMouse(at.x, at.y);
            if (promptPasses == 4 && typed == "*") releaseMouse(at.x, at.y);
            // What follows runs on pass 2 alone, so each prompt adds one to promptsAnswered.
            if (promptPasses != 2) return;
            ++promptsAnswered;
            // Runs before any key is typed, so whatever it changes has happened while the prompt
            // is still waiting.
            if (during) during();
            if (typed == "*") {
                GwShell* shown = ActiveClientShell();
                if (!shown) return;
                // The offset measured on the probe is added to the origin of the prompt now shown:
                // a shell at (100, 80) with an offset of (20, 50) gives a click at (120, 130).
                at = GwPoint{int16_t(shown->WindowX() + all.x), int16_t(shown->WindowY() + all.y)};
                // The bank's line answers the press: the button is still down.
                releaseMouse(at.x, at.y);
                return;
            }
            for (char c : typed) typeChar(uint16_t(c), 0x02);
            typeChar(13, 0x1C);
        });
        // The count starts again for each prompt, but promptsAnswered does not; a test that opens
        // several prompts resets it itself.
        promptPasses = 0;
        theEventMgr()->AddWorkProc(prompt.get());
    }
    // The procedure leaves the event manager's list before it is destroyed, or the next sweep
    // would call a dead object. A second call does nothing, so TearDown may repeat a test's own.
    void stopAnswering() {
        if (prompt) theEventMgr()->RemoveWorkProc(prompt.get());
        prompt.reset();
    }

    std::unique_ptr<apptest::FunctionWorkProc> prompt;
    int32_t promptPasses = 0;
    int32_t promptsAnswered = 0;
};

// The expected greeting. The amounts are passed as text, so a test spells out the sign it expects
// instead of repeating the conversion.
std::string greeting(const std::string& balance, const std::string& coins) {
    return "Welcome to the Bank of Zeva!  You have " + balance + " gold coins on deposit and " + coins +
           " gold coins in your sack.";
}

// --- Opening and the greeting -------------------------------------------------------

TEST_F(BankTest, ABankersStockOpensTheBankOnceAndTheGreetingPrintsTheBalanceSigned) {
    manager->setCoinAmount(120);
    // The price field is unsigned on the wire but read as a signed balance: 0xFFFFFFFE is
    // 4294967294, and less 4294967296 that is -2.
    BankQuesterShell* bank = openBank(0xFFFFFFFE);
    ASSERT_NE(bank, nullptr);
    EXPECT_TRUE(bank->shell->IsShown());
    EXPECT_EQ(bank->greeting(), greeting("-2", "120")) << "a debt shows signed";
    EXPECT_EQ(bank->lineCount, 3u);
    EXPECT_FALSE(bank->lineHasText(3));
    EXPECT_EQ(questerDialog(), nullptr) << "the bank is not the registered conversation";

    // A second list refreshes the numbers of the same window; so do the coins.
    feed(Stream().stock({{kCoins, 4000000000u}, {0x7001, 5}}).bytes);
    EXPECT_EQ(manager->bankDialog.window, bank);
    // 4000000000 less 4294967296 is -294967296. The second record, 0x7001, adds no line: the bank
    // still has three.
    EXPECT_EQ(bank->greeting(), greeting("-294967296", "120"));
    // No packet is fed here: setting the coins alone has to reach the open bank's greeting.
    manager->setCoinAmount(7);
    EXPECT_EQ(bank->greeting(), greeting("-294967296", "7"));
    EXPECT_EQ(bank->lineCount, 3u);
    EXPECT_TRUE(g_Sent.empty());
}

TEST_F(BankTest, LeavingTheBankSendsNothingAndLeavesALiveConversationRegistered) {
    // The conversation is opened before the bank, so that the bank's closing could wrongly
    // unregister it.
    feed(Stream().quester("Hello.", {"a"}).bytes);
    QuesterShell* talk = questerDialog();
    ASSERT_NE(talk, nullptr);
    BankQuesterShell* bank = openBank(10);
    ASSERT_NE(bank, nullptr);

    // The leave line closes the window without a word to the server, unlike the corner button in
    // the next test.
    click(onScreen(bank->lines[BankQuesterShell::kLeaveLine], 5, 3));
    EXPECT_TRUE(g_Sent.empty());
    EXPECT_EQ(manager->bankDialog.window, nullptr);
    runApplicationPasses(1);
    EXPECT_EQ(questerDialog(), talk) << "the freed bank left the conversation alone";

    // The next 'Q' refreshes that conversation, it opens no second one.
    feed(Stream().quester("Again.", {"b", "c"}).bytes);
    EXPECT_EQ(questerDialog(), talk);
    // And a new banker list opens a new bank.
    EXPECT_NE(openBank(10), nullptr);
}

TEST_F(BankTest, ACornerButtonSendsTheClosingReplyAndUnregistersTheBankAtOnce) {
    BankQuesterShell* bank = openBank(10);
    ASSERT_NE(bank, nullptr);
    // Shifts the window so that parts far right and low in it come within reach of the mouse: with
    // the origin at (-500, -400), a point at (600, 500) in the window is at (100, 100) on the
    // screen. The corner's position is taken only after the pass.
    bank->shell->window->MoveTo(-500, -400);
    runApplicationPasses(1);
    GwWidget* corner = bank->cornerButtons[3];
    click(onScreen(corner, corner->rect.Width() / 2, corner->rect.Height() / 2));
    // A corner button answers with three single bytes, 1, 255 and 13, which recordByte notes as
    // "#n".
    EXPECT_EQ(g_Sent, (Sent{"#1", "#255", "#13"}));
    EXPECT_EQ(manager->bankDialog.window, nullptr);
}

TEST_F(BankTest, TClosesTheBank) {
    BankQuesterShell* bank = openBank(10);
    ASSERT_NE(bank, nullptr);
    feed(Stream().text("T").b({0, 0, 0}).bytes);
    // Checked straight after the feed, with no pass between: the bank is unregistered while the
    // 'T' is being handled.
    EXPECT_EQ(manager->bankDialog.window, nullptr);
    EXPECT_TRUE(g_Sent.empty());
}

// --- Amounts ---------------------------------------------------------------------------

TEST_F(BankTest, DepositsAndWithdrawalsSendTheRulesAmounts) {
    // One row per amount rule, played through the real prompt. `line` indexes the bank's lines, 0
    // for the deposit and 1 for the withdrawal, and an empty `sent` means the answer leads to no
    // command at all.
    struct Case {
        const char* name;
        int32_t line;
        int32_t coins;
        const char* typed;  // "*": the second button
        bool handsFull;
        Sent sent;
    };
    // Deposits stop at the coins carried and at 50000000. A withdrawal stops at 500000000 when
    // typed, while the second button asks for 50000000. The balance does not limit it: 250 goes
    // out although only 3 are on deposit.
    const Case cases[] = {
        {"deposit as typed", 0, 1000, "250", false, depositOf("250")},
        {"deposit capped at the coins", 0, 120, "500", false, depositOf("120")},
        {"deposit of all", 0, 7, "*", false, depositOf("7")},
        {"deposit of all coins past the cap", 0, 60000000, "*", false, depositOf("50000000")},
        {"deposit beyond 32 bits", 0, 120, "99999999999", false, depositOf("120")},
        {"deposit of -5", 0, 120, "-5", false, {}},
        {"deposit of 0", 0, 120, "0", false, {}},
        {"deposit of nothing typed", 0, 120, "", false, {}},
        {"deposit without coins", 0, 0, "*", false, {}},
        {"deposit while in debt", 0, -2, "*", false, {}},
        {"deposit with full hands", 0, 50, "40", true, depositOf("40")},
        {"withdrawal as typed", 1, 0, "250", false, withdrawalOf("250")},
        {"withdrawal capped", 1, 0, "600000000", false, withdrawalOf("500000000")},
        {"withdrawal of all", 1, 0, "*", false, withdrawalOf("50000000")},
        {"withdrawal of -5", 1, 0, "-5", false, {}},
        {"withdrawal of 0", 1, 0, "0", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager->setCoinAmount(c.coins);
        leftHand->setItem(c.handsFull ? datamaker::kItemHelm : kNoItem);
        rightHand->setItem(c.handsFull ? datamaker::kItemBoots : kNoItem);
        // The bank from the row before is still open, so from the second row on this refreshes it
        // rather than opening another.
        BankQuesterShell* bank = openBank(3);
        ASSERT_NE(bank, nullptr);
        promptsAnswered = 0;
        // The answer has to be waiting before the click, since the click comes back only once the
        // prompt is done.
        answerPromptWith(c.typed);
        g_Sent.clear();
        click(onScreen(bank->lines[size_t(c.line)], 5, 3));
        stopAnswering();
        // Rows that send nothing still ask once: the amount is rejected after the answer, not
        // before the question.
        EXPECT_EQ(promptsAnswered, 1);
        EXPECT_EQ(g_Sent, c.sent);
        EXPECT_EQ(manager->bankDialog.window, bank) << "the bank stays open";
    }
}

TEST_F(BankTest, AWithdrawalWithFullHandsAsksNothingAndSendsNothing) {
    leftHand->setItem(datamaker::kItemHelm);
    rightHand->setItem(datamaker::kItemBoots);
    BankQuesterShell* bank = openBank(3);
    ASSERT_NE(bank, nullptr);
    // Queued although no prompt should appear. If one did, it would be answered and counted, and
    // the test would fail instead of hanging.
    answerPromptWith("5");
    click(onScreen(bank->lines[BankQuesterShell::kWithdrawLine], 5, 3));
    stopAnswering();
    EXPECT_EQ(promptsAnswered, 0);
    EXPECT_TRUE(g_Sent.empty());
    EXPECT_EQ(refusals, (std::vector<std::string>{"You can't do that with your hands full!"}));
}

TEST_F(BankTest, NoBankerSelectedSendsMinusOne) {
    BankQuesterShell* bank = openBank(3);
    ASSERT_NE(bank, nullptr);
    // A name no creature bears is meant to clear the selection. If the table keeps the old one,
    // the case cannot be set up and is skipped.
    table->selectCreatureName("nobody");
    if (table->findSelectedCreature() >= 0) GTEST_SKIP() << "selection kept";
    manager->setCoinAmount(9);
    answerPromptWith("9");
    click(onScreen(bank->lines[BankQuesterShell::kDepositLine], 5, 3));
    // Without a selected creature the row is -1, and both commands carry it as it stands.
    EXPECT_EQ(g_Sent, (Sent{"*SELL -1 9\r", "*prices -1\r"}));
}

TEST_F(BankTest, ABankClosedByTheServerDuringThePromptSendsNothingAndLivesUntilThePromptReturns) {
    manager->setCoinAmount(100);
    BankQuesterShell* bank = openBank(3);
    ASSERT_NE(bank, nullptr);
    bool closedDuringPrompt = false;
    // 'T' arrives while the prompt waits; only then are 50 and Enter typed. With 100 coins that is
    // a valid deposit, so an empty send list shows that the closing stopped it.
    answerPromptWith("50", [&] {
        feed(Stream().text("T").b({0, 0, 0}).bytes);
        // Noted during the prompt and checked after it, because only at this moment can the test
        // tell that the window had already gone.
        closedDuringPrompt = manager->bankDialog.window == nullptr && !bank->shell->IsShown();
    });
    click(onScreen(bank->lines[BankQuesterShell::kDepositLine], 5, 3));
    stopAnswering();
    EXPECT_TRUE(closedDuringPrompt);
    EXPECT_TRUE(g_Sent.empty());
    // Gives a deletion put off until the prompt returned the passes it needs, before a new bank is
    // opened.
    runApplicationPasses(2);
    // A new list opens a new bank; the old one is gone without a trace (ASan).
    EXPECT_NE(openBank(3), nullptr);
}

// --- The sack's coins dropped on the bank ---------------------------------------------

TEST_F(BankTest, SackCoinsAskHowManyAndGoThroughAFreeHand) {
    struct Case {
        const char* name;
        int32_t coins;
        const char* answer;  // typed then Enter; "max": the Maximum button
        uint16_t left, right;
        Sent sent;
    };
    // The coins travel by way of a hand: taken from the sack, sold from that hand, then the prices
    // requested. The hand's letter is part of the command, as in "*SELLR 3".
    const auto deposit = [](const std::string& amount, char hand) {
        return Sent{"take " + amount + " coins from sack\r", std::string("*SELL") + hand + " 3\r", "*prices 3\r"};
    };
    // With both hands free the right one is used; with boots in the right hand the coins go
    // through the left. 70000000 typed with 60000000 carried is cut to 50000000.
    const Case cases[] = {
        {"as typed", 1000, "250", kNoItem, kNoItem, deposit("250", 'R')},
        {"capped at the coins carried", 120, "500", kNoItem, kNoItem, deposit("120", 'R')},
        {"capped at fifty million", 60000000, "70000000", kNoItem, kNoItem, deposit("50000000", 'R')},
        {"the Maximum button", 7, "max", kNoItem, kNoItem, deposit("7", 'R')},
        {"into the left hand", 30, "30", kNoItem, datamaker::kItemBoots, deposit("30", 'L')},
        {"a negative amount", 120, "-5", kNoItem, kNoItem, {}},
        {"nothing typed", 120, "", kNoItem, kNoItem, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager->setCoinAmount(c.coins);
        leftHand->setItem(c.left);
        rightHand->setItem(c.right);
        ASSERT_NE(openBank(3), nullptr);
        const std::string answer = c.answer;
        int32_t asked = 0;
        // This test builds its own procedure instead of calling answerPromptWith, so it has to
        // restart the pass count itself.
        promptPasses = 0;
        // Captures the row's locals by reference, so stopAnswering has to run before this turn of
        // the loop ends.
        prompt = std::make_unique<apptest::FunctionWorkProc>([&, at = GwPoint{0, 0}]() mutable {
            if (ModalPromptScope::depth() == 0) return;
            ++promptPasses;
            if (promptPasses == 40) typeChar(13, 0x1C);
            if (promptPasses == 3 && answer == "max") pressMouse(at.x, at.y);
            if (promptPasses == 4 && answer == "max") releaseMouse(at.x, at.y);
            if (promptPasses != 2) return;
            ++asked;
            GwShell* shown = ActiveClientShell();
            // Inside the lambda a failed ASSERT leaves only the lambda. The prompt stays up, and
            // the Enter on pass 40 is what ends it.
            ASSERT_NE(shown, nullptr);
            auto* titled = dynamic_cast<GwTitleShell*>(shown);
            ASSERT_NE(titled, nullptr);
            EXPECT_STREQ(titled->title, "How many ?");
            if (answer == "max") {
                GwPushButton* maximum = gametest::findButton(shown, "Maximum");
                ASSERT_NE(maximum, nullptr);
                // LocalToGlobal converts by the current port, so the button's own port is selected
                // first. `r` is a copy, which leaves the widget's rectangle as it was.
                maximum->SelectPort();
                GwRect r = maximum->rect;
                r.LocalToGlobal();
                at = GwPoint{int16_t((r.left + r.right) / 2), int16_t((r.top + r.bottom) / 2)};
                return;
            }
            for (char ch : answer) typeChar(uint16_t(ch), 0x02);
            typeChar(13, 0x1C);
        });
        theEventMgr()->AddWorkProc(prompt.get());
        g_Sent.clear();
        // Called directly, in place of a drag onto the bank. It returns once the prompt has been
        // answered, so the checks can follow at once.
        depositSackCoins(*manager);
        stopAnswering();
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(g_Sent, c.sent);
    }
}

TEST_F(BankTest, SackCoinsWithBothHandsFullAskNothing) {
    manager->setCoinAmount(100);
    leftHand->setItem(datamaker::kItemHelm);
    rightHand->setItem(datamaker::kItemBoots);
    answerPromptWith("5");
    // No bank is open here: full hands are refused before anything else matters.
    depositSackCoins(*manager);
    stopAnswering();
    EXPECT_EQ(promptsAnswered, 0);
    EXPECT_TRUE(g_Sent.empty());
    EXPECT_EQ(refusals, (std::vector<std::string>{"You can't do that with your hands full!"}));
}

// Tests the bare arithmetic without a toolkit. `second` stands for the prompt's other button,
// which makes the typed number irrelevant.
TEST(BankAmounts, TheThreeRules) {
    struct Case {
        BankAmountRule rule;
        bool second;
        int32_t typed, coins, expected;
    };
    // The caps differ by rule and by button. The sack rule allows 50000000 typed but 500000000 by
    // the second button, the withdrawal rule the reverse. Negative amounts and negative coins come
    // out as 0.
    const Case cases[] = {
        {kDepositRule, false, 500, 120, 120},
        {kDepositRule, true, 0, 7, 7},
        {kDepositRule, false, -5, 120, 0},
        {kWithdrawRule, false, 600000000, 0, 500000000},
        {kWithdrawRule, true, 0, 0, 50000000},
        {kWithdrawRule, false, -5, 1000, 0},
        {kSackCoinsRule, true, 0, 700000000, 500000000},
        {kSackCoinsRule, false, 60000000, 700000000, 50000000},
        {kSackCoinsRule, true, 0, -3, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bankAmount(c.rule, c.second, c.typed, c.coins), c.expected)
            << c.typed << " " << c.coins << " " << c.second;
}

// --- The view-player window -----------------------------------------------------------

TEST_F(BankTest, PacketTwentyFourOpensOneReadOnlyWindowWithTheFigureAndTheEquipment) {
    std::vector<uint32_t> codes(19, 0x2020);
    codes[11] = datamaker::kItemHelm;
    codes[3] = datamaker::kItemBoots;   // a hand: stored, never shown
    codes[14] = datamaker::kItemRing;  // stored, never shown
    feed(Stream().viewPlayer(codes, 'M', 1, "Sven").bytes);
    ViewPlayerDialog* view = manager->viewPlayerDialog.window;
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->shell->IsShown());
    EXPECT_STREQ(view->name, "Sven");
    EXPECT_EQ(view->firstValue, 11u);
    EXPECT_EQ(view->secondValue, 22u);
    EXPECT_EQ(view->figureId(), datamaker::kFigureMale);
    EXPECT_EQ(view->figure->Width(), datamaker::kFigureWidth24) << "the large figure of the 24-bit archive";
    EXPECT_EQ(view->items[11].itemCode, datamaker::kItemHelm);
    EXPECT_EQ(view->items[3].itemCode, datamaker::kItemBoots);
    EXPECT_EQ(view->items[14].itemCode, datamaker::kItemRing);
    // Slots that are stored but not shown have no parent: they were never put into the window,
    // while the helm's slot was.
    EXPECT_EQ(view->items[3].parent, nullptr);
    EXPECT_EQ(view->items[14].parent, nullptr);
    EXPECT_NE(view->items[11].parent, nullptr);

    // A click or a drag on a slot does nothing.
    const GwPoint helm = onScreen(&view->items[11], 20, 20);
    // A full drag gesture, 30 pixels each way with a pass after every step, so that a slot that
    // could start a drag would have had its chance.
    pressMouse(helm.x, helm.y);
    runApplicationPasses(1);
    moveMouse(helm.x + 30, helm.y + 30);
    runApplicationPasses(1);
    releaseMouse(helm.x + 30, helm.y + 30);
    runApplicationPasses(1);
    EXPECT_EQ(g_DragState.dragSource, nullptr);
    EXPECT_TRUE(g_Sent.empty());

    // A second packet refreshes the same window: a female figure 3 is
    // 30006, missing here, so the game archive's small woman stands in.
    feed(Stream().viewPlayer({}, 'F', 3, "Ada").bytes);
    ASSERT_EQ(manager->viewPlayerDialog.window, view);
    EXPECT_EQ(view->figureId(), 30006);
    EXPECT_EQ(view->figure->Width(), datamaker::kFigureWidth8);
    EXPECT_EQ(view->items[11].itemCode, kNoItem);
    EXPECT_STREQ(view->name, "Ada");
    // The same figure number for a man gives the id just below the woman's, 30005 against 30006.
    feed(Stream().viewPlayer({}, 'M', 3, "Ada").bytes);
    EXPECT_EQ(view->figureId(), 30005);

    // The close button unregisters at once; the window is freed after the pass.
    GwWidget* close = view->closeButton;
    click(onScreen(close, 7, 7));
    EXPECT_EQ(manager->viewPlayerDialog.window, nullptr);
    runApplicationPasses(1);
    feed(Stream().viewPlayer({}, 'M', 1, "Sven").bytes);
    EXPECT_NE(manager->viewPlayerDialog.window, nullptr) << "a new packet opens a new window";
}

TEST_F(BankTest, HostilePacketTwentyFourKeepsTheNameToFifteenBytesAndTheFigureSigned) {
    // Extreme values in each field: item codes wider than 16 bits, a figure byte of 0xFF, and a
    // name that fills its 15 bytes and leaves no terminator.
    Stream s = Stream().viewPlayer({0xFFFFFFFF, 0x12345678}, 'F', 0xFF, "ABCDEFGHIJKLMNO");
    s.text("PQRSTUVWXYZ");  // past the packet: other letters, not the name
    feed(s.bytes);
    ViewPlayerDialog* view = manager->viewPlayerDialog.window;
    ASSERT_NE(view, nullptr);
    EXPECT_STREQ(view->name, "ABCDEFGHIJKLMNO");
    EXPECT_EQ(view->figureNumber, -1);
    // A female figure's id is 30000 plus twice its number: 3 gives 30006 and -1 gives 29998. Read
    // as unsigned, 255 would give 30510.
    EXPECT_EQ(view->figureId(), 29998);
    // Only the low 16 bits of a code are kept, so 0x12345678 becomes 0x5678.
    EXPECT_EQ(view->items[0].itemCode, 0xFFFF);
    EXPECT_EQ(view->items[1].itemCode, 0x5678);
}

TEST_F(BankTest, WithoutTheFirstFigureNoViewPlayerWindowIsRegistered) {
    GwResourceFile* archive = g_Toolkit.resources24;
    auto* empty = new GwResourceFile("/nonexistent/archive");
    // An archive opened from a path that does not exist takes the place of the 24-bit one, so the
    // first figure cannot be found there.
    g_Toolkit.resources24 = empty;
    feed(Stream().viewPlayer({}, 'M', 1, "Sven").bytes);
    EXPECT_EQ(manager->viewPlayerDialog.window, nullptr);
    // The real archive goes back before the empty one is deleted, so the toolkit never points at
    // freed memory and the fixture finds its own archive at the end. The second packet then shows
    // that the failed attempt blocks nothing.
    g_Toolkit.resources24 = archive;
    delete empty;
    feed(Stream().viewPlayer({}, 'M', 1, "Sven").bytes);
    EXPECT_NE(manager->viewPlayerDialog.window, nullptr);
}

}  // namespace
