// The container slots' clicks and drops on the real container windows,
// driven by mouse messages on the headless main window: one table of drags
// from every container onto every kind of target with the hands, the
// modifiers, the sack's coins and the typed amount, each to the exact texts
// sent; double clicks inside and past the double-click time; a source
// emptied while carried; a window closed while the coin prompt runs.
#include "game/items/container_drops.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/core/game_state.h"
#include "game/app/halvren_app.h"
#include "game/core/icon_cache.h"
#include "game/core/preferences.h"
#include "game/core/server_link.h"
#include "game/items/container_dialogs.h"
#include "game/items/dialog_lifetime.h"
#include "game/items/inventory_manager.h"
#include "game/items/item_moves.h"
#include "game/items/quester_dialog.h"
#include "game/playarea/creature_table.h"
#include "platform/platform.h"
#include "tests/game/game_test.h"
#include "tests/toolkit/app_fixture.h"
#include "toolkit/composite.h"
#include "toolkit/event_mgr.h"
#include "toolkit/resource_file.h"
#include "toolkit/shell.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/window.h"
#include "tools/data_maker/item_pictures.h"

namespace {

using gametest::sent;
using Sent = std::vector<std::string>;

// A stand-in for a window the tests register only by its shell: the drops
// never look into those windows' objects.
template <class Window>
Window* standIn() {
    // Each instantiation has a static byte of its own, so each window type gets a distinct,
    // non-null address that stays the same on every call. It may be stored and compared, but not
    // read through or deleted.
    static char object;
    return reinterpret_cast<Window*>(&object);
}

// The last two are amount items of the sack's window rather than numbered slots, so a slot number
// given with them has no effect.
enum class Source { sack, belt, pouch, locker, brewery, sackCoins, sackSecondAmount };
enum class Target {
    sack,
    belt,
    pouch,
    locker,
    brewery,
    ground,
    counter,
    mainPlay,
    shop,
    inventory,
    bank,
    left,
    right,
    status,
    desktop,
    itself
};

// The hand rule of these tests needs just two states: a hand with this code counts as full, and
// one with kNoItem counts as empty.
constexpr uint16_t kHeld = datamaker::kItemBread;
constexpr uint16_t kFree = kNoItem;

// The fixture builds its own InventoryManager and a bare HalvrenGameState and connects them
// through the two link tables, without a whole HalvrenApp. SetUp() installs links that read the
// fixture's members when called, build() then opens the windows that fill those members, and each
// test drags with the mouse and compares the texts gathered in sent.
class ContainerDropTest : public gametest::GameTest {
protected:
    // Room for the windows side by side as build() places them, each wholly on the screen.
    ContainerDropTest() {
        // Set in the constructor because gtest runs it before SetUp(), so the size is already in
        // place when the base class sets up.
        screenWidth = 800;
        screenHeight = 600;
    }

    void SetUp() override {
        GameTest::SetUp();
        resetDragState();
        // Both link tables are emptied before they are filled, so a link left by an earlier test
        // cannot call into a fixture that is gone.
        resetItemMoveLinks();
        resetContainerDropLinks();
        base = std::make_unique<GwResourceFile>(kBaseArchive);
        data24 = std::make_unique<GwResourceFile>(kDataArchive24);
        ASSERT_TRUE(base->IsOpen());
        ASSERT_TRUE(data24->IsOpen());
        // The toolkit gets plain pointers; the unique_ptrs of the fixture keep ownership, so
        // TearDown() must null these before it frees the archives.
        g_Toolkit.gameResources = base.get();
        g_Toolkit.resources24 = data24.get();
        for (size_t i = 0; i < kBaseArchiveTags.size(); ++i)
            g_ArchiveSections.base[i] = base->FindSection(kBaseArchiveTags[i]);
        createIconCaches(IconArchives{base.get(), data24.get(), nullptr});
        manager = std::make_unique<InventoryManager>();
        // The links are installed before build() has made the hands or the map. The lambdas
        // capture this and read the members at each call, so they return null at first and the
        // real widgets later.
        ItemMoveLinks& links = itemMoveLinks();
        links.game = &game;
        links.manager = manager.get();
        links.leftHand = [this] { return static_cast<DragItem*>(left); };
        links.rightHand = [this] { return static_cast<DragItem*>(right); };
        links.statusPortrait = [this] { return static_cast<GwWidget*>(portrait); };
        links.mainPlayShell = [this] { return mainPlay; };
        // Keeps the refusal texts in a list instead of showing them, so a test can check both the
        // wording and how many there were.
        links.refuse = [this](const char* text) { refusals.emplace_back(text); };
        ContainerDropLinks& drops = containerDropLinks();
        // Replaces the modal coin box. The count goes up first, so a prompt left unanswered is
        // counted too; duringPrompt then runs where the real box would be waiting. Returning false
        // leaves typed and all untouched.
        drops.askCoins = [this](std::string* typed, bool* all) {
            ++asked;
            if (duringPrompt) duringPrompt();
            if (!answered) return false;
            *typed = answer;
            *all = answerAll;
            return true;
        };
        drops.bankCoins = [this] { ++bankPrompts; };
        setToolkitTestClock(100000);
        goOnline(game);
    }
    void TearDown() override {
        // The manager's windows are closed while the manager and the shells in targets still
        // exist, because these five registrations hold plain pointers to shells that targets owns.
        manager->groundDialog.close();
        manager->counterDialog.close();
        manager->shopDialog.close();
        manager->inventoryDialog.close();
        manager->bankDialog.close();
        closeContainerDialogs(*manager);
        // Closing a container window leaves its object to be freed at the end of a pass. That work
        // is done here, ahead of manager.reset(), while the manager those windows were opened with
        // is still alive.
        theEventMgr()->RunPassEndDeletions();
        manager.reset();
        targets.clear();
        game.connection.reset();
        resetItemMoveLinks();
        resetContainerDropLinks();
        resetDragState();
        // The caches were created from the two archives, so they go first, then the toolkit's
        // pointers, and the archives themselves last.
        destroyIconCaches();
        g_Toolkit.gameResources = nullptr;
        g_Toolkit.resources24 = nullptr;
        data24.reset();
        base.reset();
        g_ArchiveSections = GameArchiveSections{};
        GameTest::TearDown();
    }

    // The five containers at the tiny item size on the left; the other
    // windows as plain shells in a column on the right; the hands and the
    // status portrait along the bottom.
    void build() {
        LocalPreferences& record = g_Preferences.record;
        // Size byte 2 gives slots with an edge of 34 pixels. The pouch's five slots and a 2 pixel
        // margin on each side then make 5 * 34 + 4 = 174, so from x = 240 it ends near 414, well
        // left of the column at 580.
        record.sackItemSize = record.beltItemSize = record.pouchItemSize = record.lockerItemSize = 2;
        record.sackDialog = {0, 0};
        record.beltDialog = {240, 0};
        record.pouchDialog = {240, 90};
        record.breweryDialog = {240, 180};
        record.lockerDialog = {0, 300};
        openSackDialog(*manager);
        openBeltDialog(*manager);
        openPouchDialog(*manager);
        openLockerDialog(*manager);
        openBrewDialog(*manager);
        ASSERT_TRUE(manager->sackDialog && manager->beltDialog && manager->pouchDialog && manager->lockerDialog &&
                    manager->brewDialog);
        // The five windows of the column are 50 pixels high and start 60 apart, which leaves a gap
        // between neighbours. The map's shell follows at y = 300 in the same column but is not
        // registered with the manager; the drops learn of it through the mainPlayShell link.
        manager->groundDialog.open(standIn<GroundDialog>(), target(580, 0));
        manager->counterDialog.open(standIn<CounterDialog>(), target(580, 60));
        manager->shopDialog.open(standIn<ShopDialog>(), target(580, 120));
        manager->inventoryDialog.open(standIn<InventoryDialog>(), target(580, 180));
        manager->bankDialog.open(standIn<BankQuesterShell>(), target(580, 240));
        mainPlay = target(580, 300);
        auto hands = std::make_unique<GwPlainShell>();
        auto* holder = new GwComposite(110, 40);
        // The fixture keeps these three as plain pointers and deletes none of them; the shell that
        // holds them goes into targets.
        left = new ContainerItem(32);
        right = new ContainerItem(32);
        portrait = new ContainerItem(32);
        // Offsets of 0, 36 and 72 set the three items side by side within the holder's width of
        // 110.
        right->MoveTo(36, 0);
        portrait->MoveTo(72, 0);
        holder->AddChild(left);
        holder->AddChild(right);
        holder->AddChild(portrait);
        hands->AddChild(holder);
        hands->Popup(420, 420);
        targets.push_back(std::move(hands));
        runApplicationPasses(1);
    }
    // The returned pointer stays good until targets is cleared. When the vector grows it moves the
    // unique_ptrs, not the shells, so pointers from earlier calls are unaffected.
    GwShell* target(int16_t x, int16_t y) {
        auto shell = std::make_unique<GwPlainShell>();
        shell->AddChild(new GwComposite(50, 50));
        shell->Popup(x, y);
        targets.push_back(std::move(shell));
        return targets.back().get();
    }

    // The coins and the second amount fall to the default and count as the sack, so a selection
    // check after a coin drag looks at the sack's slots.
    static ItemContainer containerOf(Source source) {
        switch (source) {
            case Source::belt:
                return ItemContainer::belt;
            case Source::pouch:
                return ItemContainer::pouch;
            case Source::locker:
                return ItemContainer::locker;
            case Source::brewery:
                return ItemContainer::brewery;
            default:
                return ItemContainer::sack;
        }
    }
    // The amount items belong to the sack's window, so that window must be open when they are
    // asked for; k matters only for real slots, which come from the manager.
    DragItem* sourceItem(Source source, int32_t k) {
        if (source == Source::sackCoins) return sackDialogOf(*manager)->coinsItem;
        if (source == Source::sackSecondAmount) return sackDialogOf(*manager)->secondAmountItem;
        return manager->slotOf(containerOf(source), k);
    }
    // Reads the manager's handles at each call, so the answer follows windows that open and close.
    // Targets that are not windows, such as the hands and the desktop, give null.
    GwShell* shellOf(Target t) {
        switch (t) {
            case Target::sack:
                return manager->sackDialog.shell;
            case Target::belt:
                return manager->beltDialog.shell;
            case Target::pouch:
                return manager->pouchDialog.shell;
            case Target::locker:
                return manager->lockerDialog.shell;
            case Target::brewery:
                return manager->brewDialog.shell;
            case Target::ground:
                return manager->groundDialog.shell;
            case Target::counter:
                return manager->counterDialog.shell;
            case Target::shop:
                return manager->shopDialog.shell;
            case Target::inventory:
                return manager->inventoryDialog.shell;
            case Target::bank:
                return manager->bankDialog.shell;
            case Target::mainPlay:
                return mainPlay;
            default:
                return nullptr;
        }
    }
    static GwPoint centreOf(GwWidget& widget) { return screenCentre(&widget); }
    // A point of the target: a container window's top-left corner inside
    // its frame, a plain shell's middle, a hand's centre.
    GwPoint pointOf(Target t, GwPoint from) {
        // The targets without a shell are answered before the default case, because that case uses
        // shellOf() without a null check. A new target needs either a shell there or a case of its
        // own here.
        switch (t) {
            case Target::left:
                return centreOf(*left);
            case Target::right:
                return centreOf(*right);
            case Target::status:
                return centreOf(*portrait);
            case Target::desktop:
                // Clear of everything build() places: the hands' shell starts at x = 420 with a
                // holder 110 wide, and the right-hand column ends at y = 350.
                return GwPoint{620, 470};
            case Target::itself:
                return from;
            case Target::sack:
            case Target::belt:
            case Target::pouch:
            case Target::locker:
            case Target::brewery: {
                // The middle of the window's first slot: always a widget of that shell.
                const ItemContainer c = t == Target::sack    ? ItemContainer::sack
                                        : t == Target::belt  ? ItemContainer::belt
                                        : t == Target::pouch ? ItemContainer::pouch
                                        : t == Target::locker ? ItemContainer::locker
                                                              : ItemContainer::brewery;
                return centreOf(*manager->slotOf(c, 0));
            }
            default: {
                GwShell* shell = shellOf(t);
                // Half of the 50 by 50 composite made in target(). The ground window at (580, 0)
                // is hit at (605, 25), the counter at (580, 60) is hit at (605, 85).
                return GwPoint{int16_t(shell->WindowX() + 25), int16_t(shell->WindowY() + 25)};
            }
        }
    }
    // Press, move and release each get a pass of their own, so the event queue handles them as
    // separate steps. The drop has been carried out when drag() returns, including a coin prompt
    // that opens on the way.
    void drag(GwPoint from, GwPoint to, uint32_t held = apptest::kNone) {
        if (held != apptest::kShift) {
            pressMouse(from.x, from.y);
            runApplicationPasses(1);
        } else {
            // Shift is down only for the press and its pass, and is up again before the mouse
            // moves. An extended selection therefore has to be decided at the press and remembered
            // until the release.
            pressKey(platform::VK_SHIFT, 0x2A, apptest::kShift);
            holdModifiers(apptest::kShift);
            pressMouse(from.x, from.y);
            runApplicationPasses(1);
            // The held modifier state and the key-up message are separate things, and both are
            // undone here; otherwise the following move and release would still run with one of
            // them saying Shift is down.
            releaseModifiers();
            send(platform::WM_KEYUP, platform::VK_SHIFT, apptest::keyBits(0x2A, false, false, 1, true));
        }
        moveMouse(to.x, to.y);
        runApplicationPasses(1);
        releaseMouse(to.x, to.y);
        runApplicationPasses(1);
    }
    // Adds up the selected flags, which gives a count because a flag is 0 or 1.
    int32_t selectedIn(ItemContainer c) {
        int32_t count = 0;
        for (int32_t k = 0; k < slotRangeOf(c).count; ++k) count += manager->slotOf(c, k)->selected;
        return count;
    }
    // Fills the numbered slots of the five containers. The hands and the sack's two amounts are
    // not touched, so a test sets those itself.
    void fillAll() {
        for (ItemContainer c : {ItemContainer::sack, ItemContainer::belt, ItemContainer::pouch, ItemContainer::locker,
                                ItemContainer::brewery})
            for (int32_t k = 0; k < slotRangeOf(c).count; ++k) manager->setItem(c, uint16_t(k), datamaker::kItemRing);
    }

    HalvrenGameState game;
    // The archives must outlive the icon caches and the toolkit's plain pointers to them, which is
    // why TearDown() resets them explicitly near its end.
    std::unique_ptr<GwResourceFile> base;
    std::unique_ptr<GwResourceFile> data24;
    std::unique_ptr<InventoryManager> manager;
    // Owns the plain shells: the column on the right, the map's shell and the one holding the
    // hands. mainPlay, left, right and portrait point into these and are null until build() has
    // run.
    std::vector<std::unique_ptr<GwShell>> targets;
    GwShell* mainPlay = nullptr;
    ContainerItem* left = nullptr;
    ContainerItem* right = nullptr;
    ContainerItem* portrait = nullptr;
    std::vector<std::string> refusals;
    // The coin prompt's answer.
    bool answered = true;
    // Handed over as typed, without being parsed, so the drop code itself has to deal with text
    // such as "-5" or a number too large for 32 bits.
    std::string answer;
    bool answerAll = false;
    int32_t asked = 0;
    int32_t bankPrompts = 0;
    // Runs inside askCoins, between the counting and the answer. A test sets it to change windows
    // in the middle of a drop; left empty, it is skipped.
    std::function<void()> duringPrompt;
};

// The windows are built once and the whole table runs on them, so each row has to set up whatever
// an earlier row may have changed: slots, hands, amounts, selection, records and drag state.
TEST_F(ContainerDropTest, EachDropSendsItsMovesThroughAHand) {
    build();
    struct Case {
        const char* name;
        Source source;
        int32_t slot;
        std::vector<int32_t> alsoSelected;  // shift-selected before the drag
        Target target;
        uint16_t leftItem, rightItem;
        // The sack's coin amount before the drag. It matters where typed is null, since "All" then
        // takes this number: 120 gives "take 120 coins from sack".
        int32_t coins;
        const char* typed;  // null: "All"
        // The texts in the order they must be sent. An empty list is a check too: the drag must
        // send nothing.
        Sent expected;
        bool refused = false;
    };
    // An item goes by way of a hand, the right one if it is free and else the left: belt slot 2
    // onto the pouch gives "*BTR 2" and "*RTP", while slot 4 with the right hand full gives "*BTL
    // 4" and "*LTE". Several selected slots go in ascending order, not the order of selection:
    // locker slot 7 dragged with 1 and 4 sends 1, 4, 7. A typed 99999999999 is cut to 2147483647,
    // the largest signed 32-bit value, and is not limited to the 50 coins held.
    const Case cases[] = {
        // The belt: every window but the bank and quester.
        {"belt onto the pouch", Source::belt, 2, {}, Target::pouch, kFree, kFree, 0, "", {"*BTR 2\r", "*RTP\r"}},
        {"belt onto the full left hand", Source::belt, 3, {}, Target::left, kHeld, kFree, 0, "",
         {"*swap\r", "*BTL 3\r"}},
        {"belt onto the empty right hand", Source::belt, 3, {}, Target::right, kHeld, kFree, 0, "", {"*BTR 3\r"}},
        {"belt onto the counter", Source::belt, 1, {}, Target::counter, kFree, kFree, 0, "",
         {"*BTR 1\r", "*RTC\r", "*look c\r"}},
        {"belt onto the brewery, right hand full", Source::belt, 4, {}, Target::brewery, kFree, kHeld, 0, "",
         {"*BTL 4\r", "*LTE\r"}},
        {"belt with both hands full", Source::belt, 1, {}, Target::sack, kHeld, kHeld, 0, "", {}, true},
        {"belt onto the bank: not taken", Source::belt, 0, {}, Target::bank, kFree, kFree, 0, "", {}},
        {"belt onto the bank, hands full", Source::belt, 0, {}, Target::bank, kHeld, kHeld, 0, "", {}, true},
        // The desktop under every window: a widget, but no target.
        {"belt onto the desktop, hands full", Source::belt, 0, {}, Target::desktop, kHeld, kHeld, 0, "", {}, true},
        {"belt onto the desktop", Source::belt, 0, {}, Target::desktop, kFree, kFree, 0, "", {}},
        {"belt onto the status portrait", Source::belt, 0, {}, Target::status, kFree, kFree, 0, "",
         {"*BTR 0\r", "*UTR\r"}},
        // The pouch tells of full hands only when released over no item.
        {"pouch onto the sack, hands full", Source::pouch, 4, {}, Target::sack, kHeld, kHeld, 0, "", {}},
        {"pouch onto the desktop, hands full", Source::pouch, 4, {}, Target::desktop, kHeld, kHeld, 0, "", {}},
        {"pouch onto the belt", Source::pouch, 0, {}, Target::belt, kFree, kFree, 0, "", {"*PTR 0\r", "*RTB\r"}},
        {"pouch onto the shop", Source::pouch, 1, {}, Target::shop, kFree, kFree, 0, "", {"*PTR 1\r", "*SELLR -1\r"}},
        // The locker: its own source form, no shop.
        {"three locker slots onto the sack", Source::locker, 7, {1, 4}, Target::sack, kFree, kFree, 0, "",
         {"*LTOR 1\r", "*RTS\r", "*LTOR 4\r", "*RTS\r", "*LTOR 7\r", "*RTS\r"}},
        {"locker onto the shop: not taken", Source::locker, 0, {}, Target::shop, kFree, kFree, 0, "", {}},
        {"locker onto the map", Source::locker, 19, {}, Target::mainPlay, kFree, kFree, 0, "",
         {"*LTOR 19\r", "*RTG\r", "*look g\r"}},
        {"locker onto the inventory", Source::locker, 2, {}, Target::inventory, kFree, kFree, 0, "",
         {"*LTOR 2\r", "*UTR\r"}},
        // The brewery.
        {"brewery onto the map", Source::brewery, 3, {}, Target::mainPlay, kFree, kFree, 0, "",
         {"*ETOR 3\r", "*RTG\r", "*look g\r"}},
        {"brewery onto the locker: not taken", Source::brewery, 9, {}, Target::locker, kFree, kFree, 0, "", {}},
        {"brewery onto the belt", Source::brewery, 9, {}, Target::belt, kFree, kFree, 0, "", {"*ETOR 9\r", "*RTB\r"}},
        {"locker onto the brewery: not taken", Source::locker, 5, {}, Target::brewery, kFree, kFree, 0, "", {}},
        {"brewery onto the ground", Source::brewery, 0, {}, Target::ground, kFree, kFree, 0, "",
         {"*ETOR 0\r", "*RTG\r", "*look g\r"}},
        // The sack: straight to the ground whatever the hands hold.
        {"sack onto the ground, hands full", Source::sack, 5, {}, Target::ground, kHeld, kHeld, 0, "",
         {"*STG 5\r", "*look g\r"}},
        {"two sack slots onto the map", Source::sack, 29, {0}, Target::mainPlay, kFree, kFree, 0, "",
         {"*STG 0\r", "*STG 29\r", "*look g\r"}},
        {"sack onto the status portrait", Source::sack, 6, {}, Target::status, kFree, kHeld, 0, "",
         {"*STL 6\r", "*UTL\r"}},
        {"sack onto the shop", Source::sack, 8, {}, Target::shop, kFree, kFree, 0, "", {"*STR 8\r", "*SELLR -1\r"}},
        {"sack onto the bank", Source::sack, 1, {}, Target::bank, kFree, kFree, 0, "", {"*STR 1\r"}},
        {"sack onto the counter, hands full: no message", Source::sack, 2, {}, Target::counter, kHeld, kHeld, 0, "",
         {}},
        {"sack onto the pouch", Source::sack, 3, {}, Target::pouch, kFree, kFree, 0, "", {"*STR 3\r", "*RTP\r"}},
        // The sack's coins: a typed amount taken into a hand.
        {"all coins into the right hand", Source::sackCoins, 0, {}, Target::right, kFree, kFree, 120, nullptr,
         {"take 120 coins from sack\r"}},
        {"coins onto the empty left hand", Source::sackCoins, 0, {}, Target::left, kFree, kFree, 120, "25",
         {"take 25 coins from sack\r", "*SWAP\r"}},
        {"coins onto the ground, right hand full", Source::sackCoins, 0, {}, Target::ground, kFree, kHeld, 50, "7",
         {"take 7 coins from sack\r", "*LTG\r", "*look g\r"}},
        {"coins onto the counter, a huge amount", Source::sackCoins, 0, {}, Target::counter, kFree, kFree, 50,
         "99999999999", {"take 2147483647 coins from sack\r", "*RTC\r", "*look c\r"}},
        {"coins: zero typed", Source::sackCoins, 0, {}, Target::ground, kFree, kFree, 50, "0", {"*look g\r"}},
        {"coins: minus five typed", Source::sackCoins, 0, {}, Target::mainPlay, kFree, kFree, 50, "-5", {}},
        {"coins: all of none", Source::sackCoins, 0, {}, Target::right, kFree, kFree, 0, nullptr, {}},
        {"coins onto the status portrait", Source::sackCoins, 0, {}, Target::status, kFree, kFree, 50, "5", {}},
        {"coins onto the pouch", Source::sackCoins, 0, {}, Target::pouch, kFree, kFree, 50, "5", {}},
        {"the second amount onto the ground", Source::sackSecondAmount, 0, {}, Target::ground, kFree, kFree, 50, "5",
         {"*look g\r"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fillAll();
        left->setItem(c.leftItem);
        right->setItem(c.rightItem);
        manager->setCoinAmount(c.coins);
        manager->setSecondAmount(3);
        answered = true;
        answer = c.typed ? c.typed : "";
        // A null typed means the "All" button, so the text is left empty and this flag carries the
        // answer.
        answerAll = c.typed == nullptr;
        const ItemContainer container = containerOf(c.source);
        // Sets the flags directly instead of clicking with Shift, so these rows test the drop of
        // several slots and not the way they were gathered.
        for (const int32_t k : c.alsoSelected) manager->slotOf(container, k)->selected = 1;
        sent.clear();
        refusals.clear();
        // Rows next to each other press the same slot, belt slot 0 for instance, while the test
        // clock stands still. Clearing the drag state keeps one row's press from being remembered
        // in the next.
        resetDragState();

        DragItem* item = sourceItem(c.source, c.slot);
        const GwPoint from = centreOf(*item);
        drag(from, pointOf(c.target, from));
        EXPECT_EQ(sent, c.expected);
        // An ASSERT, because the text check that follows reads refusals[0] and needs the entry to
        // exist.
        ASSERT_EQ(refusals.size(), c.refused ? 1u : 0u);
        if (c.refused) {
            EXPECT_EQ(refusals[0], "You can't do that with your hands full!");
        }
        // The selection must be gone after each row's drop, including those that were refused or
        // not taken. Keeping it is tested apart, with Shift held.
        EXPECT_EQ(selectedIn(container), 0);
        EXPECT_EQ(item->selected, 0);
        EXPECT_EQ(g_DragState.dragSource, nullptr);
        // No drop target may stay remembered either, or a later release could act on it.
        EXPECT_FALSE(g_DragState.headingDrop.has_value());
    }
}

// The bank has a prompt of its own: bankCoins is called and askCoins is not, so asked stays 0
// after the first drag.
TEST_F(ContainerDropTest, CoinsOnTheBankOpenItsPromptAndAnUnansweredPromptSendsNothing) {
    build();
    manager->setCoinAmount(80);
    const GwPoint coins = centreOf(*sackDialogOf(*manager)->coinsItem);
    drag(coins, pointOf(Target::bank, coins));
    EXPECT_EQ(bankPrompts, 1);
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(sent.empty());

    // askCoins now returns false. The prompt is counted, but no take text may follow.
    answered = false;
    drag(coins, pointOf(Target::right, coins));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(sent.empty());
    // Both hands full: no hand for the coins, no prompt.
    left->setItem(kHeld);
    right->setItem(kHeld);
    answered = true;
    answer = "5";
    drag(coins, pointOf(Target::ground, coins));
    // Still 1 from the drag before, which shows that full hands end the coin move ahead of the
    // prompt. The look at the ground is sent all the same.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(sent, Sent({"*look g\r"}));
}

// The ground window goes while the prompt runs: the coins stay in the sack.
// The sack window itself closing meanwhile frees nothing under the drop.
TEST_F(ContainerDropTest, AWindowClosedWhileTheCoinPromptRunsIsNotDroppedOn) {
    build();
    manager->setCoinAmount(80);
    answer = "5";
    // Taken before the drag, since the handle in the manager no longer has it once the callback
    // has closed the window. The shell itself lives on in targets; only its registration ends.
    GwShell* ground = manager->groundDialog.shell;
    duringPrompt = [&] {
        manager->windowClosing(ground);
        manager->groundDialog.close();
    };
    const GwPoint coins = centreOf(*sackDialogOf(*manager)->coinsItem);
    drag(coins, pointOf(Target::ground, coins));
    EXPECT_EQ(asked, 1);
    // With the target gone there is no take text, although "5" was answered; only the look at the
    // ground remains.
    EXPECT_EQ(sent, Sent({"*look g\r"}));

    sent.clear();
    // Now the source's window closes in the middle of the drop. The counter is still open, so the
    // whole move must go through even though the coins item's own dialog is closing.
    duringPrompt = [&] { sackDialogOf(*manager)->close(); };
    drag(coins, pointOf(Target::counter, coins));
    EXPECT_EQ(sent, Sent({"take 5 coins from sack\r", "*RTC\r", "*look c\r"}));
    EXPECT_FALSE(manager->sackDialog);
    // Frees whatever still waits for the end of a pass. The coins item goes with the sack's
    // window, so a lastClickedItem that still named it would point at freed memory.
    theEventMgr()->RunPassEndDeletions();
    EXPECT_EQ(g_DragState.lastClickedItem, nullptr);
}

TEST_F(ContainerDropTest, TwoClicksWithinTheDoubleClickTimeDescribeTheSlot) {
    build();
    fillAll();
    // Asked from the platform, because the rows test the exact edge of this time and a fixed
    // number would not match each setting.
    const uint32_t doubleClick = platform::GetDoubleClickTime();
    struct Case {
        const char* name;
        Source source;
        int32_t slot;
        // Milliseconds added to the test clock between the two clicks. The limit itself is too
        // late: with a double-click time of 500, 499 makes a pair and 500 does not.
        uint32_t between;
        Sent expected;
    };
    // The numbers sent count from 0 within each container; they are not positions in the manager's
    // overall slot list.
    const Case cases[] = {
        {"belt", Source::belt, 3, 0, {"*DESCRIBE BELT 3\r"}},
        {"pouch", Source::pouch, 0, doubleClick - 1, {"*DESCRIBE POUCH 0\r"}},
        {"locker", Source::locker, 19, 10, {"*DESCRIBE LOCKER 19\r"}},
        {"brewery", Source::brewery, 9, 10, {"*DESCRIBE BREW 9\r"}},
        {"sack", Source::sack, 29, 10, {"*DESCRIBE SACK 29\r"}},
        {"past the time", Source::belt, 3, doubleClick, {}},
        {"the sack's coins have no slot number", Source::sackCoins, 0, 10, {}},
        {"nor its second amount", Source::sackSecondAmount, 0, 10, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetDragState();
        sent.clear();
        const GwPoint at = centreOf(*sourceItem(c.source, c.slot));
        clickMouse(at.x, at.y);
        runApplicationPasses(1);
        // Time passes only through the test clock, so the outcome does not depend on how fast the
        // machine runs the passes.
        advanceToolkitTestClock(c.between);
        clickMouse(at.x, at.y);
        runApplicationPasses(1);
        EXPECT_EQ(sent, c.expected);
        // A third click within the time starts a new pair.
        sent.clear();
        clickMouse(at.x, at.y);
        runApplicationPasses(1);
        // A finished pair is forgotten, so a third click must send nothing. Rows that expect no
        // text are let off: in the row past the time, the third click comes 0 ms after the second
        // and forms a new pair with it.
        EXPECT_TRUE(sent.empty() || c.expected.empty()) << sent.size();
        EXPECT_EQ(selectedIn(containerOf(c.source)), 0);
    }
    // Offline: nothing, and the memory is cleared all the same.
    game.connection.reset();
    // Starts without a remembered click, so the two that follow are a pair of their own. Both are
    // queued before the single pass, with no time between them.
    resetDragState();
    const GwPoint at = centreOf(*sourceItem(Source::belt, 1));
    clickMouse(at.x, at.y);
    clickMouse(at.x, at.y);
    runApplicationPasses(1);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(g_DragState.lastClickedItem, nullptr);
}

// The server empties the carried slot: the drop lands nowhere and sends nothing.
TEST_F(ContainerDropTest, ASourceEmptiedWhileCarriedDropsNothing) {
    build();
    fillAll();
    // Released over no item: only the pouch tells that both hands are full.
    left->setItem(kHeld);
    // Full hands make the outcome visible: a drop that still went ahead with the emptied slot
    // would meet the refusal path, and the number of refusals tells the containers apart.
    right->setItem(kHeld);
    for (const Source source : {Source::belt, Source::sack, Source::locker, Source::pouch}) {
        SCOPED_TRACE(int(source));
        sent.clear();
        refusals.clear();
        ContainerItem* slot = manager->slotOf(containerOf(source), 2);
        const GwPoint from = centreOf(*slot);
        const GwPoint to = pointOf(Target::pouch, from);
        pressMouse(from.x, from.y);
        runApplicationPasses(1);
        // The way to the target is made in two moves, so the drag is already under way when the
        // slot is emptied and the last move happens with nothing left to carry.
        moveMouse(to.x - 20, to.y);
        runApplicationPasses(1);
        manager->setItem(containerOf(source), 2, kNoItem);
        moveMouse(to.x, to.y);
        runApplicationPasses(1);
        releaseMouse(to.x, to.y);
        runApplicationPasses(1);
        EXPECT_TRUE(sent.empty());
        // The pouch's one refusal contrasts with the drop table, where a pouch item still being
        // carried onto the sack with full hands gives none.
        EXPECT_EQ(refusals.size(), source == Source::pouch ? 1u : 0u);
        EXPECT_EQ(slot->selected, 0);
        EXPECT_EQ(g_DragState.dragSource, nullptr);
    }
}

// A missed drop with Shift held keeps the gathered slots for the next drop.
TEST_F(ContainerDropTest, ExtendedSelectionsSurviveAMissedDrop) {
    build();
    fillAll();
    // Slot 4 is flagged directly and slot 1 is added by the Shift press, which makes the two
    // selected slots counted after the missed drop.
    manager->slotOf(ItemContainer::belt, 4)->selected = 1;
    const GwPoint from = centreOf(*manager->slotOf(ItemContainer::belt, 1));
    drag(from, pointOf(Target::bank, from), apptest::kShift);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(selectedIn(ItemContainer::belt), 2);
    // The drag state is not reset between the drags, because what survives is the point here.
    // Pressing slot 1 again with Shift keeps it selected, and both slots go, the lower number
    // first.
    drag(from, pointOf(Target::sack, from), apptest::kShift);
    EXPECT_EQ(sent, Sent({"*BTR 1\r", "*RTS\r", "*BTR 4\r", "*RTS\r"}));
    EXPECT_EQ(selectedIn(ItemContainer::belt), 0);
}

// Creatures buy what the belt, pouch and sack give them; the shop sells to
// the selected merchant; the locker and the brewery give creatures nothing.
TEST_F(ContainerDropTest, CreaturesAndTheShopTakeItemsByTheirRowNumbers) {
    build();
    fillAll();
    auto panel = std::make_unique<GwPlainShell>();
    auto* table = new creatureTable(48);
    panel->AddChild(table);
    panel->Popup(350, 236);
    // Makes the table known to the drop code by a plain pointer. It must be withdrawn before the
    // panel that holds the table is destroyed, as the end of this test does.
    setCreatureList(table);
    // Four creatures on the map, shown as rows.
    for (int32_t c = 0; c < 4; ++c) table->row(c).live.hex = 10 + c;
    // Laid out after the entries are filled in, since the drops below aim at the centres of the
    // rows and these need their places.
    table->layoutCreatureRows();
    const char merchant[] = "Trader";
    // std::end of the array lies past its terminating null, so the null is copied along and ends
    // the name.
    std::copy(std::begin(merchant), std::end(merchant), table->row(2).live.name.begin());
    table->selectCreatureName(merchant);
    runApplicationPasses(1);
    // The shop row below depends on this: the merchant has to be found in row 2 for "*SELLR 2" to
    // be the right text.
    ASSERT_EQ(table->findSelectedCreature(), 2);
    struct Case {
        const char* name;
        Source source;
        int32_t slot;
        int32_t row;  // -1: the shop
        Sent expected;
    };
    // A drop on a creature names the row it landed on, while a drop on the shop names the selected
    // merchant's row. In the larger drop table, where no creature list is set up, the same shop
    // drop gives "*SELLR -1".
    const Case cases[] = {
        {"belt to creature 3", Source::belt, 1, 3, {"*BTR 1\r", "*SELLR 3\r"}},
        {"pouch to creature 0", Source::pouch, 2, 0, {"*PTR 2\r", "*SELLR 0\r"}},
        {"sack to creature 1", Source::sack, 4, 1, {"*STR 4\r", "*SELLR 1\r"}},
        {"sack to the shop", Source::sack, 4, -1, {"*STR 4\r", "*SELLR 2\r"}},
        {"locker to a creature", Source::locker, 0, 3, {}},
        {"brewery to a creature", Source::brewery, 0, 3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sent.clear();
        resetDragState();
        DragItem* item = sourceItem(c.source, c.slot);
        const GwPoint from = centreOf(*item);
        drag(from, c.row < 0 ? pointOf(Target::shop, from) : centreOf(table->row(c.row)));
        EXPECT_EQ(sent, c.expected);
        EXPECT_EQ(selectedIn(containerOf(c.source)), 0);
    }
    // Coins to a creature: taken into the hand, then sold.
    manager->setCoinAmount(30);
    // The amount goes only into the take text; the 1 in "*SELLR 1" is again the row of the
    // creature.
    answer = "12";
    sent.clear();
    const GwPoint coins = centreOf(*sackDialogOf(*manager)->coinsItem);
    drag(coins, centreOf(table->row(1)));
    EXPECT_EQ(sent, Sent({"take 12 coins from sack\r", "*SELLR 1\r"}));
    // The list is taken back before the panel goes, so the drop code never holds a pointer to a
    // destroyed table.
    setCreatureList(nullptr);
    panel.reset();
}

// The quester's window opens over everything while an item is carried: the
// sack's slots and coins are offered to the selected creature; the belt's
// are not taken there, and only full hands are told so.
TEST_F(ContainerDropTest, TheQuesterWindowIsOfferedTheSacksItems) {
    build();
    struct Case {
        const char* name;
        Source source;
        int32_t slot;
        Sent expected;
        uint16_t held;  // in both hands
        size_t refusals;
    };
    // With no creature selected the number in "*BUY -1 0" is -1. A sack slot passes through the
    // hand first; the coins are offered directly, without a take text.
    const Case cases[] = {
        {"a sack slot", Source::sack, 4, {"*STR 4\r", "*BUY -1 0\r"}, kFree, 0},
        {"the sack's coins", Source::sackCoins, 0, {"*BUY -1 0\r"}, kFree, 0},
        {"a belt slot", Source::belt, 1, {}, kFree, 0},
        {"a belt slot, hands full", Source::belt, 1, {}, kHeld, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fillAll();
        left->setItem(c.held);
        right->setItem(c.held);
        manager->setCoinAmount(40);
        sent.clear();
        refusals.clear();
        resetDragState();
        DragItem* item = sourceItem(c.source, c.slot);
        const GwPoint from = centreOf(*item);
        // Pressed before the quester's window exists, because that window may cover the slot once
        // it is open. The drag then has to find a target that was not there when it began.
        pressMouse(from.x, from.y);
        runApplicationPasses(1);
        auto* quester = new QuesterShell(1, 10005, 0, "Have you something for me?", "Farewell");
        setQuesterDialog(quester);
        quester->showConversation();
        runApplicationPasses(1);
        // Worked out from where the shell really opened, so the test does not rely on a fixed
        // place for this window.
        const GwPoint over{int16_t(quester->shell->WindowX() + 60), int16_t(quester->shell->WindowY() + 60)};
        moveMouse(over.x, over.y);
        runApplicationPasses(1);
        releaseMouse(over.x, over.y);
        runApplicationPasses(1);
        EXPECT_EQ(sent, c.expected);
        EXPECT_EQ(refusals.size(), c.refusals);
        // The test ends the window through its own close() and does not delete it. After the
        // passes the pointer must not be used, so the check asks questerDialog() instead.
        quester->close();
        runApplicationPasses(2);
        EXPECT_EQ(questerDialog(), nullptr);
    }
}

// The coins' own box at (100, 100): the amount typed, then Enter ("Ok"), or "All".
TEST_F(ContainerDropTest, TheCoinBoxTakesTheTypedAmountOrAll) {
    build();
    // Removes the fixture's answer, so the drop opens its real box. Nothing needs to be put back
    // here, as TearDown() resets the links.
    containerDropLinks().askCoins = nullptr;
    struct Case {
        const char* answer;  // "all": the All button
        Sent sent;
    };
    const Case cases[] = {
        {"42", {"take 42 coins from sack\r", "*RTC\r", "*look c\r"}},
        {"all", {"take 500 coins from sack\r", "*RTC\r", "*look c\r"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        manager->setCoinAmount(500);
        sent.clear();
        // Held as a string so that the comparisons with "all" below compare the text and not two
        // pointers.
        const std::string answer = c.answer;
        int32_t promptPasses = 0;
        GwPoint all{0, 0};
        // The box is modal, so the drag() below does not return while it is open and the test
        // cannot type after it. This work procedure runs in the passes the box makes and answers
        // it from within.
        apptest::FunctionWorkProc typing([&] {
            // Passes without an open prompt are not counted, so the numbers below are counted from
            // the moment the box is up, whatever the drag took before that.
            if (ModalPromptScope::depth() == 0) return;
            ++promptPasses;
            // A way out: if the earlier answer did not close the box, Enter on pass 40 ends it,
            // and the test fails on its texts instead of waiting without end.
            if (promptPasses == 40) typeChar(13, 0x1C);
            // The button's centre is found on pass 2, pressed on pass 3 and released on pass 4, so
            // that the button sees the press and the release in separate passes.
            if (promptPasses == 3 && answer == "all") pressMouse(all.x, all.y);
            if (promptPasses == 4 && answer == "all") releaseMouse(all.x, all.y);
            if (promptPasses != 2) return;
            auto* box = dynamic_cast<GwTitleShell*>(ActiveClientShell());
            ASSERT_NE(box, nullptr);
            EXPECT_STREQ(box->title, "How many ?");
            EXPECT_EQ(box->WindowX(), 100);
            EXPECT_EQ(box->WindowY(), 100);
            if (answer == "all") {
                GwPushButton* button = gametest::findButton(box, "All");
                ASSERT_NE(button, nullptr);
                // The button's rectangle is in the coordinates of its port, so that port must be
                // the current one before LocalToGlobal() turns the corners into screen
                // coordinates.
                button->SelectPort();
                GwRect r = button->rect;
                r.LocalToGlobal();
                all = GwPoint{int16_t((r.left + r.right) / 2), int16_t((r.top + r.bottom) / 2)};
                return;
            }
            // For "42" this queues the two digits and then Enter, all in one pass; the box takes
            // them in that order.
            for (char ch : answer) typeChar(uint16_t(ch), 0x02);
            typeChar(13, 0x1C);
        });
        theEventMgr()->AddWorkProc(&typing);
        const GwPoint coins = centreOf(*sackDialogOf(*manager)->coinsItem);
        drag(coins, pointOf(Target::counter, coins));
        // The manager was given the address of a local object, so it must be taken out before this
        // round of the loop ends and typing is destroyed.
        theEventMgr()->RemoveWorkProc(&typing);
        EXPECT_EQ(sent, c.sent);
        // Back to zero, which shows that the box has left its modal state and the next round
        // starts counting from a closed prompt.
        EXPECT_EQ(ModalPromptScope::depth(), 0);
    }
}

}  // namespace
