#pragma once
// The "Preferences..." dialog: check and radio boxes over the preferences
// record. "Apply" stores the choices, applies each change to the running
// game at once and saves the record; "Cancel" and the close box change
// nothing. The dialog is built anew on every call and destroyed afterwards.
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "game/items/item_size_hooks.h"
#include "toolkit/dialog.h"

class GwCheckButton;
class GwPushButton;
class GwRadioBox;
class GwRadioButton;
class HalvrenApp;

class PreferencesDialog : public TDialogStandard {
public:
    // Builds the column, sets every control from the record and sets bit 0
    // of the record's advertisement byte.
    explicit PreferencesDialog(HalvrenApp& app);
    ~PreferencesDialog() override;

    // Pops the dialog up at the toolkit's default place and runs it; on
    // "Apply" applies the choices. Nothing is shown or applied while a
    // modal shell holds a grab.
    void run();
    // Stores the controls' state in the record and applies it to the game.
    void apply();

    // The controls by their labels ("Font Size: " names the font box); null
    // for a label the dialog lacks. Choices count from 0 in box order.
    GwCheckButton* checkButton(std::string_view label) const;
    GwRadioBox* radioBox(std::string_view label) const;
    GwRadioButton* choice(std::string_view boxLabel, int32_t index) const;
    GwPushButton* applyButton = nullptr;
    GwPushButton* cancelButton = nullptr;

private:
    struct Check {
        std::string_view label;
        GwCheckButton* button;
    };
    struct Radio {
        std::string_view label;
        GwRadioBox* box;
        std::vector<GwRadioButton*> choices;
    };
    bool isOn(std::string_view label) const;
    // The chosen choice, -1 when none is.
    int32_t chosen(std::string_view boxLabel) const;

    HalvrenApp& app;
    std::vector<Check> checks;
    std::vector<Radio> radios;
};

// The preferences dialog open now; null while none is.
PreferencesDialog* currentPreferencesDialog();

// The action of "Options" / "Preferences...".
void openPreferencesDialog(HalvrenApp& app);
