// The two event loops of the game thread: the application's, which drains the
// queue on every pass, and a modal dialog's, which routes one event a pass and
// sees only its own shell. Both bracket each pass with the surface lock.
#include <climits>
#include <cstdio>
#include <optional>

#include "frontend/frame_buffer.h"
#include "frontend/kernel_globals.h"
#include "graphics/cursors.h"
#include "graphics/event_queue.h"
#include "graphics/pcx.h"
#include "graphics/ports.h"
#include "platform/file_operations.h"
#include "platform/wake_signal.h"
#include "toolkit/application.h"
#include "toolkit/dialog.h"
#include "toolkit/event.h"
#include "toolkit/event_mgr.h"
#include "toolkit/menus.h"
#include "toolkit/screen_overlay.h"
#include "toolkit/shell.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/widget.h"
#include "toolkit/window.h"

namespace {

// Alt with these keys.
constexpr uint16_t kCloseKey = GwKey::F4;
constexpr uint16_t kExitKey = 'x';
constexpr uint16_t kCaptureKey = 'c';

// The loop shell of a modal loop and its window; a null shell accepts every widget.
struct LoopOwner {
    GwShell* shell = nullptr;

    bool Owns(GwWidget* widget) const {
        if (!shell) return true;
        if (!widget) return false;
        GwShell* top = widget->TopShell();
        return top && (top == shell || top == shell->window);
    }
};

void showWholeScreen() {
    g_DirtyRect = DirtyRect{0, 0, g_ScreenWidth, g_ScreenHeight};
    ZYNUnlockSurface(1);
}

uint32_t mousePosition() {
    if (GwPointer* pointer = g_Toolkit.pointer) return pointer->Position();
    int32_t x = 0, y = 0, buttons = 0;
    gwgxReadMouse(&x, &y, &buttons);
    return gwgxPackPoint(x, y);
}

// The screen point in the port the widget's SelectPort makes current.
GwPoint localPoint(GwWidget* widget, uint32_t screenPoint) {
    widget->SelectPort();
    GwPoint point{int16_t(screenPoint & 0xFFFF), int16_t(screenPoint >> 16)};
    point.GlobalToLocal();
    return point;
}

// Finds the widget under the point and tells the old and the new one. A
// pointer away from the window is over no widget.
void followPointerTo(GwEventMgr& manager, const LoopOwner& owner, uint32_t where, bool away) {
    manager.pointerWidget = nullptr;
    GwShell* under = away ? nullptr : WidgetAt(where);
    if (under && owner.Owns(under)) {
        const GwPoint point = localPoint(under, where);
        manager.pointerWidget = under->HitTest(&point);
    }
    SelectScreenPort();
    // A tip lasts only while the pointer is on the widget it shows for: that
    // widget may have lost its tip or its sensitivity since, and its leave
    // would then leave the tip standing over what opens beneath, hiding it
    // and taking its clicks.
    const bool tipGoes = g_Toolkit.toolTipShell && manager.pointerWidget != g_Toolkit.toolTipOwner;
    if (!tipGoes && manager.pointerWidget == manager.previousPointerWidget) return;
    const OverlayGuard guard;
    if (tipGoes) HideToolTip();
    GwWidget* old = manager.previousPointerWidget;
    if (manager.pointerWidget == old) return;
    // Told at once, not at the pass end: a modal loop that the pass runs
    // (a prompt opened by a click) must leave the widget that was entered
    // here, or its leave is lost and it stays lit after the prompt.
    manager.previousPointerWidget = manager.pointerWidget;
    if (old && old->sensitive) {
        old->SelectPort();
        old->MouseLeave();
    }
    // The leave may have destroyed the new widget, which forgets it.
    if (GwWidget* now = manager.pointerWidget; now && now->sensitive) {
        now->SelectPort();
        now->MouseEnter();
    }
    SelectScreenPort();
}

// Where the pointer is now, once a pass.
void followPointer(GwEventMgr& manager, const LoopOwner& owner) {
    if (!manager.trackPointer) return;
    followPointerTo(manager, owner, mousePosition(), gwgxPointerAway() != 0);
}

// A press or a release is taken where it happened, which the pointer may
// have left before the loop takes it: until then the widget under its own
// point (none when it lay outside the window) is the one under the pointer,
// so a button let go of over itself clicks, and one let go of elsewhere
// does not, wherever the pointer has gone since. The next pass follows the
// pointer again.
void followPointerToButton(GwEventMgr& manager, const LoopOwner& owner, const GwEvent& event) {
    if (!manager.trackPointer) return;
    manager.previousPointerWidget = manager.pointerWidget;
    followPointerTo(manager, owner, event.GetWhere(), event.IsOutside());
}

// The grab holder that takes this event, re-read for each event because the
// event before may have ended the grab or destroyed its holder.
GwWidget* loopGrab(const GwEventMgr& manager, const LoopOwner& owner) {
    GwWidget* grab = manager.TopGrab();
    return grab && owner.Owns(grab) ? grab : nullptr;
}

// A key, a press, a release or a wheel turn may draw anywhere (the line
// typed into, a window it opens): under what the pointer carries. The
// grab's own pointer moves draw nothing else and go unguarded, so that a
// move of the carried picture copies only its own rect.
std::optional<OverlayGuard> guardUnlessMove(const GwEvent& event, GwWidget* grab) {
    if ((event.type & kEventMoved) && grab) return std::nullopt;
    return std::optional<OverlayGuard>(std::in_place);
}

void moveToGrab(GwWidget* grab, GwEvent* event) {
    if (!grab) return;
    GwShell* shell = grab->GetShell();
    if (shell && shell->window && shell->window->shown) grab->HandleEvent(event);
}

// Offers the event to each sensitive widget from `first` up its parents
// until one takes it; 0 when one did. Nothing is touched after a widget
// took the event: it may have destroyed itself.
int32_t offerUpwards(GwWidget* first, GwEvent* event) {
    int32_t answer = 1;
    for (GwWidget* widget = first; widget; widget = widget->parent) {
        if (!widget->sensitive) continue;
        answer = widget->HandleEvent(event);
        if (answer == 0) return 0;
    }
    return answer;
}

// A button event for the hit widget. The grab holder gets it even while it
// is insensitive, so that it can always let its grab go.
void deliverButton(GwWidget* hit, GwWidget* grab, GwEvent* event) {
    hit->SelectPort();
    if (hit->sensitive || hit == grab) {
        if (hit->helpId && g_Toolkit.toolTipShell) {
            HideToolTip();
            hit->SelectPort();
        }
        if (hit->HandleEvent(event) == 0) {
            SelectScreenPort();
            return;
        }
    }
    offerUpwards(hit->parent, event);
    SelectScreenPort();
}

// Chooses the target of a button event, with the grab holder first, and
// delivers it. One that lay outside the window lies over no widget: only
// the grab holder takes it, itself, as it would a release beside it; its
// pinned point is no place on the screen to look anything up at.
void routeButton(GwEvent* event, GwWidget* grab, const LoopOwner& owner) {
    if (event->IsOutside()) {
        if (grab) deliverButton(grab, grab, event);
        return;
    }
    const uint32_t where = event->GetWhere();
    GwWidget* target = grab;
    if (!target) {
        GwShell* under = WidgetAt(where);
        if (!under || !owner.Owns(under)) return;
        target = under;
    }
    const GwPoint point = localPoint(target, where);
    GwWidget* hit = target->HitTest(&point);
    if (!hit && target == grab) hit = target;
    if (!hit) {
        SelectScreenPort();
        return;
    }
    deliverButton(hit, grab, event);
}

// Offers a key to the shell's focus widget and its parents, or without one
// to its children in order and then to the shell; 0 when a widget took it.
int32_t routeKeyInShell(GwShell* shell, GwEvent* event) {
    if (GwWidget* focus = shell->focusWidget) {
        focus->SelectPort();
        const int32_t answer = offerUpwards(focus, event);
        SelectScreenPort();
        return answer;
    }
    const GwPtrList& children = shell->children;
    if (children.last) {
        for (GwPtrListNode* node = children.last->next;;) {
            auto* child = static_cast<GwWidget*>(node->value);
            if (child && child->sensitive && child->HandleEvent(event) == 0) return 0;
            if (node == children.last) break;
            node = node->next;
        }
    }
    return shell->sensitive ? shell->HandleEvent(event) : 1;
}

// Whether a field the player types into lies in the tree: a composite offers
// its keys to every child, so such a field takes the letters typed into its
// window even without the focus.
bool holdsTypingField(GwWidget* widget) {
    if (!widget || !widget->sensitive) return false;
    if (widget->KeepsUnusedKeys()) return true;
    auto* composite = dynamic_cast<GwComposite*>(widget);
    if (!composite) return false;
    bool found = false;
    ForEachChild(composite->children, [&found](GwWidget* child) { found = found || holdsTypingField(child); });
    return found;
}

// The keys a window holding a typing field keeps when its widgets leave
// them: those a field types or edits with, and those with which the
// application shell's line would walk (the eight direction keys) or be sent
// (Enter). Ctrl with Up or Down browses that line's history, and every other
// key (the function keys, Escape) goes on to the shell wherever it is typed.
bool keyStaysInFieldWindow(const GwEvent& event) {
    const uint16_t key = event.key;
    if (key >= 32 && key < 127) return true;
    if (key == GwKey::Backspace || key == GwKey::Tab || key == GwKey::Delete || key == GwKey::Enter) return true;
    if (key >= GwKey::Up && key <= GwKey::Home)
        return !(event.HasControl() && (key == GwKey::Up || key == GwKey::Down));
    return false;
}

// An auto-repeat of the key that closed what it was typed into goes
// nowhere; any other key, or that key pressed afresh, ends the dropping.
bool dropsClosingKeyRepeat(const GwEvent& event) {
    uint16_t& closing = g_Toolkit.closingKey;
    if (!closing) return false;
    if (event.key == closing && event.IsRepeat()) return true;
    closing = 0;
    return false;
}

// While a menu holds the grab every key belongs to the menu system: the
// open pull-down's entries may take it (by their letters, when it was opened
// from the keyboard), and the menu closes on any other key, so none reaches
// the windows beneath or the application shell's line.
void routeKeyToMenus(GwMenu* menu, GwShell* client, GwEvent* event) {
    const bool inPulldown = dynamic_cast<GwMenuShell*>(client) != nullptr;
    if (!inPulldown || routeKeyInShell(client, event) != 0) {
        menu->SelectPort();
        menu->HandleEvent(event);
        SelectScreenPort();
    }
    // The menu may be gone: only its place on the grab stack is compared.
    const GwEventMgr* manager = theEventMgr();
    if (!manager || manager->TopGrab() != menu) ConsumeKeyRepeats(*event);
}

// Escape lets go of what a press holds, in whichever window has the
// keyboard: the widget holding the top grab goes back to idle itself, as
// after a release over nothing, so that nothing stays pressed, carried or
// outlined whatever the window then does with the key. (A modal dialog's
// loop leaves its presses alone.)
void endPressOnEscape(GwEventMgr& manager, const GwEvent& event) {
    if (!event.IsKeyDown() || event.key != GwKey::Escape || !manager.GrabActive()) return;
    GwWidget* top = manager.TopGrab();
    top->CancelGrab();
    if (manager.TopGrab() == top) manager.RemoveGrab();
}

void giveToApplicationShell(GwEvent* event, GwShell* alreadyAsked) {
    GwShell* shell = g_Toolkit.applicationShell;
    if (shell && shell != alreadyAsked && shell->sensitive) shell->HandleEvent(event);
}

// Writes the screen as the next "cap%d.pcx" of the working folder that does not exist yet.
void writeScreenCapture() {
    uint8_t header[kPcxHeaderSize] = {};
    uint16_t palette[256 * 3] = {};
    if (!gwgxReadPCXInfo("tile.pcx", header, palette)) {
        // Without the tile the capture carries the palette on screen.
        for (int32_t i = 0; i < 256; ++i) {
            palette[i * 3] = uint16_t(g_PaletteColorTable[i][2] << 8);
            palette[i * 3 + 1] = uint16_t(g_PaletteColorTable[i][1] << 8);
            palette[i * 3 + 2] = uint16_t(g_PaletteColorTable[i][0] << 8);
        }
    }
    SelectScreenPort();
    int32_t& counter = g_Toolkit.captureCounter;
    char name[32];
    do {
        if (counter == INT_MAX) return;
        std::snprintf(name, sizeof name, "cap%d.pcx", counter);
        ++counter;
    } while (platform::FileExists(name));
    gwgxWritePCX(name, nullptr, palette);
}

// The end of every pass of either loop: the flag is read first, because what
// waits for the pass end may delete the object holding it.
template <class Flag>
bool finishPass(GwEventMgr& manager, const Flag& readFlag) {
    manager.previousPointerWidget = manager.pointerWidget;
    const bool stop = readFlag();
    manager.RunPassEndDeletions();
    ZYNUnlockSurface(0);
    return stop;
}

}  // namespace

void ShowDrawingNow() {
    // The pass keeps its lock: it is taken again as often as it was held.
    const int32_t held = g_SurfaceLockCount;
    ZYNUnlockSurface(1);
    for (int32_t i = 0; i < held; ++i) ZYNLockSurface();
}

void ConsumeKeyRepeats(const GwEvent& event) {
    if (event.IsKeyDown() && event.key) g_Toolkit.closingKey = event.key;
}

void waitForInput() {
    GwEventMgr* manager = theEventMgr();
    const int32_t wait = manager ? manager->TakeIdleWait(toolkitMilliseconds()) : kPollingWaitMilliseconds;
    const std::span<const platform::Socket> sockets =
        manager ? manager->TakeReadableSockets() : std::span<const platform::Socket>{};
    if (wait <= 0 || gwgxWaitEvent(0)) return;
    platform::IdleWake().Wait(wait, sockets);
}

namespace {

// A pass starts by forgetting the wakes it is about to act on; one that
// comes later, even before the pass has read the stop flag, ends the next
// wait at once.
void startPass() {
    platform::IdleWake().Clear();
    ZYNLockSurface();
    SelectScreenPort();
}

// A stopping application takes its modal dialogs down with it: each one
// ends as if cancelled (result 0), so that its caller applies and sends
// nothing and the loops below it can end in turn. True when it ended.
bool endedByStop(TDialog* dialog) {
    if (dialog->done) return true;
    const KernelApplication* application = g_Application;
    if (!application || !application->stopFlag) return false;
    dialog->End(0);
    return true;
}

}  // namespace

void runEventLoop(TDialog* dialog) {
    GwEventMgr* manager = theEventMgr();
    if (!dialog || !manager) return;
    GwEvent event;
    showWholeScreen();
    if (endedByStop(dialog)) return;
    struct Running {
        GwEventMgr& manager;
        explicit Running(GwEventMgr& manager) : manager(manager) { ++manager.modalLoops; }
        ~Running() { --manager.modalLoops; }
    } running(*manager);
    const LoopOwner owner{dialog->shell};
    for (;;) {
        startPass();
        if (GwWindow* window = owner.shell ? owner.shell->window : nullptr) window->EnforceStacking();
        followPointer(*manager, owner);

        const bool idle = !manager->FetchEvent();
        if (idle) {
            manager->RunWorkProcedures(true);
        } else {
            manager->NextEvent(&event);
            GwWidget* grab = loopGrab(*manager, owner);
            // The grab's own moves draw only what it carries; whatever
            // another event draws goes under that.
            const std::optional<OverlayGuard> guard = guardUnlessMove(event, grab);
            if ((event.type & kEventMoved) && grab) {
                moveToGrab(grab, &event);
            } else if (event.IsButton()) {
                // The grab holder takes its button wherever it happened, even
                // where no window lies: a release left there would keep it
                // pressed, its grab held.
                GwWindow* window = event.IsOutside() ? nullptr : WindowAt(event.GetWhere());
                if (grab || (window && owner.Owns(window))) {
                    followPointerToButton(*manager, owner, event);
                    routeButton(&event, loopGrab(*manager, owner), owner);
                }
            } else if (event.IsKey() && !dropsClosingKeyRepeat(event)) {
                if (owner.shell) routeKeyInShell(owner.shell, &event);
                if (event.HasAlt() && event.key == kCloseKey) dialog->End(0);
                if (!g_Toolkit.hotKeysDisabled && event.HasAlt()) {
                    if (event.key == kExitKey) dialog->End(0);
                    if (event.key == kCaptureKey) writeScreenCapture();
                }
                // The key that ended the dialog belongs to it, held or not.
                if (dialog->done) ConsumeKeyRepeats(event);
            } else if (event.type & kEventWheel) {
                SelectScreenPort();
                if (manager->application) manager->application->handleMessage(event.extra);
            }
        }
        if (finishPass(*manager, [dialog] { return endedByStop(dialog); })) return;
        if (idle) waitForInput();
    }
}

void runApplicationLoop(GwApplication* application) {
    GwEventMgr* manager = theEventMgr();
    if (!application || !manager) return;
    manager->application = application;
    GwEvent event;
    showWholeScreen();
    if (application->stopFlag) return;
    const LoopOwner everything;
    for (;;) {
        startPass();
        followPointer(*manager, everything);

        while (manager->FetchEvent()) {
            manager->NextEvent(&event);
            GwWidget* grab = manager->TopGrab();
            const std::optional<OverlayGuard> guard = guardUnlessMove(event, grab);
            if ((event.type & kEventMoved) && grab) {
                moveToGrab(grab, &event);
            } else if (event.IsButton()) {
                GwWindow* window = event.IsOutside() ? nullptr : WindowAt(event.GetWhere());
                if (!window && !grab) continue;
                // A fresh press of the first button raises and activates its window.
                if (window && (event.buttons & 0x01) && !(g_Toolkit.previousButtons & 0x01)) window->SetActive();
                followPointerToButton(*manager, everything, event);
                routeButton(&event, manager->TopGrab(), everything);
            } else if (event.IsKey()) {
                if (dropsClosingKeyRepeat(event)) continue;
                GwWindow* active = activeWindow();
                GwShell* client = active ? active->GetClientShell() : nullptr;
                // A window whose text a field takes keeps the typing, walking
                // and sending keys it leaves, so they never reach the command
                // line or the server. Read before the routing, which may
                // delete the field.
                const bool kept = client && client != g_Toolkit.applicationShell && keyStaysInFieldWindow(event) &&
                                  holdsTypingField(client);
                if (auto* menu = dynamic_cast<GwMenu*>(grab)) {
                    routeKeyToMenus(menu, client, &event);
                } else {
                    endPressOnEscape(*manager, event);
                    if (!client) {
                        giveToApplicationShell(&event, nullptr);
                    } else if (routeKeyInShell(client, &event) != 0 && !kept) {
                        giveToApplicationShell(&event, client);
                    }
                }
                if (!g_Toolkit.hotKeysDisabled && event.HasAlt() && event.key == kExitKey) application->stopFlag = 1;
            } else if (event.type & kEventWheel) {
                application->handleMessage(event.extra);
            }
        }
        manager->RunWorkProcedures(false);
        if (finishPass(*manager, [application] { return application->stopFlag != 0; })) return;
        waitForInput();
    }
}
