/*
 * Binds a quirk row's name and the window's tabs to the toolkit. A press of button 2 looks the
 * quirk up by its id at that moment and lets it switch itself.
 */
#include "game/character/quirk_label.h"

#include "game/character/quirk_rules.h"
#include "platform/platform.h"
#include "toolkit/composite.h"
#include "toolkit/event.h"

QuirkLabel::QuirkLabel(const char* text, uint32_t quirkId) : GwLabel(text, nullptr), quirkId(quirkId) {}

QuirkLabel::~QuirkLabel() = default;

int32_t QuirkLabel::HandleEvent(GwEvent* event) {
    // Only the press: a click switches once, not again on its release.
    if (!event || !event->IsButton() || !event->Button2Pressed()) return 1;
    if (Quirk* quirk = findQuirk(quirkId))
        quirk->toggle();
    else
        platform::MessageBox(nullptr, "Quirk not found", "Error", platform::MB_OK);
    return 1;
}

PropertyButton::PropertyButton(int32_t tabId, const char* text, GwCallBack* callback)
    : GwPushButton(text, callback), tabId(tabId) {}

PropertyButton::~PropertyButton() = default;

// Draws without the area it is handed or the pressed state. The last step wipes the bottom edge
// between the sides: for left 10 and right 60, from 11 to 59.
void PropertyButton::Draw(GwRect) {
    const uint8_t back = parent ? parent->backColor : backColor;
    label.transparent = transparent;
    rect.Erase(back);
    rect.DrawBevel(bevelWidth, lightColor, darkColor);
    label.Draw(nullRect);
    if (rect.right - rect.left > 2) GwRect(rect.left + 1, rect.bottom, rect.right - 1, rect.bottom).Erase(back);
}
