#pragma once
// Menus: a menu bar of cascade entries, each of which may own a pull-down
// column of further entries shown in a shadowed window below or beside it.
// While any pull-down is open the bar holds the grab, so every click and key
// reaches the menu system until the menus are dismissed. In menu mode the
// pointer slides from entry to entry and opens each pull-down on the way.
#include <cstdint>

#include "toolkit/geometry_managers.h"
#include "toolkit/gw_font.h"
#include "toolkit/shell.h"

class GwMenu;
class GwPulldownMenu;

// Where an entry opens its pull-down.
constexpr int32_t kCascadeBelow = 0;
constexpr int32_t kCascadeRight = 1;

// An entry of a menu: a label with an optional mnemonic ("~" before the
// letter), which is also the entry's accelerator.
class GwCascadeButton : public GwWidget {
public:
    // alignment as GwFontText::DrawInRect takes it; with altFlag the
    // mnemonic needs Alt.
    GwCascadeButton(const char* text, int32_t alignment, int32_t altFlag);
    // Deletes the pull-down, closing it first when it is open.
    ~GwCascadeButton() override;

    const GwClassRecord* ClassRecord() const override;

    // In menu mode: armed, and the pull-down opened.
    void MouseEnter() override;
    void MouseLeave() override;
    void Draw(GwRect area) override;
    // The entry, or an entry of its open pull-down chain.
    GwWidget* HitTest(const GwPoint* point) override;
    int32_t HandleEvent(GwEvent* event) override;

    // Null when the entry already has one.
    GwPulldownMenu* CreatePulldown();
    int32_t IsOpen() const;
    void Arm();
    void Disarm();
    // Disarms and dismisses the parent menu; 1 when this entry's pull-down was open.
    int32_t Activate();
    int32_t Direction() const { return direction; }
    GwFont* Font() const { return label.font; }
    // The menu holding the entry; null outside a menu.
    GwMenu* ParentMenu() const;

    GwPulldownMenu* pulldown = nullptr;
    int32_t direction = kCascadeBelow;
    uint32_t armed = 0;
    int32_t alignment;
    int16_t mnemonic = -1;  // index of the mnemonic letter in the label
    GwFontText label;
};

// The common part of the bar and the pull-downs.
class GwMenu : public GwRowColumn {
public:
    GwMenu();
    // An open pull-down is closed before the entries go.
    ~GwMenu() override;

    const GwClassRecord* ClassRecord() const override;

    // The entries, then the entries of the open pull-down chain.
    GwWidget* HitTest(const GwPoint* point) override;
    // A click or key reaching the menu itself closes what is open; Esc
    // dismisses; other keys go to the entries.
    int32_t HandleEvent(GwEvent* event) override;

    virtual void SetActive(int32_t) {}
    // 1 when a pull-down was open.
    virtual int32_t Dismiss() { return 0; }
    virtual void OpenCascade(GwCascadeButton* button);

    void SetMenuMode(int32_t flag);

    GwPulldownMenu* activeCascade = nullptr;

protected:
    // Closes the open pull-down, if any, and forgets it.
    void CloseActiveCascade();
};

class GwMenuBar : public GwMenu {
public:
    GwMenuBar();
    ~GwMenuBar() override;

    const GwClassRecord* ClassRecord() const override;

    void Draw(GwRect area) override;
    // Packs the entries inside a one-pixel bevel.
    void Layout() override;
    void PopdownNotify() override;
    void SetActive(int32_t flag) override;
    int32_t Dismiss() override;
    // Opens the pull-down and holds the bar's one grab while it is open.
    void OpenCascade(GwCascadeButton* button) override;

    // A new centred entry with an Alt mnemonic and its pull-down; returns the pull-down.
    GwPulldownMenu* AddCascade(const char* text);

    // Gives up the bar's grab once its chain of pull-downs is closed.
    void ReleaseMenuGrab();

private:
    bool holdsGrab = false;
};

// The shell of a pull-down: a shadowed window, not held on the screen.
class GwMenuShell : public GwShell {
public:
    GwMenuShell();

    const GwClassRecord* ClassRecord() const override;

    void Popup(int16_t x, int16_t y) override;
};

class GwPulldownMenu : public GwMenu {
public:
    explicit GwPulldownMenu(GwCascadeButton* owner);
    ~GwPulldownMenu() override;

    const GwClassRecord* ClassRecord() const override;

    // Passed on to the menu holding the owner entry.
    void SetActive(int32_t flag) override;
    // Closes this pull-down and the chain up to the bar.
    int32_t Dismiss() override;

    // A new left-aligned entry whose mnemonic needs no Alt; a given callback
    // is owned by the entry from here on.
    GwCascadeButton* AddItem(const char* text, GwCallBack* callback);
    void Popup(int16_t x, int16_t y);
    // Closes this pull-down and the ones opened from it.
    void Close();
    bool IsShown() const { return menuShell.IsShown() != 0; }

    GwMenuShell menuShell;
    GwCascadeButton* owner;
};

// The process-wide menu mode.
void SetMenuMode(int32_t flag);
int32_t MenuModeOn();
int32_t MenuModeOff();
int32_t IsMenuMode();

// Copies source into destination without its "~"; nothing when either is null.
// The destination holds at least the source's length + 1.
void StripMnemonic(char* destination, const char* source);
