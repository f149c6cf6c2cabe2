// Escape in the running game while the mouse button is held: the widget that
// holds the press lets go of it itself, so that once the button comes up
// nothing stays carried, outlined, pressed or repeating, and the next press
// works as the first. Escape also gives up the macro waiting for its target,
// and its palette button shows it at once.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/app/advisor.h"
#include "game/character/hands.h"
#include "game/core/character_record.h"
#include "game/items/container_dialogs.h"
#include "game/items/drag_item.h"
#include "game/macros/macro_dialogs.h"
#include "game/macros/macro_palette.h"
#include "tests/game/wired_game.h"
#include "toolkit/scroll_bar.h"
#include "toolkit/scroll_box.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/window.h"
#include "toolkit/window_board.h"
#include "tools/data_maker/item_pictures.h"

namespace {

using gametest::Letters;
using gametest::sent;

constexpr int32_t kAttackMacro = 1;
constexpr int32_t kStatsMacro = 4;
constexpr int32_t kGiveMacro = 18;

class EscapeKeyTest : public gametest::WiredGameTest {
protected:
    // Room beside the main window for the windows the cases open.
    EscapeKeyTest() {
        screenWidth = 1024;
        screenHeight = 768;
    }
    void SetUp() override {
        WiredGameTest::SetUp();
        start();
        // The demo's system macros, on the palette and in the macro list.
        nameCharacter("Hero");
        // No tip comes up where the pointer rests between the steps.
        g_Toolkit.toolTipsOn = 0;
        sent.clear();
    }

    void escape() {
        typeChar(27, 0x01);
        runApplicationPasses(1);
    }
    // What the window shows, every pixel.
    static std::vector<uint8_t> shown() { return apptest::WindowCapture().image.pixels; }
    static bool grabHeld() { return theEventMgr()->GrabActive() != 0; }

    MacroButton* paletteButton(int32_t macro) {
        for (MacroButton* button : game->macroPalette->buttons)
            if (button->macroIndex == macro) return button;
        return nullptr;
    }
};

// A press held on each kind of widget that takes one, Escape, and the button
// let go away from where it went down: the carried item is back in its hand
// and a new press carries it again, the window stands where it stood with
// no outline left, the rows button and the palette's Stats button are up
// and did nothing, the knob stands at the list's value and the arrow's
// repeat is over.
TEST_F(EscapeKeyTest, EscapeEndsAPressThroughTheWidgetHoldingIt) {
    feed(Letters().text("f").b({0x22}).word(datamaker::kItemBread));
    dHand* hand = record().leftHand;
    ASSERT_EQ(hand->itemCode, datamaker::kItemBread);

    g_Preferences.record.sackDialog = PreferencesPoint{620, 330};
    openSackDialog(items());
    SackDialog* sack = sackDialogOf(items());
    ASSERT_NE(sack, nullptr);
    ASSERT_NE(sack->rowButton, nullptr);
    ChooseMacro* chooser = openChooseMacro();
    runApplicationPasses(2);
    GwScrollBox* list = chooser->list;
    GwScrollBar* bar = list->verticalBar;
    ASSERT_GT(bar->maximum, 2);
    MacroButton* stats = paletteButton(kStatsMacro);
    ASSERT_NE(stats, nullptr);
    GwWindow* sackWindow = sack->shell->window;
    auto* sackBoard = static_cast<GwWindowBoard*>(sackWindow->children.First());
    const GwRect sackFrame = screenRect(sackWindow);
    // On the title bar, left of its title and clear of its buttons.
    const GwPoint title{int16_t(sackFrame.left + 8), int16_t(sackFrame.top + 6)};

    const auto listIdleAt = [&](int32_t value) {
        EXPECT_EQ(bar->value, value);
        EXPECT_EQ(bar->knob->dragging, 0);
        expectKnobAtAndBoxAsDrawn(bar, list, value);
    };
    struct Case {
        const char* name;
        GwWidget* widget;
        std::function<GwPoint()> pressAt;
        GwPoint heldMove;  // while the button is down, before Escape
        bool unchanged;    // the window shows what it showed before the press
        std::function<void()> expectIdle;
    };
    const Case cases[] = {
        {"an item carried from a hand", hand, [&] { return screenCentre(hand); }, GwPoint{-200, -150}, true,
         [&] {
             EXPECT_EQ(g_DragState.dragSource, nullptr);
             const GwPoint at = screenCentre(hand);
             moveMouse(at.x, at.y);
             pressMouse(at.x, at.y);
             runApplicationPasses(1);
             EXPECT_EQ(g_DragState.dragSource, hand) << "a new press carries it again";
             escape();
             releaseMouse(at.x, at.y);
             runApplicationPasses(1);
             EXPECT_EQ(g_DragState.dragSource, nullptr);
         }},
        {"the sack window's title", sack->shell, [&] { return title; }, GwPoint{60, 40}, true,
         [&] {
             EXPECT_EQ(sackBoard->dragging, 0);
             EXPECT_EQ(screenRect(sackWindow), sackFrame);
         }},
        {"the sack's rows button", sack->rowButton, [&] { return screenCentre(sack->rowButton); }, GwPoint{0, 0}, true,
         [&] { EXPECT_EQ(sack->grid->lineCount, 6) << "no click"; }},
        {"the palette's Stats button", stats, [&] { return screenCentre(stats); }, GwPoint{0, 0}, true,
         [&] { EXPECT_EQ(record().statsShell, nullptr) << "no click"; }},
        {"the macro list's knob", bar, [&] { return screenCentre(bar->knob); }, GwPoint{0, 30}, false,
         [&] {
             EXPECT_GT(bar->value, 0) << "the list followed the drag";
             listIdleAt(bar->value);
             bar->SetValue(0);
             runApplicationPasses(1);
         }},
        {"the macro list's held arrow", bar, [&] { return screenCentre(bar->forwardArrow); }, GwPoint{0, 0}, false,
         [&] {
             advance(2000);
             listIdleAt(1);
             bar->SetValue(0);
             runApplicationPasses(1);
         }},
    };
    // Attack, chosen from the start, is given up, and with the pointer away
    // the menu bar hides itself: neither changes the screen during a case.
    escape();
    moveMouse(900, 100);
    advance(5000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Out of the double-click time of the last case.
        advance(2000);
        sent.clear();
        // The press raises its window first: that change is not what is compared.
        c.widget->TopShell()->window->SetActive();
        runApplicationPasses(1);
        const std::vector<uint8_t> before = shown();
        const GwPoint at = c.pressAt();
        moveMouse(at.x, at.y);
        runApplicationPasses(1);
        pressMouse(at.x, at.y);
        runApplicationPasses(1);
        ASSERT_TRUE(grabHeld());
        const GwPoint held{int16_t(at.x + c.heldMove.x), int16_t(at.y + c.heldMove.y)};
        moveMouse(held.x, held.y);
        runApplicationPasses(1);
        escape();
        EXPECT_FALSE(grabHeld());

        // Let go off the widget, then back over it: neither is a click.
        const GwPoint away{int16_t(held.x), int16_t(held.y + 60)};
        moveMouse(away.x, away.y);
        runApplicationPasses(1);
        releaseMouse(away.x, away.y);
        runApplicationPasses(1);
        moveMouse(at.x, at.y);
        runApplicationPasses(1);
        EXPECT_FALSE(grabHeld());
        c.expectIdle();
        EXPECT_TRUE(sent.empty());
        if (c.unchanged) EXPECT_TRUE(shown() == before) << "nothing left pressed, carried or outlined";
    }
    playerClick(screenCentre(gametest::findButton(chooser->dialog->shell, "Ok")));
}

// Give or Attack chosen on the palette waits for its target; Escape gives it
// up, and its button is drawn up at once, as when another button is chosen.
TEST_F(EscapeKeyTest, EscapeDrawsTheWaitingMacrosButtonUp) {
    MacroButton* attack = paletteButton(kAttackMacro);
    MacroButton* give = paletteButton(kGiveMacro);
    ASSERT_NE(attack, nullptr);
    ASSERT_NE(give, nullptr);
    const auto clickButton = [this](MacroButton* button) {
        const GwPoint at = screenCentre(button);
        moveMouse(at.x, at.y);
        playerClick(at);
        // Away, so that the pointer's passing leaves no look of its own.
        moveMouse(at.x, at.y - 200);
        runApplicationPasses(1);
    };
    // Each button's look while the other one waits.
    clickButton(give);
    const std::vector<uint32_t> attackUp = pixelsOf(attack);
    clickButton(attack);
    const std::vector<uint32_t> giveUp = pixelsOf(give);

    const struct {
        const char* name;
        MacroButton* button;
        int32_t macro;
        const std::vector<uint32_t>& up;
    } cases[] = {{"Give", give, kGiveMacro, giveUp}, {"Attack", attack, kAttackMacro, attackUp}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clickButton(c.button);
        ASSERT_EQ(g_MacroStore.selectedMacro, c.macro);
        ASSERT_TRUE(pixelsOf(c.button) != c.up) << "drawn pressed while it waits";
        escape();
        EXPECT_EQ(g_MacroStore.selectedMacro, -1);
        EXPECT_TRUE(pixelsOf(c.button) == c.up) << "drawn up";
    }
    EXPECT_TRUE(sent.empty());
}

// A notice that comes up while the palette's Stats button is held takes the
// keyboard, and Escape there sends the notice away; it also lets the press
// go, as in the main window, so the button let go of does nothing.
TEST_F(EscapeKeyTest, EscapeInANoticeThatCameUpDuringAPressEndsThePress) {
    MacroButton* stats = paletteButton(kStatsMacro);
    ASSERT_NE(stats, nullptr);
    const GwPoint at = screenCentre(stats);
    moveMouse(at.x, at.y);
    pressMouse(at.x, at.y);
    runApplicationPasses(1);
    ASSERT_EQ(theEventMgr()->TopGrab(), stats);
    // "Your hands are full", on a board a key sends away.
    feed(Letters().text("6").word(3));
    Advisor& advisor = *game->advisor;
    ASSERT_TRUE(advisor.showingMessage());
    ASSERT_EQ(activeWindow(), advisor.boardShell()->window);

    escape();
    EXPECT_FALSE(advisor.isOpen());
    EXPECT_FALSE(grabHeld());
    releaseMouse(at.x, at.y);
    runApplicationPasses(1);
    EXPECT_EQ(record().statsShell, nullptr) << "no click";
    EXPECT_TRUE(sent.empty());
}

}  // namespace
