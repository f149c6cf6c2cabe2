// The creature panel and the advisor in the running game: a row after its
// combat result animation, the shopkeeper's thanks with her own face,
// creature records out of range, which the player never hears about, and
// the rows waiting for the server only after a click that sent something.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/app/advisor.h"
#include "game/core/preferences.h"
#include "game/core/send_pacing.h"
#include "game/core/text_window.h"
#include "game/macros/macro_palette.h"
#include "game/playarea/command_line.h"
#include "game/playarea/creature_table.h"
#include "platform/input.h"
#include "tests/game/game_test_support.h"
#include "tests/game/wired_game.h"
#include "toolkit/button.h"
#include "toolkit/event_mgr.h"
#include "toolkit/window.h"

namespace {

using gametest::Letters;
using gametest::sent;
using Sent = std::vector<std::string>;

constexpr uint8_t kShopkeeper = 10;
constexpr uint8_t kAttackable = 4;
constexpr int32_t kAttackMacro = 1;
constexpr uint8_t kScanH = 0x23, kScanI = 0x17, kScanEnter = 0x1C, kScanEscape = 0x01, kScanF4 = 0x3E;

class CreaturesAndAdviceTest : public gametest::WiredGameTest {
protected:
    creature& row(int32_t index) { return creatureList()->row(index); }

    // The middle of board 1's face, as the advisor shows it now.
    std::vector<uint32_t> faceSample() {
        GwShell* board = game->advisor->boardShell();
        EXPECT_NE(board, nullptr);
        if (!board) return {};
        const AdvisorBoardSpec* notice = game->advisor->findBoard(1);
        std::vector<uint32_t> pixels;
        for (int32_t dy = 20; dy < 44; dy += 4)
            for (int32_t dx = 20; dx < 44; dx += 4)
                pixels.push_back(screenPixel(board->WindowX() + notice->faceX + dx, board->WindowY() + notice->faceY + dy));
        return pixels;
    }

    // The newest lines of the text window.
    std::string printed() const {
        std::string all;
        const TextLine* line = game->textWindow->scrollback.newest;
        for (int32_t n = 0; line && n < 8; ++n, line = line->previousLine) all = gametest::lineText(line) + all;
        return all;
    }
};

TEST_F(CreaturesAndAdviceTest, ARowIsBackInItsPlaceAfterItsResultAnimation) {
    g_Preferences.record.animations = 1;
    start();
    // A rat in row 0 with id 77, shown at the round's end.
    feed(Letters().round(1).creature(0, 41, 0, "Rat").b({'m', 0}).lowFirst(77).b({0xFF}).roundEnd());
    ASSERT_TRUE(row(0).IsShowing());
    const GwRect place = screenRect(&row(0));
    const std::vector<uint32_t> before = pixelsOf(place);

    // 'c': an ordinary result (kind 0) on id 77, frame base 2.
    feed(Letters().b({'c', 0}).lowFirst(77).b({2}));
    ASSERT_TRUE(row(0).animating());
    for (int32_t step = 0; step < 3; ++step) advance(250);
    ASSERT_FALSE(row(0).animating());
    EXPECT_EQ(pixelsOf(place), before);
}

TEST_F(CreaturesAndAdviceTest, TheShopkeepersThanksShowHerAdvisorFace) {
    start();
    feed(Letters().round(1).creature(0, 41, kShopkeeper, "Tamsin", 0, 'F').roundEnd());
    // Choosing her picks her pair of pictures.
    playerClick(screenCentre(&row(0)));
    ASSERT_EQ(creatureList()->findSelectedCreature(), 0);
    const uint16_t face = creatureList()->advisorPictures[1];

    feed(Letters().text("6").word(16));
    const std::vector<uint32_t> thanks = faceSample();
    // The same face shown by a look at it ('7', mode 0).
    feed(Letters().b({'7', 0}).word(face).field("x"));
    EXPECT_EQ(thanks, faceSample()) << "face " << face;
}

TEST_F(CreaturesAndAdviceTest, CreatureRecordsOutOfRangeAreDroppedWithoutAWord) {
    start();
    feed(Letters()
             .creature(26, 41, 0, "Nobody")         // row 26 of 0..25
             .b({'C', 0x21 + 40, 0})                // removing row 40
             .b({'M', 0x21, 0x21 + 30, 0x21 + 41})  // moving row 0 to row 30
             .word(1)
             .b({0x20, 0x20, 0x20, 0x20})
             .b({'m', 30})  // the id of row 30
             .lowFirst(5)
             .b({0xFF})
             .text("D")
             .field("still here"));
    const std::string text = printed();
    EXPECT_EQ(text.find("CMD Error"), std::string::npos) << text;
    EXPECT_NE(text.find("still here"), std::string::npos) << text;
}

// A click that only names a creature on the line, or that a macro waiting
// for a foe cannot take, sends nothing: no answer comes, so the rows stay
// open, and the shopkeeper's row answers the next click. A click that sends
// closes every row until the server's ready letter.
TEST_F(CreaturesAndAdviceTest, OnlyAClickThatSendsMakesTheRowsWaitForTheServer) {
    start();
    nameCharacter("Hero");
    feed(Letters()
             .round(1)
             .creature(0, 41, 0, "Villager")
             .creature(1, 42, kShopkeeper, "Tamsin", 0, 'F')
             .creature(2, 50, 0, "Wolf", 0, 'M', kAttackable)
             .roundEnd());
    ASSERT_TRUE(row(2).IsShowing());
    HalvCommandLine* line = game->commandLine;
    MacroButton* attack = nullptr;
    for (MacroButton* button : game->macroPalette->buttons)
        if (button->macroIndex == kAttackMacro) attack = button;
    ASSERT_NE(attack, nullptr);
    const auto escape = [this] {
        typeChar(27, 0x01);
        runApplicationPasses(1);
    };
    const auto allSensitive = [this](bool sensitive) {
        for (int32_t i = 0; i < kCreatureRows; ++i)
            if (bool(row(i).IsSensitive()) != sensitive) return false;
        return true;
    };

    struct Case {
        const char* name;
        bool autoReturn;
        std::function<void()> before;  // what the player does before the click
        const char* lineAfter;
    };
    const Case cases[] = {
        {"a click with the line empty talks to the villager", true, [] {}, "Villager,"},
        {"Attack chosen on the palette, then the villager, who is no foe", true,
         [&] { playerClick(screenCentre(attack)); }, "Villager,"},
        {"F2 (Attack) without the auto return, then the villager", false,
         [&] {
             pressKey(platform::VK_F1 + 1, 0x3C);
             runApplicationPasses(1);
         },
         "attack Villager"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_Preferences.record.autoCarriageReturn = c.autoReturn ? 1 : 0;
        c.before();
        sent.clear();
        playerClick(screenCentre(&row(0)));
        EXPECT_STREQ(line->Text(), c.lineAfter);
        EXPECT_EQ(sent, Sent{});
        EXPECT_TRUE(allSensitive(true));
        escape();
        ASSERT_STREQ(line->Text(), "");

        playerClick(screenCentre(&row(1)));
        EXPECT_EQ(sent, Sent({"*prices 1\r"}));
        // Until the server is ready the rows take no click.
        EXPECT_TRUE(allSensitive(false));
        sent.clear();
        playerClick(screenCentre(&row(1)));
        playerClick(screenCentre(&row(2)));
        EXPECT_EQ(sent, Sent{});
        feed(Letters().text("B"));
        EXPECT_TRUE(allSensitive(true));
    }

    // A row click whose line goes out through the command line waits too.
    g_Preferences.record.autoCarriageReturn = 1;
    playerClick(screenCentre(attack));
    sent.clear();
    playerClick(screenCentre(&row(2)));
    EXPECT_EQ(sent, Sent{"attack #0\r"});
    EXPECT_TRUE(allSensitive(false));
    feed(Letters().text("B"));
    EXPECT_TRUE(allSensitive(true));
}

// While the server is busy a row click's line waits in the command line's
// queue; it will go and be answered all the same, so the rows wait for the
// ready letter as after a line that went at once, and further clicks pile
// nothing more into the queue.
TEST_F(CreaturesAndAdviceTest, ARowClickWhoseLineIsQueuedMakesTheRowsWait) {
    start();
    nameCharacter("Hero");
    feed(Letters().round(1).creature(2, 50, 0, "Wolf", 0, 'M', kAttackable).roundEnd());
    ASSERT_TRUE(row(2).IsShowing());
    MacroButton* attack = nullptr;
    for (MacroButton* button : game->macroPalette->buttons)
        if (button->macroIndex == kAttackMacro) attack = button;
    ASSERT_NE(attack, nullptr);
    g_Preferences.record.autoCarriageReturn = 1;
    const auto sensitiveRows = [this] {
        int32_t count = 0;
        for (int32_t i = 0; i < kCreatureRows; ++i) count += row(i).IsSensitive() ? 1 : 0;
        return count;
    };

    feed(Letters().text("b"));
    playerClick(screenCentre(attack));
    sent.clear();
    playerClick(screenCentre(&row(2)));
    EXPECT_EQ(sent, Sent{});
    EXPECT_EQ(g_SendPacing.queued(), 1);
    EXPECT_EQ(sensitiveRows(), 0);
    playerClick(screenCentre(attack));
    playerClick(screenCentre(&row(2)));
    EXPECT_EQ(g_SendPacing.queued(), 1);

    feed(Letters().text("B"));
    EXPECT_EQ(sent, Sent{"attack #0\r"});
    EXPECT_EQ(sensitiveRows(), kCreatureRows);
}

// A question on its board is answered only by its buttons; the keys typed
// while it stands go on as if it were not there: letters to the command
// line, Enter sends it and a macro's key runs its macro. Escape while an
// answer button is held lets the press go, so that the button let go of
// over it answers nothing and the question stays for a click.
TEST_F(CreaturesAndAdviceTest, AQuestionLeavesTheKeysItDoesNotTakeToTheGame) {
    start();
    nameCharacter("Hero");
    feed(disciplineLearned(40, "Blast"));
    Advisor& advisor = *game->advisor;
    ASSERT_TRUE(advisor.showingMessage());
    ASSERT_EQ(advisor.currentBoard()->id, 6);
    // The question's window has the keyboard.
    ASSERT_EQ(activeWindow(), advisor.boardShell()->window);
    sent.clear();

    typeChar('h', kScanH);
    typeChar('i', kScanI);
    runApplicationPasses(1);
    EXPECT_STREQ(game->commandLine->Text(), "hi");
    typeChar(13, kScanEnter);
    runApplicationPasses(1);
    EXPECT_EQ(sent, Sent{"hi\r"});
    feed(Letters().text("B"));
    sent.clear();
    // F4: "inventory", sent at once.
    pressKey(platform::VK_F1 + 3, kScanF4);
    runApplicationPasses(2);
    EXPECT_EQ(sent, Sent{"inventory\r"});
    EXPECT_TRUE(advisor.showingMessage());

    GwDrawnButton* yes = advisor.button(1);
    ASSERT_NE(yes, nullptr);
    const GwPoint at = screenCentre(yes);
    moveMouse(at.x, at.y);
    pressMouse(at.x, at.y);
    runApplicationPasses(1);
    ASSERT_EQ(theEventMgr()->TopGrab(), yes);
    typeChar(27, kScanEscape);
    runApplicationPasses(1);
    EXPECT_EQ(theEventMgr()->TopGrab(), nullptr);
    releaseMouse(at.x, at.y);
    runApplicationPasses(1);
    EXPECT_EQ(advisor.lastPressedButton(), 0) << "no answer";
    EXPECT_TRUE(advisor.showingMessage());

    playerClick(at);
    EXPECT_EQ(advisor.lastPressedButton(), 1);
    EXPECT_FALSE(advisor.showingMessage());
}

}  // namespace
