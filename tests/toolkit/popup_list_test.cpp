// Pop-up lists in the running toolkit: the entries and the selection, the
// face, and the open list driven by the pointer: following it, scrolling one
// entry a pass beyond an edge, choosing on the release and closing without a
// choice outside.
#include <map>
#include <string>
#include <vector>

#include "tests/toolkit/app_fixture.h"
#include "toolkit/dialog.h"
#include "toolkit/event.h"
#include "toolkit/gw_font.h"
#include "toolkit/popup_list.h"
#include "toolkit/shell.h"
#include "toolkit/window.h"

namespace {

using namespace apptest;
using Picture = std::vector<std::string>;

constexpr int kLight = 192;
constexpr int kDark = 197;
constexpr int kFore = 0;
constexpr int kBack = 194;

// The open list's height on the 480-line screen: 479 less its margins and 20.
constexpr int32_t kRowsOnScreen = (479 - 26) / 17;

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
Picture picture(const GwRect& area) {
    const std::map<uint32_t, char> legend = {{paletteColour(kLight), 'L'},
                                             {paletteColour(kDark), 'D'},
                                             {paletteColour(kFore), '#'},
                                             {paletteColour(kBack), '-'}};
    Picture rows;
    for (int32_t y = area.top; y <= area.bottom; ++y) {
        std::string row;
        for (int32_t x = area.left; x <= area.right; ++x) {
            const auto it = legend.find(AppTest::screenPixel(x, y));
            row += it == legend.end() ? '.' : it->second;
        }
        rows.push_back(row);
    }
    return rows;
}

class PopupTest : public AppTest {
public:
    void TearDown() override {
        delete shell;
        shell = nullptr;
        AppTest::TearDown();
    }

    // A pop-up of the given width (0: sized to its entries) alone in a shell at (100, 100).
    GwPopup* show(uint16_t width, const std::vector<std::string>& texts) {
        popup = new GwPopup(0, width, width ? 17 : 0);
        for (const std::string& text : texts) popup->AddEntry(entry(text));
        shell = new GwPlainShell();
        shell->AddChild(popup);
        shell->Popup(100, 100);
        runApplicationPasses(1);
        return popup;
    }

    GwPopupText* entry(const std::string& text) {
        auto* item = new GwPopupText(text.c_str());
        item->SetCallback(new FunctionCallBack([this](GwWidget* widget) {
            auto* chosenItem = static_cast<GwPopupText*>(widget);
            chosen.emplace_back(chosenItem->label.data, size_t(chosenItem->label.length));
            openWhenChosen = popup->IsListOpen();
        }));
        return item;
    }

    static GwRect screenRect(GwWidget* widget) {
        widget->SelectPort();
        GwRect r = widget->rect;
        r.LocalToGlobal();
        return r;
    }
    static GwPoint centre(const GwRect& r) {
        return GwPoint{int16_t((r.left + r.right) / 2), int16_t((r.top + r.bottom) / 2)};
    }
    void pressOnFace() {
        const GwPoint at = centre(screenRect(popup));
        pressMouse(at.x, at.y);
        runApplicationPasses(1);
    }
    void pointAt(GwWidget* widget) {
        const GwPoint at = centre(screenRect(widget));
        moveMouse(at.x, at.y);
        runApplicationPasses(1);
    }
    GwPopupText* shownRow(int32_t index) const {
        int32_t i = 0;
        GwPopupText* found = nullptr;
        ForEachChild(popup->manager.children, [&](GwWidget* row) {
            if (i++ == index) found = static_cast<GwPopupText*>(row);
        });
        return found;
    }
    int32_t indexOf(GwPopupItem* item) const {
        int32_t i = 0, found = -1;
        ForEachChild(popup->entries, [&](GwWidget* entry) {
            if (entry == item) found = i;
            ++i;
        });
        return found;
    }
    GwRect listRect() const {
        GwWindow* window = popup->popupShell.window;
        return window ? window->ScreenRect() : nullRect;
    }
    // Closed, nothing grabbed, nothing scrolling.
    void expectClosed() const {
        EXPECT_FALSE(popup->IsListOpen());
        EXPECT_TRUE(grabStack().empty());
        EXPECT_EQ(popup->manager.scrollProc, nullptr);
        EXPECT_EQ(popup->manager.ChildCount(), 0);
    }

    GwPlainShell* shell = nullptr;
    GwPopup* popup = nullptr;
    std::vector<std::string> chosen;
    bool openWhenChosen = true;
};

TEST_F(PopupTest, EntriesAndTheSelection) {
    GwPopup list(0, 0, 0);
    EXPECT_EQ(list.SelectedIndex(), -1);
    list.Layout();
    EXPECT_EQ(list.rect, GwRect(0, 0, 0, 0));
    GwPopupText* one = entry("One");
    GwPopupText* two = entry("Two");
    GwPopupText* three = entry("Three");
    for (GwPopupText* item : {one, two, three}) list.AddEntry(item);
    list.AddEntry(two);  // listed once only
    EXPECT_EQ(list.entries.Count(), 3);
    // The first entry added is the selection.
    EXPECT_EQ(list.selection, one);

    struct Step {
        int32_t selectIndex;
        int32_t expected;
    };
    for (const Step& s : {Step{2, 2}, Step{3, 2}, Step{-1, 2}, Step{0, 0}, Step{1, 1}}) {
        list.SelectIndex(s.selectIndex);
        EXPECT_EQ(list.SelectedIndex(), s.expected) << s.selectIndex;
    }
    // An entry taken out is the caller's; as the selection it counts past the end.
    list.RemoveEntry(two);
    EXPECT_EQ(list.SelectedIndex(), 2);
    list.AddEntry(two);
    EXPECT_EQ(list.SelectedIndex(), 2);

    // Sized to the largest entry: "Three" and the font's height, each with its 4-pixel frame.
    list.Layout();
    EXPECT_EQ(list.rect, GwRect(0, 0, systemFont()->TextWidth("Three") + 3, systemFont()->Height() + 3));
    // A given width stays; a height of 0 keeps one line.
    EXPECT_EQ(GwPopup(0, 80, 0).rect, GwRect(0, 0, 79, 0));
    EXPECT_EQ(GwPopup(0, 80, 20).rect, GwRect(0, 0, 79, 19));
    EXPECT_EQ(GwPopup(0, 80, 20).autoSize, 0);

    list.RemoveAll();
    EXPECT_EQ(list.selection, nullptr);
    EXPECT_EQ(list.entries.Count(), 0);
}

TEST_F(PopupTest, AChoiceOnTheReleaseShowsOnTheFace) {
    show(0, {"One", "Two", "Three"});
    const GwRect face = screenRect(popup);
    const Picture first = picture(face);
    // A raised frame round the text.
    EXPECT_EQ(first.front(), std::string(size_t(face.Width()), 'L'));
    EXPECT_EQ(first.back(), "L" + std::string(size_t(face.Width()) - 1, 'D'));

    pressOnFace();
    ASSERT_TRUE(popup->IsListOpen());
    EXPECT_EQ(grabStack(), std::vector<GwWidget*>{&popup->manager});
    EXPECT_EQ(popup->manager.rows, 3);
    // Over the face, from its top-left corner inside the border.
    EXPECT_EQ(popup->popupShell.WindowX(), face.left + 1);
    EXPECT_EQ(popup->popupShell.WindowY(), face.top + 1);
    // The face drawn again under the open list leaves the selection's row in place.
    const GwRect firstRow = shownRow(0)->rect;
    popup->SelectPort();
    popup->Draw(nullRect);
    EXPECT_EQ(shownRow(0)->rect, firstRow);

    // The entry under the pointer is raised; the one it left is flat again.
    GwPopupText* two = shownRow(1);
    GwPopupText* three = shownRow(2);
    pointAt(three);
    EXPECT_EQ(three->highlighted, 1u);
    const GwRect row = screenRect(three);
    EXPECT_EQ(picture(GwRect(row.left, row.top, row.left + 2, row.top + 1)), (Picture{"LLL", "L--"}));
    pointAt(two);
    EXPECT_EQ(three->highlighted, 0u);
    EXPECT_EQ(picture(GwRect(row.left, row.top, row.left + 2, row.top + 1)), (Picture{"---", "---"}));
    EXPECT_EQ(two->highlighted, 1u);

    const GwPoint at = centre(screenRect(two));
    releaseMouse(at.x, at.y);
    runApplicationPasses(1);
    EXPECT_EQ(chosen, std::vector<std::string>{"Two"});
    EXPECT_FALSE(openWhenChosen) << "the list closes before the entry's callback";
    EXPECT_EQ(popup->selection, two);
    expectClosed();
    // The face shows the choice as a face drawn afresh with it does.
    const Picture afterChoice = picture(face);
    EXPECT_NE(afterChoice, first);
    popup->SelectIndex(0);
    EXPECT_EQ(picture(face), first);
    popup->SelectIndex(1);
    EXPECT_EQ(picture(face), afterChoice);
}

TEST_F(PopupTest, AReleaseOutsideTheListChangesNothing) {
    show(0, {"One", "Two", "Three"});
    for (const GwPoint outside : {GwPoint{400, 300}, GwPoint{5, 5}}) {
        pressOnFace();
        ASSERT_TRUE(popup->IsListOpen());
        pointAt(shownRow(2));
        moveMouse(outside.x, outside.y);
        releaseMouse(outside.x, outside.y);
        runApplicationPasses(1);
        EXPECT_TRUE(chosen.empty());
        EXPECT_EQ(popup->SelectedIndex(), 0);
        expectClosed();
    }
}

TEST_F(PopupTest, APopupWithoutEntriesOpensNothing) {
    show(60, {});
    const int32_t windows = windowStack().Count();
    pressOnFace();
    EXPECT_FALSE(popup->IsListOpen());
    EXPECT_EQ(windowStack().Count(), windows);
    EXPECT_TRUE(grabStack().empty());
    // The press is taken all the same.
    GwEvent press;
    press.type = kEventPressed;
    press.buttons = 1;
    g_Toolkit.previousButtons = 0;
    EXPECT_EQ(popup->HandleEvent(&press), 0);
}

TEST_F(PopupTest, ALongListScrollsOneEntryAPassBeyondItsEdges) {
    std::vector<std::string> texts;
    for (int i = 0; i < 40; ++i) texts.push_back("Entry " + std::to_string(i));
    show(80, texts);
    pressOnFace();
    ASSERT_TRUE(popup->IsListOpen());
    // As many rows as the screen holds; the window is kept on the screen.
    ASSERT_EQ(popup->manager.rows, kRowsOnScreen);
    EXPECT_EQ(popup->manager.ChildCount(), kRowsOnScreen);
    const GwRect list = listRect();
    EXPECT_GE(list.top, 0);
    EXPECT_LE(list.bottom, kScreenHeight - 1);
    auto first = [this] { return indexOf(popup->manager.firstShown); };
    auto last = [this] { return indexOf(popup->manager.lastShown); };
    EXPECT_EQ(first(), 0);
    EXPECT_EQ(last(), kRowsOnScreen - 1);

    // Below the bottom edge: one entry each pass.
    moveMouse(list.left + 20, list.bottom + 2);
    runApplicationPasses(1);
    EXPECT_EQ(first(), 1);
    runApplicationPasses(3);
    EXPECT_EQ(first(), 4);
    EXPECT_EQ(last(), kRowsOnScreen + 3);
    EXPECT_EQ(popup->manager.ChildCount(), kRowsOnScreen);

    // Back inside it stops.
    pointAt(shownRow(5));
    runApplicationPasses(3);
    EXPECT_EQ(first(), 4);
    EXPECT_EQ(popup->manager.scrollProc, nullptr);

    // Above the top edge it goes back up, and straight from there to below
    // the bottom it turns round.
    moveMouse(list.left + 20, list.top - 2);
    runApplicationPasses(2);
    EXPECT_EQ(first(), 2);
    moveMouse(list.left + 20, list.bottom + 2);
    runApplicationPasses(2);
    EXPECT_EQ(first(), 4);

    // At the last entry it stops scrolling by itself.
    runApplicationPasses(40);
    EXPECT_EQ(first(), 40 - kRowsOnScreen);
    EXPECT_EQ(last(), 39);
    // The scrolled rows look as the same rows laid out afresh do.
    const Picture scrolled = picture(list);
    pointAt(popup->manager.lastShown);
    const GwPoint at = centre(screenRect(popup->manager.lastShown));
    releaseMouse(at.x, at.y);
    runApplicationPasses(1);
    EXPECT_EQ(chosen, std::vector<std::string>{"Entry 39"});
    expectClosed();

    std::vector<GwPopupItem*> removed;
    for (int i = 0; i < 40 - kRowsOnScreen; ++i) {
        removed.push_back(static_cast<GwPopupItem*>(static_cast<GwWidget*>(popup->entries.First())));
        popup->RemoveEntry(removed.back());
    }
    pressOnFace();
    ASSERT_EQ(listRect(), list);
    moveMouse(list.left + 20, list.bottom + 2);
    runApplicationPasses(1);
    EXPECT_EQ(picture(list), scrolled);
    releaseMouse(list.left + 20, list.bottom + 2);
    runApplicationPasses(1);
    expectClosed();
    for (GwPopupItem* item : removed) delete item;
}

TEST_F(PopupTest, EntriesWithoutHeightShowNoRows) {
    popup = new GwPopup(0, 60, 17);
    for (int i = 0; i < 3; ++i) popup->AddEntry(new GwPopupItem(30, 0));
    shell = new GwPlainShell();
    shell->AddChild(popup);
    shell->Popup(100, 100);
    runApplicationPasses(1);

    pressOnFace();
    ASSERT_TRUE(popup->IsListOpen());
    EXPECT_EQ(popup->manager.rows, 0);
    EXPECT_EQ(popup->manager.ChildCount(), 0);
    const GwRect list = listRect();
    moveMouse(list.left + 5, list.bottom + 5);
    runApplicationPasses(3);
    releaseMouse(list.left + 5, list.bottom + 5);
    runApplicationPasses(1);
    EXPECT_EQ(popup->SelectedIndex(), 0);
    expectClosed();
}

TEST_F(PopupTest, DeletingAnOpenPopupTakesItsListAlong) {
    std::vector<std::string> texts;
    for (int i = 0; i < 40; ++i) texts.push_back("Entry " + std::to_string(i));
    for (const bool fromCallback : {false, true}) {
        SCOPED_TRACE(fromCallback ? "from an entry's callback" : "while scrolling");
        show(80, texts);
        const int32_t windows = windowStack().Count();
        pressOnFace();
        ASSERT_TRUE(popup->IsListOpen());
        const GwRect list = listRect();
        if (fromCallback) {
            GwPopupText* row = shownRow(3);
            row->SetCallback(new FunctionCallBack([this](GwWidget*) {
                // This callback goes with the pop-up: nothing of it is read afterwards.
                GwPlainShell* doomed = shell;
                shell = nullptr;
                delete doomed;
            }));
            pointAt(row);
            const GwPoint at = centre(screenRect(row));
            releaseMouse(at.x, at.y);
            runApplicationPasses(1);
            ASSERT_EQ(shell, nullptr);
        } else {
            moveMouse(list.left + 20, list.bottom + 2);
            runApplicationPasses(1);
            ASSERT_NE(popup->manager.scrollProc, nullptr);
            delete shell;
            shell = nullptr;
            releaseMouse(list.left + 20, list.bottom + 2);
        }
        // The shell's window and the list's are gone.
        EXPECT_EQ(windowStack().Count(), windows - 1);
        EXPECT_TRUE(grabStack().empty());
        runApplicationPasses(2);
    }
}

TEST_F(PopupTest, InAModalDialogTheOpenListBelongsToTheDialog) {
    TDialogStandard dialog("Options");
    popup = new GwPopup(0, 0, 0);
    for (const char* text : {"One", "Two", "Three"}) popup->AddEntry(entry(text));
    dialog.Add(popup);
    GwPoint target{};
    int32_t step = 0;
    ASSERT_TRUE(runDialog(dialog, -1, -1, 30, [&] {
        switch (step++) {
            case 0: {
                const GwPoint at = centre(screenRect(popup));
                pressMouse(at.x, at.y);
                break;
            }
            case 1:
                ASSERT_TRUE(popup->IsListOpen());
                target = centre(screenRect(shownRow(2)));
                moveMouse(target.x, target.y);
                break;
            case 2:
                EXPECT_EQ(shownRow(2)->highlighted, 1u);
                releaseMouse(target.x, target.y);
                break;
            default:
                dialog.End(1);
        }
    }));
    EXPECT_EQ(chosen, std::vector<std::string>{"Three"});
    EXPECT_EQ(popup->SelectedIndex(), 2);
    EXPECT_TRUE(grabStack().empty());
}

}  // namespace
