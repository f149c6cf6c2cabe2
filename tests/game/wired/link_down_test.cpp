// The game without a server: a connection refused at the start and a link
// the server closes in play, over the real comm link to a peer on loopback.
// Each is said in the text window (shown even when the player had scrolled
// back) and in the window's title; lines typed then are answered, never
// sent or queued, and "quit" ends the game with its settings saved.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "frontend/comm_link.h"
#include "frontend/kernel_globals.h"
#include "frontend/kernel_services.h"
#include "game/app/game_services.h"
#include "game/character/ability_dialog.h"
#include "game/character/arcane_abilities.h"
#include "game/character/hands.h"
#include "game/character/quirk.h"
#include "game/character/quirk_label.h"
#include "game/character/quirk_rules.h"
#include "game/character/secondary_abilities_dialog.h"
#include "game/core/link_gate.h"
#include "game/core/protocol/stream_reader.h"
#include "game/core/server_sends.h"
#include "game/items/bank_dialog.h"
#include "game/items/dialog_lifetime.h"
#include "game/items/ground_lists.h"
#include "game/items/inventory_dialog.h"
#include "game/items/inventory_manager.h"
#include "game/macros/macro_palette.h"
#include "game/playarea/command_line.h"
#include "game/playarea/creature_table.h"
#include "game/playarea/terrain_view.h"
#include "platform/platform.h"
#include "tests/game/wired_game.h"
#include "toolkit/callbacks.h"
#include "toolkit/hideaway_menu.h"
#include "toolkit/label.h"
#include "toolkit/label_buttons.h"
#include "toolkit/menus.h"
#include "tools/data_maker/item_pictures.h"
#include "tools/test_server/loopback_peer.h"

namespace {

namespace fs = std::filesystem;
using gametest::Letters;
using gametest::sent;

enum class Down { refused, lost };

class LinkDownFixture : public gametest::WiredGameTest {
protected:
    // The game as its entry connects it, to the port, with its reader.
    void connectTo(uint16_t port) {
        g_CommPort = port;
        game->connection.reset();
        connectToServer(*game);
        createStreamCallBack(game->connection.get(), game->interpreter.get());
    }

    // The game connects to a port nobody listens on.
    void refuseConnection() {
        test_server::LoopbackPeer peer;
        ASSERT_TRUE(peer.listen());
        const uint16_t port = peer.port();
        peer.closeListener();
        connectTo(port);
        refusedPort = port;
    }

    // The link goes down as the case has it, after the player has scrolled
    // the text window back from its newest lines.
    void takeLinkDown(Down how) {
        for (int i = 0; i < 40; ++i) appendText(game->textWindow, ("Old news " + std::to_string(i) + "\r").c_str(), 0, false);
        flushText(game->textWindow);
        for (int i = 0; i < 10; ++i) game->textWindow->scrollUp();
        ASSERT_GT(game->textWindow->scrollBack, 0);
        if (how == Down::refused) {
            refuseConnection();
            return;
        }
        test_server::LoopbackPeer peer;
        ASSERT_TRUE(peer.listen());
        connectTo(peer.port());
        ASSERT_TRUE(peer.accept(5000));
        ASSERT_TRUE(game->connection->connected());
        runApplicationPasses(2);
        EXPECT_FALSE(game->linkDown);
        EXPECT_EQ(platform::GetWindowText(g_MainWindow), "Morrowfen");
        peer.closeClient();
        ASSERT_TRUE(runApplicationUntil([this] { return game->linkDown; }, 200));
    }

    // The newest lines of the text window, joined.
    std::string printed() const {
        std::string all;
        const TextLine* line = game->textWindow->scrollback.newest;
        for (int32_t n = 0; line && n < 4; ++n, line = line->previousLine) all = gametest::lineText(line) + all;
        return all;
    }
    void typeLine(const std::string& text) {
        for (const char c : text) typeChar(uint16_t(c), 0x1E);
        typeChar(13, 0x1C);
        runApplicationPasses(2);
    }

    uint16_t refusedPort = 0;
};

class LinkDownTest : public LinkDownFixture, public ::testing::WithParamInterface<Down> {};

TEST_P(LinkDownTest, IsSaidInTheTextWindowAndTitleAndTypedLinesAreAnsweredUntilQuit) {
    fs::remove("halvren.prm");
    start();
    ZYNSetWindowTitle("Morrowfen");
    takeLinkDown(GetParam());
    if (HasFatalFailure()) return;

    const std::string said = GetParam() == Down::refused
                                 ? "Could not connect to the server on port " + std::to_string(refusedPort) + "."
                                 : std::string(kConnectionLostText);
    EXPECT_NE(printed().find(said), std::string::npos) << printed();
    EXPECT_NE(printed().find(kQuitWithoutLinkText), std::string::npos) << printed();
    EXPECT_EQ(game->textWindow->scrollBack, 0) << "the newest lines show";
    EXPECT_EQ(platform::GetWindowText(g_MainWindow),
              GetParam() == Down::refused ? "Morrowfen - Not Connected" : "Morrowfen - Connection Lost");

    // Whatever the send handshake's state, nothing goes out and nothing waits.
    ServerLink.sendString = gametest::recordString;
    sent.clear();
    for (const int32_t ready : {1, 0}) {
        SCOPED_TRACE(ready);
        g_SendPacing.sendReady = ready;
        appendText(game->textWindow, "Before\r", 0, true);
        game->textWindow->scrollUp();
        typeLine("look");
        EXPECT_TRUE(sent.empty());
        EXPECT_EQ(g_SendPacing.queued(), 0);
        EXPECT_EQ(g_SendPacing.sendReady, ready);
        EXPECT_STREQ(game->commandLine->Text(), "");
        EXPECT_STREQ(game->commandLine->historyLine(1), "look") << "Ctrl+Up brings it back";
        EXPECT_NE(printed().find(std::string(kNoLinkAnswer) + "look"), std::string::npos) << printed();
        EXPECT_EQ(game->textWindow->scrollBack, 0);
    }
    EXPECT_EQ(game->stopFlag, 0u);

    // "quit" ends the loop; the entry's tear-down then saves the settings.
    typeLine("quit");
    EXPECT_EQ(game->stopFlag, 1u);
    endGame(game);
    game = nullptr;
    EXPECT_EQ(fs::file_size("halvren.prm"), kPreferencesFileSize);
}

INSTANTIATE_TEST_SUITE_P(Ways, LinkDownTest, ::testing::Values(Down::refused, Down::lost),
                         [](const ::testing::TestParamInfo<Down>& info) {
                             return info.param == Down::refused ? "Refused" : "Lost";
                         });

// What the player does that would send, on a link refused at the start:
// nothing goes out, nothing in the client changes as if it had, and one
// line for each action says so.
class DeadLinkTest : public LinkDownFixture {
protected:
    // The link goes down once the case's state is in place; what would go
    // out is recorded from then on.
    void goOffline() {
        refuseConnection();
        ASSERT_TRUE(game->linkDown);
        ServerLink.sendString = gametest::recordString;
        ServerLink.sendByte = gametest::recordByte;
        sent.clear();
        answersBefore = notSentAnswers();
    }
    // The text window wraps its lines: the answers are counted in all its
    // text run together, a typed line's (which names the line) with the rest.
    int32_t notSentAnswers() const {
        std::string all;
        const TextLine* oldest = game->textWindow->scrollback.oldest;
        for (const TextLine* line = game->textWindow->scrollback.newest; line; line = line->previousLine) {
            all = gametest::lineText(line) + all;
            if (line == oldest) break;
        }
        std::erase(all, ' ');
        std::string answer(kNotSentText, std::strlen(kNotSentText) - 1);
        std::erase(answer, ' ');
        int32_t count = 0;
        for (size_t at = all.find(answer); at != std::string::npos; at = all.find(answer, at + 1)) ++count;
        return count;
    }
    // Nothing went out, and the action got its one line.
    void expectAnsweredOnce() {
        EXPECT_EQ(sent, std::vector<std::string>{});
        EXPECT_EQ(notSentAnswers(), answersBefore + 1) << printed();
        answersBefore = notSentAnswers();
        sent.clear();
    }
    static std::string textOf(const GwLabel* label) {
        return label && label->text.data ? std::string(label->text.data, size_t(label->text.length)) : std::string();
    }

    int32_t answersBefore = 0;
};

TEST_F(DeadLinkTest, SheetPurchasesAndQuirkSwitchesChangeNothing) {
    constexpr uint32_t kFighterAndMore = 33, kResistEvil = 40;
    start();
    // A level 60 character with 25 unspent points, holding Resist Evil of
    // its class at level 2, switched off.
    std::vector<uint8_t> quirks{'n', 25, 30, 0, 25, 0, 0};
    quirks.resize(quirks.size() + 300, 0);
    quirks[7 + kResistEvil] = 2;
    Letters character = Letters().number("+", 60).text("FD").word(kFighterAndMore);
    character.bytes.insert(character.bytes.end(), quirks.begin(), quirks.end());
    feed(character);
    openSecondaryAbilities(*game);
    runApplicationPasses(1);
    SecondaryAbilitiesDialog* sheet = secondaryAbilitiesDialog();
    ASSERT_NE(sheet, nullptr);
    goOffline();

    // Buy on Improved Strength.
    Quirk& strength = *findQuirk(1);
    ASSERT_NE(strength.buyButton, nullptr);
    ASSERT_TRUE(strength.buyButton->IsSensitive());
    const std::string strengthBefore = textOf(strength.levelLabel);
    playerClick(screenCentre(strength.buyButton));
    EXPECT_EQ(strength.level, 0);
    EXPECT_EQ(textOf(strength.levelLabel), strengthBefore);
    EXPECT_EQ(game->tables.unspentAbilityPoints, 25u);
    expectAnsweredOnce();

    // A right click on Resist Evil's name, which switches it.
    playerClick(screenCentre(sheet->classTab));
    GwWidget* resistEvil = apptest::findWidget(sheet->classQuirkRows(), [](GwWidget* widget) {
        const auto* label = dynamic_cast<QuirkLabel*>(widget);
        return label && label->quirkId == kResistEvil;
    });
    ASSERT_NE(resistEvil, nullptr);
    playerClick(screenCentre(resistEvil), 1);
    EXPECT_EQ(game->tables.abilityLevels[kResistEvil], 2);
    EXPECT_EQ(printed().find("enabled."), std::string::npos) << printed();
    expectAnsweredOnce();

    // Buy in the arcane abilities, which sell to it from level 97, with 25 points.
    destroySecondaryAbilities();
    feed(Letters().number("+", 97).packet(36).lowFirst(0).lowFirst(25).lowFirst(1000));
    openArcaneAbilities(*game);
    runApplicationPasses(1);
    AbilityWindow* arcane = arcaneAbilitiesDialog();
    ASSERT_NE(arcane, nullptr);
    ASSERT_TRUE(arcane->purchaseButton->IsSensitive());
    const std::vector<uint32_t> pointsBefore = pixelsOf(arcane->pointsLabel);
    playerClick(screenCentre(arcane->purchaseButton));
    EXPECT_EQ(game->tables.unspentArcanePoints, 25u);
    EXPECT_EQ(pixelsOf(arcane->pointsLabel), pointsBefore);
    expectAnsweredOnce();
    closeArcaneAbilities();
}

TEST_F(DeadLinkTest, ADisciplineMacroIsNotGreyedForARechargeThatNeverComes) {
    constexpr uint32_t kBlast = 40, kBlastKey = 256 + kBlast;
    start();
    // The discipline Blast, used at once, and learned: the store makes its macro.
    feed(disciplineLearned(kBlast, "Blast"));
    int32_t blast = -1;
    for (int32_t i = 0; i < HalvCharacter::kMacros && blast < 0; ++i)
        if (g_MacroStore.macros[size_t(i)].discid == kBlastKey) blast = i;
    ASSERT_GE(blast, 0);
    // On the palette's first button.
    MacroGroup& group = g_MacroStore.groups[size_t(g_MacroStore.currentGroup)];
    group.macroIndex[0] = blast;
    group.macroPic[0] = int32_t(g_MacroStore.macros[size_t(blast)].icon);
    game->macroPalette->showGroup(group);
    runApplicationPasses(1);
    MacroButton* button = game->macroPalette->buttons[0];
    ASSERT_EQ(button->macroIndex, blast);
    ASSERT_TRUE(button->IsSensitive());
    const uint32_t readyFrom = game->tables.findAdvancedDiscipline(kBlast)->availableRound;
    goOffline();

    playerClick(screenCentre(button));
    EXPECT_EQ(g_MacroStore.macros[size_t(blast)].disabled, 0u);
    EXPECT_EQ(button->greyed, 0);
    EXPECT_TRUE(button->IsSensitive());
    EXPECT_EQ(game->tables.findAdvancedDiscipline(kBlast)->availableRound, readyFrom);
    expectAnsweredOnce();
}

TEST_F(DeadLinkTest, ABankDepositIsAnsweredWhenItsPromptCloses) {
    constexpr int32_t kBankerRow = 3;
    constexpr uint8_t kBankerKind = 15;
    constexpr uint16_t kCoins = 0x7832;
    start();
    nameCharacter("Hero");
    // The banker's stock opens the bank while the link is still up.
    feed(Letters().round(1).creature(kBankerRow, 41, kBankerKind, "Orla").roundEnd());
    playerClick(screenCentre(&creatureList()->row(kBankerRow)));
    feed(Letters().text("p").b({kCoins >> 8, kCoins & 0xFF}).highFirst(3).b({0}));
    BankQuesterShell* bank = items().bankDialog.window;
    ASSERT_NE(bank, nullptr);
    items().setCoinAmount(1000);
    goOffline();

    int32_t passes = 0;
    apptest::FunctionWorkProc player([&] {
        if (ModalPromptScope::depth() == 0) return;
        if (++passes != 2) return;
        for (const char c : std::string("250")) typeChar(uint16_t(c), 0x02);
        typeChar(13, 0x1C);
    });
    theEventMgr()->AddWorkProc(&player);
    playerClick(screenCentre(bank->lines[size_t(BankQuesterShell::kDepositLine)]));
    theEventMgr()->RemoveWorkProc(&player);
    EXPECT_GE(passes, 2) << "the prompt was shown";
    EXPECT_EQ(ModalPromptScope::depth(), 0);
    EXPECT_EQ(items().bankDialog.window, bank);
    EXPECT_EQ(items().coinAmount(), 1000);
    expectAnsweredOnce();
}

TEST_F(DeadLinkTest, AMapClickARowClickAndADragAreEachAnsweredOnce) {
    constexpr uint16_t kBread = datamaker::kItemBread;
    constexpr int32_t kNorthOfPlayer = 39;
    g_Preferences.record.inventoryDialog = PreferencesPoint{0, 20};
    start();
    // Bread in the left hand, a rat to attack in the panel's first row.
    constexpr uint8_t kAttackable = 0x04;
    feed(Letters().text("f").b({0x22}).word(kBread).round(1).creature(0, 41, 0, "Rat", 0, 'M', kAttackable).roundEnd());
    creature& rat = creatureList()->row(0);
    ASSERT_TRUE(rat.IsShowing());
    goOffline();

    struct Case {
        const char* name;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"a map click",
         [&] {
             const GwPoint cell = screenCentre(terrainView()->moveHex(kNorthOfPlayer));
             moveMouse(cell.x, cell.y);
             playerClick(cell);
         }},
        {"a row click", [&] { playerClick(screenCentre(&rat)); }},
        {"a drag of the hand's bread onto the inventory window",
         [&] {
             // It opens over the map.
             openInventoryDialog(items());
             runApplicationPasses(1);
             GwShell* inventory = items().inventoryDialog.shell;
             ASSERT_NE(inventory, nullptr);
             playerDrag(screenCentre(record().leftHand),
                        GwPoint{int16_t(inventory->WindowX() + inventory->rect.Width() / 2),
                                int16_t(inventory->WindowY() + inventory->rect.Height() - 12)});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.act();
        expectAnsweredOnce();
        EXPECT_STREQ(game->commandLine->Text(), "");
        EXPECT_TRUE(rat.IsSensitive()) << "the rows wait for no answer";
        EXPECT_EQ(record().leftHand->itemCode, kBread);
        EXPECT_EQ(g_DragState.dragSource, nullptr);
    }
}

// Drops that send several commands, answered once each: an equipped item
// let go of on a creature (taken into a hand, then sold), and a heading's
// pile arriving after the link went down (every item picked up and moved).
TEST_F(DeadLinkTest, AnEquipmentDropAndAHeadingsArrivingPileAreEachAnsweredOnce) {
    constexpr uint16_t kHelm = datamaker::kItemHelm;
    g_Preferences.record.inventoryDialog = PreferencesPoint{0, 20};
    g_Preferences.record.groundDialog = PreferencesPoint{300, 20};
    g_Preferences.record.groundItemSize = 2;
    start();
    // The helm in equipment slot 5; a rat in the panel's first row; the
    // ground's first pile, two helms, whose heading goes onto the right hand
    // while the link is up.
    feed(Letters().b({'F', '0' + 5}).word(kHelm).round(1).creature(0, 41, 0, "Rat").roundEnd());
    feed(Letters().b({'L', 1, 1}).word(kHelm).b({2, 0}));
    Category& heading = catalogOfList(1).categories[0];
    ASSERT_TRUE(heading.IsShowing());
    playerDrag(screenCentre(&heading), screenCentre(record().rightHand));
    ASSERT_EQ(sent, std::vector<std::string>{"*pile g 1\r"});
    openInventoryDialog(items());
    runApplicationPasses(1);
    ContainerItem* helm = items().slotOf(ItemContainer::inventory, 5);
    creature& rat = creatureList()->row(0);
    ASSERT_TRUE(helm->IsShowing());
    ASSERT_TRUE(rat.IsShowing());
    goOffline();

    feed(Letters().b({'l', 1, 1}).word(kHelm).b({2, 0}));
    EXPECT_FALSE(g_DragState.headingDrop.has_value());
    expectAnsweredOnce();
    playerDrag(screenCentre(helm), screenCentre(&rat));
    EXPECT_EQ(helm->itemCode, kHelm);
    expectAnsweredOnce();
}

// The one way to the server: a command goes at once whatever the server's
// handshake says, a paced one waits for its ready letter; each gets its
// return and counts once it reaches the link. On a dead link both are
// refused and the action is answered once; what the game says of itself is
// never answered.
TEST_F(DeadLinkTest, TheGatewaySendsAtOnceOrPacedAndAnswersADeadLinkOnce) {
    start();
    sent.clear();
    g_SendPacing.serverBusy();
    const uint32_t before = sendsMade();
    EXPECT_EQ(sendCommand(game, "*look g"), SendResult::Sent);
    EXPECT_EQ(sendCommand(game, "look", SendPace::Paced), SendResult::Queued);
    EXPECT_EQ(sent, std::vector<std::string>{"*look g\r"});
    EXPECT_EQ(sendsMade(), before + 1);
    feed(Letters().text("B"));
    EXPECT_EQ(sent, (std::vector<std::string>{"*look g\r", "look\r"}));
    EXPECT_EQ(sendsMade(), before + 2);

    goOffline();
    {
        SendAction one;
        EXPECT_EQ(sendCommand(game, "*look g"), SendResult::Refused);
        EXPECT_EQ(sendCommand(game, "look", SendPace::Paced), SendResult::Refused);
    }
    EXPECT_EQ(g_SendPacing.queued(), 0);
    expectAnsweredOnce();
    sendUnasked(game->connection.get(), "quit");
    EXPECT_EQ(sent, std::vector<std::string>{"quit\r"}) << "the closed link drops it";
    EXPECT_EQ(notSentAnswers(), answersBefore);
}

// The Inventory button's second step opens the ground list and looks at the
// ground; the "Counter" entry opens the counter list and looks at the
// counter. On a dead link each list still opens, and its look is answered.
TEST_F(DeadLinkTest, TheGroundAndCounterListsOpenAndTheirLookIsAnswered) {
    // The inventory opens clear of the button.
    g_Preferences.record.inventoryDialog = PreferencesPoint{0, 20};
    start();
    GwWidget* inventoryButton = apptest::findWidget(game->shell, [](GwWidget* widget) {
        const auto* action = dynamic_cast<GwGenericCallBack*>(widget->callback);
        return action && action->function == cycleInventoryDialogs;
    });
    ASSERT_NE(inventoryButton, nullptr);
    goOffline();

    playerClick(screenCentre(inventoryButton));
    ASSERT_NE(items().inventoryDialog.window, nullptr);
    EXPECT_TRUE(sent.empty()) << "opening the inventory sends nothing";
    EXPECT_EQ(notSentAnswers(), answersBefore);
    playerClick(screenCentre(inventoryButton));
    EXPECT_TRUE(items().groundDialog);
    expectAnsweredOnce();

    // The menu slides down when the pointer touches its edge.
    moveMouse(100, 0);
    runApplicationPasses(1);
    const auto clickEntry = [this](GwWidget* entry) {
        const GwPoint at = screenCentre(entry);
        moveMouse(at.x, at.y);
        playerClick(at);
    };
    GwCascadeButton* show = gametest::menuEntry(game->hideawayMenu->bar, "Show");
    ASSERT_NE(show, nullptr);
    clickEntry(show);
    GwCascadeButton* counter = gametest::menuEntry(show->pulldown, "Counter");
    ASSERT_NE(counter, nullptr);
    clickEntry(counter);
    runApplicationPasses(1);
    EXPECT_TRUE(items().counterDialog);
    expectAnsweredOnce();
}

TEST_F(DeadLinkTest, QuitEndsTheGameInAnyCaseAndWithBlanksAround) {
    start();
    goOffline();
    for (const char* typed : {"QUIT", " quit ", "Quit"}) {
        SCOPED_TRACE(typed);
        game->stopFlag = 0;
        typeLine(typed);
        EXPECT_EQ(game->stopFlag, 1u);
    }
    // Only the word itself.
    game->stopFlag = 0;
    typeLine("quits");
    EXPECT_EQ(game->stopFlag, 0u);
    EXPECT_NE(printed().find(std::string(kNoLinkAnswer) + "quits"), std::string::npos) << printed();
}

}  // namespace
