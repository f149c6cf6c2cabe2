#pragma once
// The root of a widget tree shown on screen by itself: it holds one child,
// owns the port the tree draws into, remembers its focus widget and the
// window it is shown in, and pops itself up and down.
#include <cstdint>

#include "graphics/graphics_types.h"
#include "toolkit/composite.h"

class GwRegion;
class GwWindow;

// Stacking levels.
constexpr uint32_t kLevelNormal = 0;
constexpr uint32_t kLevelBottom = 1;
constexpr uint32_t kLevelModal = 2;
constexpr uint32_t kLevelTopmost = 3;

class GwShell : public GwComposite {
public:
    GwShell();
    // Pops the shell down when it is shown.
    ~GwShell() override;

    const GwClassRecord* ClassRecord() const override;

    // Both land on the first focusable widget.
    void FocusNext() override;
    void FocusPrev() override;
    void Draw(GwRect area) override;
    // Help click, accelerator and Tab; nothing reaches the children here.
    int32_t HandleEvent(GwEvent* event) override;
    void Realize() override;
    // The shell takes its child's preferred rect.
    void Layout() override;
    void SelectPort() override;
    GwShell* GetShell() override { return this; }
    // Only while the shell has no child.
    void AddChild(GwWidget* child) override;
    virtual void Activate();
    virtual void Deactivate();
    virtual void Popup(int16_t x, int16_t y);
    virtual void Popdown();
    // Help mode ends with its grab and the arrow comes back, as after a click
    // that found no help; the shell is not drawn again for it.
    void CancelGrab() override;

    void SetFocus(GwWidget* widget);
    void EnterHelpMode();
    // Redraws the part of the shell in the screen region (the whole visible
    // part when the holder is empty); the caller's port stays current.
    void DrawRegion(GwRegion* region);
    GwWidget* GetOwner() const { return owner; }
    int32_t IsShown() const;
    int32_t WindowX() const;
    int32_t WindowY() const;

    GwWidget* owner = nullptr;
    GwWindow* window = nullptr;
    GrafPort port{};
    uint32_t stackingLevel = kLevelNormal;
    GwRegion* visibleRegion = nullptr;
    GwWidget* focusWidget = nullptr;
    uint32_t helpMode = 0;
    // Set on shells reopened at a place kept from an earlier run, which may
    // have had a larger screen: their window is moved just enough to lie
    // wholly on this one, so none of its buttons is out of reach.
    uint8_t keepWithinScreen = 0;

protected:
    // Opens the window made for the shell at (x, y) with the state.
    void OpenWindow(GwWindow* newWindow, int16_t x, int16_t y, uint8_t state);
};

class GwPlainShell : public GwShell {
public:
    GwPlainShell(uint16_t a = 0, uint16_t b = 0);
    ~GwPlainShell() override;
    const GwClassRecord* ClassRecord() const override;
    void Popup(int16_t x, int16_t y) override;
};

class GwDialogShell : public GwShell {
public:
    GwDialogShell();
    ~GwDialogShell() override;
    const GwClassRecord* ClassRecord() const override;
    void Popup(int16_t x, int16_t y) override;
};

class GwApplicationShell : public GwShell {
public:
    GwApplicationShell(int32_t = 0, int32_t = 0);
    ~GwApplicationShell() override;
    const GwClassRecord* ClassRecord() const override;
    void Popup(int16_t x, int16_t y) override;
    void Popdown() override;
    void PopupTitled(int16_t x, int16_t y, const char* title);
};

class GwTitleShell : public GwShell {
public:
    GwTitleShell(int32_t, int32_t, const char* title);
    ~GwTitleShell() override;
    const GwClassRecord* ClassRecord() const override;
    // The close action is owned by the window from here on.
    void PopupTitled(int16_t x, int16_t y, GwCallBack* closeAction);
    void PopupTitledAs(int16_t x, int16_t y, const char* newTitle, GwCallBack* closeAction);
    void SetTitle(const char* newTitle);

    const char* title = nullptr;  // not copied: the caller keeps it alive
};

// The application shell popped up last; null after its pop-down.
GwApplicationShell* applicationShell();
