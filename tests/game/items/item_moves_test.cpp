// The equipment slots on the real inventory window, driven by mouse messages
// on the headless main window: the move command's grammar, the bytes a drop
// of selected equipment sends for each target and state of the hands, and
// the secondary-button use with its recharge rounds.
#include "game/items/item_moves.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frontend/comm_link.h"
#include "game/core/game_state.h"
#include "game/app/halvren_app.h"
#include "game/core/icon_cache.h"
#include "game/core/preferences.h"
#include "game/core/server_link.h"
#include "game/items/inventory_dialog.h"
#include "game/items/inventory_manager.h"
#include "tests/game/game_test.h"
#include "tests/toolkit/app_fixture.h"
#include "toolkit/composite.h"
#include "toolkit/event_mgr.h"
#include "toolkit/resource_file.h"
#include "toolkit/shell.h"
#include "toolkit/toolkit_state.h"
#include "tools/data_maker/item_pictures.h"

namespace {

using gametest::sent;
using Sent = std::vector<std::string>;

// The command is a star, the source, a joining text, the target and the count. Sources 'K' and 'E'
// join with "TO" and the others with "T". 'K' is written as L, so K to L gives "*LTOL" while L to
// L gives "*LTL". A count of -1 is left out, but 0 and -2 are written.
TEST(MoveCommand, SourceTargetAndCountGiveTheExactText) {
    struct Case {
        char source, target;
        int16_t count;
        const char* text;
    };
    // The line end is the gateway's.
    const Case cases[] = {
        {'S', 'L', 4, "*STL 4"},  {'K', 'R', 12, "*LTOR 12"}, {'R', 'S', -1, "*RTS"},  {'E', 'L', 3, "*ETOL 3"},
        {'K', 'L', 0, "*LTOL 0"}, {'S', 'G', 29, "*STG 29"},  {'L', 'L', -1, "*LTL"},  {'R', 'E', -1, "*RTE"},
        {'B', 'R', 4, "*BTR 4"},  {'P', 'L', -2, "*PTL -2"},  {'E', 'G', -1, "*ETOG"}, {'K', 'S', 32767, "*LTOS 32767"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(moveCommandText(c.source, c.target, c.count), c.text) << c.source << c.target << c.count;
}

// A stand-in for a dialog the tests register only by its shell: the
// manager never looks into an open window's object.
template <class Window>
Window* standIn() {
    // Each window type gets a static byte of its own, which gives a non-null address that lasts
    // for the whole run. It must never be read through as a Window.
    static char object;
    return reinterpret_cast<Window*>(&object);
}

// Drives real slots with mouse messages and records the outcome in two lists: commands that reach
// the connection go to sent, and refused moves go to refusals. The item moves find the hands, the
// play area and the manager through ItemMoveLinks, which SetUp points at this fixture.
class EquipmentTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        resetPreferencesState();
        resetServerLink();
        resetDragState();
        resetItemMoveLinks();
        sent.clear();
        base = std::make_unique<GwResourceFile>(kBaseArchive);
        data24 = std::make_unique<GwResourceFile>(kDataArchive24);
        ASSERT_TRUE(base->IsOpen());
        ASSERT_TRUE(data24->IsOpen());
        g_Toolkit.gameResources = base.get();
        g_Toolkit.resources24 = data24.get();
        for (size_t i = 0; i < kBaseArchiveTags.size(); ++i)
            g_ArchiveSections.base[i] = base->FindSection(kBaseArchiveTags[i]);
        createIconCaches(IconArchives{base.get(), data24.get(), nullptr});
        manager = std::make_unique<InventoryManager>();
        ItemMoveLinks& links = itemMoveLinks();
        links.game = &game;
        links.manager = manager.get();
        // The callbacks capture the fixture and read its members when called. They can therefore
        // be installed now, although the hands and the play area are null until build() makes
        // them.
        links.leftHand = [this] { return static_cast<DragItem*>(left); };
        links.rightHand = [this] { return static_cast<DragItem*>(right); };
        links.mainPlayShell = [this] { return mainPlay.get(); };
        links.refuse = [this](const char* text) { refusals.emplace_back(text); };
        goOnline();
    }
    void TearDown() override {
        // These three shells belong to targets, not to the manager. The handles let go of them
        // before being closed, and targets.clear() destroys them further down.
        for (auto* open : {&manager->sackDialog.shell, &manager->brewDialog.shell, &manager->counterDialog.shell})
            *open = nullptr;
        manager->sackDialog.close();
        manager->brewDialog.close();
        manager->counterDialog.close();
        if (InventoryDialog* dialog = manager->inventoryDialog.window) dialog->close();
        theEventMgr()->RunPassEndDeletions();
        manager.reset();
        targets.clear();
        mainPlay.reset();
        game.connection.reset();
        resetServerLink();
        resetItemMoveLinks();
        resetDragState();
        destroyIconCaches();
        g_Toolkit.gameResources = nullptr;
        g_Toolkit.resources24 = nullptr;
        // The archives go last, after the icon caches made from them have been destroyed and the
        // toolkit's pointers to them cleared.
        data24.reset();
        base.reset();
        g_ArchiveSections = GameArchiveSections{};
        GameTest::TearDown();
    }

    // Hides the base version of the same name and passes it this fixture's game, so the cases can
    // reconnect without an argument.
    void goOnline() { GameTest::goOnline(game); }

    // The inventory at (0, 0); the targets right of it: sack, brewery,
    // counter, the main play area and the two hands.
    void build() {
        openInventoryDialog(*manager);
        ASSERT_TRUE(manager->inventoryDialog);
        sack = target(400, 10);
        brewery = target(400, 120);
        counter = target(520, 10);
        mainPlay = std::make_unique<GwPlainShell>();
        mainPlay->AddChild(new GwComposite(100, 100));
        mainPlay->Popup(520, 120);
        // Registers the shell as the open sack dialog, with a placeholder for the window object.
        // The drops below find the sack, brewery and counter by their shells.
        manager->sackDialog.open(standIn<SackDialog>(), sack);
        manager->brewDialog.open(standIn<BrewDialog>(), brewery);
        manager->counterDialog.open(standIn<CounterDialog>(), counter);
        auto hands = std::make_unique<GwPlainShell>();
        auto* holder = new GwComposite(150, 70);
        left = new ContainerItem(64);
        right = new ContainerItem(64);
        // A slot for 64-pixel pictures is 66 wide, so the right hand at 80 clears the left one and
        // ends at 146, within the holder's 150.
        right->MoveTo(80, 0);
        holder->AddChild(left);
        holder->AddChild(right);
        hands->AddChild(holder);
        hands->Popup(400, 300);
        targets.push_back(std::move(hands));
        runApplicationPasses(1);
    }
    GwShell* target(int16_t x, int16_t y) {
        auto shell = std::make_unique<GwPlainShell>();
        shell->AddChild(new GwComposite(100, 100));
        shell->Popup(x, y);
        targets.push_back(std::move(shell));
        // The returned pointer stays good when the vector grows, since growing moves the owning
        // pointers and not the shells.
        return targets.back().get();
    }
    InventoryItem& slot(int32_t k) {
        return static_cast<InventoryItem&>(*manager->slotOf(ItemContainer::inventory, k));
    }
    static GwPoint centreOf(GwWidget& widget) { return screenCentre(&widget); }
    static GwPoint centreOfShell(GwShell* shell) {
        // The shells hold a 100 by 100 composite, so 50 in from the window corner is well inside.
        return GwPoint{int16_t(shell->WindowX() + 50), int16_t(shell->WindowY() + 50)};
    }
    int32_t selectedSlots() {
        int32_t count = 0;
        for (int32_t k = 0; k < 19; ++k) count += slot(k).selected;
        return count;
    }

    HalvrenGameState game;
    std::unique_ptr<GwResourceFile> base;
    std::unique_ptr<GwResourceFile> data24;
    std::unique_ptr<InventoryManager> manager;
    std::vector<std::unique_ptr<GwShell>> targets;
    std::unique_ptr<GwPlainShell> mainPlay;
    GwShell* sack = nullptr;
    GwShell* brewery = nullptr;
    GwShell* counter = nullptr;
    ContainerItem* left = nullptr;
    ContainerItem* right = nullptr;
    std::vector<std::string> refusals;
};

// Equipment goes through a hand: INVR or INVL takes slot k into the right or left one, then a
// second command passes it on. The right hand is preferred, the left is used when the right is
// full, and with both full the move is refused and nothing is sent.
TEST_F(EquipmentTest, ADropSendsTheMovesThroughTheReceivingHand) {
    build();
    enum Target { kSack, kBrewery, kCounter, kMainPlay, kLeft, kRight, kNothing, kItself };
    struct Case {
        const char* name;
        std::vector<int32_t> alsoSelected;
        int32_t dragged;
        Target target;
        uint16_t leftItem, rightItem;
        bool online;
        Sent expected;
        bool refused;
    };
    const uint16_t held = datamaker::kItemBread;
    // Selected slots are sent in slot order, so 5 comes before the dragged 9. The counter and the
    // map also ask for a fresh look afterwards. A drop on the full right hand with the left empty
    // sends a swap first, which leaves the right hand free for the INVR that follows.
    const Case cases[] = {
        {"two selected onto the sack",
         {5},
         9,
         kSack,
         kNoItem,
         kNoItem,
         true,
         {"*INVR 5\r", "*RTS\r", "*INVR 9\r", "*RTS\r"},
         false},
        {"right hand full: through the left", {}, 2, kSack, kNoItem, held, true, {"*INVL 2\r", "*LTS\r"}, false},
        {"both hands full", {}, 2, kSack, held, held, true, {}, true},
        {"onto the brewery", {}, 1, kBrewery, kNoItem, kNoItem, true, {"*INVR 1\r", "*RTE\r"}, false},
        {"onto the counter", {}, 1, kCounter, kNoItem, kNoItem, true, {"*INVR 1\r", "*RTC\r", "*look c\r"}, false},
        {"onto the map", {}, 0, kMainPlay, kNoItem, kNoItem, true, {"*INVR 0\r", "*RTG\r", "*look g\r"}, false},
        {"onto the full right hand", {}, 0, kRight, kNoItem, held, true, {"*swap\r", "*INVR 0\r"}, false},
        {"onto the empty left hand", {}, 6, kLeft, kNoItem, kNoItem, true, {"*INVL 6\r"}, false},
        {"onto the full left hand, right full too", {}, 6, kLeft, held, held, true, {}, true},
        {"onto nothing", {}, 7, kNothing, kNoItem, kNoItem, true, {}, false},
        {"a click on the slot, hands full", {}, 7, kItself, held, held, true, {}, true},
        {"offline", {12}, 8, kSack, kNoItem, kNoItem, false, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All 19 slots are filled again for each case, so whichever slot is dragged or selected
        // has an item, whatever the previous case did.
        for (int32_t k = 0; k < 19; ++k) manager->setInventoryItem(uint16_t(k), datamaker::kItemHelm);
        left->setItem(c.leftItem);
        right->setItem(c.rightItem);
        if (c.online)
            goOnline();
        else
            game.connection.reset();
        for (const int32_t k : c.alsoSelected) slot(k).selected = 1;
        // The lists are emptied after the connection is set up, so only what the drag itself
        // causes is compared.
        sent.clear();
        refusals.clear();

        const GwPoint from = centreOf(slot(c.dragged));
        // The target starts as the source. kItself leaves it there, which makes the drag a plain
        // click on the slot.
        GwPoint to = from;
        switch (c.target) {
            case kSack:
                to = centreOfShell(sack);
                break;
            case kBrewery:
                to = centreOfShell(brewery);
                break;
            case kCounter:
                to = centreOfShell(counter);
                break;
            case kMainPlay:
                to = centreOfShell(mainPlay.get());
                break;
            case kLeft:
                to = centreOf(*left);
                break;
            case kRight:
                to = centreOf(*right);
                break;
            case kNothing:
                // A point below and to the right of the sack, brewery, counter, play area and
                // hands, so no target lies under it.
                to = GwPoint{620, 470};
                break;
            case kItself:
                break;
        }
        playerDrag(from, to);
        EXPECT_EQ(sent, c.expected);
        EXPECT_EQ(refusals.size(), c.refused ? 1u : 0u);
        if (c.refused) {
            EXPECT_EQ(refusals[0], "You can't do that with your hands full!");
        }
        // Whether the move was sent, refused, dropped on nothing or made offline, no slot in these
        // cases stays selected and no drop is left pending.
        EXPECT_EQ(selectedSlots(), 0);
        EXPECT_FALSE(g_DragState.headingDrop.has_value());
    }
}

TEST_F(EquipmentTest, ExtendedSelectionsSurviveADropOnNoTarget) {
    build();
    manager->setInventoryItem(3, datamaker::kItemHelm);
    manager->setInventoryItem(5, datamaker::kItemHelm);
    slot(5).selected = 1;
    const GwPoint from = centreOf(slot(0));
    manager->setInventoryItem(0, datamaker::kItemRing);
    // Shift held through the press.
    pressKey(platform::VK_SHIFT, 0x2A, apptest::kShift);
    // The modifier is held for the press alone and let go before the pointer moves. The selection
    // must therefore be extended at the press, not at the release.
    holdModifiers(apptest::kShift);
    pressMouse(from.x, from.y);
    runApplicationPasses(1);
    releaseModifiers();
    send(platform::WM_KEYUP, platform::VK_SHIFT, apptest::keyBits(0x2A, false, false, 1, true));
    // On the figure between the slots: a widget, but no target.
    moveMouse(183, 155);
    // The move and the release each get their own pass, so the drag is over the figure before the
    // button comes up.
    runApplicationPasses(1);
    releaseMouse(183, 155);
    runApplicationPasses(1);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(slot(5).selected, 1);
    EXPECT_EQ(slot(0).selected, 1);
    // Gathered, then dropped together in slot order.
    sent.clear();
    playerDrag(centreOf(slot(0)), centreOfShell(sack));
    // This drag is made without Shift, and slot 5 still goes along because it was selected before.
    // Slot 3 also has an item but was never selected, so no command names it.
    EXPECT_EQ(sent, Sent({"*INVR 0\r", "*RTS\r", "*INVR 5\r", "*RTS\r"}));
}

// A use sends "*UTX" with the slot number. If the slot is bound to a known discipline it must be
// ready, and using it sets the next ready round to the current round plus the recharge rounds.
TEST_F(EquipmentTest, TheSecondaryButtonUsesTheItemOfSlotsBelowThirteen) {
    build();
    DisciplineRecord discipline;
    discipline.id = 77;
    discipline.rechargeRounds = 5;
    ASSERT_TRUE(game.tables.addDiscipline(discipline));
    game.currentRound = 100;
    struct Case {
        const char* name;
        int32_t k;
        uint32_t bound;
        uint32_t readyRound;
        bool online;
        Sent expected;
        uint32_t readyAfter;
    };
    // The current round is 100. A ready round of 100 is due, so the use is sent and the next is
    // 100 + 5 = 105, while 103 is still ahead and sends nothing. The unknown discipline 99 is sent
    // with its round left at 50. Offline, 90 becomes 105 although no command goes out.
    const Case cases[] = {
        {"nothing bound", 10, 0, 0, true, {"*UTX 10\r"}, 0},
        {"bound and ready", 6, 77, 100, true, {"*UTX 6\r"}, 105},
        {"recharging", 6, 77, 103, true, {}, 103},
        {"a discipline not in the list", 7, 99, 50, true, {"*UTX 7\r"}, 50},
        {"offline, ready: the round is still set", 8, 77, 90, false, {}, 105},
        {"slot 13 is never used", 13, 0, 0, true, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager->setInventoryItem(uint16_t(c.k), datamaker::kItemRing);
        // Refers to the game's own table entry, so the value checked after the click is what the
        // handler stored there.
        SlotState& record = game.tables.slotStates[size_t(c.k)];
        record.disciplineId = c.bound;
        record.availableRound = c.readyRound;
        if (c.online)
            goOnline();
        else
            game.connection.reset();
        sent.clear();
        const GwPoint p = centreOf(slot(c.k));
        // The last argument selects the secondary button and must be the same for press and
        // release.
        pressMouse(p.x, p.y, 1);
        runApplicationPasses(1);
        releaseMouse(p.x, p.y, 1);
        runApplicationPasses(1);
        EXPECT_EQ(sent, c.expected);
        EXPECT_EQ(record.availableRound, c.readyAfter);
        // The secondary button must not start a drag, even on a slot that holds an item.
        EXPECT_EQ(g_DragState.dragSource, nullptr);
    }
}

}  // namespace
