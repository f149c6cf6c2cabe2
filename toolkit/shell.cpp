/*
 * Gives a tree of widgets a window of its own and handles its popping up and down, drawing,
 * keyboard focus and context help. A popup closes a window still open, lays out the single child
 * to learn the size, realizes the tree and opens a window of that size; the kinds of shell differ
 * in window class, title and focus. The shell owns the window, and its port is clipped to the
 * window's visible region, so Popdown has to clear region, clip and focus as well. EnterHelpMode
 * takes a grab, and the next button press ends the mode in HandleEvent, unless CancelGrab does so
 * first.
 */
#include "toolkit/shell.h"

#include <cstring>

#include "frontend/kernel_globals.h"
#include "frontend/window_proc.h"
#include "graphics/ports.h"
#include "platform/platform.h"
#include "toolkit/application.h"
#include "toolkit/class_records.h"
#include "toolkit/event.h"
#include "toolkit/event_mgr.h"
#include "toolkit/gw_port.h"
#include "toolkit/region.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/window.h"

namespace {

// The window-help command that shows a context's text in a pop-up.
constexpr platform::UINT kHelpContextPopup = 8;

// Asks the UI thread to show the cursor now in g_CurrentCursor.
void showCursor(uintptr_t id) {
    g_CurrentCursor = platform::LoadCursor(nullptr, id);
    // The global is set before the message goes out, because its handler takes the cursor from
    // there. Without a main window only the global changes.
    if (g_MainWindow) platform::SendMessage(g_MainWindow, WM_KERNELSETCURSOR, 0, 0);
}

uint16_t shellWidth(const GwShell& shell) { return uint16_t(shell.rect.Width()); }
uint16_t shellHeight(const GwShell& shell) { return uint16_t(shell.rect.Height()); }

}  // namespace

GwShell::GwShell() : GwComposite(0, 0) {
    GwPort::Init(&port);
}

GwShell::~GwShell() {
    if (window) GwShell::Popdown();
    // Cleared before the children are deleted, so it never points to a dead widget.
    focusWidget = nullptr;
    // The children go while this is still a shell: their destructors read it.
    DeleteChildren();
    // No port may stay current once it is gone.
    GwPort::Retire(&port);
}

const GwClassRecord* GwShell::ClassRecord() const { return &GwShellClassRecord; }

void GwShell::FocusNext() {
    GwWidget* f = FirstFocusable();
    if (!f) return;
    f->SelectPort();
    // The focus is set through the widget's own shell; a widget without one leaves the focus as it
    // was.
    if (GwShell* s = f->GetShell()) s->SetFocus(f);
}

void GwShell::FocusPrev() { GwShell::FocusNext(); }

void GwShell::Draw(GwRect area) {
    SelectPort();
    GwComposite::Draw(area);
}

int32_t GwShell::HandleEvent(GwEvent* event) {
    if (!event) return 1;
    const ToolkitState& t = g_Toolkit;
    // Only a fresh press counts: the button is down now and was up before. Holding it does not ask
    // for help again.
    if (event->IsButton() && (event->buttons & 0x01) && !(t.previousButtons & 0x01) && helpMode) {
        helpMode = 0;
        if (GwEventMgr* manager = theEventMgr()) manager->RemoveGrab();
        showCursor(platform::IDC_ARROW);

        // A press outside the window asks about nothing of ours.
        uint32_t helpNumber = 0;
        GwWindow* found = event->IsOutside() ? nullptr : WindowAt(event->GetWhere());
        if (found) {
            if (GwShell* client = found->GetClientShell()) {
                // GlobalToLocal works on the current port, so the port of the shell that was hit
                // has to be selected before the point is converted. The help shell's own port
                // comes back afterwards.
                client->SelectPort();
                GwPoint point{event->x, event->y};
                point.GlobalToLocal();
                if (GwWidget* hit = client->HitTest(&point)) helpNumber = hit->helpId;
            }
            SelectPort();
        }
        if (helpNumber) {
            if (GwApplication* application = currentApplication()) {
                // An application that named no help file gets the default one.
                if (application->helpFile.empty()) application->SetHelpFile();
                // A longer path is cut to fit. strncpy writes no terminator in that case, so the
                // next line puts one in the last byte.
                std::strncpy(g_HelpFile, application->helpFile.c_str(), sizeof g_HelpFile - 1);
                g_HelpFile[sizeof g_HelpFile - 1] = '\0';
            }
            platform::WinHelp(g_MainWindow, g_HelpFile, kHelpContextPopup, helpNumber);
        }
        return 0;
    }
    if (event->IsKey()) return HandleAcceleratorAndTab(event);
    return 1;
}

void GwShell::Realize() { GwComposite::Realize(); }

void GwShell::Layout() {
    GwComposite::Layout();
    if (!children.last) return;
    auto* child = static_cast<GwWidget*>(children.First());
    child->SetShell(this);
    // The shell takes its size from its child, which the base class has laid out by now. Without a
    // child the rectangle stays as it is.
    child->GetPreferredRect(&rect);
}

void GwShell::SelectPort() {
    GwPort::SetCurrent(&port);
    GwPort::ClipRect(&port, nullRect);
    if (!visibleRegion) return;
    // The region pointer and the clip flag must agree, so the flag is set for a region and cleared
    // for a null one. Without a visible region the method has already returned, which is why
    // Popdown resets both.
    port.clipRegion = visibleRegion->region;
    if (port.clipRegion)
        port.flags |= kPortClipToRegion;
    else
        port.flags &= uint16_t(~kPortClipToRegion);
}

void GwShell::AddChild(GwWidget* child) {
    // A shell holds one child; a second one stays the caller's.
    if (!child || children.last) return;
    shell = this;
    children.PushBack(child);
    AttachChild(child);
    shell = nullptr;
}

void GwShell::Activate() {
    if (focusWidget) focusWidget->FocusIn();
}

void GwShell::Deactivate() {
    if (focusWidget) focusWidget->FocusOut();
}

void GwShell::Popup(int16_t x, int16_t y) {
    // One shell never has two windows.
    if (window) Popdown();
    Layout();
    Realize();
    OpenWindow(new GwWindowPlain(this, shellWidth(*this), shellHeight(*this)), x, y, 0);
    // A topmost shell is shown without giving the focus to any of its widgets.
    if (stackingLevel != kLevelTopmost) FocusNext();
}

void GwShell::OpenWindow(GwWindow* newWindow, int16_t x, int16_t y, uint8_t state) {
    // Recorded before Open, so code that asks this shell for its window during the opening already
    // finds it. From here on the shell owns the window, and Popdown deletes it.
    window = newWindow;
    newWindow->Open(x, y, 0, 0, state);
}

void GwShell::Popdown() {
    // When the shell is its own window, going on would delete the object whose method is running.
    if (!window || window == this) return;
    if (GwEventMgr* manager = theEventMgr()) {
        GwWidget* top = manager->TopGrab();
        // A widget in the middle of a drag or a press gets to end it while the window still
        // exists. Only the top grab is told, and only when it lies inside this shell.
        if (top && Contains(top)) top->PopdownNotify();
    }
    GwWindow* old = window;
    // Cleared before the delete, so a nested call to Popdown returns at once and IsShown already
    // answers 0.
    window = nullptr;
    delete old;
    visibleRegion = nullptr;
    focusWidget = nullptr;
    // The visible region went with the window.
    port.clipRegion = nullptr;
    port.flags &= uint16_t(~kPortClipToRegion);
    // Its port would draw over whatever lies where the window was.
    GwPort::Retire(&port);
}

void GwShell::SetFocus(GwWidget* widget) {
    if (focusWidget) focusWidget->FocusOut();
    if (widget) widget->FocusIn();
    // Changed last: during FocusOut and FocusIn the member still names the old widget. A null
    // widget just takes the focus away, and the same widget gets both calls.
    focusWidget = widget;
}

void GwShell::EnterHelpMode() {
    helpMode = 1;
    showCursor(platform::IDC_HELP);
    // The grab is what brings the next press to HandleEvent, wherever on the screen it falls.
    if (GwEventMgr* manager = theEventMgr()) manager->AddGrab(this);
    if (IsKindOf(&GwCompositeClassRecord)) grabExclusive = 1;
}

void GwShell::CancelGrab() {
    if (GwEventMgr* manager = theEventMgr()) manager->RemoveGrabsOf(this);
    // The cursor is put back only if help mode had changed it; any other grab ends with the line
    // above.
    if (!helpMode) return;
    helpMode = 0;
    // Its hits go to its children again.
    grabExclusive = 0;
    showCursor(platform::IDC_ARROW);
}

void GwShell::DrawRegion(GwRegion* region) {
    const PortScope scope(&port);
    if (!visibleRegion) return;
    // Intersecting the visible region with itself gives a separate copy, so clip is a region of
    // its own in both cases and can be deleted at the end.
    GwRegion* clip = region ? region->Intersect(*visibleRegion) : visibleRegion->Intersect(*visibleRegion);
    if (clip && !clip->IsEmpty()) {
        GwRect visibleBounds, regionBounds, area;
        visibleRegion->BoundingRect(&visibleBounds);
        if (region) region->BoundingRect(&regionBounds);
        if (!region || regionBounds == nullRect)
            area = visibleBounds;
        else
            visibleBounds.Overlap(area, regionBounds);
        port.clipRegion = clip->region;
        port.flags |= kPortClipToRegion;
        // The bounds are in screen coordinates, while erasing and drawing use those of the port
        // selected by the scope above.
        area.GlobalToLocal();
        area.Erase(backColor);
        GwComposite::Draw(area);
        // Puts the full visible region back as the clip. This has to come before the delete, since
        // the port still points into clip.
        SelectPort();
    }
    delete clip;
}

int32_t GwShell::IsShown() const { return window && window->shown; }

int32_t GwShell::WindowX() const { return window ? window->port.position.x : 0; }

int32_t GwShell::WindowY() const { return window ? window->port.position.y : 0; }

// The kinds.

GwPlainShell::GwPlainShell(uint16_t a, uint16_t b) {
    // The two arguments only pick the style: 40 and 20 give 0, while a zero in either gives 3. The
    // size comes from Layout.
    style = a && b ? 0 : 3;
    rect.MoveTo(0, 0);
}

GwPlainShell::~GwPlainShell() = default;

const GwClassRecord* GwPlainShell::ClassRecord() const { return &GwPlainShellClassRecord; }

// Unlike the base class, this gives the focus whatever the stacking level is.
void GwPlainShell::Popup(int16_t x, int16_t y) {
    if (window) Popdown();
    Layout();
    Realize();
    OpenWindow(new GwWindowPlain(this, shellWidth(*this), shellHeight(*this)), x, y, 0);
    SelectPort();
    FocusNext();
}

GwDialogShell::GwDialogShell() = default;

GwDialogShell::~GwDialogShell() = default;

const GwClassRecord* GwDialogShell::ClassRecord() const { return &GwDialogShellClassRecord; }

void GwDialogShell::Popup(int16_t x, int16_t y) {
    if (window) Popdown();
    Layout();
    Realize();
    OpenWindow(new GwWindowFrame(this, shellWidth(*this), shellHeight(*this)), x, y, 0);
    SelectPort();
    FocusNext();
}

GwApplicationShell::GwApplicationShell(int32_t, int32_t) {
    rect.MoveTo(0, 0);
    style = 0;
}

GwApplicationShell::~GwApplicationShell() {
    // Otherwise applicationShell() could hand out a shell that is gone.
    if (g_Toolkit.applicationShell == this) g_Toolkit.applicationShell = nullptr;
    if (window) GwApplicationShell::Popdown();
}

const GwClassRecord* GwApplicationShell::ClassRecord() const { return &GwApplicationShellClassRecord; }

void GwApplicationShell::Popup(int16_t x, int16_t y) { PopupTitled(x, y, nullptr); }

void GwApplicationShell::Popdown() {
    g_Toolkit.applicationShell = nullptr;
    GwShell::Popdown();
}

void GwApplicationShell::PopupTitled(int16_t x, int16_t y, const char* title) {
    if (window) GwShell::Popdown();
    // Registered before the layout, so widgets that call applicationShell() while being laid out
    // or opened already get this shell.
    g_Toolkit.applicationShell = this;
    Layout();
    Realize();
    auto* framed = new GwWindowFrameTitle(this, shellWidth(*this), shellHeight(*this), nullptr);
    OpenWindow(framed, x, y, 1);
    // The title is set on the frame, so the frame's port is selected for it and not the shell's.
    framed->SelectPort();
    framed->SetTitle(title ? title : "");
    FocusNext();
}

GwTitleShell::GwTitleShell(int32_t, int32_t, const char* title) : title(title) {}

GwTitleShell::~GwTitleShell() = default;

const GwClassRecord* GwTitleShell::ClassRecord() const { return &GwTitleShellClassRecord; }

void GwTitleShell::PopupTitled(int16_t x, int16_t y, GwCallBack* closeAction) {
    if (window) Popdown();
    Layout();
    Realize();
    auto* framed = new GwWindowFrameTitle(this, shellWidth(*this), shellHeight(*this), closeAction);
    OpenWindow(framed, x, y, 0);
    framed->SelectPort();
    framed->SetTitle(title ? title : "");
    // Setting the title needed the frame's port; the shell's own comes back before a widget gets
    // the focus.
    SelectPort();
    FocusNext();
}

void GwTitleShell::PopupTitledAs(int16_t x, int16_t y, const char* newTitle, GwCallBack* closeAction) {
    title = newTitle;
    PopupTitled(x, y, closeAction);
}

void GwTitleShell::SetTitle(const char* newTitle) {
    title = newTitle;
    // Without a window, or with one that has no title, the text is just kept for the next popup.
    auto* framed = dynamic_cast<GwWindowFrameTitle*>(window);
    if (!framed) return;
    framed->SelectPort();
    framed->SetTitle(title ? title : "");
}

GwApplicationShell* applicationShell() { return g_Toolkit.applicationShell; }
