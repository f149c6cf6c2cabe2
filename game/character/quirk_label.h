#pragma once
// The small widgets of the secondary abilities window: the name cell of a
// quirk row, which switches a toggleable quirk on a right click, and the
// push button used as a tab, which never looks pressed (the window outlines
// the selected tab itself).
#include <cstdint>

#include "toolkit/label.h"
#include "toolkit/label_buttons.h"

class QuirkLabel : public GwLabel {
public:
    QuirkLabel(const char* text, uint32_t quirkId);
    ~QuirkLabel() override;

    // A fresh right-button press switches the quirk of `quirkId`; the event
    // is passed on in every case.
    int32_t HandleEvent(GwEvent* event) override;

    uint32_t quirkId;
};

class PropertyButton : public GwPushButton {
public:
    // 1 Basic, 2 Combat, 3 Class, 4 Primal, 6 Arcane: the mode the tab shows.
    PropertyButton(int32_t tabId, const char* text, GwCallBack* callback);
    ~PropertyButton() override;

    // Raised whether pressed or not, its bottom edge left open towards the table.
    void Draw(GwRect area) override;

    int32_t tabId;
};
