/*
 * Runs the menu bar, its entries and the pull-downs that open from them, nested to any depth. In
 * menu mode, one flag for the whole toolkit, moving onto an entry opens its pull-down, and a
 * menu's activeCascade names the one that is open. A press on an entry with a pull-down turns the
 * mode on. A release on an armed item without one sends Dismiss up the chain to the bar, which
 * closes the pull-downs and drops the grab; then the callback runs.
 */
#include "toolkit/menus.h"

#include <cctype>
#include <cstdint>
#include <string>

#include "toolkit/class_records.h"
#include "toolkit/event.h"
#include "toolkit/event_mgr.h"
#include "toolkit/label.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/window.h"
#include "toolkit/window_decorations.h"

namespace {

constexpr char kMnemonicMark = '~';
// The colour-set entry the mnemonic letter is drawn in.
constexpr int32_t kColorMnemonic = 18;
// The stipple colour of an insensitive entry.
constexpr int32_t kDimColour = 7;

bool onGrabStack(const GwWidget* widget) {
    const GwEventMgr* events = theEventMgr();
    if (!events) return false;
    for (PointerListIter it(events->grabs); it.current; it.Next()) {
        if (it.Current() == widget) return true;
        if (it.current == events->grabs.lastNode()) break;
    }
    return false;
}

}  // namespace

// Menu mode.

void SetMenuMode(int32_t flag) { g_Toolkit.menuMode = flag != 0; }

int32_t MenuModeOn() {
    g_Toolkit.menuMode = 1;
    return 1;
}

int32_t MenuModeOff() {
    g_Toolkit.menuMode = 0;
    return 0;
}

int32_t IsMenuMode() { return g_Toolkit.menuMode; }

void StripMnemonic(char* destination, const char* source) {
    if (!destination || !source) return;
    // "E~xit" becomes "Exit". Writing never gets ahead of reading, so destination may be source
    // itself; otherwise it needs room for the source's length plus one.
    for (; *source; ++source)
        if (*source != kMnemonicMark) *destination++ = *source;
    *destination = '\0';
}

// Entries.

GwCascadeButton::GwCascadeButton(const char* text, int32_t alignment, int32_t altFlag)
    : GwWidget(0, 0), alignment(alignment) {
    // The mnemonic is the first letter behind a "~"; the label keeps no "~" at all.
    std::string stripped;
    char letter = 0;
    for (const char* c = text ? text : ""; *c; ++c) {
        if (*c != kMnemonicMark) {
            stripped += *c;
            continue;
        }
        // "Save ~As" gives the letter A, mnemonic 5 and the label "Save As". A "~" before another
        // "~" or at the end marks nothing, the first marked letter wins, and the length test keeps
        // the index within int16_t.
        if (!letter && c[1] && c[1] != kMnemonicMark && stripped.size() <= INT16_MAX) {
            letter = c[1];
            mnemonic = int16_t(stripped.size());
        }
    }
    label.Set(stripped.c_str(), systemFont());
    if (letter) {
        // The cast is needed because tolower is undefined for negative values other than EOF. Bar
        // entries made by AddCascade want Alt with the letter; items made by AddItem want the bare
        // letter.
        accelKey = uint16_t(std::tolower(static_cast<unsigned char>(letter)));
        accelModifiers = altFlag ? kModAlt : 0;
    }
    borderWidth = 1;
    spacingV = 2;
    takesFocus = 0;
    g_Toolkit.menuMode = 0;
    rect = GwRect(0, 0, label.Width() - 1 + 2 * (spacingH + borderWidth),
                  label.Height() - 1 + 2 * (spacingV + borderWidth));
}

GwCascadeButton::~GwCascadeButton() {
    // The pull-down closes itself, and tells the menu, as it goes.
    GwPulldownMenu* owned = pulldown;
    // Cleared before the delete, because the pull-down's destructor calls back into this entry,
    // which must not find a half-destroyed menu there.
    pulldown = nullptr;
    delete owned;
}

const GwClassRecord* GwCascadeButton::ClassRecord() const { return &GwCascadeButtonClassRecord; }

GwMenu* GwCascadeButton::ParentMenu() const { return dynamic_cast<GwMenu*>(parent); }

void GwCascadeButton::MouseEnter() {
    if (!g_Toolkit.menuMode) return;
    Arm();
    if (!pulldown || IsOpen()) return;
    if (GwMenu* menu = ParentMenu()) menu->OpenCascade(this);
}

void GwCascadeButton::MouseLeave() {
    if (!g_Toolkit.menuMode) return;
    // An entry stays raised while its pull-down is the one open.
    if (armed && (!pulldown || !IsOpen())) Disarm();
}

void GwCascadeButton::Draw(GwRect) {
    SelectPort();
    rect.Erase(backColor);
    const GwRect box(rect.left + borderWidth + spacingH + marginLeft, rect.top + borderWidth + spacingV + marginTop,
                     rect.right - borderWidth - spacingH - marginRight,
                     rect.bottom - borderWidth - spacingV - marginBottom);
    if (box.left <= box.right && box.top <= box.bottom)
        label.DrawInRect(alignment, foreColor, backColor, false, mnemonic, WindowSystemColor(kColorMnemonic), box,
                         nullRect);
    if (!sensitive) rect.Dim(kDimColour);
    if (armed) rect.DrawBevel(borderWidth, lightColor, darkColor);
}

GwWidget* GwCascadeButton::HitTest(const GwPoint* point) {
    if (!point) return nullptr;
    if (sensitive && rect.Contains(*point)) return this;
    if (!IsOpen()) return nullptr;
    // The pull-down lives in a window of its own: the point goes there through the screen.
    GwPoint there = *point;
    // The conversions go by the current port, so the entry's own port must be current on the way
    // in, and it is selected again for the entries tested next. With windows at (100, 200) and
    // (90, 230), (10, 50) becomes (110, 250), then (20, 20).
    there.LocalToGlobal();
    pulldown->SelectPort();
    there.GlobalToLocal();
    GwWidget* hit = pulldown->HitTest(&there);
    SelectPort();
    return hit && hit->sensitive ? hit : nullptr;
}

int32_t GwCascadeButton::HandleEvent(GwEvent* event) {
    if (!event) return 1;
    GwMenu* menu = ParentMenu();
    if (event->IsButton() && event->Button1Pressed()) {
        if (!pulldown) return 0;
        // MouseEnter does nothing outside menu mode, so the mode has to be on first.
        if (menu) menu->SetActive(1);
        MouseEnter();
        return 0;
    }
    if (event->IsButton() && event->Button1Released()) {
        // An entry with a pull-down leaves it open on the release.
        if (!armed || pulldown) return 0;
        Activate();
        // The menus are off the window before the action runs: one that
        // shows a box, or takes a while, leaves no pull-down standing.
        ShowDrawingNow();
        // The callback may delete the menus: nothing is touched afterwards.
        if (callback) callback->Invoke(this, event);
        return 0;
    }
    if (!event->IsKey()) return 1;
    // A letter counts here only with menu mode off. A pull-down opened by key therefore ends with
    // the mode off again, so that its items answer to their bare letters.
    if (!g_Toolkit.menuMode && AcceleratorMatches(event, accelKey, accelModifiers)) {
        if (menu) menu->SetActive(1);
        MouseEnter();
        if (pulldown) {
            // Opened from the keyboard, the pull-down waits for keys, not for the pointer.
            if (menu) menu->SetActive(0);
            return 0;
        }
        Activate();
        ShowDrawingNow();
        if (callback) callback->Invoke(this, event);
        return 0;
    }
    return HandleAcceleratorAndTab(event);
}

GwPulldownMenu* GwCascadeButton::CreatePulldown() {
    if (pulldown) return nullptr;
    pulldown = new GwPulldownMenu(this);
    return pulldown;
}

int32_t GwCascadeButton::IsOpen() const {
    const GwMenu* menu = ParentMenu();
    // Without the null test an entry that has no pull-down would equal an empty activeCascade and
    // count as open.
    return pulldown && menu && menu->activeCascade == pulldown;
}

void GwCascadeButton::Arm() {
    armed = 1;
    if (IsShowing()) Draw(rect);
}

void GwCascadeButton::Disarm() {
    armed = 0;
    if (IsShowing()) Draw(rect);
}

int32_t GwCascadeButton::Activate() {
    Disarm();
    GwMenu* menu = ParentMenu();
    if (!menu) return 0;
    const int32_t wasOpen = pulldown && menu->activeCascade == pulldown;
    menu->Dismiss();
    return wasOpen;
}

// Menus.

GwMenu::GwMenu() {
    lineCount = 1;
    orientation = 0;
    packing = 0;
    spacing = 3;
    takesFocus = 0;
    transparent = 1;
    spacingV = 3;
    spacingH = 3;
}

GwMenu::~GwMenu() { CloseActiveCascade(); }

const GwClassRecord* GwMenu::ClassRecord() const { return &GwMenuClassRecord; }

void GwMenu::CloseActiveCascade() {
    GwPulldownMenu* open = activeCascade;
    if (!open) return;
    // Cleared before Close(), which would otherwise find itself the active one and release the
    // bar's grab. That way the grab lasts while one pull-down is exchanged for another.
    activeCascade = nullptr;
    open->Close();
}

GwWidget* GwMenu::HitTest(const GwPoint* point) {
    // An open pull-down has a window of its own, so a point in it can miss the menu's rect. The
    // entries are then asked in turn, and an open one passes the point on.
    if (GwWidget* hit = GwComposite::HitTest(point)) return hit;
    GwWidget* found = nullptr;
    ForEachChild(children, [&](GwWidget* entry) {
        if (found) return;
        GwWidget* hit = entry->HitTest(point);
        if (hit && hit->sensitive) found = hit;
    });
    return found;
}

int32_t GwMenu::HandleEvent(GwEvent* event) {
    if (!event || (!event->IsButton() && !event->IsKey())) return 1;
    if (activeCascade) {
        Dismiss();
        return 0;
    }
    if (!event->IsKey()) return 1;
    if (event->KeyChar() == GwKey::Escape) return Dismiss() ? 0 : 1;
    if (!children.last) return 1;
    // An entry that takes the key may delete the menus: the walk stops at once.
    for (GwPtrListNode* node = children.last->next;;) {
        auto* entry = static_cast<GwWidget*>(node->value);
        // The list is circular, last->next being the first node, so the end is told by the node
        // and not by null. Both isLast and next are read before the handler runs, as it may change
        // the list.
        const bool isLast = node == children.last;
        GwPtrListNode* next = node->next;
        if (entry->sensitive && entry->HandleEvent(event) == 0) return 0;
        if (isLast) return 1;
        node = next;
    }
}

void GwMenu::OpenCascade(GwCascadeButton* button) {
    GwPulldownMenu* opening = button ? button->pulldown : nullptr;
    // An entry that is not on the screen has no place to open its pull-down at.
    if (!opening || opening == activeCascade || !button->IsShowing()) return;
    // The old pull-down goes before the new one opens, and activeCascade is set once that is up. A
    // direction not listed returns in between, with nothing open.
    CloseActiveCascade();
    if (children.last) g_Toolkit.menuMode = 1;
    GwPoint at;
    switch (button->direction) {
        case kCascadeBelow:
            at = GwPoint{button->rect.left, int16_t(button->rect.bottom + 1)};
            break;
        case kCascadeRight:
            at = GwPoint{int16_t(button->rect.right + 2), button->rect.top};
            break;
        default:
            return;
    }
    button->SelectPort();
    at.LocalToGlobal();
    opening->Popup(at.x, at.y);
    activeCascade = opening;
}

void GwMenu::SetMenuMode(int32_t flag) {
    if (children.last) g_Toolkit.menuMode = flag != 0;
}

GwMenuBar::GwMenuBar() = default;

GwMenuBar::~GwMenuBar() {
    // Done here because in ~GwMenu the object is no longer a bar and its grab would stay. An idle
    // bar skips this, since Dismiss would also end a menu mode that another bar has on.
    if (activeCascade || onGrabStack(this)) Dismiss();
}

const GwClassRecord* GwMenuBar::ClassRecord() const { return &GwMenuBarClassRecord; }

void GwMenuBar::Draw(GwRect area) {
    SelectPort();
    GwComposite::Draw(area);
    rect.DrawBevel(1, lightColor, darkColor);
}

void GwMenuBar::Layout() {
    GwRowColumn::Layout();
    // Two more pixels each way and a shift of one leave a free pixel on each side for the bevel.
    rect.right = int16_t(rect.right + 2);
    rect.bottom = int16_t(rect.bottom + 2);
    ForEachChild(children, [](GwWidget* entry) { entry->MoveBy(1, 1); });
}

void GwMenuBar::PopdownNotify() {
    // Control comes back from the pull-down to this bar's own Dismiss, which ends menu mode as
    // well. With nothing open the mode stays as it is and just the grab goes.
    if (GwPulldownMenu* open = activeCascade) open->Dismiss();
    activeCascade = nullptr;
    ReleaseMenuGrab();
}

void GwMenuBar::SetActive(int32_t flag) {
    if (children.last) g_Toolkit.menuMode = flag != 0;
}

int32_t GwMenuBar::Dismiss() {
    SetActive(0);
    const int32_t wasOpen = activeCascade != nullptr;
    CloseActiveCascade();
    ReleaseMenuGrab();
    return wasOpen;
}

void GwMenuBar::OpenCascade(GwCascadeButton* button) {
    GwMenu::OpenCascade(button);
    // One grab for the whole chain, however often a pull-down is asked to open.
    if (!activeCascade)
        ReleaseMenuGrab();
    else if (!onGrabStack(this))
        if (GwEventMgr* events = theEventMgr()) events->AddGrab(this);
}

void GwMenuBar::ReleaseMenuGrab() {
    if (GwEventMgr* events = theEventMgr()) events->RemoveGrabsOf(this);
}

GwPulldownMenu* GwMenuBar::AddCascade(const char* text) {
    auto* entry = new GwCascadeButton(text, kAlignCentre, 1);
    GwPulldownMenu* menu = entry->CreatePulldown();
    AddChild(entry);
    return menu;
}

GwMenuShell::GwMenuShell() {
    style = 0;
    stackingLevel = kLevelModal;
}

const GwClassRecord* GwMenuShell::ClassRecord() const { return &GwMenuShellClassRecord; }

void GwMenuShell::Popup(int16_t x, int16_t y) {
    if (window) Popdown();
    // Layout has to run before the window is made, which takes its size from the rect.
    Layout();
    Realize();
    OpenWindow(new GwWindowShadow(this, uint16_t(rect.Width()), uint16_t(rect.Height())), x, y, 0);
    SelectPort();
    Draw(rect);
}

GwPulldownMenu::GwPulldownMenu(GwCascadeButton* owner) : owner(owner) {
    packing = 1;
    spacing = 0;
    // Through its entry the pull-down belongs to the bar's shell, and to a modal loop that runs it.
    menuShell.owner = owner;
    menuShell.AddChild(this);
}

GwPulldownMenu::~GwPulldownMenu() {
    // Close() also disarms and repaints the entry, so it is left out for a pull-down that is
    // neither shown nor active.
    const GwMenu* menu = owner ? owner->ParentMenu() : nullptr;
    if (IsShown() || (menu && menu->activeCascade == this))
        Close();
    else
        CloseActiveCascade();
    // The shell is a member holding this menu: it must not delete it.
    menuShell.RemoveAllChildren();
}

const GwClassRecord* GwPulldownMenu::ClassRecord() const { return &GwPulldownMenuClassRecord; }

void GwPulldownMenu::SetActive(int32_t flag) {
    if (GwMenu* menu = owner ? owner->ParentMenu() : nullptr) menu->SetActive(flag);
}

int32_t GwPulldownMenu::Dismiss() {
    // The pull-down's own window is closed by the menu above it, through CloseActiveCascade. After
    // a choice in a second-level pull-down, the first level's Dismiss closes the second, then the
    // bar's Dismiss closes the first and drops the grab.
    CloseActiveCascade();
    if (owner) owner->Disarm();
    GwMenu* menu = owner ? owner->ParentMenu() : nullptr;
    if (!menu) return 0;
    const int32_t wasOpen = menu->activeCascade == this;
    menu->Dismiss();
    return wasOpen;
}

GwCascadeButton* GwPulldownMenu::AddItem(const char* text, GwCallBack* callback) {
    auto* entry = new GwCascadeButton(text, kAlignLeft, 0);
    if (callback) entry->SetCallback(callback);
    AddChild(entry);
    return entry;
}

void GwPulldownMenu::Popup(int16_t x, int16_t y) { menuShell.Popup(x, y); }

void GwPulldownMenu::Close() {
    // What was opened from this pull-down goes with it.
    CloseActiveCascade();
    // Read before Popdown(), since it decides at the end whether the owner's window is made active
    // again.
    const bool wasShown = IsShown();
    menuShell.Popdown();
    GwMenu* menu = owner ? owner->ParentMenu() : nullptr;
    // True when the pull-down is closed directly, as by its destructor; CloseActiveCascade has
    // already cleared the pointer.
    if (menu && menu->activeCascade == this) {
        menu->activeCascade = nullptr;
        if (auto* bar = dynamic_cast<GwMenuBar*>(menu)) bar->ReleaseMenuGrab();
    }
    if (!owner) return;
    owner->Disarm();
    if (!wasShown) return;
    if (GwShell* ownerShell = owner->GetShell(); ownerShell && ownerShell->window) ownerShell->window->SetActive();
}
