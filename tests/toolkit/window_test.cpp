// Managed windows: the stack and its bands, hit lookup, activation,
// placement, moving and dragging with what they repaint, the frame's
// decorations and the desktop.
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "graphics/event_queue.h"
#include "tests/toolkit/window_fixture.h"
#include "toolkit/gw_font.h"
#include "toolkit/window_board.h"
#include "toolkit/window_decorations.h"
#include "tools/data_maker/pcx_writer.h"

namespace {

// Lets a test pass a lambda wherever the toolkit wants a callback object. The widget and the data
// pointer given to Invoke are dropped, so the lambda has to capture what it needs. Locals captured
// by reference must still be alive when the toolkit calls back, which in these tests means before
// the test body ends.
class FunctionCallBack : public GwCallBack {
public:
    explicit FunctionCallBack(std::function<void()> function) : function(std::move(function)) {}
    void Invoke(GwWidget*, void*) override { function(); }
    std::function<void()> function;
};

// The outer board of a window: the one that drags it.
GwWindowBoard* boardOf(GwWindow* window) { return static_cast<GwWindowBoard*>(window->children.First()); }

// Widget rects are relative to the window's port, while pixel() and the pointer helpers use screen
// coordinates. Adding the port's position converts one to the other, on a copy, so the widget's
// own rect stays as it is. This suits the frame's widgets, such as the title and the close button.
// A client shell has a port position of its own.
GwRect screenRectOf(GwWidget* widget, GwWindow* window) {
    GwRect r = widget->rect;
    r.Offset(window->port.position.x, window->port.position.y);
    return r;
}

// Opens nine windows with their levels mixed, then activates four of them, comparing the whole
// stack as a string with the topmost window first. The bands from top to bottom are topmost,
// modal, normal and bottom.
TEST_F(WindowTest, ShellsEndInTheBandsOfTheirLevels) {
    struct Pop {
        char name;
        uint32_t level;
    };
    const Pop pops[] = {{'A', kLevelNormal}, {'B', kLevelTopmost}, {'C', kLevelModal},
                        {'D', kLevelNormal}, {'E', kLevelBottom},  {'F', kLevelTopmost},
                        {'G', kLevelModal},  {'H', kLevelBottom},  {'I', kLevelNormal}};
    // The two maps are inverses: one turns a shell found in the stack into its letter, the other
    // finds the shell for a letter in the tables.
    std::map<GwShell*, char> names;
    std::map<char, GwShell*> byName;
    for (const Pop& pop : pops) {
        GwShell* shell = makeShell(20, 10, pop.level);
        names[shell] = pop.name;
        byName[pop.name] = shell;
        shell->Popup(int16_t(5 * (pop.name - 'A')), 10);
    }
    const auto order = [&] {
        std::string text;
        for (GwShell* shell : stackOrder()) text += names[shell];
        return text;
    };
    // Later windows go to the top of their band; a topmost window never takes the activation.
    EXPECT_EQ(order(), "FBGCIDAHE");
    EXPECT_EQ(ActiveClientShell(), byName['I']);

    struct Step {
        char activated;
        const char* order;
        char active;
    };
    // The steps run on one stack, each starting from what the one before left. D turns the normal
    // band from "IDA" into "DIA", and that part stays so in the later rows. F's row still expects
    // E as the active window, because E was the last one to take the activation.
    const Step steps[] = {
        {'D', "FBGCDIAHE", 'D'},  // a normal window rises to the top of its band, below the modal ones
        {'E', "FBGCDIAEH", 'E'},  // a bottom window rises over the other bottom windows only
        {'F', "FBGCDIAEH", 'E'},  // a topmost window changes nothing
        {'C', "FBCGDIAEH", 'C'},  // a modal window rises over the modal ones, below the topmost
    };
    for (const Step& step : steps) {
        byName[step.activated]->window->SetActive();
        EXPECT_EQ(order(), step.order) << step.activated;
        EXPECT_EQ(ActiveClientShell(), byName[step.active]) << step.activated;
    }
}

// EnforceStacking raises a window to the top of its own band, except over windows that were opened
// from one of its widgets. The same three shells are used throughout, so each expected order
// builds on the previous one.
TEST_F(WindowTest, ModalLoopStepBringsTheDialogBackOverItsBand) {
    GwShell* first = makeShell(20, 10, kLevelModal);
    GwShell* second = makeShell(20, 10, kLevelModal);
    GwShell* normal = makeShell(20, 10, kLevelNormal);
    first->Popup(0, 0);
    second->Popup(0, 0);
    normal->Popup(0, 0);
    // The normal window was opened last, yet it lands under both modal ones: the band counts
    // before the order of opening.
    EXPECT_EQ(stackOrder(), (std::vector<GwShell*>{second, first, normal}));
    first->window->EnforceStacking();
    EXPECT_EQ(stackOrder(), (std::vector<GwShell*>{first, second, normal}));
    first->window->EnforceStacking();  // already at the top: nothing moves
    EXPECT_EQ(stackOrder(), (std::vector<GwShell*>{first, second, normal}));

    // A list or pull-down opened from a widget of the dialog stays above it.
    auto* opener = new GwWidget(5, 5);
    // The first child is the board that makeShell put into the shell. Adding the opener there
    // makes it a descendant of the dialog, and that ancestry is what ties the list to the dialog
    // through its owner.
    static_cast<GwComposite*>(first->children.First())->AddChild(opener);
    GwShell* list = makeShell(20, 10, kLevelModal);
    list->owner = opener;
    list->Popup(0, 0);
    EXPECT_EQ(stackOrder(), (std::vector<GwShell*>{list, first, second, normal}));
    first->window->EnforceStacking();
    EXPECT_EQ(stackOrder(), (std::vector<GwShell*>{list, first, second, normal}));
    // One opened from another dialog does not.
    list->owner = nullptr;
    // With no owner, the list no longer belongs to the dialog and counts as just another modal
    // window, so the dialog rises over it.
    first->window->EnforceStacking();
    EXPECT_EQ(stackOrder(), (std::vector<GwShell*>{first, list, second, normal}));
}

// Opening a window draws it, and that drawing has to be clipped by windows already above it. The
// modal window covers 10..49 x 10..39 and the new one 30..69 x 20..49, so the shared part 30..49 x
// 20..39 must keep the modal colour.
TEST_F(WindowTest, WindowOpenedBelowAModalOneLeavesItAlone) {
    GwShell* modal = makeShell(40, 30, kLevelModal);
    openPlain(modal, 10, 10, 70);
    GwShell* normal = makeShell(40, 30);
    openPlain(normal, 30, 20, 50);
    EXPECT_EQ(stackOrder(), (std::vector<GwShell*>{modal, normal}));
    // expectedScreen lets later rects cover earlier ones, so the modal window is listed last to
    // match its place on top.
    EXPECT_EQ(firstDifference(wholeScreen({{colourOf(50), '5'}, {colourOf(70), 'M'}}),
                              expectedScreen({{GwRect(30, 20, 69, 49), '5'}, {GwRect(10, 10, 49, 39), 'M'}})),
              "");
}

// Checks the two lookups side by side: WindowAt names the managed window, WidgetAt tells its frame
// from the client shell inside. All rects are inclusive, so the right and bottom edges are tried
// on the last pixel that belongs to a window and on the first that does not.
TEST_F(WindowTest, PointsFindTheUpperWindowAndItsClientOrFrame) {
    auto* framed = new GwDialogShell();
    framed->AddChild(new GwBulletinBoard(40, 30, 0));
    shells.push_back(framed);
    framed->Popup(10, 10);  // a 46 x 36 frame; the client at (13, 13)
    GwShell* plain = makeShell(30, 20);
    plain->Popup(40, 30);
    ASSERT_EQ(framed->WindowX(), 10);
    // The border adds three pixels on each side: 40 + 6 = 46 wide and 30 + 6 = 36 high, so from
    // (10, 10) the last pixel is (55, 45). The client inside covers 13..52 x 13..42.
    ASSERT_EQ(framed->window->ScreenRect(), GwRect(10, 10, 55, 45));

    selectScreen();
    // Read after the display port is selected, so that the check in the loop shows that the
    // lookups give the caller its port back.
    GrafPort* before = g_Graphics.currentPort;
    struct Case {
        int32_t x, y;
        GwWindow* window;
        // A window is a shell as well, so one field can hold either answer: the window itself for
        // a point on the frame, or the client shell for a point inside it.
        GwShell* widget;
    };
    const Case cases[] = {
        {10, 10, framed->window, framed->window},  // the frame's corner
        {12, 30, framed->window, framed->window},  // the frame's left edge
        {55, 20, framed->window, framed->window},  // its right edge, outside the client
        {13, 13, framed->window, framed},          // the client's corner
        {52, 13, framed->window, framed},          // the client's other corners
        {13, 42, framed->window, framed},
        {50, 40, plain->window, plain},  // both: the upper one answers
        {55, 45, plain->window, plain},
        {69, 49, plain->window, plain},
        {70, 49, nullptr, nullptr},
        {5, 5, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const uint32_t point = gwgxPackPoint(c.x, c.y);
        EXPECT_EQ(WindowAt(point), c.window) << c.x << "," << c.y;
        EXPECT_EQ(WidgetAt(point), c.widget) << c.x << "," << c.y;
        EXPECT_EQ(g_Graphics.currentPort, before);
    }
}

// When the active window goes, the activation passes to the next window that may hold it. The
// desktop and the topmost window may not, so after the last normal window is gone nobody is
// active.
TEST_F(WindowTest, DeletingTheActiveWindowHandsTheActivationDown) {
    GwShell* desktop = makeShell(kScreenWidth, kScreenHeight, kLevelBottom);
    openPlain(desktop, 0, 0, 50, kWindowStateDesktop);
    EXPECT_EQ(activeWindow(), nullptr);  // the desktop never takes it

    GwShell* lower = makeShell(30, 20);
    GwShell* upper = makeShell(30, 20);
    GwShell* tip = makeShell(10, 10, kLevelTopmost);
    lower->Popup(10, 10);
    upper->Popup(20, 20);
    tip->Popup(100, 100);
    EXPECT_EQ(ActiveClientShell(), upper);
    tip->window->SetActive();
    EXPECT_EQ(ActiveClientShell(), upper);

    // The tip is at the head of the stack at this moment. Taking simply the first window left
    // would activate it, so the search has to pass it by and reach the lower window.
    upper->Popdown();
    EXPECT_EQ(ActiveClientShell(), lower);
    lower->Popdown();
    // Only the topmost window and the desktop are left: neither takes it.
    EXPECT_EQ(activeWindow(), nullptr);
    EXPECT_EQ(stackOrder(), (std::vector<GwShell*>{tip, desktop}));
}

// Covers the three ways a position is settled: as given or centred on (-1, -1), kept by the
// keepOnScreen argument of Open, and kept by the shell's own keepWithinScreen flag. The two ways
// of keeping differ at the bottom edge, where the first leaves five pixels to spare and the second
// none.
TEST_F(WindowTest, OpeningCentresOrKeepsTheWindowOnTheScreen) {
    struct Case {
        const char* name;
        int16_t x, y;
        int32_t keepOnScreen;
        int32_t left, top;
        bool within = false;  // the client shell keeps within the screen
        int32_t width = 40;
    };
    // A 40 x 30 window (unless wider) on the 200 x 150 screen.
    const Case cases[] = {
        {"centred", -1, -1, 0, 80, 60},
        {"as given", 10, 20, 0, 10, 20},
        {"off the screen, as given", -20, -10, 0, -20, -10},
        {"kept: raised to the corner", -20, -10, 1, 0, 0},
        {"kept: the centring values are only negative", -1, -1, 1, 0, 0},
        {"kept: inside stays", 10, 20, 1, 10, 20},
        {"kept: flush with the bottom edge", 50, 120, 1, 50, 120},
        {"kept: one past the bottom, five to spare", 50, 121, 1, 50, 115},
        {"kept: pulled in at the bottom-right", 190, 140, 1, 160, 115},
        {"within: inside stays", 10, 20, 0, 10, 20, true},
        {"within: flush with the bottom-right stays", 160, 120, 0, 160, 120, true},
        {"within: one past the bottom, up by one", 50, 121, 0, 50, 120, true},
        {"within: past the bottom-right, just onto the screen", 190, 140, 0, 160, 120, true},
        {"within: above and left, to the corner", -20, -10, 0, 0, 0, true},
        {"within: centred stays centred", -1, -1, 0, 80, 60, true},
        {"within: wider than the screen keeps its left edge on it", 30, 20, 0, 0, 20, true, 250},
    };
    // For a 40 x 30 window, centring gives (200 - 40) / 2 = 80 and (150 - 30) / 2 = 60. At y 121
    // the window would end one row too low: keepOnScreen moves it to 150 - 30 - 5 = 115,
    // keepWithinScreen to 150 - 30 = 120. At y 120 it fits exactly and both leave it there.
    for (const Case& c : cases) {
        GwShell* shell = makeShell(c.width, 30);
        shell->keepWithinScreen = c.within ? 1 : 0;
        // The steps of openPlain are written out here because that helper passes 0 for
        // keepOnScreen. The shell is laid out and realized before its window is made, and the
        // window is linked to the shell before it opens.
        shell->Layout();
        shell->Realize();
        auto* window = new GwWindowPlain(shell, uint16_t(c.width), 30);
        shell->window = window;
        window->Open(c.x, c.y, c.keepOnScreen, 0, 0);
        EXPECT_EQ(shell->WindowX(), c.left) << c.name;
        EXPECT_EQ(shell->WindowY(), c.top) << c.name;
        EXPECT_EQ(shell->port.position.x, c.left) << c.name;  // a plain window's client fills it
        EXPECT_EQ(shell->port.position.y, c.top) << c.name;
        shell->Popdown();
    }

    // A frame's client sits inside the three-pixel border.
    auto* framed = new GwDialogShell();
    framed->AddChild(new GwBulletinBoard(40, 30, 0));
    shells.push_back(framed);
    framed->Popup(-1, -1);
    // This gives (200 - 46) / 2 = 77 and (150 - 36) / 2 = 57. It is the whole frame that is
    // centred, and the client then starts at (80, 60).
    EXPECT_EQ(framed->WindowX(), (kScreenWidth - 46) / 2);
    EXPECT_EQ(framed->WindowY(), (kScreenHeight - 36) / 2);
    EXPECT_EQ(framed->port.position.x, framed->WindowX() + 3);
    EXPECT_EQ(framed->port.position.y, framed->WindowY() + 3);
}

// The screen is wiped to the paper colour before each move, so the picture afterwards shows just
// what the move drew: the window at its new place and the part of its old place that it no longer
// covers. A repaint that is too large or too small both show up as a differing row.
TEST_F(WindowTest, MovingRepaintsExactlyWhatTheWindowUncovered) {
    GwShell* bottom = makeShell(kScreenWidth, kScreenHeight);
    openPlain(bottom, 0, 0, 50);
    GwShell* top = makeShell(30, 20);
    GwWindow* window = openPlain(top, 20, 20, 70);
    const std::map<uint32_t, char> legend{{colourOf(50), '5'}, {colourOf(70), 'T'}};

    struct Move {
        int16_t x, y;
    };
    // The moves follow on from one another, starting at (20, 20). The first two overlap the place
    // before, the next two reach past the screen's edges, and the last comes back onto the screen.
    const Move moves[] = {{40, 30}, {45, 32}, {180, 140}, {-10, -5}, {0, 0}};
    GwRect before = window->ScreenRect();
    for (const Move& move : moves) {
        // Whatever the move does not redraw keeps the paper.
        fillScreen(kPaper);
        window->MoveTo(move.x, move.y);
        const GwRect after(move.x, move.y, move.x + 29, move.y + 19);
        EXPECT_EQ(window->ScreenRect(), after);
        // The old place is painted first and the new one over it, which leaves the uncovered strip
        // as '5'. In the last move the visible old part, 0..19 x 0..14, lies wholly inside the new
        // 0..29 x 0..19, so no '5' is expected at all.
        EXPECT_EQ(firstDifference(wholeScreen(legend), expectedScreen({{before, '5'}, {after, 'T'}})), "")
            << move.x << "," << move.y;
        selectScreen();
        // The window's corner may lie off the screen, so the point is clamped to the screen: for
        // (-10, -5) it is (0, 0), which the window still covers.
        EXPECT_EQ(WindowAt(gwgxPackPoint(std::max<int32_t>(move.x, 0), std::max<int32_t>(move.y, 0))), window);
        before = after;
    }
}

// Both ways of raising a window must repaint the same area. The lower window covers 10..49 x
// 10..39 and the upper one 30..69 x 20..49, so 30..49 x 20..39 is all that comes into view.
TEST_F(WindowTest, RaisingAWindowRepaintsWhatCoveredIt) {
    struct Case {
        const char* name;
        uint32_t level;
        bool byActivation;
    };
    const Case cases[] = {{"activated", kLevelNormal, true}, {"modal step", kLevelModal, false}};
    for (const Case& c : cases) {
        GwShell* lower = makeShell(40, 30, c.level);
        GwShell* upper = makeShell(40, 30, c.level);
        openPlain(lower, 10, 10, 50);
        openPlain(upper, 30, 20, 70);
        // Wipes what the two windows drew on opening. The upper window and the rest of the lower
        // one then stay paper, unless the raise draws them needlessly.
        fillScreen(kPaper);
        if (c.byActivation)
            lower->window->SetActive();
        else
            lower->window->EnforceStacking();
        EXPECT_EQ(stackOrder(), (std::vector<GwShell*>{lower, upper})) << c.name;
        // Only the part the upper window covered is drawn again.
        EXPECT_EQ(firstDifference(wholeScreen({{colourOf(50), '5'}, {colourOf(70), 'T'}}),
                                  expectedScreen({{GwRect(30, 20, 49, 39), '5'}})),
                  "")
            << c.name;
        upper->Popdown();
        lower->Popdown();
    }
}

// Guards the inclusive edges of the overlap test. If a shared edge counted as merely touching, the
// lower window would draw over the upper one's first column, row or corner.
TEST_F(WindowTest, VisibleRegionLeavesOutEvenAOnePixelOverlap) {
    struct Case {
        const char* name;
        int32_t upperX, upperY;
        GwPoint shared, beside;  // a pixel both windows hold, and the lower one's pixel next to it
    };
    // The lower window spans 10..49 x 10..39.
    const Case cases[] = {{"one column", 49, 5, {49, 20}, {48, 20}},
                          {"one row", 5, 39, {20, 39}, {20, 38}},
                          {"one corner pixel", 49, 39, {49, 39}, {48, 39}}};
    // In the first case the upper window starts at x 49, the lower one's last column, so they
    // share that column alone. The pixel beside it at x 48 has to be drawn, which shows that the
    // clipping takes away no more than the overlap.
    for (const Case& c : cases) {
        GwShell* lower = makeShell(40, 30);
        GwShell* upper = makeShell(40, 30);
        openPlain(lower, 10, 10, 50);
        openPlain(upper, c.upperX, c.upperY, 70);
        lower->DrawRegion(nullptr);  // the whole visible part of the lower client again
        EXPECT_EQ(pixel(c.shared.x, c.shared.y), colourOf(70)) << c.name;
        EXPECT_EQ(pixel(c.beside.x, c.beside.y), colourOf(50)) << c.name;
        upper->Popdown();
        lower->Popdown();
    }
}

// Redrawing what shows of a shell, the whole of it or a region, draws in
// the shell's port and leaves the caller's own port current.
TEST_F(WindowTest, RedrawingAShellsRegionGivesTheCallerItsPortBack) {
    GwShell* lower = makeShell(40, 30);
    GwShell* caller = makeShell(40, 30);
    openPlain(lower, 10, 10, 50);
    openPlain(caller, 100, 100, 70);
    GwRegion part(GwRect(0, 0, 19, 19));
    // Null asks for the whole visible part. The cast is needed because the elements of a braced
    // list must have one type, and a bare nullptr does not match a GwRegion pointer.
    for (GwRegion* area : {static_cast<GwRegion*>(nullptr), &part}) {
        // Selected anew in each round, so that the second round does not depend on the first
        // having restored the port.
        caller->SelectPort();
        GrafPort* callers = g_Graphics.currentPort;
        lower->DrawRegion(area);
        EXPECT_EQ(g_Graphics.currentPort, callers);
        EXPECT_EQ(pixel(15, 15), colourOf(50));
    }
    caller->Popdown();
    lower->Popdown();
}

// Follows a drag from press to release. During the drag the window stays put and an outline shows
// where it would land; the release moves the window there. HandleEvent returns 0 for an event the
// board took and 1 for one it left alone.
TEST_F(WindowTest, DraggingTheBoardMovesTheWindowAndLeavesNoOutline) {
    struct Case {
        const char* name;
        std::vector<std::pair<int32_t, int32_t>> moves;  // pointer offsets from the press
    };
    // The offsets count from the press at (70, 60), not from the move before. "There and back"
    // therefore ends at (0, 0), where the window must not have moved.
    const Case cases[] = {
        {"a click without moving", {}},
        {"thirty to the right", {{10, 0}, {20, 0}, {30, 0}}},
        {"there and back", {{15, 10}, {0, 0}}},
        {"up and left, past the screen's edge", {{-30, -25}, {-70, -55}}},
    };
    const std::map<uint32_t, char> legend{{colourOf(50), '5'}, {colourOf(70), 'T'}};
    for (const Case& c : cases) {
        GwShell* desktop = makeShell(kScreenWidth, kScreenHeight, kLevelBottom);
        openPlain(desktop, 0, 0, 50, kWindowStateDesktop);
        GwShell* top = makeShell(40, 30);
        GwWindow* window = openPlain(top, 60, 50, 70);
        GwWindowBoard* board = boardOf(window);
        // Taken once both windows are drawn and before the press. Each later check compares
        // against this picture, so a piece of an older outline that was not erased is found
        // wherever it lies.
        const std::vector<uint32_t> before = screenPixels();

        selectScreen();
        GwEvent event = press(70, 60);
        ASSERT_EQ(board->HandleEvent(&event), 0) << c.name;
        EXPECT_EQ(manager->TopGrab(), board) << c.name;
        // Pointer tracking is switched off for as long as the board holds its grab, and the
        // release has to switch it on again.
        EXPECT_EQ(manager->trackPointer, 0u) << c.name;
        int32_t dx = 0, dy = 0;
        // Captures dx and dy by reference, so each call checks the outline at the offset set last.
        // It returns an empty string when all is well, otherwise a message naming the first wrong
        // pixel.
        const auto outlineShows = [&] {
            // Only the outline's pixels changed, and each edge shows.
            const GwRect outline(60 + dx, 50 + dy, 99 + dx, 79 + dy);
            const std::vector<uint32_t> now = screenPixels();
            for (int32_t y = 0; y < kScreenHeight; ++y)
                for (int32_t x = 0; x < kScreenWidth; ++x) {
                    // The first half finds the lines that the four edges lie on, the second cuts
                    // those lines down to the rectangle. Without the second half, changes anywhere
                    // along a full row or column would pass as outline.
                    const bool onFrame =
                        (x == outline.left || x == outline.right || y == outline.top || y == outline.bottom) &&
                        x >= outline.left && x <= outline.right && y >= outline.top && y <= outline.bottom;
                    if (!onFrame && now[size_t(y * kScreenWidth + x)] != before[size_t(y * kScreenWidth + x)])
                        return "a pixel off the outline changed at " + std::to_string(x) + "," + std::to_string(y);
                }
            // One point near the middle of each edge stands for that edge. Here it is enough that
            // the pixel differs from the picture before the press, so the test does not depend on
            // the outline's colour.
            for (const GwPoint mid :
                 {GwPoint{int16_t(80 + dx), int16_t(50 + dy)}, GwPoint{int16_t(80 + dx), int16_t(79 + dy)},
                  GwPoint{int16_t(60 + dx), int16_t(65 + dy)}, GwPoint{int16_t(99 + dx), int16_t(65 + dy)}}) {
                // Parts of the outline may be off the screen. At offset (-70, -55) it covers
                // -10..29 x -5..24: the points on the top and left edges are skipped, while those
                // at (10, 24) and (29, 10) are still checked.
                if (mid.x < 0 || mid.y < 0 || mid.x >= kScreenWidth || mid.y >= kScreenHeight) continue;
                if (now[size_t(mid.y * kScreenWidth + mid.x)] == before[size_t(mid.y * kScreenWidth + mid.x)])
                    return "the outline is missing at " + std::to_string(mid.x) + "," + std::to_string(mid.y);
            }
            return std::string();
        };
        EXPECT_EQ(outlineShows(), "") << c.name << " after the press";
        for (const auto& [mx, my] : c.moves) {
            event = moveTo(70 + mx, 60 + my);
            EXPECT_EQ(board->HandleEvent(&event), 0) << c.name;
            // Updated after the event is handled, so that the next check and the release below use
            // the pointer's latest place.
            dx = mx;
            dy = my;
            EXPECT_EQ(outlineShows(), "") << c.name << " after a move to " << mx << "," << my;
        }
        event = release(70 + dx, 60 + dy);
        EXPECT_EQ(board->HandleEvent(&event), 0) << c.name;
        EXPECT_EQ(manager->TopGrab(), nullptr) << c.name;
        EXPECT_EQ(manager->trackPointer, 1u) << c.name;
        EXPECT_EQ(board->dragging, 0) << c.name;
        EXPECT_EQ(top->WindowX(), 60 + dx) << c.name;
        EXPECT_EQ(top->WindowY(), 50 + dy) << c.name;
        // With no net movement the raw pixels must equal the earlier ones, which also catches a
        // leftover outline pixel. After a real move the screen has changed, so it is compared with
        // a painted picture instead.
        if (dx == 0 && dy == 0) {
            EXPECT_EQ(screenPixels(), before) << c.name;  // nothing drawn at all
        } else {
            EXPECT_EQ(firstDifference(wholeScreen(legend),
                                      expectedScreen({{GwRect(0, 0, kScreenWidth - 1, kScreenHeight - 1), '5'},
                                                      {GwRect(60 + dx, 50 + dy, 99 + dx, 79 + dy), 'T'}})),
                      "")
                << c.name;
        }
        top->Popdown();
        desktop->Popdown();
    }
}

// The first half goes through events that must not start a drag, with the return value telling
// whether the board passed them on. The second half shows how hit testing on the board changes
// once a drag is under way.
TEST_F(WindowTest, BoardTakesOnlyAFreshPressAndNoKeys) {
    GwShell* shell = makeShell(40, 30);
    GwWindow* window = openPlain(shell, 10, 10, 70);
    GwWindowBoard* board = boardOf(window);
    selectScreen();

    GwEvent key;
    key.type = kEventKeyDown;
    key.key = GwKey::Tab;
    EXPECT_EQ(board->HandleEvent(&key), 1);

    // A release with nobody holding a grab, a right press and a move are not the board's.
    GwEvent event = release(20, 20);
    EXPECT_EQ(board->HandleEvent(&event), 1);
    // The button word 2 stands for the right button here; the press helper, which does start
    // drags, sends 1.
    event = mouse(kEventPressed, 2, 20, 20);
    EXPECT_EQ(board->HandleEvent(&event), 1);
    EXPECT_EQ(manager->TopGrab(), nullptr);

    // While another widget holds a grab, a press starts no drag.
    manager->AddGrab(shell);
    event = press(20, 20);
    EXPECT_EQ(board->HandleEvent(&event), 1);
    EXPECT_EQ(board->dragging, 0);
    // A release while the grab holds is swallowed without a drag.
    event = release(20, 20);
    EXPECT_EQ(board->HandleEvent(&event), 0);
    EXPECT_EQ(manager->TopGrab(), shell);
    // Clears the foreign grab. The press further down could not start a drag while it was held.
    manager->RemoveGrab();

    // The empty content area answers as the outer board; while dragging the board answers everything.
    GwPoint inside{15, 12};
    EXPECT_EQ(window->HitTest(&inside), board);
    event = press(20, 20);
    ASSERT_EQ(board->HandleEvent(&event), 0);
    GwPoint far{-500, -500};
    // The point is far outside the window, yet the board claims it. That keeps the drag going when
    // the pointer leaves the window.
    EXPECT_EQ(board->HitTest(&far), board);
    event = release(20, 20);
    // Ends the drag, so the board gives up its grab before TearDown deletes the shells and the
    // manager.
    board->HandleEvent(&event);
}

// Popping a window down in the middle of a drag skips the release, so its destruction has to do
// the same tidying: erase the outline, drop the grab and turn pointer tracking on again.
TEST_F(WindowTest, WindowDeletedDuringADragTakesItsOutlineAndGrabAlong) {
    GwShell* desktop = makeShell(kScreenWidth, kScreenHeight, kLevelBottom);
    openPlain(desktop, 0, 0, 50, kWindowStateDesktop);
    GwShell* top = makeShell(40, 30);
    GwWindow* window = openPlain(top, 60, 50, 70);
    GwWindowBoard* board = boardOf(window);
    selectScreen();
    GwEvent event = press(70, 60);
    ASSERT_EQ(board->HandleEvent(&event), 0);
    // The pointer has moved by (25, 15), which puts the outline at 85..124 x 65..94. Much of that
    // lies outside the window at 60..99 x 50..79, so repainting the window's own place would not
    // remove it.
    event = moveTo(95, 75);
    board->HandleEvent(&event);

    top->Popdown();
    EXPECT_EQ(manager->TopGrab(), nullptr);
    EXPECT_EQ(manager->trackPointer, 1u);
    EXPECT_EQ(firstDifference(wholeScreen({{colourOf(50), '5'}}),
                              expectedScreen({{GwRect(0, 0, kScreenWidth - 1, kScreenHeight - 1), '5'}})),
              "");
}

// The title's background follows the activation: opening the second window turns the first one's
// title to the inactive colour, and activating the first swaps them. The windows are placed apart,
// so neither title is covered when its pixel is read.
TEST_F(WindowTest, TitleBarsShowWhichWindowIsActive) {
    auto* first = new GwTitleShell(0, 0, "First");
    first->AddChild(new GwBulletinBoard(60, 30, 0));
    shells.push_back(first);
    auto* second = new GwTitleShell(0, 0, "Second");
    second->AddChild(new GwBulletinBoard(60, 30, 0));
    shells.push_back(second);
    first->PopupTitled(10, 10, nullptr);
    second->PopupTitled(100, 60, nullptr);

    // A pixel inside the inset, left of the text.
    const auto titleColour = [](GwTitleShell* shell) {
        auto* framed = dynamic_cast<GwWindowFrameTitle*>(shell->window);
        const GwRect r = screenRectOf(framed->title, framed);
        return pixel(r.left + 1, r.top + 1);
    };
    const uint32_t active = colourOf(159), inactive = colourOf(197);
    EXPECT_EQ(titleColour(first), inactive);
    EXPECT_EQ(titleColour(second), active);

    first->window->SetActive();
    EXPECT_EQ(titleColour(first), active);
    EXPECT_EQ(titleColour(second), inactive);
    EXPECT_EQ(stackOrder(), (std::vector<GwShell*>{first, second}));

    // The title manager spans the content's width; the title fills it.
    auto* framed = dynamic_cast<GwWindowFrameTitle*>(first->window);
    // The bar takes its width from the 60-pixel content. The content then begins at the same left
    // edge and on the row directly below the bar, with no gap and no overlap.
    EXPECT_EQ(framed->titleMgr->rect.Width(), 60);
    EXPECT_EQ(framed->content->rect.left, framed->titleMgr->rect.left);
    EXPECT_EQ(framed->content->rect.top, framed->titleMgr->rect.bottom + 1);
}

// The callback takes down the very window whose button is still handling the release. Nothing may
// use the button or the frame after the callback has run, and the test too looks just at the
// dialog, the stack and the manager from then on.
TEST_F(WindowTest, CloseButtonThatPopsItsWindowDownInItsCallback) {
    auto* dialog = new GwTitleShell(0, 0, "Dialog");
    dialog->AddChild(new GwBulletinBoard(80, 40, 0));
    shells.push_back(dialog);
    int closes = 0;
    dialog->PopupTitled(20, 20, new FunctionCallBack([&] {
                            ++closes;
                            dialog->Popdown();
                        }));
    auto* framed = dynamic_cast<GwWindowFrameTitle*>(dialog->window);
    ASSERT_NE(framed, nullptr);
    // A callback was passed to PopupTitled, so the bar holds a close button besides the title, and
    // it is the child that follows the title.
    ASSERT_EQ(framed->titleMgr->ChildCount(), 2);
    auto* close = dynamic_cast<GwWinCloseButton*>(framed->titleMgr->NextChild(framed->title));
    ASSERT_NE(close, nullptr);
    // Right of the title, at the manager's right end.
    EXPECT_EQ(close->rect.left, framed->title->rect.right + 2);
    EXPECT_EQ(framed->titleMgr->rect.right, close->rect.right + 2);
    EXPECT_EQ(framed->titleMgr->rect.Width(), 80);

    // Raised, then pressed: the bevel's top-left turns dark.
    const GwRect face = screenRectOf(close, framed);
    EXPECT_EQ(pixel(face.left, face.top), colourOf(192));
    close->SelectPort();
    GwEvent event = press(face.left + 2, face.top + 2);
    ASSERT_EQ(close->HandleEvent(&event), 0);
    EXPECT_EQ(pixel(face.left, face.top), colourOf(197));
    event = release(face.left + 2, face.top + 2);
    EXPECT_EQ(close->HandleEvent(&event), 0);
    // The callback runs on the release and not on the press, and just once. The checks after it
    // show that the window left the stack and took the button's grab with it.
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(dialog->window, nullptr);
    EXPECT_TRUE(WindowStackIsEmpty());
    EXPECT_EQ(manager->TopGrab(), nullptr);
}

// A content as wide as ContentWidthShowing gives the title room for its
// whole text beside the close box; one pixel less cuts it short.
TEST_F(WindowTest, AContentOfTheTitlesWidthShowsTheWholeTitle) {
    // Tries each text at the computed width and at one pixel less, so the result has to be the
    // exact minimum: a width that is merely large enough would fail on the narrower round.
    for (const char* text : {"Scenario Item List", "Current Macros", "X"}) {
        const int32_t wanted = GwWindowFrameTitle::ContentWidthShowing(text);
        for (const int32_t width : {wanted, wanted - 1}) {
            SCOPED_TRACE(testing::Message() << text << " in " << width);
            auto* shell = new GwTitleShell(0, 0, text);
            shell->AddChild(new GwBulletinBoard(uint16_t(width), 30, 0));
            shells.push_back(shell);
            // The callback does nothing, but passing one gives the bar its close button, which
            // takes room away from the title.
            shell->PopupTitled(20, 20, new FunctionCallBack([] {}));
            auto* framed = dynamic_cast<GwWindowFrameTitle*>(shell->window);
            ASSERT_NE(framed, nullptr);
            EXPECT_EQ(framed->titleMgr->rect.Width(), width) << "the bar is as wide as the content";
            GwWindowTitle* title = framed->title;
            // What is left for the text once the title's border and horizontal spacing are taken
            // off on both sides.
            const int32_t room = title->rect.Width() - 2 * (title->borderWidth + title->spacingH);
            const int32_t textWidth = GwFontText(text, systemFont()).Width();
            // Compares two truth values: the text must fit at the wanted width and must not fit at
            // one pixel less.
            EXPECT_EQ(room >= textWidth, width == wanted);
            shell->Popdown();
        }
    }
}

// Checks the eight resize handles in three ways: their places around a large and a tiny content,
// the cursor each one shows, and what a handle cleans up when it is destroyed during a grab.
TEST_F(WindowTest, BorderHandlesFrameTheContentAndShowResizeCursors) {
    struct Case {
        const char* name;
        int32_t width, height;
    };
    // Corner handles are 8 x 8, so two of them need 16 pixels along a side. On a frame 10 wide, an
    // edge running from left + 8 to right - 8 would go from 8 to 1, and the loop below rejects
    // such an inverted rect.
    const Case cases[] = {{"roomy", 60, 40}, {"smaller than two corners", 4, 2}};
    for (const Case& c : cases) {
        auto* shell = new GwTitleShell(0, 0, "");
        shell->AddChild(new GwBulletinBoard(uint16_t(c.width), uint16_t(c.height), 0));
        shells.push_back(shell);
        shell->PopupTitled(0, 0, nullptr);
        GwWindow* window = shell->window;
        auto* border = dynamic_cast<GwWindowBorder*>(static_cast<GwWidget*>(boardOf(window)->children.First()));
        ASSERT_NE(border, nullptr) << c.name;
        EXPECT_EQ(border->rect, window->rect) << c.name;
        const GwRect& r = border->rect;
        std::map<int, GwRect> boxes;
        // The border may have other children, so the handles are picked out by type and filed
        // under their numbers. Two handles with the same number would leave fewer than eight
        // entries.
        ForEachChild(border->children, [&](GwWidget* child) {
            if (auto* box = dynamic_cast<GwBorderBox*>(child)) boxes[box->number] = box->rect;
        });
        ASSERT_EQ(boxes.size(), 8u) << c.name;
        for (const auto& [number, box] : boxes) {
            EXPECT_LE(box.left, box.right) << c.name << " handle " << number;
            EXPECT_LE(box.top, box.bottom) << c.name << " handle " << number;
        }
        // The numbers run clockwise from the top-left corner: 1 and 5 are opposite corners, and 2,
        // 4, 6 and 8 are the top, right, bottom and left edges.
        EXPECT_EQ(boxes[1], GwRect(r.left, r.top, r.left + 7, r.top + 7)) << c.name;
        EXPECT_EQ(boxes[5], GwRect(r.right - 7, r.bottom - 7, r.right, r.bottom)) << c.name;
        // Exact edge rects are checked for the roomy frame alone, where the edges fill the space
        // between the corners and are three pixels thick.
        if (c.width == 60) {
            EXPECT_EQ(boxes[2], GwRect(r.left + 8, r.top, r.right - 8, r.top + 2)) << c.name;
            EXPECT_EQ(boxes[4], GwRect(r.right - 2, r.top + 8, r.right, r.bottom - 8)) << c.name;
            EXPECT_EQ(boxes[6], GwRect(r.left + 8, r.bottom - 2, r.right - 8, r.bottom)) << c.name;
            EXPECT_EQ(boxes[8], GwRect(r.left, r.top + 8, r.left + 2, r.bottom - 8)) << c.name;
        }
        shell->Popdown();
    }

    // Corners show cursor 3, edges cursor 2, leaving the normal one.
    for (uint8_t number = 1; number <= 8; ++number) {
        GwBorderBox box(number, 8, 8);
        box.MouseEnter();
        EXPECT_EQ(g_EventQueue.cursorStyle, number % 2 ? 3 : 2) << int(number);
        box.MouseLeave();
        EXPECT_EQ(g_EventQueue.cursorStyle, 0) << int(number);
    }

    // A box destroyed while it holds a grab gives up its own entry only.
    GwShell* other = makeShell(10, 10);
    manager->AddGrab(other);
    auto* box = new GwBorderBox(1, 8, 8);
    // Set by hand to put the box in the state of a press in progress. With the grab and the
    // pointer tracking set to match, the destructor has to undo both and leave the other widget's
    // entry on the stack.
    box->grabbed = 1;
    manager->AddGrab(box);
    manager->SetTrackPointer(0);
    delete box;
    EXPECT_EQ(manager->TopGrab(), other);
    EXPECT_EQ(manager->trackPointer, 1u);
    manager->RemoveGrab();
}

// Checks the desktop from start-up to its removal: its window fills the screen below all others,
// takes no activation, and draws a tile read from a file. The holder is deleted by the test
// itself, as it is not among the fixture's shells.
TEST_F(WindowTest, DesktopCoversTheScreenAtTheBottom) {
    const std::filesystem::path folder = caseFolder("window");
    // A 2 x 2 tile of four colours, blue, green, red.
    const uint8_t tile[] = {0x30, 0x20, 0x10, 0x60, 0x50, 0x40, 0x90, 0x80, 0x70, 0xC0, 0xB0, 0xA0};
    writeFileBytes(folder / "tile.pcx", datamaker::encodePcx24(2, 2, tile));
    // The holder is given no path for its picture, so this folder has to be the working one before
    // the holder is made.
    WorkingFolder working(folder);

    selectScreen();
    auto* holder = new GwDesktopHolder(kScreenWidth, kScreenHeight);
    GwDesktopShell* desktop = holder->desktop;
    EXPECT_EQ(g_Graphics.currentPort, g_Toolkit.displayPort);  // start-up draws on where it was
    ASSERT_NE(desktop->window, nullptr);
    EXPECT_EQ(desktop->stackingLevel, kLevelBottom);
    EXPECT_EQ(desktop->window->state, kWindowStateDesktop);
    EXPECT_EQ(desktop->window->ScreenRect(), GwRect(0, 0, kScreenWidth - 1, kScreenHeight - 1));
    EXPECT_EQ(activeWindow(), nullptr);
    selectScreen();
    EXPECT_EQ(WidgetAt(gwgxPackPoint(kScreenWidth - 1, kScreenHeight - 1)), desktop);

    // The tile repeats over the whole screen.
    const uint32_t colours[2][2] = {{0x102030, 0x405060}, {0x708090, 0xA0B0C0}};
    // Row and column are taken modulo 2: (101, 50) is an odd column in an even row and shows
    // 0x405060. The bytes in the file are blue first, so 0x30, 0x20, 0x10 reads back as 0x102030.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1},
                               std::pair{kScreenWidth - 1, kScreenHeight - 1}, std::pair{101, 50}})
        EXPECT_EQ(pixel(x, y), colours[y % 2][x % 2]) << x << "," << y;

    // A window opened later lies over it; activating the desktop changes nothing.
    GwShell* shell = makeShell(20, 20);
    shell->Popup(5, 5);
    desktop->window->SetActive();
    desktop->window->EnforceStacking();
    EXPECT_EQ(stackOrder(), (std::vector<GwShell*>{shell, desktop}));
    EXPECT_EQ(ActiveClientShell(), shell);

    // What the window covered shows the tile again once it goes.
    shell->Popdown();
    // The window covered 5..24 both ways. The repaint must keep the tile aligned to the screen's
    // origin: (5, 5) is odd in both and shows 0xA0B0C0. A tile started afresh at the uncovered
    // corner would show 0x102030 there.
    for (const auto& [x, y] : {std::pair{5, 5}, std::pair{6, 5}, std::pair{24, 24}})
        EXPECT_EQ(pixel(x, y), colours[y % 2][x % 2]) << x << "," << y;
    delete holder;
    EXPECT_TRUE(WindowStackIsEmpty());
}

// Works on the list functions directly, with no levels or drawing involved. Inserting b after a
// and then c after a gives a, c, b, since each new window goes right behind its anchor.
TEST_F(WindowTest, StackHelpersInsertAndRemove) {
    GwShell* a = makeShell(10, 10);
    GwShell* b = makeShell(10, 10);
    GwShell* c = makeShell(10, 10);
    // Windows that are never opened, so that only the helpers place them.
    auto* wa = new GwWindowPlain(a, 10, 10);
    auto* wb = new GwWindowPlain(b, 10, 10);
    auto* wc = new GwWindowPlain(c, 10, 10);
    EXPECT_TRUE(WindowStackIsEmpty());
    WindowStackPushFront(wa);
    WindowStackInsertAfter(wb, wa);  // after the last: becomes the last
    WindowStackInsertAfter(wc, wa);
    EXPECT_EQ(stackOrder(), (std::vector<GwShell*>{a, c, b}));
    auto* stranger = new GwWindowPlain(makeShell(10, 10), 10, 10);
    // The window is its own anchor and is not in the list, so the insertion must leave the list
    // unchanged.
    WindowStackInsertAfter(stranger, stranger);  // an anchor that is not listed: nothing
    EXPECT_EQ(stackOrder(), (std::vector<GwShell*>{a, c, b}));
    EXPECT_EQ(WindowStackRemove(wb), wb);
    // Removing a window that is no longer listed returns null, so a caller can tell whether
    // anything was taken out.
    EXPECT_EQ(WindowStackRemove(wb), nullptr);
    EXPECT_EQ(WindowStackRemove(wa), wa);
    EXPECT_EQ(stackOrder(), (std::vector<GwShell*>{c}));
    EXPECT_EQ(WindowStackRemove(wc), wc);
    EXPECT_TRUE(WindowStackIsEmpty());
    // These windows were not opened, so the test deletes them itself, the stranger included. Each
    // client shell's link is cleared first, because TearDown deletes the shells later and they
    // must not hold a pointer to a deleted window.
    for (GwWindow* w : {wa, wb, wc, stranger}) {
        w->clientShell->window = nullptr;
        delete w;
    }
}

}  // namespace
