#pragma once
// Composites that place their children: each manager has one placement rule,
// carried out by Layout (place the children and compute its own rect) and
// SetSize (impose an outer size), and some paint a frame round what they hold.
#include <cstdint>

#include "toolkit/composite.h"
#include "toolkit/gw_font.h"

// The common base of the managers; it takes no focus.
class GwConstraint : public GwComposite {
public:
    GwConstraint(uint16_t width = 0, uint16_t height = 0);

    const GwClassRecord* ClassRecord() const override;
};

// Free placement: children stay where they are put; an optional bevel of
// borderWidth pixels round them.
class GwBulletinBoard : public GwConstraint {
public:
    // The rect holds the size plus the border on every side.
    GwBulletinBoard(uint16_t width, uint16_t height, uint8_t border);

    const GwClassRecord* ClassRecord() const override;
    void Draw(GwRect area) override;
};

// Children in lines: orientation 0 stacks each line top to bottom and puts
// the lines side by side (columns); 1 lays each line left to right and stacks
// the lines (rows). Packing 0 keeps each child's own size; 1 aligns them in a
// grid of cells. spacingH and spacingV are the margins round the lines.
class GwRowColumn : public GwConstraint {
public:
    GwRowColumn();

    const GwClassRecord* ClassRecord() const override;
    // The children lay themselves out, then the packing places them.
    void Layout() override;
    // Grid packing resizes the cells to fill the size; tight packing only
    // takes the size.
    void SetSize(uint16_t width, uint16_t height) override;

    void Pack();
    void PackGrid();
    void SizeGrid(uint16_t width, uint16_t height);
    // Grows the margins so that the contents sit in the middle of the size,
    // and moves the manager by the new margins.
    void CenterInSize(uint16_t width, uint16_t height);

    void SetSpacing(uint16_t value) { spacing = value; }
    void SetOrientation(int32_t value) { orientation = value; }
    // Whatever the argument, the manager packs in a grid afterwards.
    void SetPacking(int32_t) { packing = 1; }
    void SetLineCount(int32_t value) {
        if (value > 0) lineCount = value;
    }
    // Recorded for the callers that set it; packing does not read it.
    void SetAlignment(int32_t value) { alignment = value; }

    int32_t lineCount = 1;  // columns for orientation 0, rows for 1
    int32_t orientation = 0;
    int32_t packing = 0;
    uint16_t spacing = 3;  // between the children of a line
    int32_t alignment = 0;

protected:
    // Children per line: the count over the lines rounded up, at least 1.
    int32_t ChildrenPerLine(int32_t count) const;
};

// An etched groove round its one child, borderWidth (3) pixels from it.
class GwBorder : public GwConstraint {
public:
    GwBorder(uint16_t width, uint16_t height, int32_t unused = 0);

    const GwClassRecord* ClassRecord() const override;
    void Draw(GwRect area) override;
    // Wraps the first child's rect.
    void Layout() override;
    // Takes the size at its corner; the child is not touched.
    void SetSize(uint16_t width, uint16_t height) override;
};

// A plain bevel of borderWidth (1) pixels round its one child; laying out
// keeps the border's corner where it was and brings the child along.
class GwShadowBorder : public GwConstraint {
public:
    GwShadowBorder(uint16_t width, uint16_t height, int32_t unused = 0);

    const GwClassRecord* ClassRecord() const override;
    void Draw(GwRect area) override;
    void Layout() override;
    void SetSize(uint16_t width, uint16_t height) override;
};

// Keeps its one child in its middle; it grows to a size but never shrinks.
class GwCenter : public GwConstraint {
public:
    // Only the width is taken; the height starts at one pixel.
    GwCenter(uint16_t width, uint16_t height);

    void Layout() override;
    // 0 stands for the current width or height.
    void SetSize(uint16_t width, uint16_t height) override;
};

// A vertical stack whose children are all widened to the widest one, inside
// margins, spacing and an optional bevel.
class GwPane : public GwConstraint {
public:
    // `spacing` pixels between the children; the bevel, margins and spacing
    // fields of the widget stay 0 until set.
    explicit GwPane(int32_t spacing = 0);

    const GwClassRecord* ClassRecord() const override;
    void Draw(GwRect area) override;
    void Layout() override;
    // Widens the narrower children to the inner width and takes the size.
    void SetSize(uint16_t width, uint16_t height) override;

    int32_t spacing;
};

// An etched frame round one child with a label centred in its top edge. The
// frame's line runs through the middle of the label's band; the label's
// cells are painted in backColor so that the line stops at the text.
class GwFrame : public GwComposite {
public:
    // A null font takes the system font. borderWidth is 2, the width of the
    // etched line; the paddings leave at least 4 pixels between the line and
    // the child on every side once laid out.
    explicit GwFrame(const char* label = nullptr, GwFont* font = nullptr);

    const GwClassRecord* ClassRecord() const override;
    void Draw(GwRect area) override;
    // Wraps the first child's preferred rect, wide enough for the label, and
    // keeps the frame's corner.
    void Layout() override;
    // Grows (never shrinks) to the size, keeping the child centred.
    void SetSize(uint16_t width, uint16_t height) override;

    // The label and the font it is measured and drawn with.
    GwFontText label;
    int16_t labelGap = 2;            // between the label's band and the child
    int16_t bottomExtra = 0;         // the odd pixel of a height growth
    int16_t verticalCentring = 4;    // above and below the child
    int16_t leftGap = 0;             // left of the child
    int16_t rightExtra = 0;          // the odd pixel of a width growth
    int16_t horizontalCentring = 4;  // left and right of the child

private:
    int32_t FontHeight() const { return label.Height(); }
    void PlaceChild();
};
