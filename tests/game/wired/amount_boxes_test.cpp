// The bank's amount prompt in the running game: the keys its field cannot
// use (the arrows, the page keys, a macro's key) stay in the prompt, and
// Enter still answers it: the deposit goes to the banker as typed, and the
// command line, the map and the server see nothing else. An amount that
// moves no coins sends nothing and says why.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/items/bank_dialog.h"
#include "game/items/dialog_lifetime.h"
#include "game/items/inventory_manager.h"
#include "game/items/quester_dialog.h"
#include "game/playarea/command_line.h"
#include "game/playarea/creature_table.h"
#include "game/playarea/map_view_model.h"
#include "game/core/text_window.h"
#include "platform/input.h"
#include "tests/game/game_test_support.h"
#include "tests/game/wired_game.h"

namespace {

using gametest::Letters;
using gametest::sent;
using Sent = std::vector<std::string>;

constexpr int32_t kBankerRow = 3;
constexpr uint8_t kBankerKind = 15;
constexpr uint16_t kCoins = 0x7832;

class AmountBoxesTest : public gametest::WiredGameTest {
protected:
    // A banker in row 3 of the panel, chosen by a click; its stock opens the bank.
    BankQuesterShell* openBank() {
        feed(Letters().round(1).creature(kBankerRow, 41, kBankerKind, "Orla").roundEnd());
        playerClick(screenCentre(&creatureList()->row(kBankerRow)));
        feed(Letters().text("p").b({kCoins >> 8, kCoins & 0xFF}).highFirst(3).b({0}));
        return items().bankDialog.window;
    }
    std::string newestLine() const {
        const TextLine* line = game->textWindow->scrollback.newest;
        return line ? gametest::lineText(line) : std::string();
    }
};

TEST_F(AmountBoxesTest, TheBanksPromptKeepsTheArrowsAndAnswersEnter) {
    start();
    nameCharacter("Hero");
    BankQuesterShell* bank = openBank();
    ASSERT_NE(bank, nullptr);
    items().setCoinAmount(1000);

    int32_t passes = 0;
    apptest::FunctionWorkProc player([&] {
        if (ModalPromptScope::depth() == 0) return;
        ++passes;
        // A prompt that did not end goes with the test's failure.
        if (passes == 60) typeChar(13, 0x1C);
        if (passes != 2) return;
        for (const char c : std::string("250")) typeChar(uint16_t(c), 0x02);
        for (const auto& [key, scan] : {std::pair{platform::VK_UP, 0x48}, {platform::VK_PRIOR, 0x49},
                                        {platform::VK_DOWN, 0x50}, {platform::VK_NEXT, 0x51}})
            pressKey(key, uint8_t(scan), apptest::kNone, true);
        // F4 runs "inventory" wherever the map has the keys.
        pressKey(platform::VK_F1 + 3, 0x3E);
        typeChar(13, 0x1C);
    });
    sent.clear();
    theEventMgr()->AddWorkProc(&player);
    playerClick(screenCentre(bank->lines[size_t(BankQuesterShell::kDepositLine)]));
    theEventMgr()->RemoveWorkProc(&player);

    EXPECT_GE(passes, 2) << "the prompt was shown";
    EXPECT_LT(passes, 60) << "Enter answered it";
    EXPECT_EQ(ModalPromptScope::depth(), 0);
    EXPECT_EQ(sent, (Sent{"*SELL 3 250\r", "*prices 3\r"}));
    EXPECT_STREQ(game->commandLine->Text(), "");
    for (int32_t hex = 0; hex < kMapViewHexes; ++hex) EXPECT_EQ(game->mapModel->record(hex).targetMark, 0) << hex;
}

TEST_F(AmountBoxesTest, AnAmountThatMovesNoCoinsSendsNothingAndSaysWhy) {
    struct Case {
        const char* name;
        int32_t line;
        int32_t coins;
        const char* typed;
        const char* said;
    };
    const Case cases[] = {
        {"deposit of letters", BankQuesterShell::kDepositLine, 100, "abc", "Type a number of coins above 0."},
        {"deposit of 0", BankQuesterShell::kDepositLine, 100, "0", "Type a number of coins above 0."},
        {"deposit with no coins", BankQuesterShell::kDepositLine, 0, "50", "You carry no coins."},
        {"withdrawal of letters", BankQuesterShell::kWithdrawLine, 100, "abc", "Type a number of coins above 0."},
        {"withdrawal of 0", BankQuesterShell::kWithdrawLine, 100, "0", "Type a number of coins above 0."},
    };
    start();
    nameCharacter("Hero");
    BankQuesterShell* bank = openBank();
    ASSERT_NE(bank, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        items().setCoinAmount(c.coins);
        int32_t passes = 0;
        apptest::FunctionWorkProc player([&] {
            if (ModalPromptScope::depth() == 0 || ++passes != 2) return;
            for (const char ch : std::string(c.typed)) typeChar(uint16_t(ch), 0x02);
            typeChar(13, 0x1C);
        });
        sent.clear();
        theEventMgr()->AddWorkProc(&player);
        playerClick(screenCentre(bank->lines[size_t(c.line)]));
        theEventMgr()->RemoveWorkProc(&player);
        EXPECT_EQ(ModalPromptScope::depth(), 0);
        EXPECT_EQ(sent, Sent{});
        EXPECT_EQ(newestLine(), c.said);
        EXPECT_EQ(items().bankDialog.window, bank) << "the bank stays open";
    }
}

// The pointer comes onto the deposit line and presses at once (both in one
// pass of the loop), and the prompt takes the pointer, which goes away from
// the line before the amount is typed. The line is not lit under the prompt
// nor once it is gone, and lights as before for a pointer that comes back.
TEST_F(AmountBoxesTest, TheBanksChosenLineIsNotLeftLitByItsPrompt) {
    start();
    nameCharacter("Hero");
    BankQuesterShell* bank = openBank();
    ASSERT_NE(bank, nullptr);
    items().setCoinAmount(100);
    HighlightFont* deposit = bank->lines[size_t(BankQuesterShell::kDepositLine)];
    const GwPoint on = screenCentre(deposit);
    const GwPoint away{int16_t(on.x), int16_t(on.y - 120)};
    moveMouse(away.x, away.y);
    runApplicationPasses(1);
    ASSERT_EQ(deposit->highlighted, 0);

    int32_t passes = 0;
    bool litUnderPrompt = true;
    apptest::FunctionWorkProc player([&] {
        if (ModalPromptScope::depth() == 0 || ++passes != 2) return;
        litUnderPrompt = deposit->highlighted != 0;
        moveMouse(away.x, away.y);
        for (const char c : std::string("20")) typeChar(uint16_t(c), 0x02);
        typeChar(13, 0x1C);
    });
    theEventMgr()->AddWorkProc(&player);
    moveMouse(on.x, on.y);
    pressMouse(on.x, on.y);
    runApplicationPasses(1);
    theEventMgr()->RemoveWorkProc(&player);
    releaseMouse(away.x, away.y);
    runApplicationPasses(2);
    ASSERT_GE(passes, 2) << "the prompt was shown";
    EXPECT_EQ(ModalPromptScope::depth(), 0);
    EXPECT_FALSE(litUnderPrompt) << "the prompt holds the pointer";
    EXPECT_EQ(deposit->highlighted, 0);
    const std::vector<uint32_t> shown = pixelsOf(deposit);
    deposit->SelectPort();
    deposit->Draw(deposit->rect);
    EXPECT_EQ(pixelsOf(deposit), shown) << "drawn unlit";

    moveMouse(on.x, on.y);
    runApplicationPasses(1);
    EXPECT_EQ(deposit->highlighted, 1) << "lit for the pointer back on it";
}

}  // namespace
