#pragma once
// A widget that holds and owns other widgets, in the order they were added:
// drawing, hit tests, keys, focus search, layout, moves, tooltips and dialog
// data reach every child.
#include <cstdint>

#include "toolkit/ptr_list.h"
#include "toolkit/widget.h"

class GwComposite : public GwWidget {
public:
    GwComposite(uint16_t width = 0, uint16_t height = 0);
    ~GwComposite() override;

    const GwClassRecord* ClassRecord() const override;

    GwWidget* NextChild(GwWidget* child) override;
    GwWidget* PrevChild(GwWidget* child) override;
    GwWidget* FirstFocusable() override;
    GwWidget* LastFocusable() override;
    void EnableToolTip(uint32_t id) override;
    void SetToolTip(GwResourceFile* archive, uint16_t id) override;
    void SetToolTipText(const GwFontText& text) override;
    // The background clipped around opaque children, then the children.
    void Draw(GwRect area) override;
    GwWidget* HitTest(const GwPoint* point) override;
    // Keys go to the sensitive children in order until one takes them.
    int32_t HandleEvent(GwEvent* event) override;
    void Realize() override;
    // Lays the children out and grows over their preferred rects.
    void Layout() override;
    void MoveBy(int16_t dx, int16_t dy) override;
    void MoveTo(int16_t x, int16_t y) override;
    int32_t DataSize() override;
    void SetData(uint8_t* block) override;
    void GetData(uint8_t* block) override;
    GwPtrList* GetChildList() override { return &children; }
    void SetShell(GwShell* newShell) override;
    int32_t Contains(GwWidget* widget) override;
    // A widget already in the list is not added again.
    virtual void AddChild(GwWidget* child);
    virtual void RemoveChild(GwWidget* child);

    GwComposite* Add(GwWidget* child) {
        AddChild(child);
        return this;
    }
    // Detaches every child without deleting or redrawing anything.
    void RemoveAllChildren();
    int32_t ChildCount() const { return children.Count(); }

    GwPtrList children;
    uint32_t relativeChildren = 0;
    uint8_t grabExclusive = 0;

protected:
    // Deletes every child; a derived class calls it while it is still itself,
    // so the children's destructors find it whole.
    void DeleteChildren();
    // The common tail of AddChild once the child is listed: parent, shell and,
    // when the shell is shown, layout, move, realize and draw.
    void AttachChild(GwWidget* child);
};

// Calls f on each child of a composite in child order. The list may not
// change during the walk.
template <class F>
void ForEachChild(const GwPtrList& list, F f) {
    if (!list.last) return;
    GwPtrListNode* node = list.last->next;
    for (;;) {
        GwPtrListNode* next = node->next;
        const bool isLast = node == list.last;
        f(static_cast<GwWidget*>(node->value));
        if (isLast) break;
        node = next;
    }
}
