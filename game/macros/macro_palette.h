#pragma once
// The macro palette: the strip in the main window with the group list, two
// arrows that step through the groups and twelve buttons that show the
// current group's slots. A button runs its macro: the command goes into the
// command line and is sent at once or waits for a target on the map, and an
// advanced discipline's macro may go straight to the server.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "game/core/macro_store.h"
#include "toolkit/button.h"
#include "toolkit/composite.h"

class GwPopup;
class GwRowColumn;
class MacroPalette;

// Picture numbers of the palette's own pictures ("DOBS" of the main archive).
constexpr uint16_t kMacroPaletteBackground = 2318;
constexpr uint16_t kMacroPrevGroupPicture = 1001;
constexpr uint16_t kMacroNextGroupPicture = 1009;
constexpr uint32_t kMacroPrevGroupHelp = 1082;
constexpr uint32_t kMacroNextGroupHelp = 1083;
constexpr uint32_t kMacroButtonHelp = 1008;

class MacroButton : public GwDrawnButton {
public:
    explicit MacroButton(MacroPalette* palette);

    void MouseEnter() override { GwButton::MouseEnter(); }
    void MouseLeave() override { GwButton::MouseLeave(); }
    // The picture, and over a greyed button an inset in palette colour 3.
    void Draw(GwRect area) override;
    // Runs the macro on the trigger edge the preferences choose.
    int32_t HandleEvent(GwEvent* event) override;

    // Draws the button in its shell's port when it is on screen.
    void redraw();

    int16_t macroIndex = -1;
    uint8_t greyed = 0;

private:
    MacroPalette* palette;
};

class MacroPalette : public GwComposite, public MacroPaletteView {
public:
    static constexpr int32_t kWidth = 638;
    static constexpr int32_t kHeight = 38;
    static constexpr int32_t kButtons = MacroGroup::kSlots;

    // Builds the strip at (0, 0) and registers it with the macro store.
    MacroPalette();
    ~MacroPalette() override;

    // MacroPaletteView.
    int32_t shownGroup() const override { return shownGroupNumber; }
    void setShownGroup(int32_t group) override { shownGroupNumber = group; }
    void showGroup(MacroGroup& group) override;
    void clearSlot(int32_t slot) override;
    void restoreSlot(int32_t slot) override;
    void releaseButtons() override;
    void addGroupEntry(const char* label) override;
    void chooseGroupEntry(int32_t entry) override;
    void removeGroupEntry(int32_t entry) override;
    int32_t chosenGroupEntry() const override;

    // The group list's callback: the chosen entry becomes the shown group.
    void chooseGroup();
    // One entry per group, then entry `current` chosen.
    void addGroupEntries(const MacroGroup* groups, int32_t current, int32_t count);

    GwPopup* groupList = nullptr;
    GwDrawnButton* prevButton = nullptr;
    GwDrawnButton* nextButton = nullptr;
    GwRowColumn* buttonRow = nullptr;
    int32_t shownGroupNumber = 0;
    std::array<MacroButton*, kButtons> buttons{};
};

// The cursor and map target mode of a macro that waits for a target, from
// its picture and its "needs path" flag. Sets the map's target mode.
void chooseTargetCursor(const char*& cursorName, uint32_t picture, uint32_t pathFlag);

// The section of the main archive that holds button picture `picture` with
// its pressed twin: "DBTN" for pictures from `dbtnFrom` on when it has them,
// else "DOBS"; -1 when neither does.
int32_t macroButtonSection(int32_t picture, int32_t dbtnFrom);
// Shows a named cursor resource; null shows the arrow.
void showMacroCursor(const char* name);
// The text of a fixed-size field up to its first zero byte.
std::string macroFieldText(const char* field, size_t capacity);
