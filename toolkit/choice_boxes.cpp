#include "toolkit/choice_boxes.h"

#include "toolkit/class_records.h"
#include "toolkit/label_buttons.h"

namespace {

void redrawIfShowing(GwWidget* widget) {
    if (widget->IsShowing()) widget->Draw(widget->rect);
}

// Chooses the child at `chosen` (a position in child order) when it is a
// radio button and clears every other chosen one, so that a position that is
// no button leaves none chosen; unchanged buttons are not redrawn.
void chooseAt(const GwPtrList& children, int32_t chosen) {
    int32_t index = 0;
    ForEachChild(children, [&](GwWidget* child) {
        auto* button = dynamic_cast<GwRadioButton*>(child);
        if (button && index == chosen) {
            button->on = 1;
            redrawIfShowing(button);
        } else if (button && button->on) {
            button->on = 0;
            redrawIfShowing(button);
        }
        ++index;
    });
}

// The child's position in child order; -1 when it is not a child.
int32_t childIndexOf(const GwPtrList& children, GwWidget* widget) {
    int32_t index = 0, found = -1;
    ForEachChild(children, [&](GwWidget* child) {
        if (found < 0 && child == widget) found = index;
        ++index;
    });
    return found;
}

}  // namespace

GwRadioBox::GwRadioBox() {
    spacingV = 2;
    spacingH = 5;
    takesFocus = 1;
}

GwRadioBox::~GwRadioBox() = default;

const GwClassRecord* GwRadioBox::ClassRecord() const { return &GwRadioBoxClassRecord; }

void GwRadioBox::Realize() {
    GwRowColumn::Realize();
    int32_t first = -1, index = 0;
    ForEachChild(children, [&](GwWidget* child) {
        auto* button = dynamic_cast<GwRadioButton*>(child);
        if (first < 0 && button && button->on) first = index;
        ++index;
    });
    if (first >= 0) {
        // The first chosen button stays as it is; later ones are cleared.
        index = 0;
        ForEachChild(children, [&](GwWidget* child) {
            auto* button = dynamic_cast<GwRadioButton*>(child);
            if (button && button->on && index != first) {
                button->on = 0;
                redrawIfShowing(button);
            }
            ++index;
        });
        return;
    }
    // None chosen: the first button is.
    index = 0;
    ForEachChild(children, [&](GwWidget* child) {
        if (first < 0 && dynamic_cast<GwRadioButton*>(child)) first = index;
        ++index;
    });
    if (first >= 0) chooseAt(children, first);
}

void GwRadioBox::Select(GwWidget* button) { chooseAt(children, childIndexOf(children, button)); }

void GwRadioBox::SelectIndex(uint8_t index) { chooseAt(children, index); }

uint8_t GwRadioBox::SelectedIndex() {
    int32_t found = -1, index = 0;
    ForEachChild(children, [&](GwWidget* child) {
        auto* button = dynamic_cast<GwRadioButton*>(child);
        if (found < 0 && button && button->on) found = index;
        ++index;
    });
    return uint8_t(found < 0 ? 0 : found);
}

void GwRadioBox::SetData(uint8_t* block) { SelectIndex(block[0]); }

void GwRadioBox::GetData(uint8_t* block) { block[0] = SelectedIndex(); }

GwCheckBox::GwCheckBox() = default;

GwCheckBox::~GwCheckBox() = default;

const GwClassRecord* GwCheckBox::ClassRecord() const { return &GwCheckBoxClassRecord; }

int32_t GwCheckBox::DataSize() { return ChildCount(); }

void GwCheckBox::SetData(uint8_t* block) {
    int32_t index = 0;
    ForEachChild(children, [&](GwWidget* child) {
        if (auto* button = dynamic_cast<GwCheckButton*>(child)) button->on = block[index] != 0;
        ++index;
        redrawIfShowing(child);
    });
}

void GwCheckBox::GetData(uint8_t* block) {
    int32_t index = 0;
    ForEachChild(children, [&](GwWidget* child) {
        auto* button = dynamic_cast<GwCheckButton*>(child);
        block[index++] = button ? uint8_t(button->on) : 0;
    });
}
