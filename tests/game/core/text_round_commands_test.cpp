// The server's text, price, advertisement, ready, busy, round, frame-end,
// end-of-play and reset letters, fed as bytes through the interpreter with
// the game's handlers, acting on a game state of the test's own.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frontend/comm_link.h"
#include "game/core/preferences.h"
#include "game/core/protocol/character_commands.h"
#include "game/core/protocol/interpreter.h"
#include "game/core/protocol/stream_reader.h"
#include "game/core/protocol/text_round_commands.h"
#include "game/core/send_pacing.h"
#include "game/core/server_link.h"
#include "game/core/server_sends.h"
#include "game/core/text_window.h"
#include "graphics/event_queue.h"
#include "tests/game/game_test.h"
#include "tests/toolkit/app_fixture.h"

namespace {

using gametest::sent;
using gametest::lineText;

using namespace apptest;

// Drives the server protocol end to end: bytes go into a stream interpreter, the installed
// handlers change a local game state, and the tests read back the scrollback lines, sent commands,
// hook calls and queued events. The fixture builds the chain in order, with game state and text
// window first, then the handlers, then the interpreter on top of them. Text state, send pacing,
// the stream reader's polling flag, the preferences and the toolkit clock are globals, so the
// fixture or the test sets what it depends on. Time moves only when a test advances the clock,
// which makes the keep-alive limits exact.
constexpr uint32_t kStart = 500000;

// Holds one complete command chain per test. The character commands are installed as well, because
// the ready letter depends on effect flags that arrive through the F letter.
class TextRoundCommandsTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        resetTextWindowState();
        goOnline(game);
        setToolkitTestClock(kStart);
        resetSendPacing();
        // The game state holds this window through a raw pointer, so the fixture owns it: TearDown
        // deletes it and nulls the pointer.
        game.textWindow = new dispScroll(nullptr);
        installTextAndRoundCommands(handlers, game);
        installCharacterCommands(handlers, game);
        interpreter = std::make_unique<StreamInterpreter>(handlers);
    }
    // Takes things down in reverse: the interpreter goes before the window its handlers write to.
    // The real clock comes back because the test clock is shared by the whole process.
    void TearDown() override {
        interpreter.reset();
        delete game.textWindow;
        game.textWindow = nullptr;
        game.connection.reset();
        useRealToolkitClock();
        resetTextWindowState();
        GameTest::TearDown();
    }

    // The interpreter keeps its place between bytes, so a command may be spread over several
    // calls. The cast makes a char such as \xff arrive as 255 where char is signed.
    void feed(const std::string& bytes) {
        for (char c : bytes) interpreter->interpretByte(uint8_t(c));
    }
    // Low byte first: 1234 (0x04D2) becomes D2 04 00 00. The braces build the string from single
    // chars, so zero bytes stay in it.
    static std::string le32(uint32_t v) {
        return {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
    }
    // Walks back from the newest line and inserts at the front, so the result reads oldest first.
    // Nothing stops the walk at the oldest line, so count must not exceed the lines in use.
    std::vector<std::string> lastLines(int count) const {
        std::vector<std::string> lines;
        const TextLine* line = game.textWindow->scrollback.newest;
        for (int i = 0; i < count; ++i, line = line->previousLine) lines.insert(lines.begin(), lineText(line));
        return lines;
    }

    HalvrenGameState game;
    CommandHandlers handlers;
    std::unique_ptr<StreamInterpreter> interpreter;
};

TEST_F(TextRoundCommandsTest, ServerTextStartsALineOfItsOwnAndAnEmptyTextOnlyBreaksTheLine) {
    // The terminator is added as a char of its own, since a zero inside a literal would end the
    // string there.
    feed(std::string("D") + "Welcome" + '\0');
    EXPECT_EQ(lastLines(1), std::vector<std::string>({"Welcome"}));
    feed(std::string("D") + "a\xff\x01z" + '\0');
    EXPECT_EQ(lastLines(2), std::vector<std::string>({"Welcome\r", "a\xff\x01z"}));
    // The break waits behind the text: the next text starts the new line.
    feed(std::string("D") + '\0');
    EXPECT_EQ(lastLines(2), std::vector<std::string>({"Welcome\r", "a\xff\x01z\r"}));
    feed(std::string("D") + "next" + '\0');
    // The empty text put a return behind "z". The next text brings its own return, which therefore
    // lands alone on a new line before "next".
    EXPECT_EQ(lastLines(3), std::vector<std::string>({"a\xff\x01z\r", "\r", "next"}));
    // Each text reached the window at its end: nothing waits for a redraw.
    EXPECT_EQ(g_TextWindowState.textRedrawPending, 0);
    EXPECT_EQ(g_TextWindowState.pendingLines, 0);
}

TEST_F(TextRoundCommandsTest, TextsOfOnePollAreShownOnceAtItsEnd) {
    g_StreamReader.polling = true;
    feed(std::string("D") + "one" + '\0' + "D" + "two" + '\0');
    // Clearing the flag shows nothing by itself; the redraw stays pending until showPendingText.
    g_StreamReader.polling = false;
    EXPECT_EQ(lastLines(2), std::vector<std::string>({"one\r", "two"}));
    EXPECT_EQ(g_TextWindowState.textRedrawPending, 1);
    showPendingText(game);
    EXPECT_EQ(g_TextWindowState.textRedrawPending, 0);
    EXPECT_EQ(g_TextWindowState.pendingLines, 0);
}

TEST_F(TextRoundCommandsTest, TheTrainingDialogTakesTheTextWhileItIsOpen) {
    std::vector<std::string> taken;
    // Returning true claims the text, so the window keeps the single line it starts with. The hook
    // receives the leading return too.
    game.hooks.trainingText = [&](const char* text) {
        taken.emplace_back(text);
        return true;
    };
    feed(std::string("D") + "Lesson" + '\0');
    EXPECT_EQ(taken, std::vector<std::string>({"\rLesson"}));
    EXPECT_EQ(game.textWindow->scrollback.linesInUse, 1);
}

TEST_F(TextRoundCommandsTest, PriceLinesShowTheSignedPriceAndTheHand) {
    feed("0R" + le32(1234));
    // -7 travels as F9 FF FF FF and must be read back as a signed number.
    feed("0L" + le32(uint32_t(-7)));
    const std::vector<std::string> lines = lastLines(2);
    // Joining both lines checks the text without depending on where the window broke it.
    EXPECT_EQ(lines[0] + lines[1], "\nprice(1234) of hand(R)\nprice(-7) of hand(L)");
}

// Only bit 0 of the flags byte counts. Set, it turns on bits 0 and 1 (0xF0 becomes 0xF3); clear,
// it turns off bit 0 alone (0xF3 becomes 0xF2). 0xFE has bit 0 clear, so 0x02 stays as it is.
TEST_F(TextRoundCommandsTest, TheAdvertisementLetterSetsOrClearsItsPreferenceBits) {
    struct Case {
        uint8_t before, flags, after;
    } cases[] = {{0x00, 0x01, 0x03}, {0xF0, 0x03, 0xF3}, {0xF3, 0x00, 0xF2}, {0x02, 0xFE, 0x02}};
    for (const Case& c : cases) {
        g_Preferences.record.advertisementFlags = c.before;
        feed(std::string("8") + char(c.flags) + "first" + '\0' + "second" + '\0');
        EXPECT_EQ(g_Preferences.record.advertisementFlags, c.after) << int(c.before) << " " << int(c.flags);
        // Idle means both strings were consumed up to their terminators; otherwise the next case's
        // letter would be taken as text.
        EXPECT_TRUE(interpreter->idle());
    }
}

TEST_F(TextRoundCommandsTest, ReadyAndBusyPaceTheSendsAndTheEffectFlagsHoldReadyBack) {
    feed("b");
    EXPECT_EQ(g_SendPacing.sendReady, 0);
    // Bit 0 of the effect flags: the ready letter does nothing at all.
    feed("F\"\x01");
    EXPECT_EQ(game.character->effectFlags, 1);
    // Well past the 3000 ms keep-alive limit, so only the effect flag can explain why nothing is
    // sent.
    advanceToolkitTestClock(5000);
    feed("B");
    EXPECT_EQ(g_SendPacing.sendReady, 0);
    EXPECT_TRUE(sent.empty());

    feed("F\"\x02");
    feed("B");
    EXPECT_EQ(g_SendPacing.sendReady, 1);
    EXPECT_EQ(sent, std::vector<std::string>({"*\r"}));

    // 2999 ms after that keep-alive: nothing; 3000 ms: the next one.
    advanceToolkitTestClock(2999);
    feed("B");
    EXPECT_EQ(sent.size(), 1u);
    advanceToolkitTestClock(1);
    feed("B");
    EXPECT_EQ(sent.size(), 2u);

    // A line typed while busy goes out with the next ready letter.
    feed("b");
    EXPECT_EQ(sendCommand(&game, "look", SendPace::Paced), SendResult::Queued);
    feed("B");
    EXPECT_EQ(sent.back(), "look\r");
    // Sending the queued line uses up the ready state, which is why the next paced command is
    // queued again.
    EXPECT_EQ(g_SendPacing.sendReady, 0);

    // Offline the queued line is dropped.
    EXPECT_EQ(sendCommand(&game, "north", SendPace::Paced), SendResult::Queued);
    game.connection.reset();
    feed("B");
    EXPECT_EQ(sent.back(), "look\r");
    EXPECT_EQ(g_SendPacing.queued(), 0);
}

TEST_F(TextRoundCommandsTest, RoundsSwitchRechargingMacrosAndCountEffectsDown) {
    std::vector<std::string> calls;
    game.hooks.syncDisciplineMacros = [&] { calls.push_back("sync"); };
    game.hooks.disableDisciplineMacro = [&](uint32_t key) { calls.push_back("off " + std::to_string(key)); };
    game.hooks.enableDisciplineMacro = [&](uint32_t key) { calls.push_back("on " + std::to_string(key)); };
    game.tables.advancedDisciplines[0] = {0x10005, 12};  // ready after round 12
    // Ready at round 10 exactly, so reaching that round already switches its macro on, while slot
    // 0 with round 12 is switched off.
    game.tables.advancedDisciplines[3] = {7, 10};
    game.tables.activeEffects[0] = {4, 9};
    game.tables.activeEffects[1] = {5, 2};  // a jump of more rounds than are left keeps it
    game.tables.activeEffects[2] = {0, 9};  // no discipline: left alone
    // Going from 5 to 10 is a jump of five rounds: 9 left becomes 4, but 2 left stays 2 because
    // five is more than remains.
    game.previousRound = 5;

    feed("R" + le32(10) + "r");
    EXPECT_EQ(game.currentRound, 10u);
    EXPECT_EQ(game.previousRound, 10u);
    // The macro keys are 256 plus the low part of the discipline number: 0x10005 gives 261 and 7
    // gives 263. The sync comes before the switching.
    EXPECT_EQ(calls, std::vector<std::string>({"sync", "off 261", "on 263"}));
    EXPECT_EQ(game.tables.activeEffects[0].roundsLeft, 4);
    EXPECT_EQ(game.tables.activeEffects[1].roundsLeft, 2);
    EXPECT_EQ(game.tables.activeEffects[2].roundsLeft, 9);

    // The same round again changes nothing.
    calls.clear();
    feed("R" + le32(10) + "r");
    EXPECT_TRUE(calls.empty());

    // Far-apart rounds can't wrap the count.
    game.tables.activeEffects[0] = {4, 0x7FFFFFFF};
    // From 0xFFFFFFF0 to 0 an unsigned difference would wrap to 16 and wrongly count down.
    game.previousRound = 0xFFFFFFF0u;
    feed("R" + le32(0) + "r");
    EXPECT_EQ(game.tables.activeEffects[0].roundsLeft, 0x7FFFFFFF);
    // The other direction: the jump of 0xFFFFFFF0 exceeds the rounds left, and taken as signed it
    // would be -16 and push the count past its maximum.
    game.previousRound = 0;
    feed("R" + le32(0xFFFFFFF0u) + "r");
    EXPECT_EQ(game.tables.activeEffects[0].roundsLeft, 0x7FFFFFFF);
}

TEST_F(TextRoundCommandsTest, FrameEndRedrawsOnceAndClearsTheFirstFrameFlag) {
    std::vector<std::string> calls;
    game.hooks.redrawTerrain = [&](bool all) { calls.push_back(all ? "terrain all" : "terrain dirty"); };
    game.hooks.refreshCreatures = [&] { calls.push_back("creatures"); };
    // A frame end with no round before it draws nothing and leaves the first-frame flag set.
    feed("r");
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(game.firstFrame, 1u);
    feed("R" + le32(1) + "r");
    EXPECT_EQ(calls, std::vector<std::string>({"terrain dirty", "creatures"}));
    EXPECT_EQ(game.firstFrame, 0u);
}

TEST_F(TextRoundCommandsTest, EndOfPlayQueuesTheQuitMessageAndResetsTheGame) {
    std::vector<std::string> calls;
    game.hooks.stopSound = [&] { calls.push_back("sound"); };
    game.hooks.redrawStatus = [&] { calls.push_back("status"); };
    game.hooks.clearTerrain = [&] { calls.push_back("terrain"); };
    game.hooks.clearCreatures = [&] { calls.push_back("creatures"); };
    game.hooks.clearInventory = [&] { calls.push_back("inventory"); };
    game.character->statusPicture = 7;
    game.character->effectFlags = 3;
    // Empties the queue first, so that the single event found later must come from the end-of-play
    // letter.
    takeQueued();

    feed("e");
    EXPECT_EQ(calls, std::vector<std::string>({"sound", "status", "terrain", "creatures", "inventory"}));
    EXPECT_EQ(game.character->statusPicture, 0u);
    EXPECT_EQ(game.character->effectFlags, 0);
    const std::vector<EventRecord> queued = takeQueued();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].type, 0x20);
    EXPECT_EQ(queued[0].extra, 1u);

    calls.clear();
    // The reset letter clears the same three views but leaves sound and status alone and queues no
    // quit message.
    feed("N");
    EXPECT_EQ(calls, std::vector<std::string>({"terrain", "creatures", "inventory"}));
    EXPECT_TRUE(takeQueued().empty());
}

TEST_F(TextRoundCommandsTest, EndOfPlayStopsTheLoopDirectlyWhenTheQueueIsFull) {
    takeQueued();
    EventRecord filler{};
    filler.type = 0x08;
    // Stores fillers until the queue refuses one, leaving no room for the quit message.
    while (gwgxStoreEvent(&filler)) {
    }
    // Cleared here so that the 1 seen afterwards can only come from the letter.
    application->stopFlag = 0;
    feed("e");
    EXPECT_EQ(application->stopFlag, 1u);
    takeQueued();
}

}  // namespace
