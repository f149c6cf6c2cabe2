#pragma once
// The widgets a managed window is framed with: the border of eight handles,
// the title bar and its manager, the drawn close button, and the window kind
// with a one-pixel shadow.
#include <cstdint>

#include "toolkit/button.h"
#include "toolkit/geometry_managers.h"
#include "toolkit/gw_string.h"
#include "toolkit/window.h"

// Entries of the colour set the title bars use.
constexpr int32_t kColorTitleText = 10;
constexpr int32_t kColorTitleBack = 11;
constexpr int32_t kColorInactiveTitleText = 6;
constexpr int32_t kColorInactiveTitleBack = 7;

// Entry i of the toolkit's colour set, or its start-up value while the set
// does not exist yet.
uint8_t WindowSystemColor(int32_t index);
// True when the widget's window shows the active window's client shell.
bool InActiveWindow(GwWidget* widget);

// One of the eight handles round a window: 1 top-left corner, then clockwise
// to 8 the left edge. Entering one shows the resize cursor of its kind.
class GwBorderBox : public GwWidget {
public:
    GwBorderBox(uint8_t number, uint16_t width, uint16_t height);
    // A grabbed box gives up its own grab and turns pointer tracking back on.
    ~GwBorderBox() override;

    void MouseEnter() override;
    void MouseLeave() override;

    uint8_t number;
    uint8_t grabbed = 0;
};

// A three-pixel frame of handles round its last child.
class GwWindowBorder : public GwConstraint {
public:
    // The handles round a content of the size.
    GwWindowBorder(uint16_t width, uint16_t height);

    void Draw(GwRect area) override;
    // Wraps the last child and places the handles round it.
    void Layout() override;

    // Corners are squares of the border width + 5.
    int32_t CornerSize() const { return borderWidth + 5; }
};

// The title text on the title colours of the active or inactive window.
class GwWindowTitle : public GwWidget {
public:
    explicit GwWindowTitle(const char* text = nullptr);

    void Draw(GwRect area) override;
    // Null means empty; redraws while the window is shown.
    void SetTitle(const char* text);
    // The least width of a title that shows the whole text.
    static int32_t WidthShowing(const char* text);

    GwString title;
};

// Holds the title and the buttons right of it.
class GwTitleMgr : public GwConstraint {
public:
    explicit GwTitleMgr(GwWindowTitle* title);

    void Draw(GwRect area) override;
    // A wider size widens the title and keeps the buttons at the right end;
    // 0 keeps that side.
    void SetSize(uint16_t width, uint16_t height) override;
    // Adds a button right of the title.
    void Attach(GwWidget* button);

    GwWindowTitle* title;
};

// The drawn close button of a titled window: a raised box with a bar in it.
class GwWinCloseButton : public GwButton {
public:
    // The close action is owned from here on.
    GwWinCloseButton(uint16_t width, uint16_t height, GwCallBack* closeAction);
    ~GwWinCloseButton() override;

    void Draw(GwRect area) override;
};

// A content board inside a one-pixel shadow border inside a board.
class GwWindowShadow : public GwWindow {
public:
    GwWindowShadow(GwShell* client, uint16_t width, uint16_t height);
};
