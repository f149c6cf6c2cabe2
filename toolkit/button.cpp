#include "toolkit/button.h"

#include "toolkit/event.h"
#include "toolkit/event_mgr.h"
#include "toolkit/pixmap.h"
#include "toolkit/resource_file.h"
#include "toolkit/toolkit_state.h"

// The handlers invoke the callback as their very last step and return
// without touching the button: the callback may delete it.

GwButton::GwButton() : GwWidget(0, 0) {}

GwButton::~GwButton() { Disarm(); }

void GwButton::Select() {
    selected = 1;
    RedrawIfShowing();
}

void GwButton::Deselect() {
    selected = 0;
    RedrawIfShowing();
}

void GwButton::Disarm() {
    if (!armed) return;
    // Only this button's own entries: a grab someone made on top stays.
    if (GwEventMgr* manager = theEventMgr()) manager->RemoveGrabsOf(this);
    armed = 0;
    selected = 0;
}

void GwButton::PopdownNotify() { Disarm(); }

void GwButton::SetSensitive(uint8_t flag) {
    if (!flag) Disarm();
    GwWidget::SetSensitive(flag);
}

// The look follows where the pointer is rather than flipping at each notice,
// so a notice missed while the press was on its way cannot invert it.
void GwButton::MouseEnter() {
    if (!armed) return GwWidget::MouseEnter();
    Select();
}

void GwButton::MouseLeave() {
    if (!armed) return GwWidget::MouseLeave();
    Deselect();
}

int32_t GwButton::HandleEvent(GwEvent* event) {
    if (!event) return 1;
    if (event->IsButton()) {
        if (event->Button1Pressed()) {
            if (!sensitive) return 1;
            // A press whose release never came must not stack a second grab.
            if (!armed) {
                if (GwEventMgr* manager = theEventMgr()) manager->AddGrab(this);
            }
            armed = 1;
            Select();
            return 0;
        }
        if (event->Button1Released()) {
            if (!armed) return 0;
            if (GwEventMgr* manager = theEventMgr()) manager->RemoveGrabsOf(this);
            armed = 0;
            // Released outside the button: no click.
            if (!selected) return 0;
            Deselect();
            if (callback) callback->Invoke(this, event);
            return 0;
        }
        return 1;
    }
    if (event->IsKey()) return sensitive ? HandleAcceleratorAndTab(event) : 1;
    return 1;
}

GwDrawnButton::GwDrawnButton(GwResourceFile* archive, int32_t section, uint16_t id, GwCallBack* newCallback)
    : GwWidget(0, 0),
      normalImage(new PixMap(archive, section, id)),
      selectedImage(new PixMap(archive, section, uint16_t(id + 1))) {
    normalImage->Bounds(&rect);
    SetCallback(newCallback);
}

GwDrawnButton::~GwDrawnButton() {
    delete normalImage;
    delete selectedImage;
}

void GwDrawnButton::Draw(GwRect) {
    if (!normalImage || !selectedImage) return;
    PixMap* picture = selected == 1 ? selectedImage : normalImage;
    if (keyed)
        picture->DrawTransparent(rect.left, rect.top, keyColour);
    else
        picture->Draw(rect.left, rect.top);
}

void GwDrawnButton::LoadImages(GwResourceFile*, int32_t section, uint16_t id) {
    delete normalImage;
    delete selectedImage;
    normalImage = selectedImage = nullptr;
    GwResourceFile* archive = g_Toolkit.gameResources;
    const uint16_t selectedId = uint16_t(id + 1);
    if (!archive || archive->ItemSize(id, section) < 1 || archive->ItemSize(selectedId, section) < 1) return;
    normalImage = new PixMap(archive, section, id);
    selectedImage = new PixMap(archive, section, selectedId);
    if (IsShowing()) {
        SelectPort();
        Draw(nullRect);
    }
}
