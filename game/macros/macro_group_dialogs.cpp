/*
 * Edits the macro groups behind the palette: twelve slots each, holding a macro number and a
 * button picture. SetMacroGroup works in place on the group array it is given, and its twelve
 * SetMacroButton rows hold the edits of one group, shownGroup, until storeRows writes them back on
 * Ok or before another group is loaded. A palette, where one exists, is brought into step after a
 * switch, a deletion or an Ok. New leads to a naming dialog whose Ok appends a group to the store
 * and opens a fresh group dialog. The SetMacroGroup object is deleted by its own dialog's
 * onDeleted.
 */
#include "game/macros/macro_group_dialogs.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "game/core/game_state.h"
#include "game/core/character_files.h"
#include "game/macros/macro_dialogs.h"
#include "game/macros/macro_palette.h"
#include "game/core/macro_store.h"
#include "toolkit/button.h"
#include "toolkit/gw_font.h"
#include "toolkit/gw_port.h"
#include "toolkit/label.h"
#include "toolkit/label_buttons.h"
#include "toolkit/offscreen.h"
#include "toolkit/pixmap.h"
#include "toolkit/popup_list.h"
#include "toolkit/resource_file.h"
#include "toolkit/shell.h"
#include "toolkit/text_field.h"
#include "toolkit/toolkit_state.h"

namespace {

constexpr int32_t kFirstPicture = 2501;
// Pictures go in pairs, the second being the pressed twin, so the last one that can be chosen is
// 3150 and 3151 is its twin.
constexpr int32_t kLastPicture = 3151;
// The gap in the picture set, and the jump over the pictures that are not buttons.
constexpr int32_t kGapFirst = 2560;
constexpr int32_t kGapLast = 2599;
// The set goes straight from 2812 to 2988, in both directions.
constexpr int32_t kBeforeJump = 2812;
constexpr int32_t kAfterJump = 2988;
// Pictures from here on come from "DBTN" when it has them.
constexpr int32_t kButtonSectionFrom = 3000;
constexpr int32_t kGroupNameLength = 15;

bool validMacro(int32_t index) { return index >= 0 && index < HalvCharacter::kMacros; }

// Counts at least one group, so group 0 stays reachable and the clamps to count - 1 never get a
// negative upper limit.
int32_t groupCount() { return std::clamp<int32_t>(g_MacroStore.groupCount, 1, HalvCharacter::kGroups); }

GwFont* smallFont() { return gameSmallFont(); }

// An entry of a macro chooser: the macro it stands for, by number.
class MacroEntry : public GwPopupText {
public:
    MacroEntry(const char* name, int32_t macro) : GwPopupText(name, smallFont()), macro(macro) {}
    const int32_t macro;
};

// Counts through the entries in list order. A negative index or one past the end gives null.
GwPopupItem* entryAt(GwPopup* popup, int32_t index) {
    GwPopupItem* found = nullptr;
    int32_t i = 0;
    ForEachChild(popup->entries, [&](GwWidget* entry) {
        if (i++ == index) found = static_cast<GwPopupItem*>(entry);
    });
    return index >= 0 ? found : nullptr;
}

void removeEntryAt(GwPopup* popup, int32_t index) {
    GwPopupItem* entry = entryAt(popup, index);
    if (!entry) return;
    // The selection is cleared while the entry still exists, or the popup would go on pointing at
    // freed memory.
    if (popup->selection == entry) popup->SetSelection(nullptr);
    popup->RemoveEntry(entry);
    // Taking the entry out of the popup leaves it to the caller, who frees it here.
    delete entry;
}

GwRowColumn* line(int32_t orientation) {
    auto* manager = new GwRowColumn();
    manager->SetOrientation(orientation);
    return manager;
}

std::string labelOf(const MacroGroup& group) { return macroFieldText(group.label, sizeof group.label); }

}  // namespace

// Steps by two because each picture is followed by its pressed twin. 2559 gives 2561, which lies
// in the gap and becomes 2600; 2812 gives 2814 and becomes 2988; 3150 gives 3152, past the end,
// and wraps to 2501. A number from below the range also starts at 2501.
int32_t nextButtonPic(int32_t picture) {
    int32_t next = picture + 2;
    if (next >= kGapFirst && next <= kGapLast) next = kGapLast + 1;
    if (next > kLastPicture || next < kFirstPicture) next = kFirstPicture;
    if (next == kBeforeJump + 2) next = kAfterJump;
    return next;
}

// The mirror of nextButtonPic: 2600 gives 2598 and becomes 2559, 2988 gives 2986 and becomes 2812,
// and 2501 gives 2499 and wraps to 3150.
int32_t prevButtonPic(int32_t picture) {
    int32_t previous = picture - 2;
    if (previous >= kGapFirst && previous <= kGapLast) previous = kGapFirst - 1;
    if (previous < kFirstPicture || previous > kLastPicture) previous = kLastPicture - 1;
    if (previous == kAfterJump - 2) previous = kBeforeJump;
    return previous;
}

// --- SetMacroButton --------------------------------------------------------------

SetMacroButton::SetMacroButton(int32_t macro, int32_t picture) {
    SetOrientation(1);
    GwResourceFile* archive = g_Toolkit.gameResources;
    const int32_t objects = archive ? archive->FindSection("DOBS") : -1;
    prevPicture = new GwDrawnButton(archive, objects, kMacroPrevGroupPicture,
                                    new GwObCallBack<SetMacroButton>(&SetMacroButton::stepPictureBack, this));
    // The parameter hides the member of the same name, hence this-> for the widget here and below.
    this->picture = new TPixmapWidget(archive, objects, MacroGroup::kEmptyPicture);
    nextPicture = new GwDrawnButton(archive, objects, kMacroNextGroupPicture,
                                    new GwObCallBack<SetMacroButton>(&SetMacroButton::stepPictureForward, this));
    macroChooser = new GwPopup(0, 62, 20);
    const HalvCharacter& store = g_MacroStore;
    for (int32_t i = 0; i < HalvCharacter::kMacros; ++i) {
        const MacroRecord& record = store.macros[size_t(i)];
        // Records without a name are left out, so an entry's place in the chooser is not its macro
        // number; MacroEntry carries the number instead.
        if (!record.name[0]) continue;
        auto* entry = new MacroEntry(macroFieldText(record.name, sizeof record.name).c_str(), i);
        entry->SetCallback(new GwObCallBack<SetMacroButton>(&SetMacroButton::chooseMacro, this));
        macroChooser->AddEntry(entry);
    }
    AddChild(prevPicture);
    AddChild(this->picture);
    AddChild(nextPicture);
    AddChild(macroChooser);
    // Comes after the widgets are made and the chooser is filled, since it draws on the picture
    // widget and searches the entries.
    setContents(macro, picture);
}

// The arrows and chooser entries hold callbacks to this row, so they are deleted while it still
// exists.
SetMacroButton::~SetMacroButton() { DeleteChildren(); }

void SetMacroButton::showPicture(int32_t number) {
    GwResourceFile* archive = g_Toolkit.gameResources;
    int32_t section = macroButtonSection(number, kButtonSectionFrom);
    // A picture or twin missing from the archive is replaced by the empty picture. Only what is
    // drawn falls back: pictureNumber keeps its value, so the next arrow click steps on from
    // there.
    if (section < 0) {
        number = MacroGroup::kEmptyPicture;
        section = macroButtonSection(number, kButtonSectionFrom);
    }
    // The previous image is freed here, before the new one takes its place in the widget.
    delete picture->picture;
    picture->picture = new PixMap(archive, section, uint16_t(number));
    if (picture->IsShowing()) {
        // The picture can change outside a paint pass, so the widget's own port is made current
        // for the drawing.
        const PortScope scope(picture);
        picture->Draw(nullRect);
    }
}

void SetMacroButton::stepPictureForward() {
    pictureNumber = int16_t(nextButtonPic(pictureNumber));
    showPicture(pictureNumber);
}

void SetMacroButton::stepPictureBack() {
    pictureNumber = int16_t(prevButtonPic(pictureNumber));
    showPicture(pictureNumber);
}

int32_t SetMacroButton::chosenMacro() const {
    const auto* entry = static_cast<const MacroEntry*>(macroChooser->selection);
    return entry ? entry->macro : -1;
}

void SetMacroButton::chooseMacro() {
    const int32_t macro = chosenMacro();
    if (!validMacro(macro)) return;
    const uint32_t icon = g_MacroStore.macros[size_t(macro)].icon;
    // An icon outside 2501 to 3151 is not a slot picture and gives the empty one. The test is made
    // on the unsigned value, before it is narrowed to 16 bits.
    pictureNumber = int16_t(icon >= uint32_t(kFirstPicture) && icon <= uint32_t(kLastPicture)
                                ? int32_t(icon)
                                : MacroGroup::kEmptyPicture);
    showPicture(pictureNumber);
}

void SetMacroButton::setContents(int32_t macro, int32_t newPicture) {
    // pictureNumber has 16 bits with a sign, so a stored 40000 is held at 32767 and a negative one
    // at 0 instead of changing sign.
    pictureNumber = int16_t(std::clamp<int32_t>(newPicture, 0, 0x7FFF));
    showPicture(pictureNumber);
    // With macro -1, or one that has no entry, nothing matches and the selection becomes null,
    // which chosenMacro reports as -1 again.
    GwPopupItem* chosen = nullptr;
    ForEachChild(macroChooser->entries, [&](GwWidget* entry) {
        if (static_cast<MacroEntry*>(entry)->macro == macro) chosen = static_cast<GwPopupItem*>(entry);
    });
    macroChooser->SetSelection(chosen);
    if (IsShowing()) {
        const PortScope scope(this);
        Draw(nullRect);
    }
}

// --- SetMacroGroup ---------------------------------------------------------------

SetMacroGroup* openSetMacroGroup() {
    HalvCharacter& store = g_MacroStore;
    // The dialog gets the store's own array, not a copy, so whatever storeRows writes is in the
    // store at once.
    return new SetMacroGroup(store.groups.data(), store.groupCount, store.currentGroup);
}

SetMacroGroup::SetMacroGroup(MacroGroup* groups, int32_t count, int32_t current) : groups(groups) {
    // Both values are brought into range before they index anything: with 3 groups a current of 5
    // shows group 2, and a count of 0 is taken as 1.
    count = std::clamp<int32_t>(count, 1, HalvCharacter::kGroups);
    shownGroup = std::clamp<int32_t>(current, 0, count - 1);
    dialog = new MacroDialog("");
    // The dialog has deleted its widgets, the rows among them, before it calls this, and no
    // destructor here uses them.
    dialog->onDeleted = [this] { delete this; };

    groupChooser = new GwPopup(0, 80, 20);
    for (int32_t k = 0; k < count; ++k) {
        auto* entry = new GwPopupText(labelOf(groups[k]).c_str(), smallFont());
        entry->SetCallback(new GwObCallBack<SetMacroGroup>(&SetMacroGroup::chooseGroup, this));
        groupChooser->AddEntry(entry);
    }
    groupChooser->SelectIndex(shownGroup);
    GwRowColumn* top = line(1);
    top->AddChild(new GwLabel("Group"));
    top->AddChild(groupChooser);

    GwRowColumn* slots = line(0);
    slots->SetLineCount(2);
    const MacroGroup& group = groups[shownGroup];
    for (size_t s = 0; s < rows.size(); ++s) {
        rows[s] = new SetMacroButton(group.macroIndex[s], group.macroPic[s]);
        slots->AddChild(rows[s]);
    }

    GwRowColumn* buttons = line(1);
    buttons->SetSpacing(25);
    buttons->AddChild(new GwPushButton(
        "Ok", new dialogOkCallBack(dialog, dialog->own(new GwObCallBack<SetMacroGroup>(&SetMacroGroup::apply, this)))));
    buttons->AddChild(new GwPushButton("Cancel", new dialogCancelCallBack(dialog)));
    // Runs newGroupDialog in place of apply. This dialog's chooser would lack the new group, so
    // setNewGroup opens a fresh one.
    buttons->AddChild(
        new GwPushButton("New", new dialogOkCallBack(dialog, dialog->own(new GwGenericCallBack(newGroupDialog)))));
    buttons->AddChild(
        new GwPushButton("Delete", new GwObCallBack<SetMacroGroup>(&SetMacroGroup::deleteGroup, this)));

    GwRowColumn* stack = line(0);
    stack->AddChild(top);
    stack->AddChild(slots);
    stack->AddChild(buttons);
    dialog->Add(stack);
    dialog->Popup(10, 10, nullptr);
}

// A slot without a chosen entry is stored as macro -1. The caller names the group the rows really
// hold, which is shownGroup, not whatever the palette shows.
void SetMacroGroup::storeRows(int32_t group) {
    if (group < 0 || group >= groupCount()) return;
    MacroGroup& target = groups[group];
    for (size_t s = 0; s < rows.size(); ++s) {
        target.macroIndex[s] = rows[s]->chosenMacro();
        target.macroPic[s] = rows[s]->pictureNumber;
    }
}

void SetMacroGroup::loadRows(int32_t group) {
    if (group < 0 || group >= groupCount()) return;
    const MacroGroup& source = groups[group];
    for (size_t s = 0; s < rows.size(); ++s) rows[s]->setContents(source.macroIndex[s], source.macroPic[s]);
    // Changes together with the rows, since the next storeRows writes to this group. What the rows
    // held before is overwritten, so edits worth keeping must be stored first.
    shownGroup = group;
    groupChooser->SelectIndex(group);
}

void SetMacroGroup::showGroup(int32_t group) {
    if (group < 0 || group >= groupCount()) return;
    loadRows(group);
    HalvCharacter& store = g_MacroStore;
    store.currentGroup = int16_t(group);
    if (MacroPaletteView* palette = store.palette) {
        palette->chooseGroupEntry(group);
        // Set before showGroup, which selects the palette's list entry by this number.
        palette->setShownGroup(group);
        palette->showGroup(groups[group]);
    }
}

void SetMacroGroup::chooseGroup() {
    const int32_t chosen = groupChooser->SelectedIndex();
    if (chosen < 0 || chosen >= groupCount()) return;
    // The rows are saved into the old group before showGroup loads the new one over them.
    storeRows(shownGroup);
    showGroup(chosen);
}

void SetMacroGroup::apply() {
    storeRows(shownGroup);
    HalvCharacter& store = g_MacroStore;
    // The palette may have been switched to another group meanwhile; it is redrawn only when it
    // shows the group just stored.
    if (MacroPaletteView* palette = store.palette; palette && palette->shownGroup() == shownGroup)
        palette->showGroup(groups[shownGroup]);
    saveCharacterFiles();
}

void SetMacroGroup::deleteGroup() {
    HalvCharacter& store = g_MacroStore;
    // The last group cannot be deleted, so there is always one to show.
    if (store.groupCount < 2) return;
    const int32_t k = shownGroup;
    if (k < 0 || k >= groupCount()) return;
    MacroPaletteView* palette = store.palette;
    // Read before anything is removed, while the palette's entry number still counts by the old
    // order.
    const int32_t p = palette ? palette->chosenGroupEntry() : store.currentGroup;
    store.deleteGroup(k);
    const int32_t count = groupCount();

    // Entry numbers serve as group numbers, so the chooser and the palette's list both lose the
    // same entry as the store.
    removeEntryAt(groupChooser, k);
    if (palette) palette->removeGroupEntry(k);

    // The palette keeps the group it showed; the deleted one gives way to the one before.
    int32_t kept = p == k ? k - 1 : p > k ? p - 1 : p;
    // With group 2 deleted, 4 becomes 3, 2 becomes 1 and 1 stays. Deleting group 0 while it is
    // shown gives -1, which is raised to 0.
    kept = std::clamp(kept, 0, count - 1);
    store.currentGroup = int16_t(kept);
    if (palette) {
        palette->chooseGroupEntry(kept);
        palette->setShownGroup(kept);
        palette->showGroup(groups[kept]);
    }
    // The rows must not go on holding the deleted group: an Ok would store it
    // into the group that moved into its place.
    if (k > 0)
        showGroup(k - 1);
    else
        loadRows(0);
}

// --- New group -------------------------------------------------------------------

namespace {

// Carries the name field to setNewGroup. The dialog owns this callback, and the field is one of
// its widgets.
class NewGroupOk : public GwCallBack {
public:
    explicit NewGroupOk(GwTextField* field) : field(field) {}
    void Invoke(GwWidget*, void*) override { setNewGroup(field); }
    GwTextField* field;
};

}  // namespace

void newGroupDialog() {
    // With all groups in use no dialog opens, and there is no message.
    if (g_MacroStore.groupCount >= HalvCharacter::kGroups) return;
    auto* dialog = new MacroDialog("");
    auto* field = new GwTextField(kGroupNameLength, 0);
    GwRowColumn* name = line(1);
    name->AddChild(new GwLabel("Name"));
    name->AddChild(field);
    GwRowColumn* buttons = line(1);
    buttons->AddChild(new GwPushButton("Ok", new dialogOkCallBack(dialog, dialog->own(new NewGroupOk(field)))));
    buttons->AddChild(new GwPushButton("Cancel", new dialogCancelCallBack(dialog)));
    GwRowColumn* stack = line(0);
    stack->AddChild(name);
    stack->AddChild(buttons);
    dialog->Add(stack);
    dialog->Popup(10, 10, nullptr);
}

void setNewGroup(GwTextField* nameField) {
    HalvCharacter& store = g_MacroStore;
    // Two naming dialogs may have been open at once.
    if (store.groupCount < 0 || store.groupCount >= HalvCharacter::kGroups) return;
    const int32_t k = store.groupCount;
    MacroGroup& group = store.groups[size_t(k)];
    std::memset(group.label, 0, sizeof group.label);
    size_t length = 0;
    // One byte is always left over, so the label stays terminated for addGroupEntry below. Control
    // characters and 0x7F are dropped, while bytes from 0x80 up pass because the test is made
    // unsigned.
    for (const char* p = nameField && nameField->Text() ? nameField->Text() : ""; *p && length + 1 < sizeof group.label;
         ++p)
        if (static_cast<unsigned char>(*p) >= 0x20 && *p != 0x7F) group.label[length++] = *p;
    // Macro -1 stands for an empty slot.
    group.macroIndex.fill(-1);
    group.macroPic.fill(MacroGroup::kEmptyPicture);
    if (store.palette) store.palette->addGroupEntry(group.label);
    // The count rises once the group is filled in and before the dialog opens, because the dialog
    // makes its chooser entries from it. The dialog opens on currentGroup, which is not changed
    // here.
    store.groupCount = int16_t(k + 1);
    openSetMacroGroup();
    saveCharacterFiles();
}
