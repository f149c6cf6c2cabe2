/*
 * Runs a menu bar in a pop-up shell of its own that slides up off the screen and back. The menu
 * builds the shell, the bar and a work callback, and adds itself to the shell as a child.
 * MouseEnter brings the window down, MouseLeave decides whether it may slide up, and the callback
 * calls MouseLeave about once a second when the pointer is elsewhere. Both sides recognise the
 * slid-away state by comparing the window's position with slidAwayTop.
 */
#include "toolkit/hideaway_menu.h"

#include <algorithm>

#include "graphics/cursors.h"
#include "graphics/ports.h"
#include "toolkit/event_mgr.h"
#include "toolkit/gw_port.h"
#include "toolkit/menus.h"
#include "toolkit/shell.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/window.h"

namespace {

constexpr uint32_t kLookEveryMs = 1000;
// The bevelled edge round the bar; the bottom one stays on the screen when slid away.
constexpr int32_t kEdge = 3;

// The pointer on the screen, packed.
uint32_t pointerPosition() {
    if (GwPointer* pointer = g_Toolkit.pointer) return pointer->Position();
    return 0;
}

// The display's width in pixels; 0 before start-up.
int32_t displayWidth() {
    const GrafPort* display = g_Toolkit.displayPort;
    return display ? display->portRect.right - display->portRect.left : 0;
}

// Where the bar's window sits while slid away: only its bottom edge shows.
int16_t slidAwayTop(GwShell& menuShell) {
    const int32_t height = menuShell.rect.Height();
    // A shell 23 pixels high goes to -20, leaving its last 3 rows on the screen.
    return int16_t(height ? kEdge - height : kEdge);
}

bool slidAway(GwShell& menuShell) { return menuShell.WindowX() == 0 && menuShell.WindowY() == slidAwayTop(menuShell); }

}  // namespace

GwHideawayMenu::GwHideawayMenu(int32_t) {
    takesFocus = 0;
    transparent = 1;
    menuShell = new GwPlainShell();
    menuShell->stackingLevel = kLevelModal;
    hider = new hideawayBack(this);
    if (GwEventMgr* events = theEventMgr()) events->AddWorkProc(hider);
    bar = new GwMenuBar();
    bar->SetOrientation(1);
    bar->spacingV = 2;
    bar->spacingH = 2;
    bar->rect = GwRect();
    AddChild(bar);
    menuShell->AddChild(this);
}

GwHideawayMenu::~GwHideawayMenu() {
    // Taken off the event manager's list before it is deleted, so that no later pass runs a dead
    // callback.
    if (GwEventMgr* events = theEventMgr()) events->RemoveWorkProc(hider);
    delete hider;
    hider = nullptr;
    menuShell->Popdown();
    // The shell holds this menu as its child: it must not delete it.
    menuShell->RemoveAllChildren();
    delete menuShell;
    menuShell = nullptr;
}

void GwHideawayMenu::Layout() {
    // The bar's own layout has to come first: its height is kept below while its width is
    // replaced.
    bar->Layout();
    const int32_t wide = width ? width : displayWidth();
    // For a width of 410 the bar gets 404, and the edges bring the menu back to 410. The max keeps
    // a width below 6 from wrapping to a huge unsigned value.
    bar->SetSize(uint16_t(std::max(wide - 2 * kEdge, 0)), uint16_t(bar->rect.Height()));
    const int32_t barWidth = bar->rect.Width(), barHeight = bar->rect.Height();
    // A bar without area leaves a square of just the edges, 6 by 6 pixels.
    if (barWidth == 0 || barHeight == 0)
        rect = GwRect(rect.left, rect.top, rect.left + 2 * kEdge - 1, rect.top + 2 * kEdge - 1);
    else
        rect = GwRect(rect.left, rect.top, rect.left + barWidth + 2 * kEdge - 1, rect.top + barHeight + 2 * kEdge - 1);
    bar->MoveTo(int16_t(rect.left + kEdge), int16_t(rect.top + kEdge));
}

void GwHideawayMenu::Draw(GwRect area) {
    rect.Erase(backColor);
    rect.DrawBevel(1, lightColor, darkColor);
    GwComposite::Draw(area);
}

void GwHideawayMenu::MouseEnter() {
    GwWindow* window = menuShell->window;
    if (window && menuShell->WindowY() < 0) window->MoveTo(0, 0);
}

void GwHideawayMenu::MouseLeave() {
    // Sliding away now would pull the bar from under its open pull-down.
    if (bar->activeCascade) return;
    GwWindow* window = menuShell->window;
    if (!window) return;
    const uint32_t where = pointerPosition();
    // GlobalToLocal converts for the current port, so the menu's own port must be selected first.
    // It stays current afterwards; Check puts the former one back.
    SelectPort();
    // The position holds x in the low 16 bits and y in the high ones: 0x00050064 is (100, 5).
    GwPoint point{int16_t(where & 0xFFFF), int16_t(where >> 16)};
    point.GlobalToLocal();
    if (!gwgxPointerAway() && HitTest(&point)) return;
    if (slidAway(*menuShell)) return;
    window->MoveTo(0, slidAwayTop(*menuShell));
}

void GwHideawayMenu::Show() { menuShell->Popup(0, 0); }

void GwHideawayMenu::Hide() { menuShell->Popdown(); }

hideawayBack::hideawayBack(GwHideawayMenu* menu) : menu(menu), due(int32_t(toolkitMilliseconds() + kLookEveryMs)) {}

void hideawayBack::Run() {
    const uint32_t now = toolkitMilliseconds();
    // The signed difference survives the clock's wrap: now = 0x10 and due = 0xFFFFFFF0 differ by
    // 32, so the look is due.
    if (int32_t(now - uint32_t(due)) >= 0) {
        Check();
        // Counted from now, not from the old due time, so a late pass causes one look and no burst
        // of them.
        due = int32_t(now + kLookEveryMs);
    }
    // A look only matters while the bar is out.
    GwShell* shell = menu ? menu->menuShell : nullptr;
    GwEventMgr* events = theEventMgr();
    // This callback is not polled on every pass, so it asks for a wake-up itself, and only while
    // the bar is shown and not slid away.
    if (events && shell && shell->window && shell->window->shown && !slidAway(*shell)) events->WakeBy(uint32_t(due));
}

void hideawayBack::Check() {
    GwShell* shell = menu ? menu->menuShell : nullptr;
    if (!shell || !shell->window || !shell->window->shown) return;
    // MouseLeave may select the menu's port, so the port in use before is kept and restored.
    GrafPort* previous = g_Graphics.currentPort;
    if (gwgxPointerAway() || WidgetAt(pointerPosition()) != shell) menu->MouseLeave();
    if (previous) GwPort::SetCurrent(previous);
}
