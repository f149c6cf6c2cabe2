#pragma once
// The toolkit's list box: a scroll area that shows a fixed number of rows
// out of a list, with a vertical bar on its right, one current (chosen) row
// and a callback per row. Scrolling moves by whole rows: the position is the
// index of the first visible row. The box only lists its rows; whoever made
// them deletes them.
#include <cstdint>

#include "toolkit/button.h"
#include "toolkit/gw_font.h"
#include "toolkit/ptr_list.h"
#include "toolkit/scroll_area.h"

class GwScrollBox;

// A row of a scroll box. A press marks it (or, on the current row, unmarks
// it and leaves the box without a current row); the release over the row
// makes it current and calls its callback. Subclasses draw.
class GwScrollItem : public GwButton {
public:
    GwScrollItem();
    // A row deleted while its box still lists it leaves the box.
    ~GwScrollItem() override;

    // Press and release as above; keys are passed on.
    int32_t HandleEvent(GwEvent* event) override;

    // What the box's Current answers for this row: the row's own data.
    virtual void* ItemData() { return nullptr; }

    GwScrollBox* box = nullptr;  // the box listing the row, or null
};

// A row of one line of text in the system font.
class GwScrollText : public GwScrollItem {
public:
    // The text is copied; the row wraps it in a 2-pixel border.
    explicit GwScrollText(const char* text);

    // The text left-aligned; a sunken frame when the row is chosen.
    void Draw(GwRect area) override;
    // The text's characters.
    void* ItemData() override { return text.data; }

    GwFontText text;
};

class GwScrollBox : public GwScrollArea {
public:
    // rowHeight 0 takes the first row's height at the first Layout.
    GwScrollBox(int32_t visibleRows, int32_t width, int32_t rowHeight);
    // The rows stay alive and forget the box.
    ~GwScrollBox() override;

    // The list area erased, a sunken frame, then the rows and the bar.
    void Draw(GwRect area) override;
    // Sizes the rows to the widest and shows them from the scroll position,
    // cut to the last position the list now has; the bar's value and knob
    // follow.
    void Layout() override;
    // One row, shifting the rows on screen.
    void ScrollUp() override;
    void ScrollDown() override;
    // The rows placed again from row y. Nothing when y does not change.
    void ScrollTo(int16_t x, int16_t y) override;

    // Listed at the end; the first row listed becomes current. Shown from the
    // next Layout. A row already listed is not listed again.
    void AddItem(GwScrollItem* row);
    // Empties the list and the rows shown; nothing scrolls until the next
    // Layout. The position stays, so a list filled again goes on where it was.
    void RemoveAllItems();
    // Layout, then the whole box drawn.
    void Refresh();
    void SetCurrent(GwScrollItem* row);
    // The current row's own data; null without a current row.
    void* Current() const;
    // Takes a row that goes away out of the list and of the box's state; the
    // rows shown close up over a shown one, and the bar follows.
    void ForgetItem(GwScrollItem* row);

    GwPtrList items;  // GwScrollItem pointers, in list order; not owned
    GwBulletinBoard* content = nullptr;
    GwScrollItem* current = nullptr;
    GwScrollItem* firstVisible = nullptr;
    GwScrollItem* lastVisible = nullptr;
    int32_t visibleRows;
    int32_t minimumWidth = 0;
    int32_t rowHeight;

private:
    // The position that shows the list's last rows at the bottom.
    int16_t lastPosition() const;
    void ForgetAllRows();
    void RedrawContent();
    // The rows from position `from` (the first row when negative) placed on
    // the content board, a row's height apart; fewer rows than fit redraw
    // the box.
    void placeRows(int16_t from);
};
