/*
 * Builds the screen the macro tests work on and takes it down again. SetUp opens the archive
 * before it makes a widget, ties the game to the global macro store, then pops up one shell for
 * the command line and one for the palette. The helpers build on each other: nameMacro fills
 * records, setGroup copies their icons into a group, show brings that group into the palette, and
 * click drives a widget through the mouse. TearDown closes the dialogs first and lets go of the
 * archive only after both shells.
 */
#pragma once
// A running toolkit with the demo archive, the macro palette in a shell of
// its own, a command line, and a recording link: the palette and the macro
// dialogs are driven with real mouse messages.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "frontend/comm_link.h"
#include "frontend/kernel_globals.h"
#include "game/core/game_state.h"
#include "game/app/halvren_app.h"
#include "game/core/preferences.h"
#include "game/core/send_pacing.h"
#include "game/core/server_link.h"
#include "game/core/character_files.h"
#include "game/macros/macro_palette.h"
#include "game/core/macro_store.h"
#include "game/playarea/command_line.h"
#include "game/playarea/move_hex.h"
#include "platform/platform.h"
#include "tests/game/game_test.h"
#include "tests/toolkit/app_fixture.h"
#include "toolkit/event_mgr.h"
#include "toolkit/label_buttons.h"
#include "toolkit/pixmap_cache.h"
#include "toolkit/resource_file.h"
#include "toolkit/shell.h"
#include "toolkit/window.h"

namespace palettetest {

using namespace apptest;

// Clears the record first so that nothing of an earlier macro survives. strncpy stops one byte
// short of each array and adds no terminator when the text fills that space, so the last byte must
// already be zero from the clear. The index is not checked.
inline void nameMacro(int32_t index, const char* name, const char* command, uint32_t icon = 2541) {
    MacroRecord& macro = g_MacroStore.macros[size_t(index)];
    clearMacroRecord(macro);
    std::strncpy(macro.name, name, sizeof macro.name - 1);
    std::strncpy(macro.command, command, sizeof macro.command - 1);
    macro.icon = icon;
    macro.editable = 1;
}

// Slots beyond the list keep macro -1 and the empty picture; the list must not be longer than the
// slot arrays. Icons are copied at the time of the call, so name the macros first: a later
// nameMacro does not change the group's pictures.
inline void setGroup(int32_t k, const char* label, std::initializer_list<int32_t> macros) {
    MacroGroup& group = g_MacroStore.groups[size_t(k)];
    group = MacroGroup{};
    std::strncpy(group.label, label, sizeof group.label - 1);
    group.macroIndex.fill(-1);
    group.macroPic.fill(MacroGroup::kEmptyPicture);
    size_t slot = 0;
    for (const int32_t macro : macros) {
        group.macroIndex[slot] = macro;
        // The range test guards the lookup: -1 has no record and gets 2521, while a macro named
        // with the default icon gets 2541.
        group.macroPic[slot] =
            macro >= 0 && macro < HalvCharacter::kMacros ? int32_t(g_MacroStore.macros[size_t(macro)].icon) : 2521;
        ++slot;
    }
}

using gametest::findButton;
using gametest::text;

class PaletteTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        resetMapTargeting();
        resetCharacterFilesState();
        archive = std::make_unique<GwResourceFile>(kBaseArchive);
        // A failure here leaves SetUp at once and skips the test body, but TearDown still runs,
        // with both shells null.
        ASSERT_TRUE(archive->IsOpen());
        g_Toolkit.gameResources = archive.get();
        goOnline(game);
        g_MacroStore.context.game = &game;
        g_MacroStore.groupCount = 1;
        setGroup(0, "Group 0", {});

        lineShell = std::make_unique<GwPlainShell>();
        line = new HalvCommandLine(lineShell.get(), &game);
        lineShell->AddChild(line);
        lineShell->Popup(0, 300);
        setCommandLine(line);

        shell = std::make_unique<GwPlainShell>();
        palette = new MacroPalette();
        g_MacroStore.context.openStatsWindow = [this] { ++statsOpened; };
        shell->AddChild(palette);
        // Below where the dialogs open.
        shell->Popup(1, 441);
    }
    // The command line is unset before its shell goes, so the global never names a destroyed
    // widget. Deferred deletions run while the archive is still open.
    void TearDown() override {
        closeDialogs();
        shell.reset();
        setCommandLine(nullptr);
        lineShell.reset();
        if (GwEventMgr* manager = theEventMgr()) manager->RunPassEndDeletions();
        ClearPixMapCache();
        g_Toolkit.gameResources = nullptr;
        archive.reset();
        game.connection.reset();
        resetMapTargeting();
        GameTest::TearDown();
    }

    // The palette shows group k of the store.
    void show(int32_t k) {
        palette->addGroupEntries(g_MacroStore.groups.data(), k, g_MacroStore.groupCount);
        g_MacroStore.currentGroup = int16_t(k);
        palette->setShownGroup(k);
        palette->showGroup(g_MacroStore.groups[size_t(k)]);
        runApplicationPasses(1);
    }

    void click(GwWidget* widget) {
        const GwPoint p = screenCentre(widget);
        moveMouse(p.x, p.y);
        pressMouse(p.x, p.y);
        releaseMouse(p.x, p.y);
        runApplicationPasses(2);
    }
    void clickSlot(int32_t slot) { click(palette->buttons[size_t(slot)]); }

    // Every macro dialog still open closes as its Cancel (or the list's Ok) would close it.
    static void closeDialogs() {
        // Buttons are gathered first and invoked afterwards, because closing a dialog can change
        // the window stack during the walk.
        std::vector<GwPushButton*> closers;
        GwPtrList& stack = windowStack();
        if (stack.last) {
            // The list is circular: last->next is the first node, and the walk ends once it has
            // handled last itself.
            for (GwPtrListNode* node = stack.last->next;; node = node->next) {
                auto* window = static_cast<GwWindow*>(node->value);
                if (auto* titled = dynamic_cast<GwTitleShell*>(window->GetClientShell())) {
                    GwPushButton* closer = findButton(titled, "Cancel");
                    if (!closer) closer = findButton(titled, "Ok");
                    if (closer) closers.push_back(closer);
                }
                if (node == stack.last) break;
            }
        }
        for (GwPushButton* closer : closers)
            if (closer->callback) closer->callback->Invoke(closer, nullptr);
        if (GwEventMgr* manager = theEventMgr()) manager->RunPassEndDeletions();
    }
    // The number of titled shells open.
    static int32_t openDialogs() {
        int32_t count = 0;
        GwPtrList& stack = windowStack();
        if (!stack.last) return 0;
        for (GwPtrListNode* node = stack.last->next;; node = node->next) {
            if (dynamic_cast<GwTitleShell*>(static_cast<GwWindow*>(node->value)->GetClientShell())) ++count;
            if (node == stack.last) break;
        }
        return count;
    }

    static const char* cursorName() { return platform::test::CursorName(g_CurrentCursor); }
    static std::vector<platform::test::MessageBoxRecord> boxes() { return platform::test::MessageBoxes(); }

    // Members are destroyed in reverse order, so the shells go before the archive and the game, as
    // in TearDown.
    HalvrenGameState game;
    std::unique_ptr<GwResourceFile> archive;
    std::unique_ptr<GwPlainShell> lineShell;
    HalvCommandLine* line = nullptr;
    std::unique_ptr<GwPlainShell> shell;
    MacroPalette* palette = nullptr;
    int32_t statsOpened = 0;
};

}  // namespace palettetest
