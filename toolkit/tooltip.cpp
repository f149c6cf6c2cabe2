// The tooltip: a floating plain shell holding the widget's tip text in a
// shadow border, shown once the pointer has rested on a widget long enough.
#include <algorithm>
#include <string>

#include "graphics/ports.h"
#include "toolkit/event_mgr.h"
#include "toolkit/geometry_managers.h"
#include "toolkit/gw_font.h"
#include "toolkit/gw_port.h"
#include "toolkit/label.h"
#include "toolkit/shell.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/widget.h"

namespace {

constexpr uint32_t kRestBeforeTipMs = 1000;
constexpr uint32_t kQuickFollowMs = 500;
constexpr uint8_t kTipBackColour = 128;

bool grabActive() {
    GwEventMgr* manager = theEventMgr();
    return manager && manager->TopGrab() != nullptr;
}

}  // namespace

void ToolTipProc() {
    ToolkitState& t = g_Toolkit;
    GwEventMgr* manager = theEventMgr();
    GwWidget* w = manager ? manager->PointerWidget() : nullptr;
    if (!w || !t.toolTipsOn || !w->helpId || t.toolTipShell || !t.pointerEnterTime || grabActive() || !w->toolTip)
        return;
    const uint32_t now = toolkitMilliseconds();
    if (now - t.pointerEnterTime <= kRestBeforeTipMs && now - t.toolTipHideTime >= kQuickFollowMs) {
        // The pointer rests on: its pass comes when the rest is long enough.
        manager->WakeBy(t.pointerEnterTime + kRestBeforeTipMs + 1);
        return;
    }
    t.toolTipHideTime = now;

    auto* tip = new GwPlainShell(0, 0);
    t.toolTipShell = tip;
    t.toolTipOwner = w;
    auto* label = new GwLabel(std::string(w->toolTip->data ? w->toolTip->data : "", size_t(w->toolTip->length)).c_str(),
                              defaultWidgetFont());
    label->SetBackColor(kTipBackColour);
    label->transparent = 0;
    auto* border = new GwShadowBorder(0, 0, 0);
    border->borderWidth = 1;
    border->transparent = 1;
    border->takesFocus = 0;
    border->SetLightColor(0);
    border->SetDarkColor(0);
    border->AddChild(label);
    tip->AddChild(border);

    GrafPort* remembered = g_Graphics.currentPort;
    w->SelectPort();
    GwRect where = w->rect;
    where.LocalToGlobal();
    tip->stackingLevel = 3;

    GwRect screen;
    GwPort::Bounds(g_Toolkit.displayPort, &screen);
    const int32_t screenRight = screen.left + GwPort::Width(g_Toolkit.displayPort) - 1;
    const int32_t screenBottom = screen.top + GwPort::Height(g_Toolkit.displayPort) - 1;
    const int32_t lw = label->rect.Width();
    tip->Layout();
    const int32_t tipHeight = tip->rect.Height();
    int32_t x = where.left + 5;
    if (x + lw > screenRight) x = where.right - lw - 5;
    // Below the widget, or above it where it does not fit below: a tip over
    // the widget would lie under the pointer, which would then be off the
    // widget and take the tip down again.
    int32_t y = where.bottom + 3;
    if (y + tipHeight - 1 > screenBottom) y = where.top - 2 - tipHeight;
    // A tip longer than the room on either side still lies wholly on the
    // screen, its start showing when it is wider than the screen.
    x = std::max<int32_t>(std::min<int32_t>(x, screenRight - tip->rect.Width() + 1), screen.left);
    y = std::max<int32_t>(std::min<int32_t>(y, screenBottom - tipHeight + 1), screen.top);
    tip->Popup(int16_t(x), int16_t(y));

    GwPort::SetCurrent(remembered ? remembered : g_Toolkit.displayPort);
}

void HideToolTip() {
    ToolkitState& t = g_Toolkit;
    if (!t.toolTipShell) return;
    t.pointerEnterTime = 0;
    GwShell* tip = t.toolTipShell;
    t.toolTipShell = nullptr;
    t.toolTipOwner = nullptr;
    tip->Popdown();
    t.toolTipHideTime = toolkitMilliseconds();
    delete tip;
}
