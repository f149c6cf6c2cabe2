// The command line on a running toolkit: sending, queueing and the beep,
// Talk and Yell, history, appended words, macro keys, the mode keys and
// Escape, with a recording link and the test clock.
#include "game/playarea/command_line.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "frontend/comm_link.h"
#include "game/core/game_state.h"
#include "game/core/preferences.h"
#include "game/core/send_pacing.h"
#include "game/core/server_link.h"
#include "game/core/text_window.h"
#include "game/core/macro_store.h"
#include "platform/platform.h"
#include "tests/game/game_test.h"
#include "tests/toolkit/app_fixture.h"
#include "toolkit/event.h"
#include "toolkit/geometry_managers.h"
#include "toolkit/shell.h"

namespace {

using gametest::sent;
using gametest::lineText;

using namespace apptest;

// Drives a real command line inside a shown shell by handing it key events one at a time, then
// checks the text sent, the queue in g_SendPacing, the history and the line's own text. The tests
// share one flow: Enter sends at once while g_SendPacing.sendReady is set and queues otherwise,
// and idleTick sends from the queue. Since the send pacing, preferences and macro store are
// globals, a test sets those it depends on before typing.
class CommandLineTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        resetTextWindowState();
        goOnline(game);
        // An empty store keeps the typed letters from matching a macro left by another test.
        g_MacroStore = HalvCharacter{};
        game.textWindow = new dispScroll(nullptr);
        shell = std::make_unique<GwPlainShell>();
        line = new HalvCommandLine(shell.get(), &game);
        shell->AddChild(line);
        shell->Popup(10, 10);
        shell->SetFocus(line);
        resetSendPacing();
    }
    void TearDown() override {
        // The shell goes first, because the line inside it was given a pointer to game, whose text
        // window and connection are taken away next.
        shell.reset();
        delete game.textWindow;
        game.textWindow = nullptr;
        game.connection.reset();
        resetTextWindowState();
        GameTest::TearDown();
    }

    // Calls the line's handler directly, so the effect of a key can be checked as soon as this
    // returns. The code is cut to eight bits for the event.
    void key(uint16_t code, uint16_t modifiers = 0) {
        GwEvent event(0, kEventKeyDown, uint8_t(code), modifiers, 0, 0, 0, nullptr);
        line->HandleEvent(&event);
    }
    // The cast to uint8_t keeps a char above 127 from being sign-extended into a different key
    // code.
    void type(const std::string& text) {
        for (char c : text) key(uint8_t(c));
    }
    void enter(const std::string& text) {
        type(text);
        key(GwKey::Enter);
    }
    std::string newestText() const { return lineText(game.textWindow->scrollback.newest); }

    HalvrenGameState game;
    std::unique_ptr<GwPlainShell> shell;
    HalvCommandLine* line = nullptr;
};

TEST_F(CommandLineTest, ALineGoesOutAtOnceThenLinesWaitForTheReadyLetterOldestFirst) {
    g_Preferences.record.commandLineAlwaysOpen = 1;
    // The trailing blanks are dropped before the carriage return is added: "look   " goes out as
    // "look\r". That send also uses up sendReady, so the next two lines queue.
    enter("look   ");
    EXPECT_EQ(sent, std::vector<std::string>({"look\r"}));
    EXPECT_STREQ(line->Text(), "");
    EXPECT_EQ(g_SendPacing.sendReady, 0);
    enter("north");
    enter("south");
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_EQ(g_SendPacing.queued(), 2);
    line->idleTick();
    EXPECT_EQ(sent.back(), "north\r");
    line->idleTick();
    EXPECT_EQ(sent.back(), "south\r");
    // Queued lines count in the history as well as the one sent directly, and index 1 is the
    // newest.
    EXPECT_EQ(line->historyCount, 3);
    EXPECT_STREQ(line->historyLine(1), "south");
}

TEST_F(CommandLineTest, AFullQueueBeepsAndKeepsTheText) {
    g_Preferences.record.commandLineAlwaysOpen = 1;
    // With sendReady at 0 even the first line is queued, so the fifteen lines fill the queue
    // exactly and the sixteenth is refused.
    g_SendPacing.sendReady = 0;
    for (int i = 0; i < 15; ++i) enter("line " + std::to_string(i));
    EXPECT_EQ(g_SendPacing.queued(), 15);
    EXPECT_TRUE(platform::test::Beeps().empty());
    enter("one more");
    EXPECT_EQ(platform::test::Beeps(), std::vector<platform::UINT>({platform::MB_ICONASTERISK}));
    EXPECT_STREQ(line->Text(), "one more");
    EXPECT_TRUE(sent.empty());
}

TEST_F(CommandLineTest, TalkAndYellArePrefixedAndEchoedAndTheModeReturnsToTheDefault) {
    g_Preferences.record.commandLineAlwaysOpen = 1;
    // The quote typed on an empty line switches the mode instead of becoming text. It comes back
    // as the prefix of the sent line, while the echo in the text window leaves it out.
    key('"');
    EXPECT_EQ(line->mode(), kTalkMode);
    EXPECT_STREQ(line->Text(), "");
    enter("hello there");
    EXPECT_EQ(sent.back(), "\"hello there\r");
    EXPECT_EQ(newestText(), "hello there");
    EXPECT_EQ(game.textWindow->scrollback.newest->colour, HalvCommandLine::kTalkColour);
    EXPECT_EQ(line->mode(), kCommandMode);

    // The Talk line used up sendReady; without setting it again the Yell line would be queued and
    // sent.back() would still be the Talk line.
    g_SendPacing.sendReady = 1;
    key('@');
    enter("help!");
    EXPECT_EQ(sent.back(), "@help!\r");

    // A Talk line of the full 70 characters keeps its terminator in the queue.
    const std::string longest(70, 'x');
    key(GwKey::Tab);
    EXPECT_EQ(line->mode(), kTalkMode);
    // Goes through the queue, as sendReady is 0 after the Yell line. With prefix and carriage
    // return the entry is 1 + 70 + 1 = 72 characters.
    enter(longest);
    line->idleTick();
    EXPECT_EQ(sent.back(), "\"" + longest + "\r");
    // The preference's default mode comes back after a send.
    g_Preferences.record.commandLineMode = kYellMode;
    g_SendPacing.sendReady = 1;
    // The new default takes effect only after this send: the line is still in command mode, so
    // "shout" goes out without a prefix.
    enter("shout");
    EXPECT_EQ(sent.back(), "shout\r");
    EXPECT_EQ(line->mode(), kYellMode);
}

TEST_F(CommandLineTest, BlankOrOfflineLinesAreNotSentNorRemembered) {
    g_Preferences.record.commandLineAlwaysOpen = 1;
    enter("   ");
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(line->historyCount, 0);
    game.connection.reset();
    // Starts from an empty line, so that the text compared at the end is only what was typed
    // offline.
    line->SetText("");
    enter("look");
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(line->historyCount, 0);
    EXPECT_STREQ(line->Text(), "look");
}

TEST_F(CommandLineTest, HistoryBrowsesBothWaysAndWrapsAtEitherEnd) {
    g_Preferences.record.commandLineAlwaysOpen = 1;
    for (const char* text : {"one", "two", "three"}) {
        // Lets each line go out directly instead of filling the queue.
        g_SendPacing.sendReady = 1;
        enter(text);
    }
    std::vector<std::string> shown;
    for (int i = 0; i < 4; ++i) {
        key(GwKey::Up, kModControl);
        shown.emplace_back(line->Text());
    }
    // Browsing starts at the newest line, and the fourth step wraps from the oldest back to it.
    EXPECT_EQ(shown, std::vector<std::string>({"three", "two", "one", "three"}));
    key(GwKey::Escape);
    line->SetText("");
    // Not browsing: Ctrl+Down starts from the oldest.
    key(GwKey::Down, kModControl);
    EXPECT_STREQ(line->Text(), "one");
    key(GwKey::Down, kModControl);
    EXPECT_STREQ(line->Text(), "two");
}

TEST_F(CommandLineTest, WordsAndDirectionsAppendWithOneBlankExceptAfterAHash) {
    line->appendWord("cast");
    line->appendWord("fire");
    EXPECT_STREQ(line->Text(), "cast fire");
    line->SetText("#");
    line->appendWord("look");
    EXPECT_STREQ(line->Text(), "#look");
    line->SetText("   ");
    line->appendWord("go");
    // Text that already ends in a blank gets no second one.
    EXPECT_STREQ(line->Text(), "   go");
    line->SetText("move");
    key(GwKey::Right);
    key(GwKey::Home);
    EXPECT_STREQ(line->Text(), "move E NW");
    line->SetText(std::string(68, 'a').c_str());
    line->appendWord("north");
    // The line holds 70 characters: 68 letters and the blank leave room for one, so "north" is cut
    // to "n".
    EXPECT_EQ(std::string(line->Text()), std::string(68, 'a') + " n");
}

TEST_F(CommandLineTest, MacroKeysMatchTheirKeyAndExactModifiers) {
    HalvCharacter& store = g_MacroStore;
    store.macroCount = 3;
    // A ret of 1 sends the command at once; 0 only puts it on the line for the player to finish.
    auto define = [&](int index, char key, uint32_t ctrl, uint32_t ret, const char* command) {
        MacroRecord& m = store.macros[size_t(index)];
        std::strcpy(m.name, "m");
        m.key[0] = key;
        m.ctrl = ctrl;
        m.ret = ret;
        std::strcpy(m.command, command);
    };
    define(0, 0, 0, 1, "never");  // no key: never matches
    define(1, 11, 0, 1, "rest");  // F11
    define(2, 'A', 1, 0, "attack");
    g_Preferences.record.commandLineAlwaysOpen = 1;

    key(GwKey::F11);
    EXPECT_EQ(sent, std::vector<std::string>({"rest\r"}));
    key('a');  // without Ctrl the 'A' macro does not match: the letter is typed
    EXPECT_STREQ(line->Text(), "a");
    line->SetText("");
    // The lower-case key matches the stored 'A', so letter case does not count while the modifier
    // does.
    key('a', kModControl);
    EXPECT_STREQ(line->Text(), "attack");
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_EQ(line->mode(), kCommandMode);
}

TEST_F(CommandLineTest, EscapeCancelsTheLineOrClearsTheQueueWithANotice) {
    g_Preferences.record.commandLineAlwaysOpen = 1;
    g_SendPacing.sendReady = 0;
    enter("a");
    enter("b");
    type("typing");
    // Escape deals with one thing at a time: typed text goes first and the queue stays. Only a
    // second press, on an empty line, clears the queue.
    key(GwKey::Escape);
    EXPECT_STREQ(line->Text(), "");
    EXPECT_EQ(g_SendPacing.queued(), 2);
    key(GwKey::Escape);
    EXPECT_EQ(g_SendPacing.queued(), 0);
    const TextLine* newest = game.textWindow->scrollback.newest;
    // The two newest lines are joined, so the notice is found in either of them.
    EXPECT_NE((lineText(newest->previousLine) + lineText(newest)).find("Command Buffer Clear"), std::string::npos);

    // With the line not always open, Escape pops the window down and a
    // printable key brings it back.
    g_Preferences.record.commandLineAlwaysOpen = 0;
    // Text and queue are both empty by now, so this press is left to close the window.
    key(GwKey::Escape);
    EXPECT_EQ(shell->IsShown(), 0);
    key('x');
    EXPECT_NE(shell->IsShown(), 0);
    EXPECT_STREQ(line->Text(), "x");
}

}  // namespace
