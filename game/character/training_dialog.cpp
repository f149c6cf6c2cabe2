/*
 * Runs the trainer window, where a player picks a skill and asks the selected trainer to assess
 * it, train it, or train or dedicate the player's class. Free functions hold the rules that tie
 * skills, buttons and class bits together, and the dialog applies them when it is built and again
 * when the classes change. A click selects one skill button; the push buttons then read that
 * selection and the currently selected creature and send a command line to the server. Skill
 * values and text come back through the hooks set up at the end. Closing first takes the window
 * off the screen and deletes the dialog later, since the request can come from one of its own
 * buttons.
 */
#include "game/character/training_dialog.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <utility>

#include "frontend/kernel_globals.h"
#include "game/core/call_hook.h"
#include "game/core/game_state.h"
#include "game/core/preferences.h"
#include "game/core/server_sends.h"
#include "game/core/character_record.h"
#include "game/core/dialog_frames.h"
#include "game/items/amount_prompt.h"
#include "game/items/dialog_lifetime.h"
#include "game/items/inventory_manager.h"
#include "game/items/trade_commands.h"
#include "game/playarea/creature_table.h"
#include "graphics/ports.h"
#include "platform/platform.h"
#include "toolkit/button.h"
#include "toolkit/callbacks.h"
#include "toolkit/event.h"
#include "toolkit/event_mgr.h"
#include "toolkit/geometry_managers.h"
#include "toolkit/gw_font.h"
#include "toolkit/gw_port.h"
#include "toolkit/label.h"
#include "toolkit/label_buttons.h"
#include "toolkit/offscreen.h"
#include "toolkit/pixmap.h"
#include "toolkit/resource_file.h"
#include "toolkit/shell.h"
#include "toolkit/text_edit.h"
#include "toolkit/toolkit_state.h"

namespace {

// One skill button: the skill it selects, its picture in the SKLS section and its top left corner
// on the board. A row's position in kPlaces plus one is the button number, which the constants
// below and the label array depend on, so rows cannot be reordered freely.
struct SkillButtonPlace {
    int32_t skill;
    uint16_t picture;
    int16_t x;
    int16_t y;
};

// Button 1 first; button 10 is the healers' form of skill 12, button 12 the
// mentalists', button 13 the brewing skill.
constexpr std::array<SkillButtonPlace, kTrainingButtons> kPlaces = {{
    {1, 6005, 13, 269},
    {2, 6009, 101, 63},
    {3, 6004, 555, 63},
    {4, 6002, 13, 166},
    {5, 6003, 467, 63},
    {6, 6010, 101, 166},
    {7, 6008, 555, 166},
    {8, 6013, 101, 372},
    {9, 6014, 13, 372},
    {12, 6016, 555, 372},
    {11, 6007, 467, 166},
    {12, 6015, 467, 372},
    {18, 6012, 555, 269},
    {14, 6001, 13, 63},
    {15, 6006, 101, 269},
    {16, 6011, 467, 269},
}};

// These are button numbers counted from 1, so arrays are indexed with the number less one.
constexpr int32_t kHealerButton = 10;
constexpr int32_t kMentalistButton = 12;
constexpr int32_t kBrewingButton = 13;
constexpr int32_t kBrewingSkill = 18;
constexpr int32_t kTwoFormSkill = 12;
// A skill button's tip is its picture number less 6001 plus this: picture 6005 gives 1037. The
// last one, 6016, gives 1048, just below the first push button tip.
constexpr uint16_t kFirstSkillTip = 1033;
constexpr uint16_t kBrewingTip = 1044;
constexpr const char* kBrewingTipText = "Brewing Skill";
constexpr std::array<uint32_t, 4> kPushButtonTips = {1049, 1050, 1051, 1052};

constexpr uint16_t kLabelWidth = 68;
constexpr uint16_t kLabelHeight = 14;
constexpr uint16_t kCrestBoardWidth = 280;
constexpr uint16_t kCrestBoardHeight = 366;

// Pictures by the lowest class bit, bit 0 first; the last entry is for none.
constexpr std::array<uint16_t, 9> kCrests = {8006, 8005, 8004, 8002, 8007, 8003, 8001, 8007, 8006};
// Has nine entries like kCrests, because lowestClassBit returns 8 for a trainer without classes.
constexpr std::array<uint16_t, 9> kAdvisorPictures = {10009, 10012, 10011, 10010, 10014, 10013, 10008, 10014, 10009};

// With several classes the lowest bit decides: 0x0C gives 2. Zero gives 8, the index of the extra
// last entry in both picture tables.
size_t lowestClassBit(uint8_t classes) {
    for (size_t bit = 0; bit < 8; ++bit)
        if (classes & (1u << bit)) return bit;
    return 8;
}


int32_t skillsSection(GwResourceFile* archive) {
    return archive && archive->IsOpen() ? archive->FindSection("SKLS") : -1;
}

// The main window's client size; its normal size while it is minimised.
void mainClientSize(int32_t* width, int32_t* height) {
    *width = TrainingDialog::kBoardWidth;
    *height = TrainingDialog::kBoardHeight;
    // Without a main window the board's own size set above stands, and centring then gives 0 for
    // an even size. A failed GetClientRect ends the same way.
    if (!g_MainWindow) return;
    platform::WINDOWPLACEMENT placement{};
    platform::RECT area{};
    // A minimised window has no useful client area, so the rectangle it will be restored to is
    // taken. That one is the outer frame, slightly larger than the client area.
    if (platform::GetWindowPlacement(g_MainWindow, &placement) && placement.showCmd == platform::SW_SHOWMINIMIZED)
        area = placement.rcNormalPosition;
    else if (!platform::GetClientRect(g_MainWindow, &area))
        return;
    *width = area.right - area.left;
    *height = area.bottom - area.top;
}

// The amount box: false when it could not run (another modal window holds
// the pointer) or was ended otherwise than by "Ok".
bool askTrainingAmount(std::string* typed) {
    AmountBox box;
    box.title = "Training";
    box.label = "How much do you wish to spend?";
    // With no second button text the box is set up for this single question.
    box.secondButton = nullptr;
    return askAmount(box, typed) == HowManyEnd::ok;
}

}  // namespace

PreferencesPoint centredTrainingPlace() {
    int32_t width = 0, height = 0;
    mainClientSize(&width, &height);
    // Half the window less half the board, with the window half rounded up: a window 1025 wide and
    // a board 640 wide would give 513 - 320 = 193. The result is negative when the window is
    // smaller than the board.
    return PreferencesPoint{int16_t((width + 1) / 2 - TrainingDialog::kBoardWidth / 2),
                            int16_t((height + 1) / 2 - TrainingDialog::kBoardHeight / 2)};
}

// --- Rules ------------------------------------------------------------------

bool skillTaught(uint32_t mask, int32_t skill) {
    // The range is tested first because a negative or too large shift count is undefined. Skills
    // count down from the top of the mask: skill 1 is bit 30 and skill 18 is bit 13.
    if (skill < 1 || skill > kLastSkill) return false;
    return (mask >> (31 - skill)) & 1u;
}

// Returns 0 for a number outside the table, a value no skill has. Button and skill differ in
// places: button 10 gives skill 12 and button 13 gives skill 18.
int32_t skillOfButton(int32_t button) {
    if (button < 1 || button > kTrainingButtons) return 0;
    return kPlaces[size_t(button - 1)].skill;
}

// Finds the button whose label shows a skill's value, the reverse of skillOfButton. Skill 12 has
// two buttons, so the class decides: healers get button 10 and everyone else button 12. Returns 0
// when the skill has no button.
int32_t valueButtonOfSkill(int32_t skill, uint32_t classMask) {
    switch (skill) {
        case kTwoFormSkill:
            return (classMask & kHealerClass) ? kHealerButton : kMentalistButton;
        case kBrewingSkill:
            return kBrewingButton;
        // These skills have no button of their own. The default case would show skill 10 under
        // button 10, which belongs to skill 12, and skill 13 under the brewing button.
        case 10:
        case 13:
        case 17:
            return 0;
        default:
            return skill >= 1 && skill <= kLastSkill ? skill : 0;
    }
}

// Starts with all buttons usable and switches off those whose skill is not in the mask. Skill 12
// switches off both of its buttons, and the class test afterwards removes the form that belongs to
// the other class. A player of neither class keeps both forms if the skill is taught.
std::array<bool, kTrainingButtons> skillButtonsSensitive(uint32_t mask, uint32_t classMask) {
    std::array<bool, kTrainingButtons> sensitive;
    sensitive.fill(true);
    for (int32_t skill = 1; skill <= kLastSkill; ++skill) {
        // Skills 10, 13 and 17 are passed over before their mask bits count, since clearing by
        // their number would switch off the buttons of skills 12 and 18, or reach past the table's
        // sixteen rows.
        if (skill == 10 || skill == 13 || skill == 17 || skillTaught(mask, skill)) continue;
        sensitive[size_t((skill == kBrewingSkill ? kBrewingButton : skill) - 1)] = false;
        if (skill == kTwoFormSkill) sensitive[kHealerButton - 1] = false;
    }
    if (classMask & kMentalistClass)
        sensitive[kHealerButton - 1] = false;
    else if (classMask & kHealerClass)
        sensitive[kMentalistButton - 1] = false;
    return sensitive;
}

// A player without classes may always dedicate. Otherwise the player's classes must all be among
// the trainer's, and the trainer must have at least one more: 0x01 with trainer 0x03 passes, while
// 0x03 with 0x03 and 0x05 with 0x03 are refused.
bool dedicateAllowed(uint32_t classMask, uint8_t trainerClasses) {
    return classMask == 0 || ((classMask & ~uint32_t(trainerClasses)) == 0 && classMask != trainerClasses);
}

// One shared class is enough: 0x05 with trainer 0x04 passes. A player without classes never does.
bool classTrainAllowed(uint32_t classMask, uint8_t trainerClasses) { return (classMask & trainerClasses) != 0; }

// Follows the trainer's lowest class: 0x06 has bit 1 as its lowest and gives picture 8005.
uint16_t crestPicture(uint8_t trainerClasses) { return kCrests[lowestClassBit(trainerClasses)]; }

uint16_t trainerAdvisorPicture(uint8_t trainerClasses) { return kAdvisorPictures[lowestClassBit(trainerClasses)]; }

uint32_t trainingAmount(const std::string& typed) {
    const int64_t value = typedNumber(typed);
    // A negative number becomes 0, because the plain cast would turn -1 into 4294967295.
    return value < 0 ? 0 : uint32_t(value);
}

// Read afresh for each command, so a command goes to the creature selected at that moment, not to
// the one the window was opened with. Without a creature list or a selection the name and classes
// keep their defaults, and a negative index marks a missing selection.
TrainerValues selectedTrainer() {
    TrainerValues trainer;
    const creatureTable* table = creatureList();
    if (!table) return trainer;
    trainer.index = table->findSelectedCreature();
    if (trainer.index < 0) return trainer;
    trainer.name = table->selectedCreatureName();
    trainer.classes = uint8_t(table->selectedCreatureFlags());
    return trainer;
}

// --- The skill button -----------------------------------------------------------

skillButton::skillButton(GwResourceFile* archive, int32_t section, uint16_t picture, TrainingDialog* owner)
    : GwWidget(kWidth, kHeight),
      archive(archive),
      section(section),
      pictureId(picture),
      owner(owner),
      frame(std::make_unique<PixMap>(archive, section, kFrame)),
      selectedFrame(std::make_unique<PixMap>(archive, section, kSelectedFrame)),
      picture(std::make_unique<PixMap>(archive, section, picture)) {}

// The event manager must not be left with a grab on a deleted widget.
skillButton::~skillButton() { disarm(); }

// Gives up the pointer grab and the armed mark together, so that armed is set only between a press
// and its end. Calling it on an unarmed button does nothing.
void skillButton::disarm() {
    if (!armed) return;
    if (GwEventMgr* manager = theEventMgr()) manager->RemoveGrabsOf(this);
    armed = 0;
}

void skillButton::redraw() {
    if (!IsShowing()) return;
    const PortScope scope(this);
    // Draw ignores the area it is given, so the empty rectangle will do.
    Draw(nullRect);
}

void skillButton::select() {
    selected = 1;
    redraw();
}

void skillButton::deselect() {
    selected = 0;
    redraw();
}

void skillButton::SetSensitive(uint8_t flag) {
    // An insensitive button gets no release: it must not keep the grab.
    if (!flag) disarm();
    GwWidget::SetSensitive(flag);
}

void skillButton::CancelGrab() {
    // Noted before disarm clears it. Only a selection made by the press now cancelled is taken
    // back; a button chosen by an earlier click is not armed and stays selected.
    const bool pressed = armed != 0;
    disarm();
    if (pressed && selected) deselect();
}

void skillButton::Draw(GwRect) {
    ResetPenState();
    (selected ? selectedFrame : frame)->Draw(rect.left, rect.top);
    picture->Draw(rect.left + kInset, rect.top + kInset);
    if (sensitive) return;
    // Only the picture is shaded, not the frame around it.
    const GwRect inner(int16_t(rect.left + kInset), int16_t(rect.top + kInset), int16_t(rect.right - kInset),
                       int16_t(rect.bottom - kInset));
    inner.PaintPattern(kInsensitivePattern);
}

void skillButton::MouseEnter() {
    // While the press lasts, selected follows the pointer: off when it leaves, on when it comes
    // back. The release reads it to tell whether the pointer is still over the button.
    if (!armed) return GwWidget::MouseEnter();
    select();
}

void skillButton::MouseLeave() {
    if (!armed) return GwWidget::MouseLeave();
    deselect();
}

// A press shows the button as selected and arms it, and only a release over it completes the
// choice. Pressing a button already selected is not handled, so a click cannot undo a choice.
// Returns 0 for an event it used and 1 otherwise.
int32_t skillButton::HandleEvent(GwEvent* event) {
    if (!event) return 1;
    if (event->IsButton()) {
        if (event->Button1Pressed() && !selected) {
            if (!armed) {
                if (GwEventMgr* manager = theEventMgr()) manager->AddGrab(this);
            }
            if (parent) parent->TakeFocus();
            armed = 1;
            select();
            return 0;
        }
        if (event->Button1Released() && armed) {
            disarm();
            // The pointer was dragged off before the release, so the click is dropped. The earlier
            // choice still stands, because the other buttons are deselected only below, once the
            // click is complete.
            if (!selected) return 0;
            if (owner) owner->deselectOthers(this);
            select();
            // The callback may delete the button: nothing is touched afterwards.
            if (callback) callback->Invoke(this, event);
            return 0;
        }
        return 1;
    }
    if (event->IsKey()) return HandleAcceleratorAndTab(event);
    return 1;
}

// --- The dialog ---------------------------------------------------------------

TrainingDialog::TrainingDialog(uint32_t skillMask, TrainingContext givenContext) : context(std::move(givenContext)) {
    // The trainer is read once here, so that the crest and the class rules below agree on the same
    // creature.
    GwResourceFile* archive = g_Toolkit.gameResources;
    const int32_t section = skillsSection(archive);
    const TrainerValues trainer = selectedTrainer();
    const uint32_t classes = classMask();

    auto* board = new GwBulletinBoard(kBoardWidth, kBoardHeight, 0);
    // The call hands back a background that the caller has to free; delete also accepts null. The
    // crest board below does the same.
    delete board->SetBackgroundPCX("nmarble2.pcx");

    const std::array<bool, kTrainingButtons> sensitive = skillButtonsSensitive(skillMask, classes);
    for (size_t b = 0; b < kPlaces.size(); ++b) {
        const SkillButtonPlace& place = kPlaces[b];
        auto* button = new skillButton(archive, section, place.picture, this);
        // The brewing tip's text is set from a string here; the other tips are read from the
        // archive by number.
        if (b + 1 == size_t(kBrewingButton)) {
            button->EnableToolTip(kBrewingTip);
            button->SetToolTipText(GwFontText(kBrewingTipText, systemFont()));
        } else {
            const auto tip = uint16_t(place.picture - 6001 + kFirstSkillTip);
            button->EnableToolTip(tip);
            button->SetToolTip(archive, tip);
        }
        board->AddChild(button);
        button->MoveTo(place.x, place.y);
        if (!sensitive[b]) button->SetSensitive(0);
        buttons[b] = button;
    }

    // A second pass, because each label takes its place from its button's rectangle, which is
    // final only after MoveTo. The label also shares the button's tip number.
    for (size_t b = 0; b < buttons.size(); ++b) {
        auto* label = new GwLabel(0, 0, context.labelFont ? context.labelFont : systemFont());
        label->SetSize(kLabelWidth, kLabelHeight);
        label->borderWidth = 1;
        label->SetAlignment(kAlignCentre);
        // Stands until updateSkillValue brings the number.
        label->SetText("?");
        label->EnableToolTip(buttons[b]->helpId);
        board->AddChild(label);
        label->MoveTo(int16_t(buttons[b]->rect.left + 2), int16_t(buttons[b]->rect.bottom + 2));
        valueLabels[b] = label;
    }

    crestBoard = new GwBulletinBoard(kCrestBoardWidth, kCrestBoardHeight, 0);
    delete crestBoard->SetBackground(new PixMap(archive, section, kCrestBoard));
    const uint16_t crestId = crestPicture(trainer.classes);
    crest = new TPixmapWithMaskWidget(archive, section, crestId);
    crest->EnableToolTip(crestId);
    crest->SetToolTip(archive, crestId);
    crestBoard->AddChild(crest);
    crest->MoveTo(51, 5);
    textView = new GwTextEdit(0, 0, 0, nullptr);
    crestBoard->AddChild(textView);
    textView->MoveTo(5, 296);

    closeButton = new GwDrawnButton(archive, section, kCloseButton,
                                    new GwObCallBack<TrainingDialog>(&TrainingDialog::close, this));
    board->AddChild(closeButton);
    closeButton->MoveTo(19, 15);

    assessButton =
        new GwPushButton("Assess Skill", new GwObCallBack<TrainingDialog>(&TrainingDialog::assessSkill, this));
    trainButton = new GwPushButton("Skill Train", new GwObCallBack<TrainingDialog>(&TrainingDialog::skillTrain, this));
    dedicateButton = new GwPushButton("Dedicate", new GwObCallBack<TrainingDialog>(&TrainingDialog::dedicate, this));
    classTrainButton =
        new GwPushButton("Class Train", new GwObCallBack<TrainingDialog>(&TrainingDialog::classTrain, this));
    const std::array<GwPushButton*, 4> pushButtons = {assessButton, trainButton, dedicateButton, classTrainButton};
    // Tips are paired by position, so the array above must keep the order of kPushButtonTips.
    for (size_t k = 0; k < pushButtons.size(); ++k) pushButtons[k]->EnableToolTip(kPushButtonTips[k]);

    // One row of two, side by side.
    auto pair = [](GwWidget* first, GwWidget* second) {
        auto* row = new GwRowColumn();
        row->SetOrientation(1);
        row->SetLineCount(1);
        row->SetSpacing(3);
        row->Add(first);
        row->Add(second);
        return row;
    };
    // One column: the crest board over the two rows of buttons.
    auto* column = new GwRowColumn();
    column->SetOrientation(0);
    column->SetLineCount(1);
    column->SetSpacing(1);
    column->Add(crestBoard);
    column->Add(pair(assessButton, trainButton));
    column->Add(pair(dedicateButton, classTrainButton));
    board->AddChild(column);
    column->MoveTo(179, 50);

    dedicateButton->SetSensitive(0);
    classTrainButton->SetSensitive(0);
    applyClassRules(classes, trainer.classes);

    shell = new ArdoShell();
    shell->keepWithinScreen = 1;
    shell->AddChild(board);
    PreferencesPoint place = g_Preferences.record.trainingDialog;
    const PreferencesPoint centred = centredTrainingPlace();
    // A negative saved coordinate is replaced by the centred one, each axis on its own: (-1, 40)
    // is centred across but keeps its height of 40.
    if (place.x < 0) place.x = centred.x;
    if (place.y < 0) place.y = centred.y;
    shell->Popup(place.x, place.y);
}

TrainingDialog::~TrainingDialog() {
    // Covers a dialog deleted while the manager still lists it, as when links.destroy is used
    // without close(). Another dialog listed there by now is left alone.
    if (stillOpen()) {
        context.manager->windowClosing(shell);
        context.manager->trainingDialog.close();
    }
    delete shell;
}

uint32_t TrainingDialog::classMask() const {
    // Without a character the mask is 0, which the rules treat as a player without classes.
    return context.game && context.game->character ? context.game->character->classMask : 0;
}

void TrainingDialog::advise(const char* text) const {
    const uint16_t picture = trainerAdvisorPicture(selectedTrainer().classes);
    // The advice function given with the context goes first and the running game's hook second.
    // With neither, the advice is dropped.
    if (context.advise) return context.advise(picture, text);
    HalvrenGameState* app = runningGame();
    if (app && app->hooks.showAdvice) app->hooks.showAdvice(picture, text);
}

// Compares the pointer the manager holds with this dialog, so a newer training window does not
// count as this one being open.
bool TrainingDialog::stillOpen() const { return context.manager && context.manager->trainingDialog.window == this; }

void TrainingDialog::applyClassRules(uint32_t classes, uint8_t trainerClasses) {
    dedicateButton->SetSensitive(dedicateAllowed(classes, trainerClasses) ? 1 : 0);
    classTrainButton->SetSensitive(classTrainAllowed(classes, trainerClasses) ? 1 : 0);
}

void TrainingDialog::updateSkillValue(int32_t skill, float value) {
    const PortScope scope(shell);
    const uint32_t classes = classMask();
    // Skill -1 is no skill but the news that the player's classes changed, and value is then
    // unused. The two class buttons are judged again and the player's own form of skill 12 is
    // switched on; the other skill buttons keep their state.
    if (skill == -1) {
        applyClassRules(classes, selectedTrainer().classes);
        if (classes & kMentalistClass)
            buttons[kMentalistButton - 1]->SetSensitive(1);
        else if (classes & kHealerClass)
            buttons[kHealerButton - 1]->SetSensitive(1);
        return;
    }
    const int32_t button = valueButtonOfSkill(skill, classes);
    if (button == 0) return;
    char text[32];
    // Two decimals, so 7.5 shows as 7.50. The buffer size cuts a number too long for it.
    std::snprintf(text, sizeof text, "%2.2f", double(value));
    valueLabels[size_t(button - 1)]->SetText(text);
}

// Returns 0 when nothing is selected, which the callers turn into advice. A completed click leaves
// a single button selected, so the first one found is the choice.
int32_t TrainingDialog::selectedSkill() const {
    for (size_t b = 0; b < buttons.size(); ++b)
        if (buttons[b]->isSelected()) return skillOfButton(int32_t(b + 1));
    return 0;
}

void TrainingDialog::deselectOthers(const skillButton* kept) {
    for (skillButton* button : buttons)
        if (button != kept && button->isSelected()) button->deselect();
}

void TrainingDialog::classTrain() {
    char text[48];
    // Has the same form as the command of skillTrain, with skill 0 and a fixed 50 in the place of
    // the amount.
    std::snprintf(text, sizeof text, "*TRAIN %d 0 50", int(selectedTrainer().index));
    sendCommand(context.game, text);
}

void TrainingDialog::dedicate() {
    const TrainerValues trainer = selectedTrainer();
    // This command addresses the trainer by name where the others send the index, so without a
    // selected creature nothing is sent.
    if (trainer.index >= 0) sendCommand(context.game, trainer.name + ",dedicate");
}

void TrainingDialog::assessSkill() {
    const int32_t skill = selectedSkill();
    if (skill == 0) return advise("Please select the skill you want to assess");
    char text[48];
    std::snprintf(text, sizeof text, "*ASSESS %d %d", int(selectedTrainer().index), int(skill));
    sendCommand(context.game, text);
}

void TrainingDialog::skillTrain() {
    if (selectedSkill() == 0) return advise("Please select the skill you want to train in");
    std::string typed;
    // The prompt runs inside this call, so the window can be closed meanwhile. The stillOpen()
    // call after it relies on dispose() putting off the deletion until the outermost pass is over.
    const bool answered = askTrainingAmount(&typed);
    // The server may have closed the window (or a new floor come) while the prompt ran.
    if (!answered || !stillOpen()) return;
    char text[64];
    // Trainer and skill are read again after the prompt, so the command carries what is selected
    // when the answer is given.
    std::snprintf(text, sizeof text, "*TRAIN %d %d %u", int(selectedTrainer().index), int(selectedSkill()),
                  unsigned(trainingAmount(typed)));
    sendCommand(context.game, text);
}

void TrainingDialog::close() {
    if (stillOpen()) {
        // The place is taken before dispose() pops the window down, and only from a window that is
        // shown.
        if (shell && shell->IsShown()) g_Preferences.record.trainingDialog = windowPlace(shell);
        context.manager->windowClosing(shell);
        context.manager->trainingDialog.close();
    }
    // Runs even when the manager no longer lists the dialog, so the window goes away in either
    // case.
    dispose();
}

void TrainingDialog::dispose() {
    // Both close() and links.destroy lead here. Without the mark, a second call would queue a
    // second delete of the same dialog.
    if (disposed) return;
    disposed = true;
    if (shell) shell->Popdown();
    TrainingDialog* dialog = this;
    // A close click arrives through a button inside this dialog, so deleting at once would pull
    // the objects from under the calls still running.
    deleteAfterOutermostPass([dialog] { delete dialog; });
}

void TrainingDialog::takeText(const char* text) {
    if (!textView || !text) return;
    // The cast keeps bytes above 127 positive where char is signed. All the characters go in
    // first, and one Blit then shows them.
    for (const char* c = text; *c; ++c) textView->PutChar(uint8_t(*c));
    textView->Blit();
}

// --- Wiring -----------------------------------------------------------------------

void installTrainingDialog(InventoryManager& manager, HalvrenGameState& game, GwFont* labelFont,
                           std::function<void(uint16_t picture, const char* text)> advise) {
    // The links keep these pointers after the function returns, so manager and game must outlive
    // every call made through them.
    InventoryManager* const m = &manager;
    HalvrenGameState* const g = &game;
    TrainingLinks& links = trainingLinks();
    links.create = [m, g, labelFont, advise](uint32_t mask, GwShell** shell) {
        auto* dialog = new TrainingDialog(mask, TrainingContext{m, g, labelFont, advise});
        // The caller may pass null when it has no use for the shell.
        if (shell) *shell = dialog->shell;
        return dialog;
    };
    links.updateSkillValue = [](TrainingDialog* dialog, int32_t skill, float value) {
        if (dialog) dialog->updateSkillValue(skill, value);
    };
    // Goes to dispose() and not to close(), so a window ended this way does not save its place in
    // the preferences.
    links.destroy = [](TrainingDialog* dialog) {
        if (dialog) dialog->dispose();
    };
    game.hooks.trainingText = [m](const char* text) {
        TrainingDialog* open = m->trainingDialog.window;
        // False tells the caller that no training window took the text.
        if (!open) return false;
        open->takeText(text);
        return true;
    };
    // The class hook belongs to the character, so it is set only if one exists at this moment. Its
    // -1 leads to the class branch of updateSkillValue.
    if (game.character) {
        chainHook(game.character->links.classMaskChanged, [m] { updateTrainingValue(*m, -1, 0.0f); });
    }
}
