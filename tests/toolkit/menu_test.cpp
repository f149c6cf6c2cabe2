// Menus in the running toolkit: entries and their mnemonics, a menu bar with
// pull-downs two deep driven by the pointer and the keyboard, the one grab
// the bar holds while its menus are open, and the hiding menu.
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/toolkit/app_fixture.h"
#include "toolkit/dialog.h"
#include "toolkit/event.h"
#include "toolkit/gw_font.h"
#include "toolkit/hideaway_menu.h"
#include "toolkit/label.h"
#include "toolkit/menus.h"
#include "toolkit/shell.h"
#include "toolkit/window.h"

namespace {

using namespace apptest;
using Picture = std::vector<std::string>;

// Widget colours of the toolkit's colour set, and the mnemonic's.
constexpr int kLight = 192;
constexpr int kDark = 197;
constexpr int kFore = 0;
constexpr int kBack = 194;
constexpr int kMnemonic = 255;

// Scan codes of the keys the cases type.
constexpr uint8_t kScanEscape = 0x01;
constexpr uint8_t kScanF = 0x21;
constexpr uint8_t kScanO = 0x18;

std::string textOf(const GwFontText& text) { return text.data ? std::string(text.data, size_t(text.length)) : ""; }

std::vector<GwWidget*> grabStack() {
    std::vector<GwWidget*> grabs;
    const PointerList& list = theEventMgr()->grabs;
    for (PointerListIter it(list); it.current; it.Next()) {
        grabs.push_back(static_cast<GwWidget*>(it.Current()));
        if (it.current == list.lastNode()) break;
    }
    return grabs;
}

// The screen in the area, a character a pixel.
Picture picture(int32_t left, int32_t top, int32_t width, int32_t height) {
    const std::map<uint32_t, char> legend = {{paletteColour(kLight), 'L'},
                                             {paletteColour(kDark), 'D'},
                                             {paletteColour(kFore), '#'},
                                             {paletteColour(kBack), '-'},
                                             {paletteColour(kMnemonic), 'm'}};
    Picture rows;
    for (int32_t y = top; y < top + height; ++y) {
        std::string row;
        for (int32_t x = left; x < left + width; ++x) {
            const auto it = legend.find(AppTest::screenPixel(x, y));
            row += it == legend.end() ? '.' : it->second;
        }
        rows.push_back(row);
    }
    return rows;
}

class MenuTest : public AppTest {
public:
    // What the menus looked like when a callback ran.
    struct Choice {
        std::string entry;
        uint16_t menuMode;
        bool anyOpen;
        size_t grabs;
    };

    void SetUp() override {
        AppTest::SetUp();
        buildMenus();
        shell->Popup(20, 20);
        runApplicationPasses(1);
    }

    void buildMenus() {
        shell = new GwPlainShell();
        bar = new GwMenuBar();
        bar->SetOrientation(1);
        file = bar->AddCascade("~File");
        edit = bar->AddCascade("~Edit");
        fileEntry = file->owner;
        editEntry = edit->owner;
        open = file->AddItem("~Open", chooser());
        more = file->AddItem("~More", nullptr);
        other = file->AddItem("O~ther", nullptr);
        for (GwCascadeButton* cascade : {more, other}) {
            cascade->CreatePulldown();
            cascade->direction = kCascadeRight;
        }
        deep = more->pulldown->AddItem("~Deep", chooser());
        far = other->pulldown->AddItem("~Far", chooser());
        cut = edit->AddItem("~Cut", chooser());
        shell->AddChild(bar);
    }

    void TearDown() override {
        delete shell;
        shell = nullptr;
        AppTest::TearDown();
    }

    GwCallBack* chooser() {
        return new FunctionCallBack([this](GwWidget* widget) {
            chosen.push_back({textOf(static_cast<GwCascadeButton*>(widget)->label), g_Toolkit.menuMode, anyOpen(),
                              grabStack().size()});
        });
    }

    bool anyOpen() const {
        for (GwPulldownMenu* menu : {file, edit, more->pulldown, other->pulldown})
            if (menu->IsShown()) return true;
        return false;
    }

    // Nothing open, nothing grabbed, menu mode off.
    void expectIdle() const {
        EXPECT_FALSE(anyOpen());
        EXPECT_TRUE(grabStack().empty());
        EXPECT_EQ(g_Toolkit.menuMode, 0);
        EXPECT_EQ(bar->activeCascade, nullptr);
        for (GwCascadeButton* entry : {fileEntry, editEntry, open, more, other, deep, far, cut})
            EXPECT_EQ(entry->armed, 0u) << textOf(entry->label);
    }

    // The bar holds the one grab and only the given pull-downs are open.
    void expectOpen(std::vector<GwPulldownMenu*> shown) const {
        EXPECT_EQ(grabStack(), std::vector<GwWidget*>{bar});
        for (GwPulldownMenu* menu : {file, edit, more->pulldown, other->pulldown}) {
            const bool expected = std::find(shown.begin(), shown.end(), menu) != shown.end();
            EXPECT_EQ(menu->IsShown(), expected) << textOf(menu->owner->label);
        }
    }

    static GwRect screenRect(GwWidget* widget) {
        widget->SelectPort();
        GwRect r = widget->rect;
        r.LocalToGlobal();
        return r;
    }
    static GwPoint screenCentre(GwWidget* widget) {
        const GwRect r = screenRect(widget);
        return GwPoint{int16_t((r.left + r.right) / 2), int16_t((r.top + r.bottom) / 2)};
    }
    void pointAt(GwWidget* widget) {
        const GwPoint at = screenCentre(widget);
        moveMouse(at.x, at.y);
        runApplicationPasses(1);
    }
    void click(GwWidget* widget) {
        const GwPoint at = screenCentre(widget);
        clickMouse(at.x, at.y);
        runApplicationPasses(1);
    }

    GwPlainShell* shell = nullptr;
    GwMenuBar* bar = nullptr;
    GwPulldownMenu* file = nullptr;
    GwPulldownMenu* edit = nullptr;
    GwCascadeButton* fileEntry = nullptr;
    GwCascadeButton* editEntry = nullptr;
    GwCascadeButton* open = nullptr;
    GwCascadeButton* more = nullptr;
    GwCascadeButton* other = nullptr;
    GwCascadeButton* deep = nullptr;
    GwCascadeButton* far = nullptr;
    GwCascadeButton* cut = nullptr;
    std::vector<Choice> chosen;
};

class MenuEntryTest : public AppTest {};

TEST_F(MenuEntryTest, EntriesTakeTheirMnemonicFromTheTilde) {
    struct Case {
        const char* text;
        int32_t altFlag;
        const char* label;
        int16_t mnemonic;
        uint16_t accelKey;
        uint16_t accelModifiers;
    };
    const Case cases[] = {
        {"~File", 1, "File", 0, 'f', kModAlt},
        {"~File", 0, "File", 0, 'f', 0},
        {"E~xit", 0, "Exit", 1, 'x', 0},
        {"Plain", 1, "Plain", -1, 0, 0},
        {"End~", 1, "End", -1, 0, 0},
        {"~~Twice", 0, "Twice", 0, 't', 0},
        {"", 1, "", -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        g_Toolkit.menuMode = 1;
        const GwCascadeButton entry(c.text, kAlignLeft, c.altFlag);
        EXPECT_EQ(g_Toolkit.menuMode, 0) << "every new entry ends menu mode";
        EXPECT_EQ(textOf(entry.label), c.label);
        EXPECT_EQ(entry.mnemonic, c.mnemonic);
        EXPECT_EQ(entry.accelKey, c.accelKey);
        EXPECT_EQ(entry.accelModifiers, c.accelModifiers);
        // The label inside a one-pixel border and two pixels above and below.
        EXPECT_EQ(entry.rect, GwRect(0, 0, entry.label.Width() + 1, systemFont()->Height() + 5));
    }

    struct Strip {
        const char* source;
        const char* expected;
    };
    for (const Strip& s : {Strip{"~Fi~le~", "File"}, Strip{"", ""}, Strip{"~~", ""}}) {
        char out[16] = "untouched";
        StripMnemonic(out, s.source);
        EXPECT_STREQ(out, s.expected) << s.source;
    }
    char out[16] = "untouched";
    StripMnemonic(out, nullptr);
    StripMnemonic(nullptr, "~x");
    EXPECT_STREQ(out, "untouched");
}

TEST_F(MenuTest, EntriesShowWhenArmedAndTheirMnemonic) {
    const GwRect r = screenRect(fileEntry);
    ASSERT_EQ(r.Width(), 26);
    ASSERT_EQ(r.Height(), 19);
    // Raised while armed, the "F" in the mnemonic colour and the rest in the pen.
    fileEntry->Arm();
    EXPECT_EQ(picture(r.left, r.top, 26, 16), (Picture{
                                                  "LLLLLLLLLLLLLLLLLLLLLLLLLL",
                                                  "L------------------------D",
                                                  "L------------------------D",
                                                  "L------------------------D",
                                                  "L------------------------D",
                                                  "Lmmmmm--------##---------D",
                                                  "Lm-------#-----#---------D",
                                                  "Lm-------------#---------D",
                                                  "Lm------##-----#----###--D",
                                                  "Lmmmm----#-----#---#---#-D",
                                                  "Lm-------#-----#---#####-D",
                                                  "Lm-------#-----#---#-----D",
                                                  "Lm-------#-----#---#---#-D",
                                                  "Lm------###---###---###--D",
                                                  "L------------------------D",
                                                  "L------------------------D",
                                              }));
    fileEntry->Disarm();
    EXPECT_EQ(picture(r.left, r.top, 26, 2), (Picture{"--------------------------", "--------------------------"}));
}

TEST_F(MenuTest, AClickOpensAPullDownThatStaysOpenUntilAnEntryIsChosen) {
    expectIdle();
    click(fileEntry);
    // Released on its entry, the pull-down stays open, right below the entry.
    expectOpen({file});
    EXPECT_EQ(g_Toolkit.menuMode, 1);
    EXPECT_EQ(fileEntry->armed, 1u);
    const GwRect entry = screenRect(fileEntry);
    EXPECT_EQ(file->menuShell.WindowX(), entry.left);
    EXPECT_EQ(file->menuShell.WindowY(), entry.bottom + 1);
    // The shadowed window: light at the top and left, dark at the right.
    const int32_t right = entry.left + file->menuShell.window->rect.Width() - 1;
    EXPECT_EQ(picture(entry.left, entry.bottom + 1, 3, 3), (Picture{"LLL", "L--", "L--"}));
    EXPECT_EQ(picture(right - 2, entry.bottom + 2, 3, 2), (Picture{"--D", "--D"}));

    // A second click on the open entry changes nothing, and keeps one grab;
    // so does asking the bar to open the open pull-down again.
    click(fileEntry);
    expectOpen({file});
    bar->OpenCascade(fileEntry);
    expectOpen({file});

    // The pointer arms the entries of the pull-down on its way.
    pointAt(open);
    EXPECT_EQ(open->armed, 1u);
    const GwRect item = screenRect(open);
    EXPECT_EQ(picture(item.left, item.top, 3, 2), (Picture{"LLL", "L--"}));
    click(open);
    ASSERT_EQ(chosen.size(), 1u);
    // The menus were gone before the callback ran.
    EXPECT_EQ(chosen[0].entry, "Open");
    EXPECT_EQ(chosen[0].menuMode, 0);
    EXPECT_FALSE(chosen[0].anyOpen);
    EXPECT_EQ(chosen[0].grabs, 0u);
    expectIdle();
    // And the bar's window is active again, so that its mnemonics work.
    EXPECT_EQ(activeWindow(), shell->window);
}

TEST_F(MenuTest, ThePointerSlidesFromPullDownToPullDownInMenuMode) {
    // Nothing follows the pointer until a press starts menu mode.
    pointAt(fileEntry);
    expectIdle();

    const GwPoint onFile = screenCentre(fileEntry);
    pressMouse(onFile.x, onFile.y);
    runApplicationPasses(1);
    expectOpen({file});
    // Held down, the pointer slides to the next entry of the bar: the pull-downs swap.
    pointAt(editEntry);
    expectOpen({edit});
    EXPECT_EQ(fileEntry->armed, 0u);
    EXPECT_EQ(editEntry->armed, 1u);
    pointAt(cut);
    EXPECT_EQ(cut->armed, 1u);
    // Off the entry it is disarmed; its own entry stays raised while its pull-down is open.
    moveMouse(400, 400);
    runApplicationPasses(1);
    EXPECT_EQ(cut->armed, 0u);
    EXPECT_EQ(editEntry->armed, 1u);
    // The release over the chosen entry takes it.
    const GwPoint onCut = screenCentre(cut);
    moveMouse(onCut.x, onCut.y);
    releaseMouse(onCut.x, onCut.y);
    runApplicationPasses(1);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].entry, "Cut");
    expectIdle();
}

TEST_F(MenuTest, AChoiceTwoPullDownsDeepClosesTheWholeChainFirst) {
    click(fileEntry);
    pointAt(more);
    expectOpen({file, more->pulldown});
    // To the right of its entry.
    const GwRect entry = screenRect(more);
    EXPECT_EQ(more->pulldown->menuShell.WindowX(), entry.right + 2);
    EXPECT_EQ(more->pulldown->menuShell.WindowY(), entry.top);

    // Another entry with a pull-down swaps the second level; the bar keeps its one grab.
    pointAt(other);
    expectOpen({file, other->pulldown});
    EXPECT_EQ(more->armed, 0u);
    pointAt(more);
    expectOpen({file, more->pulldown});
    // An entry without a pull-down leaves the open one alone.
    pointAt(open);
    expectOpen({file, more->pulldown});
    pointAt(more);

    pointAt(deep);
    EXPECT_EQ(deep->armed, 1u);
    click(deep);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].entry, "Deep");
    EXPECT_EQ(chosen[0].menuMode, 0);
    EXPECT_FALSE(chosen[0].anyOpen);
    EXPECT_EQ(chosen[0].grabs, 0u);
    expectIdle();
}

TEST_F(MenuTest, SwitchingTheBarsPullDownClosesWhatWasOpenedFromTheOldOne) {
    click(fileEntry);
    pointAt(more);
    expectOpen({file, more->pulldown});
    pointAt(editEntry);
    expectOpen({edit});
    EXPECT_EQ(file->activeCascade, nullptr);
    click(editEntry);
    expectOpen({edit});
    // A click outside every menu dismisses them.
    clickMouse(500, 400);
    runApplicationPasses(1);
    expectIdle();
    EXPECT_TRUE(chosen.empty());
}

TEST_F(MenuTest, TheAltMnemonicOpensAPullDownForTheKeyboard) {
    typeChar('f', kScanF, kAlt);
    runApplicationPasses(1);
    expectOpen({file});
    // Menu mode is off: the pull-down waits for its own mnemonics.
    EXPECT_EQ(g_Toolkit.menuMode, 0);
    EXPECT_EQ(fileEntry->armed, 1u);
    // Without Alt the bar's mnemonic does nothing; the item's own one chooses it.
    typeChar('o', kScanO);
    runApplicationPasses(1);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].entry, "Open");
    EXPECT_FALSE(chosen[0].anyOpen);
    EXPECT_EQ(chosen[0].grabs, 0u);
    expectIdle();

    // The plain letter alone opens nothing on the bar.
    typeChar('f', kScanF);
    runApplicationPasses(1);
    expectIdle();
}

TEST_F(MenuTest, EscAndClicksOutsideDismissTheMenus) {
    struct Case {
        const char* name;
        std::function<void(MenuTest&)> open;
        std::function<void(MenuTest&)> dismiss;
    };
    const Case cases[] = {
        {"Esc after a click", [](MenuTest& t) { t.click(t.fileEntry); },
         [](MenuTest& t) { t.typeChar(27, kScanEscape); }},
        {"Esc two deep", [](MenuTest& t) { t.click(t.fileEntry), t.pointAt(t.more); },
         [](MenuTest& t) { t.typeChar(27, kScanEscape); }},
        {"Esc after the mnemonic",
         [](MenuTest& t) {
             t.typeChar('e', 0x12, kAlt);
             t.runApplicationPasses(1);
         },
         [](MenuTest& t) { t.typeChar(27, kScanEscape); }},
        {"a release outside after a press",
         [](MenuTest& t) {
             const GwPoint at = screenCentre(t.fileEntry);
             t.pressMouse(at.x, at.y);
             t.runApplicationPasses(1);
         },
         [](MenuTest& t) {
             t.moveMouse(300, 300);
             t.releaseMouse(300, 300);
         }},
        {"a click on the bar itself", [](MenuTest& t) { t.click(t.fileEntry); },
         [](MenuTest& t) {
             GwRect r = screenRect(t.bar);
             t.clickMouse(r.right - 2, r.top + 2);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.open(*this);
        ASSERT_EQ(grabStack(), std::vector<GwWidget*>{bar});
        ASSERT_TRUE(anyOpen());
        c.dismiss(*this);
        runApplicationPasses(1);
        expectIdle();
        EXPECT_TRUE(chosen.empty());
    }
}

TEST_F(MenuTest, EscWithNothingOpenIsPassedOn) {
    GwEvent escape;
    escape.type = kEventKeyDown;
    escape.key = GwKey::Escape;
    EXPECT_EQ(bar->HandleEvent(&escape), 1);
    EXPECT_EQ(file->HandleEvent(&escape), 1) << "a closed pull-down dismisses nothing";
    expectIdle();
}

TEST_F(MenuTest, AnInsensitiveEntryIsNeitherArmedNorChosen) {
    open->SetSensitive(0);
    click(fileEntry);
    pointAt(open);
    EXPECT_EQ(open->armed, 0u);
    click(open);
    EXPECT_TRUE(chosen.empty());
    expectOpen({file});
    typeChar(27, kScanEscape);
    runApplicationPasses(1);
    expectIdle();
}

TEST_F(MenuTest, TakingTheMenusAwayWhileOpenLeavesNothingBehind) {
    struct Case {
        const char* name;
        std::function<void(MenuTest&)> takeAway;
    };
    const Case cases[] = {
        {"the bar's shell pops down", [](MenuTest& t) { t.shell->Popdown(); }},
        {"the bar's shell is deleted",
         [](MenuTest& t) {
             delete t.shell;
             t.shell = nullptr;
         }},
        {"an entry's callback deletes it all",
         [](MenuTest& t) {
             t.deep->SetCallback(new FunctionCallBack([&t](GwWidget*) {
                 // This callback goes with the menus: nothing of it is read afterwards.
                 GwPlainShell* doomed = t.shell;
                 t.shell = nullptr;
                 delete doomed;
             }));
             t.click(t.deep);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!shell) buildMenus();
        shell->Popup(20, 20);
        click(fileEntry);
        pointAt(more);
        ASSERT_TRUE(more->pulldown->IsShown());
        const int32_t windows = windowStack().Count();
        c.takeAway(*this);
        // The bar's window and both pull-downs are gone.
        EXPECT_EQ(windowStack().Count(), windows - 3);
        EXPECT_TRUE(grabStack().empty());
        EXPECT_EQ(g_Toolkit.menuMode, 0);
        runApplicationPasses(1);
    }
}

TEST_F(MenuEntryTest, InAModalDialogThePullDownsBelongToTheDialog) {
    TDialogStandard dialog("Menus");
    auto* bar = new GwMenuBar();
    GwPulldownMenu* file = bar->AddCascade("~File");
    std::vector<std::string> chosen;
    GwCascadeButton* open = file->AddItem("~Open", new FunctionCallBack([&](GwWidget*) { chosen.push_back("Open"); }));
    dialog.Add(bar);
    auto clickOn = [this](GwWidget* widget) {
        widget->SelectPort();
        GwRect r = widget->rect;
        r.LocalToGlobal();
        moveMouse((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        clickMouse((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    };
    int32_t step = 0;
    ASSERT_TRUE(runDialog(dialog, -1, -1, 30, [&] {
        switch (step++) {
            case 0:
                clickOn(file->owner);
                break;
            case 1:
                ASSERT_TRUE(file->IsShown());
                EXPECT_EQ(grabStack(), std::vector<GwWidget*>{bar});
                clickOn(open);
                break;
            default:
                dialog.End(1);
        }
    }));
    EXPECT_EQ(chosen, std::vector<std::string>{"Open"});
    EXPECT_TRUE(grabStack().empty());
    EXPECT_EQ(g_Toolkit.menuMode, 0);
}

class HideawayTest : public AppTest {
public:
    void SetUp() override {
        AppTest::SetUp();
        menu = new GwHideawayMenu();
        GwPulldownMenu* file = menu->bar->AddCascade("~File");
        file->AddItem("~Open", nullptr);
        // The pointer starts away from the menu: leaving it would send it up at once.
        moveMouse(300, 300);
        menu->Show();
        runApplicationPasses(1);
    }
    void TearDown() override {
        delete menu;
        AppTest::TearDown();
    }

    int32_t windowY() const { return menu->menuShell->WindowY(); }

    GwHideawayMenu* menu = nullptr;
};

TEST_F(HideawayTest, SlidesUpOnceTheSecondIsOverAndComesBackAtItsEdge) {
    const int32_t height = menu->menuShell->rect.Height();
    EXPECT_EQ(menu->menuShell->rect.Width(), 410);
    EXPECT_EQ(height, menu->bar->rect.Height() + 6);
    EXPECT_EQ(windowY(), 0);
    // The bevel's light top, then the bar's edge.
    const Picture shown = picture(100, 0, 1, 3);
    EXPECT_EQ(shown, (Picture{"L", "-", "-"}));

    advanceToolkitTestClock(999);
    runApplicationPasses(1);
    EXPECT_EQ(windowY(), 0);
    advanceToolkitTestClock(1);
    runApplicationPasses(1);
    // Only the bottom three rows stay on the screen.
    EXPECT_EQ(windowY(), 3 - height);
    EXPECT_EQ(menu->menuShell->WindowX(), 0);
    EXPECT_EQ(picture(100, 0, 1, 3), (Picture{"-", "-", "D"}));

    // Touching the edge brings it back at once.
    moveMouse(100, 1);
    runApplicationPasses(1);
    EXPECT_EQ(windowY(), 0);
    EXPECT_EQ(picture(100, 0, 1, 3), shown);
    // Leaving its edge for the screen below sends it up again at once.
    moveMouse(100, 200);
    runApplicationPasses(1);
    EXPECT_EQ(windowY(), 3 - height);
}

TEST_F(HideawayTest, StaysWhileAPullDownIsOpen) {
    auto* fileEntry = static_cast<GwCascadeButton*>(menu->bar->children.First());
    fileEntry->SelectPort();
    GwRect r = fileEntry->rect;
    r.LocalToGlobal();
    clickMouse((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    runApplicationPasses(1);
    ASSERT_TRUE(fileEntry->pulldown->IsShown());

    moveMouse(300, 300);
    advanceToolkitTestClock(5000);
    runApplicationPasses(2);
    EXPECT_EQ(windowY(), 0);

    typeChar(27, kScanEscape);
    runApplicationPasses(1);
    EXPECT_FALSE(fileEntry->pulldown->IsShown());
    EXPECT_TRUE(grabStack().empty());
    advanceToolkitTestClock(1000);
    runApplicationPasses(1);
    EXPECT_EQ(windowY(), 3 - menu->menuShell->rect.Height());

    // Deleted with a pull-down open, it takes its windows and the grab along.
    moveMouse(10, 1);
    runApplicationPasses(1);
    clickMouse((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    runApplicationPasses(1);
    ASSERT_TRUE(fileEntry->pulldown->IsShown());
    const int32_t windows = windowStack().Count();
    delete menu;
    menu = nullptr;
    EXPECT_EQ(windowStack().Count(), windows - 2);
    EXPECT_TRUE(grabStack().empty());
    EXPECT_EQ(g_Toolkit.menuMode, 0);
    runApplicationPasses(1);
}

}  // namespace
