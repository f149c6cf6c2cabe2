/*
 * Keeps the pen fields of the current port, the one g_Graphics.currentPort names; with no current
 * port the setters do nothing and the queries give 0 or leave their outputs alone. Colours go
 * through setPacked and gwgxPackColor, so a field holds a pixel value for the bitmap attached at
 * that moment. Moving the pen or picking a dash ends in gwgxRestartDash, which sets the state a
 * DashWalker later starts from. Dash segments are either built-in arrays or graphicsAlloc copies,
 * told apart by pointer, and only the copies are freed.
 */
#include "graphics/pen.h"

#include "graphics/builtins.h"
#include "graphics/kernel_seam.h"
#include "graphics/palette.h"
#include "graphics/ports.h"
#include "graphics/raster_ops.h"

namespace {

GrafPort* current() { return g_Graphics.currentPort; }

// The member pointer picks the field, so the four colour setters share one path. The old value
// doubles as the fallback for gwgxPackColor: without a bitmap, or at a depth it doesn't handle,
// the field stays as it was.
uint32_t setPacked(uint32_t GrafPort::*field, uint32_t colour) {
    GrafPort* port = current();
    if (!port) return 0;
    const uint32_t previous = port->*field;
    port->*field = gwgxPackColor(port, colour, previous);
    return previous;
}

// Compares addresses, not contents, so a copy with the same bytes still counts as a defined dash.
// dash must already be within the table.
bool isBuiltinSegments(int32_t dash, const uint8_t* segments) {
    return segments == builtinDashTable().entries[dash].segments;
}

}  // namespace

uint32_t gwgxPackColor(const GrafPort* port, uint32_t colour, uint32_t previous) {
    if (!port || !port->bitmap) return previous;
    switch (port->bitmap->bitsPerPixel) {
        case 24:
            return colour;
        case 16:
            return gwgxPack555(colour);
        case 8:
            return gwgxNearestIndex(colour);
        default:
            return previous;
    }
}

void gwgxRestartDash(GrafPort* port) {
    if (!port) return;
    port->dashSegment = 0;
    port->dashRemaining = 0;
    // dashIndex is range-checked before it indexes the table. A dash without segments leaves
    // dashRemaining at 0, and DashWalker then draws every pixel.
    if (port->dashTable && port->dashIndex >= 0 && port->dashIndex < kDashCount) {
        const DashEntry& entry = port->dashTable->entries[port->dashIndex];
        if (entry.segments && entry.count > 0) port->dashRemaining = entry.segments[0];
    }
}

void gwgxFreeDefinedDashes(DashTable* table) {
    if (!table) return;
    const DashTable builtin = builtinDashTable();
    for (int dash = 0; dash < kDashCount; ++dash) {
        DashEntry& entry = table->entries[dash];
        if (entry.segments && entry.segments != builtin.entries[dash].segments) graphicsFree(entry.segments);
        // Putting the built-in entry back drops the freed pointer, so a second call on the same
        // table frees nothing.
        entry = builtin.entries[dash];
    }
}

extern "C" {

void gwgxMoveTo(int32_t x, int32_t y) {
    GrafPort* port = current();
    if (!port) return;
    // Coordinates are cut to 16 bits: 40000 is stored as -25536.
    port->penLocation = Point{static_cast<int16_t>(x), static_cast<int16_t>(y)};
    gwgxRestartDash(port);
}

void gwgxMoveRel(int32_t dx, int32_t dy) {
    GrafPort* port = current();
    if (!port) return;
    port->penLocation.x = static_cast<int16_t>(port->penLocation.x + dx);
    port->penLocation.y = static_cast<int16_t>(port->penLocation.y + dy);
    gwgxRestartDash(port);
}

// Hiding and showing nest through a counter: after two hides it takes two shows to bring penHidden
// back to its earlier value.
void gwgxHidePen() {
    if (GrafPort* port = current()) --port->penHidden;
}

void gwgxShowPen() {
    if (GrafPort* port = current()) ++port->penHidden;
}

int32_t gwgxQueryX() { return current() ? current()->penLocation.x : 0; }

int32_t gwgxQueryY() { return current() ? current()->penLocation.y : 0; }

void gwgxQueryPosn(int32_t* x, int32_t* y) {
    const GrafPort* port = current();
    if (!port) return;
    if (x) *x = port->penLocation.x;
    if (y) *y = port->penLocation.y;
}

int32_t gwgxRasterOp(int32_t op) {
    GrafPort* port = current();
    if (!port) return 0;
    const int32_t previous = port->rasterOp;
    port->rasterOp = static_cast<int16_t>(op);
    return previous;
}

uint32_t gwgxPenColor(uint32_t colour) { return setPacked(&GrafPort::penColor, colour); }

uint32_t gwgxBackColor(uint32_t colour) { return setPacked(&GrafPort::backColor, colour); }

uint32_t gwgxPenMask(uint32_t colour) { return setPacked(&GrafPort::penMask, colour); }

uint32_t gwgxPenHighlight(uint32_t colour) { return setPacked(&GrafPort::penHighlight, colour); }

uint32_t gwgxGetPenMask() { return current() ? current()->penMask : 0; }

uint32_t gwgxGetPenHighlight() { return current() ? current()->penHighlight : 0; }

void gwgxPenSize(int32_t width, int32_t height) {
    GrafPort* port = current();
    if (!port) return;
    port->penWidth = static_cast<int16_t>(width);
    port->penHeight = static_cast<int16_t>(height);
}

void gwgxPenCap(int32_t cap) {
    if (GrafPort* port = current()) port->penCap = static_cast<uint16_t>(cap);
}

void gwgxPenDash(int32_t dash) {
    GrafPort* port = current();
    // A bad number leaves the index, the flag and the running dash state untouched.
    if (!port || dash < 0 || dash >= kDashCount) return;
    port->dashIndex = static_cast<int16_t>(dash);
    // Must follow the change of dashIndex, which gwgxRestartDash reads to find the first segment.
    gwgxRestartDash(port);
    if (dash > 0)
        port->penFlags |= kPenDashed;
    else
        port->penFlags &= static_cast<uint16_t>(~kPenDashed);
}

void gwgxDashStyle(int32_t style) {
    GrafPort* port = current();
    if (!port) return;
    if (style == 0) port->penFlags &= static_cast<uint16_t>(~kPenDashStyle1);
    if (style == 1) port->penFlags |= kPenDashStyle1;
}

// Leaves penLocation, penMask, penHighlight and backPattern as they are.
void gwgxPenNormal() {
    GrafPort* port = current();
    if (!port) return;
    port->backColor = 0;
    port->penColor = 255;  // stored as given, whatever the depth
    port->penWidth = port->penHeight = 0;
    port->penHidden = 0;
    port->rasterOp = 0;
    // Index 1 makes gwgxPatternIndexColor return penColor without a pattern lookup.
    port->penPattern = 1;
    port->penCap = 0;
    port->penFlags = 0;
    port->dashIndex = 0;
    gwgxRestartDash(port);
}

// The entry changes in the table itself, so the new dash shows in every port whose dashTable
// points there, as ports copied from the default port do.
void gwgxDefineDash(int32_t dash, const DashEntry* definition) {
    GrafPort* port = current();
    if (!port || !port->dashTable || dash < 1 || dash >= kDashCount) return;
    DashEntry& entry = port->dashTable->entries[dash];
    uint8_t* const previous = entry.segments;
    if (definition) {
        // An empty definition is ignored; only a null one restores the built-in dash.
        if (definition->count == 0 || !definition->segments) return;
        auto* copy = static_cast<uint8_t*>(graphicsAlloc(definition->count));
        // The entry has not been touched yet, so running out of memory keeps the old dash.
        if (!copy) return;
        std::memcpy(copy, definition->segments, definition->count);
        entry = DashEntry{definition->count, definition->extra, copy};
    } else {
        entry = builtinDashTable().entries[dash];
    }
    // Freed only after the copy is made, so a definition may point at the segments it replaces.
    // Restoring a dash that is already built-in frees nothing.
    if (previous && previous != entry.segments && !isBuiltinSegments(dash, previous)) graphicsFree(previous);
    // A port in the middle of this dash goes on within the new segments.
    if (port->dashIndex == dash && port->dashSegment >= entry.count) port->dashSegment = 0;
}

}  // extern "C"
