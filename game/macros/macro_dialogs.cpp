/*
 * Runs the macro list window and the edit window opened from it, both working directly on the
 * records in g_MacroStore. One ChooseMacro object serves both: a list button settles a record
 * number, openEditDialog copies that record into widgets, and saveMacro copies the widgets back
 * and writes the character files. New and Copy fill a free record before the edit window opens, so
 * that window always starts from a stored record. Each window reports its end through onDeleted to
 * dialogGone, and the object deletes itself when neither is left.
 */
#include "game/macros/macro_dialogs.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "frontend/kernel_globals.h"
#include "game/core/character_files.h"
#include "game/macros/macro_palette.h"
#include "game/core/macro_store.h"
#include "game/core/title_width.h"
#include "platform/platform.h"
#include "toolkit/choice_boxes.h"
#include "toolkit/geometry_managers.h"
#include "toolkit/label.h"
#include "toolkit/label_buttons.h"
#include "toolkit/scroll_box.h"
#include "toolkit/shell.h"
#include "toolkit/text_field.h"

// A row of the list: it stands for its macro by number, so two macros of
// the same name stay apart.
class MacroListRow : public GwScrollText {
public:
    // GwWidget is a virtual base, so this most derived class has to construct it itself.
    MacroListRow(const char* name, int32_t macro) : GwWidget(0, 0), GwScrollText(name), macro(macro) {}
    const int32_t macro;
};

namespace {

constexpr int32_t kNameLength = 15;
// What the macro file keeps of a command.
constexpr int32_t kCommandLength = 79;
constexpr int32_t kKeyLength = 3;
// Position i here, in flagsOf and in ChooseMacro::checks means the same flag; a change of order
// must be made in all three.
constexpr const char* kFlagLabels[6] = {"Ctrl", "Alt", "Shift", "Auto return", "Target Lock", "needs path"};

bool validMacro(int32_t index) { return index >= 0 && index < HalvCharacter::kMacros; }

// The range test comes first, so the -1 of chosenMacro is answered with false and never indexes
// the array. An empty name marks a record as not in use.
bool named(int32_t index) { return validMacro(index) && g_MacroStore.macros[size_t(index)].name[0] != 0; }

// Returns nothing, so a void method can show the message and leave in one return statement.
void refuse(const char* text, const char* caption) {
    platform::MessageBox(g_MainWindow, text, caption, platform::MB_OK);
}

GwRowColumn* row(std::initializer_list<GwWidget*> widgets) {
    auto* line = new GwRowColumn();
    line->SetOrientation(1);
    for (GwWidget* widget : widgets) line->AddChild(widget);
    return line;
}

GwRowColumn* column() { return new GwRowColumn(); }

// The record's flags in the order of the check buttons.
std::array<uint32_t*, 6> flagsOf(MacroRecord& macro) {
    // Pointers into the record itself: openEditDialog reads the flags and saveMacro writes them
    // through the same index.
    return {&macro.ctrl, &macro.alt, &macro.shift, &macro.ret, &macro.target, &macro.path};
}

// Copies text into a field of `capacity` bytes, zero-filled after it.
void storeText(char* field, size_t capacity, const char* text) {
    std::memset(field, 0, capacity);
    // At most capacity - 1 bytes are copied over the zeros, so the last byte stays zero and the
    // field is always terminated. A null text leaves it empty.
    std::strncpy(field, text ? text : "", capacity - 1);
}

}  // namespace

MacroDialog::~MacroDialog() {
    // The widgets go first: their rows and buttons may point at the owner.
    delete shell;
    // The base destructor still runs after this body and must not find the freed address.
    shell = nullptr;
    // The chained callbacks are freed only now, after the buttons that refer to them.
    owned.clear();
    // Comes last because the handler may delete the object that opened this dialog.
    if (onDeleted) onDeleted();
}

// Only key[0] is ever set; the other bytes stay zero. "Q" gives 'q', "F12" gives the byte 12, and
// "f13" stays the letter 'f' because 13 is out of range. A null or empty text gives no key.
void convertMacroKey(const char* typed, char key[4]) {
    std::memset(key, 0, 4);
    char lowered[kKeyLength + 1] = {};
    for (int32_t i = 0; i < kKeyLength && typed && typed[i]; ++i)
        lowered[i] = char(std::tolower(static_cast<unsigned char>(typed[i])));
    // A character the macro file can't hold gives no key.
    if (isMacroKeyCharacter(uint8_t(lowered[0]))) key[0] = lowered[0];
    // A lone f is the letter key, already stored above. With a digit behind it, the number
    // replaces the letter.
    if (lowered[0] != 'f' || lowered[1] == 0) return;
    // At most two digits can follow the f in the three characters kept, so the number cannot
    // overflow.
    int32_t number = 0, digits = 0;
    for (const char* p = lowered + 1; *p && std::isdigit(static_cast<unsigned char>(*p)); ++p, ++digits)
        number = number * 10 + (*p - '0');
    if (digits > 0 && number >= 1 && number <= 12) key[0] = char(number);
}

ChooseMacro* openChooseMacro() { return new ChooseMacro(); }

ChooseMacro::ChooseMacro() {
    dialog = new MacroDialog("Current Macros");
    dialog->onDeleted = [this] { dialogGone(dialog); };
    list = new GwScrollBox(10, 250, 0);
    fillList();

    auto* buttons = column();
    // Wraps a member in the dialog's Ok callback. The inner callback is handed to the dialog with
    // own(), since it has to live as long as the button that chains to it.
    auto chained = [this](void (ChooseMacro::*member)()) {
        return new dialogOkCallBack(dialog, dialog->own(new GwObCallBack<ChooseMacro>(member, this)));
    };
    // Edit, New and Copy hand the object over to the edit dialog.
    buttons->AddChild(new GwPushButton("Edit", chained(&ChooseMacro::editMacro)));
    buttons->AddChild(new GwPushButton("New", chained(&ChooseMacro::newMacro)));
    buttons->AddChild(new GwPushButton("Copy", chained(&ChooseMacro::copyMacro)));
    // Not wrapped in the Ok callback like the three above; deleteMacro refills this same list in
    // place.
    buttons->AddChild(new GwPushButton("Delete", new GwObCallBack<ChooseMacro>(&ChooseMacro::deleteMacro, this)));
    buttons->AddChild(new GwPushButton("Ok", new dialogCancelCallBack(dialog)));
    dialog->Add(row({list, buttons}));
    widenListToTitle(*dialog->shell, *list);
    dialog->Popup(10, 10, nullptr);
}

ChooseMacro::~ChooseMacro() {
    // The rows belong to this object while the list holds plain pointers to them, so a list that
    // still exists must let go before they are freed.
    if (list) list->RemoveAllItems();
}

// Called from the MacroDialog destructor when the widgets are already freed, so the pointers are
// only dropped, not used. Closing the list while the edit window is open keeps the object, and the
// other way round.
void ChooseMacro::dialogGone(MacroDialog* which) {
    if (which == dialog) {
        dialog = nullptr;
        list = nullptr;
    }
    if (which == editDialog) {
        editDialog = nullptr;
        nameField = commandField = keyField = nullptr;
        checks.fill(nullptr);
    }
    // Must stay the last statement, as no member may be touched afterwards.
    if (!dialog && !editDialog) delete this;
}

void ChooseMacro::fillList() {
    if (!list) return;
    // The list lets go of its items before rows.clear() frees them.
    list->RemoveAllItems();
    rows.clear();
    for (int32_t i = 0; i < HalvCharacter::kMacros; ++i) {
        // Unnamed records get no row, so a row's position is not its macro number: with macros 0,
        // 2 and 5 named, the third row stands for 5.
        if (!named(i)) continue;
        const MacroRecord& macro = g_MacroStore.macros[size_t(i)];
        rows.push_back(std::make_unique<MacroListRow>(macroFieldText(macro.name, sizeof macro.name).c_str(), i));
        list->AddItem(rows.back().get());
    }
}

int32_t ChooseMacro::chosenMacro() const {
    if (!list || !list->current) return -1;
    // The cast holds because fillList is what adds items, and it adds only MacroListRow objects.
    return static_cast<MacroListRow*>(list->current)->macro;
}

void ChooseMacro::editMacro() {
    const int32_t chosen = chosenMacro();
    if (!named(chosen)) return;
    record = chosen;
    openEditDialog();
}

void ChooseMacro::newMacro() {
    HalvCharacter& store = g_MacroStore;
    const int32_t free = store.firstFreeMacro();
    if (!validMacro(free)) return refuse("No Free Macros!", "NewMacro");
    MacroRecord& macro = store.macros[size_t(free)];
    // Whatever an earlier use left in the record does not carry over.
    clearMacroRecord(macro);
    macro.editable = 1;
    macro.disabled = 0;
    // The name is what makes the record count as used, so it is set before the edit window opens.
    // Record 7 becomes "Macro_7".
    std::snprintf(macro.name, sizeof macro.name, "Macro_%1d", free);
    record = free;
    openEditDialog();
}

void ChooseMacro::copyMacro() {
    const int32_t chosen = chosenMacro();
    if (chosen < 0) return;
    HalvCharacter& store = g_MacroStore;
    const int32_t free = store.firstFreeMacro();
    if (!validMacro(free)) return refuse("No Free Macros!", "CopyMacro");
    if (!named(chosen)) return;
    MacroRecord& copy = store.macros[size_t(free)];
    copyMacroRecord(copy, store.macros[size_t(chosen)]);
    // The copy of a system macro can be edited like one made by New, so the edit window gives it a
    // command field.
    copy.editable = 1;
    std::snprintf(copy.name, sizeof copy.name, "Macro_%1d", free);
    record = free;
    openEditDialog();
}

void ChooseMacro::deleteMacro() {
    const int32_t chosen = chosenMacro();
    HalvCharacter& store = g_MacroStore;
    // System macros stay.
    if (!named(chosen) || !store.macros[size_t(chosen)].editable) return;
    // Groups, the selection and the armed macro refer to macros by number, and the emptied record
    // can be taken again by New or Copy. A reference left behind would then mean a different
    // macro.
    store.removeMacroFromGroups(chosen);
    clearMacroRecord(store.macros[size_t(chosen)]);
    if (store.selectedMacro == chosen) store.clearSelectedMacro();
    if (store.armedMacro == chosen) {
        store.armedMacro = -1;
        showMacroCursor(nullptr);
    }
    saveCharacterFiles();
    // The list starts again at its first row, which is chosen and shown, so a
    // second Delete never falls on the macro after the deleted one.
    fillList();
    if (!list) return;
    list->ScrollTo(-1, 0);
    list->Refresh();
}

void ChooseMacro::openEditDialog() {
    // One edit window at a time: the field pointers and checks can describe only one.
    if (!validMacro(record) || editDialog) return;
    MacroRecord& macro = g_MacroStore.macros[size_t(record)];
    editDialog = new MacroDialog("");
    editDialog->onDeleted = [this] { dialogGone(editDialog); };

    nameField = new GwTextField(kNameLength, 150);
    nameField->SetText(macroFieldText(macro.name, sizeof macro.name).c_str());
    GwWidget* command;
    if (macro.editable) {
        commandField = new GwTextField(kCommandLength, 200);
        commandField->SetText(macroFieldText(macro.command, sizeof macro.command).c_str());
        command = commandField;
    } else {
        // The null field tells saveMacro to leave a system macro's command alone.
        commandField = nullptr;
        command = new GwLabel("System Macro");
    }
    keyField = new GwTextField(kKeyLength, 0);
    const uint8_t key = uint8_t(macro.key[0]);
    // Bytes 1 to 12 are function key numbers and not printable, so 5 is shown as "f5", which
    // convertMacroKey turns back into 5.
    if (key >= 1 && key <= 12) {
        keyField->SetText(("f" + std::to_string(key)).c_str());
    } else {
        keyField->SetText(macroFieldText(macro.key, sizeof macro.key).c_str());
    }
    auto* flags = new GwCheckBox();
    const std::array<uint32_t*, 6> values = flagsOf(macro);
    for (size_t i = 0; i < checks.size(); ++i) {
        checks[i] = new GwCheckButton(kFlagLabels[i]);
        if (*values[i]) checks[i]->SetOn();
        flags->AddChild(checks[i]);
    }
    auto* ok = new GwPushButton(
        "Ok", new dialogOkCallBack(editDialog,
                                   editDialog->own(new GwObCallBack<ChooseMacro>(&ChooseMacro::saveMacro, this))));
    auto* cancel = new GwPushButton("Cancel", new dialogCancelCallBack(editDialog));

    auto* stack = column();
    stack->AddChild(row({new GwLabel("Name"), nameField}));
    stack->AddChild(row({new GwLabel("Macro"), command}));
    stack->AddChild(row({new GwLabel("Key"), keyField}));
    stack->AddChild(flags);
    stack->AddChild(row({ok, cancel}));
    editDialog->Add(stack);
    editDialog->Popup(20, 20, nullptr);
}

void ChooseMacro::saveMacro() {
    HalvCharacter& store = g_MacroStore;
    if (!validMacro(record) || !nameField || !keyField) return;
    MacroRecord& macro = store.macros[size_t(record)];
    const std::string typed = nameField->Text() ? nameField->Text() : "";
    if (typed.empty()) return refuse("A Macro Needs A Name", "SaveMacro");
    const int32_t existing = store.findMacro(typed.c_str());
    // The search may find the very record being edited. An unchanged name is therefore let
    // through, and only a name that differs from the record's own is refused as taken.
    if (existing >= 0 && typed != macroFieldText(macro.name, sizeof macro.name))
        return refuse("That Macro Name Exists", "SaveMacro");

    storeText(macro.name, sizeof macro.name, typed.c_str());
    if (macro.editable && commandField) storeText(macro.command, sizeof macro.command, commandField->Text());
    convertMacroKey(keyField->Text(), macro.key);
    const std::array<uint32_t*, 6> values = flagsOf(macro);
    for (size_t i = 0; i < checks.size(); ++i) *values[i] = checks[i] && checks[i]->IsOn() ? 1 : 0;

    saveCharacterFiles();
    // The palette buttons carry their own copy of the macro's name and state, so the group on show
    // is loaded again after a change.
    if (MacroPaletteView* palette = store.palette) {
        const int32_t shown = palette->shownGroup();
        if (shown >= 0 && shown < HalvCharacter::kGroups) palette->showGroup(store.groups[size_t(shown)]);
    }
}
