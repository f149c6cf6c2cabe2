// Dialogs and the application object in the running toolkit: modal runs,
// the close box, the quit box, modeless dialogs that delete themselves,
// posted messages and the desktop.
#include "tests/toolkit/app_fixture.h"
#include "toolkit/dialog.h"
#include "toolkit/geometry_managers.h"
#include "toolkit/gw_font.h"
#include "toolkit/label_buttons.h"
#include "toolkit/shell.h"
#include "toolkit/window.h"

namespace {

using namespace apptest;

// The tests open real dialogs and answer them through simulated mouse and key input. A modal run
// blocks the test, so its answer comes from a function that runs inside the dialog's loop: the one
// handed to runDialog, or a work procedure.
class DialogTest : public AppTest {
public:
    // The widget's port is selected first because LocalToGlobal is given no port to convert from.
    // The port stays selected afterwards. Halves are cut off: edges 10 and 19 give 14.
    static GwPoint screenCentre(GwWidget* widget) {
        widget->SelectPort();
        GwRect r = widget->rect;
        r.LocalToGlobal();
        return GwPoint{int16_t((r.left + r.right) / 2), int16_t((r.top + r.bottom) / 2)};
    }
    // This just sends the input; the widget sees it when a later pass of a loop takes it from the
    // queue.
    void click(GwWidget* widget) {
        const GwPoint at = screenCentre(widget);
        clickMouse(at.x, at.y);
    }
};


TEST_F(DialogTest, ModalDialogsEndThroughTheirButtons) {
    TDialogStandard dialog("Modal");
    auto* ok = new GwPushButton("Ok", nullptr);
    ok->SetCallback(new TDialogOkCallBack(&dialog));
    dialog.Add(ok);
    // Starts at 1 so that the 0 checked below must have come from the run.
    int32_t answer = 1;
    ASSERT_TRUE(runDialog(dialog, -1, -1, 20, [&] {
        // The step can come before the shell is up and again after the dialog has ended, and the
        // button must be clicked in neither case.
        if (dialog.shell->IsShown() && !dialog.done) click(ok);
    }, &answer));
    EXPECT_EQ(answer, 0);
    // The result is the address of the widget that ended the dialog. The cast to GwWidget* comes
    // first so that the base pointer the callback receives is what gets compared.
    EXPECT_EQ(dialog.result, reinterpret_cast<intptr_t>(static_cast<GwWidget*>(ok)));
    EXPECT_FALSE(dialog.shell->IsShown());
    // It was modal and centred on the screen.
    EXPECT_EQ(dialog.shell->stackingLevel, kLevelModal);
}

TEST_F(DialogTest, RunIsRefusedWhileAGrabIsHeld) {
    TDialogStandard dialog("Refused");
    dialog.Add(new GwLabel("Nothing", systemFont()));
    // A value left over from before: a refused run still resets result to 0, but leaves done alone
    // and shows nothing.
    dialog.result = 5;
    GwWidget holder(1, 1);
    theEventMgr()->AddGrab(&holder);
    EXPECT_EQ(dialog.Run(-1, -1), -1);
    EXPECT_EQ(dialog.result, 0);
    EXPECT_EQ(dialog.done, 0);
    EXPECT_FALSE(dialog.shell->IsShown());
    theEventMgr()->RemoveGrab();
}

TEST_F(DialogTest, TheCloseBoxEndsTheDialogWithItsOwnIdentity) {
    TDialogStandard dialog("Closing");
    dialog.Add(new GwLabel("Close me", systemFont()));
    GwWidget* closeBox = nullptr;
    ASSERT_TRUE(runDialog(dialog, 100, 100, 20, [&] {
        // Until the shell has a window there is no frame to search, and once the button is found
        // it must not be clicked again.
        if (closeBox || !dialog.shell->window) return;
        // The only widget of the frame with a callback: the title bar's close button.
        closeBox = findWidget(dialog.shell->window, [](GwWidget* w) { return w->callback != nullptr; });
        if (closeBox) click(closeBox);
    }));
    ASSERT_NE(closeBox, nullptr);
    EXPECT_EQ(dialog.result, reinterpret_cast<intptr_t>(closeBox));
}

TEST_F(DialogTest, OkCallbacksRunTheChainedCallbackFirst) {
    std::vector<std::string> order;
    TDialog modal;
    TDialogOkCallBack ending(&modal, new FunctionCallBack([&](GwWidget*) {
        // The text records whether the dialog had already ended when the chained callback ran, so
        // a wrong order shows up as a different string.
        order.push_back(modal.done ? "chained after the end" : "chained");
    }));
    GwWidget source(1, 1);
    ending.Invoke(&source, nullptr);
    EXPECT_EQ(order, std::vector<std::string>{"chained"});
    EXPECT_EQ(modal.done, 1);
    EXPECT_EQ(modal.result, reinterpret_cast<intptr_t>(&source));

    TDialog plain;
    // Without a chained callback the dialog must still end.
    TDialogOkCallBack(&plain).Invoke(&source, nullptr);
    EXPECT_EQ(plain.done, 1);
}

TEST_F(DialogTest, AModelessDialogDeletesItselfFromItsOwnButton) {
    // Its Ok button deletes the dialog (and with it the button) while the
    // button's own callback runs; the suite runs under the address sanitizer.
    int chained = 0;
    // The test keeps no ownership: the dialog deletes itself, so neither it nor its buttons may be
    // touched after the passes below.
    auto* dialog = new GwDialog(0, 0, "Modeless");
    auto* ok = new GwPushButton("Ok", nullptr);
    ok->SetCallback(new dialogOkCallBack(dialog, nullptr));
    auto* cancel = new GwPushButton("Cancel", nullptr);
    // This callback lives on the stack, so dialogOkCallBack must run it without deleting it.
    FunctionCallBack counter([&](GwWidget*) { ++chained; });
    cancel->SetCallback(new dialogOkCallBack(dialog, &counter));
    auto* row = new GwRowColumn();
    row->Add(ok)->Add(cancel);
    dialog->Add(row);
    dialog->Popup(50, 50, nullptr);
    ASSERT_TRUE(dialog->shell->IsShown());
    // Counted with the dialog up; exactly one window fewer at the end shows that it was closed
    // once despite two clicks.
    const int32_t windows = windowStack().Count();

    click(cancel);
    click(ok);  // the same pass: the dialog goes once
    runApplicationPasses(2);
    EXPECT_EQ(chained, 1);
    EXPECT_EQ(windowStack().Count(), windows - 1);
}

TEST_F(DialogTest, TheQuitBox) {
    struct Case {
        const char* name;
        bool grabbed;
        std::function<void(DialogTest&, GwShell*)> answer;
        uint32_t stops;
    };
    const Case cases[] = {
        {"Enter is Yes", false, [](DialogTest& t, GwShell*) { t.typeChar(13, 0x1C); }, 1},
        {"No", false,
         [](DialogTest& t, GwShell* shell) {
             // The No button is told from Yes by having no accelerator key. The cast skips widgets
             // that are not push buttons.
             t.click(findWidget(shell, [](GwWidget* w) {
                 auto* button = dynamic_cast<GwPushButton*>(w);
                 return button && button->accelKey == 0;
             }));
         },
         0},
        {"under a grab nothing shows", true, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The Enter case leaves the flag at 1, which would spoil the check of the cases after it.
        application->stopFlag = 0;
        GwWidget holder(1, 1);
        if (c.grabbed) theEventMgr()->AddGrab(&holder);
        bool answered = false;
        int32_t idle = 0;
        // quitBox does not return until its box is closed, so the answer has to come from a work
        // procedure running inside the box's own loop. It waits for a modal shell to be active and
        // answers once.
        FunctionWorkProc answer([&] {
            GwShell* shell = ActiveClientShell();
            if (!answered && shell && shell->stackingLevel == kLevelModal) {
                answered = true;
                c.answer(*this, shell);
            }
            // A box nobody answers is closed with alt+F4.
            if (++idle == 30) pressKey(platform::VK_F1 + 3, 62, kAlt);
        });
        theEventMgr()->AddWorkProc(&answer);
        application->quitBox();
        theEventMgr()->RemoveWorkProc(&answer);
        if (c.grabbed) theEventMgr()->RemoveGrab();
        // Under a grab the box refuses to run, no modal shell appears and the empty answer
        // function is not called.
        EXPECT_EQ(answered, !c.grabbed);
        EXPECT_EQ(application->stopFlag.load(), c.stops);
    }
}

TEST_F(DialogTest, PostedMessagesReachTheApplication) {
    application->PostMessage(42);
    runApplicationPasses(2);
    // The posted number is not what arrives: 42 is received as 1.
    EXPECT_EQ(application->messages, std::vector<uint32_t>{1});
}

TEST_F(DialogTest, TheDesktopCoversTheScreenAtTheBottom) {
    ASSERT_NE(g_Toolkit.desktopHolder, nullptr);
    GwDesktopShell* desktop = g_Toolkit.desktopHolder->desktop;
    ASSERT_NE(desktop, nullptr);
    EXPECT_EQ(desktop->stackingLevel, kLevelBottom);
    EXPECT_TRUE(desktop->IsShown());
    EXPECT_EQ(desktop->WindowX(), 0);
    EXPECT_EQ(desktop->WindowY(), 0);
    EXPECT_EQ(desktop->rect.Width(), kScreenWidth);
    EXPECT_EQ(desktop->rect.Height(), kScreenHeight);
    // The last window of the stack is the lowest one.
    EXPECT_EQ(static_cast<GwWindow*>(windowStack().Last()), desktop->window);
    EXPECT_EQ(activeWindow(), nullptr);  // the desktop is never activated
    // The tile's own colours show (a 24-bit screen takes them from the file).
    EXPECT_EQ(screenPixel(0, 0), screenPixel(64, 64));
    // Equal pixels 64 apart fit a repeating tile, and a different one five rows down rules out a
    // plain fill.
    EXPECT_NE(screenPixel(0, 0), screenPixel(0, 5));
}

}  // namespace
