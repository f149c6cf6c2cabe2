// The advisor's boards on a running toolkit with the demo pictures: pages,
// dismissal by click, key, time-out and answer button, switching boards,
// faces; and the server's advisor letters through the interpreter.
#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "game/app/advisor.h"
#include "game/app/advisor_board.h"
#include "game/app/halvren_app.h"
#include "game/app/advisor_commands.h"
#include "game/core/protocol/interpreter.h"
#include "game/app/wrap_text.h"
#include "tests/game/demo_archives.h"
#include "tests/game/wired_game.h"
#include "tests/toolkit/app_fixture.h"
#include "toolkit/button.h"
#include "toolkit/event.h"
#include "toolkit/event_mgr.h"
#include "toolkit/pixmap_cache.h"
#include "toolkit/resource_file.h"
#include "toolkit/shell.h"
#include "toolkit/toolkit_state.h"

namespace {

using namespace apptest;

// Drives an Advisor with clicks, keys and a clock the tests set, and checks its message queue, the
// text in its box, its shell and pixels on the screen. AdvisorTest opens the demo archives and
// makes an advisor without boards; a test that needs boards lays them out first, and
// layOutWithRecorder adds call-backs that write into answers and targets. AdvisorCommandsTest
// turns server bytes into messages through a StreamInterpreter, and GameAdvisorTest does the same
// on the whole game screen. Input and clock changes are followed by application passes before the
// result is checked.
constexpr uint32_t kStart = 700000;

// Long enough to need at least two pages on board 1. It holds single blanks and no line breaks, so
// two copies can be compared with the blanks taken out.
const char* const kLongText =
    "The old road north of the village is watched by wolves at night, and the ferryman will not cross "
    "after dark. Take torches, keep to the stones, and do not answer anyone who calls your name from the "
    "reeds. When you reach the tower, knock three times and wait for the keeper.";

class AdvisorTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // A set clock lets a test tell a wait of 19999 ms from one of 20000.
        setToolkitTestClock(kStart);
        ToolkitState& t = g_Toolkit;
        t.gameResources = new GwResourceFile(kBaseArchive);
        t.resources24 = new GwResourceFile(kDataArchive24);
        ASSERT_TRUE(t.gameResources->IsOpen());
        advisor = std::make_unique<Advisor>();
    }
    void TearDown() override {
        // The advisor goes first, while the event manager, the pixmap cache and the archives it
        // draws from are still there. Its call-backs hold this fixture, so it must not outlive it
        // either.
        advisor.reset();
        // Deletions put off to the end of a pass have no further pass to run in, so they are run
        // by hand before the cache and the archives go. The manager may be null here.
        if (GwEventMgr* manager = theEventMgr()) manager->RunPassEndDeletions();
        ClearPixMapCache();
        gametest::closeDemoGameArchives();
        AppTest::TearDown();
    }

    // The game's boards, the answer button of board 6 recording what it is handed.
    void layOutWithRecorder() {
        GameBoardCallBacks callBacks;
        // A click that arrives without an event records 0xDEAD, which matches no expected answer,
        // so the test fails on the value instead of crashing on a null pointer.
        callBacks.addDiscipline = std::make_unique<AdvisorFunctionCallBack>(
            [this](GwWidget*, GwEvent* event) { answers.push_back(event ? event->extra : 0xDEADu); });
        // The array counts from 0 and the buttons from 1: entry 2 records 3, the number that
        // clickButton takes.
        for (size_t k = 0; k < callBacks.spellTargets.size(); ++k) {
            callBacks.spellTargets[k] = std::make_unique<AdvisorFunctionCallBack>(
                [this, k](GwWidget*, GwEvent*) { targets.push_back(int32_t(k + 1)); });
        }
        // The call-backs are moved out, so the boards own them from here on. They keep pointing at
        // this fixture.
        layOutGameBoards(*advisor, std::move(callBacks));
    }

    // Built from pointer and length, so it does not depend on a terminating zero. With no text box
    // it gives "<closed>", which makes a failed comparison readable.
    std::string shownText() const {
        return advisor->textBox()
                   ? std::string(advisor->textBox()->textObject().data, size_t(advisor->textBox()->textObject().length))
                   : std::string("<closed>");
    }
    // Both positions read the open board's shell, so a board must be open when they are called.
    int32_t boardX() const { return advisor->boardShell()->WindowX(); }
    int32_t boardY() const { return advisor->boardShell()->WindowY(); }
    // A real click on the open board at a point of its panel.
    void clickBoard(int32_t x, int32_t y) {
        // The point counts from the panel's corner; adding the window's position makes it a screen
        // point. The passes run before the return, so a caller can check the outcome on its next
        // line.
        clickMouse(boardX() + x, boardY() + y);
        runApplicationPasses(2);
    }
    void pressKeyOnBoard() {
        // The letter has no meaning of its own here: it stands for a key press on whatever board
        // is open.
        typeChar('a', 0x1E);
        runApplicationPasses(2);
    }
    void clickButton(int32_t k) {
        GwDrawnButton* button = advisor->button(k);
        // A failed ASSERT in a helper leaves the helper but not the test, so the checks after the
        // call still run and fail on their own.
        ASSERT_NE(button, nullptr);
        // Copied before the click, because the click can delete the button together with its
        // board. The point used lies 4 pixels inside the button's top left corner.
        const GwRect r = button->rect;
        clickBoard(r.left + 4, r.top + 4);
    }

    // Members are destroyed in reverse order, so the two recorders below would go before an
    // advisor whose call-backs write into them. TearDown empties this pointer while they still
    // exist.
    std::unique_ptr<Advisor> advisor;
    std::vector<uint32_t> answers;
    std::vector<int32_t> targets;
};

TEST_F(AdvisorTest, ALongTextIsShownAsPagesThatEachLeaveOnTheirOwn) {
    layOutWithRecorder();
    ASSERT_EQ(advisor->showMessage(1, kLongText), Advisor::kDone);
    // The text is split when it is queued, so the page count is known before the first page
    // leaves.
    const size_t pages = advisor->messages().size();
    ASSERT_GE(pages, 2u);
    std::string joined;
    for (const AdvisorMessage& page : advisor->messages()) {
        EXPECT_FALSE(page.text.empty());
        EXPECT_EQ(page.board, 1);
        joined += page.text;
    }
    // Pages break at blanks: with the blanks between them the text is whole.
    std::string withoutBlanks, original;
    // The blank at a page break need not be part of either page, so both sides are compared
    // without blanks. A lost, doubled or swapped word would still show.
    for (char c : joined)
        if (c != ' ') withoutBlanks += c;
    for (const char* c = kLongText; *c; ++c)
        if (*c != ' ') original += *c;
    EXPECT_EQ(withoutBlanks, original);

    ASSERT_TRUE(advisor->isOpen());
    // Kept to compare addresses: turning a page must reuse this shell and not open a new one.
    const GwShell* shell = advisor->boardShell();
    // Board 1 pops up where the toolkit puts it: centred.
    EXPECT_EQ(boardX(), (kScreenWidth - 372) / 2);
    EXPECT_EQ(boardY(), (kScreenHeight - 160) / 2);
    // The text box is cleared in its colour, the lines centred in it.
    EXPECT_EQ(screenPixel(boardX() + 139, boardY() + 48), paletteColour(64));

    // The count of pages already gone. With three pages the queue holds 3, 2 and 1 messages on the
    // three rounds, and the click of the last round closes the board.
    for (size_t shown = 0; shown < pages; ++shown) {
        ASSERT_TRUE(advisor->isOpen()) << "page " << shown;
        EXPECT_EQ(shownText(), advisor->messages().front().text);
        // Another page of the same board keeps its shell.
        EXPECT_EQ(advisor->boardShell(), shell);
        EXPECT_EQ(advisor->messages().size(), pages - shown);
        clickBoard(20, 140);
    }
    EXPECT_FALSE(advisor->isOpen());
    EXPECT_TRUE(advisor->messages().empty());
}

TEST_F(AdvisorTest, ABoardWithoutATextBoxHoldsTheWholeTextOnOnePage) {
    layOutWithRecorder();
    advisor->showMessage(7, kLongText);
    // Board 7 has no text box to measure the lines against, so the text that makes several pages
    // on board 1 stays one message here.
    ASSERT_EQ(advisor->messages().size(), 1u);
    EXPECT_EQ(advisor->messages().front().text, kLongText);
    // The six target buttons; no click, key or time-out closes it.
    for (int32_t k = 1; k <= 6; ++k) EXPECT_NE(advisor->button(k), nullptr) << k;
    // A number past the last button gives null, which the loop above relies on to mean that a
    // button is missing.
    EXPECT_EQ(advisor->button(7), nullptr);
    // A message that is only blanks, or empty, is still one page.
    advisor->showMessage(1, "");
    advisor->showMessage(1, " ");
    // Board 7's message is still at the front and both notices wait behind it: 1 + 1 + 1. An empty
    // text must not come out as zero pages, or its message would be lost.
    EXPECT_EQ(advisor->messages().size(), 3u);
}

TEST_F(AdvisorTest, UnknownBoardsChangeNothing) {
    // No boards are laid out in this test. Each call has to report kNoBoard, and showMessage must
    // do so without queueing a text that no board could show.
    EXPECT_EQ(advisor->showMessage(9, "x"), Advisor::kNoBoard);
    EXPECT_EQ(advisor->setPicture(9, 10001, "ADVS"), Advisor::kNoBoard);
    EXPECT_EQ(advisor->setTextSize(9, 1, 1), Advisor::kNoBoard);
    EXPECT_EQ(advisor->enableButton(9, 1), Advisor::kNoBoard);
    EXPECT_TRUE(advisor->messages().empty());
    EXPECT_FALSE(advisor->isOpen());
}

TEST_F(AdvisorTest, EachBoardLeavesOnlyTheWaysItsFlagsAllow) {
    layOutWithRecorder();
    // A case is a wait, a click or a key on a freshly shown board, and gone tells whether the
    // board has closed afterwards.
    struct Case {
        const char* name;
        uint16_t board;
        uint32_t waitMs;  // 0: no wait
        bool click, key;
        bool gone;
    };
    // The time-outs are tried one millisecond apart: board 1 stays at 19999 and leaves at 20000,
    // board 5 stays at 9999 and leaves at 10000. Boards 2 and 3 are given ten minutes to show that
    // they have no time-out at all.
    const Case cases[] = {
        {"board 1 stays 20 s", 1, 19999, false, false, false},
        {"board 1 leaves after 20 s", 1, 20000, false, false, true},
        {"board 5 leaves after 10 s", 5, 10000, false, false, true},
        {"board 5 stays before", 5, 9999, false, false, false},
        {"board 2 has no time-out", 2, 600000, false, false, false},
        {"board 2 ignores keys", 2, 0, false, true, false},
        {"board 2 leaves on a click", 2, 0, true, false, true},
        {"board 1 leaves on a key", 1, 0, false, true, true},
        {"board 3 ignores the time-out", 3, 600000, false, false, false},
        {"board 3 ignores clicks", 3, 0, true, false, false},
        {"board 3 ignores keys", 3, 0, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier case may have moved the clock by up to 600000 ms. Setting it back before the
        // message is shown gives each board the same starting time.
        setToolkitTestClock(kStart);
        ASSERT_EQ(advisor->showMessage(c.board, "Mind the step"), Advisor::kDone);
        ASSERT_TRUE(advisor->isOpen());
        // One pass with the board open at its starting time, before the clock moves on.
        runApplicationPasses(1);
        if (c.waitMs) {
            advanceToolkitTestClock(c.waitMs);
            runApplicationPasses(2);
        }
        // Away from the buttons of boards 3 and 4.
        if (c.click) clickBoard(5, 5);
        if (c.key) pressKeyOnBoard();
        EXPECT_EQ(!advisor->isOpen(), c.gone);
        // Whatever stayed goes for the next case.
        if (advisor->isOpen()) advisor->dismiss(AdvisorCause::Always);
        EXPECT_FALSE(advisor->isOpen());
        runApplicationPasses(1);
    }
}

TEST_F(AdvisorTest, AMessageForAnotherBoardClosesTheOpenOneAndOpensItsOwn) {
    layOutWithRecorder();
    AdvisorBoardSpec* notice = advisor->findBoard(1);
    ASSERT_NE(notice, nullptr);
    // With this flag a closing board stores its window position in popupX and popupY, which the
    // end of the test compares with the place noted while it was open.
    notice->flags |= kAdvisorKeepPosition;
    std::vector<std::string> hooks;
    notice->onClose = [&](uint16_t id) { hooks.push_back("close " + std::to_string(id)); };
    advisor->findBoard(6)->onShow = [&](uint16_t id) { hooks.push_back("show " + std::to_string(id)); };

    advisor->showMessage(1, "First");
    const int32_t x = boardX(), y = boardY();
    // Queued behind the notice: board 1 stays until its message leaves.
    advisor->showMessage(6, "Second?");
    // The board on screen belongs to the message at the front of the queue; a later message for
    // another board does not push it aside.
    EXPECT_EQ(advisor->currentBoard()->id, 1);
    EXPECT_EQ(shownText(), "First");

    // The key takes the first message away, and the same passes bring up the board of the next
    // one.
    pressKeyOnBoard();
    ASSERT_TRUE(advisor->isOpen());
    EXPECT_EQ(advisor->currentBoard()->id, 6);
    EXPECT_EQ(shownText(), "Second?");
    // The old board's close hook has to run before the new board's show hook, and each gets the
    // number of its own board.
    EXPECT_EQ(hooks, (std::vector<std::string>{"close 1", "show 6"}));
    // Board 1 kept where its window was.
    EXPECT_EQ(notice->popupX, x);
    EXPECT_EQ(notice->popupY, y);
    EXPECT_NE(advisor->button(1), nullptr);
    EXPECT_NE(advisor->button(2), nullptr);
}

TEST_F(AdvisorTest, TheYesButtonHandsOnTheAnswerWordsAndEitherButtonClosesItsBoard) {
    layOutWithRecorder();
    const AdvisorAnswers words{0x1234, 0xBEEF};
    advisor->showMessage(6, "Add the new discipline to a macro group?", &words);
    // A second question on the same board, so the first answer has to close one message and leave
    // the other to be shown.
    advisor->showMessage(6, "And this one?", &words);
    ASSERT_TRUE(advisor->isOpen());
    // Clicks and keys don't answer a question.
    clickBoard(5, 5);
    pressKeyOnBoard();
    EXPECT_EQ(advisor->messages().size(), 2u);

    // The button deletes its own board from inside its click (ASan watches).
    clickButton(1);
    // The event's extra carries both words, the first in the low half and the second in the high
    // half: 0xBEEF << 16 | 0x1234 is 0xBEEF1234.
    EXPECT_EQ(answers, (std::vector<uint32_t>{0xBEEF1234u}));
    EXPECT_EQ(advisor->lastPressedButton(), 1);
    ASSERT_EQ(advisor->messages().size(), 1u);
    EXPECT_EQ(shownText(), "And this one?");

    clickButton(2);
    // The second button closes the question without handing on the words, so the list still has
    // the one entry from the first button.
    EXPECT_EQ(answers.size(), 1u);
    EXPECT_EQ(advisor->lastPressedButton(), 2);
    EXPECT_FALSE(advisor->isOpen());
    // Further passes after the last board has closed: a late use of the deleted button or board
    // would show up here.
    runApplicationPasses(2);
}

TEST_F(AdvisorTest, TheSpellTargetButtonsCallTheirOwnCallBacks) {
    layOutWithRecorder();
    // The message is shown again for each button because pressing one closes the board. Its empty
    // text still counts as a message, so the board opens.
    for (int32_t k : {3, 6}) {
        advisor->showMessage(7, "");
        clickButton(k);
        EXPECT_FALSE(advisor->isOpen());
    }
    EXPECT_EQ(targets, (std::vector<int32_t>{3, 6}));
}

TEST_F(AdvisorTest, AFaceBelowOneWithATagShowsNoFaceAndARecordShowsItsPicture) {
    layOutWithRecorder();
    // Sample the middle of the face (35, 41) 64 x 64.
    auto faceSample = [&](int32_t number, const AdvisorPictureRecord* record) {
        if (record)
            advisor->setPicture(1, number, record);
        else
            advisor->setPicture(1, number, "ADVS");
        advisor->showMessage(1, "Look");
        std::vector<uint32_t> pixels;
        // Offsets 20, 24 up to 40 both ways give 36 points. With the face's corner at 35,41 they
        // lie between 55,61 and 75,81 on the panel, well inside the picture.
        for (int32_t dy = 20; dy < 44; dy += 4)
            for (int32_t dx = 20; dx < 44; dx += 4)
                pixels.push_back(screenPixel(boardX() + 35 + dx, boardY() + 41 + dy));
        advisor->dismiss(AdvisorCause::Always);
        return pixels;
    };
    const std::vector<uint32_t> none = faceSample(AdvisorPicture::kNone, nullptr);
    const std::vector<uint32_t> face = faceSample(10001, nullptr);
    // The comparisons below mean something only if a board with a face looks different from one
    // without at these points.
    EXPECT_NE(face, none);
    EXPECT_EQ(faceSample(0, nullptr), none);
    EXPECT_EQ(faceSample(-5, nullptr), none);
    GwResourceFile* archive = g_Toolkit.gameResources;
    // The record names its own archive, section and picture. The number 0 passed beside it would
    // mean no face if it came with a tag, but here the record decides.
    const AdvisorPictureRecord record{archive, archive->FindSection("ADVS"), 10001};
    EXPECT_EQ(faceSample(0, &record), face);
}

// --- The server's letters ----------------------------------------------------

class AdvisorCommandsTest : public AdvisorTest {
protected:
    // The queue and board 1's face, as one line.
    std::string describe() const {
        std::string out;
        for (const AdvisorMessage& m : advisor->messages()) out += std::to_string(m.board) + ":'" + m.text + "' ";
        const AdvisorBoardSpec* notice = advisor->findBoard(1);
        const AdvisorPicture& face = notice->mainFace.front();
        out += "face " + std::string(face.tag) + " " + std::to_string(face.number) + " at " +
               std::to_string(notice->faceX) + "," + std::to_string(notice->faceY) + " " +
               std::to_string(notice->timeout) + "s";
        return out;
    }
};

TEST_F(AdvisorCommandsTest, AdvisorLettersSplitAtEveryByteQueueTheSameMessages) {
    using Bytes = std::vector<uint8_t>;
    // Takes the text's full length, so zero bytes inside a letter are kept.
    auto bytes = [](std::string_view text) { return Bytes(text.begin(), text.end()); };
    struct Case {
        const char* name;
        Bytes input;
        uint32_t playerPicture;
        SelectedCreature selected;
        std::string expected;
    };
    const SelectedCreature none;
    const SelectedCreature trainer{"Orlan", 0x0C};  // bits 2 and 3: bit 2 wins
    // Place and time-out of the notice board are expected the same in each case: these letters
    // change at most its picture.
    const std::string tail = " at 35,41 20s";
    // Lengths are given by hand because the letters contain zeros. Some literals are cut in two
    // because a hex escape would swallow following letters such as "ab". In the second case 0x0004
    // announces four bytes, "ab", a zero and "c": the text ends at the zero, yet the "c" is still
    // consumed. Picture numbers come high byte first: 27 1F is 39 * 256 + 31 = 10015, and 07 D0 is
    // 2000.
    const Case cases[] = {
        {"1: printable bytes on board 5", bytes(std::string("1Hello\x01 there\0", 14)), 0, none,
         "5:'Hello there' face ADVS 10001" + tail},
        {"5: the notice picture; text up to a zero",
         bytes(std::string("5\x00\x04"
                           "ab\0c",
                           7)),
         0, none, "1:'ab' face ADVS 10006" + tail},
        {"5: length 0 is two bytes; the next letter runs",
         bytes(std::string("5\x00\x00"
                           "1x\0",
                           6)),
         0, none, "5:'x' face ADVS 10001" + tail},
        {"6: code 0 with the player's picture", bytes(std::string("6\x00\x00", 3)), 10015, none,
         "1:' ' face ADVS 10015" + tail},
        {"6: code 0 before P: no face", bytes(std::string("6\x00\x00", 3)), 0, none, "1:' ' face ADVS 0" + tail},
        {"6: trainer by the creature's flags", bytes(std::string("6\x00\x16", 3)), 10015, trainer,
         "1:'You are not a student of my teachings' face ADVS 10011" + tail},
        {"6: trainer with nobody selected", bytes(std::string("6\x00\x01", 3)), 10015, none,
         "1:'You have been trained' face ADVS 10009" + tail},
        {"6: the merchant's picture", bytes(std::string("6\x00\x10", 3)), 10015, trainer,
         "1:'Thank you for your purchase!' face ADVS 10003" + tail},
        {"6: farewell", bytes(std::string("6\x00\x15", 3)), 10015, none, "1:'Have a nice day!' face ADVS 10005" + tail},
        {"6: above 50 shows nothing", bytes(std::string("6\x00\x33", 3)), 10015, none, "face ADVS 10001" + tail},
        {"7: mode 0 picture 0 is 10001",
         bytes(std::string("7\x00\x00\x00"
                           "A door\0",
                           11)),
         0, none, "1:'A door' face ADVS 10001" + tail},
        {"7: mode 0 with its picture",
         bytes(std::string("7\x00\x27\x1F"
                           "Hm\0",
                           7)),
         0, none, "1:'Hm' face ADVS 10015" + tail},
        {"7: mode 1 looks at an object",
         bytes(std::string("7\x01\x07\xD0"
                           "a chest\0",
                           12)),
         0, none, "1:'You are looking at a chest' face HV48 2000" + tail},
        {"7: mode 2 ends after its picture",
         bytes(std::string("7\x02\x00\x01"
                           "1y\0",
                           7)),
         0, none, "5:'y' face ADVS 10001" + tail},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cuts the letter into two deliveries at every position, both ends included, so a 7-byte
        // letter is run 8 times. Each run starts with a new advisor, because the queue and the
        // face would carry over.
        for (size_t split = 0; split <= c.input.size(); ++split) {
            advisor.reset();
            advisor = std::make_unique<Advisor>();
            layOutGameBoards(*advisor, {});
            // Only the queue is watched here: nothing opens.
            advisor->showAtOnce = 0;
            // A known starting face: the cases whose letter sets no picture expect exactly this
            // one.
            advisor->setPicture(1, 10001, "ADVS");
            HalvrenGameState game;
            game.character->advisorPicture = c.playerPicture;
            CommandHandlers handlers;
            // A local copy, so that the call-back below holds the creature by value.
            const SelectedCreature selected = c.selected;
            // The first function tells who is selected, the second gives the merchant's picture:
            // its 10003 comes back in the purchase case.
            installAdvisorCommands(handlers, game, *advisor,
                                   {[selected] { return selected; }, [] { return uint32_t(10003); }});
            StreamInterpreter interpreter(handlers);
            const std::span<const uint8_t> all(c.input);
            // The first part may stop in the middle of a length, a picture number or the text. The
            // interpreter has to keep its place until the second call brings the rest.
            interpreter.interpretBytes(all.first(split));
            interpreter.interpretBytes(all.subspan(split));
            ASSERT_EQ(describe(), c.expected) << "split at " << split;
            // No letter may be left waiting for more bytes, which also covers the forms without
            // text: length 0 and mode 2.
            EXPECT_TRUE(interpreter.idle());
        }
    }
}

TEST_F(AdvisorCommandsTest, ALookReplacesTheMessageOnScreenAndPutsTheFaceBack) {
    layOutGameBoards(*advisor, {});
    HalvrenGameState game;
    CommandHandlers handlers;
    installAdvisorCommands(handlers, game, *advisor);
    StreamInterpreter interpreter(handlers);
    // Eight bytes: the letter, the length 0x0005 and five characters. There is no closing zero, so
    // the length alone ends the text.
    const std::string first(
        "5\x00\x05"
        "first",
        8);
    interpreter.interpretBytes(std::span(reinterpret_cast<const uint8_t*>(first.data()), first.size()));
    ASSERT_TRUE(advisor->isOpen());
    ASSERT_EQ(shownText(), "first");
    const std::string look(
        "7\x01\x07\xD0"
        "a chest\0",
        12);
    interpreter.interpretBytes(std::span(reinterpret_cast<const uint8_t*>(look.data()), look.size()));
    // One message and not two: the look takes the place of the text on screen instead of queueing
    // behind it.
    ASSERT_EQ(advisor->messages().size(), 1u);
    EXPECT_EQ(shownText(), "You are looking at a chest");
    EXPECT_EQ(advisor->findBoard(1)->faceX, kNoticeFaceX);
    runApplicationPasses(2);
}

}  // namespace
namespace {

// Adds nothing to the game-screen fixture except a suite name of its own.
class GameAdvisorTest : public gametest::GameScreenTest {};

// The server's advisor text on the large board, as the demo greets a
// newcomer, and its notice on the small one: each page of a text longer than
// the board's box is a message of its own, which a key or a click turns, and
// which leaves by itself once the board's time-out has passed since it was
// shown (10 s on the large board, 20 s on the notice board).
TEST_F(GameAdvisorTest, EachPageLeavesAfterTheBoardsTimeOutUnlessAKeyOrAClickTurnsItFirst) {
    start();
    // Nine sentences of 64 characters and six of 65 make 966, enough for several pages and well
    // within the 16-bit length that the second letter carries.
    std::string text;
    for (int i = 1; i <= 15; ++i)
        text += "Sentence " + std::to_string(i) + " tells the newcomer about the village and its people. ";
    const struct {
        const char* name;
        gametest::Letters letter;
        uint32_t timeout;
    } cases[] = {
        {"the large board", gametest::Letters().text("1").field(text), 10000},
        {"the notice board", gametest::Letters().text("5").word(uint16_t(text.size())).text(text), 20000},
    };
    Advisor* advisor = game->advisor.get();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        feed(c.letter);
        ASSERT_TRUE(advisor->isOpen());
        const size_t pages = advisor->messages().size();
        // Three pages are needed because the loop ends the first by a key, the second by a click
        // and the rest by time.
        ASSERT_GE(pages, 3u);

        std::string read;
        // Counts from 1, so page 1 finds the whole queue and the last page finds one message.
        for (size_t page = 1; page <= pages; ++page) {
            SCOPED_TRACE(page);
            ASSERT_TRUE(advisor->isOpen());
            ASSERT_EQ(advisor->messages().size(), pages - page + 1);
            const WrapText* box = advisor->textBox();
            ASSERT_NE(box, nullptr);
            // The page is drawn whole in its box.
            EXPECT_EQ(box->textObject().OverflowIndex(box->rect), 0);
            read += std::string(box->textObject().data, size_t(box->textObject().length));
            if (page == 1) {
                // Turned by the player before its time: the next page has
                // the whole time-out of its own.
                advance(c.timeout / 2);
                EXPECT_EQ(advisor->messages().size(), pages);
                typeChar('a', 0x1E);
                runApplicationPasses(2);
            } else if (page == 2) {
                // One millisecond before its time the page is still there, so it is the click that
                // turns it.
                advance(c.timeout - 1);
                EXPECT_EQ(advisor->messages().size(), pages - 1);
                const GwShell* shell = advisor->boardShell();
                click(GwPoint{int16_t(shell->WindowX() + 120), int16_t(shell->WindowY() + 120)});
            } else {
                advance(c.timeout - 1);
                EXPECT_EQ(advisor->messages().size(), pages - page + 1) << "still read";
                // The last millisecond reaches the time-out. The next round checks that one
                // message has gone, and after the last page the check below the loop finds the
                // board closed.
                advance(1);
            }
        }
        EXPECT_FALSE(advisor->isOpen()) << "the last page closes the board";
        EXPECT_TRUE(advisor->messages().empty());
        // Every word reached a page.
        auto words = [](const std::string& s) {
            std::string out;
            for (char ch : s)
                if (ch != ' ') out += ch;
            return out;
        };
        EXPECT_EQ(words(read), words(text));
    }
}

}  // namespace
