// The game's own small widgets on a running toolkit with the demo data: the
// click-sound button heard through the silent audio device, the entry
// field's editing, focus and caret, and the text prompt run to its end by
// real keys and clicks.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "frontend/sound.h"
#include "game/app/halvren_app.h"
#include "game/core/pell_text_field.h"
#include "game/core/preferences.h"
#include "game/core/sound_button.h"
#include "game/core/sound_cache.h"
#include "game/core/text_prompt.h"
#include "platform/audio_output.h"
#include "tests/game/demo_archives.h"
#include "tests/toolkit/app_fixture.h"
#include "toolkit/event.h"
#include "toolkit/event_mgr.h"
#include "toolkit/geometry_managers.h"
#include "toolkit/gw_font.h"
#include "toolkit/label_buttons.h"
#include "toolkit/resource_file.h"
#include "toolkit/shell.h"
#include "toolkit/toolkit_state.h"
#include "tools/data_maker/widget_pictures.h"

namespace {

using namespace apptest;

constexpr uint32_t kStart = 500000;
// Widget rectangles are relative to the shell, so screenX and screenY add this position to get a
// point for the mouse.
constexpr int16_t kShellX = 100;
constexpr int16_t kShellY = 80;

// Runs widgets in a real shell, with both clocks under the test's control: toolkit time moves by
// advanceToolkitTestClock and audio by heardSomething. A case builds its widgets, hands them to
// show, then sends input and runs passes so that the input is handled before anything is checked.
class OwnWidgetsTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        setToolkitTestClock(kStart);
        resetSoundState();
        resetPreferencesState();
        g_Preferences.record.soundVolume = int16_t(kSoundOn);
        platform::test::SetManualAudioClock(true);
        ASSERT_TRUE(gametest::openDemoGameArchives());
        sounds = std::make_unique<SoundCache>(1);
        // The buttons get a bare pointer to the cache that this fixture owns, so TearDown has to
        // take it back before the cache is destroyed.
        setButtonClickSounds(sounds.get());
        ASSERT_NE(systemFont(), nullptr);
    }
    void TearDown() override {
        // The shell goes first, then the deletions put off to the end of a pass, so the widgets
        // are gone before their sounds and archives are. The manager is tested because SetUp may
        // have failed before there was one.
        delete shell;
        shell = nullptr;
        if (GwEventMgr* manager = theEventMgr()) manager->RunPassEndDeletions();
        setButtonClickSounds(nullptr);
        sounds.reset();
        gametest::closeDemoGameArchives();
        resetSoundState();
        platform::test::SetManualAudioClock(false);
        AppTest::TearDown();
    }

    // The widgets, already placed, on a plain board in a shell popped up at
    // (kShellX, kShellY).
    void show(std::initializer_list<GwWidget*> widgets, uint16_t width = 480, uint16_t height = 120) {
        // The cases do not delete the widgets they pass in; they hang under the board and the
        // board under the shell, which TearDown deletes. A case can call this once, since a second
        // shell would replace the only pointer to the first.
        shell = new GwPlainShell();
        auto* board = new GwBulletinBoard(width, height, 0);
        for (GwWidget* widget : widgets) board->AddChild(widget);
        shell->AddChild(board);
        shell->Popup(kShellX, kShellY);
        runApplicationPasses(2);
    }
    // A screen point inside a widget of the shell.
    static int32_t screenX(const GwWidget* widget, int32_t dx = 4) { return kShellX + widget->rect.left + dx; }
    static int32_t screenY(const GwWidget* widget, int32_t dy = 4) { return kShellY + widget->rect.top + dy; }

    // Whether the silent device played anything in the last tenth of a second.
    static bool heardSomething() {
        // Listening moves the audio clock on by a tenth of a second and takes the samples away, so
        // one call uses up a click and the next hears only what came later.
        platform::test::AdvanceAudio(platform::kAudioRate / 10);
        for (int16_t sample : platform::test::TakeAudioOutput())
            if (sample != 0) return true;
        return false;
    }

    void typeText(const std::string& text) {
        // Every character is sent with the same scan code; the text that arrives depends on the
        // character alone. The cast through uint8_t keeps characters above 0x7F from being
        // sign-extended.
        for (char c : text) typeChar(uint16_t(uint8_t(c)), 0x1E);
        runApplicationPasses(2);
    }
    void key(int32_t virtualKey, uint8_t scanCode) {
        pressKey(virtualKey, scanCode, kNone, true);
        runApplicationPasses(2);
    }
    void backspace() {
        // Backspace reaches the field as the typed character 8, whereas Delete, Home, End and the
        // arrows go through key as virtual keys.
        typeChar(8, 0x0E);
        runApplicationPasses(2);
    }

    static SoundButton* makeButton(std::vector<std::string>* log) {
        GwResourceFile* archive = g_Toolkit.resources24;
        auto* button = new SoundButton(
            archive, archive->FindSection("ADVS"), datamaker::kDemoPromptAccept, new FunctionCallBack([log](GwWidget*) {
                log->push_back(heardSomething() ? "callback after the click" : "callback in silence");
            }));
        button->MoveTo(20, 20);
        return button;
    }

    std::unique_ptr<SoundCache> sounds;
    GwPlainShell* shell = nullptr;
};

TEST_F(OwnWidgetsTest, TheButtonClicksOnThePressAndRunsItsCallbackOnlyOnAReleaseOverIt) {
    std::vector<std::string> log;
    SoundButton* button = makeButton(&log);
    show({button});
    ASSERT_GT(button->rect.Width(), 8);

    pressMouse(screenX(button), screenY(button));
    runApplicationPasses(2);
    EXPECT_EQ(button->selected, 1) << "the pressed picture";
    EXPECT_EQ(theEventMgr()->TopGrab(), static_cast<GwWidget*>(button));
    // This check also uses up the click, which is why the callback on release must then report
    // silence. If the sound came only with the release, the log would say otherwise.
    EXPECT_TRUE(heardSomething()) << "the click is asked for on the press";
    EXPECT_TRUE(log.empty());
    releaseMouse(screenX(button), screenY(button));
    runApplicationPasses(2);
    EXPECT_EQ(log, std::vector<std::string>{"callback in silence"}) << "the click was heard before";
    EXPECT_EQ(button->selected, 0);
    EXPECT_EQ(theEventMgr()->TopGrab(), nullptr);

    // Pressed, dragged off and released outside: a click sound but no callback.
    log.clear();
    pressMouse(screenX(button), screenY(button));
    runApplicationPasses(2);
    // The pointer goes to screen point (320, 160), which is off the button but still inside the
    // shell's board, so the release lands in the same shell.
    moveMouse(screenX(button, 200), screenY(button, 60));
    runApplicationPasses(2);
    EXPECT_EQ(button->selected, 0) << "the pointer left it";
    releaseMouse(screenX(button, 200), screenY(button, 60));
    runApplicationPasses(2);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(button->armed, 0);
    EXPECT_EQ(theEventMgr()->TopGrab(), nullptr);
    // Called only to use up the click of the second press, so that it cannot be mistaken for one
    // in the silent part below.
    heardSomething();

    // "Sound effects" off silences the click, not the button.
    sounds->setSoundEnabled(false);
    clickMouse(screenX(button), screenY(button));
    runApplicationPasses(2);
    // The callback has run, so the button works as before; neither it nor the check after it may
    // hear anything.
    EXPECT_EQ(log, std::vector<std::string>{"callback in silence"});
    EXPECT_FALSE(heardSomething());
}

TEST_F(OwnWidgetsTest, APressWhileSomeoneHoldsThePointerIsNotTheButtons) {
    std::vector<std::string> log;
    SoundButton* button = makeButton(&log);
    auto* holder = new GwWidget(10, 10);
    holder->MoveTo(300, 20);
    show({button, holder});
    theEventMgr()->AddGrab(holder);
    // The grab holder gets the press; sent to the button itself it is refused.
    GwEvent press;
    // The event is built by hand because a real press would go to the grab holder. The toolkit's
    // button state is set to match a new press: down now, up before.
    press.type = kEventPressed;
    press.buttons = 1;
    g_Toolkit.currentButtons = 1;
    g_Toolkit.previousButtons = 0;
    // The answer 1 does not mean that the press was taken: the button must stay unarmed and
    // silent.
    EXPECT_EQ(button->HandleEvent(&press), 1);
    EXPECT_EQ(button->armed, 0);
    EXPECT_FALSE(heardSomething());
    // The grab is given up before TearDown deletes the shell and the holder with it.
    theEventMgr()->RemoveGrab();
}

TEST_F(OwnWidgetsTest, TheFieldKeepsNineteenCharactersAlwaysTerminated) {
    auto* field = new PellTextField();
    field->MoveTo(10, 10);
    show({field});
    shell->SetFocus(field);
    // Nineteen letters, a to s, fill the field: the buffer has 20 bytes and the last is kept for
    // the terminator.
    typeText("abcdefghijklmnopqrs");
    EXPECT_STREQ(field->text(), "abcdefghijklmnopqrs");
    EXPECT_EQ(field->cursorIndex(), 19);
    typeText("t");
    EXPECT_STREQ(field->text(), "abcdefghijklmnopqrs") << "the 20th character is refused";
    EXPECT_EQ(field->cursorIndex(), 19);
    // Also in the middle.
    key(platform::VK_HOME, 0x47);
    typeText("X");
    EXPECT_STREQ(field->text(), "abcdefghijklmnopqrs");
    EXPECT_EQ(field->cursorIndex(), 0);

    uint8_t block[PellTextField::kBufferSize];
    ASSERT_EQ(field->DataSize(), 20);
    // All 20 bytes are 'z' with no terminator among them, so the field has to cut the text at 19
    // itself.
    std::memset(block, 'z', sizeof block);
    field->SetData(block);
    EXPECT_EQ(std::string(field->text()), std::string(19, 'z'));
    EXPECT_EQ(field->cursorIndex(), 19) << "shown: the cursor goes to the end";
    // Filled with a byte that is not zero, so the terminator found at place 19 can only have been
    // written by GetData.
    std::memset(block, 0x55, sizeof block);
    field->GetData(block);
    EXPECT_EQ(block[19], 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block)), std::string(19, 'z'));
}

TEST_F(OwnWidgetsTest, EditingKeysMoveTheCursorAndChangeOnlyWhatTheyShould) {
    auto* field = new PellTextField();
    field->MoveTo(10, 10);
    show({field});
    shell->SetFocus(field);
    typeText("abcd");
    ASSERT_EQ(field->cursorIndex(), 4);

    struct Step {
        const char* name;
        std::function<void()> act;
        const char* text;
        int32_t cursor;
    };
    // The steps form a chain, each starting from the text and cursor the one before left. From
    // "abcd" with the cursor at 3, Backspace takes the c and leaves "abd" at 2; Delete then takes
    // the d at 2 and leaves "ab" without moving the cursor. Inserting or removing a step changes
    // the expectations of all that follow.
    const Step steps[] = {
        {"Delete at the end", [&] { key(platform::VK_DELETE, 0x53); }, "abcd", 4},
        {"Right at the end", [&] { key(platform::VK_RIGHT, 0x4D); }, "abcd", 4},
        {"Left", [&] { key(platform::VK_LEFT, 0x4B); }, "abcd", 3},
        {"Backspace in the middle", [&] { backspace(); }, "abd", 2},
        {"Delete in the middle", [&] { key(platform::VK_DELETE, 0x53); }, "ab", 2},
        {"Home", [&] { key(platform::VK_HOME, 0x47); }, "ab", 0},
        {"Backspace at 0", [&] { backspace(); }, "ab", 0},
        {"Left at 0", [&] { key(platform::VK_LEFT, 0x4B); }, "ab", 0},
        {"insert at 0", [&] { typeText("Q"); }, "Qab", 1},
        {"End", [&] { key(platform::VK_END, 0x4F); }, "Qab", 3},
        {"Tab and Escape do nothing",
         [&] {
             typeChar(9, 0x0F);
             typeChar(27, 0x01);
             runApplicationPasses(2);
         },
         "Qab", 3},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_STREQ(field->text(), step.text);
        EXPECT_EQ(field->cursorIndex(), step.cursor);
        EXPECT_EQ(shell->focusWidget, static_cast<GwWidget*>(field)) << "Tab keeps the focus here";
    }
}

TEST_F(OwnWidgetsTest, AClickOnAFieldWithoutTheFocusOnlyMovesTheFocus) {
    auto* first = new PellTextField();
    first->MoveTo(10, 10);
    auto* second = new PellTextField();
    second->MoveTo(10, 60);
    show({first, second});
    shell->SetFocus(first);
    uint8_t hello[PellTextField::kBufferSize] = "hello";
    second->SetData(hello);
    // SetData puts the cursor at the end even in a field without the focus, which gives the first
    // click a position it could wrongly change.
    ASSERT_EQ(second->cursorIndex(), 5);

    // Three pixels from the left edge is before the first letter, so a click that places the
    // cursor would put it at 0. Both clicks use the same point, and only the focus differs between
    // them.
    clickMouse(screenX(second, 3), screenY(second, 14));
    runApplicationPasses(2);
    EXPECT_EQ(shell->focusWidget, static_cast<GwWidget*>(second));
    EXPECT_EQ(second->cursorIndex(), 5) << "the first click only brings the focus";
    EXPECT_TRUE(first->caretRect().IsEmpty()) << "the field that lost the focus hides its caret";
    EXPECT_FALSE(second->caretRect().IsEmpty());

    clickMouse(screenX(second, 3), screenY(second, 14));
    runApplicationPasses(2);
    EXPECT_EQ(second->cursorIndex(), 0) << "the second click places the cursor";
    // The typed letter confirms the cursor position: at 0 it gives "xhello", at the old place it
    // would give "hellox".
    typeText("x");
    EXPECT_STREQ(second->text(), "xhello");
}

// The field types only where its caret shows: while a check box shows it
// has the keyboard, letters and Backspace leave the field as it was; after
// a press on a button, which shows no focus, the next letter brings the
// field the focus and its caret, and goes in.
TEST_F(OwnWidgetsTest, TheFieldTypesOnlyWhereItsCaretShows) {
    auto* field = new PellTextField();
    field->MoveTo(10, 10);
    auto* box = new GwCheckButton("Loud");
    box->MoveTo(10, 60);
    auto* button = new GwPushButton("Go", nullptr);
    button->MoveTo(120, 60);
    show({field, box, button});
    uint8_t hello[PellTextField::kBufferSize] = "hello";
    field->SetData(hello);

    // The check box takes the focus and shows it, so the two letters and the Backspace must not
    // reach the field. A Backspace that did would leave a changed text even if the letters were
    // lost.
    shell->SetFocus(box);
    typeText("ab");
    backspace();
    EXPECT_STREQ(field->text(), "hello");
    EXPECT_TRUE(box->HasFocus());
    EXPECT_TRUE(field->caretRect().IsEmpty());

    clickMouse(screenX(button), screenY(button));
    runApplicationPasses(2);
    // The button really has the focus after the click, so the letter below has to move it to the
    // field and not merely find it there. The cursor is still at the end from SetData, hence
    // "hellos".
    ASSERT_TRUE(button->HasFocus());
    typeText("s");
    EXPECT_STREQ(field->text(), "hellos");
    EXPECT_TRUE(field->HasFocus());
    EXPECT_FALSE(field->caretRect().IsEmpty());
}

TEST_F(OwnWidgetsTest, TheCaretStepsThroughSixFramesNoFasterThanEvery112Milliseconds) {
    auto* focused = new PellTextField();
    focused->MoveTo(10, 10);
    auto* other = new PellTextField();
    other->MoveTo(10, 60);
    show({focused, other});
    shell->SetFocus(focused);
    runApplicationPasses(1);
    // The frame at this point is not fixed, so everything below is counted from it modulo 6.
    const int32_t start = focused->blinkFrame();
    std::vector<int32_t> frames;
    for (int32_t step = 0; step < 7; ++step) {
        // Each round waits 111 ms, where nothing may change, and then 1 ms more, which completes
        // the 112. Seven rounds go once round the six frames and one further, so the wrap from the
        // last frame to the first is covered.
        advanceToolkitTestClock(111);
        runApplicationPasses(1);
        EXPECT_EQ(focused->blinkFrame(), (start + step) % 6) << "111 ms after the last step is not enough";
        advanceToolkitTestClock(1);
        runApplicationPasses(1);
        frames.push_back(focused->blinkFrame());
    }
    std::vector<int32_t> expected;
    for (int32_t step = 1; step <= 7; ++step) expected.push_back((start + step) % 6);
    EXPECT_EQ(frames, expected);

    // Only the focused field of a shown shell draws its caret, with its frame.
    const GwRect caret = focused->caretRect();
    ASSERT_FALSE(caret.IsEmpty());
    EXPECT_TRUE(other->caretRect().IsEmpty());
    EXPECT_EQ(caret.Width(), datamaker::kDemoCaretWidth);
    EXPECT_EQ(caret.Height(), datamaker::kDemoCaretFrameHeight);
    // The field is empty, so its cursor is at 0 and the caret stands at the left margin, moved
    // left by its own offset.
    EXPECT_EQ(caret.left, focused->rect.left + PellTextField::kMarginLeft - PellTextField::kCaretOffset);
    // The middle of the caret picture in screen coordinates. The comparison pixel is taken in the
    // same column of the other field, which has no caret.
    const int32_t barX = kShellX + caret.left + datamaker::kDemoCaretWidth / 2;
    const int32_t barY = kShellY + caret.top + datamaker::kDemoCaretFrameHeight / 2;
    const uint32_t caretColour = screenPixel(barX, barY);
    EXPECT_NE(caretColour, screenPixel(barX, kShellY + other->rect.top + datamaker::kDemoCaretFrameHeight / 2));
    // The glow changes from frame to frame.
    advanceToolkitTestClock(112);
    runApplicationPasses(1);
    EXPECT_NE(screenPixel(barX, barY), caretColour);

    shell->Popdown();
    // After Popdown the frame still steps with the clock, but the caret rectangle stays the one
    // from the last drawing.
    const int32_t frozen = focused->blinkFrame();
    advanceToolkitTestClock(112);
    runApplicationPasses(1);
    EXPECT_EQ(focused->blinkFrame(), (frozen + 1) % 6);
    EXPECT_TRUE(focused->caretRect() == caret) << "a hidden field draws nothing";
}

// --- The text prompt ---------------------------------------------------------

class TextPromptTest : public OwnWidgetsTest {
protected:
    // Opens the prompt; `each` runs on every idle pass of its loop with the
    // pass number. The prompt is ended after maxPasses; false then.
    bool openPrompt(TextAdvisor& prompt, const std::function<void(int32_t)>& each, int32_t maxPasses = 40,
                    int32_t* opened = nullptr) {
        int32_t passes = 0;
        bool timedOut = false;
        // The work proc lives on this stack frame, so it must be removed again before the function
        // returns. It runs on each idle pass inside open, which does not come back until the
        // prompt has ended.
        FunctionWorkProc counter([&] {
            ++passes;
            if (each) each(passes);
            // The done test comes after the case's own callback, so a prompt that the callback
            // ended on the very last pass is not counted as timed out.
            if (passes >= maxPasses && !prompt.done) {
                timedOut = true;
                prompt.End(kModalTimedOut);
            }
        });
        theEventMgr()->AddWorkProc(&counter);
        // The return value only tells whether the prompt opened: 0 if it did, -1 if it was
        // refused. How it ended is in prompt.result. After a refusal no pass has run, and the
        // function returns true.
        const int32_t answer = prompt.open();
        theEventMgr()->RemoveWorkProc(&counter);
        if (opened) *opened = answer;
        return !timedOut;
    }
    // Converts a derived widget pointer to its base, so that comparisons and the casts to intptr_t
    // use the same address the prompt stores in its result.
    static GwWidget* widget(GwWidget* w) { return w; }

    static std::string longQuestion() {
        std::string text;
        for (int32_t i = 0; i < 6; ++i)
            text += "The keeper of the vault counts every coin twice before the lamps are lit. ";
        return text;
    }
};

TEST_F(TextPromptTest, EnterEndsThePromptWithTheFirstButtonAndTheTypedAnswer) {
    TextAdvisor prompt("How many coins do you want to deposit?");
    // Starts at a value that open does not give here, so the 0 checked below must come from the
    // call.
    int32_t opened = 7;
    bool shownWhileOpen = false;
    const bool ended = openPrompt(
        prompt,
        [&](int32_t pass) {
            if (pass == 1) {
                // Looked at on the first pass, as the prompt is shown only while open is running.
                // Enter follows two passes later, after the digits have been handled.
                shownWhileOpen = prompt.shell->IsShown() && prompt.shell->focusWidget == widget(prompt.field);
                for (char c : std::string("250")) typeChar(uint16_t(c), 0x1E);
            }
            if (pass == 3) typeChar(13, 0x1C);
        },
        40, &opened);
    EXPECT_TRUE(ended);
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(shownWhileOpen) << "the field holds the focus";
    EXPECT_EQ(prompt.result, reinterpret_cast<intptr_t>(widget(prompt.firstButton)));
    EXPECT_EQ(prompt.answer(), "250");
    EXPECT_FALSE(prompt.shell->IsShown());
}

TEST_F(TextPromptTest, TheSecondButtonEndsItAndTheAnswerKeepsNineteenCharacters) {
    TextAdvisor prompt("How many coins do you want to withdraw?");
    bool clickedSecond = false;
    const bool ended = openPrompt(prompt, [&](int32_t pass) {
        if (pass == 1) {
            // The digits run 0 to 9 over and over; the first 19 end with an 8, and the last six
            // are refused by the full field.
            for (int32_t i = 0; i < 25; ++i) typeChar(uint16_t('0' + i % 10), 0x0B);
        }
        if (pass == 3) {
            // Read during the loop, when the prompt has its place on the screen; the rectangle is
            // relative to the shell, so the window position is added.
            const GwRect r = prompt.secondButton->rect;
            const int32_t x = prompt.shell->WindowX() + r.left + 6, y = prompt.shell->WindowY() + r.top + 6;
            clickMouse(x, y);
            clickedSecond = true;
        }
    });
    EXPECT_TRUE(ended);
    EXPECT_TRUE(clickedSecond);
    EXPECT_EQ(prompt.result, reinterpret_cast<intptr_t>(widget(prompt.secondButton)));
    EXPECT_EQ(prompt.answer(), "0123456789012345678");
    // Nothing has moved the audio clock since the click, so its sound is still waiting to be heard
    // after the prompt has closed.
    EXPECT_TRUE(heardSomething()) << "the prompt's buttons click";
}

TEST_F(TextPromptTest, ThePromptRefusesToOpenWhileAGrabIsHeld) {
    auto* holder = new GwWidget(4, 4);
    show({holder});
    theEventMgr()->AddGrab(holder);
    TextAdvisor prompt("Deposit?");
    int32_t opened = 0;
    // The callback is empty, which openPrompt allows for by testing it before the call. No pass is
    // expected to run, so the return value is of no use here.
    openPrompt(prompt, {}, 3, &opened);
    EXPECT_EQ(opened, -1);
    EXPECT_FALSE(prompt.shell->IsShown());
    EXPECT_EQ(prompt.result, 0);
    theEventMgr()->RemoveGrab();
}

TEST_F(TextPromptTest, WithoutItsPicturesThePromptStillTakesAnAnswer) {
    GwResourceFile* archive = g_Toolkit.resources24;
    // The toolkit's archive pointer is taken away while the prompt is built, run and destroyed,
    // and put back after the inner block. Only EXPECTs stand in between: a failed ASSERT would
    // return and leave the pointer null for TearDown.
    g_Toolkit.resources24 = nullptr;
    {
        TextAdvisor prompt("Deposit?");
        const bool ended = openPrompt(prompt, [&](int32_t pass) {
            if (pass == 1) typeChar('7', 0x08);
            if (pass == 2) typeChar(13, 0x1C);
        });
        EXPECT_TRUE(ended);
        EXPECT_EQ(prompt.result, reinterpret_cast<intptr_t>(widget(prompt.firstButton)));
        EXPECT_EQ(prompt.answer(), "7");
    }
    g_Toolkit.resources24 = archive;
}

TEST_F(TextPromptTest, AQuestionThatFitsNeverMoves) {
    TextAdvisor prompt("How many coins do you want to deposit?");
    ASSERT_TRUE(prompt.question->fits());
    const std::string before = prompt.question->shownText();
    // Eighty passes of 51 ms are about four seconds, well past the half second after which a long
    // question starts to move. The prompt is ended by the pass limit, so the false that openPrompt
    // returns is expected.
    openPrompt(
        prompt, [](int32_t) { advanceToolkitTestClock(51); }, 80);
    EXPECT_EQ(prompt.question->shownText(), before);
    EXPECT_EQ(prompt.question->scrollOffset(), 0);
}

TEST_F(TextPromptTest, ALongQuestionWaitsThenMovesUpLineByLineAndStopsOnceTheRestFits) {
    TextAdvisor prompt(longQuestion());
    ASSERT_FALSE(prompt.question->fits());
    const int32_t lineHeight = systemFont()->Height();
    ASSERT_GT(lineHeight, 0);

    struct Seen {
        int32_t pass;
        std::string text;
        int32_t offset;
    };
    // Holds a record only for passes on which the text or the offset differed from the last one
    // seen, so passes of stillness leave no entry.
    std::vector<Seen> changes;
    std::string text = prompt.question->shownText();
    int32_t offset = 0;
    int32_t fittedAt = -1;
    openPrompt(
        prompt,
        [&](int32_t pass) {
            advanceToolkitTestClock(51);
            WrapTextAdvisor& q = *prompt.question;
            if (q.shownText() != text || q.scrollOffset() != offset) {
                changes.push_back({pass, q.shownText(), q.scrollOffset()});
                text = q.shownText();
                offset = q.scrollOffset();
            }
            // Keeps the first pass on which the rest fits. The loop then runs about 60 passes
            // more, some three seconds of clock time, so that a late movement would still be
            // recorded.
            if (fittedAt < 0 && q.fits()) fittedAt = pass;
            // Watched a while longer: nothing moves any more.
            if (fittedAt > 0 && pass > fittedAt + 60) prompt.End(0);
        },
        1500);
    ASSERT_FALSE(changes.empty());
    ASSERT_GT(fittedAt, 0) << "the rest came to fit";
    EXPECT_TRUE(prompt.question->fits());
    EXPECT_EQ(prompt.question->scrollOffset(), 0);
    // About half a second of stillness first: the clock moved 51 ms a pass.
    EXPECT_GE(changes.front().pass, 9);
    // Nine passes of 51 ms are 459 ms, so no change may come earlier than that, and the first must
    // be a move by a single pixel.
    EXPECT_EQ(changes.front().offset, 1);

    // One pixel a tick until a whole line went, then the text loses its first line.
    std::string shown = longQuestion();
    int32_t lines = 0;
    // The offset the next record should show. With a line height of 12, say, the records must run
    // 1 to 12 and then 0, at which point this stands at 13.
    int32_t expectOffset = 1;
    for (const Seen& seen : changes) {
        if (seen.offset == 0) {
            EXPECT_EQ(expectOffset, lineHeight + 1) << "a line moves its whole height first";
            // Also guards the subtraction below: the lengths are unsigned, and a text longer than
            // the last would wrap round.
            ASSERT_LT(seen.text.size(), shown.size());
            // What remains must be the exact end of the previous text, so a line is taken off the
            // front and nothing else is altered.
            EXPECT_EQ(shown.substr(shown.size() - seen.text.size()), seen.text) << "the front of the text goes";
            shown = seen.text;
            ++lines;
            expectOffset = 1;
        } else {
            EXPECT_EQ(seen.offset, expectOffset);
            ++expectOffset;
        }
    }
    EXPECT_GE(lines, 2);
    // Together with the extra passes watched above, this shows that the scrolling stops for good
    // once the rest fits.
    EXPECT_LE(changes.back().pass, fittedAt) << "nothing moves after the rest fits";
}

}  // namespace
