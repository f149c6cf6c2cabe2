// Offscreen and picture widgets in the running toolkit: what they show, the
// centre of a bitmap of another size, and picture buttons pressed, dragged
// out and back and released through the application loop.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/toolkit/app_fixture.h"
#include "toolkit/class_records.h"
#include "toolkit/event.h"
#include "toolkit/geometry_managers.h"
#include "toolkit/gw_port.h"
#include "toolkit/offscreen.h"
#include "toolkit/pixmap.h"
#include "toolkit/resource_file.h"
#include "toolkit/shell.h"
#include "tools/data_maker/archive_writer.h"
#include "tools/data_maker/pictures.h"

namespace {

using namespace apptest;

// Each test writes a two-picture archive, shows widgets built from it on a board inside a
// popped-up shell, and compares screen pixels with palette colours. OffscreenTest owns the archive
// and the shell, and its show() does the placing, so a test only makes a widget and reads pixels
// back. PictureButtonTest adds ways to build a button and drives it with mouse input, one loop
// pass at a time, or by calling HandleEvent directly. A test that shows several widgets resets the
// shell between them.
enum : uint16_t {
    kPlain = 1,    // 10 x 6 in colour 40, its top-left pixel in colour 41
    kMasked = 2,   // 6 x 4 in colour 50, its first column the see-through 228
    kMissing = 99  // no such item
};

// What the offscreen widget's bitmap holds at (x, y).
uint32_t offscreenPixel(TWidgetWithOffscreen* widget, int32_t x, int32_t y) {
    return gwgxPortGetPixel(widget->port.get(), x, y);
}

class OffscreenTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // Puts two bytes of 0 in front of the encoded 8-bit image block. The rows go in without
        // their length, so the vector must hold w * h bytes: 60 for the 10 x 6 picture, 24 for the
        // 6 x 4 one.
        auto item = [](int32_t w, int32_t h, std::vector<uint8_t> rows) {
            std::vector<uint8_t> bytes = datamaker::encodeImageBlock(w, h, 8, rows.data());
            bytes.insert(bytes.begin(), 2, 0);
            return bytes;
        };
        std::vector<uint8_t> plain(60, 40);
        plain[0] = 41;
        std::vector<uint8_t> masked(24, 50);
        // Rows are 6 bytes wide, so the offsets 0, 6, 12 and 18 are the first pixel of each row,
        // which makes up the leftmost column.
        for (int y = 0; y < 4; ++y) masked[size_t(y * 6)] = kMaskSeeThroughIndex;
        datamaker::ArchiveWriter writer(4);
        // A failed ASSERT leaves SetUp at once. googletest then skips the test body but still runs
        // TearDown, which copes with an archive and a shell that are still null.
        ASSERT_TRUE(writer.AddSection("PICT"));
        ASSERT_TRUE(writer.AddItem("PICT", kPlain, item(10, 6, plain)));
        ASSERT_TRUE(writer.AddItem("PICT", kMasked, item(6, 4, masked)));
        const std::string base = (folder / "pictures").string();
        std::string error;
        ASSERT_TRUE(writer.Write(base, &error)) << error;
        archive = std::make_unique<GwResourceFile>(base.c_str());
        ASSERT_TRUE(archive->IsOpen());
        section = archive->FindSection("PICT");
    }

    void TearDown() override {
        // Takes things down in the reverse order of their making: the shell goes while the archive
        // its picture widgets were built from still exists, and the base fixture goes last.
        shell.reset();
        archive.reset();
        AppTest::TearDown();
    }

    // A shell at (100, 100) holding a 120 x 80 board with the widget at (20, 20).
    GwWidget* show(GwWidget* widget) {
        // The new shell is constructed before the assignment destroys one still held here, so a
        // test that shows a second widget resets the shell first to keep the two from overlapping.
        shell = std::make_unique<GwPlainShell>();
        board = new GwBulletinBoard(120, 80, 0);
        widget->MoveTo(20, 20);
        board->AddChild(widget);
        shell->AddChild(board);
        shell->Popup(100, 100);
        // One pass of the application loop follows the popup, since callers read the widget's
        // pixels from the screen as soon as show() returns.
        runApplicationPasses(1);
        return widget;
    }

    // A point of the board away from every child.
    GwPoint boardCorner() const {
        // Two pixels in from the board's top left is clear of the shown widget, which starts at
        // (20, 20). The tests use this point both as a sample of the bare background and as a
        // place to release the mouse outside a button.
        const GwRect r = screenRect(board);
        return GwPoint{int16_t(r.left + 2), int16_t(r.top + 2)};
    }

    std::unique_ptr<GwResourceFile> archive;
    int32_t section = -1;
    std::unique_ptr<GwPlainShell> shell;
    // Set afresh by each show(). Use it, and boardCorner() which reads it, only between a show()
    // and the next shell.reset().
    GwBulletinBoard* board = nullptr;
};

// --- Pictures.

TEST_F(OffscreenTest, PictureWidgetsShowTheirPictureAtTheirCorner) {
    auto* plain = new TPixmapWidget(archive.get(), section, kPlain);
    // Rects hold inclusive corners, so a picture 10 wide and 6 high ends at 9 and 5. The same
    // holds for screenRect(), where right and bottom are the last pixels that belong to the
    // widget.
    EXPECT_EQ(plain->rect, GwRect(0, 0, 9, 5));
    EXPECT_STREQ(plain->ClassRecord()->name, "GwComposite");
    show(plain);
    const GwRect at = screenRect(plain);
    EXPECT_EQ(at.right - at.left, 9);
    // The top-left pixel alone has colour 41, so checking two opposite corners also catches a
    // picture that is shifted or flipped.
    EXPECT_EQ(screenPixel(at.left, at.top), paletteColour(41));
    EXPECT_EQ(screenPixel(at.right, at.bottom), paletteColour(40));
    // Kept for the masked picture below as well: the second shell and board come up at the same
    // place with the same size, so their background is compared with this sample.
    const uint32_t paper = screenPixel(boardCorner().x, boardCorner().y);
    EXPECT_EQ(screenPixel(at.right + 1, at.bottom), paper);

    // The masked picture leaves its see-through column to what lies behind.
    shell.reset();
    auto* masked = new TPixmapWithMaskWidget(archive.get(), section, kMasked);
    EXPECT_EQ(masked->rect, GwRect(0, 0, 5, 3));
    EXPECT_STREQ(masked->ClassRecord()->name, "GwComposite");
    show(masked);
    const GwRect m = screenRect(masked);
    for (int y = m.top; y <= m.bottom; ++y) {
        EXPECT_EQ(screenPixel(m.left, y), paper) << y;
        EXPECT_EQ(screenPixel(m.left + 1, y), paletteColour(50)) << y;
        EXPECT_EQ(screenPixel(m.right, y), paletteColour(50)) << y;
    }
}

TEST_F(OffscreenTest, APictureThatDidNotLoadGivesAZeroExtentThatDrawsNothing) {
    for (bool withMask : {false, true}) {
        GwWidget* widget = withMask
                               ? static_cast<GwWidget*>(new TPixmapWithMaskWidget(archive.get(), section, kMissing))
                               : new TPixmapWidget(archive.get(), section, kMissing);
        show(widget);
        // MoveTo shifted a rect whose four sides were 0. With inclusive corners (20, 20, 20, 20)
        // could still be read as one pixel, which is why that very pixel is compared with the
        // board next.
        EXPECT_EQ(widget->rect, GwRect(20, 20, 20, 20)) << withMask;
        const GwRect at = screenRect(widget);
        EXPECT_EQ(screenPixel(at.left, at.top), screenPixel(boardCorner().x, boardCorner().y)) << withMask;
        shell.reset();
    }
}

// --- Offscreen bitmaps.

TEST_F(OffscreenTest, AnOffscreenWidgetShowsItsBitmapErasedThenAsDrawn) {
    // Remembered because making the bitmap needs a port of its own; construction must not leave
    // drawing redirected for the caller.
    GrafPort* const before = g_Graphics.currentPort;
    auto* widget = new TWidgetWithOffscreen(30, 20);
    EXPECT_EQ(g_Graphics.currentPort, before) << "the caller's port is current again";
    EXPECT_STREQ(widget->ClassRecord()->name, "GwComposite");
    ASSERT_NE(widget->bitmap, nullptr);
    EXPECT_EQ(widget->bitmap->width, 30);
    EXPECT_EQ(widget->bitmap->height, 20);
    show(widget);
    const GwRect at = screenRect(widget);
    // Nothing has been drawn into the bitmap yet, so the widget shows it as erased, in palette
    // colour 0 from corner to corner.
    EXPECT_EQ(screenPixel(at.left, at.top), paletteColour(0));
    EXPECT_EQ(screenPixel(at.right, at.bottom), paletteColour(0));

    // The owner draws at leisure; the next draw shows it.
    GrafPort* port = widget->SelectOffscreen();
    EXPECT_EQ(port, widget->port.get());
    EXPECT_EQ(port->rasterOp, 0);
    // Erase paints in the current port, so these two calls reach the bitmap only because
    // SelectOffscreen() came first. The second one recolours just the last pixel, (29, 19), to
    // prove that the far corner is copied too.
    GwRect(0, 0, 29, 19).Erase(60);
    GwRect(29, 19, 29, 19).Erase(61);
    EXPECT_EQ(screenPixel(at.left, at.top), paletteColour(0)) << "nothing shows before the draw";
    // A direct Draw call needs the widget's port to be current, and the screen port is put back
    // afterwards for what follows.
    widget->SelectPort();
    widget->Draw(nullRect);
    SelectScreenPort();
    EXPECT_EQ(screenPixel(at.left, at.top), paletteColour(60));
    EXPECT_EQ(screenPixel(at.right, at.bottom), paletteColour(61));
    EXPECT_EQ(at.right - at.left, 29);
}

TEST_F(OffscreenTest, ABitmapOfAnotherSizeShowsItsCentre) {
    // dx and dy are half the surplus of the bitmap over the 40 x 30 widget, cut to a whole number:
    // 47 x 33 leaves 7 and 3, so 3 and 1; 20 x 10 leaves -20 and -20, so -10 and -10.
    struct Case {
        const char* name;
        uint16_t bitmapWidth, bitmapHeight;
        int32_t dx, dy;  // where the widget's corner lies in the bitmap
    };
    for (const Case& c : {Case{"larger by 20", 60, 50, 10, 10}, Case{"larger by 7 and 3", 47, 33, 3, 1},
                          Case{"smaller", 20, 10, -10, -10}}) {
        auto* widget = new TWidgetWithOffscreen(c.bitmapWidth, c.bitmapHeight);
        // Every pixel of the bitmap its own colour.
        widget->SelectOffscreen();
        // The colours run from 1 to 200 and so never match the erased 0. A step right adds 7 and a
        // step down adds 13, modulo 200, so a picture that is off by one pixel shows wrong
        // colours.
        for (int y = 0; y < c.bitmapHeight; ++y)
            for (int x = 0; x < c.bitmapWidth; ++x) GwRect(x, y, x, y).Erase(1 + (x * 7 + y * 13) % 200);
        SelectScreenPort();
        // Only the widget takes the new size; the bitmap keeps the one it was constructed with,
        // and that difference is what the test is about.
        widget->SetSize(40, 30);
        show(widget);
        const GwRect at = screenRect(widget);
        const uint32_t paper = screenPixel(boardCorner().x, boardCorner().y);
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 40; ++x) {
                // Maps a widget pixel to the bitmap. In the smaller case (0, 0) gives (-10, -10),
                // which is outside and must show the board, while (10, 10) gives (0, 0) and (29,
                // 19) gives (19, 9), the first and last bitmap pixels.
                const int bx = x + c.dx, by = y + c.dy;
                const bool inBitmap = bx >= 0 && by >= 0 && bx < c.bitmapWidth && by < c.bitmapHeight;
                const uint32_t expected = inBitmap ? offscreenPixel(widget, bx, by) : paper;
                ASSERT_EQ(screenPixel(at.left + x, at.top + y), expected) << c.name << " at " << x << "," << y;
            }
        }
        shell.reset();
    }
}

TEST_F(OffscreenTest, AnOffscreenWidgetOfZeroSizeHasNoBitmapAndDrawsNothing) {
    for (const auto& size : std::vector<std::pair<uint16_t, uint16_t>>{{0, 10}, {10, 0}, {0, 0}}) {
        TWidgetWithOffscreen widget(size.first, size.second);
        EXPECT_EQ(widget.bitmap, nullptr);
        EXPECT_EQ(widget.port, nullptr);
        // Without a bitmap the call answers with the screen port instead of null, so the caller
        // still gets a port it can draw in.
        EXPECT_EQ(widget.SelectOffscreen(), g_Graphics.screenPort);
        const std::vector<uint32_t> before = {screenPixel(0, 0), screenPixel(5, 5)};
        widget.Draw(nullRect);
        EXPECT_EQ((std::vector<uint32_t>{screenPixel(0, 0), screenPixel(5, 5)}), before);
    }
}

// --- Picture buttons through the loop.

// The widgets that act as picture buttons, each shown by a setup that
// returns the button: alone on the board, or over an offscreen widget.
struct ButtonKind {
    const char* name;
    // Returns the button itself, even when it sits inside another widget; showButton() finds the
    // widget that has to go on the board.
    std::function<GwWidget*(OffscreenTest&, GwResourceFile*, int32_t)> make;
};

// In these tests pressed lasts from an accepted press to its release, wherever the pointer goes,
// while armed follows whether the pointer is over the button during that time.
struct ButtonState {
    uint8_t armed, pressed;
};

// The two picture classes are tried one after the other, as each has its own pair of fields. Any
// other widget gives 9 and 9, which fails a comparison with 0 or 1.
ButtonState stateOf(GwWidget* w) {
    if (auto* p = dynamic_cast<TPixmapWidget*>(w)) return {p->armed, p->pressed};
    if (auto* p = dynamic_cast<TPixmapWithMaskWidget*>(w)) return {p->armed, p->pressed};
    return {9, 9};
}

class PictureButtonTest : public OffscreenTest {
public:
    static std::vector<ButtonKind> kinds() {
        return {
            {"picture", [](OffscreenTest&, GwResourceFile* a, int32_t s) { return new TPixmapWidget(a, s, kPlain); }},
            {"masked picture",
             [](OffscreenTest&, GwResourceFile* a, int32_t s) { return new TPixmapWithMaskWidget(a, s, kMasked); }},
            {"picture over an offscreen widget",
             [](OffscreenTest&, GwResourceFile* a, int32_t s) {
                 auto* button = new TPixmapWidget(a, s, kPlain);
                 button->MoveTo(10, 10);
                 auto* offscreen = new TWidgetWithOffscreen(60, 40);
                 offscreen->AddChild(button);
                 return button;
             }},
        };
    }

    // Shows the kind's button (its top-level widget on the board) and returns the button.
    GwWidget* showButton(const ButtonKind& kind) {
        GwWidget* button = kind.make(*this, archive.get(), section);
        // Climbs to the widget without a parent. For the third kind that is the offscreen widget,
        // which show() moves to (20, 20), so its button, at (10, 10) within it, lands at (30, 30)
        // on the board.
        GwWidget* top = button;
        while (top->parent) top = top->parent;
        show(top);
        return button;
    }
};

TEST_F(PictureButtonTest, OnlyAReleaseOverTheButtonClicks) {
    struct Case {
        const char* path;  // pointer moves while pressed: o out, i back in
        bool releaseInside;
        int calls;
    };
    for (const ButtonKind& kind : kinds()) {
        // The last case differs from the first "o": the pointer returns and releases before
        // another loop pass runs, so a single pass has to arm the button again and click it.
        for (const Case& c :
             {Case{"", true, 1}, Case{"o", false, 0}, Case{"oi", true, 1}, Case{"oio", false, 0}, Case{"o", true, 1}}) {
            SCOPED_TRACE(std::string(kind.name) + " path '" + c.path + "'");
            int calls = 0;
            GwWidget* button = showButton(kind);
            button->SetCallback(new FunctionCallBack([&](GwWidget* w) {
                EXPECT_EQ(w, button);
                ++calls;
            }));
            const GwPoint in = screenCentre(button), out = boardCorner();
            moveMouse(in.x, in.y);
            pressMouse(in.x, in.y);
            runApplicationPasses(1);
            // The grab is what lets the button go on receiving moves and the release once the
            // pointer has left it.
            EXPECT_EQ(theEventMgr()->TopGrab(), button);
            EXPECT_EQ(stateOf(button).pressed, 1);
            EXPECT_EQ(stateOf(button).armed, 1);
            for (const char* step = c.path; *step; ++step) {
                const GwPoint to = *step == 'o' ? out : in;
                moveMouse(to.x, to.y);
                runApplicationPasses(1);
                EXPECT_EQ(stateOf(button).armed, *step == 'i') << "after " << *step;
            }
            // A release that lands elsewhere still reaches the button that holds the grab.
            const GwPoint at = c.releaseInside ? in : out;
            moveMouse(at.x, at.y);
            releaseMouse(at.x, at.y);
            runApplicationPasses(1);
            EXPECT_EQ(calls, c.calls);
            EXPECT_EQ(theEventMgr()->TopGrab(), nullptr);
            EXPECT_EQ(stateOf(button).pressed, 0);
            EXPECT_EQ(stateOf(button).armed, 0);
            // The callback refers to calls and button of this iteration, so the widgets go before
            // those variables do.
            shell.reset();
        }
    }
}

TEST_F(PictureButtonTest, APressUnderAnotherGrabIsLeftAloneAndKeysPassOn) {
    auto event = [](uint8_t type, uint16_t buttons) {
        GwEvent e;
        e.type = type;
        e.buttons = buttons;
        e.key = 'a';
        return e;
    };
    for (const ButtonKind& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        GwWidget* button = showButton(kind);
        GwWidget* other = board;
        struct Step {
            const char* what;
            std::function<void()> before;
            GwEvent event;
            // HandleEvent answers 1 when the button lets an event pass on and 0 when it takes or
            // swallows it.
            int32_t answer;
            uint8_t pressed;
        };
        // The steps build on each other and must stay in order. The board's grab from the third
        // step is still there for the fourth, the fifth removes it before pressing, and the press
        // then holds until the last step.
        const std::vector<Step> steps = {
            {"a release with no grab passes on", [] {}, event(kEventReleased, 0), 1, 0},
            {"a key passes on", [] {}, event(kEventKeyDown, 0), 1, 0},
            {"a press under another grab passes on", [&] { theEventMgr()->AddGrab(other); }, event(kEventPressed, 1), 1,
             0},
            {"a release under another grab is swallowed", [] {}, event(kEventReleased, 0), 0, 0},
            {"a press with no grab takes it", [&] { theEventMgr()->RemoveGrabsOf(other); }, event(kEventPressed, 1), 0,
             1},
            {"a second press while pressed passes on", [] {}, event(kEventPressed, 1), 1, 1},
            {"a key while pressed passes on", [] {}, event(kEventKeyDown, 0), 1, 1},
            {"the release ends the press", [] {}, event(kEventReleased, 0), 0, 0},
        };
        for (const Step& s : steps) {
            s.before();
            // HandleEvent takes a pointer to a modifiable event, so it gets a copy and the const
            // table stays as it is.
            GwEvent e = s.event;
            EXPECT_EQ(button->HandleEvent(&e), s.answer) << s.what;
            EXPECT_EQ(stateOf(button).pressed, s.pressed) << s.what;
        }
        EXPECT_EQ(theEventMgr()->TopGrab(), nullptr);
        shell.reset();
    }
}

TEST_F(PictureButtonTest, AButtonMayBeDeletedByItsCallbackOrWhilePressed) {
    for (const ButtonKind& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        GwWidget* button = showButton(kind);
        // The widget is destroyed in the middle of its own release handling, so that code must not
        // touch it after the callback. From the click on, the test uses only the saved point, not
        // button.
        button->SetCallback(new FunctionCallBack([](GwWidget* w) { delete w; }));
        const GwPoint in = screenCentre(button);
        moveMouse(in.x, in.y);
        clickMouse(in.x, in.y);
        runApplicationPasses(2);
        EXPECT_EQ(theEventMgr()->TopGrab(), nullptr);
        shell.reset();

        // Deleted while it holds the grab, it leaves no grab behind; popped
        // down, it lets go.
        button = showButton(kind);
        pressMouse(screenCentre(button).x, screenCentre(button).y);
        runApplicationPasses(1);
        ASSERT_EQ(theEventMgr()->TopGrab(), button);
        delete button;
        EXPECT_EQ(theEventMgr()->TopGrab(), nullptr);
        // The button is gone by now, so this release reaches the loop with no grab holder and must
        // do no harm.
        releaseMouse(in.x, in.y);
        runApplicationPasses(1);
        shell.reset();

        button = showButton(kind);
        pressMouse(screenCentre(button).x, screenCentre(button).y);
        runApplicationPasses(1);
        // Unlike the deletion above, popping down leaves the button alive, so its pressed state
        // can still be read.
        shell->Popdown();
        EXPECT_EQ(theEventMgr()->TopGrab(), nullptr);
        EXPECT_EQ(stateOf(button).pressed, 0);
        releaseMouse(in.x, in.y);
        runApplicationPasses(1);
        shell.reset();
    }
}

// An off-screen bitmap that can't be had ends the program, and says so.
class OffscreenBitmapTest : public ToolkitDisplayTest {};

TEST_F(OffscreenBitmapTest, AFailedBitmapEndsTheProgramWithAFailureStatus) {
    // In this style the child process starts the test program again and runs this test from its
    // beginning, instead of continuing from a fork in the middle of a process with the toolkit
    // running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    startToolkit(40, 20);
    EXPECT_EXIT(GwBitmap(0, 4, 24), ::testing::ExitedWithCode(1), "No memory for an off-screen bitmap of 0 x 4");
}

}  // namespace
