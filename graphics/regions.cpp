#include "graphics/regions.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "graphics/kernel_seam.h"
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

// A rect still to be cut and the first cutting rect that may meet it.
struct PendingRect {
    Rect rect;
    int32_t from;
};

// A heap array that keeps its room from one operation to the next.
template <typename T>
struct ScratchArray {
    T* items = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;

    // Room for n items; the items held stay.
    bool reserve(int64_t n) {
        if (n <= capacity) return true;
        const int64_t grown = std::max<int64_t>({64, n, int64_t(capacity) * 2});
        const int64_t bytes = grown * int64_t(sizeof(T));
        T* more = bytes <= INT32_MAX ? static_cast<T*>(graphicsAlloc(static_cast<int32_t>(bytes))) : nullptr;
        if (!more) return false;
        if (count > 0) std::memcpy(more, items, size_t(count) * sizeof(T));
        if (items) graphicsFree(items);
        items = more;
        capacity = static_cast<int32_t>(grown);
        return true;
    }
    bool push(const T& item) {
        if (count == capacity && !reserve(int64_t(count) + 1)) return false;
        items[count++] = item;
        return true;
    }
    void release() {
        if (items) graphicsFree(items);
        *this = ScratchArray{};
    }
};

// Gathered rects counted by a hash of (left, right, bottom). A zero count
// proves that no gathered rect ends in the same columns where a new rect
// starts, so the sorted insertion need not look for one to extend. Counts
// carry the number of the operation they belong to, so none is ever cleared.
constexpr int kKeyBits = 10;

struct KeyCount {
    uint32_t operation;
    int32_t count;
};

uint32_t keySlot(int16_t left, int16_t right, int16_t bottom) {
    const uint64_t key = uint64_t(uint16_t(left)) | uint64_t(uint16_t(right)) << 16 | uint64_t(uint16_t(bottom)) << 32;
    return uint32_t((key * 0x9E3779B97F4A7C15ull) >> (64 - kKeyBits));
}

// Room the combining operations reuse, so that a call allocates nothing but
// its result while the rect pool holds its work.
struct RegionScratch {
    ScratchArray<Rect> cutters;
    ScratchArray<PendingRect> pending;
    ScratchArray<int16_t> tops;   // of the gathered rects
    ScratchArray<int16_t> reach;  // the gathered rects' running bottoms
    ScratchArray<int16_t> inputReach;
    ScratchArray<uint8_t> covered;
    KeyCount keys[1 << kKeyBits];
    uint32_t operation;
};

RegionScratch g_Scratch{};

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
    Rect* more = bytes <= INT32_MAX ? static_cast<Rect*>(graphicsAlloc(static_cast<int32_t>(bytes))) : nullptr;
    if (!more) return false;
    if (w.count > 0) std::memcpy(more, w.rects, size_t(w.count) * sizeof(Rect));
    if (w.onHeap) graphicsFree(w.rects);
    w.rects = more;
    w.capacity = static_cast<int32_t>(grown);
    w.onHeap = true;
    return true;
}

Region* allocRegion(int64_t rectBytes) {
    const int64_t size = int64_t(sizeof(Region)) + rectBytes;
    if (rectBytes < 0 || size > INT32_MAX) return nullptr;
    auto* region = static_cast<Region*>(graphicsAlloc(static_cast<int32_t>(size)));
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

// The first index of [0, n) whose value is above y, for values that ascend.
int32_t firstAbove(const int16_t* values, int32_t n, int32_t y) {
    int32_t low = 0, high = n;
    while (low < high) {
        const int32_t middle = (low + high) >> 1;
        if (values[middle] > y)
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

// Calls visit(i) for every rect i of [begin, end) that meets r, in order,
// until visit returns false.
template <typename Visit>
void forEachMeetingIn(const Rect* rects, int32_t begin, int32_t end, const Rect& r, Visit&& visit) {
    int32_t i = begin;
#if defined(__SSE2__)
    // Two rects at a time: with right and bottom complemented, a rect meets r
    // when each of its four values is less than the matching limit.
    const __m128i flip = _mm_set_epi16(-1, -1, 0, 0, -1, -1, 0, 0);
    const auto notTop = int16_t(~r.top), notLeft = int16_t(~r.left);
    const __m128i limit = _mm_set_epi16(notTop, notLeft, r.bottom, r.right, notTop, notLeft, r.bottom, r.right);
    for (; i + 2 <= end; i += 2) {
        const __m128i pair = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(rects + i)), flip);
        const int lanes = _mm_movemask_epi8(_mm_cmplt_epi16(pair, limit));
        // Few rects meet, so this is rarely taken.
        if (((lanes & 0xFF) == 0xFF) | ((lanes >> 8) == 0xFF)) {
            if ((lanes & 0xFF) == 0xFF && !visit(i)) return;
            if ((lanes >> 8) == 0xFF && !visit(i + 1)) return;
        }
    }
#endif
    for (; i < end; ++i)
        if (meets(rects[i], r) && !visit(i)) return;
}

// Copies the rects of [begin, end) that meet r to out, which has room for
// all of them, in order; returns how many.
int32_t collectMeeting(const Rect* rects, int32_t begin, int32_t end, const Rect& r, Rect* out) {
    int32_t n = 0;
    forEachMeetingIn(rects, begin, end, r, [&](int32_t i) {
        out[n++] = rects[i];
        return true;
    });
    return n;
}

// An input's rects and, when they come sorted by top, their running
// bottoms: the rects that meet a band of rows then lie in one stretch, found
// by two halvings instead of a walk over all of them.
class InputRects {
public:
    bool start(const Rect* rects, int32_t count) {
        rects_ = rects;
        count_ = count;
        sorted_ = true;
        for (int32_t i = 1; i < count && sorted_; ++i) sorted_ = rects[i - 1].top <= rects[i].top;
        if (!sorted_) return true;
        ScratchArray<int16_t>& reach = g_Scratch.inputReach;
        if (!reach.reserve(count)) return false;
        reach_ = reach.items;
        int16_t running = INT16_MIN;
        for (int32_t i = 0; i < count; ++i) reach_[i] = running = std::max(running, rects[i].bottom);
        return true;
    }

    bool sorted() const { return sorted_; }

    // Calls visit(i) for every rect i that meets r, in order, until visit returns false.
    template <typename Visit>
    void forEachMeeting(const Rect& r, Visit&& visit) const {
        if (!sorted_) {
            forEachMeetingIn(rects_, 0, count_, r, visit);
            return;
        }
        const int32_t begin = firstAbove(reach_, count_, r.top);
        int32_t low = begin, high = count_;
        while (low < high) {
            const int32_t middle = (low + high) >> 1;
            if (rects_[middle].top >= r.bottom)
                high = middle;
            else
                low = middle + 1;
        }
        forEachMeetingIn(rects_, begin, low, r, visit);
    }

private:
    const Rect* rects_ = nullptr;
    int32_t count_ = 0;
    bool sorted_ = false;
    int16_t* reach_ = nullptr;
};

// The result of one combining operation as the sorted insertion builds it,
// with the tops and running bottoms of the rects gathered so far: where a
// rect goes, the rect it would extend and the rects a piece may meet are
// found by halving instead of a walk from the first rect.
class Gather {
public:
    Gather() : work_(gwgxRectWorkStart()) {
        operation_ = ++g_Scratch.operation;
        if (!reserveColumns(work_.capacity)) work_.failed = true;
    }
    ~Gather() { gwgxRectWorkFree(&work_); }
    Gather(const Gather&) = delete;
    Gather& operator=(const Gather&) = delete;

    bool failed() const { return work_.failed; }
    void fail() { work_.failed = true; }
    const Rect* rects() const { return work_.rects; }
    int32_t count() const { return work_.count; }
    const RectWork& work() const { return work_; }

    // Every gathered rect that meets rows top..bottom lies in [begin, end).
    int32_t beginFor(int32_t top) const { return indexed_ ? firstAbove(g_Scratch.reach.items, work_.count, top) : 0; }
    int32_t endFor(int32_t bottom) const {
        return indexed_ ? firstAbove(g_Scratch.tops.items, work_.count, bottom - 1) : work_.count;
    }

    // The sorted insertion: ascending top, then left; a rect that continues
    // one straight down extends it; a rect that covers the last replaces it;
    // a rect already held is dropped. While few rects are held it walks them.
    void add(const Rect& r) {
        RectWork& w = work_;
        if (w.failed) return;
        if (w.count >= w.capacity && !grow()) {
            w.failed = true;
            return;
        }
        if (!indexed_) {
            insertSorted(w.rects, w.count, r, w.bounds);
            if (w.count > kWalked) startIndex();
            return;
        }
        Rect* a = w.rects;
        const int32_t n = w.count;
        if (n == 0) {
            store(0, r);
            return;
        }
        Rect& last = a[n - 1];
        if (last.top > r.top) {
            // Walked from the first rect, a rect to extend (it ends where r
            // starts, so it starts above r) comes before every rect of r's top.
            const int16_t* tops = g_Scratch.tops.items;
            const int32_t sameTop = firstAbove(tops, n, r.top - 1);
            if (keyCount(r.left, r.right, r.top) > 0)
                for (int32_t k = firstAbove(g_Scratch.reach.items, sameTop, r.top - 1); k < sameTop; ++k)
                    if (a[k].left == r.left && a[k].right == r.right && a[k].bottom == r.top) {
                        extend(k, r);
                        return;
                    }
            // The last rect starts below r, so this stops before the end.
            int32_t i = sameTop;
            for (; a[i].top == r.top && a[i].left <= r.left; ++i)
                if (equal(a[i], r)) return;
            store(i, r);
            return;
        }
        if (last.left == r.left && last.right == r.right && last.bottom == r.top) {
            extend(n - 1, r);
            return;
        }
        const Rect common = intersection(last, r);
        if (equal(common, last)) {
            // r covers the last rect: the same top, a bottom as low or lower.
            keyCount(last.left, last.right, last.bottom) -= 1;
            last = r;
            keyCount(last.left, last.right, last.bottom) += 1;
            widen(w.bounds, r);
            raiseReach(n - 1, r.bottom);
            return;
        }
        if (equal(common, r)) return;
        store(n, r);
    }

private:
    int32_t& keyCount(int16_t left, int16_t right, int16_t bottom) {
        KeyCount& slot = g_Scratch.keys[keySlot(left, right, bottom)];
        if (slot.operation != operation_) slot = KeyCount{operation_, 0};
        return slot.count;
    }

    static constexpr int32_t kWalked = 24;

    // The tops, running bottoms and key counts of the rects held so far.
    void startIndex() {
        int16_t* tops = g_Scratch.tops.items;
        int16_t* reach = g_Scratch.reach.items;
        for (int32_t i = 0; i < work_.count; ++i) {
            const Rect& r = work_.rects[i];
            tops[i] = r.top;
            reach[i] = i > 0 ? std::max(reach[i - 1], r.bottom) : r.bottom;
            keyCount(r.left, r.right, r.bottom) += 1;
        }
        indexed_ = true;
    }

    bool reserveColumns(int32_t capacity) {
        return g_Scratch.tops.reserve(capacity) && g_Scratch.reach.reserve(capacity);
    }

    bool grow() { return growWork(work_) && reserveColumns(work_.capacity); }

    // The running bottoms from i on, once rect i reaches bottom.
    void raiseReach(int32_t i, int16_t bottom) {
        int16_t* reach = g_Scratch.reach.items;
        reach[i] = i > 0 ? std::max(reach[i - 1], bottom) : bottom;
        for (int32_t k = i + 1; k < work_.count && reach[k] < bottom; ++k) reach[k] = bottom;
    }

    void store(int32_t at, const Rect& r) {
        RectWork& w = work_;
        int16_t* tops = g_Scratch.tops.items;
        int16_t* reach = g_Scratch.reach.items;
        const int32_t moved = w.count - at;
        if (moved > 0) {
            std::memmove(w.rects + at + 1, w.rects + at, size_t(moved) * sizeof(Rect));
            std::memmove(tops + at + 1, tops + at, size_t(moved) * sizeof(int16_t));
            std::memmove(reach + at + 1, reach + at, size_t(moved) * sizeof(int16_t));
        }
        w.rects[at] = r;
        tops[at] = r.top;
        ++w.count;
        keyCount(r.left, r.right, r.bottom) += 1;
        widen(w.bounds, r);
        raiseReach(at, r.bottom);
    }

    void extend(int32_t i, const Rect& r) {
        Rect& e = work_.rects[i];
        keyCount(e.left, e.right, e.bottom) -= 1;
        e.bottom = r.bottom;
        keyCount(e.left, e.right, e.bottom) += 1;
        widen(work_.bounds, r);
        raiseReach(i, e.bottom);
    }

    RectWork work_;
    uint32_t operation_ = 0;
    bool indexed_ = false;
};

// The parts of a outside b, for intersecting rects (see gwgxSplitRect).
void splitRect(const Rect& a, const Rect& b, Rect* out) {
    const int16_t mb = std::min(a.bottom, b.bottom);
    if (a.top > b.top) {
        out[0] = Rect{a.left, a.top, b.left, mb};
        out[1] = Rect{b.right, a.top, a.right, mb};
        out[2] = Rect{a.left, mb, a.right, a.bottom};
        out[3] = kZeroRect;
    } else {
        out[0] = Rect{a.left, a.top, a.right, b.top};
        out[1] = Rect{a.left, b.top, b.left, mb};
        out[2] = Rect{b.right, b.top, a.right, mb};
        out[3] = Rect{a.left, b.bottom, a.right, a.bottom};
    }
}

// Cuts rect at the first cutter that meets it and goes on with each of the
// pieces in turn, depth first; every part that no cutter meets goes to keep.
// A piece never meets the cutter it was cut from, so its search starts past
// it; with the cutters sorted by top it ends at the first one that starts
// below the piece. False when memory runs out.
template <typename Keep>
bool cutAway(const Rect& rect, const Rect* cutters, int32_t count, bool sortedByTop, Keep&& keep) {
    ScratchArray<PendingRect>& pending = g_Scratch.pending;
    pending.count = 0;
    if (!pending.push({rect, 0})) return false;
    while (pending.count > 0) {
        const PendingRect p = pending.items[--pending.count];
        int32_t hit = p.from;
        bool cut = false;
        for (; hit < count && !(sortedByTop && cutters[hit].top >= p.rect.bottom); ++hit)
            if (meets(cutters[hit], p.rect)) {
                cut = true;
                break;
            }
        if (!cut) {
            keep(p.rect);
            continue;
        }
        Rect split[4];
        splitRect(p.rect, cutters[hit], split);
        if (!pending.reserve(int64_t(pending.count) + 4)) return false;
        for (int k = 3; k >= 0; --k)
            if (!isEmpty(split[k])) pending.items[pending.count++] = {split[k], hit + 1};
    }
    return true;
}

// Adds the parts of piece that no rect gathered so far covers, so the union
// never holds overlapping rects.
void addUncovered(Gather& g, const Rect& piece) {
    if (isEmpty(piece) || g.failed()) return;
    const int32_t begin = g.beginFor(piece.top), end = g.endFor(piece.bottom);
    ScratchArray<Rect>& found = g_Scratch.cutters;
    if (!found.reserve(end - begin)) {
        g.fail();
        return;
    }
    found.count = collectMeeting(g.rects(), begin, end, piece, found.items);
    if (found.count == 0) {
        g.add(piece);
        return;
    }
    if (!cutAway(piece, found.items, found.count, true, [&](const Rect& part) { g.add(part); })) g.fail();
}

}  // namespace

void resetRegionState() {
    if (RectList* list = g_Regions.openRegionList) {
        for (RectNode* node = list->first; node;) {
            RectNode* next = node->next;
            graphicsFree(node);
            node = next;
        }
        graphicsFree(list);
    }
    g_Regions = RegionState{};
    g_Scratch.cutters.release();
    g_Scratch.pending.release();
    g_Scratch.tops.release();
    g_Scratch.reach.release();
    g_Scratch.inputReach.release();
    g_Scratch.covered.release();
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
    if (work->onHeap && work->rects) graphicsFree(work->rects);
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
        static_cast<Region*>(graphicsAlloc(static_cast<int32_t>(std::min<uint32_t>(region->allocatedSize, INT32_MAX))));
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
    Gather g;
    const int32_t na = gwgxRegionRectCount(a), nb = gwgxRegionRectCount(b);
    if (!meets(a->bounds, b->bounds)) {
        for (int32_t i = 0; i < na; ++i) addUncovered(g, a->first[i]);
        for (int32_t j = 0; j < nb; ++j) addUncovered(g, b->first[j]);
    } else {
        // Whether each input rect is known to lie in what was gathered: a
        // piece within such a rect would add nothing, so it is not looked at.
        ScratchArray<uint8_t>& bCovered = g_Scratch.covered;
        if (!bCovered.reserve(nb)) g.fail();
        if (nb > 0 && bCovered.items) std::memset(bCovered.items, 0, size_t(nb));
        int32_t uncoveredB = nb;
        for (int32_t i = 0; i < na && !g.failed(); ++i) {
            const Rect& ra = a->first[i];
            bool aCovered = false;
            // Once ra and every rect of b lie in the result, no pair adds anything.
            for (int32_t j = 0; j < nb && !(aCovered && uncoveredB == 0); ++j) {
                const Rect& rb = b->first[j];
                const bool rbCovered = bCovered.items[j];
                if (!meets(ra, rb)) {
                    if (!aCovered) addUncovered(g, ra);
                    if (!rbCovered) addUncovered(g, rb);
                } else {
                    const bool upperInB = rb.top < ra.top, lowerInB = ra.bottom < rb.bottom;
                    if (upperInB ? !rbCovered : !aCovered)
                        addUncovered(g, upperInB ? Rect{rb.left, rb.top, rb.right, ra.top}
                                                 : Rect{ra.left, ra.top, ra.right, rb.top});
                    if (!aCovered || !rbCovered)
                        addUncovered(g, Rect{std::min(ra.left, rb.left), std::max(ra.top, rb.top),
                                             std::max(ra.right, rb.right), std::min(ra.bottom, rb.bottom)});
                    if (lowerInB ? !rbCovered : !aCovered)
                        addUncovered(g, lowerInB ? Rect{rb.left, ra.bottom, rb.right, rb.bottom}
                                                 : Rect{ra.left, rb.bottom, ra.right, ra.bottom});
                }
                // After the pair (the pieces cover both) both rects lie in the result.
                aCovered = true;
                if (!rbCovered) {
                    bCovered.items[j] = 1;
                    --uncoveredB;
                }
            }
        }
    }
    return g.failed() ? nullptr : g.count() == 0 ? zeroRectRegion() : regionFromWork(g.work());
}

Region* gwgxIntersectRegion(const Region* a, const Region* b) {
    gwgxTrace("IntersectRegion Called (%X) (%X)", a, b);
    if (!a || !b) return nullptr;
    if (isEmpty(a->bounds)) return gwgxDupRegion(a);
    if (isEmpty(b->bounds)) return gwgxDupRegion(b);
    if (!meets(a->bounds, b->bounds)) return copyWithoutBounds(a);
    Gather g;
    const int32_t na = gwgxRegionRectCount(a), nb = gwgxRegionRectCount(b);
    InputRects bRects;
    if (!bRects.start(b->first, nb)) return nullptr;
    for (int32_t i = 0; i < na && !g.failed(); ++i) {
        const Rect& ra = a->first[i];
        // An empty rect has nothing in common with any other.
        if (isEmpty(ra)) continue;
        bRects.forEachMeeting(ra, [&](int32_t j) {
            const Rect& rb = b->first[j];
            const Rect common{std::max(ra.left, rb.left), std::max(ra.top, rb.top), std::min(ra.right, rb.right),
                              std::min(ra.bottom, rb.bottom)};
            if (!isEmpty(common)) g.add(common);
            return true;
        });
    }
    return g.failed() ? nullptr : g.count() == 0 ? copyWithoutBounds(a) : regionFromWork(g.work());
}

Region* gwgxSubtractRegion(const Region* a, const Region* b) {
    if (!a || !b || !a->first) return nullptr;
    Gather g;
    const int32_t na = gwgxRegionRectCount(a), nb = gwgxRegionRectCount(b);
    InputRects bRects;
    ScratchArray<Rect>& cutters = g_Scratch.cutters;
    if (!bRects.start(b->first, nb) || !cutters.reserve(nb)) return nullptr;
    auto keep = [&](const Rect& part) { g.add(part); };
    for (int32_t i = 0; i < na && !g.failed(); ++i) {
        const Rect& ra = a->first[i];
        // Every piece of an empty rect is empty.
        if (isEmpty(ra)) continue;
        cutters.count = 0;
        bRects.forEachMeeting(ra, [&](int32_t j) {
            cutters.items[cutters.count++] = b->first[j];
            return true;
        });
        if (cutters.count == 0)
            g.add(ra);
        else if (!cutAway(ra, cutters.items, cutters.count, bRects.sorted(), keep))
            g.fail();
    }
    return g.failed() ? nullptr : g.count() == 0 ? zeroRectRegion() : regionFromWork(g.work());
}

void gwgxOpenRegion() {
    if (g_Regions.openRegionList) return;
    g_Regions.openRegionList = gwgxNewRectList();
}

int32_t gwgxRecordRect(const Rect* rect) {
    RectList* list = g_Regions.openRegionList;
    if (!list || !rect) return 0;
    auto* node = static_cast<RectNode*>(graphicsAlloc(sizeof(RectNode)));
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
        graphicsFree(array);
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

RectList* gwgxNewRectList() { return static_cast<RectList*>(graphicsAlloc(sizeof(RectList))); }

int32_t gwgxRectListAdd(RectList* list, const Rect* rect) {
    if (!list || !rect) return 0;
    const Rect& r = *rect;
    auto link = [&](RectNode* after) -> int32_t {
        auto* node = static_cast<RectNode*>(graphicsAlloc(sizeof(RectNode)));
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
    Rect* rects = n > 0 ? static_cast<Rect*>(graphicsAlloc(n * int32_t(sizeof(Rect)))) : nullptr;
    int32_t i = 0;
    for (RectNode* node = list->first; node;) {
        if (rects && i < n) rects[i++] = node->rect;
        RectNode* next = node->next;
        graphicsFree(node);
        node = next;
    }
    graphicsFree(list);
    if (count) *count = rects ? i : 0;
    if (rects && array) *array = rects;
    if (rects && !array) graphicsFree(rects);
}

int32_t gwgxRectArrayAdd(Rect* array, const Rect* rect, int32_t* count, Rect* bounds) {
    if (!array || !rect || !count || !bounds || *count < 0) return 0;
    insertSorted(array, *count, *rect, *bounds);
    return 1;
}

void gwgxSplitRect(const Rect* a, const Rect* b, Rect* out) {
    if (a && b && out) splitRect(*a, *b, out);
}

int32_t gwgxSubtractRectFromRegion(const Rect* rect, const Rect* start, const Region* b, RectWork* output) {
    if (!rect || !b || !output) return 0;
    const int32_t n = gwgxRegionRectCount(b);
    if (!start || start < b->first || start - b->first >= n) return 0;
    const Rect* cutters = start;
    const int32_t count = n - static_cast<int32_t>(start - b->first);
    if (std::none_of(cutters, cutters + count, [&](const Rect& cutter) { return meets(cutter, *rect); })) return 0;
    if (!cutAway(*rect, cutters, count, false, [&](const Rect& part) { gwgxRectWorkAdd(output, part); }))
        output->failed = true;
    return 1;
}

}  // extern "C"
