// The test server's demo world played into the wired game as a newcomer
// meets it: the player's clicks and keys go to the world, its answers to the
// game's interpreter, and the test reads the window: the experience that
// rises over the map, the party window once the party is left, the markers
// the direction keys put on the map, the keys a dialog's text field keeps
// from them and from the command line and those it lets go on, a '~' macro
// aimed at a creature or a party member, the scenario item list, the macro
// list after a delete, and list windows' whole titles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "frontend/kernel_globals.h"
#include "game/character/hands.h"
#include "game/character/party_dialog.h"
#include "game/character/quirk.h"
#include "game/character/quirk_label.h"
#include "game/character/quirk_rules.h"
#include "game/character/secondary_abilities_dialog.h"
#include "game/character/stats_panels.h"
#include "game/character/status_widgets.h"
#include "game/core/character_record.h"
#include "game/core/floating_numbers.h"
#include "game/core/macro_store.h"
#include "game/core/text_window.h"
#include "game/items/ground_lists.h"
#include "game/items/inventory_manager.h"
#include "game/macros/macro_dialogs.h"
#include "game/macros/macro_group_dialogs.h"
#include "game/playarea/command_line.h"
#include "game/playarea/creature_table.h"
#include "game/playarea/move_hex.h"
#include "game/playarea/terrain_view.h"
#include "graphics/palette.h"
#include "platform/platform.h"
#include "tests/game/wired_game.h"
#include "toolkit/gw_font.h"
#include "toolkit/label_buttons.h"
#include "toolkit/offscreen.h"
#include "toolkit/scroll_bar.h"
#include "toolkit/scroll_box.h"
#include "toolkit/shell.h"
#include "toolkit/text_field.h"
#include "toolkit/thin_title.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/window.h"
#include "toolkit/window_decorations.h"
#include "tools/data_maker/item_pictures.h"
#include "tools/data_maker/map_pictures.h"
#include "tools/test_server/character_responder.h"
#include "tools/test_server/item_responder.h"
#include "tools/test_server/map_world.h"
#include "tools/test_server/scenario_responder.h"
#include "tools/test_server/world_commands.h"

namespace {

using namespace test_server;
using gametest::sent;

class DemoWorldTest : public gametest::WiredGameTest {
protected:
    void SetUp() override {
        WiredGameTest::SetUp();
        start();
        g_Preferences.record.hudShowsExperience = 1;
        // The world's first frame, with the sheets' first commands in it, as
        // the demo server sends it.
        std::vector<uint8_t> first;
        sheets.firstCommands(first);
        scenario.firstCommands(first);
        world.addToNextFrame(first);
        play(world.nextFrame());
    }

    void play(const std::vector<uint8_t>& payload) {
        gametest::Letters letters;
        letters.bytes = payload;
        feed(letters);
    }

    // A click on a map cell; the world takes the walk or attack line it sent.
    void clickCell(int32_t hex) {
        sent.clear();
        const GwPoint at = screenCentre(terrainView()->moveHex(hex));
        moveMouse(at.x, at.y);
        playerClick(at);
        ASSERT_EQ(sent.size(), 1u);
        std::string line = sent[0];
        ASSERT_EQ(line.back(), '\r');
        line.pop_back();
        int32_t column = 0, row = 0;
        ASSERT_TRUE(parseMoveLine(line, &column, &row)) << line;
        ASSERT_EQ(world.stepToward(column, row), MapWorld::Step::Moved) << line;
        play(world.nextFrame());
    }

    // The sheets' (or the scenario items') answer to the line the game sent
    // since the last clear, which it may send in pieces.
    // "Set Macro Group...": New closes it and asks for the new group's name
    // in a box of its own; the box's field, or null.
    GwTextField* openNewGroupsNameBox(GwShell** naming) {
        SetMacroGroup* groups = openSetMacroGroup();
        if (!groups) return nullptr;
        runApplicationPasses(1);
        clickWidget(gametest::findButton(groups->dialog->shell, "New"));
        runApplicationPasses(2);
        *naming = ActiveClientShell();
        if (!*naming || !gametest::findButton(*naming, "Ok")) return nullptr;
        return static_cast<GwTextField*>(
            apptest::findWidget(*naming, [](GwWidget* w) { return dynamic_cast<GwTextField*>(w); }));
    }

    // Show > Party, and a party named "Wayfarers" created; the pilgrim joins.
    PartyDialog* createParty() {
        choose("Show", "Party");
        runApplicationPasses(1);
        PartyDialog* party = partyDialog();
        if (!party) return nullptr;
        clickWidget(party->nameField);
        for (const char c : std::string("Wayfarers")) typeChar(uint16_t(uint8_t(c)), 0x1E);
        sent.clear();
        clickWidget(party->createButton);
        answerSentLine();
        return party;
    }

    void answerSentLine() {
        std::string line;
        for (const std::string& piece : sent) line += piece;
        ASSERT_FALSE(line.empty());
        if (line.back() == '\r') line.pop_back();
        std::vector<uint8_t> answer;
        ASSERT_TRUE(sheets.answer(line, &answer) || scenario.answer(line, &answer)) << line;
        play(answer);
    }

    // What the game sent since the last clear, single bytes as the bytes.
    static std::string sentBytes() {
        std::string bytes;
        for (const std::string& piece : sent)
            bytes += piece.size() > 1 && piece[0] == '#' ? std::string(1, char(std::stoi(piece.substr(1)))) : piece;
        return bytes;
    }

    // The world's answer to each line the game sent since the last clear,
    // each followed by the ready letter, as the demo server sends them.
    void answerItemLines() {
        std::string bytes = sentBytes();
        sent.clear();
        for (size_t end = bytes.find('\r'); end != std::string::npos; end = bytes.find('\r')) {
            const std::string line = bytes.substr(0, end);
            bytes.erase(0, end + 1);
            std::vector<uint8_t> answer;
            ASSERT_TRUE(items.answer(line, &answer)) << line;
            if (!answer.empty()) play(answer);
            play({'B'});
        }
    }

    void typeLine(const std::string& text) {
        for (const char c : text) typeChar(uint16_t(uint8_t(c)), 0x1E);
        typeChar(13, 0x1C);
        runApplicationPasses(2);
    }

    // The last characters the text window shows, its wrapped lines joined.
    std::string lastPrinted(size_t characters) const {
        std::string text;
        const TextLine* line = game->textWindow->scrollback.newest;
        for (; line && text.size() < characters; line = line->previousLine) text = gametest::lineText(line) + text;
        return text.substr(text.size() - std::min(text.size(), characters));
    }

    void clickWidget(GwWidget* widget) {
        const GwPoint at = screenCentre(widget);
        moveMouse(at.x, at.y);
        playerClick(at);
    }

    // Pixels of the colour inside a screen rect.
    static int32_t inkIn(const apptest::WindowCapture& capture, const GwRect& r, uint32_t ink) {
        int32_t count = 0;
        for (int32_t y = r.top; y <= r.bottom; ++y)
            for (int32_t x = r.left; x <= r.right; ++x) count += capture.at(x, y) == ink;
        return count;
    }

    // A menu bar's pull-down opened with a click, then its entry clicked.
    void choose(const std::string& menu, const std::string& entry) {
        GwCascadeButton* opener = gametest::menuEntry(game->hideawayMenu->bar, menu);
        ASSERT_NE(opener, nullptr) << menu;
        clickWidget(opener);
        GwCascadeButton* chosen = gametest::menuEntry(opener->pulldown, entry);
        ASSERT_NE(chosen, nullptr) << menu << " > " << entry;
        clickWidget(chosen);
    }

    // The world's answer to a line of the keys or the macros the game sent
    // since the last clear, then the ready letter.
    void answerCommandLine() {
        std::string line = sentBytes();
        sent.clear();
        ASSERT_FALSE(line.empty());
        ASSERT_EQ(line.back(), '\r') << line;
        line.pop_back();
        for (const std::vector<uint8_t>& frame : commands.answer(line)) play(frame);
        play({'B'});
    }

    MapWorld world;
    ItemResponder items{world};
    CharacterResponder sheets{world, items};
    ScenarioResponder scenario;
    WorldCommands commands{world, &items, &sheets};
};

int32_t shownCount(const FloatingNumberList& list) {
    int32_t shown = 0;
    for (const FloatingNumber& slot : list.slots) shown += slot.shown();
    return shown;
}

// The character's experience arrives once, from nothing: no number rises.
// The wolf's fall then shows exactly what it gave.
TEST_F(DemoWorldTest, OnlyTheWolfsExperienceRisesOverTheMap) {
    EXPECT_EQ(game->character->experience, 1250);
    EXPECT_FALSE(floatingNumbers().experience.busy()) << "the first report floats nothing";
    const apptest::WindowCapture before;

    // Three steps south-west bring the wolf beside the player, three blows fell it.
    constexpr int32_t kSouthWestCorner = 72, kWolfCell = 39;
    for (int i = 0; i < 3; ++i) clickCell(kSouthWestCorner);
    for (int i = 0; i < 3; ++i) clickCell(kWolfCell);
    advance(20);

    const FloatingNumberList& gained = floatingNumbers().experience;
    ASSERT_EQ(shownCount(gained), 1);
    const FloatingNumber& number = gained.slots[0];
    EXPECT_EQ(number.text, "+75");
    EXPECT_EQ(game->character->experience, 1325);
    // Drawn at the map's lower left, where nothing of its colour was before.
    HalvTerrain* map = terrainView();
    const GwRect shown = screenRect(map);
    const int32_t top = shown.top + number.y - map->boardShift() - 2;
    const GwRect box(int16_t(shown.left), int16_t(top), int16_t(shown.left + 3 * g_GameStart.tileSize),
                     int16_t(top + 16));
    const uint32_t ink = gwgxPaletteColour(uint8_t(number.colour));
    const apptest::WindowCapture after;
    EXPECT_GT(inkIn(after, box, ink), inkIn(before, box, ink) + 10);
}

// The arrow keys and Enter walk as the map's clicks do: the view slides a
// cell, the door two rows up at the start now one row up.
TEST_F(DemoWorldTest, TheArrowKeysAndEnterWalk) {
    constexpr int32_t kDoorAtStart = 22, kDoorAfterAStep = 31;
    ASSERT_EQ(game->mapModel->record(kDoorAtStart).door, datamaker::kMapDoorValue);
    sent.clear();
    pressKey(platform::VK_UP, 0x48, apptest::kNone, true);
    runApplicationPasses(1);
    typeChar(13, 0x1C);
    runApplicationPasses(2);
    EXPECT_EQ(sentBytes(), "N\r");
    answerCommandLine();
    EXPECT_EQ(world.playerY(), MapWorld::kStartY - 1);
    EXPECT_EQ(game->mapModel->record(kDoorAfterAStep).door, datamaker::kMapDoorValue);
    EXPECT_NE(game->mapModel->record(kDoorAtStart).door, datamaker::kMapDoorValue);
}

// Attack, the palette's selected macro from the start, aimed at the wolf's
// row: the player closes in, then strikes until it falls.
TEST_F(DemoWorldTest, AttackAimedAtTheWolfsRowStrikesIt) {
    constexpr uint32_t kWolfId = 1003;
    for (int blow = 0; blow < 6; ++blow) {
        creature* wolf = nullptr;
        for (int32_t row = 0; row < kCreatureRows; ++row)
            if (creatureList()->row(row).live.id == kWolfId) wolf = &creatureList()->row(row);
        ASSERT_NE(wolf, nullptr) << blow;
        sent.clear();
        clickWidget(wolf);
        runApplicationPasses(1);
        EXPECT_EQ(sentBytes(), "attack #1003\r") << blow;
        answerCommandLine();
    }
    const std::string fell = "The grey wolf falls.";
    EXPECT_EQ(lastPrinted(fell.size()), fell);
    EXPECT_EQ(game->character->experience, 1325);
}

// A step onto the same ground (earth to earth here) still closes the ground
// list: the frame carries the floor of the player's cell.
TEST_F(DemoWorldTest, AStepOntoTheSameGroundClosesTheGroundList) {
    // Clear of the map's northern cells.
    g_Preferences.record.groundDialog = PreferencesPoint{600, 400};
    std::vector<uint8_t> piles;
    ASSERT_TRUE(items.answer("*look g", &piles));
    play(piles);
    ASSERT_TRUE(game->inventory->groundDialog) << "the start's piles";
    constexpr int32_t kNorth = 31;
    clickCell(kNorth);
    EXPECT_EQ(world.playerY(), MapWorld::kStartY - 1);
    EXPECT_FALSE(game->inventory->groundDialog) << "the old cell's piles are gone from the screen";
}

// The fallen wolf leaves its corpse beside the player. Typed "search all"
// opens the corpse window, which searches the one corpse in reach and looks
// at the ground; the world says what the corpse held and lays it at the
// player's feet, where the ground list shows it beside the corpse. A typed
// "search" then finds the corpse empty.
TEST_F(DemoWorldTest, SearchingTheWolfsCorpseFindsWhatItCarried) {
    constexpr int32_t kSouthWestCorner = 72, kWolfCell = 39;
    for (int i = 0; i < 3; ++i) clickCell(kSouthWestCorner);
    for (int i = 0; i < 3; ++i) clickCell(kWolfCell);
    ASSERT_EQ(game->inventory->corpseCount(), 1) << "the frame of its fall counts it";

    sent.clear();
    typeLine("search all");
    EXPECT_EQ(sentBytes(), "search 1 corpse\r*look g\r");
    EXPECT_FALSE(game->inventory->corpseDialog) << "its one batch sent, the corpse window closes";
    answerItemLines();
    // Each line of the server's begins a line of the window.
    const std::string found =
        "\rYou search the grey wolf's corpse and find an amulet and a potion; you lay them on the ground.";
    EXPECT_EQ(lastPrinted(found.size()), found);
    ASSERT_TRUE(game->inventory->groundDialog) << "the ground list opens";
    ItemCatalog& ground = catalogOfList(1);
    ASSERT_EQ(ground.categoryCount, 2);
    EXPECT_EQ(ground.categories[0].itemCode, datamaker::kItemAmulet);
    EXPECT_EQ(ground.categories[0].count, 2) << "the amulet and the potion";
    EXPECT_EQ(ground.categories[1].itemCode, kCorpseHeading);
    EXPECT_TRUE(ground.categories[1].IsShowing());

    sent.clear();
    typeLine("search");
    EXPECT_EQ(sentBytes(), "search\r");
    answerItemLines();
    const std::string empty = found + "\rThe grey wolf's corpse holds nothing more.";
    EXPECT_EQ(lastPrinted(empty.size()), empty);
}

// The game's own screen, with desktop beside the window and past its edges.
using DemoWorldOnScreen = apptest::OnScreen<DemoWorldTest, 1024, 768>;

// The wolf's amulet, listed in the Ground window, let go where nothing takes
// it (the desktop, past the window's right or bottom edge, where the
// pointer stops on the desktop, or a window that holds no items, the
// command line's) goes nowhere: nothing is sent, the hands keep what they
// held and the list what it lists, for the item's row and its pile's
// heading alike. Let go on the sack's picture, the row puts it in the sack.
TEST_F(DemoWorldOnScreen, AGroundRowLetGoWhereNothingTakesItGoesNowhere) {
    constexpr int32_t kSouthWestCorner = 72, kWolfCell = 39;
    for (int i = 0; i < 3; ++i) clickCell(kSouthWestCorner);
    for (int i = 0; i < 3; ++i) clickCell(kWolfCell);
    sent.clear();
    typeLine("search all");
    answerItemLines();
    ASSERT_TRUE(game->inventory->groundDialog);
    ItemCatalog& ground = catalogOfList(1);
    Category& heading = ground.categories[0];
    ASSERT_EQ(heading.itemCode, datamaker::kItemAmulet);
    // A click on the heading lists its pile.
    clickWidget(&heading);
    ASSERT_EQ(sentBytes(), "*pile g 1\r");
    answerItemLines();
    ASSERT_EQ(ground.itemCount, 2) << "the amulet and the potion";
    Item& amulet = ground.items[0];
    ASSERT_EQ(amulet.itemCode, datamaker::kItemAmulet);
    ASSERT_TRUE(amulet.IsShowing());
    const uint16_t leftHeld = record().leftHand->itemCode, rightHeld = record().rightHand->itemCode;
    ASSERT_EQ(leftHeld, kNoItem);

    const GwPoint desktop{1000, 500};
    const GwShell* there = WidgetAt(uint32_t(uint16_t(desktop.x)) | uint32_t(uint16_t(desktop.y)) << 16);
    ASSERT_NE(dynamic_cast<const GwDesktopShell*>(there), nullptr);
    const GwPoint pastRight{1300, 300}, pastBottom{300, 900};
    // Its right end, clear of the Ground window and the advisor's board.
    const GwRect line = screenRect(game->commandLine);
    const GwPoint commandLine{int16_t(line.right - 10), int16_t((line.top + line.bottom) / 2)};
    ASSERT_EQ(WidgetAt(uint32_t(uint16_t(commandLine.x)) | uint32_t(uint16_t(commandLine.y)) << 16),
              game->commandLine->GetShell());
    const struct {
        const char* name;
        CatalogRow* row;
        GwPoint to;
    } cases[] = {
        {"the item on the desktop", &amulet, desktop},
        {"the item past the right edge", &amulet, pastRight},
        {"the item past the bottom edge", &amulet, pastBottom},
        {"the heading on the desktop", &heading, desktop},
        {"the heading past the right edge", &heading, pastRight},
        {"the item on the command line", &amulet, commandLine},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Out of the double-click time of the last click.
        advance(2000);
        sent.clear();
        playerDrag(screenCentre(c.row), c.to);
        EXPECT_EQ(g_DragState.dragSource, nullptr);
        EXPECT_EQ(sentBytes(), "");
        EXPECT_FALSE(g_DragState.headingDrop.has_value());
        EXPECT_EQ(record().leftHand->itemCode, leftHeld);
        EXPECT_EQ(record().rightHand->itemCode, rightHeld);
        EXPECT_EQ(ground.itemCount, 2);
    }

    advance(2000);
    sent.clear();
    playerDrag(screenCentre(&amulet), screenCentre(game->inventory->groundDialog.window->sackPicture));
    EXPECT_EQ(sentBytes(), "*itR g 1 *4208\r*RTS\r*look g\r*look g\r*pile g 1\r");
    answerItemLines();
    int32_t amulets = 0;
    for (int32_t k = 0; k < 30; ++k)
        amulets += game->inventory->slotOf(ItemContainer::sack, k)->itemCode == datamaker::kItemAmulet;
    EXPECT_EQ(amulets, 1);
}

// Leaving clears the window's rows, not only its title; the pilgrim keeps
// the name the creature panel shows.
// Buy on a quirk: the client takes the price its Cost column shows, and
// the world's answer leaves the points and the next price where the
// client put them, a cost step crossed included.
TEST_F(DemoWorldTest, AQuirkBoughtCostsWhatItsCostColumnShowsAfterTheWorldsAnswer) {
    const auto textOf = [](const GwLabel* label) {
        return label && label->text.data ? std::string(label->text.data, size_t(label->text.length)) : std::string();
    };
    choose("Show", "Quirks");
    runApplicationPasses(1);
    SecondaryAbilitiesDialog* sheet = secondaryAbilitiesDialog();
    ASSERT_NE(sheet, nullptr);
    const struct {
        PropertyButton* SecondaryAbilitiesDialog::*tab;
        uint32_t id;
        uint32_t ServerTables::*pool;
        std::vector<const char*> costs;  // the Cost column before each Buy, and after the last
    } cases[] = {
        // Artifce of Silver: 40 a level.
        {&SecondaryAbilitiesDialog::arcaneTab, 202, &ServerTables::arcanePoints, {" 40", " 40"}},
        // Improved Reflexes, held at 1: 5 up to level 4, 10 from 5.
        {&SecondaryAbilitiesDialog::combatTab,
         11,
         &ServerTables::unspentAbilityPoints,
         {" 05", " 05", " 05", " 05", " 10"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        clickWidget(sheet->*c.tab);
        runApplicationPasses(1);
        for (size_t buy = 0; buy + 1 < c.costs.size(); ++buy) {
            Quirk* quirk = findQuirk(c.id);
            ASSERT_NE(quirk, nullptr);
            ASSERT_NE(quirk->buyButton, nullptr);
            EXPECT_EQ(textOf(quirk->costLabel), c.costs[buy]) << buy;
            const uint32_t before = game->tables.*c.pool;
            const int32_t price = std::atoi(c.costs[buy]);
            sent.clear();
            clickWidget(quirk->buyButton);
            EXPECT_EQ(game->tables.*c.pool, before - uint32_t(price)) << "the client's own deduction, " << buy;
            answerSentLine();
            runApplicationPasses(1);
            EXPECT_EQ(game->tables.*c.pool, before - uint32_t(price)) << "after the world's answer, " << buy;
        }
        EXPECT_EQ(textOf(findQuirk(c.id)->costLabel), c.costs.back());
    }
    EXPECT_NE(textOf(sheet->pointsLabel).find("Arcane: 10"), std::string::npos) << textOf(sheet->pointsLabel);
}

TEST_F(DemoWorldTest, TheLeftPartysWindowListsNoMembers) {
    openPartyDialog(*game);
    runApplicationPasses(1);
    PartyDialog* dialog = partyDialog();
    ASSERT_NE(dialog, nullptr);
    clickWidget(dialog->nameField);
    for (const char c : std::string("Wayfarers")) typeChar(uint16_t(uint8_t(c)), 0x1E);
    sent.clear();
    clickWidget(dialog->createButton);
    ASSERT_EQ(sent, (std::vector<std::string>{"party create Wayfarers\r"}));
    answerSentLine();
    ASSERT_STREQ(dialog->title, "Party: Wayfarers");

    std::string panelName;
    for (int32_t row = 0; row < kCreatureRows; ++row)
        if (creatureList()->row(row).live.id == kPilgrimId) panelName = creatureList()->row(row).live.name.data();
    EXPECT_EQ(panelName, kPilgrimName);
    EXPECT_STREQ(dialog->members[1].name, panelName.c_str());
    const GwRect rows = screenRect(dialog->memberList);
    const uint32_t back = apptest::WindowCapture().at(rows.right - 20, rows.bottom - 4);
    const auto inked = [&](const apptest::WindowCapture& capture, int32_t member) {
        const GwRect r = screenRect(&dialog->members[size_t(member)]);
        int32_t count = 0;
        for (int32_t y = r.top + 1; y < r.bottom; ++y)
            for (int32_t x = r.left + 1; x < r.right; ++x) count += capture.at(x, y) != back;
        return count;
    };
    {
        const apptest::WindowCapture inParty;
        for (int32_t member : {0, 1}) EXPECT_GT(inked(inParty, member), 0) << member;
    }

    sent.clear();
    clickWidget(dialog->leaveButton);
    ASSERT_EQ(sent, std::vector<std::string>{"party leave\r"});
    answerSentLine();
    ASSERT_EQ(partyDialog(), dialog);
    EXPECT_STREQ(dialog->title, "Party: (none)");
    const apptest::WindowCapture left;
    for (int32_t member : {0, 1}) {
        EXPECT_EQ(dialog->members[size_t(member)].level, 0) << member;
        EXPECT_EQ(inked(left, member), 0) << "an empty band: " << member;
    }
}

// The first direction key marks the cell it points to, with its own set's
// picture; every picture of the set is in the demo archive.
TEST_F(DemoWorldTest, TheDirectionKeysMarkTheirCells) {
    constexpr int32_t kNorth = 31;
    const GwRect cell = screenRect(terrainView()->moveHex(kNorth));
    const GwRect inner(int16_t(cell.left + 4), int16_t(cell.top + 4), int16_t(cell.right - 4),
                       int16_t(cell.bottom - 4));
    const apptest::WindowCapture before;

    testing::internal::CaptureStdout();
    pressKey(platform::VK_UP, 0x48, apptest::kNone, true);
    runApplicationPasses(2);
    std::fflush(stdout);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, "") << "no picture of the set is missing";
    ASSERT_EQ(game->mapModel->record(kNorth).targetMark, 1) << "the north frame";

    const apptest::WindowCapture after;
    int32_t changed = 0;
    for (int32_t y = inner.top; y <= inner.bottom; ++y)
        for (int32_t x = inner.left; x <= inner.right; ++x) changed += after.at(x, y) != before.at(x, y);
    EXPECT_GT(changed, inner.Width() * inner.Height() / 10) << "the marker shows on the cell";
}

// Home and End in a dialog's text field move its caret to the text's ends;
// they are no directions: nothing reaches the command line, the map or the
// server.
TEST_F(DemoWorldTest, HomeAndEndStayInADialogsTextField) {
    const auto press = [this](int32_t virtualKey, uint8_t scanCode) {
        pressKey(virtualKey, scanCode, apptest::kNone, true);
        runApplicationPasses(1);
    };
    const auto typeText = [this](const char* typed) {
        for (const char* c = typed; *c; ++c) typeChar(uint16_t(uint8_t(*c)), 0x1E);
        runApplicationPasses(1);
    };
    const auto marked = [this] {
        int32_t cells = 0;
        for (int32_t hex = 0; hex < kMapViewHexes; ++hex) cells += game->mapModel->record(hex).targetMark != 0;
        return cells;
    };

    // "Macros" / "Set Macro...": the list, then the first macro's editor.
    ChooseMacro* macros = openChooseMacro();
    runApplicationPasses(1);
    clickWidget(gametest::findButton(macros->dialog->shell, "Edit"));
    ASSERT_NE(macros->editDialog, nullptr);
    GwTextField* macroName = macros->nameField;
    openPartyDialog(*game);
    runApplicationPasses(1);
    ASSERT_NE(partyDialog(), nullptr);
    GwTextField* partyName = partyDialog()->nameField;

    const struct {
        const char* name;
        GwTextField* field;
        const char* typed;
    } cases[] = {{"the Set Macro editor's name", macroName, "Peek"}, {"the party window's name", partyName, "Wayfarers"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clickWidget(c.field);
        if (!c.field->HasFocus()) clickWidget(c.field);
        ASSERT_TRUE(c.field->HasFocus());
        c.field->SetText("");
        typeText(c.typed);
        const int32_t length = c.field->Length();
        ASSERT_GT(length, 0);
        sent.clear();

        press(platform::VK_END, 0x4F);
        EXPECT_EQ(c.field->Cursor(), length);
        const std::vector<uint32_t> atEnd = pixelsOf(c.field);
        press(platform::VK_HOME, 0x47);
        EXPECT_EQ(c.field->Cursor(), 0);
        EXPECT_NE(pixelsOf(c.field), atEnd) << "the caret shows at the start";
        typeText("A");
        EXPECT_EQ(std::string(c.field->Text()), std::string("A") + c.typed);
        press(platform::VK_END, 0x4F);
        EXPECT_EQ(c.field->Cursor(), length + 1);

        EXPECT_STREQ(game->commandLine->Text(), "");
        EXPECT_EQ(marked(), 0) << "no cell chosen on the map";
        EXPECT_TRUE(sent.empty());
    }

    // The command line still reads them as directions.
    game->commandLine->SetText("");
    clickWidget(game->commandLine);
    press(platform::VK_HOME, 0x47);
    press(platform::VK_END, 0x4F);
    EXPECT_STREQ(game->commandLine->Text(), "NW SW");

    clickWidget(gametest::findButton(macros->editDialog->shell, "Cancel"));
}

// A dialog's text field keeps the keys it cannot use that would walk or send
// a line: the arrows and page keys and Enter neither walk, nor write on the
// command line, nor reach the server, in the party window, the Set Macro
// editor and the new group's name box. With a sheet active instead, the same
// keys still go to the command line.
TEST_F(DemoWorldTest, KeysTypedIntoADialogsFieldStayInTheDialog) {
    const auto press = [this](int32_t virtualKey, uint8_t scanCode) {
        pressKey(virtualKey, scanCode, apptest::kNone, true);
        runApplicationPasses(1);
    };
    const auto pressEnter = [this] {
        typeChar(13, 0x1C);
        runApplicationPasses(1);
    };
    const auto marked = [this] {
        int32_t cells = 0;
        for (int32_t hex = 0; hex < kMapViewHexes; ++hex) cells += game->mapModel->record(hex).targetMark != 0;
        return cells;
    };
    const auto focusOn = [this](GwTextField* field) {
        clickWidget(field);
        runApplicationPasses(1);
        if (!field->HasFocus()) clickWidget(field);
        runApplicationPasses(1);
    };

    // Each of them typed into as the only dialog on the screen.
    const auto check = [&](GwTextField* field) {
        focusOn(field);
        ASSERT_TRUE(field->HasFocus());
        field->SetText("");
        for (const char ch : std::string("Band")) typeChar(uint16_t(uint8_t(ch)), 0x1E);
        runApplicationPasses(1);
        ASSERT_STREQ(field->Text(), "Band");
        sent.clear();

        press(platform::VK_UP, 0x48);
        press(platform::VK_PRIOR, 0x49);
        press(platform::VK_DOWN, 0x50);
        press(platform::VK_NEXT, 0x51);
        pressEnter();

        EXPECT_STREQ(field->Text(), "Band");
        EXPECT_TRUE(field->HasFocus());
        EXPECT_STREQ(game->commandLine->Text(), "");
        EXPECT_EQ(marked(), 0) << "no cell chosen on the map";
        EXPECT_EQ(sent, std::vector<std::string>{});
    };

    {
        SCOPED_TRACE("the party window's name");
        choose("Show", "Party");
        runApplicationPasses(1);
        ASSERT_NE(partyDialog(), nullptr);
        // Just opened, before any click on the field: the window's field
        // takes the letters, and the keys it leaves stay in the window too.
        GwTextField* name = partyDialog()->nameField;
        name->SetText("");
        sent.clear();
        for (const char ch : std::string("Band")) typeChar(uint16_t(uint8_t(ch)), 0x1E);
        press(platform::VK_UP, 0x48);
        press(platform::VK_PRIOR, 0x49);
        pressEnter();
        EXPECT_STREQ(name->Text(), "Band");
        EXPECT_STREQ(game->commandLine->Text(), "");
        EXPECT_EQ(marked(), 0);
        EXPECT_EQ(sent, std::vector<std::string>{});
        check(name);
        partyDialog()->close();
        runApplicationPasses(1);
    }
    {
        SCOPED_TRACE("the Set Macro editor");
        ChooseMacro* macros = openChooseMacro();
        runApplicationPasses(1);
        // A new macro is the player's: its command can be typed.
        clickWidget(gametest::findButton(macros->dialog->shell, "New"));
        runApplicationPasses(1);
        ASSERT_NE(macros->editDialog, nullptr);
        ASSERT_NE(macros->commandField, nullptr);
        check(macros->nameField);
        check(macros->commandField);
        // The list made way for the editor; Cancel ends both.
        clickWidget(gametest::findButton(macros->editDialog->shell, "Cancel"));
        runApplicationPasses(1);
    }
    {
        SCOPED_TRACE("the new group's name");
        GwShell* naming = nullptr;
        GwTextField* groupName = openNewGroupsNameBox(&naming);
        ASSERT_NE(groupName, nullptr);
        check(groupName);
        clickWidget(gametest::findButton(naming, "Cancel"));
        runApplicationPasses(1);
    }

    // A sheet has no field: its keys are the command line's, as before.
    openStatsWindow(record());
    runApplicationPasses(1);
    ASSERT_NE(record().statsShell, nullptr);
    const GwRect sheet = screenRect(record().statsShell);
    playerClick(GwPoint{int16_t(sheet.left + 4), int16_t(sheet.top + 4)});
    sent.clear();
    pressKey(platform::VK_F1 + 3, 0x3E);
    runApplicationPasses(2);
    EXPECT_EQ(sent, std::vector<std::string>{"inventory\r"});
    press(platform::VK_UP, 0x48);
    EXPECT_STREQ(game->commandLine->Text(), "N");
    EXPECT_GT(marked(), 0);

    closeStatsWindow(record());
    runApplicationPasses(1);
}

// The keys a window holding a field leaves that neither walk nor send go on
// to the main window as from any other: the macro keys, alone or with Ctrl,
// Alt or Shift, Ctrl+Up and Ctrl+Down through the history, and Escape giving
// up a macro that waits for its target. So in the party window, its field
// focused or not, the Set Macro editor and the new group's name box; the
// field's text stays as typed.
TEST_F(DemoWorldTest, MacroKeysHistoryAndEscapeGoOnFromAWindowHoldingAField) {
    // The demo's macros on function keys, alone and with each modifier.
    const struct {
        uint8_t fkey;
        uint32_t held;
        const char* command;
    } macroKeys[] = {{4, apptest::kNone, "inventory"},
                     {8, apptest::kControl, "time"},
                     {7, apptest::kAlt, "map"},
                     {2, apptest::kShift, "emote waves"}};
    const auto showsCursor = [](auto name) { return g_CurrentCursor.load() == platform::LoadCursor(nullptr, name); };
    const auto focusOn = [this](GwTextField* field) {
        clickWidget(field);
        runApplicationPasses(1);
        if (!field->HasFocus()) clickWidget(field);
        runApplicationPasses(1);
    };

    const auto check = [&](GwShell* window, GwTextField* field) {
        ASSERT_EQ(ActiveClientShell(), window);
        const bool focused = field->HasFocus();
        field->SetText("Band");
        game->commandLine->SetText("");
        sent.clear();
        for (const auto& m : macroKeys) {
            SCOPED_TRACE(m.command);
            pressKey(platform::VK_F1 + m.fkey - 1, uint8_t(0x3A + m.fkey), m.held);
            runApplicationPasses(1);
            EXPECT_EQ(sent, std::vector<std::string>{std::string(m.command) + "\r"});
            sent.clear();
            play({'B'});
        }
        // The newest line first, then the one before, and back.
        pressKey(platform::VK_UP, 0x48, apptest::kControl, true);
        runApplicationPasses(1);
        EXPECT_STREQ(game->commandLine->Text(), "emote waves");
        pressKey(platform::VK_UP, 0x48, apptest::kControl, true);
        runApplicationPasses(1);
        EXPECT_STREQ(game->commandLine->Text(), "map");
        pressKey(platform::VK_DOWN, 0x50, apptest::kControl, true);
        runApplicationPasses(1);
        EXPECT_STREQ(game->commandLine->Text(), "emote waves");
        typeChar(27, 0x01);
        runApplicationPasses(1);
        EXPECT_STREQ(game->commandLine->Text(), "");

        // F1, "look", waits on the line for its target; Escape gives it up.
        pressKey(platform::VK_F1, 0x3B);
        runApplicationPasses(1);
        EXPECT_STREQ(game->commandLine->Text(), "look");
        EXPECT_TRUE(showsCursor("target"));
        typeChar(27, 0x01);
        runApplicationPasses(1);
        EXPECT_STREQ(game->commandLine->Text(), "");
        EXPECT_EQ(g_MacroStore.selectedMacro, -1);
        EXPECT_TRUE(showsCursor(platform::IDC_ARROW));

        EXPECT_TRUE(sent.empty());
        EXPECT_STREQ(field->Text(), "Band");
        EXPECT_EQ(field->HasFocus(), focused);
        EXPECT_EQ(ActiveClientShell(), window);
    };

    {
        SCOPED_TRACE("the party window, its name focused");
        choose("Show", "Party");
        runApplicationPasses(1);
        ASSERT_NE(partyDialog(), nullptr);
        focusOn(partyDialog()->nameField);
        ASSERT_TRUE(partyDialog()->nameField->HasFocus());
        check(partyDialog()->shell, partyDialog()->nameField);
    }
    {
        SCOPED_TRACE("the party window, a member row clicked and Tab past the name");
        clickWidget(&partyDialog()->members[0]);
        typeChar('\t', 0x0F);
        runApplicationPasses(1);
        ASSERT_FALSE(partyDialog()->nameField->HasFocus());
        check(partyDialog()->shell, partyDialog()->nameField);
        partyDialog()->close();
        runApplicationPasses(1);
    }
    {
        SCOPED_TRACE("the Set Macro editor");
        ChooseMacro* macros = openChooseMacro();
        runApplicationPasses(1);
        clickWidget(gametest::findButton(macros->dialog->shell, "New"));
        runApplicationPasses(1);
        ASSERT_NE(macros->editDialog, nullptr);
        focusOn(macros->nameField);
        check(macros->editDialog->shell, macros->nameField);
        clickWidget(gametest::findButton(macros->editDialog->shell, "Cancel"));
        runApplicationPasses(1);
    }
    {
        SCOPED_TRACE("the new group's name");
        GwShell* naming = nullptr;
        GwTextField* groupName = openNewGroupsNameBox(&naming);
        ASSERT_NE(groupName, nullptr);
        focusOn(groupName);
        check(naming, groupName);
        clickWidget(gametest::findButton(naming, "Cancel"));
        runApplicationPasses(1);
    }
}

// A macro waiting for a target whose command begins with '~' runs in the
// client once the target is chosen, as its palette button runs it: "~a",
// armed or selected, aimed at the wolf in the creature panel, at the
// pilgrim in the party window or, for a discipline used at once, clicked on
// the portrait, opens the Stats window; nothing goes to the server,
// nothing stays on the command line and nothing starts recharging.
TEST_F(DemoWorldTest, ATildeMacroAimedAtACreatureOrAPartyMemberRunsInTheClient) {
    PartyDialog* party = createParty();
    ASSERT_NE(party, nullptr);
    ASSERT_STREQ(party->members[1].name, kPilgrimName);

    constexpr uint32_t kWolfId = 1003;
    creature* wolf = nullptr;
    for (int32_t row = 0; row < kCreatureRows; ++row)
        if (creatureList()->row(row).live.id == kWolfId) wolf = &creatureList()->row(row);
    ASSERT_NE(wolf, nullptr);
    ASSERT_TRUE(wolf->IsShowing());
    ASSERT_TRUE(wolf->isAttackable());

    // The player's macro, its command changed to "~a" in the editor after it
    // was armed or selected (or as the character's file left it).
    const int32_t mine = addPlayerMacro("Sheet", "~a");
    ASSERT_GE(mine, 0);
    MacroRecord& macro = g_MacroStore.macros[size_t(mine)];

    constexpr uint32_t kAdvanced = 256 + 40;
    constexpr int16_t kAttackMacro = 1;
    const struct {
        const char* name;
        bool armed;
        uint32_t discid;
        GwWidget* target;
    } cases[] = {
        {"armed, at the wolf", true, kAdvanced, wolf},
        {"selected, at the wolf", false, 0, wolf},
        {"selected for a discipline, at the wolf", false, kAdvanced, wolf},
        {"armed, at the pilgrim", true, kAdvanced, &party->members[1]},
        {"selected, at the pilgrim", false, 0, &party->members[1]},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(record().statsShell && record().statsShell->IsShowing());
        macro.discid = c.discid;
        macro.disabled = 0;
        // Arming leaves the macro selected before in place: "Attack" from the start.
        g_MacroStore.armedMacro = int16_t(c.armed ? mine : -1);
        g_MacroStore.selectedMacro = int16_t(c.armed ? kAttackMacro : mine);
        game->commandLine->SetText("");
        sent.clear();

        clickWidget(c.target);
        runApplicationPasses(2);
        EXPECT_EQ(sent, std::vector<std::string>{});
        EXPECT_STREQ(game->commandLine->Text(), "");
        EXPECT_TRUE(record().statsShell && record().statsShell->IsShowing()) << "the Stats window opened";
        EXPECT_EQ(g_MacroStore.armedMacro, -1);
        EXPECT_EQ(macro.disabled, 0u) << "no recharge";
        closeStatsWindow(record());
        // The server's next ready letter: the creature rows take clicks again.
        play(gametest::Letters().text("B").bytes);
    }

    // Selected for a discipline used at once (flags 0x01, ready now): a click
    // on the portrait uses it on the player.
    macro.discid = kAdvanced;
    play(disciplineLearned(40, "Blast").bytes);
    // The discipline's list refreshed the macro; the player's edit comes after.
    std::snprintf(macro.command, sizeof macro.command, "~a");
    macro.disabled = 0;
    g_MacroStore.armedMacro = -1;
    g_MacroStore.selectedMacro = int16_t(mine);
    sent.clear();
    // The party window no longer stands over the portrait.
    party->close();
    runApplicationPasses(1);
    clickWidget(record().statusBox);
    runApplicationPasses(1);
    EXPECT_EQ(sent, std::vector<std::string>{});
    EXPECT_TRUE(record().statsShell && record().statsShell->IsShowing()) << "the Stats window opened";
    EXPECT_EQ(g_MacroStore.selectedMacro, -1);
    EXPECT_EQ(macro.disabled, 0u) << "no recharge";
    closeStatsWindow(record());
    runApplicationPasses(1);
}

// A macro aimed at an empty band of the party window names nobody and sends
// nothing; aimed at a member, it goes out with the member's id.
TEST_F(DemoWorldTest, AMacroAimedAtAnEmptyPartyRowSendsNothing) {
    PartyDialog* party = createParty();
    ASSERT_NE(party, nullptr);
    ASSERT_STREQ(party->members[1].name, kPilgrimName);
    ASSERT_EQ(party->members[4].level, 0);

    constexpr int16_t kAttackMacro = 1;
    for (const bool armed : {false, true}) {
        SCOPED_TRACE(armed ? "armed" : "selected");
        g_MacroStore.armedMacro = int16_t(armed ? kAttackMacro : -1);
        g_MacroStore.selectedMacro = kAttackMacro;
        game->commandLine->SetText("");
        sent.clear();
        clickWidget(&party->members[4]);
        runApplicationPasses(1);
        EXPECT_EQ(sent, std::vector<std::string>{});
        EXPECT_STREQ(game->commandLine->Text(), "");
    }
    g_MacroStore.armedMacro = -1;
    g_MacroStore.selectedMacro = kAttackMacro;
    sent.clear();
    clickWidget(&party->members[1]);
    runApplicationPasses(1);
    std::string all;
    for (const std::string& piece : sent) all += piece;
    EXPECT_NE(all.find("attack #" + std::to_string(party->members[1].memberId)), std::string::npos) << all;
}

// The demo's scenario items: Show > Items opens their list with its rows, a
// row chosen and Create have the server make it, the close box takes the
// list off the screen, and Show > Items brings it back with the same rows.
TEST_F(DemoWorldTest, TheScenarioItemListOpensCreatesClosesAndOpensAgain) {
    GwTitleShell* list = game->scenarioShell;
    GwScrollBox* box = game->scenarioList;
    ASSERT_EQ(box->items.Count(), int32_t(kScenarioItems.size()));
    ASSERT_FALSE(list->IsShown());
    const apptest::WindowCapture before;

    std::vector<GwScrollItem*> rows;
    GwPtrListIter rowList(box->items);
    for (void* row = rowList.First(); row; row = rowList.Next()) rows.push_back(static_cast<GwScrollItem*>(row));
    // The pixels of a row's text: those inside its border unlike its back.
    const auto ink = [&](const apptest::WindowCapture& capture, GwScrollItem* row) {
        const GwRect r = screenRect(row);
        const uint32_t back = capture.at(r.right - 1, (r.top + r.bottom) / 2);
        int32_t count = 0;
        for (int32_t y = r.top + 2; y <= r.bottom - 2; ++y)
            for (int32_t x = r.left + 2; x <= r.right - 2; ++x) count += capture.at(x, y) != back;
        return count;
    };
    const auto expectRowsShown = [&](const char* when) {
        ASSERT_TRUE(list->IsShown()) << when;
        EXPECT_EQ(list->WindowX(), 100) << when;
        EXPECT_EQ(list->WindowY(), 100) << when;
        const apptest::WindowCapture shown;
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_STREQ(static_cast<const char*>(rows[i]->ItemData()), std::string(kScenarioItems[i]).c_str());
            EXPECT_GT(ink(shown, rows[i]), 20) << when << ": " << kScenarioItems[i];
        }
    };

    choose("Show", "Items");
    expectRowsShown("first shown");
    EXPECT_STREQ(static_cast<const char*>(box->Current()), "Lantern") << "the first row is chosen";

    clickWidget(rows[1]);
    EXPECT_STREQ(static_cast<const char*>(box->Current()), "Rope");
    sent.clear();
    clickWidget(gametest::findButton(list, "Create"));
    ASSERT_EQ(sent, (std::vector<std::string>{"create Rope\r"}));
    answerSentLine();
    EXPECT_EQ(gametest::lineText(game->textWindow->scrollback.newest), "You create a Rope.");
    EXPECT_EQ(scenario.created(), std::vector<std::string>{"Rope"});

    // The close box: the list leaves, and what it covered shows again.
    const GwRect covered(100, 100, int16_t(100 + list->window->rect.Width() - 1),
                         int16_t(100 + list->window->rect.Height() - 1));
    GwWidget* closeBox =
        apptest::findWidget(list->window, [](GwWidget* w) { return dynamic_cast<GwWinCloseButton*>(w) != nullptr; });
    ASSERT_NE(closeBox, nullptr) << "the list's title bar has a close box";
    clickWidget(closeBox);
    EXPECT_FALSE(list->IsShown());
    const apptest::WindowCapture after;
    int32_t differing = 0;
    for (int32_t y = covered.top; y <= covered.bottom; ++y)
        for (int32_t x = covered.left; x <= covered.right; ++x) differing += after.at(x, y) != before.at(x, y);
    EXPECT_EQ(differing, 0);

    choose("Show", "Items");
    expectRowsShown("shown again");
    EXPECT_STREQ(static_cast<const char*>(box->Current()), "Rope") << "the chosen row stays chosen";
}

// "Set Macro...": two macros copied, the list scrolled to its bottom and the
// first copy deleted there. The list is rebuilt from its top with the first
// row chosen and shown, so a second Delete (a double click on it) leaves the
// other copy alone; the rows shown, the bar's value and its knob on the
// screen agree throughout, also after the arrows.
TEST_F(DemoWorldTest, AMacroListDeleteChoosesTheFirstRowSoASecondDeleteTakesNoOtherMacro) {
    ChooseMacro* chooser = openChooseMacro();
    runApplicationPasses(1);
    const int32_t before = chooser->list->items.Count();
    ASSERT_GT(before, chooser->list->visibleRows);
    std::vector<int32_t> copies;
    for (int32_t i = 0; i < 2; ++i) {
        if (i > 0) {
            chooser = openChooseMacro();
            runApplicationPasses(1);
        }
        clickWidget(gametest::findButton(chooser->dialog->shell, "Copy"));
        runApplicationPasses(1);
        ASSERT_NE(chooser->editDialog, nullptr);
        copies.push_back(chooser->record);
        clickWidget(gametest::findButton(chooser->editDialog->shell, "Ok"));
        runApplicationPasses(1);
        ASSERT_NE(g_MacroStore.macros[size_t(copies.back())].name[0], 0);
    }

    chooser = openChooseMacro();
    runApplicationPasses(1);
    GwScrollBox* box = chooser->list;
    GwScrollBar* bar = box->verticalBar;
    ASSERT_EQ(box->items.Count(), before + 2);

    const auto listed = [&] {
        std::vector<GwWidget*> rows;
        GwPtrListIter list(box->items);
        for (void* row = list.First(); row; row = list.Next()) rows.push_back(static_cast<GwScrollItem*>(row));
        return rows;
    };
    const auto expectInStep = [&](const char* when, int16_t position) {
        SCOPED_TRACE(when);
        runApplicationPasses(1);
        EXPECT_EQ(bar->maximum, box->items.Count() - box->visibleRows);
        EXPECT_EQ(box->y, position);
        EXPECT_EQ(bar->value, position);
        const std::vector<GwWidget*> all = listed();
        const std::vector<GwWidget*> fromPosition(all.begin() + position,
                                                  all.begin() + std::min<size_t>(all.size(), size_t(position + box->visibleRows)));
        std::vector<GwWidget*> shown;
        ForEachChild(box->content->children, [&](GwWidget* row) { shown.push_back(row); });
        EXPECT_EQ(shown, fromPosition);
        expectKnobAtAndBoxAsDrawn(bar, box, position);
    };

    for (int32_t i = 0; i < before && bar->value < bar->maximum; ++i) clickWidget(bar->forwardArrow);
    expectInStep("scrolled to the bottom", int16_t(before + 2 - box->visibleRows));
    const std::vector<GwWidget*> all = listed();
    clickWidget(all[all.size() - 2]);
    ASSERT_EQ(chooser->chosenMacro(), copies[0]);
    sent.clear();
    GwWidget* deleteButton = gametest::findButton(chooser->dialog->shell, "Delete");
    clickWidget(deleteButton);
    EXPECT_EQ(g_MacroStore.macros[size_t(copies[0])].name[0], 0);
    ASSERT_EQ(box->items.Count(), before + 1);
    expectInStep("the copy deleted: the list from its top", 0);
    EXPECT_EQ(box->current, listed().front()) << "the first row is chosen";
    EXPECT_EQ(box->firstVisible, listed().front()) << "and shown";
    EXPECT_EQ(chooser->chosenMacro(), 0);

    // The first row is a system macro: a second Delete deletes nothing.
    clickWidget(deleteButton);
    EXPECT_NE(g_MacroStore.macros[size_t(copies[1])].name[0], 0) << "the other copy stays";
    EXPECT_EQ(box->items.Count(), before + 1);
    expectInStep("a second Delete", 0);

    clickWidget(bar->forwardArrow);
    expectInStep("the down arrow", 1);
    clickWidget(bar->backwardArrow);
    expectInStep("the up arrow", 0);
    for (int32_t i = 0; i < before && bar->value < bar->maximum; ++i) clickWidget(bar->forwardArrow);
    expectInStep("the down arrow to the bottom", int16_t(before + 1 - box->visibleRows));
    EXPECT_TRUE(sent.empty());
    clickWidget(gametest::findButton(chooser->dialog->shell, "Ok"));
}

// Windows sized by a list of short rows: each is at least as wide as its
// title, which shows whole between the bar's left end and the close box.
TEST_F(DemoWorldTest, ListWindowsShowTheirWholeTitles) {
    const struct {
        const char* menu;
        const char* entry;
        const char* title;
        // The button that closes it; null for the title bar's close box.
        const char* closer;
    } cases[] = {{"Show", "Items", "Scenario Item List", nullptr}, {"Macros", "Set Macro...", "Current Macros", "Ok"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        choose(c.menu, c.entry);
        runApplicationPasses(1);
        GwWindow* shown = nullptr;
        GwPtrListIter stack(g_Toolkit.windowStack);
        for (void* w = stack.First(); w; w = stack.Next()) {
            auto* titled = dynamic_cast<GwTitleShell*>(static_cast<GwWindow*>(w)->clientShell);
            if (titled && titled->title && std::string(titled->title) == c.title) shown = static_cast<GwWindow*>(w);
        }
        auto* framed = dynamic_cast<GwWindowFrameTitle*>(shown);
        ASSERT_NE(framed, nullptr) << "the window is open";
        GwRect bar = framed->title->rect;
        bar.Offset(framed->port.position.x - framed->port.portRect.left,
                   framed->port.position.y - framed->port.portRect.top);
        // The text's columns: those of the title's text box holding a pixel
        // unlike the box's own colour.
        const int32_t inset = framed->title->borderWidth + framed->title->spacingH;
        const GwRect text(bar.left + inset, bar.top + inset, bar.right - inset, bar.bottom - inset);
        const apptest::WindowCapture shot;
        const uint32_t back = shot.at(text.left, text.top);
        int32_t first = -1, last = -1;
        for (int32_t x = text.left; x <= text.right; ++x)
            for (int32_t y = text.top; y <= text.bottom; ++y)
                if (shot.at(x, y) != back) {
                    if (first < 0) first = x;
                    last = x;
                    break;
                }
        ASSERT_GE(first, 0) << "the title shows";
        const int32_t textWidth = GwFontText(c.title, systemFont()).Width();
        EXPECT_GT(last - first + 1, textWidth - 4) << "the whole title, not its start";

        GwWidget* closer = c.closer ? gametest::findButton(framed->clientShell, c.closer)
                                    : apptest::findWidget(framed, [](GwWidget* w) {
                                          return dynamic_cast<GwWinCloseButton*>(w) != nullptr;
                                      });
        ASSERT_NE(closer, nullptr);
        clickWidget(closer);
        GwPtrListIter after(g_Toolkit.windowStack);
        for (void* w = after.First(); w; w = after.Next()) {
            auto* titled = dynamic_cast<GwTitleShell*>(static_cast<GwWindow*>(w)->clientShell);
            EXPECT_FALSE(titled && titled->title && std::string(titled->title) == c.title) << "closed";
        }
    }
}

}  // namespace
