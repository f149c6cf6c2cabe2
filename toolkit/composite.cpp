/*
 * Implements the container widget, which answers most calls by passing them on to its children in
 * list order. The child list is a ring: children.last->next is the first child, and a null
 * children.last means there are none. Children's rects use the same coordinates as the composite's
 * own, so a move shifts both by the same offset. AddChild gives a child its parent and shell, then
 * brings it on screen if the shell is already shown; RemoveChild undoes this and repaints the gap.
 * Children still listed when the composite dies are deleted with it.
 */
#include "toolkit/composite.h"

#include <algorithm>

#include "graphics/ports.h"
#include "graphics/kernel_seam.h"
#include "graphics/regions.h"
#include "toolkit/class_records.h"
#include "toolkit/event.h"
#include "toolkit/gw_font.h"
#include "toolkit/gw_port.h"
#include "toolkit/shell.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/window.h"

namespace {

// Finds the list node holding the child by going once round the ring, starting at the first. The
// test against list.last comes after the comparison, so the last node is looked at too. Null for
// an empty list or a widget that is not a direct child.
GwPtrListNode* nodeOf(const GwPtrList& list, const GwWidget* child) {
    if (!list.last) return nullptr;
    GwPtrListNode* node = list.last->next;
    for (;;) {
        if (node->value == child) return node;
        if (node == list.last) return nullptr;
        node = node->next;
    }
}

bool shellShown(GwShell* shell) { return shell && shell->window && shell->window->shown; }

}  // namespace

GwComposite::GwComposite(uint16_t width, uint16_t height) : GwWidget(width, height) {
    // Focus searches pass through to the children, and a parent composite paints its background
    // beneath this one instead of cutting it out.
    takesFocus = 0;
    transparent = 1;
}

GwComposite::~GwComposite() { DeleteChildren(); }

// Each child leaves the list before its destructor runs, so the list never holds a deleted widget.
void GwComposite::DeleteChildren() {
    while (children.last) delete static_cast<GwWidget*>(children.PopFront());
}

const GwClassRecord* GwComposite::ClassRecord() const { return &GwCompositeClassRecord; }

GwWidget* GwComposite::NextChild(GwWidget* child) {
    GwPtrListNode* node = nodeOf(children, child);
    // The last child has no successor: without this test the ring would lead back to the first.
    if (!node || node == children.last) return nullptr;
    return static_cast<GwWidget*>(node->next->value);
}

GwWidget* GwComposite::PrevChild(GwWidget* child) {
    GwPtrListNode* node = nodeOf(children, child);
    // The first child's prev is the last one, so the walk has to stop here as well.
    if (!node || node == children.last->next) return nullptr;
    return static_cast<GwWidget*>(node->prev->value);
}

// The composite itself comes before its children. ForEachChild cannot be left early, so found
// keeps later children from replacing the first match.
GwWidget* GwComposite::FirstFocusable() {
    if (takesFocus) return this;
    GwWidget* found = nullptr;
    ForEachChild(children, [&](GwWidget* child) {
        if (!found) found = child->FirstFocusable();
    });
    return found;
}

// The last focusable widget of the subtree, for a backward search.
GwWidget* GwComposite::LastFocusable() {
    // The composite itself is the last choice here, the reverse of FirstFocusable. Children are
    // tried from last to first, and a child's subtree comes before the child.
    if (!children.last) return takesFocus ? this : nullptr;
    GwPtrListNode* node = children.last;
    for (;;) {
        auto* child = static_cast<GwWidget*>(node->value);
        if (GwWidget* found = child->LastFocusable()) return found;
        if (child->takesFocus) return child;
        if (node == children.last->next) break;
        node = node->prev;
    }
    return takesFocus ? this : nullptr;
}

void GwComposite::EnableToolTip(uint32_t id) {
    helpId = id;
    ForEachChild(children, [id](GwWidget* child) { child->EnableToolTip(id); });
}

void GwComposite::SetToolTip(GwResourceFile* archive, uint16_t id) {
    GwWidget::SetToolTip(archive, id);
    // When no tooltip came out of the archive, the children keep the text they have.
    if (!toolTip) return;
    const GwFontText text(*toolTip);
    ForEachChild(children, [&text](GwWidget* child) { child->SetToolTipText(text); });
}

void GwComposite::SetToolTipText(const GwFontText& text) {
    GwWidget::SetToolTipText(text);
    ForEachChild(children, [&text](GwWidget* child) { child->SetToolTipText(text); });
}

void GwComposite::Draw(GwRect area) {
    GrafPort* port = g_Graphics.currentPort;
    if (background && port) {
        // Opaque children paint their own area: the background goes around them.
        Region* clip = port->clipRegion ? gwgxDupRegion(port->clipRegion) : nullptr;
        // A port without a clip region is limited by its clipRect, so the subtraction starts from
        // that rectangle.
        if (!clip) clip = gwgxRectRegion(&port->clipRect);
        ForEachChild(children, [&](GwWidget* child) {
            if (child->transparent || !clip) return;
            const Rect r = child->rect.ToRect();
            Region* opaque = gwgxRectRegion(&r);
            if (!opaque) return;
            Region* rest = gwgxSubtractRegion(clip, opaque);
            graphicsFree(opaque);
            // When a region cannot be made, the clip stays as it was: the background then also
            // runs under that child, which is drawn over it afterwards.
            if (rest) {
                graphicsFree(clip);
                clip = rest;
            }
        });
        Region* const savedRegion = port->clipRegion;
        const uint16_t savedFlags = port->flags;
        port->clipRegion = clip;
        if (clip) port->flags |= kPortClipToRegion;
        GwWidget::Draw(area);
        // The port must have its own region back before the temporary one is freed, or it would
        // keep a pointer to freed memory.
        port->clipRegion = savedRegion;
        port->flags = savedFlags;
        SelectPort();
        if (clip) graphicsFree(clip);
    }
    ForEachChild(children, [&](GwWidget* child) {
        // nullRect is handed on unchanged instead of being intersected with the child's rect.
        if (area == nullRect) {
            child->Draw(nullRect);
            return;
        }
        // A child sharing a single row or column with the area repaints that line too.
        GwRect part;
        if (child->rect.Overlap(part, area)) child->Draw(part);
    });
}

// Gives the first child in list order that accepts the point, else the composite itself. An
// insensitive composite gives null, hiding its whole subtree from the pointer; with grabExclusive
// set it keeps the hit from its children.
GwWidget* GwComposite::HitTest(const GwPoint* point) {
    if (!point || !rect.Contains(*point) || !sensitive) return nullptr;
    if (!children.last || grabExclusive) return this;
    GwWidget* hit = nullptr;
    ForEachChild(children, [&](GwWidget* child) {
        if (hit) return;
        GwWidget* r = child->HitTest(point);
        if (r && child->sensitive) hit = r;
    });
    return hit ? hit : this;
}

// Returns 0 when a child took the key and 1 when it is still free. Events other than keys are not
// passed down from here.
int32_t GwComposite::HandleEvent(GwEvent* event) {
    if (!event || !event->IsKey() || !children.last) return 1;
    // A child that takes the key may delete widgets of this tree: the walk
    // stops at once.
    GwPtrListNode* node = children.last->next;
    for (;;) {
        auto* child = static_cast<GwWidget*>(node->value);
        // The position and the next node are read before the child runs, since its handler may
        // change the list.
        const bool isLast = node == children.last;
        GwPtrListNode* next = node->next;
        if (child->sensitive && child->HandleEvent(event) == 0) return 0;
        if (isLast) return 1;
        node = next;
    }
}

void GwComposite::Realize() {
    ForEachChild(children, [](GwWidget* child) { child->Realize(); });
}

// The rect only grows, never shrinks. With a rect of (0, 0, 10, 10) and a child preferring (5, 5,
// 30, 8), it becomes (0, 0, 30, 10).
void GwComposite::Layout() {
    ForEachChild(children, [this](GwWidget* child) {
        child->Layout();
        GwRect preferred;
        child->GetPreferredRect(&preferred);
        rect.left = std::min(rect.left, preferred.left);
        rect.top = std::min(rect.top, preferred.top);
        rect.right = std::max(rect.right, preferred.right);
        rect.bottom = std::max(rect.bottom, preferred.bottom);
    });
}

void GwComposite::MoveBy(int16_t dx, int16_t dy) {
    ForEachChild(children, [dx, dy](GwWidget* child) { child->MoveBy(dx, dy); });
    GwWidget::MoveBy(dx, dy);
}

void GwComposite::MoveTo(int16_t x, int16_t y) {
    // The offset must be taken before GwWidget::MoveTo changes rect. Going from left 10 to x 25
    // moves the children by 15.
    const int16_t dx = int16_t(x - rect.left), dy = int16_t(y - rect.top);
    ForEachChild(children, [dx, dy](GwWidget* child) { child->MoveBy(dx, dy); });
    GwWidget::MoveTo(x, y);
}

int32_t GwComposite::DataSize() {
    int32_t total = 0;
    ForEachChild(children, [&total](GwWidget* child) { total += child->DataSize(); });
    return total;
}

// The block is the children's data laid end to end in list order, DataSize() bytes in all.
// Children of 2, 0 and 4 bytes start at offsets 0, 2 and 2. GetData uses the same layout, so
// reordering children changes the format of the block.
void GwComposite::SetData(uint8_t* block) {
    ForEachChild(children, [&block](GwWidget* child) {
        child->SetData(block);
        block += child->DataSize();
    });
}

void GwComposite::GetData(uint8_t* block) {
    ForEachChild(children, [&block](GwWidget* child) {
        child->GetData(block);
        block += child->DataSize();
    });
}

void GwComposite::SetShell(GwShell* newShell) {
    GwWidget::SetShell(newShell);
    ForEachChild(children, [newShell](GwWidget* child) { child->SetShell(newShell); });
}

int32_t GwComposite::Contains(GwWidget* widget) {
    if (widget == this) return 1;
    int32_t found = 0;
    ForEachChild(children, [&](GwWidget* child) {
        if (!found) found = child->Contains(widget);
    });
    return found;
}

void GwComposite::AddChild(GwWidget* child) {
    // Listed twice, a child would be deleted twice.
    if (!child || nodeOf(children, child)) return;
    children.PushBack(child);
    AttachChild(child);
}

void GwComposite::AttachChild(GwWidget* child) {
    child->parent = this;
    child->SetShell(shell);
    // Under a shell not yet shown, layout and drawing are left for later.
    if (!shellShown(shell)) return;
    child->Layout();
    // The child was placed relative to the composite's corner: at (5, 5) in a composite at (100,
    // 40) it moves to (105, 45).
    if (relativeChildren) child->MoveBy(rect.left, rect.top);
    child->Realize();
    const PortScope scope(child);
    GwRect extent;
    child->GetExtent(&extent);
    child->Draw(extent);
}

// The child is detached, not deleted: from here on the caller owns it.
void GwComposite::RemoveChild(GwWidget* child) {
    if (!nodeOf(children, child)) return;
    children.Remove(child);
    if (!child) return;
    child->parent = nullptr;
    child->SetShell(nullptr);
    GwShell* s = GetShell();
    if (!shellShown(s)) return;
    // What lay under the child is drawn again.
    const PortScope scope(this);
    // The repaint starts from the shell because a composite without a background paints nothing of
    // its own, so what shows through may belong to an ancestor.
    s->Draw(child->rect);
    SelectPort();
}

// The composite's destructor no longer reaches these widgets, so someone else must hold and delete
// them.
void GwComposite::RemoveAllChildren() {
    while (children.last) {
        auto* child = static_cast<GwWidget*>(children.PopFront());
        if (!child) continue;
        child->parent = nullptr;
        child->SetShell(nullptr);
    }
}
