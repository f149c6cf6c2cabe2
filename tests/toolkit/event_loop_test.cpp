// The two event loops on a running toolkit: pointer tracking, routing of
// buttons (with grabs), keys (focus, Tab, accelerators) and the wheel, modal
// dialogs, the hot keys and screen captures, the hook, work procedures, and
// objects that go away in the middle of a pass.
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "frontend/frame_buffer.h"
#include "frontend/kernel_input.h"
#include "graphics/event_queue.h"
#include "graphics/pcx.h"
#include "platform/wake_signal.h"
#include "tests/toolkit/app_fixture.h"
#include "toolkit/composite.h"
#include "toolkit/dialog.h"
#include "toolkit/event.h"
#include "toolkit/event_mgr.h"
#include "toolkit/geometry_managers.h"
#include "toolkit/gw_font.h"
#include "toolkit/label_buttons.h"
#include "toolkit/shell.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/window.h"
#include "toolkit/window_decorations.h"

namespace {

using namespace apptest;
using Log = std::vector<std::string>;

// The text starts with a blank because callers put the widget's name in front of it: "a" and a
// press give "a press 120,115". These strings are what the tests compare, so a change here changes
// the expected logs.
std::string describe(const GwEvent* e) {
    char text[48];
    if (e->IsMouseMove()) {
        std::snprintf(text, sizeof text, " move %d,%d", e->x, e->y);
    } else if (e->IsButton()) {
        std::snprintf(text, sizeof text, " %s %d,%d", e->type & kEventPressed ? "press" : "release", e->x, e->y);
    } else if (e->IsKey()) {
        // Characters from 33 to 126 are printed as themselves. The blank, control characters and
        // function keys come out in hex, such as 0x09 for Tab and 0x83 for F4.
        if (e->key > ' ' && e->key < 127)
            std::snprintf(text, sizeof text, " key %c", char(e->key));
        else
            std::snprintf(text, sizeof text, " key 0x%02X", e->key);
    } else {
        std::snprintf(text, sizeof text, " type %d", e->type);
    }
    return text;
}

// A widget that logs what reaches it. Like a button it grabs on the press of
// the first button and lets go on its release; keys go to the widget base
// (accelerator and Tab). `then` runs last and may destroy the probe.
class Probe : public GwWidget {
public:
    // The position is relative to the parent. A probe at (10,10) in a scene shown at (100,100)
    // covers 110..149 by 110..129 on the screen.
    Probe(std::string name, Log& log, int16_t x, int16_t y, uint16_t width = 40, uint16_t height = 20)
        : GwWidget(width, height), name(std::move(name)), log(log) {
        rect.MoveTo(x, y);
    }

    // The order matters: the event is logged first, then the grab is changed, then the hook of the
    // test runs. A `then` on a press therefore already finds the grab held, and on a release finds
    // it gone.
    int32_t HandleEvent(GwEvent* event) override {
        log.push_back(name + describe(event));
        if (grabsOnPress && event->IsButton()) {
            if (event->Button1Pressed())
                theEventMgr()->AddGrab(this);
            else if (event->Button1Released())
                theEventMgr()->RemoveGrabsOf(this);
        }
        if (then) {
            // The action may delete this probe and with it the member it was called from, so a
            // copy on the stack is run. Nothing of the object may be touched after the call, hence
            // the plain return.
            auto action = then;
            action(this, event);
            return 0;
        }
        // Keys get the base class's answer, so Tab and accelerators work. Buttons get
        // buttonAnswer, where 0 takes the event and 1 lets it climb to the parent.
        if (event->IsKey()) return GwWidget::HandleEvent(event);
        return buttonAnswer;
    }
    void MouseEnter() override {
        log.push_back(name + " enter");
        GwWidget::MouseEnter();
    }
    void MouseLeave() override {
        log.push_back(name + " leave");
        GwWidget::MouseLeave();
    }

    std::string name;
    Log& log;
    bool grabsOnPress = true;
    int32_t buttonAnswer = 0;
    std::function<void(Probe*, GwEvent*)> then;
};

// A composite that logs the events that reach it, then acts as a composite.
class Panel : public GwComposite {
public:
    Panel(std::string name, Log& log, uint16_t width, uint16_t height)
        : GwComposite(width, height), name(std::move(name)), log(log) {}
    // Logging comes before the base call, so the panel's line stands ahead of those of the
    // children it offers a key to.
    int32_t HandleEvent(GwEvent* event) override {
        log.push_back(name + describe(event));
        return GwComposite::HandleEvent(event);
    }
    std::string name;
    Log& log;
};

// A work procedure that logs its name; `then` runs last and may delete it.
class LoggingWork : public GwWorkCallBack {
public:
    LoggingWork(std::string name, Log& log) : name(std::move(name)), log(log) {}
    void Run() override {
        log.push_back(name);
        if (then) {
            // Copied for the same reason as in the probe: the action may delete this procedure
            // while it runs.
            auto action = then;
            action();
        }
    }
    std::string name;
    Log& log;
    std::function<void()> then;
};

// A plain shell holding a panel of 200 x 100 with two probes, a at (10, 10)
// and b at (60, 10), shown at (x, y).
struct Scene {
    // The shell owns the panel and both probes. Once it is reset the three plain pointers below
    // dangle.
    std::unique_ptr<GwPlainShell> shell;
    Panel* panel = nullptr;
    Probe* a = nullptr;
    Probe* b = nullptr;

    Scene(Log& log, const std::string& prefix, int16_t x, int16_t y, uint32_t level = kLevelNormal)
        : shell(std::make_unique<GwPlainShell>()) {
        panel = new Panel(prefix + "panel", log, 200, 100);
        a = new Probe(prefix + "a", log, 10, 10);
        b = new Probe(prefix + "b", log, 60, 10);
        panel->AddChild(a);
        panel->AddChild(b);
        shell->AddChild(panel);
        // The level and all children are in place before the pop-up, which shows the window and
        // gives the first widget the focus.
        shell->stackingLevel = level;
        shell->Popup(x, y);
    }
};

// The usual pattern is to send input, run one pass and compare the log of what the widgets
// received. Input is queued when sent and delivered in the pass, so several messages sent before
// one pass test how that pass orders them.
class LoopTest : public AppTest {
protected:
    void pass() { runApplicationPasses(1); }
    Log log;
};

// --- Buttons and the pointer in the application loop.

TEST_F(LoopTest, APressDraggedOutAndBackIsReleasedToTheGrabHolderWithLeaveAndEnter) {
    Scene scene(log, "", 100, 100);
    moveMouse(120, 115);
    pass();
    EXPECT_EQ(log, (Log{"a enter"}));

    log.clear();
    pressMouse(120, 115);
    pass();
    EXPECT_EQ(log, (Log{"a press 120,115"}));
    // The grab also switches the queue's mask to tracking, which makes motion arrive as events.
    // The probe's log shows none before the press, just the enter.
    EXPECT_EQ(theEventMgr()->TopGrab(), scene.a);
    EXPECT_EQ(g_EventQueue.eventMask.load(), kEventMaskTracking);

    log.clear();
    moveMouse(400, 300);
    pass();
    EXPECT_EQ(log, (Log{"a leave", "a move 400,300"})) << "motion goes to the grab holder wherever it is";

    log.clear();
    moveMouse(125, 118);
    pass();
    EXPECT_EQ(log, (Log{"a enter", "a move 125,118"}));

    log.clear();
    // The pointer is followed first, so b is entered even while a holds the grab; the queued move
    // and release then both go to a.
    moveMouse(170, 115);  // over b
    releaseMouse(170, 115);
    pass();
    EXPECT_EQ(log, (Log{"a leave", "b enter", "a move 170,115", "a release 170,115"}))
        << "the release outside the holder still reaches it";
    EXPECT_EQ(theEventMgr()->TopGrab(), nullptr);
    EXPECT_EQ(g_EventQueue.eventMask.load(), kEventMaskIdle);

    log.clear();
    moveMouse(400, 300);
    pass();
    EXPECT_EQ(log, (Log{"b leave"})) << "without a grab motion is not even queued";
}

// A button let go of (or pressed) outside the window comes with its point
// pinned to the window's edge: it lies over nothing there. Without a grab no
// widget at the edge gets it; with one, only the holder does, itself.
TEST_F(LoopTest, AButtonOutsideTheWindowGoesToNoWidgetAtTheEdgeOnlyToTheGrabHolder) {
    // The shell's offset of -10 puts a at x = 0..39, so a point pinned to x = 0 falls on it.
    Scene scene(log, "", -10, 100);  // a at the screen's left edge
    // Without a grab of its own, a leaves the release outside with no holder to go to.
    scene.a->grabsOnPress = false;
    moveMouse(20, 115);
    pressMouse(20, 115);
    pass();
    EXPECT_EQ(log, (Log{"a enter", "a press 20,115"}));

    log.clear();
    moveMouse(-40, 115);
    releaseMouse(-40, 115);
    pass();
    EXPECT_EQ(log, (Log{"a leave"})) << "the release outside reaches nothing at the edge";

    // With a grab held, a press and a release outside are the holder's
    // alone; the window at the edge is not activated by the press.
    Scene other(log, "other ", 300, 300);
    ASSERT_EQ(activeWindow(), other.shell->window);
    // Added by hand before any press. The probe's press may add to it, and its release drops all
    // grabs of the probe, so the stack must end up empty.
    theEventMgr()->AddGrab(other.a);
    log.clear();
    // The last argument picks a button other than the first, so this press neither adds nor drops
    // a grab. That button stays down until the end of the test.
    pressMouse(320, 315, 1);
    moveMouse(-40, 115);
    pressMouse(-40, 115);
    releaseMouse(-40, 115);
    pass();
    // The pass first follows the pointer to where it is now, pinned at 0,115 over a. It then goes
    // through the queued records, taking the pointer to each button's own point before delivering
    // it, so a is left and the holder entered at 320,315.
    EXPECT_EQ(log, (Log{"a enter", "other a move 320,315", "a leave", "other a enter", "other a press 320,315",
                        "other a move 0,115", "other a leave", "other a press 0,115", "other a release 0,115"}));
    EXPECT_EQ(theEventMgr()->TopGrab(), nullptr);
    EXPECT_EQ(activeWindow(), other.shell->window) << "the window at the edge was not activated";
    releaseMouse(-40, 115, 1);
    pass();
}

TEST_F(LoopTest, AClickOnAWidgetWithHelpTakesItsTooltipDownFirst) {
    Scene scene(log, "", 100, 100);
    scene.a->EnableToolTip(7);
    scene.a->SetToolTipText(GwFontText("Tip", systemFont()));
    moveMouse(115, 115);
    pass();
    EXPECT_EQ(g_Toolkit.toolTipShell, nullptr);
    // The pass before this one starts the pointer's rest on the widget. The tip is due after 1001
    // milliseconds, which the test clock skips instead of waiting.
    advanceToolkitTestClock(1001);
    pass();
    ASSERT_NE(g_Toolkit.toolTipShell, nullptr) << "the pointer rested long enough";

    advanceToolkitTestClock(50);
    pressMouse(115, 115);
    pass();
    EXPECT_EQ(g_Toolkit.toolTipShell, nullptr);
    EXPECT_EQ(g_Toolkit.pointerEnterTime, 0u);
    // An exact comparison works because the test moves the clock itself. The press clears the
    // enter time and notes when the tip went.
    EXPECT_EQ(g_Toolkit.toolTipHideTime, toolkitMilliseconds());
    EXPECT_EQ(log, (Log{"a enter", "a press 115,115"}));
    releaseMouse(115, 115);
    pass();
}

// A tip shown for a widget goes once the pointer has left that widget, or
// with the widget, whatever became of the widget's tip or sensitivity in
// the meantime; else it would stand over what opens beneath it.
TEST_F(LoopTest, ATipGoesWithThePointersLeaveWhateverItsWidgetBecame) {
    // Each change breaks one condition the tip was shown under. The third leaves the pointer where
    // it is, so there the deletion alone must take the tip down.
    const std::vector<std::pair<std::string, std::function<void(Scene&)>>> changes = {
        {"its tip switched off, the pointer gone",
         [this](Scene& scene) {
             scene.a->EnableToolTip(0);
             moveMouse(400, 300);
         }},
        {"made insensitive, the pointer gone",
         [this](Scene& scene) {
             scene.a->SetSensitive(0);
             moveMouse(400, 300);
         }},
        {"made insensitive and deleted",
         [](Scene& scene) {
             scene.a->SetSensitive(0);
             scene.panel->RemoveChild(scene.a);
             delete scene.a;
             scene.a = nullptr;
         }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        Scene scene(log, "", 100, 100);
        scene.a->EnableToolTip(7);
        scene.a->SetToolTipText(GwFontText("Tip", systemFont()));
        moveMouse(115, 115);
        pass();
        advanceToolkitTestClock(1001);
        pass();
        ASSERT_NE(g_Toolkit.toolTipShell, nullptr) << "the pointer rested long enough";
        change(scene);
        pass();
        EXPECT_EQ(g_Toolkit.toolTipShell, nullptr);
        // Takes the pointer off the scene and lets time pass, so that the next round begins with a
        // new rest and is not affected by the tip that just went.
        moveMouse(400, 300);
        pass();
        advanceToolkitTestClock(1001);
    }
}

TEST_F(LoopTest, AFreshPressActivatesItsWindowAndAnUnclaimedPressWalksUpTheParents) {
    Scene lower(log, "lower ", 50, 50);
    Scene upper(log, "upper ", 300, 200);
    ASSERT_EQ(activeWindow(), upper.shell->window);
    // An answer of 1 leaves the button unclaimed, so the panel gets it next. The probe still grabs
    // on the press, which is why the release also starts at it before climbing.
    lower.a->buttonAnswer = 1;
    clickMouse(65, 65);
    pass();
    EXPECT_EQ(activeWindow(), lower.shell->window);
    EXPECT_EQ(log, (Log{"lower a enter", "lower a press 65,65", "lower panel press 65,65", "lower a release 65,65",
                        "lower panel release 65,65"}));
}

TEST_F(LoopTest, InsensitiveWidgetsTakeNoClicksButTheGrabHolderKeepsItsRelease) {
    Scene scene(log, "", 100, 100);
    // The hit test passes over the insensitive probe, so the panel behind it takes the click and b
    // is never entered.
    scene.b->sensitive = 0;
    clickMouse(170, 115);
    pass();
    EXPECT_EQ(log, (Log{"panel press 170,115", "panel release 170,115"}));

    // A holder that turns insensitive while pressed can still let go.
    log.clear();
    // The press comes while a is still sensitive and gives it the grab. The release then has to
    // follow the grab and not the sensitivity, or the grab would stay held for good.
    pressMouse(115, 115);
    pass();
    scene.a->sensitive = 0;
    releaseMouse(115, 115);
    pass();
    EXPECT_EQ(log, (Log{"a enter", "a press 115,115", "a release 115,115"}));
    EXPECT_EQ(theEventMgr()->TopGrab(), nullptr);
}

TEST_F(LoopTest, AWidgetDestroyedUnderAnotherGrabLeavesTheUpperGrabWorking) {
    Scene scene(log, "", 100, 100);
    auto other = std::make_unique<Scene>(log, "other ", 350, 100);
    pressMouse(115, 115);
    pass();
    ASSERT_EQ(theEventMgr()->TopGrab(), scene.a);
    // A pop-up of b's grabs over a's; then a goes with its whole shell.
    theEventMgr()->AddGrab(other->a);
    // Destroys the widget holding the lower of two grabs. Its entry must leave the stack while the
    // one above it keeps working.
    scene.shell.reset();
    EXPECT_EQ(theEventMgr()->TopGrab(), other->a);

    log.clear();
    // The point is where the destroyed probe was. The holder above gets the release and drops its
    // grabs, and a stale entry below would now come to the top.
    releaseMouse(115, 115);
    pass();
    EXPECT_EQ(log, (Log{"other a release 115,115"}));
    EXPECT_EQ(theEventMgr()->TopGrab(), nullptr) << "nothing of the destroyed widget is left on the stack";
    EXPECT_EQ(g_EventQueue.eventMask.load(), kEventMaskIdle);
}

TEST_F(LoopTest, AWidgetMayDestroyItsWholeShellInsideItsHandler) {
    // The events after it in the same pass find neither the widget nor its grab.
    for (bool onPress : {true, false}) {
        log.clear();
        auto scene = std::make_unique<Scene>(log, "", 100, 100);
        moveMouse(115, 115);
        pass();
        if (!onPress) {
            pressMouse(115, 115);
            pass();
            ASSERT_EQ(theEventMgr()->TopGrab(), scene->a);
        }
        // Resets the only owner of the shell from inside the probe's handler, so the loop returns
        // into a widget that no longer exists.
        scene->a->then = [&scene](Probe*, GwEvent*) { scene.reset(); };
        if (onPress) pressMouse(115, 115);
        // The remaining input is queued behind the event that destroys the shell and is handled in
        // the same pass. It must reach no probe, so the log ends with the destroying event in both
        // rounds.
        releaseMouse(115, 115);
        clickMouse(115, 115);
        pass();
        EXPECT_EQ(scene, nullptr);
        EXPECT_EQ(log, onPress ? (Log{"a enter", "a press 115,115"})
                               : (Log{"a enter", "a press 115,115", "a release 115,115"}));
        EXPECT_EQ(theEventMgr()->TopGrab(), nullptr);
        // Nothing of the destroyed shell is left under the pointer: the
        // buttons after it were taken over the desktop left there.
        GwWidget* under = theEventMgr()->pointerWidget;
        ASSERT_NE(under, nullptr);
        ASSERT_NE(under->GetShell(), nullptr);
        EXPECT_EQ(under->GetShell()->stackingLevel, kLevelBottom);
    }
}

TEST_F(LoopTest, AWidgetDeletedUnderThePointerTakesItsTooltipDown) {
    enum class Goes { alone, withItsShell };
    for (const Goes goes : {Goes::alone, Goes::withItsShell}) {
        SCOPED_TRACE(goes == Goes::alone ? "deleted alone" : "deleted with its shell");
        log.clear();
        Scene scene(log, "", 100, 100);
        Scene other(log, "other ", 350, 100);
        for (Probe* probe : {scene.a, other.a}) {
            probe->EnableToolTip(7);
            probe->SetToolTipText(GwFontText("Tip", systemFont()));
        }
        moveMouse(115, 115);
        pass();
        advanceToolkitTestClock(1001);
        pass();
        ASSERT_NE(g_Toolkit.toolTipShell, nullptr);

        // Deleted alone, the probe is still listed in its panel. The shell is destroyed at the end
        // of the round too, so the probe must have left that list or it would be deleted twice.
        if (goes == Goes::alone)
            delete scene.a;
        else
            scene.shell.reset();
        // Checked without a pass in between: the deletion itself has to take down the tip and
        // forget the widget under the pointer.
        EXPECT_EQ(g_Toolkit.toolTipShell, nullptr);
        EXPECT_EQ(theEventMgr()->pointerWidget, nullptr);

        // The next widget's tip is not blocked by the one that went.
        moveMouse(365, 115);
        pass();
        advanceToolkitTestClock(1001);
        pass();
        ASSERT_NE(g_Toolkit.toolTipShell, nullptr);
        moveMouse(5, 5);
        pass();
        EXPECT_EQ(g_Toolkit.toolTipShell, nullptr);
    }
}

TEST_F(LoopTest, AWindowClosedUnderThePointerOnItsFrameGivesTheNormalCursorBack) {
    for (const bool deleted : {false, true}) {
        SCOPED_TRACE(deleted ? "the shell deleted" : "the shell popped down");
        auto shell = std::make_unique<GwTitleShell>(0, 0, "Frame");
        shell->AddChild(new GwBulletinBoard(120, 80, 0));
        shell->PopupTitled(100, 100, nullptr);
        // The frame is made of border boxes told apart by their number; box 4 is the right edge.
        GwWidget* edge = findWidget(shell->window, [](GwWidget* w) {
            auto* box = dynamic_cast<GwBorderBox*>(w);
            return box && box->number == 4;
        });
        ASSERT_NE(edge, nullptr);
        const GwPoint onEdge = screenCentre(edge);
        moveMouse(onEdge.x, onEdge.y);
        pass();
        ASSERT_EQ(g_EventQueue.cursorStyle, 2) << "the right edge's resize cursor";

        if (deleted)
            shell.reset();
        else
            shell->Popdown();
        // The cursor goes back as soon as the shell goes, before any pass, and the pass that
        // follows must not bring the resize cursor back.
        EXPECT_EQ(g_EventQueue.cursorStyle, 0);
        pass();
        EXPECT_EQ(g_EventQueue.cursorStyle, 0);
    }
}

TEST_F(LoopTest, DeletionsAtThePassEndRunAfterTheWorkProceduresWhileTheSurfaceIsLocked) {
    // A plain pointer, because the scene is deleted by the deferred function and not by the test.
    auto* scene = new Scene(log, "", 100, 100);
    int32_t lockCountInDeleter = -1;
    scene->a->then = [&](Probe*, GwEvent* event) {
        // The handler also sees the press; the deletion must be asked for once, on the release.
        if (!event->Button1Released()) return;
        // The function runs after this handler has returned, so it may delete the scene along with
        // the probe that asked for it.
        theEventMgr()->DeleteAtPassEnd([&, scene] {
            log.push_back("deleted");
            lockCountInDeleter = g_SurfaceLockCount;
            delete scene;
        });
    };
    FunctionWorkProc work([&] { log.push_back("work"); });
    theEventMgr()->AddWorkProc(&work);
    clickMouse(115, 115);
    pass();
    theEventMgr()->RemoveWorkProc(&work);
    EXPECT_EQ(log, (Log{"a enter", "a press 115,115", "a release 115,115", "work", "deleted"}));
    // The surface is still locked once when the deletion runs, so it takes place before the pass
    // unlocks it.
    EXPECT_EQ(lockCountInDeleter, 1);
    GwWindow* under = WindowAt(gwgxPackPoint(115, 115));
    ASSERT_NE(under, nullptr);
    ASSERT_NE(under->GetClientShell(), nullptr);
    EXPECT_EQ(under->GetClientShell()->stackingLevel, kLevelBottom) << "only the desktop is left there";
}

// --- Keys in the application loop.

TEST_F(LoopTest, KeysFollowTheFocusTabAndAccelerators) {
    Scene scene(log, "", 100, 100);
    GwShell& shell = *scene.shell;
    ASSERT_EQ(shell.focusWidget, scene.a) << "the pop-up gives the first widget the focus";
    // Nothing but b answers to q, so each step shows whether the key got as far as b when another
    // widget had the focus.
    scene.b->SetAccelerator('q', 0);
    scene.b->SetCallback(new FunctionCallBack([this](GwWidget*) { log.push_back("b fired"); }));

    struct Step {
        const char* name;
        uint16_t character;
        uint8_t scanCode;
        uint32_t held;
        std::function<void()> before;
        Log expected;
        GwWidget* focusAfter;
    };
    // A key goes to the focus widget first, then to its parents. The panel offers it to its
    // sensitive children in order, so a sees an untaken key twice. Tab is taken by the focus
    // widget itself and gets no further.
    const Step steps[] = {
        {"a key nobody takes climbs to the panel, which offers it to its children",
         'z',
         0x2C,
         kNone,
         {},
         {"a key z", "panel key z", "a key z", "b key z"},
         scene.a},
        {"Tab", 9, 0x0F, kNone, {}, {"a key 0x09"}, scene.b},
        {"Shift+Tab", 9, 0x0F, kShift, {}, {"b key 0x09"}, scene.a},
        {"an accelerator of another widget",
         'q',
         0x10,
         kNone,
         {},
         {"a key q", "panel key q", "a key q", "b key q", "b fired"},
         scene.a},
        {"an accelerator needs its modifiers",
         'q',
         0x10,
         kAlt,
         {},
         {"a key q", "panel key q", "a key q", "b key q"},
         scene.a},
        {"an insensitive focus widget is passed over",
         'q',
         0x10,
         kNone,
         [&] { scene.a->sensitive = 0; },
         {"panel key q", "b key q", "b fired"},
         scene.a},
    };
    // The steps build on each other: Shift+Tab starts from the focus that Tab moved to b, and a
    // stays insensitive once the last step has made it so.
    for (const Step& step : steps) {
        log.clear();
        if (step.before) step.before();
        typeChar(step.character, step.scanCode, step.held);
        pass();
        EXPECT_EQ(log, step.expected) << step.name;
        EXPECT_EQ(shell.focusWidget, step.focusAfter) << step.name;
    }
}

// An application shell that logs the keys it is offered.
class LoggingApplicationShell : public GwApplicationShell {
public:
    explicit LoggingApplicationShell(Log& log) : log(log) {}
    // The answer 1 leaves every key untaken, and the base class is not called, so a logged key
    // marks the end of the way and nothing is done with it.
    int32_t HandleEvent(GwEvent* event) override {
        log.push_back("application" + describe(event));
        return 1;
    }
    Log& log;
};

TEST_F(LoopTest, KeysNobodyTakesGoToTheApplicationShell) {
    auto screen = std::make_unique<LoggingApplicationShell>(log);
    screen->AddChild(new Panel("screen", log, 300, 200));
    screen->PopupTitled(0, 0, "Screen");
    // Shown after the application shell, so its window is the active one and gets the key first.
    Scene scene(log, "", 350, 250);
    ASSERT_EQ(activeWindow(), scene.shell->window);

    typeChar('z', 0x2C);
    pass();
    EXPECT_EQ(log, (Log{"a key z", "panel key z", "a key z", "b key z", "application key z"}));

    // Its own window active, it is asked once.
    log.clear();
    screen->window->SetActive();
    // With no focus widget the key still reaches the panel before the shell is asked.
    screen->focusWidget = nullptr;
    typeChar('z', 0x2C);
    pass();
    EXPECT_EQ(log, (Log{"screen key z", "application key z"}));

    log.clear();
    ClearActiveWindow();
    typeChar('z', 0x2C);
    pass();
    EXPECT_EQ(log, (Log{"application key z"})) << "without an active window only the application shell is asked";

    log.clear();
    // An application shell that is not shown is not asked, although it still exists.
    screen->Popdown();
    typeChar('z', 0x2C);
    pass();
    EXPECT_TRUE(log.empty());
}

// --- Clicks right after the pointer comes back into the window.

// How a pointer that left the window comes back onto a point and clicks, as
// the window procedure gets it: the leave reported outside the client area
// (a captured pointer) or at its edge (an uncaptured one), then the press
// after a move onto the point or with none, each message on a pass of its
// own or all on one.
struct WayBackIn {
    const char* name;
    int16_t leaveX, leaveY;
    bool moveFirst;
    bool passEach;
};
// The four rows cover both places a leave can be reported, with and without a move before the
// press, and with the messages spread over passes or taken in one.
constexpr WayBackIn kWaysBackIn[] = {
    {"left outside, moved in", -40, -30, true, true},
    {"left at the edge, pressed with no move", 0, 0, false, true},
    {"left at the far edge, all on one pass", AppTest::kScreenWidth - 1, AppTest::kScreenHeight - 1, true, false},
    {"left outside, pressed with no move, all on one pass", 900, 700, false, false},
};
// Rounds follow each other directly, each starting where the last click left the pointer, so a
// click lost in any of them shows as a count below 12.
constexpr int kRoundsBackIn = 12;

class ClickBackInTest : public LoopTest {
protected:
    // The messages of one round, with a pass after each when `pass` is given.
    void comeBackAndClick(const WayBackIn& way, GwPoint at, const std::function<void()>& pass) {
        // A pass after each message lets the loop see the pointer at that stage. With an empty
        // `pass` the messages are just queued, and the caller's own loop has to work through them.
        auto step = [&](const std::function<void()>& send) {
            send();
            if (way.passEach && pass) pass();
        };
        step([&] { moveMouse(way.leaveX, way.leaveY); });
        if (way.moveFirst) step([&] { moveMouse(at.x, at.y); });
        // Without the move before it, the press itself is the first word of the pointer being back
        // inside.
        step([&] { pressMouse(at.x, at.y); });
        step([&] { releaseMouse(at.x, at.y); });
        if (!way.passEach && pass) pass();
    }
};

TEST_F(ClickBackInTest, EveryClickOnAButtonCountsInTheApplicationLoop) {
    int calls = 0;
    GwPlainShell shell;
    auto* button = new GwPushButton("Count", new FunctionCallBack([&](GwWidget*) { ++calls; }));
    shell.AddChild(button);
    shell.Popup(200, 150);
    const GwPoint at = screenCentre(button);
    // One button serves all rows, so a grab or pointer state left by one way back in would disturb
    // the next.
    for (const WayBackIn& way : kWaysBackIn) {
        SCOPED_TRACE(way.name);
        calls = 0;
        for (int round = 0; round < kRoundsBackIn; ++round) comeBackAndClick(way, at, [&] { pass(); });
        EXPECT_EQ(calls, kRoundsBackIn);
        EXPECT_EQ(theEventMgr()->TopGrab(), nullptr);
    }
}

TEST_F(ClickBackInTest, EveryClickOnAButtonCountsInAModalLoop) {
    for (const WayBackIn& way : kWaysBackIn) {
        SCOPED_TRACE(way.name);
        int calls = 0;
        TDialogStandard dialog("Counting");
        auto* button = new GwPushButton("Count", new FunctionCallBack([&](GwWidget*) { ++calls; }));
        dialog.Add(button);
        // A round of messages on each pass without events: in a modal loop
        // each event takes a pass of its own, with the pointer followed before it.
        int rounds = 0;
        // True means the dialog ended before the limit was reached; a run that hits the limit is
        // ended with kModalTimedOut as its result.
        const bool ended = runDialog(dialog, -1, -1, 4 * kRoundsBackIn, [&] {
            if (!dialog.shell->IsShown() || dialog.done) return;
            // This function runs on passes without events, so by now the clicks of the last round
            // have been handled and counted.
            if (rounds == kRoundsBackIn) {
                dialog.End(1);
                return;
            }
            ++rounds;
            comeBackAndClick(way, screenCentre(button), {});
        });
        EXPECT_TRUE(ended);
        EXPECT_EQ(calls, kRoundsBackIn);
        EXPECT_EQ(theEventMgr()->TopGrab(), nullptr);
    }
}

// --- Modal loops.

TEST_F(LoopTest, AModalLoopDropsClicksElsewhereButDeliversAnywhereToItsGrabHolder) {
    // A second window outside the dialog; its probes would log any click or motion that the modal
    // loop let through.
    Scene outer(log, "outer ", 20, 20);
    TDialog dialog;
    dialog.shell = new GwPlainShell();
    auto* panel = new Panel("dialog panel", log, 200, 100);
    auto* probe = new Probe("dialog probe", log, 10, 10);
    panel->AddChild(probe);
    dialog.shell->AddChild(panel);

    // One step on each pass without events, while the dialog runs at (300, 200).
    std::vector<std::function<void()>> steps = {
        [&] { clickMouse(35, 35); },    // on the outer window: dropped
        [&] { clickMouse(600, 450); },  // on the desktop: dropped
        [&] { pressMouse(315, 215); },  // on the dialog's probe
        [&] { moveMouse(35, 35); },     // over the outer window, the probe holding the grab
        [&] { releaseMouse(35, 35); },
        [&] { typeChar('z', 0x2C); },  // keys go to the dialog's focus
        [&] { pressKey(platform::VK_F1 + 3, 0x3E, kAlt); },
    };
    size_t next = 0;
    // One step for each pass without events means that the input of one step is used up before the
    // next is sent. No step ends the dialog directly: the alt+F4 sent last does.
    const bool ended = runDialog(dialog, 300, 200, 20, [&] {
        if (next < steps.size()) steps[next++]();
    });
    EXPECT_TRUE(ended);
    EXPECT_EQ(dialog.result, 0);
    // The two clicks outside leave no trace. The move and release over the outer window do reach
    // the probe, since it holds the grab. F4 is offered to the widgets, as key 0x83, even though
    // it also ends the dialog.
    EXPECT_EQ(log,
              (Log{"dialog probe enter", "dialog probe press 315,215", "dialog probe leave", "dialog probe move 35,35",
                   "dialog probe release 35,35", "dialog probe key z", "dialog panel key z", "dialog probe key z",
                   "dialog probe key 0x83", "dialog panel key 0x83", "dialog probe key 0x83"}));
    EXPECT_EQ(theEventMgr()->TopGrab(), nullptr);
    EXPECT_FALSE(dialog.shell->IsShown());
}

TEST_F(LoopTest, ADialogRefusesToRunWhileAGrabIsHeld) {
    Scene scene(log, "", 100, 100);
    TDialog dialog;
    dialog.shell = new GwPlainShell();
    dialog.shell->AddChild(new Probe("dialog", log, 0, 0));
    int32_t runResult = 0;
    // Runs on the press and again on the release. The probe changes its grab before calling this,
    // so the first try finds its own grab held and is refused with -1, and the second finds none.
    scene.a->then = [&](Probe*, GwEvent* event) {
        if (event->IsButton()) runDialog(dialog, -1, -1, 3, {}, &runResult);
        log.push_back(runResult == -1 ? "refused" : "ran");
    };
    pressMouse(115, 115);
    pass();
    EXPECT_EQ(log, (Log{"a enter", "a press 115,115", "refused"}));
    EXPECT_EQ(dialog.done, 0);
    EXPECT_FALSE(dialog.shell->IsShown());

    log.clear();
    releaseMouse(115, 115);
    pass();
    // The dialog's loop tracks the pointer for its own shell only: a is left.
    EXPECT_EQ(log, (Log{"a release 115,115", "a leave", "ran"}));
    // Nothing ends the dialog from inside, so the run is stopped by its limit of 3.
    EXPECT_EQ(dialog.result, kModalTimedOut);
}

TEST_F(LoopTest, WorkProceduresKeepRunningInsideANestedModalLoop) {
    Scene scene(log, "", 100, 100);
    TDialog dialog;
    dialog.shell = new GwPlainShell();
    dialog.shell->AddChild(new Probe("dialog", log, 0, 0));
    bool inDialog = false;
    int32_t runsInDialog = 0;
    FunctionWorkProc heartbeat([&] {
        if (!inDialog) return;
        // Ends the dialog from its third run inside the modal loop. If work procedures stopped
        // during a nested loop, the dialog would stay up.
        if (++runsInDialog == 3) dialog.End(42);
    });
    theEventMgr()->AddWorkProc(&heartbeat);
    scene.a->then = [&](Probe*, GwEvent* event) {
        if (!event->Button1Released()) return;
        inDialog = true;
        // Blocks inside the probe's handler, and so inside a pass of the application loop, until
        // the heartbeat ends the dialog.
        dialog.Run(-1, -1);
        inDialog = false;
    };
    clickMouse(115, 115);
    const bool stopped = runApplicationUntil([&] { return dialog.done != 0; }, 5);
    theEventMgr()->RemoveWorkProc(&heartbeat);
    EXPECT_TRUE(stopped);
    EXPECT_EQ(runsInDialog, 3);
    EXPECT_EQ(dialog.result, 42);
    // The nested loop's locking must balance with that of the loop it runs in.
    EXPECT_EQ(g_SurfaceLockCount, 0);
}

// --- Hot keys.

struct HotKeyCase {
    // One key sent with alt held. `ends` tells whether it stops the loop and `captures` whether it
    // writes a screen capture.
    const char* name;
    bool modal;
    uint16_t character;  // 0: F4 as a key-down
    uint8_t scanCode;
    uint32_t hotKeysDisabled;
    bool ends;
    bool captures;
};

// Alt+F4 ends a modal loop even with the hot keys off and does not end the application loop. Alt+X
// ends either loop unless the hot keys are off. Captures are made in the modal loop alone, and
// there too only with the hot keys on.
const HotKeyCase kHotKeyCases[] = {
    {"modal alt+F4", true, 0, 0x3E, 0, true, false},
    {"modal alt+F4 with the hot keys off", true, 0, 0x3E, 1, true, false},
    {"modal alt+X", true, 'x', 0x2D, 0, true, false},
    {"modal alt+X with the hot keys off", true, 'x', 0x2D, 1, false, false},
    {"modal alt+C", true, 'c', 0x2E, 0, false, true},
    {"modal alt+C with the hot keys off", true, 'c', 0x2E, 1, false, false},
    {"application alt+X", false, 'x', 0x2D, 0, true, false},
    {"application alt+X with the hot keys off", false, 'x', 0x2D, 1, false, false},
    {"application alt+F4", false, 0, 0x3E, 0, false, false},
    {"application alt+C", false, 'c', 0x2E, 0, false, false},
};

TEST_F(LoopTest, HotKeysInEachLoop) {
    for (const HotKeyCase& c : kHotKeyCases) {
        // With the counter at 0 and no old file, a capture made in this case can have no other
        // name than cap0.pcx.
        std::filesystem::remove(folder / "cap0.pcx");
        g_Toolkit.captureCounter = 0;
        g_Toolkit.hotKeysDisabled = c.hotKeysDisabled;
        if (c.character)
            typeChar(c.character, c.scanCode, kAlt);
        else
            pressKey(platform::VK_F1 + 3, c.scanCode, kAlt);
        bool ended = false;
        if (c.modal) {
            TDialog dialog;
            dialog.shell = new GwPlainShell();
            dialog.shell->AddChild(new Probe("dialog", log, 0, 0));
            ended = runDialog(dialog, -1, -1, 3);
            if (ended) {
                EXPECT_EQ(dialog.result, 0) << c.name;
            }
        } else {
            runApplicationPasses(3);
            // Three passes are asked for, so a count of 1 means that the hot key stopped the loop.
            ended = lastPasses == 1;
        }
        EXPECT_EQ(ended, c.ends) << c.name;
        EXPECT_EQ(std::filesystem::exists(folder / "cap0.pcx"), c.captures) << c.name;
        // Throws away what the loop left queued, so a key of this case cannot act in the next one.
        takeQueued();
    }
    g_Toolkit.hotKeysDisabled = 0;
}

TEST_F(LoopTest, EachAltCWritesTheNextCaptureWithoutOverwritingAFile) {
    {
        // Takes the second name the counter will reach, so that the capture has to skip it.
        std::ofstream existing(folder / "cap1.pcx");
        existing << "kept";
    }
    TDialog dialog;
    dialog.shell = new GwPlainShell();
    dialog.shell->AddChild(new Probe("dialog", log, 0, 0));
    typeChar('c', 0x2E, kAlt);
    // The repeat count of 2 makes this one message stand for two key presses. With the one before,
    // three captures are due: cap0, then cap2 because cap1 exists, then cap3, which leaves the
    // counter at 4.
    send(platform::WM_SYSCHAR, 'c', keyBits(0x2E, true, false, 2));  // held: two repeats
    runDialog(dialog, -1, -1, 2);

    for (const char* name : {"cap0.pcx", "cap2.pcx", "cap3.pcx"}) {
        uint8_t header[kPcxHeaderSize] = {};
        uint16_t palette[256 * 3] = {};
        ASSERT_EQ(gwgxReadPCXInfo((folder / name).string().c_str(), header, palette), 1) << name;
        // Bytes 8 and 9 of a PCX header hold the last column and bytes 10 and 11 the last row, low
        // byte first. Both are inclusive, hence the size minus one.
        EXPECT_EQ(header[8] | header[9] << 8, kScreenWidth - 1) << name << ": the whole screen";
        EXPECT_EQ(header[10] | header[11] << 8, kScreenHeight - 1) << name;
    }
    std::ifstream kept(folder / "cap1.pcx");
    std::string text;
    kept >> text;
    EXPECT_EQ(text, "kept");
    EXPECT_FALSE(std::filesystem::exists(folder / "cap4.pcx"));
    EXPECT_EQ(g_Toolkit.captureCounter, 4);
}

// --- The hook, the wheel, work procedures, the stop flag.

TEST_F(LoopTest, TheHookSeesEachEventTwiceInBothLoopsAndMayConsumeIt) {
    // Static because the hook is set to a lambda without captures, which can reach these two but
    // no ordinary locals. They keep their values between rounds and are reset in each.
    static int32_t hookCalls = 0;
    static bool consume = false;
    for (bool modal : {false, true}) {
        for (bool consuming : {false, true}) {
            hookCalls = 0;
            consume = consuming;
            log.clear();
            // Answering 1 consumes the event. This happens on the second call, so the test shows
            // that the later look can still keep a key from its widget.
            theEventMgr()->hook = [](GwEvent*) -> int32_t { return ++hookCalls == 2 && consume ? 1 : 0; };
            Scene scene(log, "", 100, 100);
            if (modal) {
                TDialog dialog;
                dialog.shell = new GwPlainShell();
                dialog.shell->AddChild(new Probe("dialog", log, 0, 0));
                typeChar('z', 0x2C);
                runDialog(dialog, -1, -1, 2);
            } else {
                typeChar('z', 0x2C);
                pass();
            }
            // Taken out before the checks, so that the hook does not see the events of later
            // rounds or tests.
            theEventMgr()->hook = nullptr;
            EXPECT_EQ(hookCalls, 2) << (modal ? "modal" : "application") << (consuming ? ", consumed" : "");
            const std::string receiver = modal ? "dialog key z" : "a key z";
            const bool delivered = !log.empty() && log.front() == receiver;
            EXPECT_EQ(delivered, !consuming) << (modal ? "modal" : "application");
        }
    }
}

TEST_F(LoopTest, TheWheelDeltaReachesTheApplicationInBothLoops) {
    turnWheel(-2, 100, 100);
    pass();
    // Each step of the wheel counts as 3: -2 steps give -6, which as 16 bits is 0xFFFA, and the
    // single step below gives 3.
    EXPECT_EQ(application->messages, (std::vector<uint32_t>{0xFFFA}));

    TDialog dialog;
    dialog.shell = new GwPlainShell();
    dialog.shell->AddChild(new Probe("dialog", log, 0, 0));
    turnWheel(1, 100, 100);
    // The wheel's message reaches the application although a dialog is running, and the messages
    // received so far are kept in order.
    runDialog(dialog, -1, -1, 2);
    EXPECT_EQ(application->messages, (std::vector<uint32_t>{0xFFFA, 3}));

    application->PostMessage(0);
    pass();
    EXPECT_EQ(application->messages, (std::vector<uint32_t>{0xFFFA, 3, 1}));
}

TEST_F(LoopTest, AWorkProcedureThatRemovesItselfLeavesTheRestToTheNextPass) {
    LoggingWork first("first", log), third("third", log);
    auto* second = new LoggingWork("second", log);
    // Removes and deletes itself while the list is being walked. The walk stops there, so third
    // gets its first turn in the next pass, after first has run again.
    second->then = [second] {
        theEventMgr()->RemoveWorkProc(second);
        delete second;
    };
    theEventMgr()->AddWorkProc(&first);
    theEventMgr()->AddWorkProc(second);
    theEventMgr()->AddWorkProc(&third);
    runApplicationUntil([] { return true; });
    theEventMgr()->RemoveWorkProc(&first);
    theEventMgr()->RemoveWorkProc(&third);
    EXPECT_EQ(log, (Log{"first", "second", "first", "third"}));
    EXPECT_EQ(lastPasses, 1) << "the test's counter, last in the list, ran only in the second pass";
}

TEST_F(LoopTest, TheFirstPassShowsTheWholeBackBuffer) {
    // Written straight into the back buffer, with no drawing call that could report a changed
    // area. Both corners can reach the window only if the first pass copies everything.
    gwgxPortSetPixel(g_Graphics.screenPort, 3, 4, 0x123456);
    gwgxPortSetPixel(g_Graphics.screenPort, kScreenWidth - 1, kScreenHeight - 1, 0x654321);
    pass();
    EXPECT_EQ(windowPixel(3, 4), 0x123456u);
    EXPECT_EQ(windowPixel(kScreenWidth - 1, kScreenHeight - 1), 0x654321u);
    EXPECT_EQ(g_SurfaceLockCount, 0);
}

TEST_F(LoopTest, AStopFromAnotherThreadEndsTheLoopAtAPassEnd) {
    std::promise<void> looping;
    std::atomic<bool> stopped{false};
    std::atomic<int32_t> passesAfterStop{0};
    bool first = true;
    FunctionWorkProc heartbeat([&] {
        if (stopped) ++passesAfterStop;
        // A promise may be fulfilled once; setting it on a later pass would throw.
        if (first) {
            first = false;
            looping.set_value();
        }
    });
    theEventMgr()->AddWorkProc(&heartbeat);
    std::future<void> started = looping.get_future();
    std::thread uiThread([&] {
        // Waits for the first pass, so the stop arrives while the loop is running and not before
        // it starts.
        started.wait();
        ZYNRequestApplicationStop();
        stopped = true;
    });
    runApplicationLoop(application);
    uiThread.join();
    theEventMgr()->RemoveWorkProc(&heartbeat);
    EXPECT_EQ(application->stopFlag.load(), 1u);
    // A pass that saw `stopped` reads the flag, set before it, at its end.
    EXPECT_LE(passesAfterStop.load(), 1) << "the loop ended at the first pass end after the flag";
    EXPECT_EQ(g_SurfaceLockCount, 0) << "the last pass unlocked the surface";
}

// Closing the window while modal dialogs are up, one inside the other: the
// stop ends each as cancelled (result 0, whatever was asked of it), then the
// application loop; a dialog run once stopped returns at once.
TEST_F(LoopTest, AStopFromAnotherThreadEndsNestedModalLoopsAsCancelledAndThenTheApplicationLoop) {
    TDialog outer, inner, later;
    for (TDialog* dialog : {&outer, &inner, &later}) {
        dialog->shell = new GwPlainShell();
        dialog->shell->AddChild(new Probe("dialog", log, 0, 0));
    }
    std::promise<void> innerUp;
    bool opened = false, innerRunning = false;
    std::vector<std::pair<int32_t, intptr_t>> ended;  // Run's answer, the result
    // This procedure runs in all the nested loops. Its first turn opens the outer dialog and
    // blocks there; a later turn, from inside the inner loop, finds innerRunning set and tells the
    // other thread that both dialogs are up.
    FunctionWorkProc player([&] {
        if (innerRunning) {
            innerRunning = false;
            innerUp.set_value();
        }
        if (opened) return;
        opened = true;
        ASSERT_EQ(theEventMgr()->modalLoops, 0);
        FunctionWorkProc openInner([&] {
            // Also called from the inner dialog's own loop, where the shell is already shown and
            // must not be run a second time.
            if (!inner.shell->IsShown()) {
                EXPECT_EQ(theEventMgr()->modalLoops, 1) << "inside the outer dialog";
                innerRunning = true;
                const int32_t answer = inner.Run(-1, -1);
                ended.emplace_back(answer, inner.result);
            }
        });
        theEventMgr()->AddWorkProc(&openInner);
        const int32_t answer = outer.Run(-1, -1);
        ended.emplace_back(answer, outer.result);
        theEventMgr()->RemoveWorkProc(&openInner);
        // Runs after the stop, so it must return without showing its shell, but still as a
        // cancelled run with done set.
        const int32_t laterAnswer = later.Run(-1, -1);
        ended.emplace_back(laterAnswer, later.result);
        EXPECT_FALSE(later.shell->IsShown());
    });
    theEventMgr()->AddWorkProc(&player);
    std::future<void> up = innerUp.get_future();
    std::thread uiThread([&] {
        up.wait();
        ZYNRequestApplicationStop();
    });
    runApplicationLoop(application);
    uiThread.join();
    theEventMgr()->RemoveWorkProc(&player);
    // The entries are in the order the runs returned: the inner dialog, the outer one, then the
    // one started after the stop.
    EXPECT_EQ(ended, (std::vector<std::pair<int32_t, intptr_t>>{{0, 0}, {0, 0}, {0, 0}}));
    for (TDialog* dialog : {&outer, &inner, &later}) EXPECT_EQ(dialog->done, 1);
    EXPECT_EQ(theEventMgr()->modalLoops, 0);
    EXPECT_EQ(g_SurfaceLockCount, 0);
}

TEST_F(LoopTest, WaitingForInputReturnsAtOnceWhenARecordIsQueued) {
    // With a limit of 0 and nothing queued the wait answers 0 at once.
    EXPECT_EQ(gwgxWaitEvent(0), 0);
    std::thread uiThread([] { ZYNWheelEvent(3); });
    EXPECT_EQ(gwgxWaitEvent(60000), 1) << "the record stored by the other thread wakes the wait";
    uiThread.join();
    // Waiting does not take the record out, so this second wait finds it still there and returns;
    // takeQueued then removes the one record.
    waitForInput();
    EXPECT_EQ(takeQueued().size(), 1u);
}

// --- Sleeping between passes.

TEST_F(LoopTest, AnIdlePassSleepsAsLongAsTheListedProceduresAllow) {
    GwEventMgr& manager = *theEventMgr();
    const uint32_t now = toolkitMilliseconds();
    // The tooltip's procedure asks for a pass only while the pointer rests on a tip.
    EXPECT_FALSE(manager.AnyProcedurePolls());
    EXPECT_EQ(manager.TakeIdleWait(now), kLongestIdleWaitMilliseconds);
    // The wake time is a point on the clock, while the wait is a length: now + 300 seen from now
    // gives 300.
    manager.WakeBy(now + 300);
    EXPECT_EQ(manager.TakeIdleWait(now), 300);
    EXPECT_EQ(manager.TakeIdleWait(now), kLongestIdleWaitMilliseconds) << "a wait uses up the wake time";

    // One procedure that looks at the clock on every pass keeps every wait short.
    FunctionWorkProc polling([] {});
    manager.AddWorkProc(&polling);
    EXPECT_TRUE(manager.AnyProcedurePolls());
    EXPECT_EQ(manager.TakeIdleWait(now), kPollingWaitMilliseconds);
    manager.RemoveWorkProc(&polling);

    // The sockets asked for go to the next wait, each once.
    for (const platform::Socket socket : {7, 7, 9, int32_t(platform::kNoSocket)}) manager.WakeWhenReadable(socket);
    const std::span<const platform::Socket> taken = manager.TakeReadableSockets();
    EXPECT_EQ(std::vector<platform::Socket>(taken.begin(), taken.end()), (std::vector<platform::Socket>{7, 9}));
    EXPECT_TRUE(manager.TakeReadableSockets().empty());

    // A tip waits for the pointer's rest on its widget.
    Scene scene(log, "", 100, 100);
    scene.a->EnableToolTip(7);
    scene.a->SetToolTipText(GwFontText("Tip", systemFont()));
    moveMouse(115, 115);
    pass();
    // The large second argument keeps the usual limit from cutting the wait short, so the result
    // is the tip's own 1001 milliseconds, the same step the tooltip tests advance the clock by.
    EXPECT_EQ(manager.TakeIdleWait(toolkitMilliseconds(), INT32_MAX), 1001);
}

TEST_F(LoopTest, WhatASleepingLoopWaitsForRaisesItsWake) {
    // Each, done before the wait, ends a wait that has no limit at once.
    const std::vector<std::pair<std::string, std::function<void()>>> sources = {
        {"a queued record", [] { ZYNWheelEvent(120); }},
        {"a stop request", [] { ZYNRequestApplicationStop(); }},
        {"the pointer moving, which queues no record", [this] { moveMouse(300, 200); }},
    };
    for (const auto& [what, source] : sources) {
        SCOPED_TRACE(what);
        // Clears any wake left over from earlier input, so that the source under test is what ends
        // the wait.
        platform::IdleWake().Clear();
        source();
        // There is no time limit here: a source that failed to raise the wake would hang the test
        // instead of failing a check.
        platform::IdleWake().Wait(-1);
    }
    // Of the three sources the wheel alone leaves a record; the stop request and the move raise
    // the wake without one.
    EXPECT_EQ(takeQueued().size(), 1u);
    // The stop request above set the flag, and it must not be left standing.
    application->stopFlag = 0;
}

}  // namespace
