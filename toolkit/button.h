#pragma once
// The press-and-release behaviour of a button as a mix-in over a virtual
// GwWidget base: a selected look while pressed, the pointer grabbed from the
// press of the first button to its release, the callback on a completed
// click. It draws nothing itself. GwDrawnButton shows one of two archive
// pictures, one for each look.
#include <cstdint>

#include "toolkit/widget.h"

class GwResourceFile;
class PixMap;

class GwButton : public virtual GwWidget {
public:
    // The most derived class builds the GwWidget part; GwWidget (0, 0) when
    // GwButton is built by itself.
    GwButton();
    // An armed button gives up its own grab.
    ~GwButton() override;

    // Armed: each crossing of the edge flips the selected look. Otherwise
    // the tooltip's.
    void MouseEnter() override;
    void MouseLeave() override;
    int32_t HandleEvent(GwEvent* event) override;
    // An insensitive or popped-down button is not left holding the grab.
    void SetSensitive(uint8_t flag) override;
    void PopdownNotify() override;

    void Select();
    void Deselect();

    uint8_t selected = 0;
    uint8_t armed = 0;

protected:
    // Gives up the grab without a click.
    void Disarm();
};

class GwDrawnButton : public GwButton {
public:
    // Items id and id + 1 of the section are the normal and selected
    // pictures; the button takes the normal picture's size. The callback is
    // owned from here on.
    GwDrawnButton(GwResourceFile* archive, int32_t section, uint16_t id, GwCallBack* callback);
    ~GwDrawnButton() override;

    // The picture of the state at the top-left corner; nothing while either is missing.
    void Draw(GwRect area) override;

    // Both pictures from items id and id + 1 of the game's main archive,
    // whatever the first argument; both stay missing when either item is.
    // The rect does not change.
    void LoadImages(GwResourceFile* ignored, int32_t section, uint16_t id);

    PixMap* normalImage = nullptr;
    PixMap* selectedImage = nullptr;
    uint32_t keyColour = 0;
    uint32_t keyed = 0;  // both pictures drawn leaving keyColour out
};
