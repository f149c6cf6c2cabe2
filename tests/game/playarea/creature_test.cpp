// The creature panel on a running toolkit: where rows stand in each layout
// and tile size, which rows are on the board, clicks through real button
// events with the bytes at a recording link, the rows greyed until the
// server is ready again, the selected creature and the command line's
// target words.
#include "game/playarea/creature_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frontend/comm_link.h"
#include "game/core/game_state.h"
#include "game/app/halvren_app.h"
#include "game/core/icon_cache.h"
#include "game/core/preferences.h"
#include "game/core/send_pacing.h"
#include "game/core/server_link.h"
#include "game/playarea/command_line.h"
#include "game/playarea/creature_commands.h"
#include "game/playarea/move_hex.h"
#include "tests/game/game_test.h"
#include "tests/toolkit/app_fixture.h"
#include "toolkit/event_mgr.h"
#include "toolkit/resource_file.h"
#include "toolkit/shell.h"
#include "toolkit/toolkit_state.h"

namespace {

using gametest::recordString;
using gametest::sent;
using Sent = std::vector<std::string>;

// The carriage return goes through the byte entry; it shows in the same log.
int32_t recordByte(uint8_t byte) {
    sent.push_back("<" + std::to_string(byte) + ">");
    return 1;
}

CreatureFields rowFields(int32_t slot, const char* name, uint8_t kind = 0, uint8_t status = 0, int32_t hex = 0) {
    CreatureFields f;
    f.slot = slot;
    f.hex = hex;
    f.picture = 100;
    f.facing = int8_t(status);
    f.number2 = 60;
    f.itemA = f.itemB = f.itemC = 0x2020;
    f.kind = kind;
    f.sex = 'M';
    f.name = name;
    return f;
}

class CreaturePanelTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        resetMapTargeting();
    }
    void TearDown() override {
        setCreatureList(nullptr);
        lineShell.reset();
        shell.reset();
        game.connection.reset();
        setAnimationRandom({});
        unloadCreaturePictures();
        destroyIconCaches();
        g_Toolkit.gameResources = nullptr;
        base.reset();
        g_ArchiveSections = GameArchiveSections{};
        GameTest::TearDown();
    }

    void build(int32_t tile) {
        shell = std::make_unique<GwPlainShell>();
        table = new creatureTable(tile);
        table->context.map = &map;
        table->context.game = &game;
        shell->AddChild(table);
        shell->Popup(0, 0);
        setCreatureList(table);
        runApplicationPasses(1);
    }
    // The demo set's base archive, as the game opens it, with its small-icon cache.
    void openDemoArchive() {
        base = std::make_unique<GwResourceFile>(kBaseArchive);
        ASSERT_TRUE(base->IsOpen());
        g_Toolkit.gameResources = base.get();
        for (size_t i = 0; i < kBaseArchiveTags.size(); ++i)
            g_ArchiveSections.base[i] = base->FindSection(kBaseArchiveTags[i]);
        createIconCaches(IconArchives{base.get(), nullptr, nullptr});
    }
    void goOnline() {
        GameTest::goOnline(game);
        ServerLink.sendByte = recordByte;
    }
    void goOffline() {
        game.connection.reset();
        ServerLink.sendString = recordString;
        ServerLink.sendByte = recordByte;
    }
    void addCommandLine() {
        lineShell = std::make_unique<GwPlainShell>();
        line = new HalvCommandLine(lineShell.get(), &game);
        lineShell->AddChild(line);
        lineShell->Popup(0, 300);
        setCommandLine(line);
    }
    GwPoint screenCentre(int32_t index) {
        creature& row = table->row(index);
        row.SelectPort();
        GwRect r = row.rect;
        r.LocalToGlobal();
        SelectScreenPort();
        return GwPoint{int16_t(r.left + 60), int16_t(r.top + 20)};
    }
    void click(int32_t index, int32_t button = 0) {
        const GwPoint p = screenCentre(index);
        pressMouse(p.x, p.y, button);
        releaseMouse(p.x, p.y, button);
        runApplicationPasses(1);
    }
    GwPoint positionOf(int32_t index) const {
        const GwRect& r = table->row(index).rect;
        return GwPoint{int16_t(r.left - table->rect.left), int16_t(r.top - table->rect.top)};
    }

    AutotileState grids;
    MapViewModel map{grids};
    HalvrenGameState game;
    std::unique_ptr<GwPlainShell> shell;
    std::unique_ptr<GwPlainShell> lineShell;
    creatureTable* table = nullptr;
    HalvCommandLine* line = nullptr;
    std::unique_ptr<GwResourceFile> base;
};

TEST_F(CreaturePanelTest, RowsStandAndShowAsEachLayoutAndTileSizeSays) {
    struct Case {
        int32_t tile;
        bool compact;
        int32_t width, height;  // of the board
        int32_t onBoard;        // rows 0 .. onBoard - 1
        GwPoint row1, row7;
    };
    const Case cases[] = {
        {64, false, 247, 230, 10, {125, 0}, {125, 138}},
        {48, false, 227, 184, 8, {115, 0}, {115, 138}},
        {64, true, 247, 256, 26, {125, 0}, {125, 60}},
        // The compact list at 48 pixels has room for rows 0..17.
        {48, true, 227, 176, 18, {115, 0}, {115, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.tile) + (c.compact ? " compact" : " rows"));
        build(c.tile);
        table->MoveTo(40, 20);
        for (int32_t i = 0; i < kCreatureRows; ++i) table->fillCreatureRow(rowFields(i, "Rat", 0, 0, i));
        if (c.compact)
            table->layoutCreaturePanel();
        else
            table->layoutCreatureRows();
        // The board moves with its rows, on the board or not.
        table->MoveBy(3, 4);
        EXPECT_EQ(table->rect.right - table->rect.left + 1, c.width);
        EXPECT_EQ(table->rect.bottom - table->rect.top + 1, c.height);
        for (int32_t i = 0; i < kCreatureRows; ++i) EXPECT_EQ(table->rowOnBoard(i), i < c.onBoard) << i;
        EXPECT_EQ(positionOf(1).x, c.row1.x);
        EXPECT_EQ(positionOf(1).y, c.row1.y);
        EXPECT_EQ(positionOf(7).x, c.row7.x);
        EXPECT_EQ(positionOf(7).y, c.row7.y);
        EXPECT_EQ(positionOf(6).x, 0);

        // Back to two columns: the rows beyond the visible ones leave.
        table->layoutCreatureRows();
        for (int32_t i = 0; i < kCreatureRows; ++i) EXPECT_EQ(table->rowOnBoard(i), i < table->visibleCount()) << i;
        // Emptied rows leave at the next refresh.
        table->removeCreatureRow(0);
        table->refresh();
        EXPECT_FALSE(table->rowOnBoard(0));
        EXPECT_TRUE(table->rowOnBoard(1));
        table->clear();
        for (int32_t i = 0; i < kCreatureRows; ++i) EXPECT_FALSE(table->rowOnBoard(i)) << i;
        setCreatureList(nullptr);
        shell.reset();
    }
}

TEST_F(CreaturePanelTest, ClicksSendTheirCommandsTextOnlyOnline) {
    build(64);
    const struct {
        const char* name;
        uint8_t kind;
    } rows[] = {{"Tutor", 50},  {"Smith", 10}, {"Tutor", 50}, {"Banker", 15},
                {"Trader", 18}, {"Smith", 10}, {"", 10},      {"Goblin", 0}};
    for (int32_t i = 0; i < 8; ++i) table->fillCreatureRow(rowFields(i, rows[i].name, rows[i].kind));
    table->refresh();
    runApplicationPasses(1);

    struct Case {
        const char* name;
        int32_t row;
        int32_t button;
        bool online;
        Sent expected;
    };
    const Case cases[] = {
        {"right button: look at the row", 3, 1, true, {"*VIEWPLAYER 3\r"}},
        {"a shopkeeper", 1, 0, true, {"*prices 1\r"}},
        {"the second of two alike names the first", 5, 0, true, {"*prices 1\r"}},
        {"a trainer named like an earlier one", 2, 0, true, {"*TRAIN 0 0 0\r"}},
        {"a banker", 3, 0, true, {"*prices 3\r"}},
        {"a merchant with discussion", 4, 0, true, {"*prices 4\r", "*discuss 4\r"}},
        {"an empty name finds the clicked row, never -1", 6, 0, true, {"*prices 6\r"}},
        {"offline nothing goes, its line end neither", 4, 0, false, {}},
        {"offline right button", 3, 1, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.online)
            goOnline();
        else
            goOffline();
        sent.clear();
        table->wakeCreatureRows();
        click(c.row, c.button);
        EXPECT_EQ(sent, c.expected);
    }

    // The selected creature is the first row of the clicked name.
    goOnline();
    setAnimationRandom([] { return 1u; });
    table->wakeCreatureRows();
    click(5);
    EXPECT_EQ(table->selectedCreatureName(), "Smith");
    EXPECT_EQ(table->selectedCreatureRow(), 1);
    EXPECT_EQ(table->selectedCreatureKind(), 10);
    EXPECT_EQ(table->selectedCreatureSex(), 'M');
    EXPECT_EQ(table->advisorPictures, (std::array<uint16_t, 2>{2003, 10003}));
    EXPECT_STREQ(selectedCreatureName(), "Smith");
    table->selectCreatureName(nullptr);
    EXPECT_EQ(table->selectedCreatureRow(), -1);
    EXPECT_EQ(table->selectedCreatureFlags(), 0);
    // An empty selection matches no row, not even an empty-named one.
    EXPECT_EQ(table->findSelectedCreature(), -1);
    EXPECT_EQ(table->findCreatureNamed(), 6);
}

TEST_F(CreaturePanelTest, ALeftPressGreysEveryRowUntilTheServerIsReady) {
    build(48);
    installCreatureHooks(game.hooks);
    table->fillCreatureRow(rowFields(0, "Smith", 10));
    table->fillCreatureRow(rowFields(1, "Rat", 0));
    table->refresh();
    runApplicationPasses(1);
    goOnline();

    click(0);
    EXPECT_EQ(sent, Sent({"*prices 0\r"}));
    for (int32_t i = 0; i < kCreatureRows; ++i) EXPECT_FALSE(table->row(i).IsSensitive()) << i;
    sent.clear();
    click(0);
    click(1, 1);
    EXPECT_TRUE(sent.empty());

    game.hooks.wakeCreatureRows();
    for (int32_t i = 0; i < kCreatureRows; ++i) EXPECT_TRUE(table->row(i).IsSensitive()) << i;
    click(0);
    EXPECT_EQ(sent, Sent({"*prices 0\r"}));

    // The reset empties every row and the selection.
    game.hooks.clearCreatures();
    EXPECT_FALSE(table->rowOnBoard(0));
    EXPECT_EQ(table->selectedCreatureRow(), -1);
}

TEST_F(CreaturePanelTest, OrdinaryRowsPutTheirNameOrIdOnTheCommandLine) {
    build(64);
    addCommandLine();
    table->fillCreatureRow(rowFields(0, "Goblin"));
    table->fillCreatureRow(rowFields(1, "Goblin"));
    table->fillCreatureRow(rowFields(2, "Ogre", 0, creature::kAttackable));
    table->setCreatureId(2, 1234);
    table->refresh();
    runApplicationPasses(1);
    goOnline();

    struct Case {
        const char* name;
        const char* lineBefore;
        int32_t row;
        const char* lineAfter;
    };
    const Case cases[] = {
        {"a blank line talks to the creature", "", 0, "Goblin,"},
        {"the second of two alike is counted", "", 1, "2 Goblin,"},
        {"a command gets the name as its target", "look", 1, "look 2 Goblin"},
        {"a form aims at the name", "form fire", 0, "form fire at Goblin"},
        {"an attackable row is named by its id", "hit", 2, "hit #1234"},
        {"a form aims at the id", "form ice", 2, "form ice at #1234"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        line->clear();
        if (*c.lineBefore) line->appendWord(c.lineBefore);
        table->wakeCreatureRows();
        sent.clear();
        click(c.row);
        EXPECT_EQ(std::string(line->Text()), c.lineAfter);
        // Without the auto return nothing goes to the server.
        EXPECT_TRUE(sent.empty());
    }

    // Alt+1..8 act on rows 1..8 as a click would; a number past the rows does nothing.
    line->clear();
    table->wakeCreatureRows();
    table->activateRow(3);
    EXPECT_EQ(std::string(line->Text()), "#1234");
    table->wakeCreatureRows();
    table->activateRow(0);
    table->activateRow(27);
    EXPECT_EQ(std::string(line->Text()), "#1234");

    // A macro that takes the click leaves the line alone.
    int32_t macroClicks = 0;
    table->context.macroClick = [&macroClicks](creature&) { return ++macroClicks > 0; };
    line->clear();
    table->wakeCreatureRows();
    click(2);
    EXPECT_EQ(macroClicks, 1);
    EXPECT_EQ(std::string(line->Text()), "");
}

}  // namespace

namespace {

// What a row draws, read back from the screen: the gauge by health and set,
// the flag marker only for indices 1..104, the name's colour by kind, and
// the empty item cells.
TEST_F(CreaturePanelTest, RowsDrawGaugeFlagNameColoursAndItems) {
    openDemoArchive();
    build(64);
    creature& row = table->row(0);
    auto screenAt = [&row](int32_t x, int32_t y) {
        row.SelectPort();
        GwRect r(x, y, x, y);
        r.LocalToGlobal();
        SelectScreenPort();
        return screenPixel(r.left, r.top);
    };
    auto show = [this](CreatureFields f) {
        table->fillCreatureRow(f);
        table->refresh();
        table->row(0).SelectPort();
        table->row(0).Draw(table->row(0).rect);
        runApplicationPasses(1);
    };
    // Near the right end of the gauge: filled only when the health is full.
    auto gaugePixel = [&] { return screenAt(row.gaugeRect.right - 3, row.gaugeRect.top + 6); };
    auto nameHas = [&](int32_t colour) {
        for (int32_t y = row.nameRect.top + 1; y < row.nameRect.bottom; ++y)
            for (int32_t x = row.nameRect.left + 1; x < row.nameRect.right; ++x)
                if (screenAt(x, y) == apptest::paletteColour(colour)) return true;
        return false;
    };

    CreatureFields f = rowFields(0, "Wolf");
    f.number2 = 100;
    show(f);
    const uint32_t full = gaugePixel();
    f.number2 = 10;
    show(f);
    const uint32_t low = gaugePixel();
    f.number2 = 100;
    f.facing = creature::kAlternateGauge;
    show(f);
    const uint32_t alternate = gaugePixel();
    EXPECT_NE(full, low);
    EXPECT_NE(full, alternate);
    EXPECT_NE(low, alternate);

    // Empty item cells are erased in one colour.
    for (const GwRect& cell : row.itemRects)
        EXPECT_EQ(screenAt(cell.left + 4, cell.top + 4), apptest::paletteColour(99));

    struct FlagCase {
        int32_t index;
        bool shown;
    };
    for (const FlagCase c : {FlagCase{1, true}, FlagCase{104, true}, FlagCase{0, false}, FlagCase{105, false}}) {
        SCOPED_TRACE(c.index);
        f.number1 = c.index;
        show(f);
        EXPECT_EQ(table->row(0).flagWidget.parent == table, c.shown);
        if (c.shown) {
            // Its frame's light side.
            EXPECT_EQ(screenAt(row.flagWidget.rect.right, row.flagWidget.rect.top + 4), apptest::paletteColour(255));
        }
    }

    struct NameCase {
        const char* name;
        uint8_t kind;
        uint8_t status;
        int32_t colour;
    };
    const NameCase names[] = {{"attackable", 0, creature::kAttackable, 63}, {"a shopkeeper", 10, 0, 159}};
    for (const NameCase& c : names) {
        SCOPED_TRACE(c.name);
        f.kind = c.kind;
        f.facing = int8_t(c.status);
        show(f);
        EXPECT_TRUE(nameHas(c.colour));
    }
    f.kind = 0;
    f.facing = 0;
    show(f);
    EXPECT_FALSE(nameHas(63));
    EXPECT_FALSE(nameHas(159));
}

// A flag that goes while the board redraws: the row is the board's last
// child and its flag the node after it, so a row that took its flag off the
// board in the middle of the walk would leave the walk on a freed node.
TEST_F(CreaturePanelTest, AFlagGoneAtARedrawLeavesTheBoardWhole) {
    openDemoArchive();
    build(64);
    CreatureFields f = rowFields(0, "Wolf");
    f.number1 = 3;
    table->fillCreatureRow(f);
    table->refresh();
    runApplicationPasses(1);
    creature& row = table->row(0);
    ASSERT_EQ(row.flagWidget.parent, table);
    ASSERT_EQ(table->children.last->value, &row.flagWidget);

    row.live.flagIndex = 0;
    table->SelectPort();
    shell->Draw(table->rect);
    runApplicationPasses(1);
    EXPECT_EQ(row.flagWidget.parent, nullptr);
    int32_t rows = 0;
    ForEachChild(table->children, [&](GwWidget* child) {
        ASSERT_NE(child, nullptr);
        EXPECT_NE(child, &row.flagWidget);
        ++rows;
    });
    EXPECT_EQ(rows, 1);

    // Back again, it is drawn beside the name.
    row.live.flagIndex = 3;
    shell->Draw(table->rect);
    EXPECT_EQ(row.flagWidget.parent, table);
}

}  // namespace
