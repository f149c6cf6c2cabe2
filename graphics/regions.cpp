#include "graphics/regions.h"

#include <algorithm>
#include <cstring>

#include "frontend/graphics_bringup.h"
#include "graphics/ports.h"
#include "graphics/rects.h"

RegionState g_Regions{};

namespace {

constexpr Rect kZeroRect{0, 0, 0, 0};
// The combining operations widen their bounds from here.
constexpr Rect kGatherBounds{32767, 32767, 0, 0};

bool isEmpty(const Rect& r) { return r.left >= r.right || r.top >= r.bottom; }

bool equal(const Rect& a, const Rect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Rects that only touch do not meet.
bool meets(const Rect& a, const Rect& b) {
    return a.right > b.left && a.top < b.bottom && a.left < b.right && a.bottom > b.top;
}

Rect intersection(const Rect& a, const Rect& b) {
    if (!meets(a, b)) return kZeroRect;
    return Rect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

void widen(Rect& bounds, const Rect& r) {
    bounds.left = std::min(bounds.left, r.left);
    bounds.top = std::min(bounds.top, r.top);
    bounds.right = std::max(bounds.right, r.right);
    bounds.bottom = std::max(bounds.bottom, r.bottom);
}

// A growable array on the graphics heap; a failed growth is remembered and
// later pushes are dropped.
// A rect still to be cut and the first gathered rect that may cover it.
struct PendingRect {
    Rect rect;
    int32_t start;
};

template <typename T>
struct GrowArray {
    T* items = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;
    bool failed = false;

    GrowArray() = default;
    GrowArray(const GrowArray&) = delete;
    GrowArray& operator=(const GrowArray&) = delete;
    ~GrowArray() {
        if (items) gwgxGrafFree(items);
    }

    void push(const T& item) {
        if (failed) return;
        if (count == capacity) {
            const int64_t grown = std::max<int64_t>(64, int64_t(capacity) * 2);
            const int64_t bytes = grown * int64_t(sizeof(T));
            T* more = bytes <= INT32_MAX ? static_cast<T*>(gwgxGrafAlloc(static_cast<int32_t>(bytes))) : nullptr;
            if (!more) {
                failed = true;
                return;
            }
            if (count > 0) std::memcpy(more, items, size_t(count) * sizeof(T));
            if (items) gwgxGrafFree(items);
            items = more;
            capacity = static_cast<int32_t>(grown);
        }
        items[count++] = item;
    }
    T pop() { return items[--count]; }
};

// Sorted insertion into an array with room for one more rect: ascending top,
// then left; a rect that continues an element straight down extends it; a
// rect that covers the last element replaces it; a rect already held is
// dropped.
void insertSorted(Rect* a, int32_t& n, const Rect& r, Rect& bounds) {
    if (n == 0) {
        a[0] = r;
        n = 1;
        widen(bounds, r);
        return;
    }
    Rect& last = a[n - 1];
    if (last.top > r.top) {
        for (int32_t i = 0; i < n; ++i) {
            Rect& e = a[i];
            if (e.left == r.left && e.right == r.right && e.bottom == r.top) {
                e.bottom = r.bottom;
                widen(bounds, r);
                return;
            }
            if (e.top > r.top || (e.top == r.top && e.left > r.left)) {
                std::memmove(a + i + 1, a + i, size_t(n - i) * sizeof(Rect));
                a[i] = r;
                ++n;
                widen(bounds, r);
                return;
            }
            if (e.top == r.top && equal(e, r)) return;
        }
        a[n++] = r;
        widen(bounds, r);
        return;
    }
    if (last.left == r.left && last.right == r.right && last.bottom == r.top) {
        last.bottom = r.bottom;
        widen(bounds, r);
        return;
    }
    const Rect common = intersection(last, r);
    if (equal(common, last)) {
        last = r;
        widen(bounds, r);
        return;
    }
    if (equal(common, r)) return;
    a[n++] = r;
    widen(bounds, r);
}

bool growWork(RectWork& w) {
    const int64_t grown = std::max<int64_t>(64, int64_t(w.capacity) * 2);
    const int64_t bytes = grown * int64_t(sizeof(Rect));
    Rect* more = bytes <= INT32_MAX ? static_cast<Rect*>(gwgxGrafAlloc(static_cast<int32_t>(bytes))) : nullptr;
    if (!more) return false;
    if (w.count > 0) std::memcpy(more, w.rects, size_t(w.count) * sizeof(Rect));
    if (w.onHeap) gwgxGrafFree(w.rects);
    w.rects = more;
    w.capacity = static_cast<int32_t>(grown);
    w.onHeap = true;
    return true;
}

Region* allocRegion(int64_t rectBytes) {
    const int64_t size = int64_t(sizeof(Region)) + rectBytes;
    if (rectBytes < 0 || size > INT32_MAX) return nullptr;
    auto* region = static_cast<Region*>(gwgxGrafAlloc(static_cast<int32_t>(size)));
    if (!region) return nullptr;
    region->allocatedSize = region->size = static_cast<uint32_t>(size);
    return region;
}

// A region of the work's rects, or null when the work failed or memory runs out.
Region* regionFromWork(const RectWork& w) {
    if (w.failed) return nullptr;
    Region* region = allocRegion(int64_t(w.count) * int64_t(sizeof(Rect)));
    if (!region) return nullptr;
    region->kind = 1;
    region->bounds = w.bounds;
    region->first = gwgxRegionRects(region);
    region->last = region->first + w.count - 1;
    if (w.count > 0) std::memcpy(region->first, w.rects, size_t(w.count) * sizeof(Rect));
    return region;
}

Region* zeroRectRegion() { return gwgxGlobalRectRegion(&kZeroRect); }

Region* copyWithoutBounds(const Region* a) {
    Region* copy = gwgxDupRegion(a);
    if (copy) copy->bounds = kZeroRect;
    return copy;
}

// Adds the parts of piece that no rect gathered so far covers, so the union
// never holds overlapping rects. The gathered rects are sorted by top, so the
// search stops at the first one that starts below the part.
void addUncovered(RectWork& w, GrowArray<Rect>& parts, GrowArray<PendingRect>& stack, const Rect& piece) {
    if (isEmpty(piece) || w.failed) return;
    parts.count = 0;
    stack.count = 0;
    stack.push({piece, 0});
    while (stack.count > 0 && !stack.failed) {
        const auto [r, start] = stack.pop();
        int32_t hit = -1;
        for (int32_t i = start; i < w.count && w.rects[i].top < r.bottom; ++i) {
            if (meets(w.rects[i], r)) {
                hit = i;
                break;
            }
        }
        if (hit < 0) {
            parts.push(r);
            continue;
        }
        Rect split[4];
        gwgxSplitRect(&r, &w.rects[hit], split);
        for (int k = 3; k >= 0; --k)
            if (!isEmpty(split[k])) stack.push({split[k], hit + 1});
    }
    if (stack.failed || parts.failed) {
        w.failed = true;
        return;
    }
    for (int32_t i = 0; i < parts.count; ++i) gwgxRectWorkAdd(&w, parts.items[i]);
}

// The difference of one rect and the rects of b from index start on, added to
// output depth first; false when the rect meets none of them.
bool subtractRect(const Rect& rect, int32_t start, const Region* b, RectWork* output) {
    const int32_t n = gwgxRegionRectCount(b);
    auto firstHit = [&](const Rect& r, int32_t from) {
        for (int32_t i = from; i < n; ++i)
            if (meets(r, b->first[i])) return i;
        return int32_t(-1);
    };
    const int32_t hit = firstHit(rect, start);
    if (hit < 0) return false;
    GrowArray<PendingRect> stack;
    Rect split[4];
    gwgxSplitRect(&rect, &b->first[hit], split);
    for (int k = 3; k >= 0; --k)
        if (!isEmpty(split[k])) stack.push({split[k], hit});
    while (stack.count > 0 && !stack.failed) {
        const auto [r, from] = stack.pop();
        const int32_t next = firstHit(r, from);
        if (next < 0) {
            gwgxRectWorkAdd(output, r);
            continue;
        }
        gwgxSplitRect(&r, &b->first[next], split);
        for (int k = 3; k >= 0; --k)
            if (!isEmpty(split[k])) stack.push({split[k], next});
    }
    if (stack.failed) output->failed = true;
    return true;
}

}  // namespace

void resetRegionState() {
    if (RectList* list = g_Regions.openRegionList) {
        for (RectNode* node = list->first; node;) {
            RectNode* next = node->next;
            gwgxGrafFree(node);
            node = next;
        }
        gwgxGrafFree(list);
    }
    g_Regions = RegionState{};
}

RectWork gwgxRectWorkStart() {
    RectWork w{};
    w.bounds = kGatherBounds;
    if (g_Graphics.rectPool && g_Graphics.rectPoolCapacity > 0) {
        w.rects = g_Graphics.rectPool;
        w.capacity = g_Graphics.rectPoolCapacity;
    }
    return w;
}

void gwgxRectWorkFree(RectWork* work) {
    if (!work) return;
    if (work->onHeap && work->rects) gwgxGrafFree(work->rects);
    work->rects = nullptr;
    work->count = work->capacity = 0;
    work->onHeap = false;
}

void gwgxRectWorkAdd(RectWork* work, const Rect& rect) {
    if (!work || work->failed) return;
    if (work->count >= work->capacity && !growWork(*work)) {
        work->failed = true;
        return;
    }
    insertSorted(work->rects, work->count, rect, work->bounds);
}

int32_t gwgxRegionHoldsPoint(const Region* region, int32_t x, int32_t y) {
    if (!region || gwgxEmptyRect(&region->bounds)) return 0;
    auto holds = [x, y](const Rect& r) { return r.left <= x && x < r.right && r.top <= y && y < r.bottom; };
    if (!holds(region->bounds)) return 0;
    const int32_t n = gwgxRegionRectCount(region);
    for (int32_t i = 0; i < n; ++i)
        if (holds(region->first[i])) return 1;
    return 0;
}

extern "C" {

Region* gwgxCreateRegion(int32_t n) {
    if (n < 0) return nullptr;
    Region* region = allocRegion(n);
    if (!region) return nullptr;
    // No rect in use: first is the rect area and last the slot before it.
    region->first = gwgxRegionRects(region);
    region->last = region->first - 1;
    return region;
}

Region* gwgxGlobalRectRegion(const Rect* rect) {
    if (!rect) return nullptr;
    Region* region = allocRegion(sizeof(Rect));
    if (!region) return nullptr;
    region->kind = 1;
    region->bounds = *rect;
    region->first = region->last = gwgxRegionRects(region);
    *region->first = *rect;
    return region;
}

Region* gwgxRectRegion(const Rect* rect) {
    if (!rect) return nullptr;
    Rect global = *rect;
    if (const GrafPort* port = g_Graphics.currentPort) global = gwgxLocalToBitmapRect(*port, global);
    return gwgxGlobalRectRegion(&global);
}

Region* gwgxRectListToRegion(int32_t count, const Rect* rects) {
    if (!rects || count <= 0) return nullptr;
    Region* region = allocRegion(int64_t(count) * int64_t(sizeof(Rect)));
    if (!region) return nullptr;
    region->kind = 1;
    region->bounds = kZeroRect;
    region->first = gwgxRegionRects(region);
    region->last = region->first + count - 1;
    const GrafPort* port = g_Graphics.currentPort;
    for (int32_t i = 0; i < count; ++i) {
        region->first[i] = port ? gwgxLocalToBitmapRect(*port, rects[i]) : rects[i];
        widen(region->bounds, region->first[i]);
    }
    return region;
}

Region* gwgxDupRegion(const Region* region) {
    gwgxTrace("DupRegion Called (%X)", region);
    if (!region || region->allocatedSize < sizeof(Region)) return nullptr;
    auto* copy =
        static_cast<Region*>(gwgxGrafAlloc(static_cast<int32_t>(std::min<uint32_t>(region->allocatedSize, INT32_MAX))));
    if (!copy) return nullptr;
    std::memcpy(copy, region, region->allocatedSize);
    // The rect pointers move with the block.
    auto rebase = [&](Rect* p) -> Rect* {
        if (!p) return nullptr;
        const ptrdiff_t offset = reinterpret_cast<const char*>(p) - reinterpret_cast<const char*>(region);
        return reinterpret_cast<Rect*>(reinterpret_cast<char*>(copy) + offset);
    };
    copy->first = rebase(region->first);
    copy->last = rebase(region->last);
    return copy;
}

int32_t gwgxEmptyRegion(const Region* region) { return !region || isEmpty(region->bounds); }

void gwgxNullRegion(Region* region) {
    gwgxTrace("NullRegion Called (%X)", region);
    if (region) region->bounds = kZeroRect;
}

void gwgxOffsetRegion(Region* region, int32_t dx, int32_t dy) {
    gwgxTrace("OffsetRegion Called (%X) (%d,%d)", region, dx, dy);
    if (!region) return;
    gwgxOffsetRect(&region->bounds, dx, dy);
    const int32_t n = gwgxRegionRectCount(region);
    for (int32_t i = 0; i < n; ++i) gwgxOffsetRect(&region->first[i], dx, dy);
}

int32_t gwgxPtInRegion(uint32_t point, const Region* region, int32_t width, int32_t height) {
    if (!region) return 0;
    const Point p = gwgxUnpackPoint(point);
    Point box = gwgxBoxTopLeft(p, width, height);
    if (const GrafPort* port = g_Graphics.currentPort) box = gwgxLocalToBitmap(*port, box.x, box.y);
    if (!gwgxBoxMeetsRect(box, width, height, region->bounds)) return 0;
    const int32_t n = gwgxRegionRectCount(region);
    for (int32_t i = 0; i < n; ++i)
        if (gwgxBoxMeetsRect(box, width, height, region->first[i])) return 1;
    return 0;
}

int32_t gwgxRectInRegion(const Rect* rect, const Region* region) {
    gwgxTrace("RectInRegion Called (%X) (%X)", rect, region);
    if (!rect || !region) return 0;
    Rect query = *rect;
    if (const GrafPort* port = g_Graphics.currentPort) query = gwgxLocalToBitmapRect(*port, query);
    if (!meets(query, region->bounds)) return 0;
    const int32_t n = gwgxRegionRectCount(region);
    for (int32_t i = 0; i < n; ++i) {
        const Rect& r = region->first[i];
        if (r.top > query.bottom) return 0;
        if (meets(r, query)) return 1;
    }
    return 0;
}

Region* gwgxUnionRegion(const Region* a, const Region* b) {
    gwgxTrace("UnionRegion Called (%X) (%X)", a, b);
    if (!a || !b) return nullptr;
    RectWork w = gwgxRectWorkStart();
    GrowArray<Rect> parts;
    GrowArray<PendingRect> stack;
    auto add = [&](const Rect& r) { addUncovered(w, parts, stack, r); };
    const int32_t na = gwgxRegionRectCount(a), nb = gwgxRegionRectCount(b);
    if (!meets(a->bounds, b->bounds)) {
        for (int32_t i = 0; i < na; ++i) add(a->first[i]);
        for (int32_t j = 0; j < nb; ++j) add(b->first[j]);
    } else {
        // Whether each input rect is known to lie in what was gathered: a
        // piece within such a rect would add nothing, so it is not looked at.
        GrowArray<uint8_t> bCovered;
        for (int32_t j = 0; j < nb; ++j) bCovered.push(0);
        if (bCovered.failed) w.failed = true;
        int32_t uncoveredB = nb;
        auto coverB = [&](uint8_t& flag) {
            if (!flag) --uncoveredB;
            flag = 1;
        };
        for (int32_t i = 0; i < na && !w.failed; ++i) {
            const Rect& ra = a->first[i];
            bool addedA = false, aCovered = false;
            // Once ra and every rect of b lie in the result, no pair adds anything.
            for (int32_t j = 0; j < nb && !(aCovered && uncoveredB == 0); ++j) {
                const Rect& rb = b->first[j];
                uint8_t& rbCovered = bCovered.items[j];
                if (!meets(ra, rb)) {
                    if (!addedA && !aCovered) add(ra);
                    addedA = aCovered = true;
                    if (!rbCovered) add(rb);
                    coverB(rbCovered);
                    continue;
                }
                const bool upperInB = rb.top < ra.top, lowerInB = ra.bottom < rb.bottom;
                if (upperInB ? !rbCovered : !aCovered)
                    add(upperInB ? Rect{rb.left, rb.top, rb.right, ra.top} : Rect{ra.left, ra.top, ra.right, rb.top});
                if (!aCovered || !rbCovered)
                    add(Rect{std::min(ra.left, rb.left), std::max(ra.top, rb.top), std::max(ra.right, rb.right),
                             std::min(ra.bottom, rb.bottom)});
                if (lowerInB ? !rbCovered : !aCovered)
                    add(lowerInB ? Rect{rb.left, ra.bottom, rb.right, rb.bottom}
                                 : Rect{ra.left, rb.bottom, ra.right, ra.bottom});
                // The three pieces cover both rects.
                aCovered = true;
                coverB(rbCovered);
            }
        }
    }
    Region* result = w.failed ? nullptr : w.count == 0 ? zeroRectRegion() : regionFromWork(w);
    gwgxRectWorkFree(&w);
    return result;
}

Region* gwgxIntersectRegion(const Region* a, const Region* b) {
    gwgxTrace("IntersectRegion Called (%X) (%X)", a, b);
    if (!a || !b) return nullptr;
    if (isEmpty(a->bounds)) return gwgxDupRegion(a);
    if (isEmpty(b->bounds)) return gwgxDupRegion(b);
    if (!meets(a->bounds, b->bounds)) return copyWithoutBounds(a);
    RectWork w = gwgxRectWorkStart();
    const int32_t na = gwgxRegionRectCount(a), nb = gwgxRegionRectCount(b);
    for (int32_t i = 0; i < na && !w.failed; ++i) {
        for (int32_t j = 0; j < nb; ++j) {
            const Rect common = intersection(a->first[i], b->first[j]);
            if (!isEmpty(common)) gwgxRectWorkAdd(&w, common);
        }
    }
    Region* result = w.failed ? nullptr : w.count == 0 ? copyWithoutBounds(a) : regionFromWork(w);
    gwgxRectWorkFree(&w);
    return result;
}

Region* gwgxSubtractRegion(const Region* a, const Region* b) {
    if (!a || !b || !a->first) return nullptr;
    RectWork w = gwgxRectWorkStart();
    const int32_t na = gwgxRegionRectCount(a);
    for (int32_t i = 0; i < na && !w.failed; ++i) {
        const Rect& ra = a->first[i];
        if (!subtractRect(ra, 0, b, &w) && !isEmpty(ra)) gwgxRectWorkAdd(&w, ra);
    }
    Region* result = w.failed ? nullptr : w.count == 0 ? zeroRectRegion() : regionFromWork(w);
    gwgxRectWorkFree(&w);
    return result;
}

void gwgxOpenRegion() {
    if (g_Regions.openRegionList) return;
    g_Regions.openRegionList = gwgxNewRectList();
}

int32_t gwgxRecordRect(const Rect* rect) {
    RectList* list = g_Regions.openRegionList;
    if (!list || !rect) return 0;
    auto* node = static_cast<RectNode*>(gwgxGrafAlloc(sizeof(RectNode)));
    if (!node) return 0;
    node->rect = *rect;
    if (list->last)
        list->last->next = node;
    else
        list->first = node;
    list->last = node;
    ++list->count;
    return 1;
}

Region* gwgxCloseRegion() {
    gwgxTrace("CloseRegion Called");
    RectList* list = g_Regions.openRegionList;
    if (!list) return nullptr;
    g_Regions.openRegionList = nullptr;
    const int32_t recorded = static_cast<int32_t>(list->count);
    Rect* array = nullptr;
    int32_t count = 0;
    gwgxRectListToArray(list, &array, &count);
    if (count > 0) {
        Region* region = gwgxRectListToRegion(count, array);
        gwgxGrafFree(array);
        return region;
    }
    if (recorded > 0) return nullptr;  // the rects could not be gathered
    // Nothing recorded: an empty rect at the port's local origin.
    Rect origin = kZeroRect;
    if (const GrafPort* port = g_Graphics.currentPort) {
        const Point p = gwgxLocalToBitmap(*port, port->portRect.left, port->portRect.top);
        origin = Rect{p.x, p.y, p.x, p.y};
    }
    return gwgxGlobalRectRegion(&origin);
}

int32_t gwgxRegionAddRect(Region* region, const Rect* rect) {
    if (!region || !rect || !region->first || !region->last) return 0;
    Rect* slot = region->last + 1;
    const char* end = reinterpret_cast<const char*>(region) + region->allocatedSize;
    if (slot < region->first || reinterpret_cast<const char*>(slot + 1) > end) return 0;
    *slot = *rect;
    region->last = slot;
    widen(region->bounds, *rect);
    return 1;
}

RectList* gwgxNewRectList() { return static_cast<RectList*>(gwgxGrafAlloc(sizeof(RectList))); }

int32_t gwgxRectListAdd(RectList* list, const Rect* rect) {
    if (!list || !rect) return 0;
    const Rect& r = *rect;
    auto link = [&](RectNode* after) -> int32_t {
        auto* node = static_cast<RectNode*>(gwgxGrafAlloc(sizeof(RectNode)));
        if (!node) return 0;
        node->rect = r;
        if (after) {
            node->next = after->next;
            after->next = node;
        } else {
            node->next = list->first;
            list->first = node;
        }
        if (!node->next) list->last = node;
        ++list->count;
        return 1;
    };
    if (!list->first) return link(nullptr);
    Rect& last = list->last->rect;
    if (last.top > r.top) {
        RectNode* previous = nullptr;
        for (RectNode* node = list->first; node; previous = node, node = node->next) {
            Rect& e = node->rect;
            if (e.left == r.left && e.right == r.right && e.bottom == r.top) {
                e.bottom = r.bottom;
                return 1;
            }
            if (e.top > r.top || (e.top == r.top && e.left > r.left)) return link(previous);
            if (e.top == r.top && equal(e, r)) return 1;
        }
        return link(list->last);
    }
    if (last.left == r.left && last.right == r.right && last.bottom == r.top) {
        last.bottom = r.bottom;
        return 1;
    }
    const Rect common = intersection(last, r);
    if (equal(common, last)) {
        last = r;
        return 1;
    }
    if (equal(common, r)) return 1;
    return link(list->last);
}

void gwgxRectListToArray(RectList* list, Rect** array, int32_t* count) {
    if (!list) {
        if (array) *array = nullptr;
        if (count) *count = 0;
        return;
    }
    const int32_t n = static_cast<int32_t>(std::min<uint32_t>(list->count, INT32_MAX / sizeof(Rect)));
    Rect* rects = n > 0 ? static_cast<Rect*>(gwgxGrafAlloc(n * int32_t(sizeof(Rect)))) : nullptr;
    int32_t i = 0;
    for (RectNode* node = list->first; node;) {
        if (rects && i < n) rects[i++] = node->rect;
        RectNode* next = node->next;
        gwgxGrafFree(node);
        node = next;
    }
    gwgxGrafFree(list);
    if (count) *count = rects ? i : 0;
    if (rects && array) *array = rects;
    if (rects && !array) gwgxGrafFree(rects);
}

int32_t gwgxRectArrayAdd(Rect* array, const Rect* rect, int32_t* count, Rect* bounds) {
    if (!array || !rect || !count || !bounds || *count < 0) return 0;
    insertSorted(array, *count, *rect, *bounds);
    return 1;
}

void gwgxSplitRect(const Rect* a, const Rect* b, Rect* out) {
    if (!a || !b || !out) return;
    const int16_t mb = std::min(a->bottom, b->bottom);
    if (a->top > b->top) {
        out[0] = Rect{a->left, a->top, b->left, mb};
        out[1] = Rect{b->right, a->top, a->right, mb};
        out[2] = Rect{a->left, mb, a->right, a->bottom};
        out[3] = kZeroRect;
    } else {
        out[0] = Rect{a->left, a->top, a->right, b->top};
        out[1] = Rect{a->left, b->top, b->left, mb};
        out[2] = Rect{b->right, b->top, a->right, mb};
        out[3] = Rect{a->left, b->bottom, a->right, a->bottom};
    }
}

int32_t gwgxSubtractRectFromRegion(const Rect* rect, const Rect* start, const Region* b, RectWork* output) {
    if (!rect || !b || !output) return 0;
    const int32_t n = gwgxRegionRectCount(b);
    if (!start || start < b->first || start - b->first >= n) return 0;
    return subtractRect(*rect, static_cast<int32_t>(start - b->first), b, output) ? 1 : 0;
}

}  // extern "C"
