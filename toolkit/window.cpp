/*
 * Places top-level windows on the screen, keeps their front-to-back order and repaints what a
 * change uncovers. The order lives in one shared circular list whose last node is the bottom
 * window, so last->next is the top one. Open lays a window out, places its ports, links it into
 * its level's band and draws it; activation then raises it within that band. A window's visible
 * region is its rect minus the windows above it, so after a change it is recomputed before
 * drawing, followed by the regions of the windows below. The client shell clips to its frame
 * window's region.
 */
#include "toolkit/window.h"

#include <algorithm>

#include "graphics/ports.h"
#include "toolkit/button.h"
#include "toolkit/geometry_managers.h"
#include "toolkit/gw_port.h"
#include "toolkit/resource_file.h"
#include "toolkit/screen_overlay.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/window_board.h"
#include "toolkit/window_decorations.h"

namespace {

// The centring value of Open's coordinates (0xFFFF).
constexpr int16_t kCentred = -1;
// Keeping a window on the screen leaves this much room at the bottom.
constexpr int32_t kBottomRoom = 5;
// The drawn close box of a title bar.
constexpr uint16_t kCloseBoxWidth = 16;

// A window without a client shell ranks as a normal one, so the level tests need no null check of
// their own.
uint32_t levelOf(const GwWindow* w) { return w->clientShell ? w->clientShell->stackingLevel : kLevelNormal; }

GwWindow* windowOf(GwPtrListNode* node) { return static_cast<GwWindow*>(node->value); }

// Null means the window is not listed. EnforceStacking passes a null anchor and relies on getting
// null back.
GwPtrListNode* nodeOf(const GwWindow* window) {
    GwPtrList& stack = g_Toolkit.windowStack;
    if (!stack.last) return nullptr;
    for (GwPtrListNode* node = stack.last->next;; node = node->next) {
        if (node->value == window) return node;
        // The list is circular, so the walk has to end at the bottom node; testing after the
        // comparison lets the bottom window still be found.
        if (node == stack.last) return nullptr;
    }
}

// The node after this one, null past the bottom window.
GwPtrListNode* nodeBelow(GwPtrListNode* node) {
    // The bottom node's next leads back to the top window, so a walk that followed it unchecked
    // would never end.
    return node && node != g_Toolkit.windowStack.last ? node->next : nullptr;
}

// Links a pooled node holding the window directly after the given node.
void linkAfter(GwPtrListNode* at, GwWindow* window) {
    GwPtrList& stack = g_Toolkit.windowStack;
    GwPtrListNode* node = g_Toolkit.listNodePool.Take();
    node->value = window;
    node->prev = at;
    node->next = at->next;
    at->next->prev = node;
    at->next = node;
    // When the given node is the bottom one, its next is the top node and the links above are
    // already right; only the end marker has to move on.
    if (at == stack.last) stack.last = node;
}

GrafPort* screenPort() { return g_Toolkit.displayPort ? g_Toolkit.displayPort : g_Graphics.screenPort; }

void makeCurrent(GrafPort* port) {
    if (port) GwPort::SetCurrent(port);
}

// A region of a rect in screen coordinates.
void addScreenRect(GwRegion& region, const GwRect& screenRect) {
    // The union is made with the screen port current, so that the rect is read in screen
    // coordinates, and the caller's port comes back afterwards.
    GrafPort* previous = g_Graphics.currentPort;
    makeCurrent(screenPort());
    region.UnionRect(screenRect);
    makeCurrent(previous);
}

// The window's rect in another window's coordinates.
GwRect rectIn(const GwWindow* from, const GwWindow* to) {
    GwRect r = from->ScreenRect();
    // With the target's port at x 100 and its portRect.left 0, a screen left of 130 becomes 30.
    r.Offset(to->port.portRect.left - to->port.position.x, to->port.portRect.top - to->port.position.y);
    return r;
}

// The frame draws first, because the client's area lies inside it and has to end up on top.
void redrawInside(GwWindow* window, GwRegion* area) {
    window->DrawRegion(area);
    if (window->clientShell) window->clientShell->DrawRegion(area);
}

// A port that clipped to a region being replaced clips to its successor.
void retargetClip(GrafPort& port, const Region* old, Region* now) {
    // A port that has been given some other clip in the meantime keeps it.
    if (!old || port.clipRegion != old) return;
    port.clipRegion = now;
    // With no successor the flag goes as well, or the port would be marked as clipping to a null
    // region.
    if (!now) port.flags = uint16_t(port.flags & ~kPortClipToRegion);
}

// The band a level rises to: the windows it must stay below (the anchor)...
bool anchorsLevel(uint32_t level, uint32_t other) {
    // Taken together the cases give the order topmost, modal, normal, bottom from the front. A
    // topmost window falls to the default and stays below nothing.
    switch (level) {
        case kLevelNormal:
            return other == kLevelModal || other == kLevelTopmost;
        case kLevelModal:
            return other == kLevelTopmost;
        case kLevelBottom:
            return other == kLevelNormal || other == kLevelModal || other == kLevelTopmost;
        default:
            return false;
    }
}

// ...and the windows it rises over.
bool risesOver(uint32_t level, uint32_t other) {
    // EnforceStacking asks this of the windows a raised one has just passed, to pick those whose
    // overlap needs repainting.
    switch (level) {
        case kLevelNormal:
            return other == kLevelNormal;
        case kLevelModal:
            return other == kLevelNormal || other == kLevelModal;
        case kLevelBottom:
            return other == kLevelBottom;
        default:
            return true;
    }
}

// True when the window shows a pop-up or pull-down whose owner lies in the
// other window's client shell: it belongs above that window, in its band.
bool openedFrom(const GwWindow* window, const GwWindow* from) {
    GwShell* client = window->clientShell;
    if (!client || !client->owner || !from->clientShell) return false;
    // The owner may sit in the client shell or in the window's own frame, so both count as the top
    // shell.
    GwShell* top = client->owner->TopShell();
    return top && (top == from->clientShell || top == from);
}

// Puts a new window at the top of its level's band.
void insertByLevel(GwWindow* window) {
    GwPtrList& stack = g_Toolkit.windowStack;
    const uint32_t level = levelOf(window);
    // A level beyond topmost is not listed here, and EnforceStacking leaves such a window alone
    // too.
    if (level > kLevelTopmost) return;
    if (level == kLevelTopmost || !stack.last) {
        stack.PushFront(window);
        return;
    }
    // The run of windows from the top that the new one goes below.
    GwPtrListNode* lastOfRun = nullptr;
    // With T topmost, M modal and N normal from the top, a new normal window passes T and M, stops
    // at N and goes after M. A new modal one stops at M and goes after T.
    for (GwPtrListNode* node = stack.last->next;; node = node->next) {
        if (!anchorsLevel(level, levelOf(windowOf(node)))) break;
        lastOfRun = node;
        if (node == stack.last) break;
    }
    if (lastOfRun)
        linkAfter(lastOfRun, window);
    else
        stack.PushFront(window);
}

// The board of a window that may hold a drag.
GwWindowBoard* boardOf(GwWidget* widget) { return dynamic_cast<GwWindowBoard*>(widget); }

}  // namespace

GwPtrList& windowStack() { return g_Toolkit.windowStack; }

GwWindow* activeWindow() { return g_Toolkit.activeWindow; }

void ClearActiveWindow() { g_Toolkit.activeWindow = nullptr; }

GwShell* ActiveClientShell() { return g_Toolkit.activeWindow ? g_Toolkit.activeWindow->clientShell : nullptr; }

// Searches from the top, so the first hit is the window in front. The point is turned into each
// window's own coordinates: with a port at x 100 and portRect.left 0, screen x 130 is tested as
// 30.
GwWindow* WindowAt(uint32_t point) {
    const Point where = gwgxUnpackPoint(point);
    GwPtrList& stack = g_Toolkit.windowStack;
    if (!stack.last) return nullptr;
    for (GwPtrListNode* node = stack.last->next;; node = node->next) {
        GwWindow* window = windowOf(node);
        const GrafPort& port = window->port;
        const GwPoint local{int16_t(where.x + port.portRect.left - port.position.x),
                            int16_t(where.y + port.portRect.top - port.position.y)};
        if (window->rect.Contains(local)) return window;
        if (node == stack.last) return nullptr;
    }
}

// Gives the client shell only where the point lies in its rect; elsewhere on the window, as on a
// border or title bar, the window itself is the answer.
GwShell* WidgetAt(uint32_t point) {
    GwWindow* window = WindowAt(point);
    if (!window) return nullptr;
    GwShell* client = window->clientShell;
    if (!client) return window;
    const Point where = gwgxUnpackPoint(point);
    const GrafPort& port = client->port;
    const GwPoint local{int16_t(where.x + port.portRect.left - port.position.x),
                        int16_t(where.y + port.portRect.top - port.position.y)};
    return client->rect.Contains(local) ? client : static_cast<GwShell*>(window);
}

void WindowStackPushFront(GwWindow* window) { g_Toolkit.windowStack.PushFront(window); }

// An anchor that is not listed leaves the stack as it is. The window must not be listed yet, since
// linkAfter does not check and would list it twice.
void WindowStackInsertAfter(GwWindow* window, GwWindow* anchor) {
    if (GwPtrListNode* at = nodeOf(anchor)) linkAfter(at, window);
}

GwWindow* WindowStackRemove(GwWindow* window) { return static_cast<GwWindow*>(g_Toolkit.windowStack.Remove(window)); }

bool WindowStackIsEmpty() { return g_Toolkit.windowStack.IsEmpty(); }

GwPtrListIter WindowStackFirst() { return GwPtrListIter(g_Toolkit.windowStack); }

// Covers only the windows below; the caller runs ComputeVisibleRegion on the window itself first.
// On return the window's port is current, which callers that need another one must undo.
void RecomputeClipRegions(GwWindow* window) {
    for (GwPtrListNode* node = nodeBelow(nodeOf(window)); node; node = nodeBelow(node))
        windowOf(node)->ComputeVisibleRegion();
    makeCurrent(&window->port);
}

// The sizes are not used here; the derived constructors hand them to the boards they build. Window
// and client point at each other from now on, and the destructor undoes the client's side.
GwWindow::GwWindow(GwShell* client, uint16_t, uint16_t) : clientShell(client) {
    window = this;
    visibleRegion = &region;
    if (client) client->window = this;
}

GwWindow::~GwWindow() {
    // An outline left by a drag would stay on the screen once the window is gone.
    if (GwWindowBoard* outer = boardOf(static_cast<GwWidget*>(children.First()))) outer->CancelDrag();
    if (GwWindowBoard* inner = boardOf(content)) inner->CancelDrag();

    GwPtrList& stack = g_Toolkit.windowStack;
    if (shown) {
        const GwRect oldScreen = ScreenRect();
        const OverlayGuard guard(oldScreen);
        // The neighbour below is noted before the removal, because afterwards nodeOf can no longer
        // tell where this window stood.
        GwPtrListNode* node = nodeOf(this);
        GwPtrListNode* below = nodeBelow(node);
        GwWindow* first = below ? windowOf(below) : nullptr;
        stack.Remove(this);
        shown = 0;
        GwRegion uncovered;
        addScreenRect(uncovered, oldScreen);
        // Windows above keep their regions, so the work starts just below the gap. Each window
        // gets its new region before it draws, or it would still be clipped out of the uncovered
        // area.
        for (GwPtrListNode* n = first ? nodeOf(first) : nullptr; n; n = nodeBelow(n)) {
            GwWindow* w = windowOf(n);
            w->ComputeVisibleRegion();
            redrawInside(w, &uncovered);
        }
    } else {
        stack.Remove(this);
    }

    if (g_Toolkit.activeWindow == this) {
        g_Toolkit.activeWindow = nullptr;
        // Only a window that took the activation reorders the stack, and the sweep ends there.
        for (GwPtrListNode* n = stack.last ? stack.last->next : nullptr; n;) {
            GwPtrListNode* next = nodeBelow(n);
            windowOf(n)->SetActive();
            if (g_Toolkit.activeWindow) break;
            n = next;
        }
    }

    // The client may outlive its window: nothing of it may point here.
    if (clientShell) {
        // This has to come before region.Clear, while the ports can still be matched by the old
        // Region pointer and before that region goes away.
        retargetClip(clientShell->port, region.region, nullptr);
        if (clientShell->visibleRegion == &region) clientShell->visibleRegion = nullptr;
        if (clientShell->window == this) clientShell->window = nullptr;
    }
    retargetClip(port, region.region, nullptr);
    region.Clear();
}

// The rect is in the port's own coordinates: 0 to 99 with the port at x 40 and portRect.left 0
// gives 40 to 139.
GwRect GwWindow::ScreenRect() const {
    GwRect r = rect;
    r.Offset(port.position.x - port.portRect.left, port.position.y - port.portRect.top);
    return r;
}

void GwWindow::GetContentRect(GwRect* out) const {
    if (out) *out = content ? content->rect : nullRect;
}

GwPoint WithinScreen(int32_t x, int32_t y, int32_t width, int32_t height) {
    GwRect screen;
    GwPort::Bounds(screenPort(), &screen);
    // On a screen of 0 to 639, a width of 100 at 600 would end at 699 and moves to 540. A width of
    // 700 at 10 goes to -60 first and then to 0.
    const auto onto = [](int32_t at, int32_t side, int32_t low, int32_t high) {
        // Past the far edge first, so that the near edge wins when the window is the larger.
        if (at + side - 1 > high) at = high - side + 1;
        return std::max(at, low);
    };
    return GwPoint{int16_t(onto(x, width, screen.left, screen.right)),
                   int16_t(onto(y, height, screen.top, screen.bottom))};
}

void GwWindow::Open(int16_t x, int16_t y, int32_t keepOnScreen, int32_t, uint8_t newState) {
    state = newState;
    // These two come first because the size used for placing the window is read from the rect
    // afterwards.
    Layout();
    Realize();

    // The window's own coordinates start at its top-left corner.
    const int16_t dx = int16_t(-rect.left), dy = int16_t(-rect.top);
    ForEachChild(children, [&](GwWidget* child) { child->MoveBy(dx, dy); });
    rect = GwRect(0, 0, rect.right + dx, rect.bottom + dy);
    // Edges are inclusive, so a right edge of 199 means a width of 200.
    const int32_t width = rect.right + 1, height = rect.bottom + 1;

    int32_t left = x, top = y;
    if (keepOnScreen) {
        GwRect screen;
        GwPort::Bounds(screenPort(), &screen);
        left = std::max<int32_t>(left, screen.left);
        top = std::max<int32_t>(top, screen.top);
        if (left + width - 1 > screen.right) left -= left + width - 1 - screen.right;
        // With the screen's bottom at 479, a height of 100 at 400 would end at 499; 20 + 5 is
        // taken off, the top becomes 375 and the last row 474.
        if (top + height - 1 > screen.bottom) top -= top + height - 1 - screen.bottom + kBottomRoom;
    } else if (x == kCentred && y == kCentred) {
        // Both coordinates have to be -1 for this; a single one is taken as a position. A 200 wide
        // window on a 640 wide screen lands at 220.
        left = (GwPort::Width(screenPort()) - width) / 2;
        top = (GwPort::Height(screenPort()) - height) / 2;
    }
    if (!keepOnScreen && clientShell && clientShell->keepWithinScreen) {
        const GwPoint within = WithinScreen(left, top, width, height);
        left = within.x;
        top = within.y;
    }

    GwPort::Move(&port, left, top);
    GwPort::SetSize(&port, width, height);
    if (clientShell) {
        // The client's port covers just the content board, or the whole window when there is none.
        // A board from 3 to 102 gives a port 100 wide, placed 3 pixels in from the window's left.
        const GwRect area = content ? content->rect : rect;
        GwPort::Move(&clientShell->port, left + area.left - port.portRect.left, top + area.top - port.portRect.top);
        GwPort::SetSize(&clientShell->port, area.right - area.left + 1, area.bottom - area.top + 1);
    }

    makeCurrent(&port);
    // A window opened again must not be listed twice.
    g_Toolkit.windowStack.Remove(this);
    insertByLevel(this);

    ComputeVisibleRegion();
    RecomputeClipRegions(this);
    const OverlayGuard guard(ScreenRect());
    SelectPort();
    rect.Erase(backColor);
    // Set only once the window is listed and has its region; from here on MoveTo and the
    // destructor repaint the screen for it.
    shown = 1;
    SetActive();
    // Windows that never take the activation still show their frame.
    if (g_Toolkit.activeWindow != this) Draw(nullRect);
    if (clientShell) clientShell->Draw(nullRect);
}

void GwWindow::ComputeVisibleRegion() {
    GrafPort* previous = g_Graphics.currentPort;
    makeCurrent(&port);
    // Starts from the whole rect, with this window's port current because the rect and the parts
    // cut from it are in its coordinates.
    GwRegion fresh(rect);
    if (rect.right >= 1 && rect.bottom >= 1) {
        GwPtrList& stack = g_Toolkit.windowStack;
        for (GwPtrListNode* node = stack.last ? stack.last->next : nullptr; node; node = nodeBelow(node)) {
            GwWindow* above = windowOf(node);
            if (above == this) break;
            GwRect covered;
            // The walk runs from the top and stops at this window, so only what lies in front is
            // cut out. A spot covered by two windows is simply subtracted twice.
            if (rectIn(above, this).Overlap(covered, rect)) fresh.SubtractRect(covered);
        }
    }
    // Both ports are switched over while the old Region can still be compared. Their pointers stay
    // good after the assignment because the move hands over the fresh Region itself.
    retargetClip(port, region.region, fresh.region);
    if (clientShell) retargetClip(clientShell->port, region.region, fresh.region);
    region = std::move(fresh);
    makeCurrent(previous);
    if (clientShell) clientShell->visibleRegion = &region;
}

// Stacking is enforced even when the window is already active, so activating a covered active
// window still raises it.
void GwWindow::SetActive() {
    if (state == kWindowStateDesktop || levelOf(this) == kLevelTopmost) return;
    TakeActivation();
    EnforceStacking();
}

void GwWindow::TakeActivation() {
    if (state == kWindowStateDesktop || levelOf(this) == kLevelTopmost) return;
    if (g_Toolkit.activeWindow == this) return;
    GwWindow* other = g_Toolkit.activeWindow;
    // Recorded before the old window is told, so that SetInactive finds another window active and
    // does not clear the record.
    g_Toolkit.activeWindow = this;
    if (other) other->SetInactive();
    const OverlayGuard guard(ScreenRect());
    Draw(nullRect);
    if (clientShell) {
        clientShell->SelectPort();
        clientShell->Activate();
    }
}

void GwWindow::SetInactive() {
    // Called on its own for the active window, this leaves no window active; nothing here picks a
    // successor.
    if (g_Toolkit.activeWindow == this) g_Toolkit.activeWindow = nullptr;
    const OverlayGuard guard(ScreenRect());
    Draw(nullRect);
    if (clientShell) {
        clientShell->SelectPort();
        clientShell->Deactivate();
    }
}

// Raises the window to just below the lowest window that must stay above it, or to the top when
// there is none, and repaints only the parts that were covered.
void GwWindow::EnforceStacking() {
    GwPtrList& stack = g_Toolkit.windowStack;
    if (state == kWindowStateDesktop || !stack.last || stack.First() == this) return;
    const uint32_t level = levelOf(this);
    if (level > kLevelTopmost) return;

    GwWindow* anchor = nullptr;
    GwWindow* above = nullptr;
    bool listed = false;
    for (GwPtrListNode* node = stack.last->next; node; node = nodeBelow(node)) {
        GwWindow* w = windowOf(node);
        if (w == this) {
            listed = true;
            break;
        }
        // The last match on the way down counts, so the window ends below every one of them. Its
        // own open pop-ups are among these, which keeps a menu in front of the window it came
        // from.
        if (anchorsLevel(level, levelOf(w)) || openedFrom(w, this)) anchor = w;
        above = w;
    }
    // When the direct neighbour above is the anchor, the window is already in place. With topmost
    // T, normal A and this window from the top, the anchor is T and the neighbour A, so it moves
    // between them.
    if (!listed || above == anchor) return;

    makeCurrent(&port);
    const OverlayGuard guard(ScreenRect());
    stack.Remove(this);
    if (GwPtrListNode* at = nodeOf(anchor))
        linkAfter(at, this);
    else
        stack.PushFront(this);
    ComputeVisibleRegion();
    RecomputeClipRegions(this);
    SelectPort();

    // What the windows it passed covered of it shows now.
    GwRegion exposed;
    // The windows passed now lie directly below, down to the one that used to be the neighbour
    // above; the walk ends there because what is further down never covered this window.
    for (GwPtrListNode* node = nodeBelow(nodeOf(this)); node; node = nodeBelow(node)) {
        GwWindow* passed = windowOf(node);
        GwRect covered;
        if (risesOver(level, levelOf(passed)) && rectIn(passed, this).Overlap(covered, rect)) {
            covered.Erase(backColor);
            exposed.UnionRect(covered);
        }
        if (passed == above) break;
    }
    if (!exposed.IsEmpty()) redrawInside(this, &exposed);
}

void GwWindow::MoveTo(int16_t x, int16_t y) {
    GrafPort* previous = g_Graphics.currentPort;
    const GwRect oldScreen = ScreenRect();
    // The client keeps its distance from the frame: with ports at 100 and 103, a move to 200 puts
    // the client at 203.
    const int32_t clientDx = clientShell ? clientShell->port.position.x - port.position.x : 0;
    const int32_t clientDy = clientShell ? clientShell->port.position.y - port.position.y : 0;
    GwPort::Move(&port, x, y);
    if (clientShell) GwPort::Move(&clientShell->port, x + clientDx, y + clientDy);
    // A window that is not shown only has its ports moved; there is nothing on the screen to
    // repaint.
    if (!shown) {
        makeCurrent(previous);
        return;
    }

    ComputeVisibleRegion();
    RecomputeClipRegions(this);
    GwRect touched = ScreenRect();
    // The guard has to span both the old and the new place, since both are drawn on below.
    touched.Union(touched, oldScreen);
    const OverlayGuard guard(touched);
    SelectPort();
    rect.Erase(backColor);
    Draw(nullRect);
    if (clientShell) clientShell->Draw(nullRect);

    GwRegion uncovered;
    addScreenRect(uncovered, oldScreen);
    // The whole old rect is offered to the windows below. Their regions were recomputed above, so
    // they stay clipped where the moved window still covers them.
    for (GwPtrListNode* node = nodeBelow(nodeOf(this)); node; node = nodeBelow(node))
        redrawInside(windowOf(node), &uncovered);
    makeCurrent(previous);
}

// The client is placed over the inner board, which is therefore the content; the outer one is the
// window's only direct child.
GwWindowPlain::GwWindowPlain(GwShell* client, uint16_t width, uint16_t height) : GwWindow(client, width, height) {
    auto* inner = new GwWindowBoard(width, height);
    auto* outer = new GwWindowBoard(width, height);
    outer->AddChild(inner);
    content = inner;
    AddChild(outer);
}

GwWindowFrame::GwWindowFrame(GwShell* client, uint16_t width, uint16_t height) : GwWindow(client, width, height) {
    auto* inner = new GwWindowBoard(width, height);
    auto* border = new GwBorder(width, height, 0);
    // The border sits between the two boards, so the content, and with it the client's port, lies
    // inside the frame.
    border->borderWidth = 3;
    border->AddChild(inner);
    auto* outer = new GwWindowBoard(width, height);
    outer->AddChild(border);
    content = inner;
    AddChild(outer);
}

GwWindowFrameTitle::GwWindowFrameTitle(GwShell* client, uint16_t width, uint16_t height, GwCallBack* closeAction,
                                       uint16_t closeButtonId)
    : GwWindow(client, width, height) {
    auto* inner = new GwWindowBoard(width, height);
    content = inner;
    title = new GwWindowTitle();
    titleMgr = new GwTitleMgr(title);
    // Without a close action no button is built, and the button id is then ignored. An id of 0
    // asks for the drawn box instead of a picture from the system resources.
    if (closeAction) {
        GwWidget* button = nullptr;
        if (closeButtonId) {
            GwResourceFile* archive = g_Toolkit.systemResources;
            const int32_t section = archive ? archive->FindSection("BTNS") : -1;
            button = new GwDrawnButton(archive, section, closeButtonId, closeAction);
        } else {
            // Square enough for the bar it shows, inside the title's height.
            const int32_t size = std::max(title->rect.Height() - 4, 0);
            button = new GwWinCloseButton(kCloseBoxWidth, uint16_t(size), closeAction);
        }
        titleMgr->Attach(button);
    }

    auto* column = new GwRowColumn();
    column->SetLineCount(1);
    column->SetOrientation(0);
    column->SetPacking(1);
    // Spacing and margins are all zero so that the title bar and the content board meet without a
    // gap inside the border.
    column->SetSpacing(0);
    column->spacingV = column->spacingH = 0;
    column->marginTop = column->marginBottom = column->marginLeft = column->marginRight = 0;
    column->AddChild(titleMgr);
    column->AddChild(inner);

    auto* border = new GwWindowBorder(width, height);
    border->AddChild(column);
    auto* outer = new GwWindowBoard(width, height);
    outer->AddChild(border);
    AddChild(outer);
}

void GwWindowFrameTitle::SetTitle(const char* text) {
    if (title) title->SetTitle(text);
}

// The close box is counted whether or not a window has one: a title 100 wide needs 100 + 1 + 16 +
// 2 = 119.
int32_t GwWindowFrameTitle::ContentWidthShowing(const char* text) {
    // The bar holds the title, one pixel, the close box and two pixels.
    return GwWindowTitle::WidthShowing(text) + 1 + kCloseBoxWidth + 2;
}
