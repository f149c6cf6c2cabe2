#include "game/items/amount_prompt.h"

#include "game/items/dialog_lifetime.h"
#include "toolkit/dialog.h"
#include "toolkit/event.h"
#include "toolkit/geometry_managers.h"
#include "toolkit/label.h"
#include "toolkit/label_buttons.h"
#include "toolkit/text_field.h"

HowManyEnd askAmount(const AmountBox& spec, std::string* typed) {
    constexpr int32_t kDigits = 15;
    TDialogStandard box(spec.title);
    auto* column = new GwRowColumn();
    if (spec.label) column->Add(new GwLabel(spec.label));
    // A width of 0 makes room for all 15 characters.
    auto* field = new GwTextField(kDigits, 0);
    if (spec.preset) field->SetText(spec.preset);
    column->Add(field);
    auto* row = new GwRowColumn();
    row->SetOrientation(1);
    auto* ok = new GwPushButton("Ok", new TDialogCancelCallBack(&box));
    ok->SetAccelerator(GwKey::Enter, 0);
    auto* second = new GwPushButton(spec.secondButton, new TDialogCancelCallBack(&box));
    row->Add(ok);
    row->Add(second);
    column->Add(row);
    box.Add(column);
    int32_t shown = -1;
    {
        // Windows closed while the box runs stay allocated until it returns.
        ModalPromptScope running;
        shown = box.Run(spec.x, spec.y);
    }
    if (shown != 0) return HowManyEnd::closed;
    *typed = field->Text() ? field->Text() : "";
    const auto* ended = reinterpret_cast<const GwWidget*>(box.result);
    if (ended == ok) return HowManyEnd::ok;
    if (ended == second) return HowManyEnd::second;
    return HowManyEnd::closed;
}
