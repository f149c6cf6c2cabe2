// Keys that close something in the running game: the key that sends an
// advisor's board or notice away, answers an amount prompt or closes an open
// pull-down menu reaches nothing else, held or not: the command line keeps
// what the player had typed, and the server hears nothing of it. Once the
// key is let go and pressed again it types as ever.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/app/advisor.h"
#include "game/character/training_dialog.h"
#include "game/items/bank_dialog.h"
#include "game/items/dialog_lifetime.h"
#include "game/items/inventory_manager.h"
#include "game/playarea/command_line.h"
#include "game/playarea/creature_table.h"
#include "platform/input.h"
#include "tests/game/game_test_support.h"
#include "tests/game/wired_game.h"
#include "toolkit/menus.h"

namespace {

using gametest::Letters;
using gametest::sent;
using Sent = std::vector<std::string>;

// Scan codes of the keys typed here.
constexpr uint8_t kScanH = 0x23, kScanI = 0x17, kScanC = 0x2E, kScanK = 0x25;
constexpr uint8_t kScanSpace = 0x39, kScanEnter = 0x1C;
// Auto-repeats of a key held for about a second.
constexpr int32_t kRepeats = 14;

class ClosingKeysTest : public gametest::WiredGameTest {
protected:
    void SetUp() override {
        WiredGameTest::SetUp();
        start();
        nameCharacter("Hero");
    }

    // "hi" waits on the command line, typed in the main window.
    void typeWaitingLine() {
        typeChar('h', kScanH);
        typeChar('i', kScanI);
        runApplicationPasses(1);
        ASSERT_STREQ(game->commandLine->Text(), "hi");
        sent.clear();
    }

    void hold(char key, uint8_t scan) {
        holdChar(uint16_t(uint8_t(key)), scan, kRepeats);
        runApplicationPasses(2);
    }
};

TEST_F(ClosingKeysTest, AHeldKeyThatClosesABoardOrANoticeReachesNothingElse) {
    const std::string longAdvice(600, 'w');
    struct Case {
        const char* name;
        Letters shows;
        char key;
        uint8_t scan;
        int32_t pages;
    };
    const Case cases[] = {
        {"the advice board over pages, closed by a held 'c'", Letters().text("1").field(longAdvice), 'c', kScanC, 2},
        {"the hands-full notice, closed by a held 'k'", Letters().text("6").word(3), 'k', kScanK, 1},
        {"a notice, closed by a held Enter", Letters().text("5").word(4).text("Mind"), '\r', kScanEnter, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        typeWaitingLine();
        feed(c.shows);
        Advisor& advisor = *game->advisor;
        ASSERT_TRUE(advisor.showingMessage());
        ASSERT_GE(int32_t(advisor.messages().size()), c.pages);
        // Pages before the last turn with a press of the space bar each.
        for (int32_t page = 1; page < c.pages; ++page) {
            typeChar(' ', kScanSpace);
            runApplicationPasses(1);
            EXPECT_TRUE(advisor.showingMessage()) << "page " << page << " turned";
        }
        ASSERT_EQ(advisor.messages().size(), 1u);

        hold(c.key, c.scan);
        EXPECT_FALSE(advisor.isOpen());
        EXPECT_STREQ(game->commandLine->Text(), "hi");
        EXPECT_EQ(sent, Sent{});

        // Let go and pressed again, the key does what it always does.
        typeChar(uint16_t(uint8_t(c.key)), c.scan);
        runApplicationPasses(1);
        if (c.key == '\r') {
            EXPECT_EQ(sent, Sent{"hi\r"});
        } else {
            EXPECT_EQ(game->commandLine->Text(), std::string("hi") + c.key);
            game->commandLine->SetText("");
        }
        sent.clear();
    }
}

TEST_F(ClosingKeysTest, AHeldKeyTurnsOnePageOfABoard) {
    feed(Letters().text("1").field(std::string(900, 'w')));
    Advisor& advisor = *game->advisor;
    const size_t pages = advisor.messages().size();
    ASSERT_GE(pages, 3u);
    hold(' ', kScanSpace);
    EXPECT_EQ(advisor.messages().size(), pages - 1);
    typeChar(' ', kScanSpace);
    runApplicationPasses(1);
    EXPECT_EQ(advisor.messages().size(), pages - 2);
}

TEST_F(ClosingKeysTest, AHeldEnterThatAnswersAnAmountPromptSendsOnlyTheAnswer) {
    constexpr int32_t kBankerRow = 3, kTrainerRow = 1;
    constexpr uint16_t kCoins = 0x7832;
    constexpr uint16_t kFighter = 1;
    struct Case {
        const char* name;
        // Opens the window whose button asks the amount, and returns that button.
        std::function<GwWidget*()> openAsker;
        Sent sent;
    };
    const Case cases[] = {
        {"a bank deposit",
         [this]() -> GwWidget* {
             feed(Letters().round(1).creature(kBankerRow, 44, 15, "Orla").roundEnd());
             playerClick(screenCentre(&creatureList()->row(kBankerRow)));
             feed(Letters().text("p").b({kCoins >> 8, kCoins & 0xFF}).highFirst(3).b({0}));
             items().setCoinAmount(1000);
             BankQuesterShell* bank = items().bankDialog.window;
             return bank ? bank->lines[size_t(BankQuesterShell::kDepositLine)] : nullptr;
         },
         {"*SELL 3 250\r", "*prices 3\r"}},
        {"a training amount",
         [this]() -> GwWidget* {
             feed(Letters()
                      .round(2)
                      .creature(0, 42, 0, "Rat")
                      .creature(kTrainerRow, 41, 50, "Orsolya", 0, 'F')
                      .roundEnd());
             playerClick(screenCentre(&creatureList()->row(kTrainerRow)));
             Letters training = Letters().text("FD").word(kFighter).text("2").highFirst(0x7FFFFFFF);
             for (int i = 0; i < 60; ++i) training.b({0});
             feed(training);
             TrainingDialog* dialog = items().trainingDialog.window;
             if (!dialog) return nullptr;
             playerClick(screenCentre(dialog->buttons[3]));
             return dialog->trainButton;
         },
         {"*TRAIN 1 4 250\r"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        typeWaitingLine();
        GwWidget* asker = c.openAsker();
        ASSERT_NE(asker, nullptr);
        ASSERT_STREQ(game->commandLine->Text(), "hi");
        int32_t passes = 0;
        apptest::FunctionWorkProc player([&] {
            if (ModalPromptScope::depth() == 0) return;
            ++passes;
            // A prompt that did not end goes with the case's failure.
            if (passes == 40) typeChar(13, kScanEnter);
            if (passes != 2) return;
            for (const char ch : std::string("250")) typeChar(uint16_t(ch), 0x03);
            holdChar(13, kScanEnter, kRepeats);
        });
        sent.clear();
        theEventMgr()->AddWorkProc(&player);
        playerClick(screenCentre(asker));
        theEventMgr()->RemoveWorkProc(&player);
        runApplicationPasses(2);
        EXPECT_LT(passes, 40) << "Enter answered the prompt";
        EXPECT_EQ(ModalPromptScope::depth(), 0);
        EXPECT_EQ(sent, c.sent);
        EXPECT_STREQ(game->commandLine->Text(), "hi");
        game->commandLine->SetText("");
        // The next case's window opens on a clear screen, the server ready
        // for the next click on a row.
        closeGameWindows(*game);
        feed(Letters().text("B"));
        sent.clear();
    }
}

TEST_F(ClosingKeysTest, AKeyWithAPullDownOpenOnlyClosesTheMenu) {
    GwCascadeButton* opener = gametest::menuEntry(game->hideawayMenu->bar, "Game");
    ASSERT_NE(opener, nullptr);
    struct Case {
        const char* name;
        std::function<void()> press;
    };
    const Case cases[] = {
        {"a letter, held", [this] { holdChar('a', 0x1E, kRepeats); }},
        {"F1, a macro's key", [this] { pressKey(platform::VK_F1, 0x3B); }},
        {"Left, a step", [this] { pressKey(platform::VK_LEFT, 0x4B, apptest::kNone, true); }},
        {"Down, a step", [this] { pressKey(platform::VK_DOWN, 0x50, apptest::kNone, true); }},
        {"Enter", [this] { typeChar(13, kScanEnter); }},
        {"Escape", [this] { typeChar(27, 0x01); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        typeWaitingLine();
        const uint8_t mode = game->commandLine->mode();
        const GwPoint at = screenCentre(opener);
        moveMouse(at.x, at.y);
        playerClick(at);
        ASSERT_TRUE(opener->IsOpen());

        c.press();
        runApplicationPasses(2);
        EXPECT_FALSE(opener->IsOpen());
        EXPECT_FALSE(opener->pulldown->menuShell.IsShown());
        EXPECT_EQ(theEventMgr()->TopGrab(), nullptr);
        EXPECT_STREQ(game->commandLine->Text(), "hi");
        EXPECT_EQ(game->commandLine->mode(), mode);
        EXPECT_EQ(sent, Sent{});
        game->commandLine->SetText("");
    }
}

}  // namespace
