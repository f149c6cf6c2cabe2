/*
 * Runs a drop-down choice: a face that shows the selected entry, and a list that opens over it. A
 * button press on the face calls OpenList, which lays out and shows the list and then grabs events
 * for its manager. The rows are the pop-up's own entries, lent to the manager as children while
 * the list is open, so they must be detached before they are deleted. A release over a row or
 * outside them all ends in GwPopupManager::Close, which takes the list down and hands a choice to
 * SetSelection. Pointer moves beyond the top or bottom edge scroll the list through a work
 * procedure.
 */
#include "toolkit/popup_list.h"

#include <algorithm>

#include "graphics/ports.h"
#include "toolkit/event.h"
#include "toolkit/event_mgr.h"
#include "toolkit/gw_port.h"
#include "toolkit/label.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/window_decorations.h"

namespace {

// The screen's height less this and the list's margins is what the open list may fill.
constexpr int32_t kScreenRoom = 20;

// Lists store entries as GwWidget pointers, so the way back from void goes through GwWidget too.
// For the same reason nodeOf's callers cast to GwWidget before comparing addresses.
GwPopupItem* itemOf(void* value) { return static_cast<GwPopupItem*>(static_cast<GwWidget*>(value)); }

GwPtrListNode* nodeOf(const GwPtrList& list, const void* value) {
    if (!list.last) return nullptr;
    // The list is a ring: last->next is the first node. The test for last follows the comparison,
    // so the last node is looked at as well.
    for (GwPtrListNode* node = list.last->next;; node = node->next) {
        if (node->value == value) return node;
        if (node == list.last) return nullptr;
    }
}

// The entry after (or before) the given one; null at the end of the list.
GwPopupItem* entryAfter(const GwPtrList& list, const GwPopupItem* item) {
    GwPtrListNode* node = nodeOf(list, static_cast<const GwWidget*>(item));
    return node && node != list.last ? itemOf(node->next->value) : nullptr;
}

GwPopupItem* entryBefore(const GwPtrList& list, const GwPopupItem* item) {
    GwPtrListNode* node = nodeOf(list, static_cast<const GwWidget*>(item));
    // Before the first node the ring leads back to the last one; without this test scrolling up
    // would wrap round to the end of the list.
    return node && node != list.last->next ? itemOf(node->prev->value) : nullptr;
}

// A length worked out from sizes, held to what a widget's size can take.
uint16_t sizeValue(int32_t value) { return uint16_t(std::clamp(value, 0, 0xFFFF)); }

GwRect extentOf(GwWidget* widget) {
    GwRect extent;
    widget->GetExtent(&extent);
    return extent;
}

}  // namespace

// Entries.

GwPopupItem::GwPopupItem(uint16_t width, uint16_t height) : GwWidget(width, height) {}

void GwPopupItem::MouseEnter() {
    // Set even when the entry is not showing, so that its next drawing as a row has the right
    // look.
    highlighted = 1;
    if (!IsShowing()) return;
    SelectPort();
    Draw(rect);
}

void GwPopupItem::MouseLeave() {
    highlighted = 0;
    if (!IsShowing()) return;
    SelectPort();
    Draw(rect);
}

int32_t GwPopupItem::HandleEvent(GwEvent* event) {
    if (event && event->IsButton() && event->Button1Released()) {
        highlighted = 0;
        // Close comes first and the callback last, so the callback runs with the list gone and the
        // new selection in place. Nothing of this entry may be touched after the callback.
        if (auto* manager = dynamic_cast<GwPopupManager*>(parent)) manager->Close(this);
        // The callback may delete the pop-up and this entry with it.
        if (callback) callback->Invoke(this, event);
        return 0;
    }
    return HandleAcceleratorAndTab(event);
}

GwPopupText::GwPopupText(const char* text, GwFont* font) : label(text, font ? font : systemFont()) {
    borderWidth = 2;
    // Corners are inclusive, so + 3 leaves a border of 2 on each side: a label 50 wide gives 0 to
    // 53, which is 54 pixels.
    rect = GwRect(0, 0, label.Width() + 3, label.Height() + 3);
}

// The box tells the two uses apart. The entry's own rect or nullRect draws a list row, with a
// bevel when highlighted; another box is the inside of the pop-up's face.
void GwPopupText::Draw(GwRect box) {
    if (box != rect && box != nullRect) {
        // On the face: the text alone, centred in the face's box.
        box.Erase(backColor);
        label.DrawInRect(kAlignCentre, foreColor, backColor, true, -1, 0, box, nullRect);
        return;
    }
    rect.Erase(backColor);
    if (highlighted) rect.DrawBevel(1, lightColor, darkColor);
    GwRect inside = rect;
    inside.Outset(-borderWidth, -borderWidth);
    // An entry only 4 pixels wide, 0 to 3, shrinks to 2 to 1 and has no room left for text.
    if (inside.left > inside.right || inside.top > inside.bottom) return;
    label.DrawInRect(kAlignCentre, foreColor, backColor, true, -1, 0, inside, nullRect);
}

// The open list.

GwPopupManager::GwPopupManager() {
    takesFocus = 0;
    transparent = 1;
    spacingV = 3;
    spacingH = 3;
}

GwPopupManager::~GwPopupManager() {
    // The work procedure points at this object, so it must be gone before the object is.
    StopScrolling();
    // The rows are the pop-up's entries: the pop-up deletes them, never the list.
    RemoveAllChildren();
}

void GwPopupManager::Layout() {
    RemoveAllChildren();
    firstShown = lastShown = nullptr;
    if (!owner) return;
    const GwPtrList& entries = owner->entries;

    int32_t widest = 0, count = 0;
    ForEachChild(entries, [&](GwWidget* entry) {
        widest = std::max(widest, extentOf(entry).Width());
        ++count;
    });
    const int32_t available = GwPort::Height(g_Toolkit.displayPort) - (2 * spacingV + kScreenRoom);
    // The list is at least as wide as the face inside its one-pixel borders. With spacingH 3, a
    // widest entry of 80 and a face of 100, it is max(86, 98) = 98 and each row gets 92.
    const int32_t listWidth = std::max(2 * spacingH + widest, extentOf(owner).Width() - 2);
    const int32_t entryWidth = std::max(listWidth - 2 * spacingH, 0);
    // The first entry's height decides how many rows fit. On a display 480 high with spacingV 3,
    // 454 pixels are available; entries 20 high give 22 rows, or fewer when there are fewer
    // entries.
    const int32_t entryHeight = count ? itemOf(entries.First())->rect.Height() : 0;
    // Entries without height give no rows at all.
    rows = entryHeight > 0 && available > 0 ? std::min(available / entryHeight, count) : 0;

    int32_t y = spacingV, placed = 0;
    ForEachChild(entries, [&](GwWidget* entry) {
        if (placed >= rows) return;
        entry->SetSize(sizeValue(entryWidth), sizeValue(entry->rect.Height()));
        entry->MoveTo(int16_t(spacingH), int16_t(y));
        y += entry->rect.Height();
        AddChild(entry);
        if (!firstShown) firstShown = itemOf(entry);
        lastShown = itemOf(entry);
        ++placed;
    });
    rect = GwRect(0, 0, listWidth - 1, 2 * spacingV + rows * entryHeight - 1);
}

int32_t GwPopupManager::HandleEvent(GwEvent* event) {
    if (!event) return 1;
    if (event->IsButton() && event->Button1Released()) {
        // An entry under the pointer takes its own release: this one missed them all.
        Close(nullptr);
        return 0;
    }
    if (event->type & kEventMoved) {
        // GlobalToLocal converts for the current port, so the list's own port is selected first.
        SelectPort();
        GwPoint where{event->x, event->y};
        where.GlobalToLocal();
        // The upper test includes rect.top itself, so a list that touches the top of the screen,
        // where the pointer can go no higher, still scrolls up.
        if (where.y > rect.bottom)
            StartScrolling(&GwPopupManager::ScrollDown);
        else if (where.y <= rect.top)
            StartScrolling(&GwPopupManager::ScrollUp);
        else
            StopScrolling();
        return 0;
    }
    return HandleAcceleratorAndTab(event);
}

void GwPopupManager::StartScrolling(void (GwPopupManager::*operation)()) {
    // Every further move beyond the same edge comes here again; the running procedure is kept
    // instead of being replaced each time.
    if (scrollProc && scrollProc->function == operation) return;
    // A pointer that crossed from one edge beyond the other turns the scroll round.
    StopScrolling();
    scrollProc = new GwPopupCallBack(operation, this);
    if (GwEventMgr* events = theEventMgr()) events->AddWorkProc(scrollProc);
}

void GwPopupManager::StopScrolling() {
    if (!scrollProc) return;
    // Taken from the event manager before the delete, which would otherwise leave it a dangling
    // pointer.
    if (GwEventMgr* events = theEventMgr()) events->RemoveWorkProc(scrollProc);
    delete scrollProc;
    scrollProc = nullptr;
}

void GwPopupManager::ScrollDown() {
    if (!owner || !firstShown || !lastShown) return;
    // Looked up before anything changes: at the end of the entries the list stays as it is.
    GwPopupItem* next = entryAfter(owner->entries, lastShown);
    if (!next) return;
    GwPopupItem* leaving = firstShown;
    children.Remove(static_cast<GwWidget*>(leaving));
    leaving->parent = nullptr;
    leaving->SetShell(nullptr);
    // A row that leaves under the pointer would otherwise still be highlighted when it is scrolled
    // back in.
    leaving->highlighted = 0;
    firstShown = children.last ? itemOf(children.First()) : nullptr;

    const GwRect slot = extentOf(lastShown);
    next->SetSize(sizeValue(slot.Width()), sizeValue(slot.Height()));
    // The new row takes the last row's place before the others move up, and becomes a child only
    // afterwards, or it would move with them. With rows 20 high at 3, 23 and 43, the first leaves,
    // the others go to 3 and 23, and the new one stands at 43.
    next->MoveTo(slot.left, slot.top);
    const int16_t height = int16_t(leaving->rect.Height());
    ForEachChild(children, [height](GwWidget* row) { row->MoveBy(0, int16_t(-height)); });
    lastShown = next;
    AddChild(next);
    if (!firstShown) firstShown = next;
    SelectPort();
    Draw(rect);
}

void GwPopupManager::ScrollUp() {
    if (!owner || !firstShown || !lastShown) return;
    GwPopupItem* previous = entryBefore(owner->entries, firstShown);
    if (!previous) return;
    GwPopupItem* leaving = lastShown;
    children.Remove(static_cast<GwWidget*>(leaving));
    leaving->parent = nullptr;
    leaving->SetShell(nullptr);
    leaving->highlighted = 0;
    lastShown = children.last ? itemOf(children.Last()) : nullptr;

    const GwRect slot = extentOf(firstShown);
    previous->SetSize(sizeValue(slot.Width()), sizeValue(slot.Height()));
    // The mirror of ScrollDown: the new row takes the first row's place and the remaining ones
    // move down by one height, from 3 and 23 to 23 and 43.
    previous->MoveTo(slot.left, slot.top);
    const int16_t height = int16_t(firstShown->rect.Height());
    ForEachChild(children, [height](GwWidget* row) { row->MoveBy(0, height); });
    // Put in front rather than added with AddChild, so the children stay in the order of the
    // entries and both ends can be read back as firstShown and lastShown.
    children.PushFront(static_cast<GwWidget*>(previous));
    AttachChild(previous);
    firstShown = previous;
    if (!lastShown) lastShown = previous;
    SelectPort();
    Draw(rect);
}

void GwPopupManager::Close(GwPopupItem* choice) {
    StopScrolling();
    // Only this list's own grab goes, whoever grabbed after it.
    if (GwEventMgr* events = theEventMgr()) events->RemoveGrabsOf(this);
    if (GwShell* listShell = GetShell()) listShell->Popdown();
    // Done while the rows are still children, since afterwards the manager no longer reaches them.
    ForEachChild(children, [](GwWidget* row) { static_cast<GwPopupItem*>(row)->highlighted = 0; });
    RemoveAllChildren();
    firstShown = lastShown = nullptr;
    // SetSelection comes last because it calls CloseList itself and must find this list already
    // taken down. Without a choice the old selection stays.
    if (choice && owner) owner->SetSelection(choice);
}

GwPopupShell::GwPopupShell() {
    style = 0;
    stackingLevel = kLevelModal;
}

void GwPopupShell::Popup(int16_t x, int16_t y) {
    if (window) Popdown();
    // Layout settles rect, from which the window below takes its size, so it has to run before the
    // window is made.
    Layout();
    Realize();
    auto* shadowed = new GwWindowShadow(this, sizeValue(rect.Width()), sizeValue(rect.Height()));
    window = shadowed;
    shadowed->Open(x, y, 1, 0, 0);
    SelectPort();
    Draw(rect);
}

// The face.

GwPopup::GwPopup(int32_t, uint16_t width, uint16_t height) : GwWidget(width, width ? height : 0) {
    borderWidth = 1;
    spacingH = 1;
    // A width of 0 asks for automatic size: the given height is dropped too, and Layout takes both
    // from the entries.
    autoSize = width == 0;
    manager.owner = this;
    // Through its owner the list belongs to the pop-up's shell, and to a modal loop that runs it.
    popupShell.owner = this;
    popupShell.AddChild(&manager);
}

GwPopup::~GwPopup() {
    // Closed while the entries still exist, because Close writes to each row.
    CloseList();
    // The shell and the list are members: neither may delete the other.
    manager.RemoveAllChildren();
    popupShell.RemoveAllChildren();
    while (entries.last) delete itemOf(entries.PopFront());
    selection = nullptr;
}

// The face has no picture of its own: the selected entry is moved into the box inside the border
// and draws itself there. With an inset of 2, a face from 0 to 99 gives a box from 2 to 97.
void GwPopup::Draw(GwRect) {
    rect.Erase(backColor);
    if (selection) {
        const int32_t insetH = borderWidth + spacingH, insetV = borderWidth + spacingV;
        const GwRect box(rect.left + insetH, rect.top + insetV, rect.right - insetH, rect.bottom - insetV);
        if (box.left <= box.right && box.top <= box.bottom) {
            const uint8_t savedBack = selection->backColor;
            const GwRect row = selection->rect;
            // The entry borrows the face's background for this one drawing, if its colours may be
            // changed, and gets its own back below.
            if (selection->colorsEditable) selection->backColor = backColor;
            selection->MoveTo(box.left, box.top);
            selection->Draw(box);
            selection->backColor = savedBack;
            // A face drawn again under the open list leaves the selection's row where the list has it.
            if (IsListOpen()) selection->MoveTo(row.left, row.top);
        }
    }
    rect.DrawBevel(1, lightColor, darkColor);
}

int32_t GwPopup::HandleEvent(GwEvent* event) {
    if (!event) return 1;
    // The list opens on the press and its rows act on the release, so one press, drag and release
    // can make a choice.
    if (event->IsButton() && event->Button1Pressed()) {
        OpenList();
        return 0;
    }
    return HandleAcceleratorAndTab(event);
}

void GwPopup::Layout() {
    if (!autoSize) return;
    int32_t widest = 0, tallest = 0;
    ForEachChild(entries, [&](GwWidget* entry) {
        widest = std::max(widest, entry->rect.Width());
        tallest = std::max(tallest, entry->rect.Height());
    });
    SetSize(sizeValue(widest), sizeValue(tallest));
}

void GwPopup::AddEntry(GwPopupItem* item) {
    // An open list was laid out from the entries as they were, so it is closed before they change.
    CloseList();
    // Listed twice, an entry would be deleted twice.
    if (!item || nodeOf(entries, static_cast<GwWidget*>(item))) return;
    entries.PushBack(static_cast<GwWidget*>(item));
    if (!selection) SetSelection(item);
}

void GwPopup::RemoveEntry(GwPopupItem* item) {
    CloseList();
    // Only unlinked, not deleted: from here on the entry belongs to the caller.
    entries.Remove(static_cast<GwWidget*>(item));
}

void GwPopup::RemoveAll() {
    CloseList();
    while (entries.last) delete itemOf(entries.PopFront());
    // Replaces the pointer to an entry just deleted before the face is drawn again, now empty.
    SetSelection(nullptr);
}

void GwPopup::SelectIndex(int32_t index) {
    if (index < 0 || !entries.last) return;
    int32_t i = 0;
    GwPopupItem* found = nullptr;
    ForEachChild(entries, [&](GwWidget* entry) {
        if (i++ == index) found = itemOf(entry);
    });
    // Indices count from 0; one past the end finds nothing and leaves the selection alone.
    if (found) SetSelection(found);
}

void GwPopup::SetSelection(GwPopupItem* item) {
    // Stored even when the face is not showing; the next Draw picks it up. The entry's callback is
    // not run from here.
    selection = item;
    if (!IsShowing()) return;
    CloseList();
    // Kept so that a caller in the middle of drawing elsewhere gets its port back.
    GrafPort* previous = g_Graphics.currentPort;
    SelectPort();
    Draw(rect);
    if (previous) GwPort::SetCurrent(previous);
}

int32_t GwPopup::SelectedIndex() const {
    if (!selection) return -1;
    int32_t index = 0, found = -1;
    ForEachChild(entries, [&](GwWidget* entry) {
        if (found < 0 && entry == selection) found = index;
        ++index;
    });
    // No selection gives -1, while a selection that is not among the entries gives their number: 3
    // for three entries.
    return found < 0 ? index : found;
}

void GwPopup::OpenList() {
    // An open list is not opened again (it would hold a second grab), nor
    // one whose face is not on the screen to place it.
    if (!entries.last || IsListOpen() || !IsShowing()) return;
    SelectPort();
    // The list covers the face inside its border: a face whose corner is at 100, 50 on the screen
    // opens its list at 101, 51.
    GwPoint corner{int16_t(rect.left + borderWidth), int16_t(rect.top + borderWidth)};
    corner.LocalToGlobal();
    popupShell.Popup(corner.x, corner.y);
    // With the grab the manager also gets moves and releases outside its window, which scrolling
    // and closing depend on. Close removes it again.
    if (GwEventMgr* events = theEventMgr()) events->AddGrab(&manager);
}

void GwPopup::CloseList() {
    if (IsListOpen()) manager.Close(nullptr);
}

void GwPopupCallBack::Run() {
    // One run scrolls by one row at most. The procedure stays registered until StopScrolling, so
    // the list keeps moving while the pointer rests beyond an edge.
    if (!object || !function) return;
    object->SelectPort();
    (object->*function)();
}
