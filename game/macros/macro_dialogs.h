#pragma once
// The macro list "Current Macros" with Edit, New, Copy, Delete and Ok, and
// the edit dialog it opens for one macro: name, command, key and six flags,
// stored back into the macro store and the character files.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "toolkit/dialog.h"

class GwCheckButton;
class GwScrollBox;
class GwTextField;
class MacroListRow;

// A modeless dialog that owns the callbacks its buttons chain to and tells
// its owner once it is gone (after its widgets are).
class MacroDialog : public GwDialog {
public:
    explicit MacroDialog(const char* title) : GwDialog(0, 0, title) {}
    ~MacroDialog() override;

    // The callback lives as long as the dialog.
    template <class CallBack>
    CallBack* own(CallBack* callback) {
        owned.emplace_back(callback);
        return callback;
    }

    std::function<void()> onDeleted;

private:
    std::vector<std::unique_ptr<GwCallBack>> owned;
};

class ChooseMacro {
public:
    // Builds and shows the list dialog.
    ChooseMacro();
    ~ChooseMacro();
    ChooseMacro(const ChooseMacro&) = delete;
    ChooseMacro& operator=(const ChooseMacro&) = delete;

    void editMacro();
    void newMacro();
    void copyMacro();
    void deleteMacro();
    // The edit dialog for `record`.
    void openEditDialog();
    void saveMacro();

    // The macro number of the chosen row; -1 without one.
    int32_t chosenMacro() const;
    // One row per named macro, in number order; the first is chosen.
    void fillList();

    MacroDialog* dialog = nullptr;
    GwScrollBox* list = nullptr;
    MacroDialog* editDialog = nullptr;
    GwTextField* nameField = nullptr;
    GwTextField* commandField = nullptr;  // null for a system macro
    GwTextField* keyField = nullptr;
    int32_t record = -1;
    std::array<GwCheckButton*, 6> checks{};

private:
    // Frees the object once neither dialog is left.
    void dialogGone(MacroDialog* which);

    std::vector<std::unique_ptr<MacroListRow>> rows;
};

// The "Set Macro..." menu action. The object frees itself with its last dialog.
ChooseMacro* openChooseMacro();

// The key field's text as the key bytes: lower case, "f1".."f12" a function
// key number, otherwise only the first character, when it is printable ASCII.
void convertMacroKey(const char* typed, char key[4]);
