// The main window of the running game in both layouts: where each of its
// pieces stands on the board, what the window takes of the screen, and what
// the capture shows there.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "game/app/main_window.h"
#include "game/core/game_state.h"
#include "game/core/preferences.h"
#include "game/core/text_window.h"
#include "game/core/character_record.h"
#include "game/character/hands.h"
#include "game/character/hud_gauges.h"
#include "game/character/status_widgets.h"
#include "game/macros/macro_palette.h"
#include "game/playarea/command_line.h"
#include "game/playarea/creature.h"
#include "game/playarea/creature_table.h"
#include "game/core/floating_numbers.h"
#include "game/items/container_dialogs.h"
#include "game/items/inventory_manager.h"
#include "game/playarea/map_view_model.h"
#include "game/playarea/move_hex.h"
#include "game/playarea/terrain_view.h"
#include "graphics/palette.h"
#include "platform/desktop_opener.h"
#include "platform/shared_library.h"
#include "tests/game/wired_game.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_names.h"
#include "toolkit/button.h"
#include "toolkit/hideaway_menu.h"
#include "toolkit/gw_font.h"
#include "toolkit/thin_title.h"
#include "toolkit/window.h"
#include "toolkit/window_decorations.h"
#include "tools/data_maker/demo_preferences.h"

namespace {

using gametest::GameScreenTest;

struct Place {
    const char* what;
    int16_t x, y;
};

struct Layout {
    int32_t tile;
    int16_t width, height;  // the board's; the macro palette hangs 16 pixels below it
    std::vector<Place> places;
};

// The container buttons are found by their help numbers.
constexpr uint32_t kInventoryHelp = 1001, kSackHelp = 1014, kPouchHelp = 1015, kBeltHelp = 1016;

const Layout kSmall{48,
                    640,
                    465,
                    {{"creature list", 414, 28},
                     {"macro palette", 1, 443},
                     {"layout button", 629, 14},
                     {"sack", 452, 361},
                     {"pouch", 418, 361},
                     {"belt", 604, 361},
                     {"inventory", 570, 361},
                     {"text window", 414, 210},
                     {"map", 3, 35},
                     {"health", 420, 4},
                     {"status", 486, 360},
                     {"first hand", 569, 389},
                     {"second hand", 417, 389},
                     {"round", 156, 429}}};
// With the demo's 24-bit tabs the container buttons stand along the foot.
const Layout kLarge{64,
                    800,
                    603,
                    {{"creature list", 552, 28},
                     {"macro palette", 1, 581},
                     {"layout button", 789, 14},
                     {"sack", 658, 590},
                     {"pouch", 693, 590},
                     {"belt", 728, 590},
                     {"inventory", 763, 590},
                     {"text window", 565, 304},
                     {"map", 3, 35},
                     {"health", 580, 4},
                     {"status", 635, 470},
                     {"first hand", 726, 481},
                     {"second hand", 557, 481},
                     {"round", 630, 556}}};

class MainWindowTest : public GameScreenTest, public ::testing::WithParamInterface<Layout> {
protected:
    GwWidget* piece(const std::string& what) {
        dCharStat& r = *game->character;
        auto helped = [&](uint32_t help) {
            return apptest::findWidget(game->shell, [help](GwWidget* w) {
                return w->helpId == help && dynamic_cast<GwDrawnButton*>(w) != nullptr;
            });
        };
        if (what == "creature list") return creatureList();
        if (what == "macro palette") return game->macroPalette;
        if (what == "layout button") return game->layoutButton;
        if (what == "sack") return helped(kSackHelp);
        if (what == "pouch") return helped(kPouchHelp);
        if (what == "belt") return helped(kBeltHelp);
        if (what == "inventory") return helped(kInventoryHelp);
        if (what == "text window") return game->textWindow;
        if (what == "map") return terrainView();
        if (what == "health") return r.healthBar;
        if (what == "status") return r.statusBox;
        if (what == "first hand") return r.leftHand;
        if (what == "second hand") return r.rightHand;
        if (what == "round") return r.roundBox;
        return nullptr;
    }
};

TEST_P(MainWindowTest, EveryPieceStandsAtItsPlaceAndTheWindowIsTheBoardsSize) {
    const Layout& l = GetParam();
    start(l.tile);
    GwWidget* board = game->macroPalette->parent;
    ASSERT_NE(board, nullptr);
    // A first start opens no item window over the board.
    const InventoryManager& items = *game->inventory;
    EXPECT_FALSE(items.sackDialog || items.pouchDialog || items.beltDialog || items.inventoryDialog);
    for (const Place& p : l.places) {
        GwWidget* w = piece(p.what);
        ASSERT_NE(w, nullptr) << p.what;
        EXPECT_EQ(w->parent, board) << p.what;
        EXPECT_EQ(w->rect.left, p.x) << p.what;
        EXPECT_EQ(w->rect.top, p.y) << p.what;
        // Nothing reaches past the board's right edge (the small creature
        // list, 227 wide at 414, ends on the column after it), nor below the palette.
        EXPECT_LE(w->rect.right, l.width) << p.what;
        EXPECT_LE(w->rect.bottom, l.height + 15) << p.what;
    }
    // The window is as wide as the board and ends with the palette.
    ASSERT_NE(game->shell->window, nullptr);
    const GwRect window = game->shell->window->ScreenRect();
    const GwRect palette = screenRect(game->macroPalette);
    EXPECT_LE(screenRect(board).Width(), l.width + 1);
    EXPECT_EQ(palette.bottom - screenRect(board).top + 1, l.height + 16);
    EXPECT_LE(window.right, screenRect(board).right + 8);
    EXPECT_LE(window.bottom, palette.bottom + 8);

    // The palette covers neither the portrait nor the hands.
    for (const char* what : {"status", "first hand", "second hand"}) {
        GwRect overlap;
        piece(what)->rect.Intersect(overlap, game->macroPalette->rect);
        EXPECT_TRUE(overlap.IsEmpty()) << what;
    }
    // Each container button shows its picture, not the marble under it (seen
    // beside the buttons: left of the small ones, above the large tabs).
    const apptest::WindowCapture capture;
    for (const char* what : {"sack", "pouch", "belt", "inventory"}) {
        const GwRect r = screenRect(piece(what));
        const uint32_t marble = l.tile == kSmallTile ? capture.at(r.left - 2, r.top + r.Height() / 2)
                                                     : capture.at(r.left + r.Width() / 2, r.top - 2);
        int32_t differing = 0;
        for (int32_t y = r.top; y <= r.bottom; ++y)
            for (int32_t x = r.left; x <= r.right; ++x) differing += capture.at(x, y) != marble;
        EXPECT_GT(differing, r.Width() * r.Height() / 4) << what;
    }
}

// The rising numbers start at the map's lower corners (health's at the
// right); each shows whole inside the map, not cut by its edge.
TEST_P(MainWindowTest, TheMapsRisingNumbersShowWholeInsideTheMap) {
    const Layout& l = GetParam();
    start(l.tile);
    g_Preferences.record.hudShowsHealth = 1;
    g_Preferences.record.hudShowsExperience = 1;
    HalvTerrain* map = terrainView();
    // The map drawn once, as after the server's first frame: its work runs.
    map->redrawTerrain(true);
    feed(gametest::Letters().number(",", 20000).number("!", 10000).number("(", 5000));
    // A loss; a large gain and experience gained, once the loss has risen
    // clear of their place.
    feed(gametest::Letters().number("!", 9993));
    advance(300);
    feed(gametest::Letters().number("!", 19993).number("(", 5250));
    advance(20);
    const GwRect shown = screenRect(map);
    const apptest::WindowCapture capture;
    struct Number {
        const FloatingNumber* slot;
        bool right;  // at the map's right corner
    };
    FloatingNumbers& numbers = floatingNumbers();
    const Number expected[] = {{&numbers.health.slots[0], true},
                               {&numbers.health.slots[1], true},
                               {&numbers.experience.slots[0], false}};
    for (const Number& n : expected) {
        ASSERT_TRUE(n.slot->shown());
        SCOPED_TRACE(n.slot->text);
        const uint32_t ink = gwgxPaletteColour(uint8_t(n.slot->colour));
        // The columns of the map where the number's colour shows, near its corner.
        int32_t first = -1, last = -1;
        const int32_t top = shown.top + n.slot->y - map->boardShift() - 2;
        for (int32_t x = shown.left - 8; x <= shown.right + 8; ++x)
            for (int32_t y = top; y < top + 16; ++y)
                if (capture.at(x, y) == ink) {
                    if (first < 0) first = x;
                    last = x;
                }
        ASSERT_GE(first, 0);
        EXPECT_GE(first, shown.left);
        EXPECT_LE(last, shown.right);
        // All of its text: the ink spans the text's width but the glyphs' own margins.
        const GwFontText text(n.slot->text.c_str(), game->fonts[HalvrenApp::kSmallFont].get());
        EXPECT_GE(last - first + 1, text.Width() - 3);
        // At its corner: within the last tile of the side it starts on.
        if (n.right)
            EXPECT_GE(first, shown.right - l.tile);
        else
            EXPECT_LE(last, shown.left + l.tile);
    }
}

// Clicks on the map and the panel's rows in the wired game.
class MapAndPanelTest : public GameScreenTest {};

// A door beside the player, with the demo's preferences: a click waits the
// double-click time before it walks; a double click puts the door's word
// and its direction on the command line instead.
TEST_F(MapAndPanelTest, ADoubleClickOnADoorPutsCloseAndItsDirectionOnTheCommandLine) {
    start();
    platform::test::SetDoubleClickTime(300);
    constexpr int32_t kNorth = 31;
    game->mapModel->setDoorState(kNorth, 5);
    const GwPoint door = screenCentre(terrainView()->moveHex(kNorth));

    click(door);
    advance(299);
    EXPECT_TRUE(gametest::sent.empty()) << "the move waits for a second click";
    advance(1);
    EXPECT_EQ(gametest::sent, std::vector<std::string>{"*M 4 3\r"});

    gametest::sent.clear();
    click(door);
    advance(200);
    click(door);
    EXPECT_EQ(std::string(game->commandLine->Text()), "close  N");
    advance(1000);
    EXPECT_TRUE(gametest::sent.empty()) << "a double click walks nowhere";
}

// The pointer leaving the window through its top edge crosses the hiding
// menu's strip, which brings the menu down; once the pointer has left, it is
// over nothing, and the menu slides away again. Coming back in one jump onto
// the sack's close box, under where the menu stood, the click closes the sack.
TEST_F(MapAndPanelTest, APointerThatLeftThroughTheTopEdgeComesBackOntoATitleBarAndItsClickLands) {
    start();
    g_Preferences.record.sackDialog = PreferencesPoint{int16_t(0), int16_t(4)};
    openSackDialog(*game->inventory);
    SackDialog* sack = sackDialogOf(*game->inventory);
    ASSERT_NE(sack, nullptr);
    auto* framed = dynamic_cast<GwWindowFrameTitle*>(sack->shell->window);
    ASSERT_TRUE(framed && framed->titleMgr);
    GwWidget* closeBox = nullptr;
    ForEachChild(framed->titleMgr->children, [&closeBox](GwWidget* child) {
        if (!closeBox && dynamic_cast<GwWinCloseButton*>(child)) closeBox = child;
    });
    ASSERT_NE(closeBox, nullptr);
    const GwPoint box = screenCentre(closeBox);
    runApplicationPasses(1);

    GwShell* menu = game->hideawayMenu->menuShell;
    moveMouse(box.x, 0);
    advance(1);
    ASSERT_EQ(menu->WindowY(), 0) << "the menu came down as the pointer crossed its strip";
    ASSERT_TRUE(screenRect(game->hideawayMenu).Contains(box)) << "the menu stands over the close box";

    send(platform::WM_MOUSELEAVE, 0, 0);
    advance(1000);
    advance(1000);
    EXPECT_LT(menu->WindowY(), 0) << "the menu slid away";

    click(box);
    runApplicationPasses(1);
    EXPECT_EQ(sackDialogOf(*game->inventory), nullptr) << "the click closed the sack";
}

// A creature in the panel, as the server's creature letter fills its row: its
// name lies inside the name's frame, its first letter clear of the frame's column.
TEST_F(MapAndPanelTest, APanelRowShowsItsNameInsideItsFrame) {
    start();
    feed(gametest::Letters().text("R").b({1, 0, 0, 0}).creature(0, 30, 10, "Villager").text("r"));
    creature& row = creatureList()->row(0);
    ASSERT_TRUE(row.IsShowing());
    const GwRect r = screenRect(&row);
    const GwRect name(r.left + row.nameRect.left - row.rect.left, r.top + row.nameRect.top - row.rect.top,
                      r.left + row.nameRect.right - row.rect.left, r.top + row.nameRect.bottom - row.rect.top);
    const apptest::WindowCapture capture;
    const uint32_t frame = capture.at(name.left, name.top);
    const uint32_t ink = gwgxPaletteColour(159);  // a merchant's name
    int32_t leftmost = -1;
    for (int32_t x = name.right; x >= name.left; --x)
        for (int32_t y = name.top; y <= name.bottom; ++y)
            if (capture.at(x, y) == ink) leftmost = x;
    ASSERT_GE(leftmost, 0);
    EXPECT_GT(leftmost, name.left) << "the first letter keeps its first column";
    for (int32_t y = name.top; y <= name.bottom; ++y) EXPECT_EQ(capture.at(name.left, y), frame) << y;
}

// The ink of a screen rect, row by row, and the columns it spans: the
// pixels of the colour, or without one those that differ from the rect's
// top-left pixel.
struct Ink {
    std::vector<bool> pixels;
    int32_t first = -1, last = -1;
    int32_t width() const { return first < 0 ? 0 : last - first + 1; }
    bool operator==(const Ink&) const = default;
};
Ink inkIn(const GwRect& r, std::optional<uint32_t> colour = std::nullopt) {
    const apptest::WindowCapture capture;
    const uint32_t ground = capture.at(r.left, r.top);
    Ink ink;
    for (int32_t y = r.top; y <= r.bottom; ++y)
        for (int32_t x = r.left; x <= r.right; ++x) {
            const uint32_t pixel = capture.at(x, y);
            const bool on = colour ? pixel == *colour : pixel != ground;
            ink.pixels.push_back(on);
            if (!on) continue;
            if (ink.first < 0 || x < ink.first) ink.first = x;
            if (x > ink.last) ink.last = x;
        }
    return ink;
}

// The command-line window as the program's start opens it: its title bar
// names the line's mode and follows each change of it.
TEST_F(MapAndPanelTest, TheCommandWindowsTitleNamesTheLinesMode) {
    g_Preferences.record.commandLineAlwaysOpen = 1;
    g_Preferences.record.commandLineMode = kCommandMode;
    start();
    restoreCommandWindow();
    runApplicationPasses(1);
    auto* thin = dynamic_cast<GwThinTitleWindow*>(game->commandWindow->window);
    ASSERT_NE(thin, nullptr);
    ASSERT_NE(game->commandWindow->IsShown(), 0);
    const GwRect bar = screenRect(thin->label);
    auto title = [&](const char* text) {
        const Ink ink = inkIn(bar);
        // All of the text: the ink spans its width but the glyphs' own margins.
        const int32_t width = GwFontText(text, thin->label->font).Width();
        EXPECT_LE(ink.width(), width) << text;
        EXPECT_GE(ink.width(), width - 3) << text;
        return ink;
    };
    const Ink command = title("Command Mode");

    typeChar(9, 0x0F);  // Tab: Talk
    runApplicationPasses(1);
    const Ink talk = title("Talk Mode");
    typeChar(9, 0x0F);  // Yell
    runApplicationPasses(1);
    const Ink yell = title("Yell Mode");
    EXPECT_FALSE(yell == talk);
    typeChar(9, 0x0F);  // Command again
    runApplicationPasses(1);
    EXPECT_TRUE(title("Command Mode") == command);

    // A line sent in Talk mode leaves the line in the default mode again.
    typeChar('"', 0x28, apptest::kShift);
    runApplicationPasses(1);
    EXPECT_TRUE(title("Talk Mode") == talk);
    typeChar('h', 0x23);
    typeChar('i', 0x17);
    typeChar(13, 0x1C);
    runApplicationPasses(1);
    EXPECT_EQ(gametest::sent, std::vector<std::string>{"\"hi\r"});
    EXPECT_TRUE(title("Command Mode") == command);
}

// With the demo's preferences the command window is open from the start:
// the words the arrow keys put on the line show there, and go out only
// when Enter sends them; the window stays open for the next line.
TEST_F(MapAndPanelTest, TheDemosCommandLineShowsTheArrowKeysWordsBeforeEnterSendsThem) {
    ASSERT_EQ(g_Preferences.record.commandLineAlwaysOpen, 1) << "the demo's own file";
    start();
    restoreCommandWindow();
    runApplicationPasses(1);
    ASSERT_NE(game->commandWindow->IsShown(), 0);
    HalvCommandLine& line = *game->commandLine;
    const GwRect field = screenRect(&line);
    const GwRect inside(field.left + 4, field.top + 4, field.right - 4, field.bottom - 4);
    const uint32_t pen = gwgxPaletteColour(HalvCommandLine::kCommandColour);
    const Ink blank = inkIn(inside, pen);

    pressKey(platform::VK_UP, 0x48, apptest::kNone, true);
    runApplicationPasses(1);
    pressKey(platform::VK_RIGHT, 0x4D, apptest::kNone, true);
    runApplicationPasses(1);
    EXPECT_STREQ(line.Text(), "N E");
    const Ink words = inkIn(inside, pen);
    EXPECT_GT(words.width(), blank.width() + 10) << "the words show on the line";
    EXPECT_TRUE(gametest::sent.empty());

    typeChar(13, 0x1C);
    runApplicationPasses(1);
    EXPECT_EQ(gametest::sent, std::vector<std::string>{"N E\r"});
    EXPECT_NE(game->commandWindow->IsShown(), 0);
    EXPECT_STREQ(line.Text(), "");
}

// The demo's preferences open the command line under the board, on the
// screen both layouts share: in either layout it lies clear of the board,
// the hands and the macro palette, whichever layout the file was written in.
TEST_F(MapAndPanelTest, TheDemosCommandLineStandsUnderTheBoardInBothLayouts) {
    const std::filesystem::path folder = processTempPath("demo_command_line");
    for (const int32_t written : {kLargeTile, kSmallTile})
        for (const int32_t shown : {kLargeTile, kSmallTile}) {
            SCOPED_TRACE(testing::Message() << "written in " << written << ", shown in " << shown);
            std::filesystem::remove_all(folder);
            std::filesystem::create_directories(folder);
            if (written == kSmallTile) ::setenv("MORROWFEN_TILE", "48", 1);
            std::string error;
            const bool made = datamaker::writeDemoPreferences(folder.string(), &error);
            ::unsetenv("MORROWFEN_TILE");
            ASSERT_TRUE(made) << error;
            const std::string file = readFile(folder / kPreferencesFileName);
            readPreferences(g_Preferences.record, reinterpret_cast<const uint8_t*>(file.data()), file.size());

            start(shown);
            // Where the program shows the main window, the board at the screen's top.
            game->shell->PopupTitled(-4, -22, "Morrowfen");
            restoreCommandWindow();
            runApplicationPasses(1);
            ASSERT_NE(game->commandWindow->IsShown(), 0);
            const GwRect line = game->commandWindow->window->ScreenRect();
            EXPECT_GE(line.left, 0);
            EXPECT_GE(line.top, 0);
            EXPECT_LT(line.right, kGameScreen.width);
            EXPECT_LT(line.bottom, kGameScreen.height);
            GwRect shared;
            for (const GwRect kept : {game->shell->window->ScreenRect(), screenRect(game->character->leftHand),
                                      screenRect(game->character->rightHand), screenRect(game->macroPalette)})
                EXPECT_FALSE(line.Overlap(shared, kept))
                    << "over (" << kept.left << ", " << kept.top << ")-(" << kept.right << ", " << kept.bottom << ")";
            stop();
        }
    std::filesystem::remove_all(folder);
}

// The small layout's level and experience box stands on the map's lower
// edge, its text past the widget's own 22 x 12: a click on that text
// switches the box as in the large layout and walks nowhere.
TEST_F(MapAndPanelTest, AClickOnTheSmallLevelBoxSwitchesItAndWalksNowhere) {
    g_Preferences.record.hudDisplayModes[2] = 0;
    start(kSmallTile);
    feed(gametest::Letters().number("+", 7).number("(", 54321));
    advance(3000);  // the gain's highlight is over
    dRound& round = *game->character->roundBox;
    const GwRect box = screenRect(&round);
    const GwRect text(box.left + 23, box.top + 3, box.left + 79, box.top + 13);
    const GwPoint onText{int16_t(box.left + 50), int16_t(box.top + 8)};
    ASSERT_FALSE(box.Contains(onText)) << "the click lands past the widget's own rect";
    ASSERT_TRUE(screenRect(terrainView()).Contains(onText)) << "over the map";
    const uint32_t pen = gwgxPaletteColour(round.foreColor);
    const Ink experience = inkIn(text, pen);
    EXPECT_GE(experience.width(), 4 * 5) << "five digits";

    click(onText);
    advance(1000);
    EXPECT_TRUE(gametest::sent.empty()) << "no step";
    EXPECT_EQ(round.levelMode, 1);
    EXPECT_EQ(g_Preferences.record.hudDisplayModes[2], 1);
    const Ink level = inkIn(text, pen);
    EXPECT_GT(level.width(), 0);
    EXPECT_LE(level.width(), 6) << "one digit";

    click(onText);
    advance(1000);
    EXPECT_TRUE(gametest::sent.empty());
    EXPECT_EQ(round.levelMode, 0);
    EXPECT_TRUE(inkIn(text, pen) == experience);
}

// The Help menu. There is no help viewer: the contents go to the desktop's
// opener, and a click in "What is?" mode only ends the mode.
class HelpMenuTest : public GameScreenTest {
protected:
    void SetUp() override {
        GameScreenTest::SetUp();
        // Nothing beside the program but what a case puts in its folder.
        platform::test::SetProgramFolder(folder.string());
        platform::test::KeepDesktopOpenings(true);
        start();
    }
    void TearDown() override {
        platform::test::SetProgramFolder("");
        GameScreenTest::TearDown();
    }

    // A menu bar's pull-down opened with a click, then its entry clicked.
    void choose(const std::string& menu, const std::string& entry) {
        GwCascadeButton* opener = gametest::menuEntry(game->hideawayMenu->bar, menu);
        ASSERT_NE(opener, nullptr) << menu;
        click(screenCentre(opener));
        GwCascadeButton* chosen = gametest::menuEntry(opener->pulldown, entry);
        ASSERT_NE(chosen, nullptr) << menu << " > " << entry;
        click(screenCentre(chosen));
    }
};

TEST_F(HelpMenuTest, HelpTopicsHandsTheHelpFileToTheDesktopOrSaysItIsMissing) {
    choose("Help", "Help Topics...");
    EXPECT_STREQ(g_HelpFile, "halvren.chm");
    EXPECT_TRUE(platform::test::TakeDesktopOpenings().empty());
    const auto boxes = platform::test::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Cannot find the help file \"halvren.chm\".");
    EXPECT_EQ(boxes[0].caption, "Help");

    writeFile(folder / "halvren.chm", "help");
    choose("Help", "Help Topics...");
    EXPECT_EQ(platform::test::TakeDesktopOpenings(),
              std::vector<std::string>{(std::filesystem::current_path() / "halvren.chm").string()});
    EXPECT_EQ(platform::test::MessageBoxes().size(), 1u) << "no second box";
}

// The box that says the help file is missing stands over the window as a
// modal one: a click on the map while it is up walks nowhere, then or after
// the box is answered; once it is gone, the same click walks.
TEST_F(HelpMenuTest, AClickOnTheMapWhileTheMissingHelpBoxIsUpSendsNothing) {
    constexpr int32_t kNorth = 31;
    const GwPoint cell = screenCentre(terrainView()->moveHex(kNorth));
    int32_t clicks = 0;
    platform::test::WhileMessageBoxShows([&] {
        moveMouse(cell.x, cell.y);
        pressMouse(cell.x, cell.y);
        releaseMouse(cell.x, cell.y);
        ++clicks;
    });
    choose("Help", "Help Topics...");
    ASSERT_EQ(platform::test::MessageBoxes().size(), 1u);
    ASSERT_EQ(clicks, 1);
    advance(1000);
    advance(1000);
    EXPECT_TRUE(gametest::sent.empty());

    platform::test::WhileMessageBoxShows(nullptr);
    click(cell);
    advance(1000);
    EXPECT_EQ(gametest::sent.size(), 1u) << "a click on the cell walks once the box is gone";
}

// The box that says the help file is missing stands over the window as
// the menu left it: the pull-down is already off the window (and out of the
// back buffer) when the box shows, not only once it is answered.
TEST_F(HelpMenuTest, ThePullDownIsOffTheWindowBeforeItsEntrysBoxShows) {
    GwCascadeButton* opener = gametest::menuEntry(game->hideawayMenu->bar, "Help");
    ASSERT_NE(opener, nullptr);
    const GwPoint at = screenCentre(opener);
    moveMouse(at.x, at.y);
    advance(1000);
    const apptest::WindowCapture before;
    const std::vector<uint32_t> backBefore = pixelsOf(GwRect(0, 0, screenWidth - 1, screenHeight - 1));
    click(at);
    GwPulldownMenu* help = opener->pulldown;
    ASSERT_TRUE(help->IsShown());
    const GwRect pulledDown = help->menuShell.window->ScreenRect();
    GwCascadeButton* topics = gametest::menuEntry(help, "Help Topics...");
    ASSERT_NE(topics, nullptr);

    int32_t onWindow = -1, inBuffer = -1;
    platform::test::WhileMessageBoxShows([&] {
        const apptest::WindowCapture during;
        onWindow = inBuffer = 0;
        for (int32_t y = pulledDown.top; y <= pulledDown.bottom; ++y)
            for (int32_t x = pulledDown.left; x <= pulledDown.right; ++x) {
                onWindow += during.at(x, y) != before.at(x, y);
                inBuffer += screenPixel(x, y) != backBefore[size_t(y * screenWidth + x)];
            }
    });
    click(screenCentre(topics));
    platform::test::WhileMessageBoxShows(nullptr);
    ASSERT_EQ(platform::test::MessageBoxes().size(), 1u);
    EXPECT_EQ(inBuffer, 0) << "pixels of the pull-down left in the back buffer";
    EXPECT_EQ(onWindow, 0) << "pixels of the pull-down left on the window";
}

TEST_F(HelpMenuTest, WhatIsEndsAtTheNextClickRestoringTheArrowAndShowsNothing) {
    writeFile(folder / "halvren.chm", "help");
    const uint8_t healthMode = game->character->healthBar->barMode;
    choose("Help", "What is?");
    ASSERT_EQ(game->shell->helpMode, 1u);
    EXPECT_EQ(g_CurrentCursor.load(), platform::LoadCursor(nullptr, platform::IDC_HELP));

    // The health gauge has a help number; the click only ends the mode.
    ASSERT_NE(game->character->healthBar->helpId, 0u);
    click(screenCentre(game->character->healthBar));
    EXPECT_EQ(game->shell->helpMode, 0u);
    EXPECT_EQ(g_CurrentCursor.load(), platform::LoadCursor(nullptr, platform::IDC_ARROW));
    EXPECT_EQ(game->character->healthBar->barMode, healthMode) << "the gauge did not take the click";
    EXPECT_TRUE(platform::test::TakeDesktopOpenings().empty());
    EXPECT_TRUE(platform::test::MessageBoxes().empty());
    EXPECT_TRUE(gametest::sent.empty());
}

// Escape in "What is?" mode ends it with its grab and brings the arrow back,
// as a click does; the next click on the map walks and shows no help.
TEST_F(HelpMenuTest, EscapeEndsWhatIsAndTheArrowComesBack) {
    writeFile(folder / "halvren.chm", "help");
    // No macro waits for a target, whose giving up would bring the arrow too.
    typeChar(27, 0x01);
    runApplicationPasses(1);
    choose("Help", "What is?");
    ASSERT_EQ(game->shell->helpMode, 1u);
    ASSERT_EQ(g_CurrentCursor.load(), platform::LoadCursor(nullptr, platform::IDC_HELP));

    typeChar(27, 0x01);
    runApplicationPasses(1);
    EXPECT_EQ(game->shell->helpMode, 0u);
    EXPECT_EQ(g_CurrentCursor.load(), platform::LoadCursor(nullptr, platform::IDC_ARROW));
    EXPECT_FALSE(theEventMgr()->GrabActive());

    constexpr int32_t kNorth = 31;
    click(screenCentre(terrainView()->moveHex(kNorth)));
    advance(1000);
    EXPECT_EQ(gametest::sent.size(), 1u) << "the click walks";
    EXPECT_EQ(game->shell->helpMode, 0u);
    EXPECT_TRUE(platform::test::TakeDesktopOpenings().empty());
}

INSTANTIATE_TEST_SUITE_P(BothLayouts, MainWindowTest, ::testing::Values(kSmall, kLarge),
                         [](const ::testing::TestParamInfo<Layout>& info) {
                             return info.param.tile == 48 ? std::string("Small") : std::string("Large");
                         });

}  // namespace
