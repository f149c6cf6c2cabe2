/*
 * Lays a manager's children out in lines: columns filled downwards when orientation is 0, rows
 * filled to the right otherwise. Layout works from the children outwards, packing them by their
 * preferred rects or in a grid and then fitting the manager's rect round the result. In grid
 * packing SetSize works the other way and divides a given size into equal cells. The passes share
 * one scheme: ChildrenPerLine splits the child list, and placing starts at the rect's corner plus
 * the margins. CenterInSize widens those margins and moves the manager; the next pass that reads
 * the margins places the children by them.
 */
#include <algorithm>
#include <vector>

#include "toolkit/class_records.h"
#include "toolkit/geometry_managers.h"

namespace {

// The passes need the children by number, to split them into lines; the vector holds plain
// pointers and owns nothing.
std::vector<GwWidget*> childrenOf(const GwPtrList& list) {
    std::vector<GwWidget*> result;
    ForEachChild(list, [&result](GwWidget* child) { result.push_back(child); });
    return result;
}

// The rect carries a place as well as a size: the packing passes read its right and bottom after
// moving the child, to find the far edges.
GwRect preferredRectOf(GwWidget* child) {
    GwRect preferred;
    child->GetPreferredRect(&preferred);
    return preferred;
}

// A size worked out by subtraction: never below 0.
int32_t cellExtent(int32_t available, int32_t cells) { return std::max(available, 0) / cells; }

}  // namespace

// These two are the margins between the manager's edge and its children; the gap between
// neighbours is the separate field spacing.
GwRowColumn::GwRowColumn() {
    spacingV = 3;
    spacingH = 3;
}

const GwClassRecord* GwRowColumn::ClassRecord() const { return &GwRowColumnClassRecord; }

// Rounds up, so the children fit in lineCount lines: 7 children in 3 lines give (7 + 2) / 3 = 3,
// filled 3, 3 and 1. Lines can stay unused: 4 children in 3 lines give 2 each and fill two. A
// lineCount below 1 counts as 1. The result is at least 1 even without children, because SizeGrid
// divides by it.
int32_t GwRowColumn::ChildrenPerLine(int32_t count) const {
    const int32_t lines = std::max(lineCount, 1);
    return std::max((count + lines - 1) / lines, 1);
}

// The base layout runs before the children are measured here. A packing value other than 0 and 1
// leaves the base's result as it stands.
void GwRowColumn::Layout() {
    GwComposite::Layout();
    if (packing == 0)
        Pack();
    else if (packing == 1)
        PackGrid();
}

// Each child keeps its size; a line is as broad as its broadest child and
// the lines follow each other without spacing.
void GwRowColumn::Pack() {
    const std::vector<GwWidget*> kids = childrenOf(children);
    const int32_t n = int32_t(kids.size());
    const int32_t perLine = ChildrenPerLine(n);
    const int32_t x0 = rect.left, y0 = rect.top;
    int32_t x = x0 + spacingH, y = y0 + spacingV;
    // Starting at the corner keeps an empty manager's rect the right way round.
    int32_t maxRight = x0, maxBottom = y0;
    for (int32_t first = 0; first < n; first += perLine) {
        if (orientation == 0)
            y = y0 + spacingV;
        else
            x = x0 + spacingH;
        // Starts afresh for each line, so a narrow column takes no more room than its own broadest
        // child.
        int32_t lineExtent = 0;
        const int32_t end = std::min(n, first + perLine);
        for (int32_t k = first; k < end; ++k) {
            kids[k]->MoveTo(int16_t(x), int16_t(y));
            const GwRect p = preferredRectOf(kids[k]);
            // The last child of every line, a short last line included,
            // reaches the far edge along the lines.
            const bool lastOfLine = k == end - 1;
            if (orientation == 0) {
                lineExtent = std::max(lineExtent, p.Width());
                maxRight = std::max<int32_t>(maxRight, p.right);
                if (lastOfLine) maxBottom = std::max<int32_t>(maxBottom, p.bottom);
                // With a margin of 3, a spacing of 2 and heights of 10, the children of a column
                // start at y0 + 3, y0 + 15 and y0 + 27.
                y += spacing + p.Height();
            } else {
                lineExtent = std::max(lineExtent, p.Height());
                maxBottom = std::max<int32_t>(maxBottom, p.bottom);
                if (lastOfLine) maxRight = std::max<int32_t>(maxRight, p.right);
                x += spacing + p.Width();
            }
        }
        if (orientation == 0)
            x += lineExtent;
        else
            y += lineExtent;
    }
    // The far margins are added here; the near ones are already in the children's places. Without
    // children the rect ends one margin past its corner.
    rect = GwRect(x0, y0, maxRight + spacingH, maxBottom + spacingV);
}

// Cells: every line as broad as the broadest child, and each position of a
// line as long as the longest child at that position in any line.
void GwRowColumn::PackGrid() {
    const std::vector<GwWidget*> kids = childrenOf(children);
    const int32_t n = int32_t(kids.size());
    const int32_t perLine = ChildrenPerLine(n);

    int32_t maxW = 0, maxH = 0;
    // One entry for each position within a line, shared by the lines: with 3 per line, children 0,
    // 3 and 6 meet in cells[0], and the longest of them sets it.
    std::vector<int16_t> cells(size_t(perLine), 0);
    for (int32_t k = 0; k < n; ++k) {
        const GwRect p = preferredRectOf(kids[k]);
        maxW = std::max(maxW, p.Width());
        maxH = std::max(maxH, p.Height());
        int16_t& cell = cells[size_t(k % perLine)];
        cell = int16_t(std::max<int32_t>(cell, orientation == 0 ? p.Height() : p.Width()));
    }

    const int32_t x0 = rect.left, y0 = rect.top;
    int32_t x = x0 + spacingH, y = y0 + spacingV;
    int32_t maxRight = x0, maxBottom = y0;
    GwRect lastPlaced(x0, y0, x0, y0);
    for (int32_t first = 0; first < n; first += perLine) {
        if (orientation == 0)
            y = y0 + spacingV;
        else
            x = x0 + spacingH;
        const int32_t end = std::min(n, first + perLine);
        for (int32_t k = first; k < end; ++k) {
            const int32_t position = k - first;
            const int32_t cell = cells[size_t(position)];
            GwWidget* child = kids[k];
            if (orientation == 0)
                child->SetSize(uint16_t(maxW), uint16_t(cell));
            else
                child->SetSize(uint16_t(cell), uint16_t(maxH));
            child->MoveTo(int16_t(x), int16_t(y));
            // Read after both SetSize and MoveTo, so the edges below are those of the child as it
            // now stands, not those of the first measuring.
            lastPlaced = preferredRectOf(child);
            // Only a full line counts for the far edge along the lines. The first line is full
            // whenever there are children, so a short last line loses nothing.
            const bool lastPosition = position == perLine - 1;
            if (orientation == 0) {
                y += spacing + cell;
                if (lastPosition) maxBottom = std::max<int32_t>(maxBottom, lastPlaced.bottom);
            } else {
                x += spacing + cell;
                if (lastPosition) maxRight = std::max<int32_t>(maxRight, lastPlaced.right);
            }
        }
        // Unlike Pack, the grid puts the spacing between its lines too.
        if (orientation == 0)
            x += maxW + spacing;
        else
            y += maxH + spacing;
    }
    // The last line holds the far edge across the lines.
    if (n > 0) {
        if (orientation == 0)
            maxRight = std::max<int32_t>(maxRight, lastPlaced.right);
        else
            maxBottom = std::max<int32_t>(maxBottom, lastPlaced.bottom);
    }
    rect.right = int16_t(maxRight + spacingH);
    rect.bottom = int16_t(maxBottom + spacingV);
}

void GwRowColumn::SetSize(uint16_t width, uint16_t height) {
    if (packing == 1)
        SizeGrid(width, height);
    else
        GwWidget::SetSize(width, height);
}

// Cells of one size that share the size out, the spacing and the margins
// taken off first.
void GwRowColumn::SizeGrid(uint16_t width, uint16_t height) {
    const std::vector<GwWidget*> kids = childrenOf(children);
    const int32_t n = int32_t(kids.size());
    const int32_t perLine = ChildrenPerLine(n);
    const int32_t lines = std::max(lineCount, 1);
    const int32_t s = spacing;
    int32_t cellW, cellH;
    if (orientation == 0) {
        // With 3 lines, a width of 100, a spacing of 2 and a margin of 3, each cell is (100 - 4 -
        // 6) / 3 = 30 wide. A size too small for its gaps and margins gives cells of 0; a negative
        // extent cast to uint16_t would turn into a huge one.
        cellW = cellExtent(width - (lines - 1) * s - 2 * spacingH, lines);
        cellH = cellExtent(height - (perLine - 1) * s - 2 * spacingV, perLine);
    } else {
        cellW = cellExtent(width - (perLine - 1) * s - 2 * spacingH, perLine);
        cellH = cellExtent(height - (lines - 1) * s - 2 * spacingV, lines);
    }

    const int32_t x0 = rect.left, y0 = rect.top;
    int32_t x = x0 + spacingH, y = y0 + spacingV;
    for (int32_t first = 0; first < n; first += perLine) {
        if (orientation == 0)
            y = y0 + spacingV;
        else
            x = x0 + spacingH;
        const int32_t end = std::min(n, first + perLine);
        for (int32_t k = first; k < end; ++k) {
            kids[k]->SetSize(uint16_t(cellW), uint16_t(cellH));
            kids[k]->MoveTo(int16_t(x), int16_t(y));
            if (orientation == 0)
                y += s + cellH;
            else
                x += s + cellW;
        }
        if (orientation == 0)
            x += cellW;
        else
            y += cellH;
    }
    // The manager takes the size asked for, not the sum of its cells, so pixels lost in rounding
    // down are left over inside it.
    GwWidget::SetSize(width, height);
}

void GwRowColumn::CenterInSize(uint16_t width, uint16_t height) {
    // Half the spare room goes to each margin: with a width of 100, a rect 60 wide and a margin of
    // 3, spacingH becomes 3 + 40 / 2 = 23. A size smaller than the rect counts as no spare room.
    const int32_t extraW = std::max(width - rect.Width(), 0);
    const int32_t extraH = std::max(height - rect.Height(), 0);
    // The margins are bytes: they stop at 255 rather than wrap round.
    spacingH = uint8_t(std::min(spacingH + extraW / 2, 255));
    spacingV = uint8_t(std::min(spacingV + extraH / 2, 255));
    MoveTo(int16_t(rect.left + spacingH), int16_t(rect.top + spacingV));
}
