// Shells in the running toolkit: one child, focus on pop-up, pop-down,
// application shells, help mode and tooltips.
#include <string>

#include "tests/toolkit/app_fixture.h"
#include "toolkit/composite.h"
#include "toolkit/geometry_managers.h"
#include "toolkit/gw_font.h"
#include "toolkit/gw_port.h"
#include "toolkit/label_buttons.h"
#include "toolkit/shell.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/window.h"

namespace {

using namespace apptest;

class ShellTest : public AppTest {
protected:
    // The centre of a widget on the screen.
    static GwPoint screenCentre(GwWidget* widget) {
        widget->SelectPort();
        GwRect r = widget->rect;
        r.LocalToGlobal();
        return GwPoint{int16_t((r.left + r.right) / 2), int16_t((r.top + r.bottom) / 2)};
    }
};

// A plain widget of a given size that takes the focus.
GwWidget* field(uint16_t width = 20, uint16_t height = 10) { return new GwWidget(width, height); }

TEST_F(ShellTest, AShellHoldsOneChildAndTakesItsRect) {
    GwPlainShell shell;
    EXPECT_EQ(shell.GetShell(), &shell);
    auto* board = new GwBulletinBoard(50, 30, 0);
    shell.AddChild(board);
    EXPECT_EQ(shell.shell, nullptr);
    EXPECT_EQ(board->GetShell(), &shell);
    GwWidget second(5, 5);  // refused: it stays the caller's
    shell.AddChild(&second);
    EXPECT_EQ(second.parent, nullptr);
    EXPECT_EQ(shell.ChildCount(), 1);

    shell.rect = GwRect(3, 3, 200, 200);
    shell.Layout();
    EXPECT_EQ(shell.rect, GwRect(0, 0, 49, 29));
}

TEST_F(ShellTest, PopupGivesTheFocusUnlessTopmostAndPopdownForgetsIt) {
    auto* shell = new GwPlainShell();
    auto* board = new GwBulletinBoard(60, 40, 0);
    auto* first = field();
    auto* second = field();
    second->MoveTo(0, 20);
    board->Add(first)->Add(second);
    shell->AddChild(board);

    shell->Popup(10, 10);
    ASSERT_TRUE(shell->IsShown());
    EXPECT_EQ(shell->focusWidget, first);
    EXPECT_EQ(shell->WindowX(), 10);
    EXPECT_EQ(shell->WindowY(), 10);

    // A second pop-up first pops the shell down: one window, never two.
    const int32_t windows = windowStack().Count();
    shell->Popup(30, 30);
    EXPECT_EQ(windowStack().Count(), windows);
    EXPECT_EQ(shell->WindowX(), 30);

    shell->Popdown();
    EXPECT_FALSE(shell->IsShown());
    EXPECT_EQ(shell->focusWidget, nullptr);
    EXPECT_EQ(shell->window, nullptr);
    shell->Popdown();  // not shown: nothing

    shell->stackingLevel = kLevelTopmost;
    GwShell base;  // the base pop-up: a topmost shell gets no focus
    base.AddChild(field());
    base.stackingLevel = kLevelTopmost;
    base.Popup(0, 0);
    EXPECT_EQ(base.focusWidget, nullptr);
    base.Popdown();
    delete shell;
}

TEST_F(ShellTest, APoppedDownShellsPortIsNeitherLeftCurrentNorGivenBack) {
    // Drawn in after its window went, the port would paint over whatever
    // lies where the window was.
    GwPlainShell shell;
    shell.AddChild(new GwBulletinBoard(40, 20, 0));
    shell.Popup(10, 10);
    GwPlainShell other;
    other.AddChild(new GwBulletinBoard(40, 20, 0));
    other.Popup(100, 10);
    PortScope keep(&shell);
    {
        const PortScope scope(&other);
        shell.Popdown();
        EXPECT_NE(g_Graphics.currentPort, &shell.port);
    }
    EXPECT_EQ(g_Graphics.currentPort, g_Toolkit.displayPort);
    keep.Select(&other);
    other.Popdown();
    EXPECT_NE(g_Graphics.currentPort, &other.port);
}

TEST_F(ShellTest, ApplicationShellsAreForgottenOnPopdown) {
    GwApplicationShell first, later;
    first.AddChild(new GwBulletinBoard(40, 20, 0));
    later.AddChild(new GwBulletinBoard(40, 20, 0));
    first.PopupTitled(10, 10, "First");
    EXPECT_EQ(applicationShell(), &first);
    later.PopupTitled(100, 100, "Later");
    EXPECT_EQ(applicationShell(), &later);
    first.Popdown();  // even one popped up earlier clears it
    EXPECT_EQ(applicationShell(), nullptr);
    later.Popdown();
}

TEST_F(ShellTest, HelpModeEndsOnTheNextClickAndShowsHelpOnlyForAHelpNumber) {
    auto* shell = new GwPlainShell();
    auto* board = new GwBulletinBoard(80, 40, 0);
    auto* plain = field(30, 30);
    auto* helped = field(30, 30);
    helped->MoveTo(40, 0);
    helped->helpId = 77;
    board->Add(plain)->Add(helped);
    shell->AddChild(board);
    shell->Popup(50, 50);

    // A name the application recorded is the one shown, however long; without
    // one the default stands in.
    const std::string longName = std::string(40, 'x') + ".chm";
    struct Case {
        GwWidget* target;
        const char* recorded;  // null: the application names none
        std::string helpFile;
    };
    for (const Case& c :
         {Case{plain, nullptr, ""}, Case{helped, nullptr, "halvren.chm"}, Case{helped, longName.c_str(), longName}}) {
        if (c.recorded) application->SetHelpFile(c.recorded);
        g_HelpFile[0] = '\0';
        shell->EnterHelpMode();
        EXPECT_EQ(theEventMgr()->TopGrab(), shell);
        EXPECT_EQ(g_CurrentCursor.load(), platform::LoadCursor(nullptr, platform::IDC_HELP));
        const GwPoint at = screenCentre(c.target);
        clickMouse(at.x, at.y);
        runApplicationPasses(2);
        EXPECT_EQ(shell->helpMode, 0u);
        EXPECT_EQ(theEventMgr()->TopGrab(), nullptr);
        EXPECT_EQ(shell->grabExclusive, 0);
        EXPECT_EQ(g_CurrentCursor.load(), platform::LoadCursor(nullptr, platform::IDC_ARROW));
        EXPECT_EQ(std::string(g_HelpFile), c.helpFile);
    }
    delete shell;
}

// The click that ends help mode, pressed outside the window (the other
// button held) comes pinned to the window's edge: it asks about nothing,
// whatever widget lies at that edge.
TEST_F(ShellTest, HelpModeClickedOutsideTheWindowShowsNoHelpForTheWidgetAtTheEdge) {
    auto* shell = new GwPlainShell();
    auto* board = new GwBulletinBoard(80, 40, 0);
    auto* helped = field(30, 30);
    helped->helpId = 77;
    board->Add(helped);
    shell->AddChild(board);
    shell->Popup(0, 50);
    g_HelpFile[0] = '\0';
    shell->EnterHelpMode();
    const GwPoint at = screenCentre(helped);
    pressMouse(at.x, at.y, 1);
    moveMouse(-40, at.y);
    pressMouse(-40, at.y);
    runApplicationPasses(2);
    EXPECT_EQ(shell->helpMode, 0u);
    EXPECT_EQ(theEventMgr()->TopGrab(), nullptr);
    EXPECT_EQ(std::string(g_HelpFile), "");
    releaseMouse(-40, at.y);
    releaseMouse(-40, at.y, 1);
    runApplicationPasses(1);
    delete shell;
}

class ToolTipTest : public ShellTest {
protected:
    // A shell at (x, y) holding one widget of the size with a tooltip text.
    GwWidget* showTipped(int16_t x, int16_t y, uint16_t width, uint16_t height, const char* text = "A tip") {
        shell = new GwPlainShell();
        auto* board = new GwBulletinBoard(width, height, 0);
        tipped = new GwWidget(width, height);
        tipped->helpId = 1;
        tipped->SetToolTipText(GwFontText(text, systemFont()));
        board->AddChild(tipped);
        shell->AddChild(board);
        shell->Popup(x, y);
        return tipped;
    }
    void TearDown() override {
        HideToolTip();
        delete shell;
        AppTest::TearDown();
    }

    // The tip's label size, measured as the tip measures it.
    static GwRect tipRect() {
        GwShell* tip = g_Toolkit.toolTipShell;
        return GwRect(tip->WindowX(), tip->WindowY(), tip->WindowX() + tip->rect.Width() - 1,
                      tip->WindowY() + tip->rect.Height() - 1);
    }

    GwPlainShell* shell = nullptr;
    GwWidget* tipped = nullptr;
};

TEST_F(ToolTipTest, ATipWaitsForTheRestThenFollowsQuickly) {
    showTipped(100, 100, 40, 20);
    moveMouse(110, 110);
    runApplicationPasses(2);
    EXPECT_EQ(theEventMgr()->PointerWidget(), tipped);
    EXPECT_EQ(g_Toolkit.toolTipShell, nullptr);
    advanceToolkitTestClock(1000);
    runApplicationPasses(1);
    EXPECT_EQ(g_Toolkit.toolTipShell, nullptr);  // not before more than 1000 ms
    advanceToolkitTestClock(1);
    runApplicationPasses(1);
    ASSERT_NE(g_Toolkit.toolTipShell, nullptr);
    EXPECT_EQ(g_Toolkit.toolTipShell->stackingLevel, kLevelTopmost);
    EXPECT_EQ(g_Toolkit.toolTipShell->WindowX(), 105);
    EXPECT_EQ(g_Toolkit.toolTipShell->WindowY(), 122);

    // Leaving takes the tip down; coming back within 500 ms shows it at once.
    moveMouse(5, 5);
    runApplicationPasses(1);
    EXPECT_EQ(g_Toolkit.toolTipShell, nullptr);
    advanceToolkitTestClock(499);
    moveMouse(110, 110);
    runApplicationPasses(1);
    EXPECT_NE(g_Toolkit.toolTipShell, nullptr);

    // Without a help number there is never a tip.
    HideToolTip();
    tipped->helpId = 0;
    moveMouse(5, 5);
    runApplicationPasses(1);
    moveMouse(110, 110);
    runApplicationPasses(1);
    advanceToolkitTestClock(5000);
    runApplicationPasses(1);
    EXPECT_EQ(g_Toolkit.toolTipShell, nullptr);
}

TEST_F(ToolTipTest, TipsStayOnTheScreen) {
    // Near the right edge the tip ends 5 pixels left of the widget's right
    // edge; near the bottom it stands above the widget, clear of the pointer.
    showTipped(kScreenWidth - 30, kScreenHeight - 12, 30, 12);
    moveMouse(kScreenWidth - 20, kScreenHeight - 6);
    runApplicationPasses(1);
    advanceToolkitTestClock(2000);
    runApplicationPasses(1);
    ASSERT_NE(g_Toolkit.toolTipShell, nullptr);
    const GwRect tip = tipRect();
    // The label sits in a one-pixel shadow border.
    const int32_t labelWidth = tip.Width() - 2;
    EXPECT_EQ(tip.left, kScreenWidth - 1 - labelWidth - 5);
    EXPECT_EQ(tip.bottom, kScreenHeight - 12 - 3) << "as far above the widget as a tip below stands under it";
    // The pointer rests on and the tip stays.
    advanceToolkitTestClock(100);
    runApplicationPasses(2);
    EXPECT_NE(g_Toolkit.toolTipShell, nullptr);
}

// A tip longer than the room on the widget's right, and than the room on
// its left, still lies wholly on the screen; one wider than the screen
// shows its start.
TEST_F(ToolTipTest, LongTipsLieWhollyOnTheScreen) {
    const std::string longTip(90, 'w');    // 540 pixels of the widgets' font
    const std::string widerTip(120, 'w');  // wider than the screen
    struct Case {
        const char* name;
        int16_t x, y;
        uint16_t width, height;
        const std::string& text;
    };
    const Case cases[] = {
        // Placed before the widget's right edge it would start off the left edge.
        {"too little room on either side", 100, 100, 150, 20, longTip},
        {"near the right edge", kScreenWidth - 120, 100, 120, 20, longTip},
        {"in the bottom right corner", kScreenWidth - 60, kScreenHeight - 14, 60, 14, longTip},
        {"in the top left corner, a tall widget", 0, 0, 80, kScreenHeight, longTip},
        {"wider than the screen", 200, kScreenHeight - 14, 60, 14, widerTip},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        showTipped(c.x, c.y, c.width, c.height, c.text.c_str());
        moveMouse(int16_t(c.x + c.width / 2), int16_t(c.y + c.height / 2));
        runApplicationPasses(1);
        advanceToolkitTestClock(2000);
        runApplicationPasses(1);
        ASSERT_NE(g_Toolkit.toolTipShell, nullptr);
        const GwRect tip = tipRect();
        EXPECT_GE(tip.Width(), int32_t(c.text.size()) * 6) << "the whole text";
        EXPECT_GE(tip.left, 0);
        EXPECT_GE(tip.top, 0);
        EXPECT_LE(tip.bottom, kScreenHeight - 1);
        if (&c.text == &widerTip)
            EXPECT_EQ(tip.left, 0);
        else
            EXPECT_LE(tip.right, kScreenWidth - 1);
        // The tip's own pixels are on the screen where it says.
        const uint32_t back = paletteColour(128);
        EXPECT_EQ(screenPixel(tip.left + 1, tip.bottom - 1), back);
        HideToolTip();
        delete shell;
        shell = nullptr;
        moveMouse(kScreenWidth - 1, kScreenHeight - 1);
        advanceToolkitTestClock(1000);
        runApplicationPasses(1);
    }
}

}  // namespace
