// The HUD on the game's real main window over the demo data: the gauges'
// strips and change boxes fed by the character letters through the real
// interpreter, mode clicks and their preference bytes, the round display's
// texts and indicator, the hands dragged and clicked with real mouse
// messages (bytes recorded at the send table), the effect icons and the
// portrait, and the board's pixels at the tabled places in both layouts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "frontend/comm_link.h"
#include "game/app/game_services.h"
#include "game/app/halvren_app.h"
#include "game/app/hud_wiring.h"
#include "game/app/main_window.h"
#include "game/core/preferences.h"
#include "game/core/protocol/character_commands.h"
#include "game/core/protocol/interpreter.h"
#include "game/core/protocol/stream_reader.h"
#include "game/core/protocol/text_round_commands.h"
#include "game/core/send_pacing.h"
#include "game/core/server_link.h"
#include "game/core/text_window.h"
#include "game/character/arcane_abilities.h"
#include "game/core/character_record.h"
#include "game/app/character_sheets.h"
#include "game/character/hands.h"
#include "game/character/hud.h"
#include "game/character/hud_gauges.h"
#include "game/character/hud_pictures.h"
#include "game/character/party_dialog.h"
#include "game/character/status_widgets.h"
#include "game/items/drag_item.h"
#include "game/items/inventory_manager.h"
#include "game/items/item_moves.h"
#include "game/core/macro_store.h"
#include "game/playarea/combat_back.h"
#include "game/playarea/creature_table.h"
#include "game/core/timers.h"
#include "tests/game/game_test.h"
#include "tests/game/letters.h"
#include "tests/support/contrast.h"
#include "tests/toolkit/app_fixture.h"
#include "toolkit/composite.h"
#include "toolkit/geometry_managers.h"
#include "toolkit/hideaway_menu.h"
#include "toolkit/resource_file.h"
#include "toolkit/shell.h"
#include "toolkit/toolkit_state.h"

namespace {

using apptest::paletteColour;
using gametest::sent;
using Sent = std::vector<std::string>;

constexpr int32_t kSmall = 48;
constexpr int32_t kLarge = 64;

struct Stream : gametest::LetterBytes<Stream> {
    // A field letter with its decimal text and the closing 0.
    Stream& number(const char* letter, long long value) {
        text("F").text(letter).text(std::to_string(value));
        bytes.push_back(0);
        return *this;
    }
};

template <class Window>
Window* standIn() {
    static char object;
    return reinterpret_cast<Window*>(&object);
}

class HudTest : public gametest::GameTest {
protected:
    void SetUp() override {
        withTestApplication = false;
        GameTest::SetUp();
        loadPreferences();
        resetDragState();
        resetItemMoveLinks();
    }
    void TearDown() override {
        for (auto& shell : targets) shell->Popdown();
        if (game && game->inventory) {
            InventoryManager& m = *game->inventory;
            m.sackDialog.close();
            m.pouchDialog.close();
            m.groundDialog.close();
            m.counterDialog.close();
            m.shopDialog.close();
        }
        targets.clear();
        interpreter.reset();
        deleteStreamCallBack();
        delete game;
        game = nullptr;
        g_GameStart.tileSize = 64;
        resetItemMoveLinks();
        resetDragState();
        GameTest::TearDown();
    }

    // The game in the layout of that tile size, its letters installed, the
    // HUD connected and the main window shown.
    void start(int32_t tile = kSmall) {
        g_GameStart.tileSize = tile;
        game = new HalvrenApp();
        ASSERT_TRUE(game->started());
        usePalette();
        setToolkitTestClock(100000);
        installTextAndRoundCommands(handlers, *game);
        installCharacterCommands(handlers, *game);
        connectHud(*game, handlers);
        interpreter = std::make_unique<StreamInterpreter>(handlers);
        game->handleMessage(0);
        // The menu bar that came up with the window hides once the pointer
        // leaves it; the pointer rests at its corner here.
        game->hideawayMenu->Hide();
        runApplicationPasses(2);
        goOnline(*game);
        sent.clear();
    }
    void feed(const Stream& s) {
        for (uint8_t byte : s.bytes) interpreter->feed(byte);
        runApplicationPasses(1);
    }
    dCharStat& record() { return *game->character; }
    // The widget's rect on the screen.
    static GwRect onScreen(GwWidget& widget) { return screenRect(&widget); }
    static GwPoint centreOf(GwWidget& widget) {
        const GwRect r = onScreen(widget);
        return GwPoint{int16_t((r.left + r.right) / 2), int16_t((r.top + r.bottom) / 2)};
    }
    // A pixel at an offset from the widget's top left.
    static uint32_t pixelOf(GwWidget& widget, int32_t dx, int32_t dy) {
        const GwRect r = onScreen(widget);
        return screenPixel(r.left + dx, r.top + dy);
    }
    // A pixel at a place of the main board.
    uint32_t boardPixel(int32_t x, int32_t y) {
        const GwRect r = onScreen(*record().healthBar);
        return screenPixel(x + r.left - record().healthBar->rect.left, y + r.top - record().healthBar->rect.top);
    }
    static GwPoint centreOfShell(GwShell* shell) {
        return GwPoint{int16_t(shell->WindowX() + 20), int16_t(shell->WindowY() + 20)};
    }
    GwShell* target(int16_t x, int16_t y) {
        auto shell = std::make_unique<GwPlainShell>();
        shell->AddChild(new GwComposite(40, 40));
        // Above the main window, which comes to the front when pressed.
        shell->stackingLevel = kLevelTopmost;
        shell->Popup(x, y);
        targets.push_back(std::move(shell));
        return targets.back().get();
    }
    void advance(uint32_t ms) {
        advanceToolkitTestClock(ms);
        runApplicationPasses(2);
    }
    // The newest lines of the text window (the lines form a ring).
    std::string printed() const {
        std::string all;
        const TextLine* line = game->textWindow->scrollback.newest;
        for (int32_t n = 0; line && n < 5; ++n, line = line->previousLine) all = gametest::lineText(line) + all;
        return all;
    }

    HalvrenApp* game = nullptr;
    CommandHandlers handlers;
    std::unique_ptr<StreamInterpreter> interpreter;
    std::vector<std::unique_ptr<GwShell>> targets;
};

// --- Gauges

TEST_F(HudTest, BarStripsShowThePercentageAndNeverDivideByAZeroMaximum) {
    g_Preferences.record.hudDisplayModes[0] = 1;
    g_Preferences.record.hudDisplayModes[1] = 1;
    start();
    struct Probe {
        int32_t dx, dy, colour;
    };
    struct Case {
        const char* name;
        bool energy;
        long long value, maximum;
        std::vector<Probe> probes;
    };
    // Rows T+3 (strip 5), T+9 (strip 11) and column L+1 (strip 1) tell the
    // filled part from the empty one; the empty bar of maximum 0 has its own insets.
    const Case cases[] = {
        {"no maximum", false, 50, 0, {{1, 3, 224}, {10, 3, 226}, {10, 9, 74}, {3, 9, 74}, {97, 9, 144}, {98, 9, 224}}},
        {"half", false, 50, 100, {{1, 3, 145}, {20, 3, 243}, {20, 9, 230}, {49, 3, 243}, {51, 3, 226}, {70, 9, 74}}},
        {"above the maximum", false, 250, 100, {{90, 3, 243}, {95, 9, 230}, {97, 3, 144}, {98, 3, 224}}},
        {"negative", false, -40, 100, {{1, 3, 145}, {4, 0, 224}, {5, 3, 226}, {20, 9, 74}}},
        {"huge values in 64 bits", false, 2000000000, 2100000000, {{80, 3, 243}, {98, 3, 224}}},
        {"energy half", true, 30, 60, {{1, 3, 157}, {20, 3, 0}, {20, 9, 191}, {70, 3, 226}}},
        {"energy no maximum", true, 30, 0, {{1, 3, 224}, {10, 3, 226}}},
    };
    for (const Case& c : cases) {
        Stream s;
        if (c.energy)
            s.number("-", c.maximum).number("*", c.value);
        else
            s.number(",", c.maximum).number("!", c.value);
        feed(s);
        GwWidget& gauge = c.energy ? static_cast<GwWidget&>(*record().energyBar)
                                   : static_cast<GwWidget&>(*record().healthBar);
        for (const Probe& p : c.probes)
            EXPECT_EQ(pixelOf(gauge, p.dx, p.dy), paletteColour(p.colour))
                << c.name << " at +" << p.dx << ",+" << p.dy;
        // A bar arms no highlight.
        EXPECT_FALSE(c.energy ? record().energyBar->highlightPending() : record().healthBar->highlightPending())
            << c.name;
    }
}

// What a player sees of the gauges on the game's own palette (the demo
// tile's): a filled bar is a shaded tube in its hue, the empty part and its
// end cap grey, and the numbers read on their boxes.
TEST_F(HudTest, OnTheGamesPaletteEachGaugeIsAShadedBarAndItsNumbersRead) {
    g_Preferences.record.hudDisplayModes[0] = 1;
    g_Preferences.record.hudDisplayModes[1] = 1;
    // The two windows below the HUD's gauges, side by side.
    g_Preferences.record.arcaneAbilitiesDialog = {0, 60};
    g_Preferences.record.partyDialog = {330, 60};
    start(kSmall);
    loadTilePalette();
    game->tables.arcaneExperience = 500;
    game->tables.arcaneExperienceMaximum = 1000;
    openArcaneAbilities(*game);
    openPartyDialog(*game);
    ASSERT_NE(arcaneAbilitiesDialog(), nullptr);
    ASSERT_NE(partyDialog(), nullptr);
    feed(Stream().number(",", 100).number("!", 50).number("-", 100).number("*", 50));
    partyDialog()->setLeaderValues(30, 60, 2);
    runApplicationPasses(1);

    struct Rgb {
        int32_t r, g, b;
    };
    auto rgb = [](uint32_t c) { return Rgb{int32_t(c >> 16), int32_t((c >> 8) & 0xFF), int32_t(c & 0xFF)}; };
    auto grey = [](Rgb c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) <= 60; };
    auto white = [](Rgb c) { return std::min({c.r, c.g, c.b}) >= 220; };
    auto black = [](Rgb c) { return std::max({c.r, c.g, c.b}) <= 8; };
    // Down one column of a bar, from its top edge to its bottom edge.
    auto column = [&](GwWidget& gauge, int32_t dx, int32_t rows) {
        std::vector<Rgb> pixels;
        for (int32_t dy = 0; dy < rows; ++dy) pixels.push_back(rgb(pixelOf(gauge, dx, dy)));
        return pixels;
    };
    auto shades = [](const std::vector<Rgb>& pixels) {
        std::set<uint32_t> distinct;
        for (const Rgb& c : pixels) distinct.insert(uint32_t(c.r << 16 | c.g << 8 | c.b));
        return distinct.size();
    };
    struct Gauge {
        const char* name;
        GwWidget* widget;
        bool red;     // health's hue; the others EP's blue
        int32_t rows;  // the strips reach down to here
    };
    const Gauge gauges[] = {
        {"health", record().healthBar, true, 19},
        {"EP", record().energyBar, false, 19},
        {"arcane Purchase", arcaneAbilitiesDialog()->gauge, true, 25},
        {"party Next Point", partyDialog()->leaderGauge, false, 19},
    };
    for (const Gauge& g : gauges) {
        SCOPED_TRACE(g.name);
        ASSERT_NE(g.widget, nullptr);
        ASSERT_TRUE(g.widget->IsShowing());
        // Half full: the filled part at a quarter, the empty part at three quarters.
        const int32_t width = g.widget->rect.Width();
        const std::vector<Rgb> filled = column(*g.widget, width / 4, g.rows);
        const std::vector<Rgb> empty = column(*g.widget, width * 3 / 4, g.rows);
        EXPECT_GE(shades(filled), 6u);
        EXPECT_GE(shades(empty), 6u);
        for (size_t y = 0; y < filled.size(); ++y) {
            const Rgb c = filled[y];
            if (white(c) || black(c) || grey(c) && std::min({c.r, c.g, c.b}) >= 200) continue;
            if (g.red)
                EXPECT_TRUE(c.r > c.g + 20 && c.r > c.b + 20) << "row " << y;
            else
                EXPECT_GT(c.b, c.r + 20) << "row " << y;
        }
        for (size_t y = 0; y < empty.size(); ++y) EXPECT_TRUE(grey(empty[y])) << "row " << y;
    }

    // In numbers: the digits against their box, plain and in the loss box.
    playerClick(centreOf(*record().healthBar));
    playerClick(centreOf(*record().energyBar));
    feed(Stream().number("!", 45).number("*", 44));
    for (GwWidget* gauge : {static_cast<GwWidget*>(record().healthBar), static_cast<GwWidget*>(record().energyBar)}) {
        for (int32_t box : {0, 50}) {
            const uint32_t back = pixelOf(*gauge, box + 3, 2);
            double most = 1;
            for (int32_t y = 1; y < 18; ++y)
                for (int32_t x = box + 2; x < box + 48; ++x) most = std::max(most, contrast(pixelOf(*gauge, x, y), back));
            EXPECT_GE(most, box ? 3.0 : 4.5) << (gauge == record().healthBar ? "health" : "EP") << " box " << box;
        }
    }
    closeCharacterSheets(*game);
}

TEST_F(HudTest, ANumberChangeIsBoxedUntilItsOwnTimerFallsBack) {
    g_Preferences.record.hudDisplayModes[0] = 0;
    g_Preferences.record.hudDisplayModes[1] = 0;
    start();
    feed(Stream().number(",", 100).number("!", 50).number("-", 80).number("*", 80));
    advance(2000);
    dHealth& health = *record().healthBar;
    dEPS& energy = *record().energyBar;
    // A pixel of the right box the text leaves alone.
    auto rightBox = [](GwWidget& g) { return pixelOf(g, 52, 2); };
    const uint32_t background = paletteColour(health.backColor);
    ASSERT_EQ(rightBox(health), background);

    feed(Stream().number("!", 43));
    EXPECT_EQ(health.change, -7);
    EXPECT_EQ(rightBox(health), paletteColour(165));
    advance(1500);
    // A gain before the end keeps the one timer and starts its 2000 ms again.
    feed(Stream().number("!", 45));
    EXPECT_EQ(rightBox(health), paletteColour(80));
    advance(1999);
    EXPECT_TRUE(health.highlightPending());
    EXPECT_EQ(rightBox(health), paletteColour(80));
    advance(1);
    EXPECT_FALSE(health.highlightPending());
    EXPECT_EQ(health.change, 0);
    EXPECT_EQ(rightBox(health), background);

    // Another EP gauge (a party member's) arms and dies with its own timer:
    // the HUD's EP highlight is neither cleared nor left dangling.
    feed(Stream().number("*", 70));
    ASSERT_TRUE(energy.highlightPending());
    {
        auto member = std::make_unique<dEPS>();
        member->setMaximum(10);
        member->setValue(4);
        EXPECT_TRUE(member->highlightPending());
        advance(1000);
    }
    advance(500);
    EXPECT_TRUE(energy.highlightPending());
    EXPECT_EQ(rightBox(energy), paletteColour(165));
    advance(500);
    EXPECT_EQ(rightBox(energy), background);

    // A reset fires the pending highlights at once and blanks the gauges.
    feed(Stream().number("!", 30));
    ASSERT_TRUE(health.highlightPending());
    feed(Stream().text("N"));
    EXPECT_FALSE(health.highlightPending());
    EXPECT_EQ(health.value, 0);
    EXPECT_EQ(health.maximum, 0);
    EXPECT_EQ(health.change, 0);
}

TEST_F(HudTest, APrimaryPressTogglesAModeAndStoresItsPreferenceByte) {
    g_Preferences.record.hudDisplayModes[0] = 0;
    g_Preferences.record.hudDisplayModes[1] = 1;
    g_Preferences.record.hudDisplayModes[2] = 0;
    start();
    dHealth& health = *record().healthBar;
    dEPS& energy = *record().energyBar;
    dRound& round = *record().roundBox;
    EXPECT_EQ(health.barMode, 0);
    EXPECT_EQ(energy.barMode, 1);
    EXPECT_EQ(round.levelMode, 0);

    struct Step {
        GwWidget* widget;
        int32_t button;
        uint8_t health, energy, round;
    };
    const Step steps[] = {
        {&health, 0, 1, 1, 0},
        {&health, 1, 1, 1, 0},  // the secondary button does nothing
        {&energy, 0, 1, 0, 0},
        {&round, 0, 1, 0, 1},
        {&round, 0, 1, 0, 0},
        {&health, 0, 0, 0, 0},
    };
    int32_t n = 0;
    for (const Step& s : steps) {
        playerClick(centreOf(*s.widget), s.button);
        EXPECT_EQ(health.barMode, s.health) << "step " << n;
        EXPECT_EQ(energy.barMode, s.energy) << "step " << n;
        EXPECT_EQ(round.levelMode, s.round) << "step " << n;
        EXPECT_EQ(g_Preferences.record.hudDisplayModes[0], s.health) << "step " << n;
        EXPECT_EQ(g_Preferences.record.hudDisplayModes[1], s.energy) << "step " << n;
        EXPECT_EQ(g_Preferences.record.hudDisplayModes[2], s.round) << "step " << n;
        ++n;
    }

    // A gauge that is not the record's stores nothing.
    dEPS member;
    member.toggleMode();
    EXPECT_EQ(member.barMode, 1);
    EXPECT_EQ(g_Preferences.record.hudDisplayModes[1], 0);
}

// --- The round display

TEST(ExperienceText, ThousandsChangesAndSigns) {
    struct Case {
        double shown, change;
        char thousand;
        const char* text;
    };
    const Case cases[] = {
        {123456, 0, 'k', "123k"}, {123456, 0, 'K', "123K"},   {100000, 0, 'k', "100000"},
        {100001, 0, 'k', "100k"}, {0, 0, 'k', "0"},           {5000, 25000, 'k', "+25k"},
        {5000, 25000, 'K', "+25K"}, {90, -7, 'k', "-7"},      {90, 10000, 'k', "+10000"},
        {90, 10001.5, 'k', "+10k"}, {90, -20000, 'k', "-20k"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(experienceText(c.shown, c.change, c.thousand), c.text) << c.shown << " " << c.change;
}

TEST_F(HudTest, TheRoundDisplayShowsExperienceOrLevelAndTheServersReadiness) {
    g_Preferences.record.hudDisplayModes[2] = 0;
    start(kSmall);
    dRound& round = *record().roundBox;
    EXPECT_EQ(round.rect, GwRect(156, 429, 156 + 21, 429 + 11));
    feed(Stream().number("(", 123456));
    // The first value is a change from 0 too: shown as the gain.
    EXPECT_EQ(round.text(), "+123k");
    advance(2000);
    EXPECT_EQ(round.text(), "123k");
    feed(Stream().number("(", 148456));
    EXPECT_EQ(round.text(), "+25k");
    EXPECT_TRUE(round.highlightPending());
    advance(1500);
    // Redraws of the display (here the send handshake's) do not hold the change.
    feed(Stream().text("b").text("B"));
    advance(500);
    EXPECT_EQ(round.text(), "148k");
    feed(Stream().number("+", 12));
    playerClick(centreOf(round));
    EXPECT_EQ(round.text(), "12");

    // The plate shows the send handshake's flag; 'b' and 'B' change it.
    auto plate = [this] { return boardPixel(160, 435); };
    EXPECT_EQ(g_SendPacing.sendReady, 1);
    const uint32_t ready = plate();
    feed(Stream().text("b"));
    EXPECT_EQ(g_SendPacing.sendReady, 0);
    const uint32_t busy = plate();
    EXPECT_NE(busy, ready);
    feed(Stream().text("B"));
    EXPECT_EQ(g_SendPacing.sendReady, 1);
    EXPECT_EQ(plate(), ready);
}

TEST_F(HudTest, TheLargeLayoutWritesThousandsWithACapitalAndHoldsItsHighlightLonger) {
    g_Preferences.record.hudDisplayModes[2] = 0;
    start(kLarge);
    dRound& round = *record().roundBox;
    feed(Stream().number("(", 123456));
    EXPECT_EQ(round.text(), "+123K");
    advance(4000);
    EXPECT_EQ(round.text(), "123K");
    feed(Stream().number("(", 148456));
    EXPECT_EQ(round.text(), "+25K");
    advance(3000);
    // A change while one shows does not extend its 4000 ms.
    feed(Stream().number("(", 149456));
    EXPECT_EQ(round.text(), "+1000");
    advance(999);
    EXPECT_TRUE(round.highlightPending());
    advance(1);
    EXPECT_FALSE(round.highlightPending());
    EXPECT_EQ(round.text(), "149K");
}

// --- Hands

class HandTest : public HudTest {
protected:
    void startWithItems() {
        start(kSmall);
        // 'f': hand 1 is the right, 2 the left.
        feed(Stream().text("f").b({0x21, 0x12, 0x34}).text("f").b({0x22, 0x00, 0x05}));
        ASSERT_EQ(record().rightHand->itemCode, 0x1234);
        ASSERT_EQ(record().leftHand->itemCode, 0x0005);
        sent.clear();
    }
};

TEST_F(HandTest, EachDropTargetSendsItsExactBytes) {
    startWithItems();
    InventoryManager& m = *game->inventory;
    GwShell* sack = target(20, 60);
    GwShell* pouch = target(80, 60);
    GwShell* ground = target(140, 60);
    GwShell* counter = target(200, 60);
    GwShell* shop = target(260, 60);
    GwShell* elsewhere = target(320, 60);
    m.sackDialog.open(standIn<SackDialog>(), sack);
    m.pouchDialog.open(standIn<PouchDialog>(), pouch);
    m.groundDialog.open(standIn<GroundDialog>(), ground);
    m.counterDialog.open(standIn<CounterDialog>(), counter);
    m.shopDialog.open(standIn<ShopDialog>(), shop);
    runApplicationPasses(1);

    dHand& left = *record().leftHand;
    dHand& right = *record().rightHand;
    // Row 2 on the panel, as a creature in sight puts it there.
    creatureTable* panel = creatureList();
    creature& row = panel->row(2);
    panel->AddChild(&row);
    runApplicationPasses(1);
    struct Case {
        const char* name;
        dHand* from;
        GwPoint to;
        Sent bytes;
    };
    const Case cases[] = {
        {"other hand", &left, centreOf(right), {"*swap\r"}},
        {"portrait", &right, centreOf(*record().statusBox), {"*UTR\r"}},
        {"sack", &left, centreOfShell(sack), {"*LTS\r"}},
        {"pouch", &right, centreOfShell(pouch), {"*RTP\r"}},
        {"ground list", &left, centreOfShell(ground), {"*LTG\r", "*look g\r"}},
        {"counter", &right, centreOfShell(counter), {"*RTC\r", "*look c\r"}},
        {"shop", &left, centreOfShell(shop), {"*SELLL -1\r"}},
        {"main window", &right, GwPoint{200, 200}, {"*RTG\r", "*look g\r"}},
        {"creature row", &left, centreOf(row), {"*SELLL 2\r"}},
        {"another window", &right, centreOfShell(elsewhere), {}},
    };
    for (const Case& c : cases) {
        sent.clear();
        playerDrag(centreOf(*c.from), c.to);
        EXPECT_EQ(sent, c.bytes) << c.name;
        EXPECT_FALSE(g_DragState.headingDrop.has_value()) << c.name;
        EXPECT_EQ(g_DragState.dragSource, nullptr) << c.name;
    }

    // Offline nothing goes.
    game->connection.reset();
    sent.clear();
    playerDrag(centreOf(left), centreOf(right));
    EXPECT_TRUE(sent.empty());
}

TEST_F(HandTest, TheSecondaryPressUsesTheHandsDisciplineOrWaitsForItsRecharge) {
    startWithItems();
    ServerTables& tables = game->tables;
    DisciplineRecord& bolt = tables.disciplineList[0];
    bolt.id = 7;
    bolt.rechargeRounds = 5;
    std::strcpy(bolt.name, "Bolt");
    tables.slotStates[4] = SlotState{7, 0, 13, 0, 0};
    game->currentRound = 10;

    const GwPoint right = centreOf(*record().rightHand);
    const GwPoint left = centreOf(*record().leftHand);
    pressMouse(right.x, right.y, 1);
    runApplicationPasses(1);
    EXPECT_TRUE(sent.empty());
    EXPECT_NE(printed().find("Not available for 3 more rounds."), std::string::npos) << printed();
    releaseMouse(right.x, right.y, 1);
    runApplicationPasses(1);
    EXPECT_TRUE(sent.empty());

    game->currentRound = 13;
    playerClick(right, 1);
    EXPECT_EQ(sent, Sent({"*UTX 4\r"}));
    EXPECT_EQ(tables.slotStates[4].availableRound, 18u);

    // No discipline: a plain use of the hand, with no recharge.
    sent.clear();
    playerClick(left, 1);
    EXPECT_EQ(sent, Sent({"*UTX 3\r"}));
    EXPECT_EQ(tables.slotStates[3].availableRound, 0u);
}

TEST_F(HandTest, ADoubleClickDescribesTheHandOnce) {
    startWithItems();
    const GwPoint right = centreOf(*record().rightHand);
    playerClick(right);
    EXPECT_TRUE(sent.empty());
    advance(100);
    playerClick(right);
    EXPECT_EQ(sent, Sent({"*DESCRIBE R\r"}));
    advance(100);
    playerClick(right);
    EXPECT_EQ(sent, Sent({"*DESCRIBE R\r"}));
    // Clicks on the two hands are not a double click.
    sent.clear();
    advance(1000);
    playerClick(centreOf(*record().leftHand));
    advance(100);
    playerClick(right);
    EXPECT_TRUE(sent.empty());
}

// --- Effect icons and the portrait

TEST(DisciplinePictures, NumbersOutsideTheArchivesFallBackTo2035) {
    // Without archives nothing is found, not even the fallback.
    EXPECT_EQ(disciplinePictureSource(2001).archive, nullptr);
}

TEST_F(HudTest, IconNumbersMapToTheirArchivesAndFallBack) {
    start();
    GwResourceFile* main = hudMainArchive();
    GwResourceFile* data = hudDataArchive();
    struct Case {
        int64_t picture;
        GwResourceFile* archive;
        uint16_t id;
    };
    const Case cases[] = {
        {2001, main, 2001},  {2049, main, 2049}, {2050, main, 2035},       {2864, data, 2864},
        {2865, data, 2864},  {2866, main, 2035}, {-5, main, 2035},         {70000, main, 2035},
        {200000, main, 2035}, {0, main, 2035},
    };
    for (const Case& c : cases) {
        const DisciplinePictureSource source = disciplinePictureSource(c.picture);
        EXPECT_EQ(source.archive, c.archive) << c.picture;
        EXPECT_EQ(source.id, c.id) << c.picture;
    }
}

TEST_F(HudTest, AnIconClickCancelsItsEffectAndBlinkingIconsAlternateEvery500ms) {
    start();
    ServerTables& tables = game->tables;
    DisciplineRecord& ward = tables.disciplineList[3];
    ward.id = 500;
    ward.picture = 2010;
    std::strcpy(ward.name, "Ward");
    tables.activeEffects[0] = ActiveEffect{500, 3};
    // An 'E' block with effect 3 at level 1: its icon, then the ward's.
    Stream s;
    s.text("FE").b({0x01});
    for (int i = 1; i < 32; ++i) s.b({0});
    feed(s);
    discField& first = *record().discFields[0];
    discField& timed = *record().discFields[1];
    ASSERT_EQ(first.picture, 2001);
    EXPECT_EQ(first.blink, 0);
    ASSERT_EQ(timed.picture, 2010);
    EXPECT_EQ(timed.blink, 1);
    EXPECT_EQ(timed.identifier, 500u);

    playerClick(centreOf(timed));
    EXPECT_EQ(sent, Sent({"*XEXPIRE 500\r"}));

    // The periodic work's blink: the icon and the marble take turns.
    CombatBackHooks& hooks = game->combatBack->hooks;
    ASSERT_TRUE(hooks.blinkDisciplines);
    const GwPoint at = centreOf(timed);
    std::vector<uint32_t> seen;
    uint32_t now = 200000;
    for (int i = 0; i < 4; ++i) {
        hooks.blinkDisciplines(now);
        seen.push_back(screenPixel(at.x, at.y));
        // 100 ms visits between the flips change nothing.
        hooks.blinkDisciplines(now + 100);
        EXPECT_EQ(screenPixel(at.x, at.y), seen.back());
        now += 501;
    }
    EXPECT_NE(seen[0], seen[1]);
    EXPECT_EQ(seen[0], seen[2]);
    EXPECT_EQ(seen[1], seen[3]);

    // Everything gone: the used fields are emptied and their tips switched off.
    tables.activeEffects[0] = ActiveEffect{};
    Stream none;
    none.text("FE");
    for (int i = 0; i < 32; ++i) none.b({0});
    feed(none);
    for (discField* field : record().discFields) {
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->picture, 0);
        EXPECT_EQ(field->helpId, 0u);
    }
}

TEST_F(HudTest, ADisciplineMacroReleasedOnThePortraitIsUsedAtOnce) {
    start();
    ServerTables& tables = game->tables;
    DisciplineRecord& blast = tables.disciplineList[0];
    blast.id = 40;
    blast.flags = 0x01;
    blast.rechargeRounds = 4;
    tables.advancedDisciplines[0] = AdvancedDiscipline{40, 0};
    DisciplineRecord& aimed = tables.disciplineList[1];
    aimed.id = 41;
    aimed.flags = 0x08;
    tables.advancedDisciplines[1] = AdvancedDiscipline{41, 0};
    game->currentRound = 20;
    g_MacroStore.context.game = game;
    auto macro = [](int index, const char* name, const char* command, uint32_t discid) {
        MacroRecord& m = g_MacroStore.macros[size_t(index)];
        std::strcpy(m.name, name);
        std::strcpy(m.command, command);
        m.discid = discid;
    };
    macro(5, "Blast", "blast", 256 + 40);
    macro(6, "Aimed", "aim", 256 + 41);
    macro(7, "Say", "say hi", 3);

    // Pressed away from the portrait, released on it, as a macro carried there.
    const GwPoint portrait = centreOf(*record().statusBox);
    auto release = [&](int16_t selected) {
        g_MacroStore.selectedMacro = selected;
        const GwPoint away = centreOf(*record().encumbranceGauge);
        pressMouse(away.x, away.y);
        runApplicationPasses(1);
        moveMouse(portrait.x, portrait.y);
        releaseMouse(portrait.x, portrait.y);
        runApplicationPasses(1);
    };
    release(5);
    EXPECT_EQ(sent, Sent({"blast\r"}));
    EXPECT_EQ(g_MacroStore.selectedMacro, -1);
    EXPECT_EQ(tables.advancedDisciplines[0].availableRound, 24u);

    sent.clear();
    release(6);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(g_MacroStore.selectedMacro, -1);

    sent.clear();
    release(7);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(g_MacroStore.selectedMacro, 7);
    g_MacroStore.context.game = nullptr;
}

// --- The board

struct Place {
    int32_t x, y, width, height;
};
struct HudLayout {
    int32_t tile;
    Place health, energy, status, row, left, right, load, round;
};
const HudLayout kSmallLayout{kSmall,           {420, 4, 100, 19},  {524, 4, 100, 19}, {486, 360, 82, 82},
                             {34, 0, 0, 0},    {569, 389, 52, 52}, {417, 389, 52, 52}, {11, 8, 24, 23},
                             {156, 429, 22, 12}};
const HudLayout kLargeLayout{kLarge,           {580, 4, 100, 19},  {684, 4, 100, 19}, {635, 470, 80, 80},
                             {34, 0, 0, 0},    {726, 481, 64, 64}, {557, 481, 64, 64}, {11, 8, 24, 23},
                             {630, 556, 100, 18}};

class HudPlacesTest : public HudTest, public ::testing::WithParamInterface<HudLayout> {};

TEST_P(HudPlacesTest, TheWidgetsStandAtTheTabledPlacesInTheBoardsOrder) {
    const HudLayout& l = GetParam();
    start(l.tile);
    dCharStat& r = record();
    auto at = [&](GwWidget* w, const Place& p, const char* name) {
        ASSERT_NE(w, nullptr) << name;
        EXPECT_EQ(w->rect.left, p.x) << name;
        EXPECT_EQ(w->rect.top, p.y) << name;
        if (p.width) {
            EXPECT_EQ(w->rect.Width(), p.width) << name;
        }
        if (p.height) {
            EXPECT_EQ(w->rect.Height(), p.height) << name;
        }
    };
    at(r.healthBar, l.health, "health");
    at(r.energyBar, l.energy, "energy");
    at(r.statusBox, l.status, "status");
    at(r.discFields[0]->parent, l.row, "row");
    at(r.leftHand, l.left, "first hand");
    at(r.rightHand, l.right, "second hand");
    at(r.encumbranceGauge, l.load, "load");
    at(r.roundBox, l.round, "round");
    if (l.tile == kLarge) {
        EXPECT_EQ(r.faceBox->rect, GwRect(551, 464, 551 + 247, 464 + 114));
    }
    // The fields lie in record order along the row.
    for (size_t i = 1; i < r.discFields.size(); ++i)
        EXPECT_GT(r.discFields[i]->rect.left, r.discFields[i - 1]->rect.left) << i;
    // Drawing order: the round display first, the face panel last.
    GwComposite* board = r.healthBar->parent;
    std::vector<GwWidget*> order;
    ForEachChild(board->children, [&](GwWidget* w) { order.push_back(w); });
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.front(), r.roundBox);
    EXPECT_EQ(order.back(), r.faceBox);
    auto index = [&](GwWidget* w) { return std::find(order.begin(), order.end(), w) - order.begin(); };
    const std::vector<GwWidget*> tabled = {r.healthBar,  r.energyBar,        r.statusBox,
                                           r.leftHand,   r.rightHand,        r.encumbranceGauge,
                                           r.discFields[0]->parent};
    for (size_t i = 1; i < tabled.size(); ++i) EXPECT_LT(index(tabled[i - 1]), index(tabled[i])) << i;
}

TEST_P(HudPlacesTest, TheBoardShowsTheGaugesAndAnIconAtTheirPlaces) {
    const HudLayout& l = GetParam();
    g_Preferences.record.hudDisplayModes[0] = 0;
    start(l.tile);
    dCharStat& r = record();
    feed(Stream().number(",", 100).number("!", 60).text("F)").b({32 + 2}));
    advance(2000);
    discField& first = *r.discFields[0];
    const uint32_t before = pixelOf(first, 16, 16);
    Stream effect;
    effect.text("FE").b({0x01});
    for (int i = 1; i < 32; ++i) effect.b({0});
    feed(effect);
    // What reached the window: the health numbers' bevel and divider, the
    // load gauge's bevel around its picture, the first icon.
    const GwRect origin = onScreen(*r.healthBar);
    const int32_t dx = origin.left - r.healthBar->rect.left, dy = origin.top - r.healthBar->rect.top;
    auto window = [&](int32_t x, int32_t y) { return windowPixel(x + dx, y + dy); };
    EXPECT_EQ(window(l.health.x, l.health.y), paletteColour(r.healthBar->lightColor));
    EXPECT_EQ(window(l.health.x + 1 + 48, l.health.y + 10), paletteColour(r.healthBar->lightColor));
    EXPECT_EQ(window(l.health.x + 1 + 49, l.health.y + 10), paletteColour(r.healthBar->darkColor));
    EXPECT_EQ(window(l.load.x, l.load.y), paletteColour(r.encumbranceGauge->lightColor));
    EXPECT_EQ(window(l.load.x + 23, l.load.y + 22), paletteColour(r.encumbranceGauge->darkColor));
    EXPECT_NE(window(l.load.x + 12, l.load.y + 12), paletteColour(r.encumbranceGauge->backColor));
    EXPECT_EQ(first.picture, 2001);
    EXPECT_NE(pixelOf(first, 16, 16), before);
}

INSTANTIATE_TEST_SUITE_P(BothLayouts, HudPlacesTest, ::testing::Values(kSmallLayout, kLargeLayout),
                         [](const ::testing::TestParamInfo<HudLayout>& info) {
                             return info.param.tile == kLarge ? std::string("Large") : std::string("Small");
                         });

TEST_F(HudTest, TheSmallBoardShowsTheHudAtItsPlaces) {
    g_Preferences.record.hudDisplayModes[0] = 0;
    g_Preferences.record.hudDisplayModes[1] = 1;
    start(kSmall);
    feed(Stream().number(",", 100).number("!", 100).number("-", 100).number("*", 50).text("F)").b({32 + 3}));
    feed(Stream().text("P").b({0x44, 0xAD}));  // a player picture: portrait set 7001
    advance(2000);
    const dCharStat& r = record();
    ASSERT_EQ(r.statusPicture, 7001u);
    // What was flushed to the window, at places of the board.
    const GwRect origin = onScreen(*record().healthBar);
    const int32_t dx = origin.left - record().healthBar->rect.left, dy = origin.top - record().healthBar->rect.top;
    auto window = [&](int32_t x, int32_t y) { return windowPixel(x + dx, y + dy); };
    struct Probe {
        const char* what;
        int32_t x, y;
        uint32_t colour;
    };
    const uint32_t face = paletteColour(r.healthBar->backColor);
    const Probe probes[] = {
        // Health in numbers: the two boxes on the background, the divider.
        {"health left box", 422, 6, face},
        {"health divider", 420 + 1 + 48, 10, paletteColour(r.healthBar->lightColor)},
        {"health bevel", 420, 4, paletteColour(r.healthBar->lightColor)},
        // EP as a half bar.
        {"energy filled", 524 + 20, 4 + 3, paletteColour(0)},
        {"energy empty", 524 + 80, 4 + 3, paletteColour(226)},
        // The load gauge's bevel, the portrait's frame.
        {"load bevel", 11, 8, paletteColour(r.encumbranceGauge->lightColor)},
        {"portrait frame", 486, 360, paletteColour(r.statusBox->lightColor)},
    };
    for (const Probe& p : probes) EXPECT_EQ(window(p.x, p.y), p.colour) << p.what;
    // The portrait and the hands draw their pictures, not the background.
    EXPECT_NE(window(486 + 41, 360 + 30), face);
    EXPECT_NE(window(417 + 32, 389 + 32), window(417 + 32, 389 + 70));
    // The load picture sits inside the bevel.
    EXPECT_NE(window(11 + 12, 8 + 12), paletteColour(r.encumbranceGauge->backColor));
}

}  // namespace
