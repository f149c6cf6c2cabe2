/*
 * Shows a few whole rows out of a longer list and lets the user choose one with the mouse. The
 * items list holds the rows in order, while the content board holds just the rows on screen, as
 * children in the same order, with firstVisible and lastVisible naming its two ends. AddItem lists
 * a row without placing it; Layout sizes and places the rows, after which ScrollUp and ScrollDown
 * swap one row at an end, and ScrollTo places them all again. A row reports its choice through
 * SetCurrent and its destruction through ForgetItem, so the box keeps no pointer to a dead row.
 */
#include "toolkit/scroll_box.h"

#include <algorithm>
#include <cstdint>

#include "toolkit/event.h"
#include "toolkit/event_mgr.h"
#include "toolkit/gw_port.h"
#include "toolkit/scroll_bar.h"

namespace {

// The list holds rows; content's children list holds their widget parts.
GwScrollItem* rowOf(void* value) { return static_cast<GwScrollItem*>(value); }
void* asRow(GwScrollItem* row) { return row; }
// A void pointer has to be cast back to the type it was made from, and a row's address as a
// GwWidget need not equal its address as a GwScrollItem. So each list has its own casts, and they
// must not be mixed.
void* asChild(GwScrollItem* row) { return static_cast<GwWidget*>(row); }
GwScrollItem* rowOfChild(void* value) { return dynamic_cast<GwScrollItem*>(static_cast<GwWidget*>(value)); }

// The list is a ring in which last->next is the first node, so the walk stops after looking at
// last and not at a null. An empty list has a null last.
GwPtrListNode* nodeOf(const GwPtrList& list, const void* value) {
    if (!list.last) return nullptr;
    for (GwPtrListNode* node = list.last->next;; node = node->next) {
        if (node->value == value) return node;
        if (node == list.last) return nullptr;
    }
}

GwPtrListNode* firstNode(const GwPtrList& list) { return list.last ? list.last->next : nullptr; }
GwPtrListNode* nextNode(const GwPtrList& list, GwPtrListNode* node) { return node == list.last ? nullptr : node->next; }

// Takes a shown row off the content board without drawing anything.
void detach(GwBulletinBoard* content, GwScrollItem* row) {
    content->children.Remove(asChild(row));
    // ForgetItem compares the parent with the content board to tell whether a row is shown, so a
    // row taken off must not keep it.
    row->parent = nullptr;
    row->SetShell(nullptr);
}

int32_t extentWidth(GwWidget* widget) {
    GwRect extent;
    widget->GetExtent(&extent);
    return extent.Width();
}

int32_t extentHeight(GwWidget* widget) {
    GwRect extent;
    widget->GetExtent(&extent);
    return extent.Height();
}

}  // namespace

// --- Rows.

GwScrollItem::GwScrollItem() : GwWidget(0, 0) {}

GwScrollItem::~GwScrollItem() {
    if (box) box->ForgetItem(this);
}

// The handlers invoke the callback as their very last step: it may delete the row.
int32_t GwScrollItem::HandleEvent(GwEvent* event) {
    if (!event || !event->IsButton()) return 1;
    GwEventMgr* manager = theEventMgr();
    if (event->Button1Pressed()) {
        if (!sensitive) return 1;
        // The grab brings the release to this row even when the pointer has left it. A second
        // press while armed must not add a second grab.
        if (!armed && manager) manager->AddGrab(this);
        armed = 1;
        if (!selected) {
            // The press sets the mark only; the box's current row changes at the release, so until
            // then two rows can look chosen.
            selected = 1;
        } else {
            // A press on the chosen row un-chooses it.
            if (box) box->SetCurrent(nullptr);
            // With the mark gone, the release that follows chooses nothing and calls no callback.
            selected = 0;
        }
        RedrawIfShowing();
        return 0;
    }
    if (event->Button1Released()) {
        if (!armed) return 0;
        // The grab and the armed state are given up before the callback runs, since nothing of the
        // row may be touched after it.
        if (manager) manager->RemoveGrabsOf(this);
        armed = 0;
        // Released outside the row: nothing is chosen.
        if (!selected) return 0;
        if (box) box->SetCurrent(this);
        if (callback) callback->Invoke(this, event);
        return 0;
    }
    return 1;
}

GwScrollText::GwScrollText(const char* newText) : GwWidget(0, 0), text(newText, systemFont()) {
    borderWidth = 2;
    // A text 50 wide and 10 high makes a row of 54 by 14.
    rect = GwRect(text.Width() + 2 * borderWidth, text.Height() + 2 * borderWidth);
}

void GwScrollText::Draw(GwRect) {
    rect.Erase(backColor);
    if (selected) rect.DrawBevel(1, darkColor, lightColor);
    const GwRect box(rect.left + borderWidth, rect.top + borderWidth, rect.right - borderWidth,
                     rect.bottom - borderWidth);
    text.DrawInRect(1, foreColor, 0, false, -1, -1, box, nullRect);
}

// --- The box.

GwScrollBox::GwScrollBox(int32_t rows, int32_t width, int32_t height)
    : GwScrollArea(uint16_t(std::max(0, width)), uint16_t(std::max(0, height))),
      visibleRows(std::max(0, rows)),
      rowHeight(std::max(0, height)) {
    // The base class was given a clamped width, but the parameter itself can still be negative and
    // is cast to uint16_t below.
    width = std::max(0, width);
    borderWidth = 1;
    spacingV = 3;
    spacingH = 3;
    verticalBar = new GwScrollBar();
    // Five rows of 12 give 60. With a row height of 0 the list has no height until Layout has
    // taken one from the first row.
    const int32_t listHeight = visibleRows * rowHeight;
    content = new GwBulletinBoard(uint16_t(width), uint16_t(listHeight), 0);
    AddChild(verticalBar);
    AddChild(content);
    const int32_t barWidth = verticalBar->rect.Width();
    rect = GwRect(width + barWidth, listHeight);
    verticalBar->SetSize(uint16_t(barWidth), uint16_t(listHeight));
    verticalBar->MoveTo(int16_t(rect.right - barWidth + 1), rect.top);
    // A page is one row less than the box shows: with 5 visible rows it is 4, so one row of the
    // old view stays in sight.
    verticalPage = int16_t(std::max(0, visibleRows - 1));
}

GwScrollBox::~GwScrollBox() {
    // The rows belong to whoever made them, so they leave the content board before the board is
    // deleted.
    ForgetAllRows();
    // The bar and the content board go while the box is still itself.
    DeleteChildren();
    verticalBar = nullptr;
    content = nullptr;
}

// The current row and the position y are left alone; RemoveAllItems clears the current row itself.
void GwScrollBox::ForgetAllRows() {
    content->RemoveAllChildren();
    while (!items.IsEmpty()) rowOf(items.PopFront())->box = nullptr;
    firstVisible = lastVisible = nullptr;
}

void GwScrollBox::ForgetItem(GwScrollItem* row) {
    // ForgetAllRows and this method both clear the row's box, so a row already forgotten is
    // ignored here.
    if (!row || row->box != this) return;
    const bool shown = row->parent == content;
    if (shown) detach(content, row);
    items.Remove(asRow(row));
    row->box = nullptr;
    // No Deselect here: the call may come from the row's own destructor.
    if (current == row) current = nullptr;
    // The bar never reaches past the list...
    const int16_t beyond = lastPosition();
    verticalBar->SetRange(0, beyond);
    if (!shown && firstVisible != row && lastVisible != row) return;
    // ...and a shown row leaves no gap: the rows close up at once from the
    // position, cut to the list's new end, so the arrows, the track and the
    // knob go on from the rows the player sees.
    const bool placed = firstVisible && lastVisible;
    firstVisible = lastVisible = nullptr;
    if (placed && !items.IsEmpty()) {
        // With 10 rows, 4 of them visible and y at 6, losing a row makes the last position 5, and
        // y follows to 5.
        y = std::min(y, beyond);
        verticalBar->value = y;
        // ScrollTo ignores a position that has not changed, and y is already set, so the rows need
        // the direct call to placeRows below.
        verticalBar->SetValue(-1);
        placeRows(y);
    }
    // The row's pixels go with it.
    if (!IsShowing()) return;
    const PortScope scope(this);
    Draw(rect);
}

void GwScrollBox::Draw(GwRect) {
    content->rect.Erase(backColor);
    rect.DrawBevel(borderWidth, darkColor, lightColor);
    GwComposite::Draw(rect);
}

void GwScrollBox::RedrawContent() {
    if (!IsShowing()) return;
    const PortScope scope(content);
    content->Draw(nullRect);
}

void GwScrollBox::Layout() {
    // The top left corner stays fixed while the size is worked out again from the rows.
    const int16_t left = rect.left, top = rect.top;
    // Rows an earlier Layout or scroll placed would otherwise stay under the new ones.
    content->RemoveAllChildren();
    firstVisible = lastVisible = nullptr;

    // The widest row sets the width of all of them, but never below minimumWidth. The width given
    // to the constructor plays no part here.
    int32_t width = minimumWidth;
    for (GwPtrListNode* node = firstNode(items); node; node = nextNode(items, node)) {
        GwScrollItem* row = rowOf(node->value);
        row->box = this;
        width = std::max(width, extentWidth(row));
    }
    // The height is taken once; when the first row is replaced later, the old height stays.
    if (rowHeight == 0 && !items.IsEmpty()) rowHeight = rowOf(items.First())->rect.Height();

    // The rows go on from where the list was scrolled to, as far as the
    // list still reaches, and the bar says the same.
    const int16_t beyond = lastPosition();
    verticalBar->SetRange(0, beyond);
    // The clamp needs its bounds in order, which holds because lastPosition never goes below 0.
    y = std::clamp<int16_t>(y, 0, beyond);
    verticalBar->value = y;

    GwPtrListNode* node = firstNode(items);
    for (int32_t index = 0; index < y && node; ++index) node = nextNode(items, node);
    int32_t y0 = top + spacingV;
    for (int32_t placed = 0; node && placed < visibleRows; node = nextNode(items, node), ++placed) {
        GwScrollItem* row = rowOf(node->value);
        row->SetSize(uint16_t(width), uint16_t(extentHeight(row)));
        row->MoveTo(int16_t(left + spacingH), int16_t(y0));
        content->AddChild(row);
        y0 += row->rect.Height();
        if (!firstVisible) firstVisible = row;
        lastVisible = row;
    }

    // With a spacing of 3, four rows of 12 make the board 54 high, and a row width of 50 makes it
    // 56 wide. The height counts visibleRows even when fewer rows are listed.
    content->SetSize(uint16_t(width + 2 * spacingH), uint16_t(2 * spacingV + rowHeight * visibleRows));
    const int32_t barWidth = verticalBar->rect.Width();
    verticalBar->SetSize(uint16_t(barWidth), uint16_t(content->rect.Height()));
    rect.SetOriginSize(left, top, content->rect.Width() + barWidth, content->rect.Height());
    // The bar's Layout puts its knob at the value's place.
    verticalBar->Layout();
    verticalBar->MoveTo(int16_t(rect.right - barWidth + 1), rect.top);
}

int16_t GwScrollBox::lastPosition() const {
    // Ten rows with 4 visible give 6; three rows with 4 visible give 0, so a short list does not
    // scroll. The upper bound keeps the result within the 16-bit position.
    return int16_t(std::clamp(items.Count() - visibleRows, 0, int32_t(INT16_MAX)));
}

void GwScrollBox::ScrollUp() {
    // Rows added after RemoveAllItems are listed but not placed, so both ends are null until the
    // next Layout.
    if (items.IsEmpty() || !firstVisible || !lastVisible) return;
    GwScrollArea::ScrollUp();
    GwPtrListNode* node = nodeOf(items, asRow(firstVisible));
    if (!node || node == firstNode(items)) return;
    GwScrollItem* previous = rowOf(node->prev->value);

    detach(content, lastVisible);
    // If only one row was shown, the board is empty now and the previous row becomes both ends.
    lastVisible = content->children.IsEmpty() ? previous : rowOfChild(content->children.Last());

    // The incoming row copies the first row's size and place before the others shift. It is not on
    // the board yet, so the shift leaves it where it is.
    previous->SetSize(uint16_t(extentWidth(firstVisible)), uint16_t(extentHeight(firstVisible)));
    previous->MoveTo(firstVisible->rect.left, firstVisible->rect.top);
    const auto h = int16_t(firstVisible->rect.Height());
    ForEachChild(content->children, [h](GwWidget* child) { child->MoveBy(0, h); });

    firstVisible = previous;
    // The new row must be the first child, because the ends are read back from the order of the
    // children. It is put in by hand, so its parent and shell are set by hand too.
    content->children.PushFront(asChild(previous));
    previous->parent = content;
    previous->SetShell(GetShell());
    RedrawContent();
}

void GwScrollBox::ScrollDown() {
    if (items.IsEmpty() || !firstVisible || !lastVisible) return;
    GwScrollArea::ScrollDown();
    GwPtrListNode* node = nodeOf(items, asRow(lastVisible));
    if (!node || node == items.last) return;
    GwScrollItem* next = rowOf(node->next->value);

    detach(content, firstVisible);
    // The mirror of ScrollUp: with a single visible row, the next row becomes both ends.
    firstVisible = content->children.IsEmpty() ? next : rowOfChild(content->children.First());

    next->SetSize(uint16_t(extentWidth(lastVisible)), uint16_t(extentHeight(lastVisible)));
    next->MoveTo(lastVisible->rect.left, lastVisible->rect.top);
    const auto h = int16_t(lastVisible->rect.Height());
    ForEachChild(content->children, [h](GwWidget* child) { child->MoveBy(0, int16_t(-h)); });

    lastVisible = next;
    content->AddChild(next);
    RedrawContent();
}

void GwScrollBox::ScrollTo(int16_t newX, int16_t newY) {
    // A change of x alone does nothing, since the rows move only vertically.
    if (newY == y) return;
    GwScrollArea::ScrollTo(newX, newY);
    if (items.IsEmpty() || !firstVisible) return;
    placeRows(newY);
}

// The list must not be empty, as the height comes from its first row; both callers check that.
void GwScrollBox::placeRows(int16_t from) {
    content->RemoveAllChildren();
    firstVisible = lastVisible = nullptr;
    const int32_t h = rowOf(items.First())->rect.Height();
    // This undoes the sum in Layout: a board 56 wide with a spacing of 3 gives rows of 50 again.
    const int32_t width = std::max(0, content->rect.Width() - 2 * spacingH);
    GwPtrListNode* node = firstNode(items);
    // Past the list's end no row is placed.
    for (int32_t index = 0; index < from && node; ++index) node = nextNode(items, node);
    int32_t placed = 0;
    for (; node && placed < visibleRows; node = nextNode(items, node), ++placed) {
        GwScrollItem* row = rowOf(node->value);
        row->SetSize(uint16_t(width), uint16_t(h));
        row->MoveTo(int16_t(rect.left + spacingH), int16_t(rect.top + spacingV + placed * h));
        content->AddChild(row);
        if (!firstVisible) firstVisible = row;
        lastVisible = row;
    }
    // Fewer rows than before leave old pixels behind the empty places.
    if (placed < visibleRows && IsShowing()) {
        const PortScope scope(this);
        Draw(rect);
    }
}

void GwScrollBox::AddItem(GwScrollItem* row) {
    if (!row || nodeOf(items, asRow(row))) return;
    items.PushBack(asRow(row));
    row->box = this;
    // This holds for any row added while nothing is current, so after the user has unmarked the
    // current row the next one added is chosen.
    if (!current) {
        current = row;
        row->Select();
    }
    verticalBar->SetRange(0, lastPosition());
}

void GwScrollBox::RemoveAllItems() {
    ForgetAllRows();
    // The current pointer is still good here, because a row destroyed earlier would have cleared
    // it through ForgetItem.
    if (current) current->Deselect();
    current = nullptr;
}

void GwScrollBox::Refresh() {
    Layout();
    if (!IsShowing()) return;
    const PortScope scope(this);
    Draw(rect);
}

void GwScrollBox::SetCurrent(GwScrollItem* row) {
    // The old row is deselected first, so naming the current row again leaves it selected.
    if (current) current->Deselect();
    current = row;
    if (row) row->Select();
}

void* GwScrollBox::Current() const { return current ? current->ItemData() : nullptr; }
