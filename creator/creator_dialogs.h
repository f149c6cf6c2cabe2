#pragma once
// What the creator's dialogs show, for those that need to find a widget of
// the dialog now running (the context help and the tests): each dialog lists
// its widgets under their picture numbers, its push buttons and text field
// under the keys below.
#include <cstdint>
#include <utility>
#include <vector>

class GwWidget;
class TDialog;

// Keys of the widgets that have no picture number.
constexpr int32_t kCreatorFirstButton = -1;   // "Erase!" or "Ok"
constexpr int32_t kCreatorSecondButton = -2;  // "Cancel"
constexpr int32_t kCreatorNameField = -3;
constexpr int32_t kCreatorNameLabel = -4;     // the name under the portrait

// The class code sent for a column (1 to 6) of the class window; 0 outside.
int32_t creatorClassCode(int32_t column);
// The number in "HV48" of the emblem of a class code (1 to 6); 0 outside.
uint16_t creatorEmblem(int32_t classCode, bool female);

// The dialog now running and its widgets; null when none runs.
struct CreatorDialogView {
    TDialog* dialog = nullptr;
    const char* title = "";
    std::vector<std::pair<int32_t, GwWidget*>> widgets;
    CreatorDialogView* outer = nullptr;

    GwWidget* find(int32_t key) const {
        for (const auto& [number, widget] : widgets)
            if (number == key) return widget;
        return nullptr;
    }
};

CreatorDialogView* currentCreatorDialog();
