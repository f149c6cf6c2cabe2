// Thin-title windows: the bar with its buttons from the system archive, the
// frame, and the shell that closes, reopens, minimises and restores in place.
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "tests/support/demo_data_copy.h"
#include "tests/toolkit/window_fixture.h"
#include "toolkit/gw_font.h"
#include "toolkit/resource_file.h"
#include "toolkit/thin_title.h"
#include "toolkit/window_board.h"
#include "toolkit/window_decorations.h"
#include "tools/data_maker/demo_data.h"

namespace {

class CountingCallBack : public GwCallBack {
public:
    explicit CountingCallBack(int* calls) : calls(calls) {}
    void Invoke(GwWidget*, void*) override { ++*calls; }
    int* calls;
};

class ThinTitleTest : public WindowTest {
protected:
    static void SetUpTestSuite() {
        // Cases may run in processes of their own at the same time.
        folder() =
            std::filesystem::path(::testing::TempDir()) / ("thin_title_demo_" + std::to_string(std::random_device{}()));
        std::filesystem::remove_all(folder());
        std::filesystem::create_directories(folder());
        std::string error;
        ASSERT_TRUE(copyDemoData(folder(), &error)) << error;
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(folder()); }

    void SetUp() override {
        WindowTest::SetUp();
        working = std::make_unique<WorkingFolder>(folder());
        g_Toolkit.systemResources = new GwResourceFile("system");
        ASSERT_TRUE(g_Toolkit.systemResources->IsOpen());
    }

    void TearDown() override {
        WindowTest::TearDown();
        working.reset();
    }

    GwThinTitleShell* makeThin(int32_t width, int32_t height, uint8_t withClose, uint8_t withMinimise,
                               const char* title = "Map") {
        auto* shell = new GwThinTitleShell(0, 0, title, withClose, withMinimise);
        shell->AddChild(new GwBulletinBoard(uint16_t(width), uint16_t(height), 0));
        shells.push_back(shell);
        return shell;
    }

    static GwThinTitleWindow* thinOf(GwShell* shell) { return dynamic_cast<GwThinTitleWindow*>(shell->window); }

    // A complete click of the first button on a widget of a shown window.
    static void click(GwWidget* widget) {
        widget->SelectPort();
        GwEvent event = press(0, 0);
        ASSERT_EQ(widget->HandleEvent(&event), 0);
        event = release(0, 0);
        ASSERT_EQ(widget->HandleEvent(&event), 0);
    }

    std::unique_ptr<WorkingFolder> working;

private:
    static std::filesystem::path& folder() {
        static std::filesystem::path path;
        return path;
    }
};

TEST_F(ThinTitleTest, BarButtonsLabelAndFrameAreLaidOutAndDrawn) {
    GwShell* other = makeShell(20, 20);
    GwThinTitleShell* shell = makeThin(60, 40, 1, 1);
    shell->Popup(30, 20);
    GwThinTitleWindow* thin = thinOf(shell);
    ASSERT_NE(thin, nullptr);
    ASSERT_NE(g_Toolkit.thinTitleFont, nullptr);
    EXPECT_EQ(thin->label->font, g_Toolkit.thinTitleFont);

    // A ten-pixel bar over a frame three pixels round the 60 x 40 client.
    EXPECT_EQ(thin->ScreenRect(), GwRect(30, 20, 95, 75));
    EXPECT_EQ(shell->port.position.x, 33);
    EXPECT_EQ(shell->port.position.y, 33);
    EXPECT_EQ(thin->titleBar->rect, GwRect(0, 0, 65, 9));
    auto* close = static_cast<GwWidget*>(thin->titleBar->children.First());
    EXPECT_EQ(close->rect, GwRect(2, 0, 10, 7));
    // The label lies between the buttons.
    EXPECT_EQ(thin->label->rect, GwRect(16, 0, 53, 9));
    EXPECT_EQ(thin->titleBar->minimiseButton->rect, GwRect(54, 1, 62, 8));

    const uint32_t black = colourOf(0), face = colourOf(194);
    EXPECT_EQ(pixel(30, 25), colourOf(159));  // the active bar
    EXPECT_EQ(pixel(34, 21), black);          // the close glyph's first stroke
    EXPECT_EQ(pixel(86, 2 + 20), face);       // the minimise glyph's empty top row
    EXPECT_EQ(pixel(86, 5 + 20), black);      // and its bar
    // The frame: fill, inner line, outer line from the outside in.
    EXPECT_EQ(pixel(30, 50), black);
    EXPECT_EQ(pixel(31, 50), colourOf(192));
    EXPECT_EQ(pixel(32, 50), colourOf(197));
    EXPECT_EQ(pixel(95, 5 + 20), colourOf(197));  // the right line reaches up through the bar
    const auto textPixels = [&](uint32_t colour) {
        int count = 0;
        for (int32_t y = 20; y < 30; ++y)
            for (int32_t x = 30 + 16; x < 30 + 54; ++x) count += pixel(x, y) == colour;
        return count;
    };
    EXPECT_GT(textPixels(colourOf(255)), 0);

    // Another window takes the activation: the bar and its text go inactive.
    other->Popup(150, 100);
    EXPECT_EQ(pixel(30, 25), colourOf(197));
    EXPECT_EQ(textPixels(colourOf(255)), 0);

    selectScreen();
    EXPECT_EQ(WidgetAt(gwgxPackPoint(31, 50)), thin);
    EXPECT_EQ(WidgetAt(gwgxPackPoint(33, 33)), shell);
}

TEST_F(ThinTitleTest, MinimisingAndRestoringKeepTheWindowInPlace) {
    struct Case {
        const char* name;
        int16_t x, y;
        int32_t dragX, dragY;  // a drag by the board before
    };
    const Case cases[] = {{"where it opened", 30, 20, 0, 0}, {"after a drag", 30, 20, 25, 15}};
    for (const Case& c : cases) {
        GwThinTitleShell* shell = makeThin(60, 40, 1, 1);
        shell->Popup(c.x, c.y);
        if (c.dragX || c.dragY) {
            GwWindow* window = shell->window;
            auto* board = static_cast<GwWindowBoard*>(window->children.First());
            selectScreen();
            GwEvent event = press(c.x + 40, c.y + 2);
            ASSERT_EQ(board->HandleEvent(&event), 0) << c.name;
            event = moveTo(c.x + 40 + c.dragX, c.y + 2 + c.dragY);
            board->HandleEvent(&event);
            event = release(c.x + 40 + c.dragX, c.y + 2 + c.dragY);
            board->HandleEvent(&event);
        }
        const int32_t x = c.x + c.dragX, y = c.y + c.dragY;
        ASSERT_EQ(shell->WindowX(), x) << c.name;

        // The minimise button's click replaces the window, and so the button, from inside its callback.
        click(thinOf(shell)->titleBar->minimiseButton);
        EXPECT_EQ(shell->minimised, 1) << c.name;
        EXPECT_EQ(shell->WindowX(), x) << c.name;
        EXPECT_EQ(shell->WindowY(), y) << c.name;
        EXPECT_EQ(pixel(x + 56, y + 2), colourOf(0)) << c.name;  // the restore glyph's top row
        EXPECT_EQ(manager->TopGrab(), nullptr) << c.name;

        click(thinOf(shell)->titleBar->minimiseButton);
        EXPECT_EQ(shell->minimised, 0) << c.name;
        EXPECT_EQ(shell->WindowX(), x) << c.name;
        EXPECT_EQ(shell->WindowY(), y) << c.name;
        EXPECT_EQ(pixel(x + 56, y + 2), colourOf(194)) << c.name;  // the minimise glyph again

        shell->Minimise();
        shell->Restore();
        EXPECT_EQ(shell->WindowX(), x) << c.name;
        EXPECT_EQ(shell->WindowY(), y) << c.name;
        shell->Popdown();
    }
}

TEST_F(ThinTitleTest, ClosedWindowReopensWhereItWas) {
    GwShell* desktop = makeShell(kScreenWidth, kScreenHeight, kLevelBottom);
    openPlain(desktop, 0, 0, 50, kWindowStateDesktop);
    GwThinTitleShell* shell = makeThin(60, 40, 1, 1);
    shell->Popup(40, 30);

    click(static_cast<GwWidget*>(thinOf(shell)->titleBar->children.First()));
    EXPECT_EQ(shell->window, nullptr);
    EXPECT_EQ(shell->IsShown(), 0);
    EXPECT_EQ(firstDifference(wholeScreen({{colourOf(50), '5'}}),
                              expectedScreen({{GwRect(0, 0, kScreenWidth - 1, kScreenHeight - 1), '5'}})),
              "");
    shell->Close();  // nothing to close

    shell->Reopen();
    ASSERT_NE(shell->window, nullptr);
    EXPECT_EQ(shell->WindowX(), 40);
    EXPECT_EQ(shell->WindowY(), 30);
    GwWindow* shown = shell->window;
    shell->Reopen();  // already up: the same window stays
    EXPECT_EQ(shell->window, shown);
}

TEST_F(ThinTitleTest, ActionsAreCalledThroughTheShellsSlots) {
    int calls = 0;
    // Without actions the bar holds only the label, as wide as the bar.
    GwThinTitleShell* plain = makeThin(50, 20, 0, 0, "One");
    plain->SetMinimiseAction(new CountingCallBack(&calls));  // it has none to replace
    EXPECT_EQ(plain->minimiseAction, nullptr);
    plain->Popup(0, 0);
    GwThinTitleWindow* thin = thinOf(plain);
    EXPECT_EQ(thin->titleBar->ChildCount(), 1);
    EXPECT_EQ(thin->label->rect, thin->titleBar->rect);
    plain->SetTitle("Two");
    EXPECT_STREQ(thin->label->text.data, "Two");

    // An action replaced while the window is up is the one the button calls.
    GwThinTitleShell* shell = makeThin(50, 20, 0, 1);
    shell->Popup(80, 60);
    shell->SetMinimiseAction(new CountingCallBack(&calls));
    click(thinOf(shell)->titleBar->minimiseButton);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(shell->minimised, 0);

    shell->UseGameMinimiseImage();
    EXPECT_EQ(shell->minimiseImage.id, kGameMinimiseImage);
}

TEST_F(ThinTitleTest, WindowIsBuiltWithoutItsFontAndPictures) {
    delete g_Toolkit.systemResources;
    g_Toolkit.systemResources = nullptr;
    WorkingFolder empty(caseFolder("thin"));
    GwThinTitleShell* shell = makeThin(60, 40, 1, 1);
    shell->Popup(10, 10);
    EXPECT_EQ(g_Toolkit.thinTitleFont, nullptr);
    EXPECT_EQ(thinOf(shell)->label->font, defaultWidgetFont());
    EXPECT_EQ(shell->WindowX(), 10);
    EXPECT_EQ(shell->port.position.y, 10 + 10 + 3);
    shell->ToggleMinimised();
    EXPECT_EQ(shell->WindowX(), 10);
}

}  // namespace
