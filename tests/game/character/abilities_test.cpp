// The arcane and party ability windows: their compiled-in tables, the
// packets 31, 32, 35 and 36 through the real interpreter, rows and the
// "Purchase" button clicked through the real event queue with the bytes
// recorded at the send table, and the arcane gauge read back from the screen
// with its highlight expiring on the test clock.
#include "game/character/arcane_abilities.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "game/core/game_state.h"
#include "game/core/preferences.h"
#include "game/core/protocol/advanced_commands.h"
#include "game/core/protocol/interpreter.h"
#include "game/core/server_link.h"
#include "game/character/arcane_ability_table.h"
#include "game/character/party_abilities.h"
#include "game/character/party_ability_table.h"
#include "game/core/floating_numbers.h"
#include "game/core/timers.h"
#include "tests/game/game_test.h"
#include "tests/game/letters.h"
#include "tests/toolkit/app_fixture.h"
#include "toolkit/event_mgr.h"
#include "toolkit/gw_port.h"
#include "toolkit/label.h"
#include "toolkit/label_buttons.h"
#include "toolkit/scroll_bar.h"
#include "toolkit/shell.h"
#include "toolkit/window.h"
#include "toolkit/window_decorations.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Sent = std::vector<std::string>;

using gametest::recordByte;
// What went to the server: strings as sent, single bytes as "#<value>".
std::vector<std::string>& g_Sent = gametest::sent;

// Builds the server's bytes for these tests. Each method appends one complete packet and returns
// the stream, so several packets can be chained into a single feed. Values outside the signed
// range are passed as their unsigned bit patterns.
struct Stream : gametest::LetterBytes<Stream> {
    // Packet 35 is a run of id and level pairs closed by an id of 0xFFFFFFFF. An empty list gives
    // the end marker alone, which is a valid packet in its own right.
    Stream& arcaneLevels(std::initializer_list<std::pair<uint32_t, uint32_t>> entries) {
        b({'n', 35});
        for (auto [id, level] : entries) lowFirst(id).lowFirst(level);
        return lowFirst(0xFFFFFFFF);
    }
    // Packet 32 has the same form with three values to an entry: the id, the level bought and the
    // level active. The end marker is again a lone id, not a whole entry.
    Stream& partyLevels(std::initializer_list<std::tuple<uint32_t, uint32_t, uint32_t>> entries) {
        b({'n', 32});
        for (auto [id, level, active] : entries) lowFirst(id).lowFirst(level).lowFirst(active);
        return lowFirst(0xFFFFFFFF);
    }
    // Packet 36 always carries three values and needs no end marker. A following packet can start
    // directly behind it.
    Stream& arcaneExperience(uint32_t experience, uint32_t points, uint32_t maximum) {
        return b({'n', 36}).lowFirst(experience).lowFirst(points).lowFirst(maximum);
    }
    Stream& partyBars(uint32_t value, uint32_t points, uint32_t maximum) {
        return b({'n', 31}).lowFirst(value).lowFirst(points).lowFirst(maximum);
    }
};

// Copies exactly the number of characters the label says it has, without relying on a zero byte
// after them. The spaces that pad the label stay in the result, and the tests compare them too.
std::string textOf(const GwLabel* label) { return std::string(label->text.data, size_t(label->text.length)); }

// A purchase ends with a line feed, not a return.
Sent purchaseOf(const char* kind, const char* id) { return {std::string("*") + kind + " " + id + "\n"}; }

// Takes bytes the whole way to the windows: feed() gives them to the interpreter, its handlers
// write the game's tables, and the hooks installed in SetUp refresh whichever ability window is
// open. Clicks go the other way, from the event queue through the dialog to the recorded sends.
class AbilitiesTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        resetTimerClock();
        floatingNumbers().clear();
        // Closing a window writes its position back to the preferences, so both positions are set
        // again for every test instead of being inherited from the one before.
        g_Preferences.record.arcaneAbilitiesDialog = {20, 20};
        g_Preferences.record.partyAbilitiesDialog = {40, 60};
        goOnline(game);
        // Whatever going online has sent is dropped, so that the record holds only what the test
        // itself causes.
        g_Sent.clear();
        installAdvancedCommands(handlers, game);
        connectArcaneAbilityHooks(game);
        connectPartyAbilityHooks(game);
        // The test connects this hook itself. Through it, packet 31 changes the points shown in an
        // open party window.
        game.tables.hooks.partyBarsChanged = [this] { partyAbilityPointsChanged(game); };
        interpreter = std::make_unique<StreamInterpreter>(handlers);
    }

    // The order matters. The windows are closed and their postponed deletions carried out while
    // the game and its connection still exist; after that the interpreter, the connection and the
    // base fixture's state can go.
    void TearDown() override {
        closeArcaneAbilities();
        closePartyAbilities();
        runApplicationPasses(1);
        // Closed windows are freed at the end of an event pass, not at once. This runs the
        // deletions still waiting, if there is an event manager at all.
        if (GwEventMgr* events = theEventMgr()) events->RunPassEndDeletions();
        interpreter.reset();
        game.connection.reset();
        floatingNumbers().clear();
        GameTest::TearDown();
    }

    // One pass follows the bytes, so labels and screen are up to date when the caller looks at
    // them.
    void feed(const Bytes& bytes) {
        interpreter->interpretBytes(std::span<const uint8_t>(bytes));
        runApplicationPasses(1);
    }
    // Sets what the arcane window depends on. The class mask decides which rows are listed when
    // the window is built, so this is called before openArcane().
    void character(uint32_t classMask, int32_t level) {
        game.character->setClassMask(classMask);
        game.character->setLevel(level);
    }
    ArcaneAbilitiesDialog* openArcane() {
        openArcaneAbilities(game);
        runApplicationPasses(1);
        return arcaneAbilitiesDialog();
    }
    PartyAbilitiesDialog* openParty() {
        openPartyAbilities(game);
        runApplicationPasses(1);
        return partyAbilitiesDialog();
    }
    void closeAll() {
        closeArcaneAbilities();
        closePartyAbilities();
        runApplicationPasses(1);
    }

    // The rectangle is a copy, so the widget itself is not moved. The widget's port is selected
    // first because the conversion to screen coordinates starts from the current port.
    GwPoint onScreen(GwWidget* widget, int32_t dx = 0, int32_t dy = 0) {
        PortScope scope;
        widget->SelectPort();
        GwRect r = widget->rect;
        r.LocalToGlobal();
        return GwPoint{int16_t(r.left + dx), int16_t(r.top + dy)};
    }
    // Presses 4 pixels in from the widget's top left corner. Press and release each get their own
    // pass, so the widget handles them as two separate events, as with a real click.
    void click(GwWidget* widget) {
        const GwPoint p = onScreen(widget, 4, 4);
        pressMouse(p.x, p.y);
        runApplicationPasses(1);
        releaseMouse(p.x, p.y);
        runApplicationPasses(1);
    }
    // The first row listed starts chosen, and a press on the chosen row
    // would un-choose it: only another row is clicked.
    void choose(GwScrollItem* row) {
        if (row->box && row->box->current != row) click(row);
    }
    // The close box in the title bar of a shell's window.
    static GwWidget* closeBox(GwShell* shell) {
        // Returns null instead of failing when the shell is missing, its window is of another kind
        // or has no title bar. The walk cannot be stopped early, so the test for an empty result
        // keeps the first close button.
        auto* framed = shell ? dynamic_cast<GwWindowFrameTitle*>(shell->window) : nullptr;
        if (!framed || !framed->titleMgr) return nullptr;
        GwWidget* found = nullptr;
        ForEachChild(framed->titleMgr->children, [&found](GwWidget* child) {
            if (!found && dynamic_cast<GwWinCloseButton*>(child)) found = child;
        });
        return found;
    }
    // The palette entry under a point of the widget, -1 for none.
    int32_t colourAt(GwWidget* widget, int32_t dx, int32_t dy) {
        // Turns the pixel on the screen back into a palette index by comparing it with all 256
        // entries. If two entries have the same colour, the lower index is returned.
        const GwPoint p = onScreen(widget, dx, dy);
        const uint32_t pixel = screenPixel(p.x, p.y);
        for (int32_t i = 0; i < 256; ++i)
            if (apptest::paletteColour(i) == pixel) return i;
        return -1;
    }
    // Moves the test clock instead of waiting. The passes after it let a timer that has come due
    // run and its repaint reach the screen, so colours can be read straight away.
    void advance(uint32_t milliseconds) {
        advanceToolkitTestClock(milliseconds);
        runApplicationPasses(2);
    }

    // The interpreter is built on the handlers, and the handlers on the game. Members are
    // destroyed in reverse order of declaration, so this order keeps each one alive for as long as
    // something depends on it.
    HalvrenGameState game;
    CommandHandlers handlers;
    std::unique_ptr<StreamInterpreter> interpreter;
};

// The rows array has an empty entry for each ability the character's class does not list, so null
// entries are skipped. A null result means that there is no such row for this class.
ArcaneAbility* arcaneRow(ArcaneAbilitiesDialog* dialog, int32_t id) {
    for (ArcaneAbility* row : dialog->rows)
        if (row && row->id == id) return row;
    return nullptr;
}

// --- The tables ----------------------------------------------------------------------

struct ArcaneRecord {
    int32_t id;
    const char* name;
    const char* description;
    int32_t maxLevel, baseCost, costStep;
    // A mask of 0 leaves the ability open to every class, even to a character with no class at
    // all.
    uint32_t requiredLevel, classMask;
    // When set, a single bit shared between the character's mask and the ability's is enough. It
    // is set on each record below that has a mask other than 0.
    bool anyShared;
};

// clang-format off
const ArcaneRecord kArcaneRecords[] = {
    {100, "Improved Defense", "Increases melee defense", 30, 5, 10, 96, 0, false},
    {101, "Improved Attack", "Increases melee offense", 30, 5, 10, 96, 0, false},
    {102, "Improved Swing", "Increases melee to-hit", 30, 5, 10, 96, 0, false},
    {103, "Shield Bonus", "Increases shield effectiveness", 3, 20, 1, 97, 25, true},
    {104, "Improved Armor", "Increases armor effectiveness", 30, 5, 10, 96, 0, false},
    {105, "Improved Blocking", "Increases weapon blocks", 30, 5, 10, 97, 0, false},
    {106, "Improved Health", "Increases health", 30, 10, 20, 97, 0, false},
    {107, "Improved Energy", "Increases energy", 30, 10, 20, 97, 0, false},
    {108, "Healthy Regen", "Increases health regeneration", 20, 10, 10, 98, 0, false},
    {109, "Energy Regen", "Increases energy regeneration", 20, 10, 10, 98, 10, true},
    {110, "Improved Damage", "Increases melee damage", 30, 5, 10, 97, 0, false},
    {111, "Inflated Fire", "Increases fire damage", 30, 5, 10, 96, 10, true},
    {112, "Inflated Ice", "Increases ice damage", 30, 5, 10, 97, 10, true},
    {113, "Inflated Energy", "Increases energy damage", 30, 5, 10, 96, 10, true},
    {114, "Inflated Assault", "Increases ASSAULT based damage", 30, 5, 10, 96, 10, true},
    {115, "Inflated Lightning", "Increases lightning based damage", 30, 5, 10, 97, 10, true},
    {116, "Damage Absorption", "Decreases melee damage", 20, 5, 5, 96, 0, false},
    {117, "Fire Absorption", "Decreases fire damage", 20, 5, 5, 97, 0, false},
    {118, "Ice Absorption", "Decreases ice damage", 20, 5, 5, 98, 0, false},
    {119, "Energy Absorption", "Decreases energy damage", 20, 5, 5, 96, 0, false},
    {120, "Assault Absorption", "Decreases ASSAULT based damage", 20, 5, 5, 96, 0, false},
    {121, "Lightning Absorption", "Decreases Lightning based damage", 20, 5, 5, 97, 0, false},
    {122, "Allied Reduction", "Decreases damage of your psionics to your allies", 30, 10, 10, 97, 10, true},
};
// clang-format on

TEST(AbilityTables, EveryArcaneRecordDecodesToItsTextsAndKeepsItsRules) {
    const std::span<const ArcaneAbilityInfo> table = arcaneAbilityTable();
    // Both tables are walked with the same index, so a difference in length has to end the test
    // before the loop.
    ASSERT_EQ(table.size(), std::size(kArcaneRecords));
    for (size_t i = 0; i < table.size(); ++i) {
        const ArcaneAbilityInfo& info = table[i];
        const ArcaneRecord& want = kArcaneRecords[i];
        SCOPED_TRACE(want.name);
        EXPECT_EQ(info.id, want.id);
        // Stored encoded, shown decoded.
        EXPECT_NE(std::string(info.name), want.name);
        EXPECT_TRUE(info.flags & ArcaneAbilityInfo::kBase64Texts);
        EXPECT_EQ(info.displayName(), want.name);
        EXPECT_EQ(info.displayDescription(), want.description);
        // The requirement is added to the decoded description. Ability 100, for example, reads
        // "Increases melee defense. Requires Level 96."
        EXPECT_EQ(info.tooltipText(),
                  std::string(want.description) + ". Requires Level " + std::to_string(want.requiredLevel) + ".");
        EXPECT_EQ(std::tie(info.maxLevel, info.baseCost, info.costStep, info.requiredLevel, info.classMask),
                  std::tie(want.maxLevel, want.baseCost, want.costStep, want.requiredLevel, want.classMask));
        EXPECT_EQ(bool(info.flags & ArcaneAbilityInfo::kAnySharedClass), want.anyShared);
        // Compares addresses, not contents: the lookup must return the table's own entry.
        EXPECT_EQ(findArcaneAbilityInfo(want.id), &info);
    }
    EXPECT_EQ(findArcaneAbilityInfo(99), nullptr);
    EXPECT_EQ(findArcaneAbilityInfo(-1), nullptr);

    // A plain record is shown as it is; an encoded one without a level to reach has no requirement.
    const ArcaneAbilityInfo plain{7, "Plain", "As written", 1, 1, 1, 90, 0, 0};
    EXPECT_EQ(plain.displayName(), "Plain");
    // The plain record does have a required level, 90, but its tooltip says nothing about it.
    EXPECT_EQ(plain.tooltipText(), "As written");
    const ArcaneAbilityInfo open{8, "T3Blbg==", "Tm8gbGV2ZWw=", 1, 1, 1, 0, 0, ArcaneAbilityInfo::kBase64Texts};
    EXPECT_EQ(open.displayName(), "Open");
    // With a required level of 0, not even the full stop that leads into the requirement is added.
    EXPECT_EQ(open.tooltipText(), "No level");
}

TEST(AbilityTables, PartyRecordsSitAtTheirIds) {
    // The expected rows have no id of their own, because an id is simply the position in the
    // table.
    struct Row {
        const char* name;
        const char* description;
        int32_t maxLevel, baseCost, costStep;
    };
    // clang-format off
    const Row want[] = {
        {"Party Defense", "Increases party defensive ability", 30, 5, 10},
        {"Attack Bonus", "Increases party general melee ability", 30, 5, 10},
        {"Swing Bonus", "Increases party to-hit melee ability", 30, 5, 10},
        {"Shield Bonus", "Increases party shield blocking ability", 3, 20, 1},
        {"Armor Advantage", "Increases party armor blocks", 30, 5, 10},
        {"Weapon Blocking", "Increases party weapon blocks", 30, 5, 10},
        {"Healthy Advantage", "Increases party health", 30, 10, 20},
        {"Psionic Advantage", "Increases party energy", 30, 10, 20},
        {"Healthy Regen", "Increases party health regeneration", 20, 10, 10},
        {"Energy Regen", "Increases party energy regeneration", 20, 10, 10},
        {"Melee Damage", "Increases party melee damage", 30, 5, 10},
        {"Fire Damage", "Increases party fire damage", 30, 5, 10},
        {"Ice Damage", "Increases party ice damage", 30, 5, 10},
        {"Energy Damage", "Increases party energy damage", 30, 5, 10},
        {"Mental Damage", "Increases party ASSAULT based damage", 30, 5, 10},
        {"Melee Dampner", "Decreases melee damage inflicted on party members", 20, 5, 5},
        {"Fire Dampner", "Decreases fire damage inflicted on party members", 20, 5, 5},
        {"Ice Dampner", "Decreases ice damage inflicted on party members", 20, 5, 5},
        {"Energy Dampner", "Decreases energy damage inflicted on party members", 20, 5, 5},
        {"Mental Dampner", "Decreases ASSAULT based damage inflicted on party members", 20, 5, 5},
    };
    // clang-format on
    const std::span<const PartyAbilityInfo> table = partyAbilityTable();
    ASSERT_EQ(table.size(), std::size(want));
    for (size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(want[i].name);
        // Since ids and positions agree, a party ability's id can be used directly as an index.
        // The window tests below do this when they take rows[3] for id 3.
        EXPECT_EQ(table[i].id, int32_t(i));
        EXPECT_STREQ(table[i].name, want[i].name);
        EXPECT_STREQ(table[i].description, want[i].description);
        EXPECT_EQ(std::tie(table[i].maxLevel, table[i].baseCost, table[i].costStep),
                  std::tie(want[i].maxLevel, want[i].baseCost, want[i].costStep));
    }
}

// The price is the base times one more than the number of whole steps in the level. Level 29 with
// base 5 and step 10 gives 5 x (2 + 1) = 15, and level 2 with base 20 and step 1 gives 20 x 3 =
// 60. The remaining cases cover a step that cannot divide, negative levels and a result too large
// for 32 bits.
TEST(AbilityTables, NextLevelPrices) {
    struct Case {
        int32_t level, baseCost, costStep, price;
    };
    const Case cases[] = {
        {0, 5, 10, 5},
        {9, 5, 10, 5},
        {10, 5, 10, 10},
        {29, 5, 10, 15},
        {0, 20, 1, 20},
        {2, 20, 1, 60},
        {19, 10, 20, 10},
        {20, 10, 20, 20},
        // Nothing to divide by: the base.
        {7, 20, 0, 20},
        {7, 20, -3, 20},
        // A level below 0 prices as level 0, never 0 or less.
        {-1, 5, 10, 5},
        {-15, 5, 10, 5},
        {INT32_MIN, 5, 1, 5},
        // A price past 32 bits is held at the top.
        {INT32_MAX, 20, 1, INT32_MAX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(abilityLevelCost(c.level, c.baseCost, c.costStep), c.price)
            << c.level << " " << c.baseCost << " " << c.costStep;
}

// --- The arcane window -------------------------------------------------------------------

TEST_F(AbilitiesTest, ArcaneRowsFollowTheClassMask) {
    struct Case {
        uint32_t classMask;
        size_t rows;
        bool shieldBonus;
        bool energyRegen;
    };
    // Of the 23 abilities, 15 are open, 7 have mask 10 (binary 01010) and one has mask 25 (binary
    // 11001). Class 2 shares a bit with 10 only, giving 15 + 7 = 22, while class 1 shares one with
    // 25 only, giving 15 + 1 = 16. The masks 10 and 25 have bit 8 in common, so either of them
    // lists all 23.
    const Case cases[] = {
        {2, 22, false, true},   // Mentalist: the open rows and mask 10 by a shared bit
        {1, 16, true, false},   // Fighter: the open rows and Shield Bonus
        {0, 15, false, false},  // no class: the open rows only
        {10, 23, true, true},   // mask 10 itself, and a bit of 25
        {25, 23, true, true},   // mask 25 itself, and bit 8 shared with mask 10
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.classMask);
        character(c.classMask, 1);
        ArcaneAbilitiesDialog* dialog = openArcane();
        ASSERT_NE(dialog, nullptr);
        size_t listed = 0;
        // The rows are not moved together when some are left out. An ability that is not listed
        // leaves a null at its table position, so the count has to be taken by walking the whole
        // array.
        for (size_t i = 0; i < dialog->rows.size(); ++i) {
            ArcaneAbility* row = dialog->rows[i];
            if (!row) continue;
            ++listed;
            // A row sits at its record's table position.
            EXPECT_EQ(row->id, arcaneAbilityTable()[i].id);
            EXPECT_EQ(row->index, int32_t(i));
        }
        EXPECT_EQ(listed, c.rows);
        EXPECT_EQ(dialog->list->items.Count(), int32_t(c.rows));
        int16_t lowest = -1, highest = -1;
        dialog->list->verticalBar->GetRange(&lowest, &highest);
        // The bar's highest value is the number of rows listed less those that fit in the view,
        // which puts the last row at the bottom when scrolled fully down.
        EXPECT_EQ(highest, int16_t(c.rows - ArcaneAbilitiesDialog::kVisibleRows));
        EXPECT_EQ(arcaneRow(dialog, 103) != nullptr, c.shieldBonus);
        EXPECT_EQ(arcaneRow(dialog, 109) != nullptr, c.energyRegen);
        // The rows are chosen when the window is built, and opening a window that is already open
        // keeps it. Without closing it here, the next class would be checked against the old rows.
        closeAll();
    }
}

TEST_F(AbilitiesTest, BuyingALevelShowsTheNextPriceAndSendsTheCommand) {
    character(2, 97);
    // The packets arrive before the window exists. They are kept in the game's tables, and the
    // window is built from there.
    feed(Stream().arcaneLevels({{100, 9}}).arcaneExperience(0, 7, 1000).bytes);
    ArcaneAbilitiesDialog* dialog = openArcane();
    ASSERT_NE(dialog, nullptr);
    ArcaneAbility* row = arcaneRow(dialog, 100);
    ASSERT_NE(row, nullptr);
    // Level 9 is still within the first step of 10, so the price is the base of 5, which the 7
    // points cover.
    EXPECT_EQ(textOf(row->levelLabel), " 09/30");
    EXPECT_EQ(textOf(row->costLabel), "   5 ");
    EXPECT_EQ(textOf(dialog->pointsLabel), " 7  ");

    choose(row);
    ASSERT_EQ(dialog->currentRow(), row);
    EXPECT_TRUE(dialog->purchaseButton->IsSensitive());
    // The window does not wait for an answer from the server. The click sends the command and at
    // once shows level 10, 7 - 5 = 2 points left and the next price, 5 x (10 / 10 + 1) = 10.
    click(dialog->purchaseButton);
    EXPECT_EQ(g_Sent, purchaseOf("PAAB", "100"));
    EXPECT_EQ(textOf(row->levelLabel), " 10/30");
    EXPECT_EQ(textOf(row->costLabel), "  10 ");
    EXPECT_EQ(textOf(dialog->pointsLabel), " 2  ");
    // The points come off the game's table as well as the label, so a later purchase is judged by
    // the reduced number.
    EXPECT_EQ(game.tables.unspentArcanePoints, 2u);

    // 10 is more than the 2 left: refused, nothing more sent.
    EXPECT_FALSE(dialog->purchaseButton->IsSensitive());
    g_Sent.clear();
    click(dialog->purchaseButton);
    // Calling the purchase directly goes around the greyed button, which shows that the dialog
    // checks the price itself.
    dialog->purchase();
    EXPECT_TRUE(g_Sent.empty());
    EXPECT_EQ(textOf(row->levelLabel), " 10/30");
}

// A purchase needs three things at once: enough points for the price, a level below the ability's
// maximum and a character of the required level. Each refused case fails on just one of them, and
// the others show the limits at which buying works.
TEST_F(AbilitiesTest, ArcanePurchaseRefusals) {
    struct Case {
        const char* name;
        int32_t characterLevel;
        int32_t id;
        // Held unsigned because it goes into the packet as it stands: 0xFFFFFFFF arrives as level
        // -1.
        uint32_t rowLevel;
        // The value 0xFFFFFFF0 stands for -16 points. Compared as an unsigned number it would be a
        // huge balance and allow the purchase, so the case shows that points are treated as
        // signed.
        uint32_t points;
        bool buys;
        const char* price;
    };
    // An ability at its maximum still shows a price: at level 30 it is 5 x (30 / 10 + 1) = 20, and
    // 100 points would cover it, so the maximum alone is what refuses it.
    const Case cases[] = {
        {"affordable", 96, 100, 0, 5, true, "   5 "},
        {"one point short", 96, 100, 0, 4, false, "   5 "},
        {"at its maximum", 96, 100, 30, 100, false, "  20 "},
        {"below the required level", 95, 100, 0, 100, false, "   5 "},
        {"level 97 needed", 96, 105, 0, 100, false, "   5 "},
        {"level 97 reached", 97, 105, 0, 100, true, "   5 "},
        {"a negative level prices as 0", 96, 100, 0xFFFFFFFF, 5, true, "   5 "},
        {"negative points", 96, 100, 0, 0xFFFFFFF0, false, "   5 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_Sent.clear();
        // Class mask 0 is enough here, because abilities 100 and 105 are both open to every class.
        character(0, c.characterLevel);
        feed(Stream().arcaneLevels({{uint32_t(c.id), c.rowLevel}}).arcaneExperience(0, c.points, 100).bytes);
        ArcaneAbilitiesDialog* dialog = openArcane();
        ArcaneAbility* row = arcaneRow(dialog, c.id);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(textOf(row->costLabel), c.price);
        choose(row);
        ASSERT_EQ(dialog->currentRow(), row);
        EXPECT_EQ(dialog->purchaseButton->IsSensitive(), c.buys);
        click(dialog->purchaseButton);
        // Even called directly, the rule holds.
        dialog->purchase();
        // Checks only whether anything was sent, not how often. With 100 points at level 97 the
        // click and the direct call can both buy a level, so the number of commands differs
        // between the buying cases.
        EXPECT_EQ(g_Sent.empty(), !c.buys);
        closeAll();
        // The levels live in the game's tables and outlast the window, so this one is put back to
        // 0 before the next case.
        feed(Stream().arcaneLevels({{uint32_t(c.id), 0}}).bytes);
    }
}

TEST_F(AbilitiesTest, OfflinePurchasesChangeOnlyTheDisplay) {
    character(0, 99);
    feed(Stream().arcaneExperience(0, 30, 100).partyBars(0, 30, 100).bytes);
    // The points were fed before the connection is dropped, so both purchases below are affordable
    // and the missing connection is the only difference from a normal one.
    game.connection.reset();
    ArcaneAbilitiesDialog* arcane = openArcane();
    ArcaneAbility* row = arcaneRow(arcane, 100);
    choose(row);
    click(arcane->purchaseButton);
    EXPECT_EQ(textOf(row->levelLabel), " 01/30");
    // Each window has its own balance of 30 and pays 5 for the first level. The 25 in the party
    // window further down is therefore not what is left over from this purchase.
    EXPECT_EQ(textOf(arcane->pointsLabel), "25  ");

    PartyAbilitiesDialog* party = openParty();
    choose(party->rows[0]);
    click(party->purchaseButton);
    EXPECT_EQ(textOf(party->rows[0]->levelLabel), " 01/30");
    EXPECT_EQ(textOf(party->pointsLabel), "25  ");
    // Checked once at the end, so it covers the purchases in both windows.
    EXPECT_TRUE(g_Sent.empty());
}

TEST_F(AbilitiesTest, ArcaneLevelPacketsFindRowsById) {
    character(0, 97);
    ArcaneAbilitiesDialog* dialog = openArcane();
    // Takes all the levels shown as text, skipping abilities without a row, so that one comparison
    // afterwards finds a change in any of them.
    std::vector<std::string> before;
    for (ArcaneAbility* row : dialog->rows)
        if (row) before.push_back(textOf(row->levelLabel));

    // Ids outside the table and the end marker alone change nothing.
    feed(Stream().arcaneLevels({{99, 4}, {123, 4}, {0x80000000u, 4}, {3, 4}}).arcaneLevels({}).bytes);
    std::vector<std::string> after;
    for (ArcaneAbility* row : dialog->rows)
        if (row) after.push_back(textOf(row->levelLabel));
    EXPECT_EQ(after, before);

    // Shield Bonus has no row for this class: only its record is written.
    feed(Stream().arcaneLevels({{103, 2}, {105, 12}}).arcaneExperience(0, 9, 100).bytes);
    // Level 12 lies in the second step of 10, so the price shown is 5 x (12 / 10 + 1) = 10.
    ArcaneAbility* blocking = arcaneRow(dialog, 105);
    EXPECT_EQ(textOf(blocking->levelLabel), " 12/30");
    EXPECT_EQ(textOf(blocking->costLabel), "  10 ");
    // The level is stored even though class 0 has no row for this ability. The reopened window
    // further down depends on that.
    EXPECT_EQ(*game.tables.findArcaneAbility(103), 2u);
    // The packet after the lone end marker was read as such.
    EXPECT_EQ(textOf(dialog->pointsLabel), " 9  ");

    // A new window builds from the levels the server sent.
    closeAll();
    // Class 1 shares a bit with mask 25, so Shield Bonus now gets a row. It starts from the stored
    // level 2 at a price of 20 x (2 / 1 + 1) = 60.
    character(1, 97);
    dialog = openArcane();
    EXPECT_EQ(textOf(arcaneRow(dialog, 103)->levelLabel), " 02/03");
    EXPECT_EQ(textOf(arcaneRow(dialog, 103)->costLabel), "  60 ");
}

TEST_F(AbilitiesTest, ExperiencePacketFillsTheWindowAndFloatsAGain) {
    character(0, 97);
    feed(Stream().arcaneExperience(100, 3, 1000).bytes);
    ArcaneAbilitiesDialog* dialog = openArcane();
    EXPECT_EQ(dialog->gauge->value, 100);
    EXPECT_EQ(dialog->gauge->maximum, 1000);
    // The first amount, received while the window was closed, fills the gauge without being
    // announced as a gain.
    EXPECT_FALSE(floatingNumbers().busy());

    feed(Stream().arcaneExperience(150, 12, 2000).bytes);
    EXPECT_EQ(textOf(dialog->pointsLabel), "12  ");
    EXPECT_EQ(dialog->gauge->value, 150);
    EXPECT_EQ(dialog->gauge->maximum, 2000);
    // The floating text shows the difference between the two packets, 150 - 100, and not the new
    // total.
    EXPECT_EQ(floatingNumbers().experience.slots[0].text, "+50");

    // Reopening the open window changes nothing shown.
    openArcaneAbilities(game);
    // A second call while the window is open must not build another one: the pointer stays the
    // same.
    EXPECT_EQ(arcaneAbilitiesDialog(), dialog);
    EXPECT_EQ(dialog->gauge->value, 150);
}

// --- The gauge ------------------------------------------------------------------------------

// Row 3 of the bar: the fill's colour 243 up to the fill's edge, the empty part's 226 after it.
constexpr int32_t kFilled = 243;
constexpr int32_t kEmpty = 226;

TEST_F(AbilitiesTest, GaugeBarStrips) {
    struct Case {
        const char* name;
        uint32_t value, maximum;
        // Columns 84 and 86 are both sampled, so for the half-full case the edge of the fill is
        // pinned down to between them.
        int32_t filledUpTo;  // the last column (from the left) in the fill colour; 0: none
    };
    // A maximum of 0 or below leaves the bar empty instead of dividing by it, and a value above
    // the maximum fills the bar without running past it. Negative numbers are sent as their
    // unsigned patterns and must be read back as signed.
    const Case cases[] = {
        {"half", 50, 100, 84},
        {"no maximum yet", 50, 0, 0},
        {"a negative maximum", 50, uint32_t(-10), 0},
        {"above the maximum", 200, 100, 160},
        {"a negative value", uint32_t(-5), 100, 0},
        // value x 100 needs 64 bits.
        {"past 32 bits", 2000000000u, 1000000000u, 160},
    };
    character(0, 97);
    ArcaneAbilitiesDialog* dialog = openArcane();
    dArcaneExp* gauge = dialog->gauge;
    // The window opens with the gauge as a bar. In the number mode, the columns sampled below
    // would mean nothing.
    ASSERT_EQ(gauge->barMode, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        feed(Stream().arcaneExperience(c.value, 0, c.maximum).bytes);
        for (int32_t x : {6, 20, 84, 86, 120, 160}) {
            SCOPED_TRACE(x);
            EXPECT_EQ(colourAt(gauge, x, 3), x <= c.filledUpTo ? kFilled : kEmpty);
        }
        // Every packet here changes the value, yet no highlight is started, since that belongs to
        // the number mode.
        EXPECT_FALSE(gauge->highlightPending());
    }
}

TEST_F(AbilitiesTest, NumberModeShowsAChangeForTwoSecondsOnTheSetClock) {
    character(0, 97);
    feed(Stream().arcaneExperience(100, 0, 1000).bytes);
    ArcaneAbilitiesDialog* dialog = openArcane();
    dArcaneExp* gauge = dialog->gauge;
    // A click on the gauge switches between the bar, mode 1, and the numbers, mode 0.
    click(gauge);
    ASSERT_EQ(gauge->barMode, 0);
    const int32_t background = gauge->backColor;
    // A corner of the right box, clear of its text.
    const auto rightBox = [&] { return colourAt(gauge, 1 + 86 + 1, 2); };
    EXPECT_EQ(rightBox(), background);

    feed(Stream().arcaneExperience(125, 0, 1000).bytes);
    EXPECT_EQ(gauge->change, 25);
    EXPECT_EQ(rightBox(), 80);
    // Checks both sides of the limit: the highlight is still there after 1999 milliseconds and
    // gone after one more.
    advance(1999);
    EXPECT_EQ(rightBox(), 80);
    advance(1);
    EXPECT_EQ(rightBox(), background);
    EXPECT_FALSE(gauge->highlightPending());

    // A further change restarts the period; a loss is shown in its own colour.
    feed(Stream().arcaneExperience(130, 0, 1000).bytes);
    // The loss arrives 1500 milliseconds into the gain's period. After 1000 more, the gain's own
    // two seconds have run out, yet the colour for a loss is still shown, so the period was
    // counted anew. It ends 2000 milliseconds after the loss.
    advance(1500);
    feed(Stream().arcaneExperience(120, 0, 1000).bytes);
    EXPECT_EQ(rightBox(), 165);
    advance(1000);
    EXPECT_EQ(rightBox(), 165);
    advance(1000);
    EXPECT_EQ(rightBox(), background);

    // Back to the bar: a change neither arms nor shows anything.
    click(gauge);
    ASSERT_EQ(gauge->barMode, 1);
    feed(Stream().arcaneExperience(500, 0, 1000).bytes);
    EXPECT_FALSE(gauge->highlightPending());
}

TEST_F(AbilitiesTest, AWindowClosedWithAPendingHighlightTakesItsTimerAlong) {
    character(0, 97);
    ArcaneAbilitiesDialog* dialog = openArcane();
    // The gauge has to show numbers first, because as a bar it would start no highlight and there
    // would be no timer to test.
    click(dialog->gauge);
    feed(Stream().arcaneExperience(40, 0, 100).bytes);
    ASSERT_TRUE(dialog->gauge->highlightPending());
    // The position is read before the click, as the shell cannot be asked for it once the window
    // has closed.
    const PreferencesPoint place{int16_t(dialog->shell->WindowX()), int16_t(dialog->shell->WindowY())};
    // Closed from its own close box: gone at once for the packets, freed after the pass.
    GwWidget* box = closeBox(dialog->shell);
    ASSERT_NE(box, nullptr);
    click(box);
    EXPECT_EQ(arcaneAbilitiesDialog(), nullptr);
    EXPECT_EQ(g_Preferences.record.arcaneAbilitiesDialog.x, place.x);
    EXPECT_EQ(g_Preferences.record.arcaneAbilitiesDialog.y, place.y);
    // The timer's deadline passes with nothing left to clear; packets reach no window.
    advance(3000);
    feed(Stream().arcaneExperience(80, 1, 100).arcaneLevels({{100, 3}}).bytes);
    // With no window open, the packet still updates the game's tables.
    EXPECT_EQ(game.tables.arcaneExperience, 80u);
}

// --- The party window -----------------------------------------------------------------------

TEST_F(AbilitiesTest, PartyWindowListsEveryAbilityAndBuysTheLastShieldLevel) {
    character(0, 1);
    // Two of the three shield levels are already bought, and the 60 points are exactly the price
    // of the last one, 20 x (2 / 1 + 1).
    feed(Stream().partyLevels({{3, 2, 0}}).partyBars(0, 60, 100).bytes);
    PartyAbilitiesDialog* dialog = openParty();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->list->items.Count(), 20);
    PartyAbility* shield = dialog->rows[3];
    EXPECT_EQ(textOf(shield->levelLabel), " 02/03");
    EXPECT_EQ(textOf(shield->costLabel), "  60 ");

    choose(shield);
    EXPECT_TRUE(dialog->purchaseButton->IsSensitive());
    click(dialog->purchaseButton);
    // The party window's command has a keyword of its own, and its id is the ability's position in
    // the table.
    EXPECT_EQ(g_Sent, purchaseOf("PLAB", "3"));
    EXPECT_EQ(textOf(shield->levelLabel), " 03/03");
    EXPECT_EQ(textOf(dialog->pointsLabel), " 0  ");
    EXPECT_EQ(game.tables.partyLeaderPoints, 0u);
    // Two reasons hold at once here: the ability has reached its maximum and no points are left.
    EXPECT_FALSE(dialog->purchaseButton->IsSensitive());
}

TEST_F(AbilitiesTest, PartyPacketsReachTheRowsById) {
    PartyAbilitiesDialog* dialog = openParty();
    PartyAbility* swing = dialog->rows[2];
    // The level and the active value differ, so a mix-up of the two labels would show. The price
    // follows the level: 7 is still in the first step, so it stays at 5.
    feed(Stream().partyLevels({{2, 7, 5}}).bytes);
    EXPECT_EQ(textOf(swing->levelLabel), " 07/30");
    EXPECT_EQ(textOf(swing->activeLabel), "05");
    EXPECT_EQ(textOf(swing->costLabel), "   5 ");

    // Ids past the table are dropped; the entries after them still land.
    feed(Stream().partyLevels({{20, 9, 9}, {0xFFFFFFFE, 9, 9}, {4, 3, 2}}).partyBars(0, 17, 100).bytes);
    EXPECT_EQ(textOf(dialog->rows[4]->levelLabel), " 03/30");
    EXPECT_EQ(textOf(dialog->rows[4]->activeLabel), "02");
    // Id 20 is one past the end. The last row keeps its 0, so the bad id was dropped and not moved
    // to the nearest valid one.
    EXPECT_EQ(textOf(dialog->rows[19]->levelLabel), " 00/20");
    EXPECT_EQ(textOf(dialog->pointsLabel), "17  ");
}

TEST_F(AbilitiesTest, PartyAbilitiesOnAnOpenWindowRefreshesAndRaisesIt) {
    // The party window is opened first so that the arcane window lies in front of it. Otherwise
    // the raising checked below would prove nothing.
    PartyAbilitiesDialog* party = openParty();
    ArcaneAbilitiesDialog* arcane = openArcane();
    ASSERT_EQ(activeWindow(), arcane->shell->window);

    // Writes the table directly, so no packet arrives and no hook runs. The 42 can reach the label
    // only through the call to open the window again.
    game.tables.partyLeaderPoints = 42;
    openPartyAbilities(game);
    runApplicationPasses(1);
    EXPECT_EQ(partyAbilitiesDialog(), party);
    EXPECT_EQ(activeWindow(), party->shell->window);
    // Being active is not enough: the window must also be first in the stack, in front of the
    // arcane one.
    EXPECT_EQ(windowStack().First(), static_cast<void*>(party->shell->window));
    EXPECT_EQ(textOf(party->pointsLabel), "42  ");

    // Read while the shell still exists, to be compared with the position that closing the window
    // saves.
    const int32_t x = party->shell->WindowX(), y = party->shell->WindowY();
    click(closeBox(party->shell));
    EXPECT_EQ(partyAbilitiesDialog(), nullptr);
    EXPECT_EQ(g_Preferences.record.partyAbilitiesDialog.x, x);
    EXPECT_EQ(g_Preferences.record.partyAbilitiesDialog.y, y);
}

}  // namespace
