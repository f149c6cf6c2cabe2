// The item windows with an item size in the running game on its own 1024 x
// 768 screen: each reopens exactly at a saved place that fits only at its
// smaller size.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/app/preferences_dialog.h"
#include "game/core/preferences.h"
#include "game/items/container_dialogs.h"
#include "game/items/ground_lists.h"
#include "game/items/inventory_manager.h"
#include "tests/game/wired/wired_game.h"
#include "toolkit/choice_boxes.h"
#include "toolkit/window.h"
#include "tools/data_maker/item_pictures.h"
#include "tools/test_server/item_responder.h"
#include "tools/test_server/map_world.h"

namespace {

using gametest::Letters;
using wiredtest::sent;

class ItemWindowPlacesTest : public wiredtest::WiredGameTest {
protected:
    ItemWindowPlacesTest() {
        screenWidth = 1024;
        screenHeight = 768;
    }

    // The window's rect on the screen, frame and title bar included.
    static GwRect windowRect(GwShell* shell) {
        const int32_t left = shell->WindowX(), top = shell->WindowY();
        return GwRect(left, top, left + shell->window->rect.Width() - 1, top + shell->window->rect.Height() - 1);
    }

    // "Options" / "Preferences...": the player picks a Ground Item Size and applies.
    void chooseGroundSize(int32_t choice) {
        int32_t step = 0;
        apptest::FunctionWorkProc player([&] {
            PreferencesDialog* dialog = currentPreferencesDialog();
            if (!dialog || !dialog->shell->IsShown() || step > 1) return;
            GwWidget* target = step++ == 0 ? static_cast<GwWidget*>(dialog->choice("Ground Item Size", choice))
                                           : static_cast<GwWidget*>(dialog->applyButton);
            // Inside the dialog's own loop: the click is queued for its next pass.
            const GwPoint at = screenCentre(target);
            clickMouse(at.x, at.y);
        });
        theEventMgr()->AddWorkProc(&player);
        openPreferencesDialog(*game);
        theEventMgr()->RemoveWorkProc(&player);
        ASSERT_EQ(step, 2);
        ASSERT_EQ(g_Preferences.record.groundItemSize, choice);
        runApplicationPasses(1);
    }
};

// Saved open at the place where its right and bottom edges meet the screen's
// at its smaller size, each window reopens there exactly as the game starts,
// though at the normal size it would not fit.
TEST_F(ItemWindowPlacesTest, EachItemWindowReopensExactlyAtAPlaceThatFitsOnlyAtItsSize) {
    start();
    struct Kind {
        const char* name;
        uint8_t LocalPreferences::*size;
        uint8_t smaller;
        PreferencesPoint LocalPreferences::*place;
        uint8_t LocalPreferences::*open;
        std::function<void(InventoryManager&)> opener;
        std::function<GwShell*(InventoryManager&)> shell;
    };
    const Kind kinds[] = {
        {"sack", &LocalPreferences::sackItemSize, 1, &LocalPreferences::sackDialog, &LocalPreferences::sackOpen,
         openSackDialog, [](InventoryManager& m) { return m.sackDialog.shell; }},
        {"pouch", &LocalPreferences::pouchItemSize, 1, &LocalPreferences::pouchDialog, &LocalPreferences::pouchOpen,
         openPouchDialog, [](InventoryManager& m) { return m.pouchDialog.shell; }},
        {"belt", &LocalPreferences::beltItemSize, 2, &LocalPreferences::beltDialog, &LocalPreferences::beltOpen,
         openBeltDialog, [](InventoryManager& m) { return m.beltDialog.shell; }},
        {"locker", &LocalPreferences::lockerItemSize, 2, &LocalPreferences::lockerDialog, &LocalPreferences::lockerOpen,
         openLockerDialog, [](InventoryManager& m) { return m.lockerDialog.shell; }},
        {"ground list", &LocalPreferences::groundItemSize, 1, &LocalPreferences::groundDialog,
         &LocalPreferences::groundOpen, openGroundDialog, [](InventoryManager& m) { return m.groundDialog.shell; }},
        {"counter list", &LocalPreferences::groundItemSize, 2, &LocalPreferences::counterDialog,
         &LocalPreferences::counterOpen, openCounterDialog, [](InventoryManager& m) { return m.counterDialog.shell; }},
    };
    LocalPreferences& record = g_Preferences.record;
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        // The window's size at each item size, opened where it fits either way.
        const auto sizeAt = [&](uint8_t size) {
            record.*k.size = size;
            record.*k.place = PreferencesPoint{0, 20};
            k.opener(items());
            GwShell* shell = k.shell(items());
            const GwRect r = shell && shell->window ? windowRect(shell) : GwRect();
            closeContainerDialogs(items());
            runApplicationPasses(1);
            return r;
        };
        // The normal size last: the slots are left at it, as a new game has them.
        const GwRect smaller = sizeAt(k.smaller);
        const GwRect normal = sizeAt(0);
        ASSERT_GT(smaller.Width(), 0);
        const PreferencesPoint saved{int16_t(screenWidth - smaller.Width()), int16_t(screenHeight - smaller.Height())};
        ASSERT_GT(saved.x + normal.Width(), screenWidth) << "the place fits only the smaller window";

        record.*k.size = k.smaller;
        record.*k.place = saved;
        record.*k.open = 1;
        reopenContainerDialogs(items());
        runApplicationPasses(1);
        GwShell* shell = k.shell(items());
        ASSERT_NE(shell, nullptr);
        ASSERT_NE(shell->window, nullptr);
        const GwRect shown = windowRect(shell);
        EXPECT_EQ(shown.left, saved.x);
        EXPECT_EQ(shown.top, saved.y);
        EXPECT_EQ(shown.right, screenWidth - 1);
        EXPECT_EQ(shown.bottom, screenHeight - 1);
        // Closed as the game ends: the place it stood at is the one saved.
        closeContainerDialogs(items());
        runApplicationPasses(1);
        EXPECT_EQ((record.*k.place).x, saved.x);
        EXPECT_EQ((record.*k.place).y, saved.y);
        record.*k.open = 0;
    }
}

}  // namespace
