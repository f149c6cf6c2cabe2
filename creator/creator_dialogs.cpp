// The creator's chain of modal dialogs: sex, class, the erase questions, the
// name and the confirmation window that shows the rolled values.
#include "creator/creator_dialogs.h"

#include <cstdio>
#include <cstdlib>
#include <array>
#include <cstring>

#include "creator/reroll_field.h"
#include "creator/reroller.h"
#include "creator/roller_app.h"
#include "frontend/kernel_services.h"
#include "toolkit/application.h"
#include "toolkit/button.h"
#include "toolkit/dialog.h"
#include "toolkit/event.h"
#include "toolkit/event_mgr.h"
#include "toolkit/geometry_managers.h"
#include "toolkit/gw_font.h"
#include "toolkit/label.h"
#include "toolkit/label_buttons.h"
#include "toolkit/offscreen.h"
#include "toolkit/pixmap.h"
#include "toolkit/resource_file.h"
#include "toolkit/shell.h"
#include "toolkit/text_field.h"
#include "toolkit/window.h"

namespace {

// Leads the player from one modal dialog to the next by nested calls: chooseSex calls chooseClass,
// which calls createCharacter, which repeats the name dialog until checkName accepts and then
// opens showValues. Each step builds its dialog on the stack, lists the widgets in a
// CreatorDialogView and passes both to runInChain, which returns when the dialog's event loop is
// over. The answer is then read by comparing dialog.result with widget addresses. The shared flag
// g_Creator.chainEnded, cleared by chooseSex and set by endChain, keeps further dialogs from
// opening.
constexpr const char* kBackdrop = "nmarble2.pcx";
constexpr uint16_t kBoardWidth = 640;
constexpr uint16_t kBoardHeight = 480;

constexpr uint16_t kFemalePicture = 9000;
constexpr uint16_t kMalePicture = 9001;
constexpr uint16_t kAcceptButton = 20001;
constexpr uint16_t kQuitButton = 20003;
constexpr uint16_t kRerollButton = 20005;
constexpr uint16_t kHelpButton = 20007;
constexpr uint16_t kContextHelpButton = 20009;
constexpr int32_t kConfirmationRowAlignment = 10;

struct ClassColumn {
    int32_t code;
    uint16_t femaleEmblem;
    uint16_t maleEmblem;
};
// Indexed by screen column from the left, not by class code: the third column holds code 6.
// creatorClassCode does the translation.
constexpr std::array<ClassColumn, 6> kColumns = {{
    {1, 19629, 19639},
    {3, 19631, 19641},
    {6, 19634, 19644},
    {5, 19633, 19643},
    {4, 19632, 19642},
    {2, 19630, 19640},
}};

// The value rows of the confirmation window: the fields they show (0: none)
// and the tooltip of the caption and first field.
struct ValueRow {
    // Field numbers count from 1 and are used as index number - 1 into reroller.fields, so
    // firstField must not be 0; secondField may be.
    int32_t firstField;
    int32_t secondField;
    uint32_t tooltip;
};
constexpr std::array<ValueRow, 10> kRows = {{
    {1, 2, 1061},
    {3, 0, 1062},
    {4, 0, 1063},
    {5, 0, 1064},
    {6, 0, 1065},
    {7, 8, 1080},
    {9, 0, 1066},
    {12, 0, 1067},
    {11, 0, 1068},
    {10, 0, 1069},
}};
constexpr int16_t kCaptionX = 357;
constexpr int16_t kFieldX = 494;
constexpr int16_t kSecondFieldX = 540;
// Row r lies at 19 + 36 * r, which puts the last of the ten rows at 343.
constexpr int16_t kFirstRowY = 19;
constexpr int16_t kRowStep = 36;

// The view of the innermost dialog being run, or null. It points into a stack frame, so runInChain
// puts the outer view back before it returns.
CreatorDialogView* g_CurrentDialog = nullptr;

// The dialog's shell is the context-help target while the dialog exists.
class HelpTarget {
public:
    explicit HelpTarget(GwShell* shell) { g_Creator.helpShell = shell; }
    // Clears the target instead of restoring an outer dialog's shell. That suffices here because a
    // dialog opens the next one only after its own event loop has ended.
    ~HelpTarget() { g_Creator.helpShell = nullptr; }
    HelpTarget(const HelpTarget&) = delete;
    HelpTarget& operator=(const HelpTarget&) = delete;
};

// Gives -1 when the archive is missing or not open, so a board can still be built.
int32_t pictureSection() {
    GwResourceFile* archive = g_Creator.archive;
    return archive && archive->IsOpen() ? archive->FindSection("RRLR") : -1;
}

// The number alone, which help mode asks the help file for. No text goes
// with it: every window here is a modal dialog, and the toolkit shows no
// tooltip while a grab is held.
void giveToolTip(GwWidget* widget, uint32_t id) { widget->EnableToolTip(id); }

// A dialog of the chain being built: its board and the widgets it lists.
class PictureBoard {
public:
    // Keeps a reference to the dialog and hands its address to callbacks, so the dialog must
    // outlive the board. The caller still has to pass the finished board to dialog.Add.
    explicit PictureBoard(TDialog& dialog) : dialog(dialog), section(pictureSection()) {
        board = new GwBulletinBoard(kBoardWidth, kBoardHeight, 0);
        delete board->SetBackgroundPCX(kBackdrop);
    }

    // Creates and places a picture and lists it in the view under its id, but does not put it on
    // the board; the caller does that with Add. With ends set, a click closes the dialog and
    // isResult can tell which picture it was.
    TPixmapWidget* Picture(uint16_t id, int16_t x, int16_t y, bool ends = false, uint32_t tooltip = 0,
                           int32_t fromSection = -2) {
        // The default is -2 because -1 already stands for a section that was not found, as
        // pictureSection returns it.
        auto* picture = new TPixmapWidget(g_Creator.archive, fromSection == -2 ? section : fromSection, id);
        if (ends) picture->SetCallback(new TDialogCancelCallBack(&dialog));
        if (tooltip) giveToolTip(picture, tooltip);
        picture->MoveTo(x, y);
        view.widgets.emplace_back(id, picture);
        return picture;
    }

    GwDrawnButton* Button(uint16_t id, GwCallBack* callback) {
        auto* button = new GwDrawnButton(g_Creator.archive, section, id, callback);
        view.widgets.emplace_back(id, button);
        return button;
    }

    // The row of buttons centred across the board at height y.
    // The confirmation window's row is a pixel apart and aligned; the other
    // rows keep the row-column's defaults.
    GwCenter* ButtonRow(const std::vector<GwWidget*>& buttons, int16_t y, bool confirmation) {
        auto* row = new GwRowColumn();
        row->SetOrientation(1);
        if (confirmation) {
            row->SetSpacing(1);
            row->SetAlignment(kConfirmationRowAlignment);
        }
        for (GwWidget* button : buttons) row->Add(button);
        // The centring widget is as wide as the board, so the row stays in the middle however many
        // buttons it holds.
        auto* centre = new GwCenter(kBoardWidth, 1);
        centre->Add(row);
        centre->MoveTo(0, y);
        return centre;
    }

    // The quit, help and context-help buttons.
    std::vector<GwWidget*> CommonButtons(Reroller& reroller) {
        // Quit sends its message and ends the dialog, while the two help buttons leave it open.
        // Each call makes new widgets and lists them in the view, so call it once per board.
        return {Button(kQuitButton, new TDialogOkCallBack(&dialog, new GwObCallBack<Reroller>(&Reroller::sendQuit,
                                                                                              &reroller))),
                Button(kHelpButton, new GwGenericCallBack(&Reroller::showHelp)),
                Button(kContextHelpButton, new GwGenericCallBack(&Reroller::contextHelp))};
    }

    void Add(GwWidget* child) { board->AddChild(child); }

    TDialog& dialog;
    int32_t section;
    GwBulletinBoard* board;
    CreatorDialogView view;
};

// False as well when there is no current application.
bool applicationStopped() {
    GwApplication* application = currentApplication();
    return application && application->stopFlag != 0;
}

// Once the main window has been closed (the kernel sets the application's
// stop flag) the chain ends: 'Q' goes out once and no further dialog opens.
void endChain(Reroller& reroller) {
    if (g_Creator.chainEnded) return;
    // Set before sendQuit, so that a repeated call returns at the guard above. runInChain can call
    // this both before and after its loop.
    g_Creator.chainEnded = true;
    reroller.sendQuit();
}

// Runs the dialog modally, centred, with the close callback (owned; null:
// the close box only ends the dialog). False when it was not shown: the
// chain has ended, or a grab is held.
bool runInChain(TDialog& dialog, Reroller& reroller, CreatorDialogView& view, GwCallBack* closeCallback) {
    // Catches a stop that came between two dialogs, before anything is shown.
    if (applicationStopped()) endChain(reroller);
    GwEventMgr* manager = theEventMgr();
    if (g_Creator.chainEnded || !manager || manager->TopGrab() || !dialog.shell) {
        // The callback belongs to this function from the moment of the call, so it has to be freed
        // on this path too.
        delete closeCallback;
        return false;
    }
    // Needed because a dialog can be run twice, as confirmErase does: without the reset, the first
    // "Erase!" would still stand as the answer to the second question.
    dialog.result = 0;
    dialog.done = 0;
    view.dialog = &dialog;
    // Links the views like a stack, the outer one being restored after the loop.
    view.outer = g_CurrentDialog;
    g_CurrentDialog = &view;

    dialog.shell->stackingLevel = kLevelModal;
    if (!closeCallback) closeCallback = new TDialogCancelCallBack(&dialog);
    if (auto* titled = dynamic_cast<GwTitleShell*>(dialog.shell))
        titled->PopupTitled(-1, -1, closeCallback);
    else {
        // A shell that is not a GwTitleShell takes no close callback, so nothing else would free
        // it.
        delete closeCallback;
        dialog.shell->Popup(-1, -1);
    }
    // A stop ends the loop as a cancel, with result 0.
    runEventLoop(&dialog);
    dialog.shell->Popdown();
    if (applicationStopped()) endChain(reroller);

    g_CurrentDialog = view.outer;
    // True says that the dialog was shown, not that it was answered. After a stop the result is 0,
    // which isResult matches with no widget, so callers must test the result as well.
    return true;
}

// Makes the close box act like the quit button. The new callback is meant to go straight to
// runInChain, which takes ownership.
GwCallBack* quitOnClose(Reroller& reroller, TDialog& dialog) {
    return new TDialogOkCallBack(&dialog, new GwObCallBack<Reroller>(&Reroller::sendQuit, &reroller));
}

// The null test matters because an unanswered dialog has result 0, which would equal a null widget
// such as the absent second button of a QuestionBox.
bool isResult(const TDialog& dialog, const GwWidget* widget) {
    return widget && dialog.result == reinterpret_cast<intptr_t>(widget);
}

// Two labels over a centred row of push buttons, each of which ends the dialog.
struct QuestionBox {
    // A null secondButton gives a box with one button and leaves no as null. The button callbacks
    // hold the address of the dialog member, so a box must stay where it was built.
    QuestionBox(const char* title, const char* first, const char* second, const char* firstButton,
                const char* secondButton)
        : dialog(title) {
        view.title = title;
        firstLabel = new GwLabel(first, systemFont());
        secondLabel = new GwLabel(second, systemFont());
        auto* buttons = new GwRowColumn();
        buttons->SetSpacing(1);
        buttons->SetOrientation(1);
        yes = new GwPushButton(firstButton, new TDialogCancelCallBack(&dialog));
        buttons->Add(yes);
        view.widgets.emplace_back(kCreatorFirstButton, yes);
        if (secondButton) {
            no = new GwPushButton(secondButton, new TDialogCancelCallBack(&dialog));
            buttons->Add(no);
            view.widgets.emplace_back(kCreatorSecondButton, no);
        }
        auto* centre = new GwCenter(1, 1);
        centre->Add(buttons);
        auto* column = new GwRowColumn();
        column->SetSpacing(1);
        column->Add(firstLabel);
        column->Add(secondLabel);
        column->Add(centre);
        dialog.Add(column);
    }

    TDialogStandard dialog;
    CreatorDialogView view;
    GwLabel* firstLabel = nullptr;
    GwLabel* secondLabel = nullptr;
    GwPushButton* yes = nullptr;
    GwPushButton* no = nullptr;
};

// Both erase questions; true only when each was answered "Erase!".
bool confirmErase(Reroller& reroller) {
    QuestionBox box("Character Exists!!",
                    "A character already exists                                          ",
                    "Are you sure you wish to ERASE this character?", "Erase!", "Cancel");
    // A dialog that could not be shown, or was closed or cancelled, counts as a refusal.
    if (!runInChain(box.dialog, reroller, box.view, nullptr) || !isResult(box.dialog, box.yes)) return false;
    // The same box is shown again with new texts, and its buttons keep their addresses, so yes can
    // be compared a second time.
    box.firstLabel->SetText("Are you absolutely sure you wish to ERASE!!! your current character?");
    box.secondLabel->SetText("You will lose the current character permanently!!!");
    return runInChain(box.dialog, reroller, box.view, nullptr) && isResult(box.dialog, box.yes);
}

// The name dialog, once; the name holds what was typed without trailing blanks.
void askName(Reroller& reroller) {
    TDialogStandard dialog("Enter name");
    CreatorDialogView view;
    view.title = "Enter name";
    auto* field = new GwTextField(Reroller::kMaxNameLength, 0);
    auto* ok = new GwPushButton("Ok", new TDialogCancelCallBack(&dialog));
    // Lets the Enter key stand in for a click on Ok.
    ok->SetAccelerator(GwKey::Enter, 0);
    auto* column = new GwRowColumn();
    column->Add(field);
    column->Add(ok);
    dialog.Add(column);
    view.widgets.emplace_back(kCreatorNameField, field);
    view.widgets.emplace_back(kCreatorFirstButton, ok);
    // The outcome is ignored on purpose of the caller's loop: the field is read however the dialog
    // ended, and createCharacter then looks at chainEnded and checkName.
    runInChain(dialog, reroller, view, nullptr);

    std::memset(reroller.name, 0, sizeof reroller.name);
    // Text larger than the buffer is not copied; the name stays empty and checkName turns it down.
    if (field->DataSize() <= int32_t(sizeof reroller.name)) field->GetData(reinterpret_cast<uint8_t*>(reroller.name));
    // Guarantees a terminator when the text fills the buffer, so that strlen below stays inside
    // it.
    reroller.name[sizeof reroller.name - 1] = '\0';
    size_t length = std::strlen(reroller.name);
    while (length > 0 && reroller.name[length - 1] == ' ') reroller.name[--length] = '\0';
}

// Lower case, then the first letter upper case (A-Z only).
void capitalise(char* name) {
    // "aLDOR" becomes "aldor" here and "Aldor" in the step after. An empty name passes through
    // unchanged.
    for (char* c = name; *c; ++c)
        if (*c >= 'A' && *c <= 'Z') *c = char(*c - 'A' + 'a');
    if (name[0] >= 'a' && name[0] <= 'z') name[0] = char(name[0] - 'a' + 'A');
}

void showValues(Reroller& reroller) {
    TDialogStandard dialog("");
    PictureBoard b(dialog);
    // On entry classNumber still holds the screen column from chooseClass. The portrait is chosen
    // by column, and then classNumber is replaced by the class code, before sendCreate is called.
    // For column 3 with sexFlag set, the portrait is 2003 and classNumber becomes 6.
    const int32_t column = reroller.classNumber;
    TPixmapWidget* portrait = b.Picture(uint16_t((reroller.sexFlag ? 2000 : 3000) + column), 73, 19);
    reroller.classNumber = creatorClassCode(column);
    TPixmapWidget* plate = b.Picture(7000, 26, 344);

    // The label keeps this size whatever its text.
    auto* nameLabel = new GwLabel(215, 20, systemFont());
    nameLabel->MoveTo(83, 349);
    nameLabel->SetText(reroller.name);
    nameLabel->SetForeColor(198);
    nameLabel->SetAlignment(kAlignCentre);
    nameLabel->SetBackColor(6);
    b.view.widgets.emplace_back(kCreatorNameLabel, nameLabel);

    std::vector<GwWidget*> captions;
    for (size_t r = 0; r < kRows.size(); ++r) {
        const ValueRow& row = kRows[r];
        // Captions are numbered in step with the rows: r = 9 gives picture 8010 at y = 343.
        const auto y = int16_t(kFirstRowY + kRowStep * int16_t(r));
        captions.push_back(b.Picture(uint16_t(8001 + r), kCaptionX, y, false, row.tooltip));
        // Fields belong to the reroller and may be null, in which case the caption stands alone.
        if (RerollField* first = reroller.fields[row.firstField - 1]) {
            first->MoveTo(kFieldX, y);
            giveToolTip(first, row.tooltip);
        }
        if (row.secondField)
            if (RerollField* second = reroller.fields[row.secondField - 1]) second->MoveTo(kSecondFieldX, y);
    }

    auto* accept = b.Button(kAcceptButton, new TDialogOkCallBack(&dialog, new GwObCallBack<Reroller>(
                                                                             &Reroller::sendAccept, &reroller)));
    // Not wrapped in a dialog callback, unlike accept, so the window stays open and the values can
    // be rolled again.
    auto* reroll = b.Button(kRerollButton, new GwObCallBack<Reroller>(&Reroller::sendCreate, &reroller));
    std::vector<GwWidget*> buttons = {accept, reroll};
    for (GwWidget* common : b.CommonButtons(reroller)) buttons.push_back(common);
    HelpTarget helpTarget(dialog.shell);
    b.Add(b.ButtonRow(buttons, 400, true));
    b.Add(portrait);
    b.Add(plate);
    b.Add(nameLabel);
    // Follows the order of the rows in kRows, where 12 comes before 11 and 10.
    constexpr std::array<int32_t, Reroller::kFieldCount> kFieldOrder = {1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 11, 10};
    for (int32_t number : kFieldOrder)
        if (RerollField* field = reroller.fields[number - 1]) b.Add(field);
    for (GwWidget* caption : captions) b.Add(caption);
    dialog.Add(b.board);

    // Asks for the first set of values before the event loop starts, so the player need not press
    // the reroll button to get one.
    reroller.sendCreate();
    runInChain(dialog, reroller, b.view, quitOnClose(reroller, dialog));

    // The reroller keeps its fields after the window: records go on arriving.
    for (RerollField* field : reroller.fields)
        if (field) b.board->RemoveChild(field);
}

}  // namespace

// Columns count from 1: column 3 gives code 6, and anything outside 1..6 gives 0.
int32_t creatorClassCode(int32_t column) {
    return column >= 1 && column <= int32_t(kColumns.size()) ? kColumns[size_t(column - 1)].code : 0;
}

uint16_t creatorEmblem(int32_t classCode, bool female) {
    if (classCode < 1 || classCode > 6) return 0;
    // Takes a class code, not a column: code 5 gives 19633 for female and 19643 for male, the same
    // numbers as in kColumns.
    return uint16_t((female ? 19628 : 19638) + classCode);
}

// Null while no dialog of the chain is running. The pointer is good only until that dialog's
// runInChain returns.
CreatorDialogView* currentCreatorDialog() { return g_CurrentDialog; }

void Reroller::chooseSex() {
    // Starts a fresh chain; a flag left over from an earlier one would keep runInChain from
    // showing anything.
    g_Creator.chainEnded = false;
    TDialogStandard dialog("");
    PictureBoard b(dialog);
    TPixmapWidget* female = b.Picture(kFemalePicture, 216, 43, true, 1053);
    TPixmapWidget* male = b.Picture(kMalePicture, 320, 43, true, 1054);
    TPixmapWidget* femaleCaption = b.Picture(10007, 216, 4, false, 1053);
    TPixmapWidget* maleCaption = b.Picture(10008, 320, 4, false, 1054);
    TPixmapWidget* picture = b.Picture(4000, 165, 315);
    GwCenter* row = b.ButtonRow(b.CommonButtons(*this), 398, false);
    HelpTarget helpTarget(dialog.shell);
    for (GwWidget* child : {static_cast<GwWidget*>(female), static_cast<GwWidget*>(male),
                            static_cast<GwWidget*>(femaleCaption), static_cast<GwWidget*>(maleCaption),
                            static_cast<GwWidget*>(picture), static_cast<GwWidget*>(row)})
        b.Add(child);
    dialog.Add(b.board);

    if (!runInChain(dialog, *this, b.view, quitOnClose(*this, dialog))) return;
    // Quit and the close box end the dialog with neither picture as the result, and the chain
    // stops here.
    if (!isResult(dialog, female) && !isResult(dialog, male)) return;
    // 1 is female and 0 is male, as the picture and emblem choices further on read it.
    sexFlag = isResult(dialog, male) ? 0 : 1;
    chooseClass();
}

void Reroller::chooseClass() {
    TDialogStandard dialog("");
    PictureBoard b(dialog);
    std::array<TPixmapWidget*, 6> pictures{}, captions{}, frames{}, emblems{};
    for (int32_t k = 1; k <= 6; ++k) {
        // Columns are 104 pixels apart, from x = 8 for k = 1 to x = 528 for k = 6. The tooltips
        // run alongside from 1055 to 1060.
        const auto x = int16_t(8 + 104 * (k - 1));
        const uint32_t tip = uint32_t(1054 + k);
        const size_t i = size_t(k - 1);
        pictures[i] = b.Picture(uint16_t((sexFlag ? 1006 : 1000) + k), x, 43, true, tip);
        captions[i] = b.Picture(uint16_t(10000 + k), x, 4, false, tip);
        frames[i] = b.Picture(5000, int16_t(x + 22), 201, false, tip);
        // Emblems go by class code while the other pictures go by column, and they come from their
        // own section. For k = 3 and female, code 6 gives emblem 19634.
        emblems[i] = b.Picture(creatorEmblem(kColumns[i].code, sexFlag != 0), int16_t(x + 25), 204, false, 0,
                               g_Creator.emblemSection);
    }
    TPixmapWidget* banner = b.Picture(6000, 80, 308);
    TPixmapWidget* plate = b.Picture(4001, 165, 335);
    GwCenter* row = b.ButtonRow(b.CommonButtons(*this), 418, false);
    HelpTarget helpTarget(dialog.shell);
    for (const auto* group : {&pictures, &captions, &frames, &emblems})
        for (TPixmapWidget* widget : *group) b.Add(widget);
    b.Add(banner);
    b.Add(plate);
    b.Add(row);
    dialog.Add(b.board);

    if (!runInChain(dialog, *this, b.view, quitOnClose(*this, dialog))) return;
    for (int32_t k = 1; k <= 6; ++k) {
        if (!isResult(dialog, pictures[size_t(k - 1)])) continue;
        // This is the column, not the class code; showValues needs it for the portrait before
        // converting it.
        classNumber = k;
        createCharacter();
        return;
    }
}

void Reroller::createCharacter() {
    if (g_Creator.chainEnded) return;
    // Without a record it is unknown whether a character would be overwritten, so the exchange
    // ends with a quit.
    if (recordValue == kNoRecordYet) {
        sendQuit();
        return;
    }
    // A nonzero record value leads to the erase questions; zero goes straight on to the name.
    if (recordValue != 0 && !confirmErase(*this)) {
        // A closed main window has already said 'Q'.
        if (!g_Creator.chainEnded) sendQuit();
        return;
    }
    do {
        askName(*this);
        // Has to come before checkName: once the chain has ended no dialog is shown, the name
        // stays empty, and the loop would go round without end.
        if (g_Creator.chainEnded) return;
    } while (!checkName());
    capitalise(name);
    showValues(*this);
}

// Returns 1 for three or more ASCII letters. "Al" fails on length and "Al Dor" on the blank
// inside, since askName removes just the trailing ones. On failure it shows the message before
// returning 0, and createCharacter then asks again.
int32_t Reroller::checkName() {
    const size_t length = strnlen(name, sizeof name);
    bool valid = length >= 3;
    for (size_t i = 0; valid && i < length; ++i) {
        const char c = name[i];
        valid = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    }
    if (valid) return 1;
    QuestionBox box("Invalid Name", "The name must be at least 3 characters long",
                    "and use only the letters A through Z", "Ok", nullptr);
    runInChain(box.dialog, *this, box.view, nullptr);
    return 0;
}

void Reroller::showHelp() {
    // Without a current application the button does nothing.
    if (GwApplication* application = currentApplication()) ZYNShowHelp(application->helpFile.c_str());
}

void Reroller::contextHelp() {
    // The target is null outside the lifetime of a HelpTarget, and then nothing happens.
    if (g_Creator.helpShell) g_Creator.helpShell->EnterHelpMode();
}
