// Push, check and radio buttons, the GwButton mix-in and picture buttons:
// their clicks, keys, focus, sizes and looks, radio and check boxes with
// their dialog data, and buttons deleted from inside their own callbacks.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "graphics/pen.h"
#include "tests/toolkit/button_fixture.h"
#include "toolkit/button.h"
#include "toolkit/choice_boxes.h"
#include "toolkit/class_records.h"
#include "toolkit/composite.h"
#include "toolkit/label_buttons.h"
#include "toolkit/pixmap.h"
#include "toolkit/resource_file.h"
#include "toolkit/shell.h"
#include "tools/data_maker/archive_writer.h"
#include "tools/data_maker/pictures.h"

namespace {

namespace fs = std::filesystem;
using Picture = std::vector<std::string>;

// The button kinds that share the click behaviour.
enum class Kind { Push, Check, Radio, Plain };

const char* nameOf(Kind kind) {
    switch (kind) {
        case Kind::Push:
            return "push";
        case Kind::Check:
            return "check";
        case Kind::Radio:
            return "radio";
        case Kind::Plain:
            return "GwButton";
    }
    // The switch above returns for each of the four kinds, so this is reached only by a value
    // outside the enumeration.
    return "?";
}

// Most cases loop over this list. A new kind needs an entry here and a case in nameOf and
// makeButton, or the loops pass it by.
constexpr Kind kKinds[] = {Kind::Push, Kind::Check, Kind::Radio, Kind::Plain};

// Makes a fresh button that belongs to the caller until it is added to a holder. Each kind needs a
// case: without one, w stays null and SetCallback is called through it. GwButton has no label, so
// the text is dropped for it.
GwWidget* makeButton(Kind kind, const char* text, GwCallBack* callback) {
    GwWidget* w = nullptr;
    switch (kind) {
        // The push button takes its callback in the constructor and so leaves early; the other
        // kinds get theirs through SetCallback below.
        case Kind::Push:
            return new GwPushButton(text, callback);
        case Kind::Check:
            w = new GwCheckButton(text);
            break;
        case Kind::Radio:
            w = new GwRadioButton(text);
            break;
        case Kind::Plain:
            w = new GwButton();
            break;
    }
    w->SetCallback(callback);
    return w;
}

// The pressed look: selected, or a radio button's on.
int32_t looksPressed(GwWidget* w) {
    if (auto* b = dynamic_cast<GwPushButton*>(w)) return b->selected;
    if (auto* b = dynamic_cast<GwCheckButton*>(w)) return b->selected;
    // on outlasts the click: a chosen radio button reads 1 here after its release, where the
    // others read selected.
    if (auto* b = dynamic_cast<GwRadioButton*>(w)) return b->on;
    if (auto* b = dynamic_cast<GwButton*>(w)) return b->selected;
    // Neither 0 nor 1, so a widget of another class fails the comparisons instead of passing for a
    // button at rest.
    return -1;
}

// Armed is kept apart from the look. After a press and a leave the look is 0, but coming back in
// restores it and a release then still counts, so the press has to be remembered elsewhere.
int32_t isArmed(GwWidget* w) {
    if (auto* b = dynamic_cast<GwPushButton*>(w)) return b->armed;
    if (auto* b = dynamic_cast<GwCheckButton*>(w)) return b->armed;
    if (auto* b = dynamic_cast<GwRadioButton*>(w)) return b->armed;
    if (auto* b = dynamic_cast<GwButton*>(w)) return b->armed;
    return -1;
}

// Runs an action that deletes the button (or what holds it, and the button
// with it) when invoked. The callback goes too, so the action is copied out
// first and nothing of the callback is touched afterwards.
class DeletingCallBack : public GwCallBack {
public:
    explicit DeletingCallBack(std::function<void()> action) : action(std::move(action)) {}
    void Invoke(GwWidget*, void*) override {
        const std::function<void()> run = action;
        run();
    }

    std::function<void()> action;
};

// Adds to the fixture what the button cases share: counting the grabs, driving a button with a
// script of steps, and searching the screen for a colour. DrawnButtonTest builds on it in turn.
class ButtonsTest : public ButtonTest {
protected:
    int grabCount() const {
        int n = 0;
        // The iterator starts on the first grab, so that one is counted before moving on. With
        // three grabs n goes 1, 2, 3 and Next then ends the loop; an empty list has no current
        // entry and returns 0 beforehand.
        PointerListIter it(manager->grabs);
        if (!it.Current()) return 0;
        do ++n;
        while (it.Next());
        return n;
    }

    // Runs a script of pointer steps on the button: P/R press and release
    // of the first button, p/r of the second, L/E leave and enter, x a press
    // of the first button elsewhere. Returns the HandleEvent results, '-'
    // for the notices.
    std::string run(GwWidget* w, const std::string& steps) {
        // The button words live in g_Toolkit and carry over between calls, so a run of "P" can be
        // finished by a later run of "R". Cases that need a clean start clear both words
        // themselves.
        std::string results;
        for (char step : steps) {
            GwEvent event;
            switch (step) {
                case 'P':
                    event = press();
                    break;
                case 'R':
                    event = release();
                    break;
                case 'p':
                    event = rightPress();
                    break;
                case 'r':
                    event = rightRelease();
                    break;
                case 'L':
                    // Leave and enter are direct calls, not events. They give no result, so a dash
                    // keeps the string aligned with the steps, and continue skips the HandleEvent
                    // below.
                    w->MouseLeave();
                    results += '-';
                    continue;
                case 'E':
                    w->MouseEnter();
                    results += '-';
                    continue;
                case 'x':  // the first button went down over another widget
                    // Only the button word changes; the widget hears nothing and no character is
                    // added. "xR" therefore yields a single result, and its release sees the first
                    // button going from down to up without the widget having been pressed.
                    g_Toolkit.currentButtons = uint16_t(g_Toolkit.currentButtons | 1);
                    continue;
            }
            // 0 means the widget took the event, 1 that it passes it on. The sum makes one digit,
            // which is enough for these two results.
            results += char('0' + w->HandleEvent(&event));
        }
        return results;
    }

    // The area holding the colour, as a rect; nullRect when none does.
    static GwRect inkBounds(uint32_t colour, const GwRect& area) {
        // Starts inside out: the first match pulls all four sides to itself. The display is 160 x
        // 100, so 1000 lies beyond any pixel, and a right side still at -1 means that nothing
        // matched, since even a match at x = 0 raises it to 0.
        GwRect r(1000, 1000, -1, -1);
        // Right and bottom belong to the rect, here and in the expected rects of the cases below:
        // a rect from 0 to 21 is 22 pixels wide.
        for (int32_t y = area.top; y <= area.bottom; ++y)
            for (int32_t x = area.left; x <= area.right; ++x)
                if (pixel(x, y) == colour) {
                    r.left = int16_t(std::min<int32_t>(r.left, x));
                    r.top = int16_t(std::min<int32_t>(r.top, y));
                    r.right = int16_t(std::max<int32_t>(r.right, x));
                    r.bottom = int16_t(std::max<int32_t>(r.bottom, y));
                }
        return r.right < 0 ? nullRect : r;
    }
};

TEST_F(ButtonsTest, ClicksCompleteOnlyOnAReleaseOverTheButton) {
    struct Case {
        const char* name;
        const char* steps;
        int clicks;
        const char* results;       // push, check and GwButton
        const char* radioResults;  // a release without a press passes on
    };
    // One character per step, x excepted. In "PprR" the press is taken (0), both events of the
    // second button pass on (1, 1) without disturbing the held first one, and the release is taken
    // and completes the click: "0110".
    const Case cases[] = {
        {"click", "PR", 1, "00", "00"},
        {"press, drag out, release", "PLR", 0, "0-0", "0-0"},
        {"press, out, back in, release", "PLER", 1, "0--0", "0--0"},
        {"out and in twice", "PLELER", 1, "0----0", "0----0"},
        {"release of a press made elsewhere", "xR", 0, "0", "1"},
        {"right button", "pr", 0, "11", "11"},
        {"right button while held", "PprR", 1, "0110", "0110"},
    };
    for (Kind kind : kKinds)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(nameOf(kind)) + ": " + c.name);
            // A row that ends in a release leaves the old button in previousButtons, so both words
            // are cleared before the next button is tried.
            g_Toolkit.previousButtons = g_Toolkit.currentButtons = 0;
            int calls = 0;
            GwWidget* seenWidget = nullptr;
            void* seenData = nullptr;
            // The callback goes with its button and writes to the locals above. The button is
            // declared last and so is destroyed first, while they still exist.
            std::unique_ptr<GwWidget> w(makeButton(kind, "OK", new CountingCallBack(&calls, &seenWidget, &seenData)));
            EXPECT_EQ(run(w.get(), c.steps), kind == Kind::Radio ? c.radioResults : c.results);
            EXPECT_EQ(calls, c.clicks);
            // A press takes a grab, and every script must have given it back by its end, even when
            // the release came outside and no click was made.
            EXPECT_EQ(topGrab(), nullptr);
            EXPECT_EQ(isArmed(w.get()), 0);
            if (c.clicks) {
                EXPECT_EQ(seenWidget, w.get());
                // Just the presence of callback data is checked, not what it points to.
                EXPECT_NE(seenData, nullptr);
            }
        }
}

TEST_F(ButtonsTest, ThePressedLookFollowsThePointerWhileArmed) {
    for (Kind kind : kKinds) {
        SCOPED_TRACE(nameOf(kind));
        int calls = 0;
        std::unique_ptr<GwWidget> w(makeButton(kind, "OK", new CountingCallBack(&calls)));
        // Not armed: entering and leaving change nothing.
        w->MouseEnter();
        w->MouseLeave();
        EXPECT_EQ(looksPressed(w.get()), 0);

        // The steps are made by hand instead of through run, because the look has to be read
        // between them.
        GwEvent down = press();
        EXPECT_EQ(w->HandleEvent(&down), 0);
        EXPECT_EQ(topGrab(), w.get());
        EXPECT_EQ(grabCount(), 1);
        EXPECT_EQ(isArmed(w.get()), 1);
        EXPECT_EQ(looksPressed(w.get()), 1);
        w->MouseLeave();
        EXPECT_EQ(looksPressed(w.get()), 0);
        w->MouseLeave();  // a second notice does not turn it back on
        EXPECT_EQ(looksPressed(w.get()), 0);
        w->MouseEnter();
        EXPECT_EQ(looksPressed(w.get()), 1);
        // The look is not checked after the release, because it differs by kind: a radio button
        // that was clicked stays on.
        GwEvent up = release();
        EXPECT_EQ(w->HandleEvent(&up), 0);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(grabCount(), 0);
    }
}

TEST_F(ButtonsTest, CheckButtonsFlipAndRadioButtonsStayOn) {
    GwCheckButton check("Sound");
    std::vector<int32_t> seen;
    struct Reader : GwCallBack {
        explicit Reader(std::vector<int32_t>* seen) : seen(seen) {}
        // The cast is sound as long as this callback is set on check buttons alone.
        void Invoke(GwWidget* w, void*) override { seen->push_back(static_cast<GwCheckButton*>(w)->IsOn()); }
        std::vector<int32_t>* seen;
    };
    check.SetCallback(new Reader(&seen));
    // Starting from off: the first click turns it on (1), the drag out makes no call, the next
    // click turns it off (0), and the one that goes out and comes back turns it on (1). Three
    // calls for four scripts.
    for (const char* steps : {"PR", "PLR", "PR", "PLER"}) run(&check, steps);
    // The callback reads the new state; a drag out changes nothing.
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 0, 1}));
    EXPECT_EQ(check.IsOn(), 1);

    int calls = 0;
    GwRadioButton radio("Loud");
    radio.SetCallback(new CountingCallBack(&calls));
    EXPECT_EQ(run(&radio, "PLR"), "0-0");
    EXPECT_EQ(radio.IsOn(), 0);
    EXPECT_EQ(run(&radio, "PR"), "00");
    EXPECT_EQ(radio.IsOn(), 1);
    // Chosen: presses pass on and take no grab.
    EXPECT_EQ(run(&radio, "PR"), "11");
    EXPECT_EQ(topGrab(), nullptr);
    EXPECT_EQ(radio.IsOn(), 1);
    EXPECT_EQ(calls, 1);
}

TEST_F(ButtonsTest, AcceleratorsFireOnKeyDownAndUpButNeverForKeyZero) {
    struct Case {
        const char* name;
        uint16_t accelKey;
        uint16_t accelModifiers;
        GwEvent event;
        int result;
        int calls;
    };
    // The key and the low four modifier bits must both match. 0x100 leaves 0 in those bits and so
    // matches an accelerator without modifiers, while a Control that was not asked for, or a
    // missing Alt, makes the button pass the key on.
    const Case cases[] = {
        {"key down", 'a', 0, key('a'), 0, 1},
        {"key up", 'a', 0, key('a', 0, kEventKeyUp), 0, 1},
        {"with its modifier", 'x', kModAlt, key('x', kModAlt), 0, 1},
        {"modifier bits above the low four", 'a', 0, key('a', 0x100), 0, 1},
        {"a modifier too many", 'a', 0, key('a', kModControl), 1, 0},
        {"its modifier missing", 'x', kModAlt, key('x'), 1, 0},
        {"another key", 'a', 0, key('b'), 1, 0},
        {"no accelerator, key 0", 0, 0, key(0), 1, 0},
        {"no accelerator, a key", 0, 0, key('a'), 1, 0},
        {"a mouse event", 'a', 0, mouse(kEventMoved, 0), 1, 0},
    };
    for (Kind kind : kKinds)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(nameOf(kind)) + ": " + c.name);
            int calls = 0;
            std::unique_ptr<GwWidget> w(makeButton(kind, "OK", new CountingCallBack(&calls)));
            // Key 0 stands for no accelerator. A plain comparison would find an event with key 0
            // equal to it, so the two rows without an accelerator make sure that such a button
            // never fires.
            w->SetAccelerator(c.accelKey, c.accelModifiers);
            // HandleEvent takes a pointer to a changeable event, and the table is const and used
            // again for the next kind, so it gets a copy.
            GwEvent event = c.event;
            EXPECT_EQ(w->HandleEvent(&event), c.result);
            EXPECT_EQ(calls, c.calls);
            // The accelerator does not draw the button pressed.
            EXPECT_EQ(looksPressed(w.get()), 0);
            EXPECT_EQ(topGrab(), nullptr);
        }

    // Without a callback the key is not taken.
    GwPushButton silent("OK", nullptr);
    silent.SetAccelerator('a', 0);
    GwEvent event = key('a');
    EXPECT_EQ(silent.HandleEvent(&event), 1);
}

TEST_F(ButtonsTest, InsensitiveButtonsTakeNoInput) {
    for (Kind kind : kKinds) {
        SCOPED_TRACE(nameOf(kind));
        int calls = 0;
        std::unique_ptr<GwWidget> w(makeButton(kind, "OK", new CountingCallBack(&calls)));
        // Without the accelerator the key below would be passed on anyway and prove nothing about
        // sensitivity.
        w->SetAccelerator('a', 0);
        w->SetSensitive(0);
        EXPECT_EQ(run(w.get(), "P"), "1");
        EXPECT_EQ(topGrab(), nullptr);
        for (GwEvent event : {key('a'), key(GwKey::Tab)}) EXPECT_EQ(w->HandleEvent(&event), 1);
        // Just the missing click counts here, so the result is dropped. The release also takes the
        // first button's bit out of the button word before the next kind is pressed.
        run(w.get(), "R");
        EXPECT_EQ(calls, 0);
    }
}

TEST_F(ButtonsTest, TabMovesTheFocusBothWaysAndIsTaken) {
    // Radio buttons are left out: they do not take the focus themselves, their box does.
    for (Kind kind : {Kind::Push, Kind::Check, Kind::Plain}) {
        SCOPED_TRACE(nameOf(kind));
        // The shell owns the holder and the holder its buttons, so the single delete at the end
        // frees them all.
        auto* shell = new GwPlainShell();
        auto* holder = new GwComposite();
        shell->AddChild(holder);
        GwWidget* buttons[3];
        for (GwWidget*& b : buttons) {
            b = makeButton(kind, "OK", nullptr);
            holder->AddChild(b);
        }
        shell->SetFocus(buttons[0]);

        struct Step {
            GwEvent event;
            int from;
            int to;
        };
        // The steps form one walk, each starting where the last one ended: 0, 1, 2 and round to 0,
        // then Shift+Tab at the first button, which stays put instead of going to the last, then
        // forward to 1 and back to 0.
        const Step steps[] = {
            {key(GwKey::Tab), 0, 1},
            {key(GwKey::Tab), 1, 2},
            {key(GwKey::Tab), 2, 0},  // round again from the shell
            {key(GwKey::Tab, kModRightShift), 0, 0},
            {key(GwKey::Tab), 0, 1},
            {key(GwKey::Tab, kModLeftShift), 1, 0},
        };
        for (const Step& s : steps) {
            GwEvent event = s.event;
            // Stops the case when the walk has gone astray, since later steps would send their
            // keys to a button without the focus.
            ASSERT_EQ(shell->focusWidget, buttons[s.from]);
            EXPECT_EQ(buttons[s.from]->HandleEvent(&event), 0);
            EXPECT_EQ(shell->focusWidget, buttons[s.to]) << s.from << " to " << s.to;
        }
        delete shell;
    }
}

TEST_F(ButtonsTest, APressMovesTheFocusToTheButtonOrItsRadioBox) {
    auto* shell = new GwPlainShell();
    auto* holder = new GwComposite();
    shell->AddChild(holder);
    auto* push = new GwPushButton("OK", nullptr);
    auto* check = new GwCheckButton("Sound");
    auto* plain = new GwButton();
    auto* box = new GwRadioBox();
    auto* radio = new GwRadioButton("Loud");
    box->AddChild(radio);
    for (GwWidget* w : std::initializer_list<GwWidget*>{push, check, plain, box}) holder->AddChild(w);

    struct Case {
        GwWidget* pressed;
        GwWidget* focus;
    };
    // GwButton presses leave the focus where it was.
    const Case cases[] = {{push, push}, {plain, push}, {check, check}, {radio, box}, {push, push}};
    // The order matters. The plain button comes straight after the push button, so the focus
    // staying on push shows that it was left alone, and the last row shows that the focus can also
    // leave the radio box again.
    for (const Case& c : cases) {
        run(c.pressed, "PR");
        EXPECT_EQ(shell->focusWidget, c.focus);
    }
    delete shell;
}

TEST_F(ButtonsTest, SizesInTheSystemFont) {
    const int32_t h = kFontHeight;
    // A push button is its text + 10 wide and the font + 8 high, the text 5 in and 4 down.
    GwPushButton ok("OK", nullptr);
    // "OK" is 2 x 6 = 12 wide, plus 10 makes 22, so the right side is 21. The height is 13 + 8 =
    // 21, hence a bottom of 20, or h + 7. The label covers the text alone: 5 to 16 across.
    EXPECT_EQ(ok.rect, GwRect(0, 0, 21, h + 7));
    EXPECT_EQ(ok.label.rect, GwRect(5, 4, 16, h + 3));
    // A null text counts as no width, which leaves just the 10 pixels round it: 0 to 9.
    GwPushButton empty(nullptr, nullptr);
    EXPECT_EQ(empty.rect, GwRect(0, 0, 9, h + 7));

    // Layout keeps the corner; moving carries the label.
    ok.MoveTo(30, 20);
    ok.Layout();
    EXPECT_EQ(ok.rect, GwRect(30, 20, 51, h + 27));
    EXPECT_EQ(ok.label.rect, GwRect(35, 24, 46, h + 23));
    ok.MoveBy(-30, -20);
    EXPECT_EQ(ok.label.rect, GwRect(5, 4, 16, h + 3));

    // SetSize fits the label into what the bevel, border and spacing leave.
    ok.SetSize(40, 30);
    EXPECT_EQ(ok.rect, GwRect(0, 0, 39, 29));
    // 40 - 2 x 5 leaves 30 pixels across, 5 to 34, and 30 - 2 x 4 leaves 22 down, 4 to 25.
    EXPECT_EQ(ok.label.rect, GwRect(5, 4, 34, 25));
    // 8 is less than the 10 that the sides need. The label keeps its corner and shrinks to one
    // pixel, so its right side never falls left of its left side.
    ok.SetSize(8, 8);
    EXPECT_EQ(ok.label.rect, GwRect(5, 4, 5, 4));

    // Check and radio buttons: the box (16) or dot (10) and a gap of 4 left
    // of a label of 5 x 6 + 6 by 13 + 4.
    GwCheckButton check("Sound");
    EXPECT_EQ(check.rect, GwRect(0, 0, 55, h + 3));
    EXPECT_EQ(check.label.rect, GwRect(20, 0, 55, h + 3));
    EXPECT_EQ(check.takesFocus, 1);
    GwRadioButton radio("Sound");
    EXPECT_EQ(radio.rect, GwRect(0, 0, 49, h + 3));
    EXPECT_EQ(radio.label.rect, GwRect(14, 0, 49, h + 3));
    // A radio button leaves the focus to its box, which has takesFocus set; a check button takes
    // it itself.
    EXPECT_EQ(radio.takesFocus, 0);

    // A label lower than the box is moved down by the difference.
    check.label.rect = GwRect(0, 0, 29, 9);
    // InitLayout works from the label's size and ignores where it was. The label is 30 x 10
    // against a box of 16, so it goes 16 - 10 = 6 down and 20 across, and the whole is 50 x 16.
    // For the radio button below it is 10 - 6 = 4 down and 14 across.
    check.InitLayout();
    EXPECT_EQ(check.rect, GwRect(0, 0, 49, 15));
    EXPECT_EQ(check.label.rect, GwRect(20, 6, 49, 15));
    radio.label.rect = GwRect(0, 0, 29, 5);
    radio.InitLayout();
    EXPECT_EQ(radio.rect, GwRect(0, 0, 43, 9));
    EXPECT_EQ(radio.label.rect, GwRect(14, 4, 43, 9));
}

TEST_F(ButtonsTest, CheckAndRadioSetSizeShareTheGrowthOut) {
    struct Case {
        const char* name;
        int32_t dw, dh;
        GwRect rect, label;
        // Half of the growth becomes spacing on both sides and an odd pixel goes to the right or
        // bottom margin. 5 wider gives 2 + 2 and 1 over, so the label moves from 20 to 22; 3
        // higher gives 1 + 1 and 1 over. A smaller size than the button's own is not applied.
        uint8_t spacingH, spacingV, marginRight, marginBottom;
    };
    const int32_t h = kFontHeight;
    // "Sound" is 56 x 17 with its label at (20, 0), 36 x 17.
    const Case cases[] = {
        {"5 wider", 5, 0, GwRect(0, 0, 60, h + 3), GwRect(22, 0, 57, h + 3), 2, 0, 1, 0},
        {"4 wider, 3 higher", 4, 3, GwRect(0, 0, 59, h + 6), GwRect(22, 1, 57, h + 4), 2, 1, 0, 1},
        {"smaller", -10, -5, GwRect(0, 0, 55, h + 3), GwRect(20, 0, 55, h + 3), 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GwCheckButton check("Sound");
        // Moved away on purpose: the expected rects start at (0, 0) because SetSize puts the
        // corner back there.
        check.MoveTo(10, 10);
        check.SetSize(uint16_t(56 + c.dw), uint16_t(h + 4 + c.dh));
        EXPECT_EQ(check.rect, c.rect);
        EXPECT_EQ(check.label.rect, c.label);
        EXPECT_EQ(check.spacingH, c.spacingH);
        EXPECT_EQ(check.spacingV, c.spacingV);
        EXPECT_EQ(check.marginRight, c.marginRight);
        EXPECT_EQ(check.marginBottom, c.marginBottom);
    }

    // A very wide cell saturates the spacing rather than wrapping it round.
    GwRadioButton radio("Sound");
    radio.SetSize(50 + 600, h + 4);
    EXPECT_EQ(radio.rect, GwRect(0, 0, 649, h + 3));
    // 600 spare pixels halve to 300, which would wrap round to 44 in a uint8_t, so the spacing
    // stops at 255. The rect still gets its full 650 pixels.
    EXPECT_EQ(radio.spacingH, 255);
}

TEST_F(ButtonsTest, PushButtonsLookRaisedAndSunken) {
    GwPushButton ok("OK", nullptr);
    ok.MoveTo(10, 10);
    ok.Draw(nullRect);
    const GwRect area(0, 0, 60, 40);
    // Raised: light top-left, dark bottom-right, the face in the back colour.
    EXPECT_EQ(pixel(10, 10), colourOf(kLight));
    EXPECT_EQ(pixel(10, 30), colourOf(kLight));
    EXPECT_EQ(pixel(31, 30), colourOf(kDark));
    // One below the top right corner, where the light and dark edges meet; the corner's own colour
    // is left open.
    EXPECT_EQ(pixel(31, 11), colourOf(kDark));
    EXPECT_EQ(pixel(11, 11), colourOf(kBack));
    EXPECT_EQ(pixel(9, 10), kPaper);
    EXPECT_EQ(pixel(32, 31), kPaper);
    const GwRect raisedInk = inkBounds(colourOf(kFore), area);
    // Without any ink the bounds would be nullRect, and the comparison with the sunken text
    // further down would mean nothing.
    ASSERT_NE(raisedInk, nullRect);
    // The text is centred in the label's rect.
    EXPECT_GE(raisedInk.left, ok.label.rect.left);
    EXPECT_LE(raisedInk.right, ok.label.rect.right);

    // Held down: sunken, the text a pixel right and down, the label put back.
    fillScreen(kPaper);
    const GwRect labelRect = ok.label.rect;
    // There is no call to Draw: the press itself has to repaint the button over the cleared
    // screen.
    run(&ok, "P");
    EXPECT_EQ(pixel(10, 10), colourOf(kDark));
    EXPECT_EQ(pixel(31, 30), colourOf(kLight));
    GwRect sunkenInk = inkBounds(colourOf(kFore), area);
    // Moved back by the one pixel the text sinks, the bounds must match the raised ones exactly,
    // so the text was shifted and not cut or stretched.
    sunkenInk.Offset(-1, -1);
    EXPECT_EQ(sunkenInk, raisedInk);
    // The shift is for drawing alone. If it stayed in the rect, the text would creep further with
    // each press.
    EXPECT_EQ(ok.label.rect, labelRect);
    run(&ok, "R");

    // Insensitive, the label is too, so its text is dimmed.
    ok.SetSensitive(0);
    // The label is a widget of its own with its own flag, so the button has to hand the change
    // down both ways.
    EXPECT_EQ(ok.label.sensitive, 0);
    ok.SetSensitive(1);
    EXPECT_EQ(ok.label.sensitive, 1);
}

TEST_F(ButtonsTest, CheckBoxesShowTheirMark) {
    GwCheckButton check("Sound");
    check.MoveTo(10, 10);
    check.Draw(nullRect);
    const std::map<uint32_t, char> legend = colours();
    // The label (17 high) is one pixel higher than the box: the box stays at the top.
    EXPECT_EQ(picture(10, 10, 16, 16, legend), (Picture{
                                                   "LLLLLLLLLLLLLLLL",
                                                   "L--------------D",
                                                   "L--------------D",
                                                   "L--------------D",
                                                   "L--------------D",
                                                   "L--------------D",
                                                   "L--------------D",
                                                   "L--------------D",
                                                   "L--------------D",
                                                   "L--------------D",
                                                   "L--------------D",
                                                   "L--------------D",
                                                   "L--------------D",
                                                   "L--------------D",
                                                   "L--------------D",
                                                   "LDDDDDDDDDDDDDDD",
                                               }));
    EXPECT_EQ(pixel(9, 10), kPaper);  // transparent round the box

    run(&check, "PR");
    check.Draw(nullRect);
    const Picture marked = picture(10, 10, 16, 16, legend);
    // A stroke down from the middle and up to the right, in colour 0 with
    // its twin in colour 255 a pixel to the left.
    EXPECT_EQ(marked, (Picture{
                          "LLLLLLLLLLLLLLLL",
                          "L--------------D",
                          "L--------------D",
                          "L-----------w#-D",
                          "L----------w#--D",
                          "L--ww#----w#---D",
                          "L--ww#---w#----D",
                          "L--ww#--w#-----D",
                          "L--ww#--w#-----D",
                          "L--ww#-w#------D",
                          "L--ww#w#-------D",
                          "L--www#--------D",
                          "L--ww#---------D",
                          "L--------------D",
                          "L--------------D",
                          "LDDDDDDDDDDDDDDD",
                      }));
    // The pen is back to normal afterwards.
    const GrafPort& port = *g_Graphics.currentPort;
    EXPECT_EQ(port.penWidth, 0);
    EXPECT_EQ(port.rasterOp, 0);
    EXPECT_EQ(port.penPattern, 1);

    // A label of 22 centres the box 3 pixels down.
    fillScreen(kPaper);
    GwCheckButton tall("Tall");
    tall.label.rect = GwRect(0, 0, 29, 21);
    // The label's rect was set by hand, so the layout has to be worked out again. (22 - 16) / 2 =
    // 3 puts the box on rows 3 to 18; for the 17 high label above, the half pixel is dropped and
    // the box starts at 0.
    tall.InitLayout();
    tall.Draw(nullRect);
    EXPECT_EQ(pixel(0, 2), kPaper);
    EXPECT_EQ(pixel(0, 3), colourOf(kLight));
    EXPECT_EQ(pixel(15, 18), colourOf(kDark));
}

TEST_F(ButtonsTest, RadioDotsLookPressedInAndDottedWhenOnAndShowTheFocus) {
    auto* shell = new GwPlainShell();
    auto* box = new GwRadioBox();
    auto* radio = new GwRadioButton("Loud");
    box->AddChild(radio);
    shell->AddChild(box);
    selectScreen();

    radio->MoveTo(10, 10);
    // The dot (10) is centred on the label (17): 3 down.
    const GwRect dot(10, 13, 19, 22);
    struct Case {
        int32_t on;
        int light, dark;
    };
    for (const Case& c : {Case{0, kLight, kDark}, Case{1, kDark, kLight}}) {
        fillScreen(kPaper);
        // Set directly instead of by a click, so that neither a grab nor a move of the focus
        // changes what is drawn.
        radio->on = c.on;
        radio->Draw(nullRect);
        EXPECT_EQ(pixel(dot.left, dot.top), colourOf(c.light)) << c.on;
        EXPECT_EQ(pixel(dot.right, dot.bottom), colourOf(c.dark)) << c.on;
        EXPECT_EQ(pixel(dot.left + 1, dot.top + 1), colourOf(kBack));
        EXPECT_EQ(pixel(dot.left, dot.top - 1), kPaper);
        // The dot in the middle, in the text colour, only while on.
        for (const GwPoint at : {GwPoint{13, 16}, GwPoint{16, 19}})
            EXPECT_EQ(pixel(at.x, at.y), colourOf(c.on ? radio->foreColor : kBack)) << c.on;
        // The middle dot covers 13 to 16 across and 16 to 19 down, as its two corners above show.
        // This pixel is diagonally next to it and keeps the back colour, so the dot is no larger.
        EXPECT_EQ(pixel(12, 15), colourOf(kBack)) << c.on;
    }

    // Only as its shell's focus widget does it frame its text, in colour 0.
    const GwRect frame = radio->label.TextRect();
    fillScreen(kPaper);
    radio->Draw(nullRect);
    const Picture unfocused = picture(0, 0, 80, 40, colours());
    // Set by hand, because a radio button does not take the focus itself and a press would give it
    // to the box.
    shell->focusWidget = radio;
    fillScreen(kPaper);
    radio->Draw(nullRect);
    const Picture focused = picture(0, 0, 80, 40, colours());
    int framePixels = 0;
    for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = 0; x < 80; ++x) {
            const char was = unfocused[size_t(y)][size_t(x)], now = focused[size_t(y)][size_t(x)];
            if (was == now) continue;
            const bool onEdge = x == frame.left || x == frame.right || y == frame.top || y == frame.bottom;
            // onEdge alone would accept the lines of the frame carried on across the whole screen;
            // Contains keeps them within the frame. Every pixel that changed has to pass both.
            EXPECT_TRUE(onEdge && frame.Contains(GwPoint{int16_t(x), int16_t(y)})) << x << "," << y;
            if (now == '#') ++framePixels;
        }
    // Two identical pictures would get through the loop without a complaint, so this makes sure
    // that a frame was really drawn.
    EXPECT_GT(framePixels, 10);
    shell->focusWidget = nullptr;
    delete shell;
}

TEST_F(ButtonsTest, ArmedButtonsGiveUpOnlyTheirOwnGrab) {
    for (Kind kind : kKinds) {
        SCOPED_TRACE(nameOf(kind));
        // These stand for other widgets with a grab, one taken before the button's and one after,
        // so that the button's ends up in the middle of the stack.
        GwWidget below(0, 0), above(0, 0);
        manager->AddGrab(&below);
        GwWidget* w = makeButton(kind, "OK", nullptr);
        run(w, "P");
        // A press whose release went missing does not stack a second grab.
        g_Toolkit.currentButtons = 0;
        run(w, "P");
        ASSERT_EQ(topGrab(), w);
        manager->AddGrab(&above);
        // below, the button and above. A second grab from the repeated press would make it 4.
        EXPECT_EQ(grabCount(), 3);
        // The button's grab is not on top here. Dropping the top one would take above's away and
        // leave a pointer to a deleted widget in the list, so the button has to find its own.
        delete w;
        EXPECT_EQ(grabCount(), 2);
        EXPECT_EQ(topGrab(), &above);
        manager->RemoveGrab();
        EXPECT_EQ(topGrab(), &below);
        manager->RemoveGrab();
        // The last press was never released, so its bit is cleared by hand before the next kind
        // starts.
        g_Toolkit.previousButtons = g_Toolkit.currentButtons = 0;
    }
}

TEST_F(ButtonsTest, ButtonsMadeInsensitiveOrPoppedDownWhileArmedLetGo) {
    // Both are called while the button is held down: one takes its sensitivity away, the other
    // tells it that its popup has gone.
    const std::function<void(GwWidget*)> interruptions[] = {
        [](GwWidget* w) { w->SetSensitive(0); },
        [](GwWidget* w) { w->PopdownNotify(); },
    };
    for (Kind kind : kKinds)
        for (const auto& interrupt : interruptions) {
            SCOPED_TRACE(nameOf(kind));
            int calls = 0;
            std::unique_ptr<GwWidget> w(makeButton(kind, "OK", new CountingCallBack(&calls)));
            run(w.get(), "P");
            ASSERT_EQ(topGrab(), w.get());
            interrupt(w.get());
            EXPECT_EQ(topGrab(), nullptr);
            EXPECT_EQ(isArmed(w.get()), 0);
            EXPECT_EQ(looksPressed(w.get()), 0);
            // After PopdownNotify the button is still sensitive, so here it is the lost arming
            // alone that keeps the late release from counting as a click.
            run(w.get(), "R");
            EXPECT_EQ(calls, 0);
        }
}

TEST_F(ButtonsTest, AButtonMayBeDeletedFromItsOwnCallback) {
    enum class Victim { Button, Holder };
    enum class Trigger { Click, Accelerator };
    for (Kind kind : kKinds)
        for (Victim victim : {Victim::Button, Victim::Holder})
            for (Trigger trigger : {Trigger::Click, Trigger::Accelerator}) {
                SCOPED_TRACE(std::string(nameOf(kind)) + (victim == Victim::Holder ? ", holder" : ", button") +
                             (trigger == Trigger::Click ? ", click" : ", key"));
                g_Toolkit.previousButtons = g_Toolkit.currentButtons = 0;
                int calls = 0;
                // Radio buttons choose themselves in their box before the callback.
                GwComposite* holder = kind == Kind::Radio ? new GwRadioBox() : new GwComposite();
                GwWidget* w = nullptr;
                // Everything is captured by reference, since the button does not exist yet when
                // the action is made. Setting the pointers to null afterwards tells the checks
                // below what is gone.
                auto action = [&] {
                    ++calls;
                    if (victim == Victim::Holder) {
                        delete holder;
                        holder = nullptr;
                    } else {
                        // Taken out first, so that the holder keeps no pointer to the deleted
                        // button and does not delete it a second time.
                        holder->RemoveChild(w);
                        delete w;
                    }
                    w = nullptr;
                };
                w = makeButton(kind, "OK", new DeletingCallBack(action));
                w->SetAccelerator('k', 0);
                holder->AddChild(w);
                // The action sets w to null in the middle of HandleEvent, so the call goes through
                // a copy of the pointer, which is not used again after that call.
                GwWidget* const button = w;
                if (trigger == Trigger::Click) {
                    run(button, "P");
                    GwEvent up = release();
                    // HandleEvent has to return 0 for an object that no longer exists. The grab
                    // and the state must be settled before the callback runs, and no member may be
                    // touched after it.
                    EXPECT_EQ(button->HandleEvent(&up), 0);
                } else {
                    GwEvent event = key('k');
                    EXPECT_EQ(button->HandleEvent(&event), 0);
                }
                EXPECT_EQ(calls, 1);
                EXPECT_EQ(w, nullptr);
                EXPECT_EQ(topGrab(), nullptr);
                // When the holder was the victim it took the button with it and the pointer is
                // null, so there is nothing left to check or free.
                if (holder) {
                    EXPECT_EQ(holder->ChildCount(), 0);
                    delete holder;
                }
            }
}

TEST_F(ButtonsTest, RadioBoxesKeepOneChoice) {
    auto* box = new GwRadioBox();
    GwRadioButton* buttons[3];
    for (GwRadioButton*& b : buttons) {
        b = new GwRadioButton("Choice");
        box->AddChild(b);
    }
    auto states = [&] {
        std::vector<int32_t> on;
        for (GwRadioButton* b : buttons) on.push_back(b->on);
        return on;
    };
    // Writes the flags past the box, to reach states that clicks cannot make, such as two buttons
    // on at once.
    auto set = [&](std::vector<int32_t> on) {
        for (size_t i = 0; i < 3; ++i) buttons[i]->on = on[i];
    };
    EXPECT_EQ(box->ClassRecord(), &GwRadioBoxClassRecord);
    EXPECT_EQ(box->takesFocus, 1);
    EXPECT_EQ(box->spacingH, 5);
    EXPECT_EQ(box->spacingV, 2);
    // The whole box is one byte of dialog data, the index of the chosen button, however many
    // buttons it holds.
    EXPECT_EQ(box->DataSize(), 1);

    // Realize leaves exactly one choice.
    struct Realized {
        std::vector<int32_t> before, after;
    };
    // The first button that is on wins and the rest are cleared: {0, 1, 1} becomes {0, 1, 0}. With
    // none on, the first is chosen.
    for (const Realized& r : {Realized{{0, 0, 0}, {1, 0, 0}}, Realized{{0, 1, 1}, {0, 1, 0}},
                              Realized{{1, 1, 1}, {1, 0, 0}}, Realized{{0, 0, 1}, {0, 0, 1}}}) {
        set(r.before);
        box->Realize();
        EXPECT_EQ(states(), r.after);
    }

    set({0, 0, 0});
    EXPECT_EQ(box->SelectedIndex(), 0);  // nothing chosen reads as the first
    box->SelectIndex(2);
    EXPECT_EQ(states(), (std::vector<int32_t>{0, 0, 1}));
    box->Select(buttons[1]);
    EXPECT_EQ(states(), (std::vector<int32_t>{0, 1, 0}));
    // The second byte is a guard: GetData may write DataSize bytes, here one, and must leave the
    // next as it was.
    uint8_t block[2] = {0xEE, 0xEE};
    box->GetData(block);
    EXPECT_EQ(block[0], 1);
    EXPECT_EQ(block[1], 0xEE);

    // An index or a widget that is none of the buttons leaves none chosen.
    auto* spacer = new GwWidget(4, 4);
    box->AddChild(spacer);
    GwRadioButton stranger("Other");
    struct Stray {
        const char* what;
        std::function<void()> choose;
    };
    const Stray strays[] = {
        {"an index past the children",
         [&] {
             block[0] = 7;
             box->SetData(block);
         }},
        {"the index of a child that is no button", [&] { box->SelectIndex(3); }},
        {"a child that is no button", [&] { box->Select(spacer); }},
        {"a button of no box", [&] { box->Select(&stranger); }},
        {"no widget", [&] { box->Select(nullptr); }},
    };
    for (const Stray& stray : strays) {
        // Starts each round from a real choice, so that three zeros mean it was cleared and not
        // that nothing happened.
        box->Select(buttons[1]);
        stray.choose();
        EXPECT_EQ(states(), (std::vector<int32_t>{0, 0, 0})) << stray.what;
    }
    block[0] = 0;
    box->SetData(block);
    EXPECT_EQ(states(), (std::vector<int32_t>{1, 0, 0}));

    // A click on a button chooses it and clears the others before the callback runs.
    std::vector<int32_t> seen;
    struct Reader : GwCallBack {
        Reader(GwRadioBox* box, std::vector<int32_t>* seen) : box(box), seen(seen) {}
        // Asks the box and not the button, so a 2 shows that the box had already moved its choice
        // when the callback ran.
        void Invoke(GwWidget*, void*) override { seen->push_back(box->SelectedIndex()); }
        GwRadioBox* box;
        std::vector<int32_t>* seen;
    };
    buttons[2]->SetCallback(new Reader(box, &seen));
    run(buttons[2], "PR");
    EXPECT_EQ(states(), (std::vector<int32_t>{0, 0, 1}));
    EXPECT_EQ(seen, (std::vector<int32_t>{2}));
    delete box;
}

TEST_F(ButtonsTest, CheckBoxesKeepAByteAButton) {
    GwCheckBox empty;
    EXPECT_EQ(empty.DataSize(), 0);
    EXPECT_EQ(empty.takesFocus, 0);
    EXPECT_EQ(empty.ClassRecord(), &GwCheckBoxClassRecord);

    GwCheckBox box;
    GwCheckButton* buttons[3];
    for (GwCheckButton*& b : buttons) {
        b = new GwCheckButton("Option");
        box.AddChild(b);
    }
    EXPECT_EQ(box.DataSize(), 3);
    buttons[1]->SetOn();
    // One byte more than the box needs; the last 9 must survive GetData.
    uint8_t block[4] = {9, 9, 9, 9};
    box.GetData(block);
    EXPECT_EQ(std::vector<uint8_t>(block, block + 4), (std::vector<uint8_t>{0, 1, 0, 9}));

    // Any byte other than 0 turns its button on, whichever bit is set, and IsOn still reads 1.
    const uint8_t in[3] = {0x80, 0, 2};
    std::copy(in, in + 3, block);
    box.SetData(block);
    EXPECT_EQ(buttons[0]->IsOn(), 1);
    EXPECT_EQ(buttons[1]->IsOn(), 0);
    EXPECT_EQ(buttons[2]->IsOn(), 1);

    // The data block of a dialog reaches both kinds of box through their holder.
    GwComposite dialog;
    auto* radios = new GwRadioBox();
    for (int i = 0; i < 2; ++i) radios->AddChild(new GwRadioButton("Choice"));
    auto* checks = new GwCheckBox();
    for (int i = 0; i < 2; ++i) checks->AddChild(new GwCheckButton("Option"));
    dialog.AddChild(radios);
    dialog.AddChild(checks);
    // The parts lie in the order their boxes were added: one byte for the radio box, then one for
    // each check button. {1, 1, 0} therefore means the second radio button, the first option on
    // and the second off.
    ASSERT_EQ(dialog.DataSize(), 3);
    uint8_t data[3] = {1, 1, 0};
    dialog.SetData(data);
    uint8_t back[3] = {};
    dialog.GetData(back);
    EXPECT_EQ(std::vector<uint8_t>(back, back + 3), (std::vector<uint8_t>{1, 1, 0}));
}

// Picture buttons on a fixture archive of 8-bit pictures.
class DrawnButtonTest : public ButtonsTest {
protected:
    enum : uint16_t {
        kNormal = 10,    // 4 x 3 in colour 10, its corner in colour 30
        kSelected = 11,  // 2 x 2 in colour 20
        kLonely = 20,    // no item 21
    };

    void SetUp() override {
        ButtonsTest::SetUp();
        dir = caseFolder("drawn_button");
        base = (dir / "buttons").string();
        // Builds an item: two zero bytes, then the picture as an 8-bit image block.
        auto item = [](int32_t w, int32_t h, std::vector<uint8_t> rows) {
            std::vector<uint8_t> bytes = datamaker::encodeImageBlock(w, h, 8, rows.data());
            bytes.insert(bytes.begin(), 2, 0);
            return bytes;
        };
        std::vector<uint8_t> normal(12, 10);
        // The odd corner shows in the pictures whether they are the right way up, and gives the
        // key colour something to leave out.
        normal[0] = 30;
        datamaker::ArchiveWriter writer(4);
        ASSERT_TRUE(writer.AddSection("PICT"));
        ASSERT_TRUE(writer.AddItem("PICT", kNormal, item(4, 3, normal)));
        ASSERT_TRUE(writer.AddItem("PICT", kSelected, item(2, 2, std::vector<uint8_t>(4, 20))));
        ASSERT_TRUE(writer.AddItem("PICT", kLonely, item(4, 3, std::vector<uint8_t>(12, 40))));
        std::string error;
        ASSERT_TRUE(writer.Write(base, &error)) << error;
        // Opened after Write has finished, since the case reads the archive back from disk.
        archive = std::make_unique<GwResourceFile>(base.c_str());
        ASSERT_TRUE(archive->IsOpen());
        section = archive->FindSection("PICT");
    }

    void TearDown() override {
        // The archive is closed before its folder is removed at the end, since an open file can
        // keep a folder from being deleted on Windows.
        archive.reset();
        ButtonsTest::TearDown();
        fs::remove_all(dir);
    }

    std::map<uint32_t, char> legend() const {
        return {{colourOf(10), 'n'}, {colourOf(20), 's'}, {colourOf(30), 'k'}, {colourOf(40), 'l'}, {kPaper, ' '}};
    }

    fs::path dir;
    std::string base;
    std::unique_ptr<GwResourceFile> archive;
    int32_t section = -1;
};

TEST_F(DrawnButtonTest, ShowsThePictureOfItsState) {
    int calls = 0;
    GwDrawnButton button(archive.get(), section, kNormal, new CountingCallBack(&calls));
    // Without a label or a bevel the button is just as large as its normal picture, 4 x 3.
    EXPECT_EQ(button.rect, GwRect(0, 0, 3, 2));
    button.MoveTo(2, 1);
    button.Draw(nullRect);
    EXPECT_EQ(picture(0, 0, 7, 5, legend()), (Picture{"       ", "  knnn ", "  nnnn ", "  nnnn ", "       "}));

    // Held down, the selected picture goes at the same corner whatever its size.
    fillScreen(kPaper);
    run(&button, "P");
    button.Draw(nullRect);
    // The selected picture is smaller, and the paper shows where the normal one would have been:
    // the button paints its picture and no background.
    EXPECT_EQ(picture(0, 0, 7, 5, legend()), (Picture{"       ", "  ss   ", "  ss   ", "       ", "       "}));

    // Press, leave, release: no click, the normal picture again.
    run(&button, "LR");
    EXPECT_EQ(calls, 0);
    fillScreen(kPaper);
    button.Draw(nullRect);
    EXPECT_EQ(picture(2, 1, 4, 1, legend()), (Picture{"knnn"}));

    // Keyed, the key colour is left out.
    fillScreen(kPaper);
    button.keyed = 1;
    // The key is given as the colour of a pixel on the display, not as a palette index, hence
    // colourOf.
    button.keyColour = colourOf(30);
    button.Draw(nullRect);
    EXPECT_EQ(picture(2, 1, 4, 1, legend()), (Picture{" nnn"}));
}

TEST_F(DrawnButtonTest, LoadImagesTakesBothPicturesFromTheGameArchiveOrNone) {
    GwDrawnButton button(archive.get(), section, kNormal, nullptr);
    const GwRect before = button.rect;
    // Without the game's archive open nothing loads, whatever archive is named.
    button.LoadImages(archive.get(), section, kNormal);
    // The constructor had loaded its pictures from the archive it was given. LoadImages lets go of
    // them even when it finds nothing to put in their place.
    EXPECT_EQ(button.normalImage, nullptr);
    // A button without pictures can still be drawn and leaves the screen as it is.
    button.Draw(nullRect);
    EXPECT_EQ(inkBounds(colourOf(10), GwRect(0, 0, 10, 10)), nullRect);

    g_Toolkit.gameResources = new GwResourceFile(base.c_str());
    // Item id + 1 missing: both pictures stay missing and the rect stays.
    button.LoadImages(nullptr, section, kLonely);
    EXPECT_EQ(button.normalImage, nullptr);
    EXPECT_EQ(button.selectedImage, nullptr);
    EXPECT_EQ(button.rect, before);
    button.Draw(nullRect);
    EXPECT_EQ(inkBounds(colourOf(40), GwRect(0, 0, 10, 10)), nullRect);

    // Items 10 and 11 are both there, so after the two failures the same button gets its pictures
    // back.
    button.LoadImages(nullptr, section, kNormal);
    ASSERT_NE(button.normalImage, nullptr);
    button.Draw(nullRect);
    EXPECT_EQ(picture(0, 0, 4, 1, legend()), (Picture{"knnn"}));
}

}  // namespace
