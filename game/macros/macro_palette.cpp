/*
 * Shows one macro group as a row of buttons and turns a click into its macro's action.
 * MacroPalette::showGroup loads each slot's macro number, picture and state into a MacroButton,
 * whose HandleEvent looks the macro up again in g_MacroStore and runs a client command, sends a
 * command to the server, or passes the text to the command line. Macros that need a target are
 * noted in the store's selectedMacro or armedMacro, with a cursor to match. The palette enters
 * itself in g_MacroStore.palette, through which the macro dialogs reach it.
 */
#include "game/macros/macro_palette.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "frontend/kernel_globals.h"
#include "frontend/window_proc.h"
#include "game/core/game_state.h"
#include "game/core/preferences.h"
#include "game/core/server_sends.h"
#include "game/playarea/command_line.h"
#include "game/playarea/move_hex.h"
#include "platform/platform.h"
#include "toolkit/event.h"
#include "toolkit/event_mgr.h"
#include "toolkit/geometry_managers.h"
#include "toolkit/gw_font.h"
#include "toolkit/gw_port.h"
#include "toolkit/pixmap.h"
#include "toolkit/popup_list.h"
#include "toolkit/resource_file.h"
#include "toolkit/toolkit_state.h"

namespace {

// Flags of a discipline record that make its macro wait for a target.
constexpr uint32_t kDisciplinePath = 0x04;
constexpr uint32_t kDisciplineTarget = 0x08;
// In the second flag word: the target is a creature or party member.
constexpr uint32_t kDisciplineSelects = 0x02;
// Macro discipline numbers from here on refer to the discipline table, less this base: 300 looks
// up entry 44.
constexpr uint32_t kFirstAdvancedDiscipline = 256;

int32_t dobsSection() {
    GwResourceFile* archive = g_Toolkit.gameResources;
    return archive ? archive->FindSection("DOBS") : -1;
}

GwFont* smallFont() { return gameSmallFont(); }

bool validMacro(int32_t index) { return index >= 0 && index < HalvCharacter::kMacros; }

void releaseGrabOf(GwWidget* widget) {
    if (GwEventMgr* manager = theEventMgr()) manager->RemoveGrabsOf(widget);
}

}  // namespace

std::string macroFieldText(const char* field, size_t capacity) {
    // The field may be filled to its last byte with no terminator, so the length is bounded by its
    // capacity.
    return std::string(field, strnlen(field, capacity));
}

// Gives the section that holds both the picture and its pressed twin, or -1. From dbtnFrom on
// "DBTN" is tried first, with "DOBS" as the fallback: with 3000, picture 3000 may come from
// either, 2998 only from "DOBS". The limit of 0xFFFF keeps picture + 1 from wrapping to 0 in 16
// bits.
int32_t macroButtonSection(int32_t picture, int32_t dbtnFrom) {
    GwResourceFile* archive = g_Toolkit.gameResources;
    // Both the picture and its pressed twin must be item numbers.
    if (!archive || picture < 0 || picture >= 0xFFFF) return -1;
    const auto has = [archive, picture](int32_t section) {
        return section >= 0 && archive->ItemSize(uint16_t(picture), section) > 0 &&
               archive->ItemSize(uint16_t(picture + 1), section) > 0;
    };
    if (picture >= dbtnFrom) {
        const int32_t buttons = archive->FindSection("DBTN");
        if (has(buttons)) return buttons;
    }
    const int32_t objects = archive->FindSection("DOBS");
    return has(objects) ? objects : -1;
}

void showMacroCursor(const char* name) {
    // A null name brings back the arrow. The global is set before the message goes out, as the
    // message itself carries no cursor.
    g_CurrentCursor = name ? platform::LoadCursor(nullptr, name) : platform::LoadCursor(nullptr, platform::IDC_ARROW);
    if (g_MainWindow) platform::SendMessage(g_MainWindow, WM_KERNELSETCURSOR, 0, 0);
}

// The table decides first; other pictures go by number and path flag. 2790 gives "fire" and mode
// 1, 2600 without a path gives "spell" and mode 10, and 2503 without a path gives "path" and
// leaves the target mode alone. A cursor name is set in every case.
void chooseTargetCursor(const char*& cursorName, uint32_t picture, uint32_t pathFlag) {
    struct Entry {
        uint32_t picture;
        const char* cursor;
        int8_t mode;  // -1 leaves the target mode as it is
    };
    static constexpr Entry kTable[] = {
        {2784, "touch", 11},   {2788, "ice", 2},       {2790, "fire", 1},      {2772, "blast", 5},
        {2501, "target", -1},  {2511, "door", 15},     {2513, "door", 15},     {2676, "atkspell", 11},
        {2722, "earth", 8},    {2724, "acid", 9},      {2726, "dark", 6},      {2728, "light", 7},
        {2738, "lightng", 3},  {2740, "icebrth", 14},  {2742, "firebrth", 13}, {2744, "firestrm", 4},
    };
    int8_t mode = -1;
    const Entry* found = nullptr;
    for (const Entry& entry : kTable)
        if (entry.picture == picture) found = &entry;
    if (found) {
        cursorName = found->cursor;
        mode = found->mode;
        // The touch macros clear what the advisor's target board said.
        if (picture == 2784)
            if (HalvrenGameState* app = runningGame(); app && app->hooks.setAdviceText) app->hooks.setAdviceText(7, " ");
    } else if (picture >= 2560) {
        cursorName = "spell";
        mode = pathFlag ? 11 : 10;
    } else {
        cursorName = "path";
        if (pathFlag) mode = 12;
    }
    // Mode -1 means that only the cursor changes, as for picture 2501.
    if (mode >= 0) g_MapTargeting.targetMode = mode;
}

// --- MacroButton -----------------------------------------------------------------

MacroButton::MacroButton(MacroPalette* palette)
    : GwWidget(0, 0),
      GwDrawnButton(g_Toolkit.gameResources, dobsSection(), MacroGroup::kEmptyPicture, nullptr),
      palette(palette) {
    SetToolTipText(GwFontText(""));
}

void MacroButton::redraw() {
    if (!IsShowing()) return;
    // Called from outside a paint pass, so the button's own port is made current first. A hidden
    // button draws nothing.
    const PortScope scope(this);
    Draw(rect);
}

void MacroButton::Draw(GwRect area) {
    GwDrawnButton::Draw(area);
    if (!greyed) return;
    // The grey pattern goes over the finished image and leaves a border of one pixel free.
    GwRect inset = rect;
    inset.left = int16_t(inset.left + 1);
    inset.top = int16_t(inset.top + 1);
    inset.right = int16_t(inset.right - 1);
    inset.bottom = int16_t(inset.bottom - 1);
    // A very small button can turn the inset inside out: a width from 10 to 11 becomes 11 to 10,
    // and nothing is erased.
    if (inset.right >= inset.left && inset.bottom >= inset.top) inset.Erase(3);
}

int32_t MacroButton::HandleEvent(GwEvent* event) {
    if (!event) return 1;
    // The preference picks the moment a macro runs: on the press, or else on the release.
    const bool downClick = g_Preferences.record.macroDownClick != 0;
    // On release the press must have begun on this button and the pointer
    // still be over it; a press that left the button runs nothing.
    const bool trigger = event->IsButton() && (downClick ? event->Button1Pressed() != 0
                                                          : event->Button1Released() && armed && selected);
    // Events that don't trigger, and clicks on an insensitive or empty slot, get only the ordinary
    // button handling.
    if (!trigger || !sensitive || !validMacro(macroIndex)) return GwButton::HandleEvent(event);

    HalvCharacter& store = g_MacroStore;
    const int16_t index = macroIndex;
    const MacroRecord& macro = store.macros[size_t(index)];
    // One byte longer than the field and copied with a length limit, so a command that fills its
    // field still ends in a zero.
    char command[sizeof macro.command + 1];
    std::snprintf(command, sizeof command, "%.*s", int(sizeof macro.command), macro.command);

    if (isClientMacroCommand(command)) {
        // The button finishes its own handling before the command runs, and nothing of the button
        // is used after it.
        const int32_t result = GwButton::HandleEvent(event);
        runClientMacroCommand(command);
        return result;
    }

    HalvrenGameState* game = store.context.game;
    if (macro.discid >= kFirstAdvancedDiscipline && game) {
        if (const DisciplineRecord* discipline = game->tables.findDiscipline(macro.discid - kFirstAdvancedDiscipline)) {
            const uint32_t flags = discipline->flags;
            // A discipline that needs neither path nor target has nothing to wait for and is sent
            // at once. The others go on below.
            if (!(flags & (kDisciplinePath | kDisciplineTarget))) {
                // Straight to the server, then greyed until it has recharged;
                // a recharge that never comes has no business greying it.
                if (sendCommand(game, command) == SendResult::Refused) return GwButton::HandleEvent(event);
                disableDisciplineMacro(macro.discid);
                startDisciplineRecharge(macro);
                // This branch does not go through GwButton::HandleEvent after a successful send,
                // so the mouse grab and the pressed state are ended by hand.
                releaseGrabOf(this);
                armed = 0;
                selected = 1;
                redraw();
                return 0;
            }
            // Only notes which macro waits for its target and does not return: the macro's own
            // target flag, or else the command line, still decides what follows. A discipline that
            // selects its target replaces an armed macro; the others arm this one and show the
            // touch cursor.
            if (flags & kDisciplineTarget) {
                if (discipline->secondFlags & kDisciplineSelects) {
                    store.selectedMacro = index;
                    if (store.armedMacro != -1) {
                        showMacroCursor(nullptr);
                        store.armedMacro = -1;
                    }
                } else {
                    store.armedMacro = index;
                    showMacroCursor("touch");
                }
            }
        }
    }

    if (macro.target) {
        // Lifts the other buttons first, so that only this one is left looking selected.
        if (palette) palette->releaseButtons();
        // If the discipline step above has just armed this macro, it must stay armed and keep its
        // cursor. Otherwise it becomes the selected macro and an older armed one is dropped.
        if (store.armedMacro != index) {
            store.selectedMacro = index;
            if (store.armedMacro != -1) {
                showMacroCursor(nullptr);
                store.armedMacro = -1;
            }
        }
        const int32_t result = GwButton::HandleEvent(event);
        // Set after the base handling, which may have lifted the button, so that the chosen macro
        // stays visibly selected.
        selected = 1;
        redraw();
        // The macro has already run on the press, so the button need not hold the mouse until the
        // release.
        if (downClick) {
            releaseGrabOf(this);
            armed = 0;
        }
        return result;
    }

    {
        // The line sent may close its window and make another port current;
        // the press goes on in the button's.
        const PortScope scope;
        if (HalvCommandLine* line = commandLine()) {
            line->switchMode(kCommandMode);
            line->appendWord(command);
            // With auto return the line is sent now. Without it the text stays in the command
            // line, and the cursor set below asks for the target.
            if (macro.ret) line->sendLine(0);
        }
        if (!macro.ret) {
            const char* cursor = nullptr;
            chooseTargetCursor(cursor, macro.icon, macro.path);
            showMacroCursor(cursor);
        }
    }
    return GwButton::HandleEvent(event);
}

// --- MacroPalette ----------------------------------------------------------------

MacroPalette::MacroPalette() : GwComposite(uint16_t(kWidth), uint16_t(kHeight)) {
    GwResourceFile* archive = g_Toolkit.gameResources;
    const int32_t objects = dobsSection();
    // The background is optional: without the archive, the section or the item, the palette is
    // built without one.
    if (archive && objects >= 0 && archive->ItemSize(kMacroPaletteBackground, objects) > 0)
        SetBackground(new PixMap(archive, objects, kMacroPaletteBackground));

    buttonRow = new GwRowColumn();
    buttonRow->SetOrientation(1);
    buttonRow->SetSpacing(10);

    prevButton = new GwDrawnButton(archive, objects, kMacroPrevGroupPicture,
                                   new GwGenericCallBack([] { g_MacroStore.prevGroup(); }));
    nextButton = new GwDrawnButton(archive, objects, kMacroNextGroupPicture,
                                   new GwGenericCallBack([] { g_MacroStore.nextGroup(); }));
    prevButton->MoveTo(77, 8);
    nextButton->MoveTo(103, 8);
    prevButton->EnableToolTip(kMacroPrevGroupHelp);
    prevButton->SetToolTip(archive, uint16_t(kMacroPrevGroupHelp));
    nextButton->EnableToolTip(kMacroNextGroupHelp);
    nextButton->SetToolTip(archive, uint16_t(kMacroNextGroupHelp));

    groupList = new GwPopup(0, 62, 32);
    groupList->MoveTo(10, 3);
    groupList->SetBackColor(105);

    AddChild(buttonRow);
    AddChild(groupList);
    AddChild(prevButton);
    AddChild(nextButton);

    for (MacroButton*& button : buttons) {
        button = new MacroButton(this);
        buttonRow->AddChild(button);
    }
    buttonRow->Layout();
    buttonRow->MoveTo(130, 0);

    // Registered at the very end, when the buttons and the group list that others reach through
    // this pointer exist.
    g_MacroStore.palette = this;
}

MacroPalette::~MacroPalette() {
    // Another palette may have registered since; its entry is left alone.
    if (g_MacroStore.palette == this) g_MacroStore.palette = nullptr;
}

// Loads the group into the buttons slot by slot, setting each state anew so that nothing of the
// former group stays.
void MacroPalette::showGroup(MacroGroup& group) {
    const HalvCharacter& store = g_MacroStore;
    const int32_t objects = dobsSection();
    bool selectedShown = false;
    // The buttons redraw themselves as they change, in the palette's port.
    PortScope scope(IsShowing() ? this : nullptr);
    for (int32_t slot = 0; slot < kButtons; ++slot) {
        MacroButton* button = buttons[size_t(slot)];
        const int32_t index = group.macroIndex[size_t(slot)];
        if (!validMacro(index)) {
            button->LoadImages(nullptr, objects, MacroGroup::kEmptyPicture);
            button->SetSensitive(0);
            button->greyed = 1;
            button->SetToolTipText(GwFontText("Empty"));
            // With -1 and no sensitivity, HandleEvent finds no macro to run in an empty slot.
            button->macroIndex = -1;
            button->Deselect();
            continue;
        }
        const MacroRecord& macro = store.macros[size_t(index)];
        const std::string name = macroFieldText(macro.name, sizeof macro.name);
        button->SetToolTipText(GwFontText(name.empty() ? "<empty>" : name.c_str()));
        button->greyed = macro.disabled ? 1 : 0;
        button->SetSensitive(macro.disabled ? 0 : 1);

        // A reference into the group: a picture that neither section holds is replaced by the
        // empty one in the group itself, not just on the button.
        int32_t& picture = group.macroPic[size_t(slot)];
        // The limit of 0 lets "DBTN" be tried first for every picture.
        int32_t section = macroButtonSection(picture, 0);
        if (section < 0) {
            picture = MacroGroup::kEmptyPicture;
            section = objects;
        }
        button->LoadImages(nullptr, section, uint16_t(picture));

        // One macro standing in two slots is drawn selected only once.
        if (index == store.selectedMacro && !selectedShown) {
            selectedShown = true;
            button->Select();
        } else {
            button->Deselect();
        }
        button->macroIndex = int16_t(index);
        button->EnableToolTip(kMacroButtonHelp);
    }
    // Goes by shownGroupNumber, not by the group passed in, so callers set that number first.
    groupList->SelectIndex(shownGroupNumber);
    buttonRow->Layout();
    if (buttonRow->IsShowing()) {
        scope.Select(buttonRow);
        buttonRow->Draw(nullRect);
    }
}

void MacroPalette::clearSlot(int32_t slot) {
    if (slot < 0 || slot >= kButtons) return;
    MacroButton* button = buttons[size_t(slot)];
    // Set before redraw, because Draw reads it to lay the grey pattern. Without sensitivity a
    // click no longer runs the macro.
    button->greyed = 1;
    button->redraw();
    button->SetSensitive(0);
}

void MacroPalette::restoreSlot(int32_t slot) {
    if (slot < 0 || slot >= kButtons) return;
    MacroButton* button = buttons[size_t(slot)];
    button->greyed = 0;
    button->redraw();
    button->SetSensitive(1);
}

// Lifts the buttons on screen only; the store's selectedMacro and armedMacro stay as they are.
void MacroPalette::releaseButtons() {
    for (MacroButton* button : buttons) {
        button->selected = 0;
        button->redraw();
    }
    if (IsShowing()) {
        const PortScope scope(this);
        Draw(rect);
    }
}

void MacroPalette::chooseGroup() {
    const int32_t entry = chosenGroupEntry();
    HalvCharacter& store = g_MacroStore;
    // No chosen entry, or one beyond the store's groups, changes nothing. Group 0 is accepted even
    // when the count reads 0.
    if (entry < 0 || entry >= std::clamp<int32_t>(store.groupCount, 1, HalvCharacter::kGroups)) return;
    store.currentGroup = int16_t(entry);
    // Updated before showGroup, which sets the list back to this number at its end.
    shownGroupNumber = entry;
    showGroup(store.groups[size_t(entry)]);
}

void MacroPalette::addGroupEntry(const char* label) {
    auto* entry = new GwPopupText(label ? label : "", smallFont());
    entry->SetCallback(new GwObCallBack<MacroPalette>(&MacroPalette::chooseGroup, this));
    // The list is closed before its entries change.
    groupList->CloseList();
    groupList->AddEntry(entry);
    // The first entry added becomes the selection, so a list with entries does not stay without
    // one.
    if (!groupList->selection) groupList->SetSelection(entry);
}

void MacroPalette::addGroupEntries(const MacroGroup* groups, int32_t current, int32_t count) {
    count = std::clamp<int32_t>(count, 0, HalvCharacter::kGroups);
    for (int32_t k = 0; k < count; ++k) {
        const MacroGroup& group = groups[k];
        addGroupEntry(macroFieldText(group.label, sizeof group.label).c_str());
    }
    // Selects only after the entries exist. A count of 0 or less adds none.
    chooseGroupEntry(current);
}

void MacroPalette::chooseGroupEntry(int32_t entry) { groupList->SelectIndex(entry); }

// The entries behind the removed one move up by one, as the groups in the store do, so an entry's
// number goes on matching its group. A number without an entry does nothing.
void MacroPalette::removeGroupEntry(int32_t entry) {
    if (entry < 0) return;
    GwPopupItem* found = nullptr;
    int32_t i = 0;
    ForEachChild(groupList->entries, [&](GwWidget* item) {
        if (i++ == entry) found = static_cast<GwPopupItem*>(item);
    });
    if (!found) return;
    // The list must not keep showing an entry that is gone.
    if (groupList->selection == found) groupList->SetSelection(nullptr);
    groupList->RemoveEntry(found);
    delete found;
}

int32_t MacroPalette::chosenGroupEntry() const {
    const int32_t entry = groupList->SelectedIndex();
    // A selection index outside the entries present is reported as -1, so callers have one value
    // to test for.
    return entry >= 0 && entry < groupList->entries.Count() ? entry : -1;
}
