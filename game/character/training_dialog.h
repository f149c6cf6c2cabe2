#pragma once
// The trainer's window: sixteen skill pictures with the character's values
// under them, the trainer's guild crest over a box of the trainer's words,
// and the buttons that ask for an assessment, buy training with an amount,
// dedicate the character to the trainer's class or train in it. The server
// opens it with the mask of the skills the trainer teaches and fills in the
// values one skill at a time; the trainer is the creature selected in the
// creature panel.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "game/core/preferences.h"
#include "toolkit/widget.h"

class ArdoShell;
class GwBulletinBoard;
class GwDrawnButton;
class GwFont;
class GwLabel;
class GwPushButton;
class GwTextEdit;
class InventoryManager;
class PixMap;
class TPixmapWithMaskWidget;
class TrainingDialog;
struct HalvrenGameState;

// Where the window sits centred on the main window's client area (its normal
// size while it is minimised).
PreferencesPoint centredTrainingPlace();

// Skills are numbered 1 to 18; buttons 1 to 16.
inline constexpr int32_t kTrainingButtons = 16;
inline constexpr int32_t kLastSkill = 18;

// The skill's bit of the trainer's mask: skill i is bit 31 - i.
bool skillTaught(uint32_t mask, int32_t skill);
// The skill a button (1 to 16) stands for: its number, except that button 10
// is the healers' skill 12 and button 13 the brewing skill 18; 0 outside.
int32_t skillOfButton(int32_t button);
// The button (1 to 16) whose label shows a skill's value for this class
// mask; 0 for a skill without one (10, 13, 17, outside 1 to 18).
int32_t valueButtonOfSkill(int32_t skill, uint32_t classMask);
// Which skill buttons (index 0 is button 1) are sensitive for the mask and
// the class: untaught skills, and the form of skill 12 of the other class.
std::array<bool, kTrainingButtons> skillButtonsSensitive(uint32_t mask, uint32_t classMask);
// "Dedicate": a character of no class, or one whose classes all lie within
// the trainer's and are not all of them.
bool dedicateAllowed(uint32_t classMask, uint8_t trainerClasses);
// "Class Train": the character shares a class with the trainer.
bool classTrainAllowed(uint32_t classMask, uint8_t trainerClasses);
// Pictures by the trainer's lowest class bit; none counts as the first.
uint16_t crestPicture(uint8_t trainerClasses);
uint16_t trainerAdvisorPicture(uint8_t trainerClasses);
// A typed amount read as a decimal number after optional blanks; digits
// stop at the first other character. Saturates at the 32-bit maximum, and a
// negative number is 0.
uint32_t trainingAmount(const std::string& typed);

// The trainer: the selected creature's row (-1 for none), name and class
// flags (0 with none selected).
struct TrainerValues {
    int32_t index = -1;
    std::string name;
    uint8_t classes = 0;
};
TrainerValues selectedTrainer();

// What the dialog reaches outside itself.
struct TrainingContext {
    InventoryManager* manager = nullptr;
    HalvrenGameState* game = nullptr;
    // The value labels' font; null takes the system font.
    GwFont* labelFont = nullptr;
    // Shows a message on the advisor's board 1 with an "ADVS" picture;
    // unset: the application's advisor.
    std::function<void(uint16_t picture, const char* text)> advise;
};

// A selectable skill picture in a frame: pressing arms it, and a release
// while still over it selects it alone among the dialog's buttons.
class skillButton : public GwWidget {
public:
    static constexpr uint16_t kWidth = 72;
    static constexpr uint16_t kHeight = 85;
    static constexpr uint16_t kFrame = 7001;
    static constexpr uint16_t kSelectedFrame = 7002;
    static constexpr int16_t kInset = 3;
    static constexpr int32_t kInsensitivePattern = 16;

    skillButton(GwResourceFile* archive, int32_t section, uint16_t picture, TrainingDialog* owner);
    ~skillButton() override;

    void MouseEnter() override;
    void MouseLeave() override;
    void Draw(GwRect area) override;
    int32_t HandleEvent(GwEvent* event) override;
    void SetSensitive(uint8_t flag) override;
    // Escape lets go of a press: the skill is not chosen and looks it.
    void CancelGrab() override;

    void select();
    void deselect();
    int32_t isSelected() const { return selected; }

    GwResourceFile* archive;
    int32_t section;
    uint16_t pictureId;
    int32_t selected = 0;
    int32_t armed = 0;

private:
    void redraw();
    void disarm();

    TrainingDialog* owner;
    std::unique_ptr<PixMap> frame;
    std::unique_ptr<PixMap> selectedFrame;
    std::unique_ptr<PixMap> picture;
};

class TrainingDialog {
public:
    static constexpr uint16_t kBoardWidth = 640;
    static constexpr uint16_t kBoardHeight = 480;
    static constexpr uint16_t kCrestBoard = 10001;
    static constexpr uint16_t kCloseButton = 3001;

    // Builds the window for the trainer's skill mask and shows it at the
    // remembered place. The caller registers it with the manager.
    TrainingDialog(uint32_t skillMask, TrainingContext context);
    ~TrainingDialog();
    TrainingDialog(const TrainingDialog&) = delete;
    TrainingDialog& operator=(const TrainingDialog&) = delete;

    // A value from the server under its skill's button; skill -1 applies the
    // class rules again after the character's class changed.
    void updateSkillValue(int32_t skill, float value);
    // The skill of the first selected button, 0 for none.
    int32_t selectedSkill() const;

    void assessSkill();
    void skillTrain();
    void dedicate();
    void classTrain();
    // The close button: the place is remembered and the window goes.
    void close();

    // The server's text goes into the text box, which is refreshed.
    void takeText(const char* text);
    // Every selected button but `kept` is deselected.
    void deselectOthers(const skillButton* kept);
    // Off screen at once, freed after the outermost loop's pass; once only.
    void dispose();
    // Still the manager's open dialog (a prompt may have outlived it).
    bool stillOpen() const;

    ArdoShell* shell = nullptr;
    std::array<skillButton*, kTrainingButtons> buttons{};
    std::array<GwLabel*, kTrainingButtons> valueLabels{};
    GwTextEdit* textView = nullptr;
    GwPushButton* assessButton = nullptr;
    GwPushButton* trainButton = nullptr;
    GwPushButton* dedicateButton = nullptr;
    GwPushButton* classTrainButton = nullptr;
    GwBulletinBoard* crestBoard = nullptr;
    TPixmapWithMaskWidget* crest = nullptr;
    GwDrawnButton* closeButton = nullptr;

private:
    void applyClassRules(uint32_t classMask, uint8_t trainerClasses);
    uint32_t classMask() const;
    void advise(const char* text) const;

    TrainingContext context;
    bool disposed = false;
};

// Binds the training seam of the trade letters to this dialog, gives it the
// server's text while it is open, and refreshes it when the character's
// class changes (after whatever else that change already did). `manager`
// and `game` must outlive the dialog. An unset `advise` takes the
// application's advisor.
void installTrainingDialog(InventoryManager& manager, HalvrenGameState& game, GwFont* labelFont = nullptr,
                           std::function<void(uint16_t picture, const char* text)> advise = {});
