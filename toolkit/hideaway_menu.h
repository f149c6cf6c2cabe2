#pragma once
// A menu bar in a window of its own at the top of the screen that slides up,
// leaving only its bottom edge on the screen, once the pointer has left it,
// and comes back when the pointer touches that edge. It never slides away
// while one of its pull-downs is open.
#include <cstdint>

#include "toolkit/callbacks.h"
#include "toolkit/composite.h"

class GwMenuBar;
class GwPlainShell;
class hideawayBack;

class GwHideawayMenu : public GwComposite {
public:
    // The argument is not read.
    explicit GwHideawayMenu(int32_t unused = 0);
    ~GwHideawayMenu() override;

    // Brings a slid-away menu back.
    void MouseEnter() override;
    // Slides the menu away unless the pointer is still on it or a pull-down is open.
    void MouseLeave() override;
    void Draw(GwRect area) override;
    // The bar spans the width (the display's for 0) inside a 3-pixel bevelled edge.
    void Layout() override;

    void Show();
    void Hide();

    hideawayBack* hider = nullptr;
    GwMenuBar* bar = nullptr;
    GwPlainShell* menuShell = nullptr;
    uint16_t width = 410;
};

// Looks once a second whether the pointer has left the hiding menu.
class hideawayBack : public GwWorkCallBack {
public:
    explicit hideawayBack(GwHideawayMenu* menu);

    void Run() override;
    bool PollsEveryPass() const override { return false; }
    // The same look at once.
    void Check();

    GwHideawayMenu* menu;
    int32_t due;  // on the toolkit's millisecond clock
};
