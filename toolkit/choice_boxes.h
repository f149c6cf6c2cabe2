#pragma once
// Row/column managers of radio or check buttons that keep the dialog data of
// their buttons: the chosen index of a radio box, one byte a button of a
// check box.
#include <cstdint>

#include "toolkit/geometry_managers.h"

class GwRadioButton;

class GwRadioBox : public GwRowColumn {
public:
    GwRadioBox();
    ~GwRadioBox() override;

    const GwClassRecord* ClassRecord() const override;

    // Exactly one button is chosen afterwards: the first of several, or the
    // first button when none was.
    void Realize() override;
    // One byte: the chosen index.
    int32_t DataSize() override { return 1; }
    void SetData(uint8_t* block) override;
    void GetData(uint8_t* block) override;

    // The button (or the index) is chosen and every other chosen one cleared.
    // A widget or index that is not one of the buttons changes nothing.
    void Select(GwWidget* button);
    void SelectIndex(uint8_t index);
    // The first chosen button's index; 0 when none is.
    uint8_t SelectedIndex();
};

class GwCheckBox : public GwRowColumn {
public:
    GwCheckBox();
    ~GwCheckBox() override;

    const GwClassRecord* ClassRecord() const override;

    // One byte a child, in child order: 1 for a button that is on.
    int32_t DataSize() override;
    void SetData(uint8_t* block) override;
    void GetData(uint8_t* block) override;
};
