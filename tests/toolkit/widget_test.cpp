// The widget base: its geometry, keys, callbacks, focus walk, tiling and
// the process-wide default font.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "graphics/clipping.h"
#include "tests/toolkit/toolkit_fixture.h"
#include "toolkit/composite.h"
#include "toolkit/event.h"
#include "toolkit/gw_font.h"
#include "toolkit/pixmap.h"
#include "toolkit/shell.h"
#include "toolkit/widget.h"

namespace {

// Each case draws on a 64 x 48 display and runs with stdout captured from the end of SetUp until
// TearDown. A case that ends the capture to read it must start another before it returns, because
// TearDown ends one itself.
class WidgetTest : public ToolkitDisplayTest {
protected:
    void SetUp() override {
        ToolkitDisplayTest::SetUp();
        startToolkit(64, 48);
        ::testing::internal::CaptureStdout();  // the missing "6x10.fnt" is reported once
    }
    void TearDown() override {
        std::fflush(stdout);
        ::testing::internal::GetCapturedStdout();
        ToolkitDisplayTest::TearDown();
    }

    // A 4 x 3 tile whose pixel (x, y) has the test palette's colour x + 4y + 1.
    static std::unique_ptr<PixMap> numberedTile() {
        // At 24 bits a pixel takes three bytes, which the loop writes one by one.
        auto tile = std::make_unique<PixMap>(4, 3, 24);
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < 4; ++x) {
                // The entries run from 1 at (0, 0) to 12 at (3, 2). All differ from each other and
                // from a screen filled with 0, so a shifted or missing tile shows.
                const uint32_t c = colourOf(x + 4 * y + 1);
                uint8_t* p = tile->image->PixelAddress(x, y);
                // The low byte, blue, goes first: entry 1 is 0x0107FE and is stored as FE 07 01.
                p[0] = uint8_t(c);
                p[1] = uint8_t(c >> 8);
                p[2] = uint8_t(c >> 16);
            }
        return tile;
    }
};

GwEvent keyEvent(uint16_t key, uint16_t modifiers) {
    GwEvent event;
    event.type = kEventKeyDown;
    event.key = key;
    event.modifiers = modifiers;
    return event;
}

// Counts its invocations and, when given a second counter, its own deletions, which lets a case
// see when a widget has disposed of it.
class CountingCallBack : public GwCallBack {
public:
    explicit CountingCallBack(int* count, int* deleted = nullptr) : count(count), deleted(deleted) {}
    ~CountingCallBack() override {
        if (deleted) ++*deleted;
    }
    void Invoke(GwWidget*, void*) override { ++*count; }
    int* count;
    int* deleted;
};

TEST_F(WidgetTest, SizesMovesAndHits) {
    EXPECT_EQ(GwWidget(0, 0).rect, GwRect(0, 0, 0, 0));
    // The right and bottom edges are inclusive, so a width of 10 ends at 9.
    EXPECT_EQ(GwWidget(10, 20).rect, GwRect(0, 0, 9, 19));

    GwWidget w(1, 1);
    w.rect = GwRect(7, 3, 20, 20);
    // The corner stays and a size of 0 counts as 1: right is 7, the same as left, and bottom is 3
    // + 5 - 1 = 7.
    w.SetSize(0, 5);
    EXPECT_EQ(w.rect, GwRect(7, 3, 7, 7));
    w.SetSize(4, 2);
    w.MoveBy(-2, 1);
    EXPECT_EQ(w.rect, GwRect(5, 4, 8, 5));
    w.MoveTo(0, 10);
    EXPECT_EQ(w.rect, GwRect(0, 10, 3, 11));

    // The rectangle now ends at (3, 11), and that last column still belongs to the widget while 4
    // is already outside.
    const GwPoint onEdge{3, 11}, outside{4, 11};
    EXPECT_EQ(w.HitTest(&onEdge), &w);
    EXPECT_EQ(w.HitTest(&outside), nullptr);
    w.sensitive = 0;
    EXPECT_EQ(w.HitTest(&onEdge), nullptr);
}

TEST_F(WidgetTest, ColoursComeFromTheColourSetWhenThereIsOne) {
    GwWidget plain(1, 1);
    EXPECT_EQ((std::vector<int>{plain.lightColor, plain.darkColor, plain.foreColor, plain.backColor,
                                plain.extraColor}),
              (std::vector<int>{192, 197, 0, 194, 195}));
    // Each entry holds its own index, so the values read back show which slot feeds which field.
    uint32_t colours[kSystemColorCount] = {0, 1, 2, 3, 4, 5};
    g_Toolkit.systemColors = colours;
    GwWidget set(1, 1);
    // The array is local to this case, so the global pointer must not outlive it. The widget took
    // its colours while it was built and keeps them.
    g_Toolkit.systemColors = nullptr;
    EXPECT_EQ((std::vector<int>{set.lightColor, set.darkColor, set.foreColor, set.backColor, set.extraColor}),
              (std::vector<int>{1, 2, 3, 4, 5}));
    // With editing off the setter leaves the colour alone, so the 4 from the set stays.
    set.colorsEditable = 0;
    set.SetBackColor(9);
    EXPECT_EQ(set.backColor, 4);
}

TEST_F(WidgetTest, AcceleratorsMatchTheKeyByteAndTheLowModifiers) {
    struct Case {
        const char* name;
        uint16_t accelKey, accelModifiers;
        uint16_t key, modifiers;
        uint8_t sensitive;
        int fires;
    };
    // Only the event's key is cut to its low byte: 0x171 becomes 0x71, which is 'q', but an
    // accelerator stored as 0x171 can equal no single byte. An accelerator of 0 means none, so a
    // key of 0 must not fire it.
    const Case cases[] = {
        {"plain key", 'q', 0, 'q', 0, 1, 1},
        {"extra bits above the low four", 'q', kModControl, 'q', kModControl | 0x10, 1, 1},
        {"another low modifier", 'q', kModControl, 'q', kModControl | kModAlt, 1, 0},
        {"only the low byte of the key", 'q', 0, 0x100 | 'q', 0, 1, 1},
        {"an accelerator above 255 never", 0x171, 0, 0x171, 0, 1, 0},
        {"no accelerator and a key of 0 (Caps Lock)", 0, 0, 0, 0, 1, 0},
        {"an insensitive widget", 'q', 0, 'q', 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int count = 0;
        GwWidget w(1, 1);
        w.SetCallback(new CountingCallBack(&count));
        w.SetAccelerator(c.accelKey, c.accelModifiers);
        w.sensitive = c.sensitive;
        GwEvent event = keyEvent(c.key, c.modifiers);
        // HandleEvent returns 0 when the widget took the event and 1 when it left it.
        EXPECT_EQ(w.HandleEvent(&event), c.fires ? 0 : 1);
        EXPECT_EQ(count, c.fires);
    }
    GwWidget w(1, 1);
    GwEvent button;
    button.type = kEventPressed;
    EXPECT_EQ(w.HandleEvent(&button), 1);
}

// The widget owns its callback. Installing a different one deletes the old and returns null, while
// installing null passes the old one back to the caller, who must then delete it.
TEST_F(WidgetTest, SetCallbackKeepsDeletesOrHandsBack) {
    int count = 0, deleted = 0;
    GwWidget w(1, 1);
    auto* first = new CountingCallBack(&count, &deleted);
    EXPECT_EQ(w.SetCallback(first), nullptr);
    EXPECT_EQ(w.SetCallback(first), nullptr);  // the one installed: nothing happens
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(w.callback, first);
    auto* second = new CountingCallBack(&count, &deleted);
    EXPECT_EQ(w.SetCallback(second), nullptr);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(w.SetCallback(nullptr), second);  // handed back undeleted
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(w.callback, nullptr);
    delete second;
}

TEST_F(WidgetTest, TabWalksTheFocusThroughTheTree) {
    // shell > row (composite) > [a, b], c
    auto* shell = new GwPlainShell();
    auto* column = new GwComposite();
    auto* row = new GwComposite();
    auto* a = new GwWidget(1, 1);
    auto* b = new GwWidget(1, 1);
    auto* c = new GwWidget(1, 1);
    row->Add(a)->Add(b);
    column->Add(row)->Add(c);
    shell->AddChild(column);

    GwEvent tab = keyEvent(GwKey::Tab, 0), backTab = keyEvent(GwKey::Tab, kModLeftShift);
    // The events go straight to a widget, whether or not it has the focus, and the walk starts
    // from the widget that receives them.
    EXPECT_EQ(a->HandleEvent(&tab), 0);
    EXPECT_EQ(shell->focusWidget, b);
    EXPECT_EQ(b->HandleEvent(&tab), 0);
    EXPECT_EQ(shell->focusWidget, c);
    EXPECT_EQ(c->HandleEvent(&tab), 0);  // climbs to the shell, which wraps to the first
    EXPECT_EQ(shell->focusWidget, a);
    EXPECT_EQ(b->HandleEvent(&backTab), 0);
    EXPECT_EQ(shell->focusWidget, a);
    EXPECT_EQ(a->HandleEvent(&backTab), 0);  // the shell lands on the first again, not the last
    EXPECT_EQ(shell->focusWidget, a);

    // A widget with no parent still takes the Tab, though there is nowhere for the focus to go.
    GwWidget loose(1, 1);
    EXPECT_EQ(loose.HandleEvent(&tab), 0);

    // A widget going away leaves no focus behind.
    delete a;
    EXPECT_EQ(shell->focusWidget, nullptr);
    delete shell;
}

TEST_F(WidgetTest, TopShellFollowsTheOwners) {
    // Locals are destroyed in reverse, so inner goes before the outer shell that holds its owner.
    GwPlainShell outer, inner;
    auto* owner = new GwWidget(1, 1);
    outer.AddChild(owner);
    inner.owner = owner;
    auto* w = new GwWidget(1, 1);
    inner.AddChild(w);
    // The search climbs from w to inner, then goes on through inner's owner to outer.
    EXPECT_EQ(w->TopShell(), &outer);
    EXPECT_EQ(owner->TopShell(), &outer);
    GwWidget alone(1, 1);
    EXPECT_EQ(alone.TopShell(), nullptr);
}

TEST_F(WidgetTest, TilesLineUpOnTheirSizeOnBothSidesOfZero) {
    GwWidget w(1, 1);
    w.background = numberedTile().release();

    // Tiles cover the area's left and top edges even for negative coordinates.
    fillScreen(0);
    GrafPort* screen = g_Graphics.screenPort;
    // The port keeps its 64 x 48 size but its origin moves, so local (-6, -5) is screen pixel (0,
    // 0). That is why the loop reads pixels at x + 6 and y + 5.
    screen->portRect = Rect{-6, -5, 58, 43};
    gwgxClipRect(nullptr);
    w.rect = GwRect(-6, -5, 9, 9);
    w.Draw(nullRect);
    for (int32_t y = -5; y <= 9; ++y)
        for (int32_t x = -6; x <= 9; ++x) {
            // C++ remainders keep the sign, so a negative one is lifted into range first. At (-6,
            // -5) this gives tx = 2 and ty = 1, hence entry 7.
            const int32_t tx = ((x % 4) + 4) % 4, ty = ((y % 3) + 3) % 3;
            ASSERT_EQ(pixel(x + 6, y + 5), colourOf(tx + 4 * ty + 1)) << x << "," << y;
        }
    // This is local (10, 0), one past the right edge at 9.
    EXPECT_EQ(pixel(16, 5), 0u);  // cut at the area
    screen->portRect = Rect{0, 0, 64, 48};
    gwgxClipRect(nullptr);

    // A widget of the tile's size gets one tile at its corner, whatever the area.
    fillScreen(0);
    // On the grid used above, (5, 7) would show entry 6. Here the tile starts at the widget's own
    // corner, so it shows entry 1, and (8, 9) shows the last, 12.
    w.rect = GwRect(5, 7, 8, 9);
    w.Draw(GwRect(5, 7, 8, 9));
    EXPECT_EQ(pixel(5, 7), colourOf(1));
    EXPECT_EQ(pixel(8, 9), colourOf(12));
    EXPECT_EQ(pixel(4, 7), 0u);

    // An empty tile draws nothing.
    delete w.SetBackground(new PixMap());
    // SetBackground returns the pixmap it replaces, so the numbered tile is freed here.
    fillScreen(0);
    w.Draw(nullRect);
    EXPECT_EQ(pixel(5, 7), 0u);
}

TEST_F(WidgetTest, TheDefaultFontIsTriedOncePerProcess) {
    std::fflush(stdout);
    ::testing::internal::GetCapturedStdout();
    ::testing::internal::CaptureStdout();
    {
        // Both widgets need the default font, yet the report below appears once, because the
        // second does not repeat the failed attempt.
        GwWidget first(1, 1), second(1, 1);
    }
    std::fflush(stdout);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "\nCouldn't locate font");
    ASSERT_NE(defaultWidgetFont(), nullptr);
    // A failed load still leaves a font object in place, so callers get a non-null pointer whose
    // header is null.
    EXPECT_EQ(defaultWidgetFont()->Header(), nullptr);
    ::testing::internal::CaptureStdout();
}

}  // namespace
