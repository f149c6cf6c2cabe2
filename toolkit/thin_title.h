#pragma once
// Windows with a thin title bar: a ten-pixel bar with a small close button,
// the title and a minimise button, over a three-pixel frame. The shell of
// such a window can be closed and opened again, minimised and restored, each
// time in the same place on the screen.
#include <cstdint>

#include "toolkit/button.h"
#include "toolkit/geometry_managers.h"
#include "toolkit/gw_string.h"
#include "toolkit/window.h"

class GwFont;
class GwResourceFile;
class PixMap;

// A picture of an archive: items id and id + 1 are a button's two looks.
struct GwImageRef {
    GwResourceFile* archive = nullptr;
    int32_t section = 0;
    uint16_t id = 0;
};

// The bar buttons' pictures in section 0 of the system archive.
constexpr uint16_t kThinMinimiseImage = 128;
constexpr uint16_t kThinRestoreImage = 132;
constexpr uint16_t kThinCloseImage = 136;
// The game's own minimise picture in its section "DOBS".
constexpr uint16_t kGameMinimiseImage = 2401;

// "chicago.fnt", loaded by the first thin-title window; null when it can't be.
GwFont* thinTitleFont();

// The bar's text, on the title colours or on the bar's picture.
class GwWindowThinLabel : public GwWidget {
public:
    // The picture stays the caller's; null means the title colours.
    explicit GwWindowThinLabel(PixMap* picture = nullptr);

    const GwClassRecord* ClassRecord() const override;
    void Draw(GwRect area) override;
    // The label never takes an event.
    int32_t HandleEvent(GwEvent*) override { return 1; }
    void SetSize(uint16_t width, uint16_t height) override;

    // Redraws while the window is shown.
    void SetText(const char* newText);

    GwString text;
    GwFont* font;
    PixMap* picture;         // not owned
    int16_t alignment = -1;  // -1 centres, else the offset from the left
};

// The close button of a thin bar; its click calls the action in the slot.
class GwWinThinCloseButton : public GwDrawnButton {
public:
    GwWinThinCloseButton(const GwImageRef& image, GwCallBack* const* action);
};

// The minimise (or restore) button of a thin bar.
class GwWinThinMinButton : public GwDrawnButton {
public:
    GwWinThinMinButton(const GwImageRef& image, GwCallBack* const* action);
};

// The bar: close button, label and minimise button, left to right.
class GwWindowThinTitle : public GwConstraint {
public:
    // The actions stay their owner's: each button calls whatever its slot
    // holds when clicked. A null slot or a slot holding null makes no button.
    GwWindowThinTitle(GwWindowThinLabel* label, GwCallBack* const* closeAction, GwCallBack* const* minimiseAction,
                      PixMap* picture, const GwImageRef& closeImage, const GwImageRef& minimiseImage);

    void Draw(GwRect area) override;
    // Spreads the buttons to the ends and the label between them.
    void SetSize(uint16_t width, uint16_t height) override;

    GwWindowThinLabel* label;
    PixMap* picture;  // not owned
    GwWidget* minimiseButton = nullptr;
};

// A three-pixel frame: its strips in the fill colour with an outer and an
// inner line.
class GwThinBorder : public GwBorder {
public:
    GwThinBorder(uint16_t width, uint16_t height, int32_t unused, uint16_t c1, uint16_t c2, uint16_t c3, uint16_t c4);

    void Draw(GwRect area) override;

    uint16_t innerColor;
    uint16_t outerColor;
    uint16_t fillColor;
    uint16_t spareColor;  // kept, not drawn
};

class GwThinTitleWindow : public GwWindow {
public:
    // The client area is width x height; c1 fills the frame, c3 and c4 line
    // it. The actions stay the caller's (see GwWindowThinTitle).
    GwThinTitleWindow(GwShell* client, uint16_t width, uint16_t height, uint16_t c1, uint16_t c2, uint16_t c3,
                      uint16_t c4, GwCallBack* const* closeAction, GwCallBack* const* minimiseAction, PixMap* picture,
                      const GwImageRef& closeImage, const GwImageRef& minimiseImage, const char* labelText);

    GwWindowThinLabel* label = nullptr;
    GwWindowThinTitle* titleBar = nullptr;
};

class GwThinTitleShell : public GwShell {
public:
    // The first two arguments are not used. The title is not copied.
    GwThinTitleShell(int32_t, int32_t, const char* title, uint8_t withClose, uint8_t withMinimise);
    // Pops down, then frees the actions.
    ~GwThinTitleShell() override;

    const GwClassRecord* ClassRecord() const override;
    void Layout() override;
    // Shown already, it is popped down first.
    void Popup(int16_t x, int16_t y) override;
    void Popdown() override;

    void SetTitle(const char* newTitle);
    // Remembers where the window was and pops down.
    void Close();
    // Pops up where the window was closed, unless it is up.
    void Reopen();
    void Minimise();
    void Restore();
    void ToggleMinimised();
    // Replaces the minimise action only when the shell has one; the callback
    // is owned from here on either way.
    void SetMinimiseAction(GwCallBack* action);
    void UseGameMinimiseImage();

    const char* title;
    GwCallBack* closeAction = nullptr;     // owned
    GwCallBack* minimiseAction = nullptr;  // owned
    PixMap* picture = nullptr;             // the bar's, not owned
    uint16_t lightColor16;
    uint16_t darkColor16;
    uint16_t textColor16;
    uint16_t backColor16;
    GwRect savedRect;  // the size while minimised
    uint8_t minimised = 0;
    GwImageRef minimiseImage;
    GwImageRef restoreImage;
    GwImageRef closeImage;
    uint8_t laidOut = 0;
    int32_t savedX = 0;
    int32_t savedY = 0;

private:
    // Pops down and up again at the window's place.
    void ReopenInPlace();
};
