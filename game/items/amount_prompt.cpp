/*
 * Asks for an amount in a small modal box and reads a number out of the typed text. askAmount
 * builds the box, waits for it to end and finds out which button ended it by comparing widget
 * addresses. Callers pass the text on to typedAmount, which has typedNumber parse it and then
 * narrows the result to 32 bits.
 */
#include "game/items/amount_prompt.h"

#include <algorithm>
#include <cctype>

#include "game/items/dialog_lifetime.h"
#include "toolkit/dialog.h"
#include "toolkit/event.h"
#include "toolkit/geometry_managers.h"
#include "toolkit/label.h"
#include "toolkit/label_buttons.h"
#include "toolkit/text_field.h"

HowManyEnd askAmount(const AmountBox& wanted, std::string* typed) {
    constexpr int32_t kDigits = 15;
    TDialogStandard box(wanted.title);
    auto* column = new GwRowColumn();
    if (wanted.label) column->Add(new GwLabel(wanted.label));
    // A width of 0 makes room for all 15 characters.
    auto* field = new GwTextField(kDigits, 0);
    if (wanted.preset) field->SetText(wanted.preset);
    column->Add(field);
    auto* ok = new GwPushButton("Ok", new TDialogCancelCallBack(&box));
    ok->SetAccelerator(GwKey::Enter, 0);
    GwPushButton* second = nullptr;
    if (wanted.secondButton) {
        // Two answers stand side by side under the field.
        auto* row = new GwRowColumn();
        row->SetOrientation(1);
        second = new GwPushButton(wanted.secondButton, new TDialogCancelCallBack(&box));
        row->Add(ok);
        row->Add(second);
        column->Add(row);
    } else {
        column->Add(ok);
    }
    box.Add(column);
    int32_t shown = -1;
    {
        // Windows closed while the box runs stay allocated until it returns.
        ModalPromptScope running;
        shown = box.Run(wanted.x, wanted.y);
    }
    // On this return *typed keeps whatever the caller had put in it.
    if (shown != 0) return HowManyEnd::closed;
    *typed = field->Text() ? field->Text() : "";
    const auto* ended = reinterpret_cast<const GwWidget*>(box.result);
    if (ended == ok) return HowManyEnd::ok;
    // With "Ok" alone second is null, and without the first test a null result would pass for the
    // second button.
    if (second && ended == second) return HowManyEnd::second;
    return HowManyEnd::closed;
}

int64_t typedNumber(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(uint8_t(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int64_t value = 0;
    // The cap is applied after each digit, so value * 10 + 9 stays far inside 64 bits however long
    // the text is. "12a4" gives 12, and "-99999999999" gives -4294967295, which typedAmount turns
    // into -2147483648.
    for (; i < text.size() && std::isdigit(uint8_t(text[i])); ++i)
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), UINT32_MAX);
    return negative ? -value : value;
}

int32_t typedAmount(const std::string& text) {
    return int32_t(std::clamp<int64_t>(typedNumber(text), INT32_MIN, INT32_MAX));
}
