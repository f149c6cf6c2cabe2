// The geometry managers: where they put their children and what rect they
// take, their frames in pixels, and what they are.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/toolkit/toolkit_fixture.h"
#include "toolkit/class_records.h"
#include "toolkit/geometry_managers.h"
#include "toolkit/gw_port.h"

namespace {

using Picture = std::vector<std::string>;

// Pictures print a colour missing from the legend as a dot, so paper that nothing painted over
// shows as '.' and can't be mistaken for light or dark.
constexpr uint32_t kPaper = 0x123456;  // not a palette colour
// Light and dark are palette indices: the setters take them as they are, and colourOf turns them
// into the screen colours that the pixel checks compare.
constexpr int kLight = 10;
constexpr int kDark = 20;

class GeometryTest : public ToolkitDisplayTest {
protected:
    void SetUp() override {
        // The base fixture comes first and the paper last, so each test starts from a started
        // toolkit and a screen of one colour.
        ToolkitDisplayTest::SetUp();
        startToolkit(120, 100);
        GwPort::Init(nullptr);  // text hangs from the pen, as the toolkit sets it up
        fillScreen(kPaper);
    }

    static std::map<uint32_t, char> legend() { return {{colourOf(kLight), 'L'}, {colourOf(kDark), 'D'}}; }
};

// The cast is unchecked, so the children must be GwWidgets, and callers must have added one before
// they use the result.
GwWidget* firstChild(GwComposite& manager) { return static_cast<GwWidget*>(manager.children.First()); }

// Copies the rects in the order of the child list. The expected lists are written in the order the
// children were added, so a reordered list fails as well as a misplaced child.
std::vector<GwRect> childRects(GwComposite& manager) {
    std::vector<GwRect> rects;
    ForEachChild(manager.children, [&rects](GwWidget* child) { rects.push_back(child->rect); });
    return rects;
}

// Returns a factory, so that a table row can describe a manager that is built only when its case
// runs. Packing 0 is tight and 1 the grid; orientation 0 fills columns and 1 rows; lines is how
// many of them. The fields are set directly because SetPacking turns on the grid whatever its
// argument. The arguments are captured by value, since the factory runs after this call has
// returned.
std::function<GwComposite*()> rowColumn(int32_t packing, int32_t orientation, int32_t lines) {
    return [=] {
        auto* manager = new GwRowColumn;
        manager->packing = packing;
        manager->orientation = orientation;
        manager->SetLineCount(lines);
        return manager;
    };
}

void layout(GwComposite& manager) { manager.Layout(); }

// The size is in pixels while rects hold inclusive edges, so 100 by 60 at the origin gives {0, 0,
// 99, 59}. In the sized grid of two columns, 100 less three gaps of 3 leaves 91, hence cells 45
// wide: 3 to 47, then 48 to 92.
std::function<void(GwComposite&)> setSize(uint16_t width, uint16_t height) {
    return [=](GwComposite& manager) { manager.SetSize(width, height); };
}

// Layout must come first: it gives the manager its natural size and places the children, and the
// new size is then applied to that state. Managers that refuse to shrink compare against the size
// Layout left.
std::function<void(GwComposite&)> layoutThenSize(uint16_t width, uint16_t height) {
    return [=](GwComposite& manager) {
        manager.Layout();
        manager.SetSize(width, height);
    };
}

// Five children for two lines: three in the first, two in the second.
const std::vector<GwRect> kFive = {GwRect(10, 10), GwRect(20, 20), GwRect(15, 5), GwRect(40, 8), GwRect(12, 40)};
// Much smaller than the cells they end up in (45 by 25 when sized to 100 by 60), so a child that
// kept its own size would show.
const std::vector<GwRect> kFourSmall = {GwRect(5, 5), GwRect(5, 5), GwRect(5, 5), GwRect(5, 5)};

TEST_F(GeometryTest, ManagersPlaceTheirChildren) {
    // One row of the table: make builds the manager, children are added to it in order, act runs
    // the calls under test, and then both the manager's rect and those of its children are
    // compared.
    struct Case {
        const char* name;
        std::function<GwComposite*()> make;
        std::vector<GwRect> children;  // where each child starts, and its size
        std::function<void(GwComposite&)> act;
        GwRect expected;
        std::vector<GwRect> expectedChildren;
    };

    // The frame's band is as high as its font, and it is at least 32 pixels
    // wider than its label.
    const int32_t f = GwFontText("", nullptr).Height();
    // Measured instead of written as numbers, so the expected rects follow the font. For "Options"
    // the frame is w + 32 wide, which puts its right edge at 31 + w; the 20 pixel child is centred
    // in it, at (w + 32 - 20) / 2 = 6 + w / 2.
    const int32_t w = GwFontText("Options", nullptr).Width();
    // With a height or width of zero, the frame cases could no longer tell whether the label takes
    // part in the layout.
    ASSERT_GT(f, 0);
    ASSERT_GT(w, 0);

    // Rects with two numbers are a size at the origin, those with four are left, top, right and
    // bottom, edges included. Five children in two lines make lines of three and two. In the tight
    // columns the second child starts at 3 + 10 + 3 = 16, the widest of the first column is 20, so
    // the next column starts at 3 + 20 = 23, and the right edge is 62 plus a margin of 3.
    const std::vector<Case> cases = {
        // Tight packing: the second child of a column starts its height + 3
        // below the first; the next column starts right of the widest child,
        // without spacing; the short last column's bottom counts.
        {"tight, columns",
         rowColumn(0, 0, 2),
         kFive,
         layout,
         {0, 0, 65, 56},
         {{3, 3, 12, 12}, {3, 16, 22, 35}, {3, 39, 17, 43}, {23, 3, 62, 10}, {23, 14, 34, 53}}},
        {"tight, rows",
         rowColumn(0, 1, 2),
         kFive,
         layout,
         {0, 0, 60, 65},
         {{3, 3, 12, 12}, {16, 3, 35, 22}, {39, 3, 53, 7}, {3, 23, 42, 30}, {46, 23, 57, 62}}},
        {"tight, one line by default",
         [] { return new GwRowColumn; },
         {GwRect(10, 10), GwRect(20, 5)},
         layout,
         {0, 0, 25, 23},
         {{3, 3, 12, 12}, {3, 16, 22, 20}}},
        {"tight, no children, away from the origin",
         [] {
             auto* manager = new GwRowColumn;
             // Without children the rect reaches one margin of 3 from its corner: 10 + 3 and 20 +
             // 3. Away from the origin, a layout that forgot the corner would show.
             manager->MoveTo(10, 20);
             return manager;
         },
         {},
         layout,
         {10, 20, 13, 23},
         {}},
        // Grid packing: columns as wide as the widest child, each row of
        // cells as high as its highest child, spacing between the lines.
        {"grid, columns",
         rowColumn(1, 0, 2),
         kFive,
         layout,
         {0, 0, 88, 66},
         {{3, 3, 42, 12}, {3, 16, 42, 55}, {3, 59, 42, 63}, {46, 3, 85, 12}, {46, 16, 85, 55}}},
        {"grid, rows",
         rowColumn(1, 1, 2),
         kFive,
         layout,
         {0, 0, 86, 88},
         {{3, 3, 42, 42}, {46, 3, 65, 42}, {69, 3, 83, 42}, {3, 46, 42, 85}, {46, 46, 65, 85}}},
        {"grid, two rows of two take their column widths",
         rowColumn(1, 1, 2),
         {GwRect(10, 6), GwRect(30, 12), GwRect(20, 9), GwRect(5, 3)},
         layout,
         {0, 0, 58, 32},
         {{3, 3, 22, 14}, {26, 3, 55, 14}, {3, 18, 22, 29}, {26, 18, 55, 29}}},
        {"grid, three columns asked for, two filled",
         rowColumn(1, 0, 3),
         {GwRect(10, 5), GwRect(12, 6), GwRect(8, 7), GwRect(9, 4)},
         layout,
         {0, 0, 32, 21},
         {{3, 3, 14, 9}, {3, 13, 14, 18}, {18, 3, 29, 9}, {18, 13, 29, 18}}},
        {"grid, no children, away from the origin",
         [] {
             auto* manager = new GwRowColumn;
             manager->packing = 1;
             // The grid takes its own path for an empty manager and must agree with the tight
             // case: the corner stays and the far edges are 3 further on.
             manager->MoveTo(10, 20);
             return manager;
         },
         {},
         layout,
         {10, 20, 13, 23},
         {}},
        // Sizing a grid shares the size out in cells.
        {"grid sized, columns",
         rowColumn(1, 0, 2),
         kFourSmall,
         setSize(100, 60),
         {0, 0, 99, 59},
         {{3, 3, 47, 27}, {3, 31, 47, 55}, {48, 3, 92, 27}, {48, 31, 92, 55}}},
        {"grid sized, rows",
         rowColumn(1, 1, 2),
         kFourSmall,
         setSize(100, 60),
         {0, 0, 99, 59},
         {{3, 3, 47, 27}, {51, 3, 95, 27}, {3, 28, 47, 52}, {51, 28, 95, 52}}},
        {"grid sized smaller than its margins: cells of 0",
         rowColumn(1, 0, 2),
         kFourSmall,
         setSize(5, 5),
         {0, 0, 4, 4},
         {{3, 3, 3, 3}, {3, 6, 3, 6}, {3, 3, 3, 3}, {3, 6, 3, 6}}},
        {"tight sized: the size only, nothing moves",
         [] { return new GwRowColumn; },
         {GwRect(10, 10), GwRect(20, 5)},
         [](GwComposite& manager) {
             // Moving a manager carries its children along: both were at 0, 0 and are expected at
             // 10, 20. No Layout runs here, so they still overlap.
             manager.MoveTo(10, 20);
             // Changes only the far edges, to 10 + 50 - 1 = 59 and 20 + 30 - 1 = 49.
             manager.SetSize(50, 30);
         },
         {10, 20, 59, 49},
         {{10, 20, 19, 29}, {10, 20, 29, 24}}},
        // Free placement: the board grows over its children, which stay put.
        {"bulletin board",
         [] { return new GwBulletinBoard(30, 20, 2); },
         {{5, 5, 14, 14}, {40, 3, 49, 12}},
         layout,
         {0, 0, 49, 23},
         {{5, 5, 14, 14}, {40, 3, 49, 12}}},
        {"border", [] { return new GwBorder(0, 0); }, {{5, 5, 24, 14}}, layout, {2, 2, 27, 17}, {{5, 5, 24, 14}}},
        {"border sized keeps its corner and its child",
         [] { return new GwBorder(0, 0); },
         {{5, 5, 24, 14}},
         layoutThenSize(40, 30),
         {2, 2, 41, 31},
         {{5, 5, 24, 14}}},
        {"shadow border stays where it was and brings its child",
         [] {
             auto* border = new GwShadowBorder(0, 0);
             // Moved before the child is added, so the child is still at 5, 5 when Layout runs.
             // Unlike GwBorder, which wraps itself round the child where it stands, this one keeps
             // 30, 40 and puts the child one border pixel inside, at 31, 41.
             border->MoveTo(30, 40);
             return border;
         },
         {{5, 5, 24, 14}},
         layout,
         {30, 40, 51, 51},
         {{31, 41, 50, 50}}},
        {"shadow border sized", [] { return new GwShadowBorder(10, 10); }, {}, setSize(25, 0), {0, 0, 24, 0}, {}},
        // The centre starts one pixel high and takes its child's height.
        {"centre", [] { return new GwCenter(50, 99); }, {GwRect(20, 10)}, layout, {0, 0, 49, 9}, {{15, 0, 34, 9}}},
        {"centre grown",
         [] { return new GwCenter(50, 99); },
         {GwRect(20, 10)},
         layoutThenSize(80, 30),
         {0, 0, 79, 29},
         {{30, 10, 49, 19}}},
        {"centre neither shrinks nor loses its child",
         [] { return new GwCenter(50, 99); },
         {GwRect(20, 10)},
         [](GwComposite& manager) {
             manager.Layout();
             manager.SetSize(80, 30);
             // Both dimensions are below the 80 by 30 already reached, so the size must stay.
             manager.SetSize(10, 5);
             // Puts the child out of place on purpose. Without this step the expected 30, 10 would
             // hold even if the next SetSize placed nothing.
             firstChild(manager)->MoveTo(0, 0);
             manager.SetSize(0, 0);  // the same size; the child comes back to the middle
         },
         {0, 0, 79, 29},
         {{30, 10, 49, 19}}},
        // The pane: margins 1/2 (spacing fields), 3/4/5/6 (left, right, top,
        // bottom), a bevel of 1 and 2 pixels between the children.
        {"pane",
         [] {
             // Each side adds its spacing field, the bevel and its margin: left 1 + 1 + 3 = 5, top
             // 2 + 1 + 5 = 8, right 4 + 1 + 1 = 6, bottom 6 + 1 + 2 = 9. The children take the
             // widest one's 20 pixels, 5 to 24, and keep their heights, which gives a right edge
             // of 24 + 6 = 30 and a bottom edge of 28 + 9 = 37.
             auto* pane = new GwPane(2);
             pane->spacingH = 1;
             pane->spacingV = 2;
             pane->marginLeft = 3;
             pane->marginRight = 4;
             pane->marginTop = 5;
             pane->marginBottom = 6;
             pane->borderWidth = 1;
             return pane;
         },
         {GwRect(10, 5), GwRect(20, 8), GwRect(15, 4)},
         layout,
         {0, 0, 30, 37},
         {{5, 8, 24, 12}, {5, 15, 24, 22}, {5, 25, 24, 28}}},
        {"pane sized widens its children",
         [] {
             // The same pane as above. At 50 wide the children end at 49 - 6 = 43; the extra
             // height goes below them, as their tops and heights don't change.
             auto* pane = new GwPane(2);
             pane->spacingH = 1;
             pane->spacingV = 2;
             pane->marginLeft = 3;
             pane->marginRight = 4;
             pane->marginTop = 5;
             pane->marginBottom = 6;
             pane->borderWidth = 1;
             return pane;
         },
         {GwRect(10, 5), GwRect(20, 8), GwRect(15, 4)},
         layoutThenSize(50, 40),
         {0, 0, 49, 39},
         {{5, 8, 43, 12}, {5, 15, 43, 22}, {5, 25, 43, 28}}},
        {"pane without children",
         [] {
             // With no child the sides alone remain: 5 + 6 = 11 pixels across and 8 + 9 = 17 down,
             // so the far edges are 10 and 16.
             auto* pane = new GwPane(2);
             pane->spacingH = 1;
             pane->spacingV = 2;
             pane->marginLeft = 3;
             pane->marginRight = 4;
             pane->marginTop = 5;
             pane->marginBottom = 6;
             pane->borderWidth = 1;
             return pane;
         },
         {},
         layout,
         {0, 0, 10, 16},
         {}},
        // The frame: 6 pixels round the child, the label's band above it.
        {"frame without label",
         [] { return new GwFrame; },
         {GwRect(20, 10)},
         layout,
         {0, 0, 31, 21 + f},
         {{6, 6 + f, 25, 15 + f}}},
        {"frame widened for its label",
         [] { return new GwFrame("Options"); },
         {GwRect(20, 10)},
         layout,
         {0, 0, 31 + w, 21 + f},
         {{6 + w / 2, 6 + f, 25 + w / 2, 15 + f}}},
        {"frame keeps its corner",
         [] {
             auto* frame = new GwFrame;
             // The whole result of the unlabelled frame shifts by 10, 20, the child included.
             frame->MoveTo(10, 20);
             return frame;
         },
         {GwRect(20, 10)},
         layout,
         {10, 20, 41, 41 + f},
         {{16, 26 + f, 35, 35 + f}}},
        {"frame grown, never shrunk, child in the middle",
         [] { return new GwFrame; },
         {GwRect(20, 10)},
         [f](GwComposite& manager) {
             manager.Layout();
             // Five pixels more each way than the natural 32 by 22 + f. The odd remainder rounds
             // down: (37 - 20) / 2 = 8 to the left of the child, and (26 - 10) / 2 = 8 between the
             // band and the child.
             manager.SetSize(uint16_t(37), uint16_t(26 + f));
             // Smaller in both directions, so it must change neither the frame nor the child.
             manager.SetSize(10, 10);
         },
         {0, 0, 36, 25 + f},
         {{8, 8 + f, 27, 17 + f}}},
    };

    for (const Case& c : cases) {
        std::unique_ptr<GwComposite> manager(c.make());
        for (const GwRect& r : c.children) {
            // Edges are inclusive, hence the + 1: 5 to 14 is 10 pixels wide.
            auto* child = new GwWidget(uint16_t(r.right - r.left + 1), uint16_t(r.bottom - r.top + 1));
            // The bulletin board and the border work from where the child stands, so it gets its
            // starting place before act runs.
            child->MoveTo(r.left, r.top);
            manager->AddChild(child);
        }
        c.act(*manager);
        EXPECT_EQ(manager->rect, c.expected) << c.name;
        EXPECT_EQ(childRects(*manager), c.expectedChildren) << c.name;
    }
}

TEST_F(GeometryTest, RowColumnSettersAndDefaults) {
    GwRowColumn manager;
    EXPECT_EQ(manager.lineCount, 1);
    EXPECT_EQ(manager.orientation, 0);
    EXPECT_EQ(manager.packing, 0);
    EXPECT_EQ(manager.spacing, 3);
    EXPECT_EQ(manager.spacingH, 3);
    EXPECT_EQ(manager.spacingV, 3);

    // Counts below 1 are ignored, not clamped or stored: the default of 1 is still there
    // afterwards.
    manager.SetLineCount(0);
    manager.SetLineCount(-2);
    EXPECT_EQ(manager.lineCount, 1);
    manager.SetLineCount(4);
    EXPECT_EQ(manager.lineCount, 4);
    manager.SetPacking(0);  // any argument asks for the grid
    EXPECT_EQ(manager.packing, 1);
    manager.SetOrientation(1);
    manager.SetSpacing(7);
    EXPECT_EQ(manager.orientation, 1);
    EXPECT_EQ(manager.spacing, 7);

    // A line count that a subclass cleared counts as one line.
    manager.lineCount = 0;
    // Set through the field, since SetPacking can't bring back tight packing. The orientation is
    // still 1 from above, so the children go into a row.
    manager.packing = 0;
    // Spacing is separate from the margins: the first child still starts at 3, and the second
    // follows without a gap at 3 + 4 = 7.
    manager.SetSpacing(0);
    manager.AddChild(new GwWidget(4, 4));
    manager.AddChild(new GwWidget(4, 4));
    manager.Layout();
    EXPECT_EQ(childRects(manager), (std::vector<GwRect>{{3, 3, 6, 6}, {7, 3, 10, 6}}));
}

TEST_F(GeometryTest, CenterInSizeGrowsTheMarginsAndMoves) {
    GwRowColumn manager;
    manager.AddChild(new GwWidget(10, 10));
    manager.Layout();
    ASSERT_EQ(manager.rect, GwRect(0, 0, 15, 15));

    // The size is 16 by 16, ten plus a margin of 3 on each side. Half of the surplus goes to each
    // margin, rounded down: 14 / 2 = 7 and 5 / 2 = 2. The manager then moves to the new margins,
    // 10 and 5, at an unchanged size, and its child moves along from 3, 3 to 13, 8.
    manager.CenterInSize(30, 21);  // 14 and 5 more than its size
    EXPECT_EQ(manager.spacingH, 3 + 7);
    EXPECT_EQ(manager.spacingV, 3 + 2);
    EXPECT_EQ(manager.rect, GwRect(10, 5, 25, 20));
    EXPECT_EQ(firstChild(manager)->rect, GwRect(13, 8, 22, 17));

    // A smaller size adds nothing; the margins stop at a byte's limit.
    manager.CenterInSize(4, 4);
    EXPECT_EQ(manager.spacingH, 10);
    // The surplus is 2000 - 16, so half of it, 992, would take the margin far past 255. The height
    // matches the manager's own and leaves nothing to share out.
    manager.CenterInSize(2000, 16);
    EXPECT_EQ(manager.spacingH, 255);
}

TEST_F(GeometryTest, ManagersTakeNoFocusAndAnswerTheirRecords) {
    struct Case {
        const char* name;
        std::function<GwComposite*()> make;
        // Compared by address, so an equal copy of a record would not pass. GwCenter has no record
        // of its own here and answers with that of the constraint.
        const GwClassRecord* record;
    };
    const Case cases[] = {
        {"constraint", [] { return new GwConstraint; }, &GwConstraintClassRecord},
        {"bulletin board", [] { return new GwBulletinBoard(1, 1, 0); }, &GwBulletinBoardClassRecord},
        {"row/column", [] { return new GwRowColumn; }, &GwRowColumnClassRecord},
        {"border", [] { return new GwBorder(1, 1); }, &GwBorderClassRecord},
        {"shadow border", [] { return new GwShadowBorder(1, 1); }, &GwShadowBorderClassRecord},
        {"centre", [] { return new GwCenter(1, 1); }, &GwConstraintClassRecord},
        {"pane", [] { return new GwPane; }, &GwPaneClassRecord},
        {"frame", [] { return new GwFrame("x"); }, &GwFrameClassRecord},
    };
    for (const Case& c : cases) {
        std::unique_ptr<GwComposite> manager(c.make());
        EXPECT_EQ(manager->ClassRecord(), c.record) << c.name;
        EXPECT_EQ(manager->takesFocus, 0) << c.name;
    }
}

TEST_F(GeometryTest, ConstructorsSizeAndBorder) {
    // The border is added outside the given size: 30 + 2 * 2 = 34 pixels, so the right edge is 33.
    EXPECT_EQ(GwBulletinBoard(30, 20, 2).rect, GwRect(0, 0, 33, 23));
    // An inclusive rect can't express a width of zero: the right edge equals the left, the same
    // rect as for one pixel.
    EXPECT_EQ(GwBulletinBoard(0, 0, 0).rect, GwRect(0, 0, 0, 0));
    EXPECT_EQ(GwBulletinBoard(30, 20, 2).borderWidth, 2);
    EXPECT_EQ(GwBorder(30, 20).rect, GwRect(0, 0, 29, 19));
    EXPECT_EQ(GwBorder(30, 20).borderWidth, 3);
    EXPECT_EQ(GwShadowBorder(0, 20).rect, GwRect(0, 0, 0, 19));
    EXPECT_EQ(GwShadowBorder(0, 20).borderWidth, 1);
    // The height passed in does not show in the rect, which stays one pixel high until Layout
    // takes the child's height.
    EXPECT_EQ(GwCenter(30, 20).rect, GwRect(0, 0, 29, 0));
    EXPECT_EQ(GwPane(4).spacing, 4);
}

TEST_F(GeometryTest, FramesInPixels) {
    struct Case {
        const char* name;
        std::function<GwComposite*()> make;
        Picture expected;  // from (0, 0)
    };
    // Sets the rect directly, without Layout or SetSize, so each picture depends on the drawing
    // code alone. The rect need not match the size given to the constructor.
    auto coloured = [](GwComposite* manager, GwRect rect) {
        manager->SetLightColor(kLight);
        manager->SetDarkColor(kDark);
        manager->rect = rect;
        return manager;
    };
    // In a raised bevel the light line owns the top right and bottom left corners, and the dark
    // one starts a pixel further in. The groove of GwBorder is such a ring, a gap of one pixel,
    // and a second ring with the colours swapped. Where a picture is larger than the rect, its
    // extra dots check that nothing is painted outside.
    const Case cases[] = {
        {"bulletin board, border 2",
         [&] { return coloured(new GwBulletinBoard(2, 2, 2), GwRect(0, 0, 5, 5)); },
         {"LLLLLL.", "LLLLLD.", "LL..DD.", "LL..DD.", "LLDDDD.", "LDDDDD.", "......."}},
        {"bulletin board without border",
         [&] { return coloured(new GwBulletinBoard(2, 2, 0), GwRect(0, 0, 5, 5)); },
         {"......", "......", "......", "......", "......", "......"}},
        {"border: an etched groove",
         [&] { return coloured(new GwBorder(8, 6), GwRect(0, 0, 7, 5)); },
         {"LLLLLLLL", "L......D", "L.DDDD.D", "L.DLLL.D", "L......D", "LDDDDDDD"}},
        {"shadow border",
         [&] { return coloured(new GwShadowBorder(4, 4), GwRect(0, 0, 3, 3)); },
         {"LLLL.", "L..D.", "L..D.", "LDDD.", "....."}},
        {"pane with a bevel",
         [&] {
             auto* pane = new GwPane;
             pane->borderWidth = 1;
             // Placed at 1, 1 so that the picture also shows the bevel following the pane's
             // corner.
             return coloured(pane, GwRect(1, 1, 4, 3));
         },
         {"......", ".LLLL.", ".L..D.", ".LDDD.", "......"}},
    };
    for (const Case& c : cases) {
        // The cases share one screen, so the previous frame has to be painted over first.
        fillScreen(kPaper);
        std::unique_ptr<GwComposite> manager(c.make());
        manager->Draw(nullRect);
        // The first row sets the width for the whole picture, so all rows of an expected picture
        // must be equally long.
        const int32_t width = int32_t(c.expected[0].size()), height = int32_t(c.expected.size());
        EXPECT_EQ(picture(0, 0, width, height, legend()), c.expected) << c.name;
    }
}

TEST_F(GeometryTest, AFrameIsEtchedAndItsLabelInterruptsTheLine) {
    GwFrame frame("WWW");
    frame.SetLightColor(kLight);
    frame.SetDarkColor(kDark);
    // Different from both line colours, so the label's cells can't be taken for the groove.
    frame.SetBackColor(30);
    frame.AddChild(new GwWidget(20, 10));
    frame.Layout();
    // Read after Layout, which gives the frame its size; the positions below are derived from it.
    const GwRect r = frame.rect;
    // The top of the groove runs through the middle of the label's height, not along the frame's
    // top edge.
    const int32_t line = frame.label.Height() / 2;
    const int32_t labelLeft = (r.Width() - frame.label.Width()) / 2;
    // Keeps the pixel checked left of the label on the straight run of the line, clear of the
    // corner. With the frame 32 pixels wider than its label, 16 are left on each side.
    ASSERT_GT(labelLeft, 4);
    frame.Draw(nullRect);

    // The dark line outside, the light one inside and one pixel lower.
    EXPECT_EQ(pixel(0, line), colourOf(kDark));
    // The groove is two outlines of one size, the light one shifted by 1, 1: dark runs from 0 to
    // right - 1 and from line to bottom - 1, light from 1 to right and from line + 1 to bottom.
    // Neither reaches the top right or bottom left corner of the area they span.
    EXPECT_EQ(pixel(1, line + 1), colourOf(kLight));
    EXPECT_EQ(pixel(0, r.bottom - 1), colourOf(kDark));
    EXPECT_EQ(pixel(r.right, r.bottom), colourOf(kLight));
    EXPECT_EQ(pixel(r.right - 1, r.bottom - 1), colourOf(kDark));
    EXPECT_EQ(pixel(r.right, line), kPaper);  // the corners of the groove stay open
    EXPECT_EQ(pixel(0, r.bottom), kPaper);
    // Left of the band the line runs; in the band the label's cells take over.
    EXPECT_EQ(pixel(labelLeft - 1, line), colourOf(kDark));
    // Checks only that the dark line is gone across the full label width; the pixels may be text
    // or background, depending on the glyphs.
    for (int32_t x = labelLeft; x < labelLeft + frame.label.Width(); ++x)
        EXPECT_NE(pixel(x, line), colourOf(kDark)) << x;
}

}  // namespace
