#pragma once
// Composites that show pixels rather than drawn controls. TWidgetWithOffscreen
// keeps a private port over a bitmap of its own that its owner draws into at
// leisure; every draw copies the bitmap to the screen. TPixmapWidget and
// TPixmapWithMaskWidget show one archive picture and act as picture buttons:
// a press and a release inside them invoke their callback.
//
// All three answer with the composite's class record.
#include <cstdint>
#include <memory>

#include "toolkit/composite.h"

class GwResourceFile;
class PixMap;
class PixMapWithMask;
struct GrafPort;
struct GwBitmap;
struct GwPort;

class TWidgetWithOffscreen : public GwComposite {
public:
    // A bitmap of the widget's size at the display's depth, erased to
    // palette colour 0. A zero size, or one no bitmap can describe, gives a
    // widget with no port and no bitmap that draws nothing of its own.
    TWidgetWithOffscreen(uint16_t width, uint16_t height);
    ~TWidgetWithOffscreen() override;

    // The bitmap, then the children.
    void Draw(GwRect area) override;
    // Copies the bitmap into the widget's rect in its shell's port. A bitmap
    // of another size than the widget shows its centre.
    virtual void BlitOffscreen();

    // Makes the offscreen port current (the screen port without one) with
    // raster op 0 and returns it; the owner draws into the bitmap after this.
    GrafPort* SelectOffscreen();

    // Both null for a widget without a bitmap.
    std::unique_ptr<GwPort> port;
    std::unique_ptr<GwBitmap> bitmap;
};

// Pressed: a press began here and holds the grab. Armed: the pointer is over
// the widget while pressed, so a release now is a click.
class TPixmapWidget : public GwComposite {
public:
    // The widget takes the picture's size; a picture that did not load
    // gives a widget of zero extent that draws nothing.
    TPixmapWidget(GwResourceFile* archive, int32_t section, uint16_t id);
    ~TPixmapWidget() override;

    void MouseEnter() override;
    void MouseLeave() override;
    // The picture at the widget's corner, then the children.
    void Draw(GwRect area) override;
    // Presses and releases of the first button; keys pass on.
    int32_t HandleEvent(GwEvent* event) override;
    // A shell popped down under a press lets the grab go without a click.
    void PopdownNotify() override;

    void SetArmed() { armed = 1; }
    void ClearArmed() { armed = 0; }

    PixMap* picture = nullptr;
    uint8_t armed = 0;
    uint8_t pressed = 0;
};

// The same with a picture whose palette index 228 shows what lies behind.
// Outside a press it starts and hides the tooltip as plain widgets do.
class TPixmapWithMaskWidget : public GwComposite {
public:
    TPixmapWithMaskWidget(GwResourceFile* archive, int32_t section, uint16_t id);
    ~TPixmapWithMaskWidget() override;

    void MouseEnter() override;
    void MouseLeave() override;
    void Draw(GwRect area) override;
    int32_t HandleEvent(GwEvent* event) override;
    void PopdownNotify() override;

    void SetArmed() { armed = 1; }
    void ClearArmed() { armed = 0; }

    PixMapWithMask* picture = nullptr;
    uint8_t armed = 0;
    uint8_t pressed = 0;
};
