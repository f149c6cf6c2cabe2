#pragma once
// The macro group dialog: choose a group, set each of its 12 slots' macro
// and button picture, make a new group or delete one. And the small dialog
// that names a new group.
#include <array>
#include <cstdint>

#include "toolkit/geometry_managers.h"

class GwDrawnButton;
class GwPopup;
class GwTextField;
class MacroDialog;
class TPixmapWidget;
struct MacroGroup;

// The slot pictures run 2501, 2503 .. 2559, then 2600, 2602 .. 2812, then
// 2988, 2990 .. 3150; each steps to the next or previous of the set, wrapping.
int32_t nextButtonPic(int32_t picture);
int32_t prevButtonPic(int32_t picture);

// One slot row: picture arrows, the picture, and the macro chooser whose
// entries stand for the named macros in number order.
class SetMacroButton : public GwRowColumn {
public:
    SetMacroButton(int32_t macro, int32_t picture);
    ~SetMacroButton() override;

    // The chooser's callback: the slot takes the chosen macro's picture.
    void chooseMacro();
    void setContents(int32_t macro, int32_t picture);
    // The macro of the chosen entry; -1 when none is chosen.
    int32_t chosenMacro() const;
    void stepPictureForward();
    void stepPictureBack();

    GwDrawnButton* prevPicture = nullptr;
    TPixmapWidget* picture = nullptr;
    GwDrawnButton* nextPicture = nullptr;
    int16_t pictureNumber = 0;
    GwPopup* macroChooser = nullptr;

private:
    void showPicture(int32_t number);
};

class SetMacroGroup {
public:
    // Builds and shows the dialog on the store's groups with `current` chosen.
    SetMacroGroup(MacroGroup* groups, int32_t count, int32_t current);
    SetMacroGroup(const SetMacroGroup&) = delete;
    SetMacroGroup& operator=(const SetMacroGroup&) = delete;

    void chooseGroup();
    void apply();
    void deleteGroup();
    void storeRows(int32_t group);
    // Loads the group into the rows and makes it the palette's group.
    void showGroup(int32_t group);

    MacroDialog* dialog = nullptr;
    std::array<SetMacroButton*, 12> rows{};
    MacroGroup* groups = nullptr;
    GwPopup* groupChooser = nullptr;
    // The group the rows hold; edits are stored back into it, whatever the
    // palette shows meanwhile.
    int32_t shownGroup = 0;

private:
    void loadRows(int32_t group);
};

// The "Set Macro Group..." menu action. The object frees itself with its dialog.
SetMacroGroup* openSetMacroGroup();
// The dialog's "New": asks for the new group's name while fewer than 30 exist.
void newGroupDialog();
// Its Ok: the new group, empty, named from the field.
void setNewGroup(GwTextField* nameField);
