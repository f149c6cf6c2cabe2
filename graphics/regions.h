#pragma once
// Regions: areas of a bitmap held as lists of rects in bitmap coordinates.
// A region is one heap block (graphicsAlloc), its header followed by the
// rects; its owner frees it with graphicsFree.
#include <cstdint>

#include "graphics/graphics_types.h"
#include "graphics/kernel_seam.h"

// A recording list of rects: each node its own allocation.
struct RectNode {
    Rect rect;
    RectNode* next;
};

struct RectList {
    uint32_t count;
    RectNode* first;
    RectNode* last;
};

// The work array the combining operations gather their rects in: the shared
// rect pool at first, a heap array once it runs out of room.
struct RectWork {
    Rect* rects;
    int32_t count;
    int32_t capacity;
    Rect bounds;
    bool onHeap;  // rects is this work's own heap block
    bool failed;  // the array could not grow; the result is dropped
};

// The process-wide recording (at most one open).
struct RegionState {
    RectList* openRegionList;
};

extern RegionState g_Regions;

// Frees an open recording.
void resetRegionState();

extern "C" {

// A zeroed region with room for n bytes of rects and none in use; null for a
// negative n or when memory runs out.
Region* gwgxCreateRegion(int32_t n);
// One-rect regions: from a rect in bitmap coordinates, or a local rect of the
// current port.
Region* gwgxGlobalRectRegion(const Rect* rect);
Region* gwgxRectRegion(const Rect* rect);
// The local rects, converted to bitmap coordinates, in the order given.
Region* gwgxRectListToRegion(int32_t count, const Rect* rects);
Region* gwgxDupRegion(const Region* region);
// 1 for null or a region whose bounds are empty.
int32_t gwgxEmptyRegion(const Region* region);
// Empties the bounds; the rects stay.
void gwgxNullRegion(Region* region);
void gwgxOffsetRegion(Region* region, int32_t dx, int32_t dy);
// 1 when the width x height box around the local point (see gwgxPtInRect),
// taken to bitmap coordinates of the current port, meets the region's bounds
// and then one of its rects; 0 for a null region.
int32_t gwgxPtInRegion(uint32_t point, const Region* region, int32_t width, int32_t height);
// 1 when the local rect meets a rect of the region (rects sorted by top).
int32_t gwgxRectInRegion(const Rect* rect, const Region* region);
// New regions; the inputs stay as they are.
Region* gwgxUnionRegion(const Region* a, const Region* b);
Region* gwgxIntersectRegion(const Region* a, const Region* b);
Region* gwgxSubtractRegion(const Region* a, const Region* b);
// Recording: while open, the rect operations record their rects instead of
// drawing.
void gwgxOpenRegion();
int32_t gwgxRecordRect(const Rect* rect);
Region* gwgxCloseRegion();
// Stores the rect after the region's last rect while the block has room for
// it; 1 when stored, 0 for null arguments or a full region.
int32_t gwgxRegionAddRect(Region* region, const Rect* rect);
RectList* gwgxNewRectList();
// Sorted insertion into a list; 0 when a node can't be allocated.
int32_t gwgxRectListAdd(RectList* list, const Rect* rect);
// Moves the list's rects into one new array and frees the list.
void gwgxRectListToArray(RectList* list, Rect** array, int32_t* count);
// Sorted insertion into a caller's array, which must have room for one more
// rect; count and bounds are updated.
int32_t gwgxRectArrayAdd(Rect* array, const Rect* rect, int32_t* count, Rect* bounds);
// The parts of a outside b, for intersecting rects: four rects, empty ones to
// be skipped.
void gwgxSplitRect(const Rect* a, const Rect* b, Rect* out);
// Adds to output the parts of rect that no rect of b from start on covers;
// 0 when rect meets none of them (nothing is added then).
int32_t gwgxSubtractRectFromRegion(const Rect* rect, const Rect* start, const Region* b, RectWork* output);

}  // extern "C"

// 1 when the point, in bitmap coordinates, lies in one of the region's rects;
// a region with empty bounds holds no point.
int32_t gwgxRegionHoldsPoint(const Region* region, int32_t x, int32_t y);

// The rects of a region, first to last; empty when it has none.
inline int32_t gwgxRegionRectCount(const Region* region) {
    if (!region || !region->first || !region->last || region->last < region->first) return 0;
    return static_cast<int32_t>(region->last - region->first) + 1;
}

// A work array over the rect pool (or the heap when the pool is missing);
// release with gwgxRectWorkFree.
RectWork gwgxRectWorkStart();
void gwgxRectWorkFree(RectWork* work);
// Sorted insertion that grows the array when it is full.
void gwgxRectWorkAdd(RectWork* work, const Rect& rect);
