/*
 * Runs the party window: a list of members, the leader's experience gauge and points, and the
 * buttons to create or leave a party. The hooks installed at the end find the open dialog, if
 * there is one, and have it copy from the server tables or redraw. A click on a row with a macro
 * selected goes through target(), which turns the member's id into a command. Closing drops the
 * global pointer, so the hooks no longer reach a dialog that waits for deletion.
 */
#include "game/character/party_dialog.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "game/core/link_gate.h"
#include "game/core/call_hook.h"
#include "game/core/game_state.h"
#include "game/core/preferences.h"
#include "game/core/server_sends.h"
#include "game/core/server_tables.h"
#include "game/character/hud_gauges.h"
#include "game/core/macro_store.h"
#include "game/macros/macro_targets.h"
#include "game/playarea/command_line.h"
#include "toolkit/event.h"
#include "toolkit/event_mgr.h"
#include "toolkit/geometry_managers.h"
#include "toolkit/gw_font.h"
#include "toolkit/gw_port.h"
#include "toolkit/label.h"
#include "toolkit/label_buttons.h"
#include "toolkit/screen_overlay.h"
#include "toolkit/shell.h"
#include "toolkit/text_field.h"

namespace {

PartyDialog* g_OpenPartyDialog = nullptr;

constexpr const char* kRowFormat = "%-15s%-10s%3d %3d%% %3d%%";
// The widest row the list makes room for.
constexpr const char* kSizingFormat = "%-15s%-10s%3d  %3d%% %3d%%";
constexpr const char* kNoPartyTitle = "Party: (none)";

bool isBlank(const char* text) {
    for (const char* c = text ? text : ""; *c; ++c)
        if (*c != ' ') return false;
    return true;
}

// Finds "form" in either case and inside longer words, so "Perform" counts. The lambda takes
// unsigned char because tolower is undefined for negative char values.
bool mentionsForm(const char* text) {
    std::string lower = text ? text : "";
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return lower.find("form") != std::string::npos;
}

const MacroRecord* macroAt(int32_t index) {
    return index >= 0 && index < HalvCharacter::kMacros ? &g_MacroStore.macros[size_t(index)] : nullptr;
}

// Draws in a shell's port and puts the port that was current back.
template <typename Drawing>
void drawInShell(GwShell* shell, Drawing drawing) {
    if (!shell || !shell->IsShown()) return;
    const OverlayGuard guard(shell);
    const PortScope scope(shell);
    drawing();
}

}  // namespace

// Mask 3 is Fighter (1) and Mentalist (2) together and is tested first, since the loop would stop
// at Mentalist. For other mixes the table order decides: 33 gives "Paladin", as 32 stands before
// 1. A mask with none of the listed bits, such as 0 or 128, gives "Merchant". No word is longer
// than ten characters, the width of its column.
const char* partyClassWord(uint8_t classMask) {
    if (classMask == 3) return "Fight/Ment";
    static constexpr std::pair<uint8_t, const char*> kWords[] = {
        {32, "Paladin"}, {2, "Mentalist"}, {8, "Healer"},  {16, "Thief"},
        {64, "Barbarian"}, {4, "Martialist"}, {1, "Fighter"},
    };
    for (const auto& [bit, word] : kWords)
        if (classMask & bit) return word;
    return "Merchant";
}

// --- The member rows -----------------------------------------------------------

PartyMemberRow::PartyMemberRow() : GwWidget(0, 0) { clear(); }

void PartyMemberRow::setName(const char* text) {
    copyTableText(name, sizeof name, text && *text ? text : kEmptyName);
}

// memberId keeps its value here; level 0 marks the row as empty, and target() stops on that before
// it reads the id.
void PartyMemberRow::clear() {
    setName(kEmptyName);
    level = 0;
    classMask = 0;
    health = 0;
    energy = 0;
}

void PartyMemberRow::show(const PartyMember& member) {
    setClassMask(member.classMask);
    setName(member.name);
    setLevel(member.level);
    setHealth(member.health);
    setEnergy(member.energy);
    setMemberId(member.id);
}

void PartyMemberRow::rowText(char* out, size_t size) const {
    std::snprintf(out, size, kRowFormat, name, partyClassWord(classMask), int(level), int(health), int(energy));
}

void PartyMemberRow::Draw(GwRect) {
    if (!owner || owner->isClosed()) return;
    if (level == 0) {
        rect.Erase(backColor);
        return;
    }
    char text[kRowTextBytes];
    rowText(text, sizeof text);
    GwLabel label(text, systemFont());
    label.MoveTo(rect.left, rect.top);
    // The row's own colour shows between the letters.
    label.SetTransparent(1);
    const bool current = box && box->current == this;
    rect.Erase(current ? PartyDialog::kCurrentRowColour : backColor);
    label.Draw(label.rect);
}

int32_t PartyMemberRow::HandleEvent(GwEvent* event) {
    // target() reads selectedMacro, so the macro is cleared only after it. The press then still
    // goes on to GwScrollItem below.
    if (event && event->IsButton() && event->Button1Pressed() && g_MacroStore.selectedMacro != -1) {
        target();
        g_MacroStore.clearSelectedMacro();
        if (GwEventMgr* manager = theEventMgr()) manager->RemoveGrab();
    }
    PortScope scope(this);
    const int32_t result = GwScrollItem::HandleEvent(event);
    // The highlight is taken from box->current at draw time, so when the current row changes, the
    // old one has to be painted again as well; drawing the whole list covers both.
    if (owner && !owner->isClosed() && owner->memberList && owner->memberList->IsShowing()) {
        scope.Select(owner->memberList);
        owner->memberList->Draw(nullRect);
    }
    return result;
}

// An armed macro is sent to the server directly, a selected one goes through the command line, and
// with neither the id is added to whatever the line holds. For member 57 and the armed command
// "heal" the server gets "heal at #57".
void PartyMemberRow::target() {
    // An empty band stands for nobody: a macro aimed there has no one to name.
    if (!owner || level == 0) return;
    HalvCharacter& store = g_MacroStore;
    HalvCommandLine* line = owner->seams.commandLine ? owner->seams.commandLine() : nullptr;
    char id[16];
    std::snprintf(id, sizeof id, "%u", memberId);

    if (store.armedMacro != -1) {
        const MacroRecord* armed = macroAt(store.armedMacro);
        // The armed macro is used up here, before the returns below, so it is gone even when the
        // command runs in the client or the link takes no sends.
        store.armedMacro = -1;
        if (!armed) return;
        // A '~' command runs in the client, unsent and without a recharge.
        if (runClientMacroCommand(armed->command)) return;
        // Neither a recharge nor the line's mode for a send that cannot go.
        if (!linkTakesSends(&owner->game)) return;
        if (line) line->switchMode(kCommandMode);
        // The command is copied first: disabling the macro may touch the store.
        char command[sizeof armed->command + 1] = {};
        // The precision limits the read to the field, so a command that fills it without a closing
        // zero is copied whole, and the extra byte holds the terminator.
        std::snprintf(command, sizeof command, "%.*s", int(sizeof armed->command), armed->command);
        disableDisciplineMacro(armed->discid);
        startDisciplineRecharge(*armed);
        sendCommand(&owner->game, std::string(command) + " at #" + id);
        return;
    }
    if (!line) return;
    if (store.selectedMacro != -1) {
        if (isBlank(line->Text())) {
            const char* command = selectedMacroCommand();
            if (runClientMacroCommand(command)) return;
            line->switchMode(kCommandMode);
            if (command) line->appendWord(command);
        }
        // Tested after the command was appended, so the macro's own words count too. Member 57 is
        // written "at #57" when the line has "form" in it, otherwise "#57".
        std::string piece = mentionsForm(line->Text()) ? "at " : "";
        piece += '#';
        piece += id;
        line->appendWord(piece.c_str());
        line->sendLine(kCommandMode);
        return;
    }
    // Without a macro the '#' appears only together with "at": member 57 gives "at #57 " or plain
    // "57 ".
    std::string piece = mentionsForm(line->Text()) ? "at #" : "";
    piece += id;
    piece += ' ';
    line->appendWord(piece.c_str());
    line->sendLine(0);
}

// --- The dialog -------------------------------------------------------------------

PartyDialog::PartyDialog(HalvrenGameState& game, PartyDialogSeams seams, int16_t x, int16_t y)
    : GwDialog(0, 0, kNoPartyTitle), game(game), seams(std::move(seams)) {
    g_OpenPartyDialog = this;
    for (PartyMemberRow& row : members) row.owner = this;
    build();
    shell->keepWithinScreen = 1;
    shell->PopupTitled(x, y, new GwObCallBack<PartyDialog>(&PartyDialog::close, this));
    // The keys typed here name the party: the field has them, and its caret
    // shows it (the member rows before it in the tree show no focus).
    shell->SetFocus(nameField);

    memberList->RemoveAllItems();
    for (PartyMemberRow& row : members) memberList->AddItem(&row);
    memberList->Refresh();

    // Bar mode comes first: in number mode the step from 0 to the stored value would arm the
    // change highlight, though nothing has changed.
    leaderGauge->setBarMode(1);
    leaderGauge->setValue(int32_t(game.tables.partyBarValue));
    leaderGauge->setMaximum(int32_t(game.tables.partyBarMaximum));
}

void PartyDialog::build() {
    outerColumn = new GwRowColumn();
    outerColumn->SetOrientation(0);
    outerColumn->SetLineCount(1);
    outerColumn->SetSpacing(3);

    // Every row is as wide as the widest text a row can show, plus a margin.
    char sizing[PartyMemberRow::kRowTextBytes];
    // With a name of up to 15 characters this text has 39, one more than a row's 38, because its
    // format has a second space after the level.
    std::snprintf(sizing, sizeof sizing, kSizingFormat, PartyMemberRow::kEmptyName, "Martialist", 0, 0, 0);
    int32_t rowWidth = 0;
    int32_t rowHeight = 0;
    {
        GwLabel measure(sizing, systemFont());
        rowWidth = measure.rect.Width() + 8;
        rowHeight = measure.rect.Height();
    }
    for (PartyMemberRow& row : members) row.rect = GwRect(rowWidth, rowHeight);
    memberList = new GwScrollBox(kVisibleRows, rowWidth, rowHeight);

    char heading[PartyMemberRow::kRowTextBytes];
    std::snprintf(heading, sizeof heading, "%-15s%-10s%3s %-4s %-4s", "Name", "Class", "Lvl", " HP ", " EP ");
    auto* headingLabel = new GwLabel(heading, systemFont());

    leaveButton = new GwPushButton("Leave", new GwObCallBack<PartyDialog>(&PartyDialog::setNotInParty, this));
    createButton = new GwPushButton("Create", new GwObCallBack<PartyDialog>(&PartyDialog::createParty, this));
    nameField = new GwTextField(kFieldLength, 0);
    leaderGauge = new dEPS();

    auto line = [](int32_t orientation) {
        auto* manager = new GwRowColumn();
        manager->SetOrientation(orientation);
        manager->SetLineCount(1);
        manager->SetSpacing(3);
        return manager;
    };
    constexpr int32_t kColumn = 0;
    constexpr int32_t kRow = 1;

    GwRowColumn* leaderColumn = line(kColumn);
    leaderColumn->AddChild(new GwLabel("Leader Experience", systemFont()));
    GwRowColumn* gaugeRow = line(kRow);
    gaugeRow->AddChild(new GwLabel("Next Point:", systemFont()));
    gaugeRow->AddChild(leaderGauge);
    leaderColumn->AddChild(gaugeRow);
    GwRowColumn* pointsRow = line(kRow);
    pointsRow->AddChild(new GwLabel("Unspent Points:", systemFont()));
    std::snprintf(pointsText, sizeof pointsText, "%3d", int32_t(game.tables.partyLeaderPoints));
    pointsLabel = new GwLabel(pointsText, systemFont());
    pointsRow->AddChild(pointsLabel);
    leaderColumn->AddChild(pointsRow);

    GwRowColumn* partyColumn = line(kColumn);
    GwRowColumn* nameRow = line(kRow);
    nameRow->AddChild(new GwLabel("Party:", systemFont()));
    nameRow->AddChild(nameField);
    partyColumn->AddChild(nameRow);
    GwRowColumn* buttonRow = line(kRow);
    buttonRow->AddChild(createButton);
    buttonRow->AddChild(leaveButton);
    partyColumn->AddChild(buttonRow);

    GwRowColumn* lowerRow = line(kRow);
    lowerRow->AddChild(partyColumn);
    lowerRow->AddChild(leaderColumn);

    outerColumn->AddChild(headingLabel);
    outerColumn->AddChild(memberList);
    outerColumn->AddChild(lowerRow);
    outerColumn->Layout();
    shell->AddChild(outerColumn);
}

PartyDialog::~PartyDialog() {
    // closeNow() uses the shell, so it must run before the delete. After an earlier close() it
    // returns at once.
    closeNow();
    // The rows belong to the dialog, not to the list's board.
    if (memberList) memberList->RemoveAllItems();
    delete shell;
    shell = nullptr;
}

// The closed flag lets only the first call act. The position is saved before Popdown, while the
// window is still there, and the rows' event grabs are dropped because the rows die with the
// dialog.
void PartyDialog::closeNow() {
    if (closed) return;
    closed = true;
    if (shell->window) g_Preferences.record.partyDialog = {int16_t(shell->WindowX()), int16_t(shell->WindowY())};
    if (g_OpenPartyDialog == this) g_OpenPartyDialog = nullptr;
    if (GwEventMgr* manager = theEventMgr())
        for (PartyMemberRow& row : members) manager->RemoveGrabsOf(&row);
    shell->Popdown();
}

void PartyDialog::close() {
    if (closed) return;
    closeNow();
    // The close box's own callback is still running.
    DeleteDialogLater(this);
}

void PartyDialog::redraw() {
    if (closed) return;
    drawInShell(shell, [this] { shell->Draw(nullRect); });
}

void PartyDialog::setTitleText() {
    // The name is a view and need not end in a zero byte, so its length is passed to the format.
    const std::string_view name = game.tables.partyNameText();
    if (name.empty())
        std::snprintf(title, sizeof title, "%s", kNoPartyTitle);
    else
        std::snprintf(title, sizeof title, "Party: %.*s", int(name.size()), name.data());
}

void PartyDialog::showTitle() {
    if (closed) return;
    setTitleText();
    // Setting the title draws in the frame's port.
    PortScope scope;
    shell->SetTitle(title);
}

// With an empty name setNotInParty() sends nothing, so a leave reported by the server is not
// answered with another "party leave".
void PartyDialog::showPartyName() {
    if (closed) return;
    showTitle();
    if (game.tables.partyNameText().empty()) {
        redraw();
        setNotInParty();
    } else {
        setInParty();
    }
}

// Serves both as the Leave button's action and as the plain switch to the no-party state; the name
// in the tables tells them apart. With a name it sends the leave command and changes the buttons
// without waiting for a reply. If the link takes no sends, the buttons stay as they are.
void PartyDialog::setNotInParty() {
    if (closed) return;
    if (!game.tables.partyNameText().empty()) {
        if (!linkTakesSends(&game)) return;
        sendCommand(&game, "party leave");
    }
    setButtons(false);
}

void PartyDialog::setInParty() {
    if (closed) return;
    setButtons(true);
}

void PartyDialog::setButtons(bool inParty) {
    // A button redraws its caption in the current port: it must be the window's.
    const PortScope scope(shell);
    createButton->SetSensitive(inParty ? 0 : 1);
    leaveButton->SetSensitive(inParty ? 1 : 0);
    redraw();
}

void PartyDialog::createParty() {
    if (closed) return;
    const char* typed = nameField->Text();
    const size_t length = typed ? std::strlen(typed) : 0;
    if (length < kShortestName || length > kLongestName) {
        if (seams.refuse) seams.refuse(kNameRefusal);
        return;
    }
    if (!linkTakesSends(&game)) return;
    if (game.tables.partyNameText().empty()) sendCommand(&game, std::string("party create ") + typed);
    const PortScope scope(shell);
    // Only Create is switched off here. Leave comes on when the server's party name arrives and
    // the hook reaches setInParty().
    createButton->SetSensitive(0);
    redraw();
}

void PartyDialog::setPointsText(int32_t points) {
    std::snprintf(pointsText, sizeof pointsText, "%3d", points);
    // A label that is not showing only gets its string replaced, with no drawing. A visible one is
    // erased first, so that the old digits do not stay under the new ones.
    if (!pointsLabel->IsShowing()) {
        pointsLabel->text.Assign(int32_t(std::strlen(pointsText)), pointsText);
        return;
    }
    drawInShell(shell, [this] {
        pointsLabel->rect.Erase(pointsLabel->backColor);
        pointsLabel->SetText(pointsText);
    });
}

// The tables are written even when the dialog is closed. When the bars hook calls this, the three
// values come from the same tables, so writing them back changes nothing.
void PartyDialog::setLeaderValues(int32_t experience, int32_t nextPoint, int32_t points) {
    if (!closed) {
        leaderGauge->setValue(experience);
        leaderGauge->setMaximum(nextPoint);
        setPointsText(points);
        redraw();
    }
    ServerTables& tables = game.tables;
    tables.partyLeaderPoints = uint32_t(points);
    tables.partyBarValue = uint32_t(experience);
    tables.partyBarMaximum = uint32_t(nextPoint);
}

void PartyDialog::showMember(int32_t index) {
    // The row copies the table entry with the same index, so the table has to be filled first.
    if (closed || index < 0 || index >= kMembers) return;
    members[size_t(index)].show(game.tables.partyMembers[size_t(index)]);
}

void PartyDialog::showAllMembers() {
    for (int32_t i = 0; i < kMembers; ++i) showMember(i);
}

// --- Opening and the table hooks --------------------------------------------------

PartyDialog* partyDialog() { return g_OpenPartyDialog; }

// An open dialog keeps the seams it was built with, and the ones passed here are dropped. A new
// one opens at the place closeNow() last saved and is filled from the tables, since the hooks
// report only later changes.
void openPartyDialog(HalvrenGameState& game, PartyDialogSeams seams) {
    PartyDialog* dialog = g_OpenPartyDialog;
    if (dialog) {
        dialog->showTitle();
    } else {
        const PreferencesPoint at = g_Preferences.record.partyDialog;
        dialog = new PartyDialog(game, std::move(seams), at.x, at.y);
        dialog->showTitle();
        if (!game.tables.partyNameText().empty()) {
            dialog->showAllMembers();
            dialog->setInParty();
        } else {
            dialog->setNotInParty();
        }
    }
    dialog->redraw();
}

// Deletes at once, so it must not be called from one of the dialog's own callbacks; close() is for
// those. The destructor clears the global pointer, and with no dialog open, deleting null does
// nothing.
void closePartyDialog() { delete g_OpenPartyDialog; }

// The lambdas look the dialog up each time they run, so they can be installed before a dialog
// exists. The captured tables pointer leads into game, which must therefore outlive the hooks.
void installPartyDialogHooks(HalvrenGameState& game) {
    ServerTableHooks& hooks = game.tables.hooks;
    chainHook(hooks.partyNameChanged, [] {
        if (PartyDialog* dialog = partyDialog()) dialog->showPartyName();
    });
    chainHook(hooks.partyMembersChanged, [] {
        if (PartyDialog* dialog = partyDialog()) dialog->redraw();
    });
    ServerTables* tables = &game.tables;
    chainHook(hooks.partyBarsChanged, [tables] {
        if (PartyDialog* dialog = partyDialog())
            dialog->setLeaderValues(int32_t(tables->partyBarValue), int32_t(tables->partyBarMaximum),
                                    int32_t(tables->partyLeaderPoints));
    });
    chainHook(hooks.partyMemberChanged, [](int32_t index) {
        if (PartyDialog* dialog = partyDialog()) dialog->showMember(index);
    });
}
