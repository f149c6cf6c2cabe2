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
        T* more = bytes <= INT32_MAX ? static_cast<T*>(gwgxGrafAlloc(static_cast<int32_t>(bytes))) : nullptr;
        if (!more) return false;
        if (count > 0) std::memcpy(more, items, size_t(count) * sizeof(T));
        if (items) gwgxGrafFree(items);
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
        if (items) gwgxGrafFree(items);
        *this = ScratchArray{};
    }
};

// Gathered rects counted by a hash of (left, right, bottom). A zero count
// proves that no gathered rect ends in the same columns where a new rect
// starts, so the sorted insertion need not look for one to extend.
constexpr int kKeyBits = 12;

uint32_t keySlot(int16_t left, int16_t right, int16_t bottom) {
    const uint64_t key = uint64_t(uint16_t(left)) | uint64_t(uint16_t(right)) << 16 | uint64_t(uint16_t(bottom)) << 32;
    return uint32_t((key * 0x9E3779B97F4A7C15ull) >> (64 - kKeyBits));
}

// Room the combining operations reuse, so that a call allocates nothing but
// its result while the rect pool holds its work.
struct RegionScratch {
    ScratchArray<Rect> cutters;
    ScratchArray<PendingRect> pending;
    ScratchArray<int16_t> tops;
    ScratchArray<int16_t> runningBottoms;
    ScratchArray<uint8_t> covered;
    ScratchArray<uint64_t> aBands, bBands;
    uint32_t keyCounts[1 << kKeyBits];  // all zero between operations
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

// The first index of [0, n) whose value is above y, for values that ascend.
int32_t firstAbove(const int16_t* values, int32_t n, int32_t y) {
    if (y < INT16_MIN) return 0;
    if (y >= INT16_MAX) return n;
    const auto limit = static_cast<int16_t>(y);
    // A short array is walked eight values at a time; a long one halved.
    if (n > 256) return int32_t(std::upper_bound(values, values + n, limit) - values);
    int32_t i = 0;
#if defined(__SSE2__)
    const __m128i threshold = _mm_set1_epi16(limit);
    for (; i + 8 <= n; i += 8) {
        const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + i));
        const int above = _mm_movemask_epi8(_mm_cmpgt_epi16(eight, threshold));
        if (above != 0) return i + __builtin_ctz(unsigned(above)) / 2;
    }
#endif
    while (i < n && values[i] <= limit) ++i;
    return i;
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

// Finds the rects of a list that meet a non-empty rect. A short list is
// walked; a long one is indexed as bits over its rects: its extent is cut into
// 32 columns and 32 rows, and cumulative tables hold the rects that start at
// or before (end at or after) each column and row, so the rects whose columns
// and rows overlap the query's come from four lookups. Rects without area are
// in every answer: they can still meet, and cut, another rect.
class RectFinder {
public:
    bool build(ScratchArray<uint64_t>& store, const Rect* rects, int32_t count) {
        rects_ = rects;
        count_ = count;
        indexed_ = count > kWalked;
        if (!indexed_) return true;
        words_ = (count + 63) / 64;
        const int64_t size = int64_t(4 * kBands + 1) * words_;
        if (!store.reserve(size)) return false;
        uint64_t* tables = store.items;
        std::memset(tables, 0, size_t(size) * sizeof(uint64_t));
        leftUpTo_ = tables;
        rightFrom_ = leftUpTo_ + kBands * words_;
        topUpTo_ = rightFrom_ + kBands * words_;
        bottomFrom_ = topUpTo_ + kBands * words_;
        noArea_ = bottomFrom_ + kBands * words_;
        int32_t minX = INT32_MAX, minY = INT32_MAX, maxX = INT32_MIN, maxY = INT32_MIN;
        for (int32_t i = 0; i < count; ++i) {
            const Rect& r = rects[i];
            if (isEmpty(r)) continue;
            minX = std::min<int32_t>(minX, r.left);
            maxX = std::max<int32_t>(maxX, r.right);
            minY = std::min<int32_t>(minY, r.top);
            maxY = std::max<int32_t>(maxY, r.bottom);
        }
        hasArea_ = minX <= maxX;
        if (!hasArea_) minX = maxX = minY = maxY = 0;
        minX_ = minX, maxX_ = maxX, minY_ = minY, maxY_ = maxY;
        shiftX_ = shiftFor(maxX - 1 - minX);
        shiftY_ = shiftFor(maxY - 1 - minY);
        for (int32_t i = 0; i < count; ++i) {
            const Rect& r = rects[i];
            const uint64_t bit = uint64_t(1) << (i & 63);
            const int32_t word = i >> 6;
            if (isEmpty(r)) {
                noArea_[word] |= bit;
                continue;
            }
            leftUpTo_[column(r.left) * words_ + word] |= bit;
            rightFrom_[column(r.right - 1) * words_ + word] |= bit;
            topUpTo_[row(r.top) * words_ + word] |= bit;
            bottomFrom_[row(r.bottom - 1) * words_ + word] |= bit;
        }
        for (int32_t word = 0; word < words_; ++word) {
            uint64_t left = 0, top = 0, right = 0, bottom = 0;
            for (int32_t band = 0; band < kBands; ++band) {
                left = leftUpTo_[band * words_ + word] |= left;
                top = topUpTo_[band * words_ + word] |= top;
                const int32_t back = kBands - 1 - band;
                right = rightFrom_[back * words_ + word] |= right;
                bottom = bottomFrom_[back * words_ + word] |= bottom;
            }
        }
        return true;
    }

    // Calls visit(i) for every rect i below limit that meets r, in order,
    // until visit returns false.
    template <typename Visit>
    void forEachMeeting(const Rect& r, int32_t limit, Visit&& visit) const {
        limit = std::min(limit, count_);
        if (limit <= 0) return;
        if (!indexed_) {
            forEachMeetingIn(rects_, 0, limit, r, visit);
            return;
        }
        const bool inside = hasArea_ && r.right > minX_ && r.left < maxX_ && r.bottom > minY_ && r.top < maxY_;
        int32_t left = 0, right = 0, top = 0, bottom = 0;
        if (inside) {
            left = column(std::max<int32_t>(r.left, minX_)) * words_;
            right = column(std::min<int32_t>(r.right, maxX_) - 1) * words_;
            top = row(std::max<int32_t>(r.top, minY_)) * words_;
            bottom = row(std::min<int32_t>(r.bottom, maxY_) - 1) * words_;
        }
        const int32_t words = (limit + 63) / 64;
        for (int32_t word = 0; word < words; ++word) {
            uint64_t candidates = noArea_[word];
            if (inside)
                candidates |= leftUpTo_[right + word] & rightFrom_[left + word] & topUpTo_[bottom + word] &
                              bottomFrom_[top + word];
            if (word == words - 1 && (limit & 63) != 0) candidates &= (uint64_t(1) << (limit & 63)) - 1;
            while (candidates != 0) {
                const int32_t i = word * 64 + __builtin_ctzll(candidates);
                candidates &= candidates - 1;
                if (meets(rects_[i], r) && !visit(i)) return;
            }
        }
    }

    bool anyMeeting(const Rect& r, int32_t limit) const {
        bool any = false;
        forEachMeeting(r, limit, [&](int32_t) { return !(any = true); });
        return any;
    }

    // The rects that meet r, in order, into cutters.
    bool collectCutters(const Rect& r, ScratchArray<Rect>& cutters) const {
        cutters.count = 0;
        if (!cutters.reserve(count_)) return false;
        forEachMeeting(r, count_, [&](int32_t i) {
            cutters.items[cutters.count++] = rects_[i];
            return true;
        });
        return true;
    }

private:
    static constexpr int32_t kWalked = 24;
    static constexpr int32_t kBands = 32;

    static int shiftFor(int32_t span) {
        int shift = 0;
        while ((span >> shift) >= kBands) ++shift;
        return shift;
    }
    int32_t column(int32_t x) const { return (x - minX_) >> shiftX_; }
    int32_t row(int32_t y) const { return (y - minY_) >> shiftY_; }

    const Rect* rects_ = nullptr;
    int32_t count_ = 0, words_ = 0;
    bool indexed_ = false;
    bool hasArea_ = false;  // some rect has area; the extent is theirs
    int32_t minX_ = 0, maxX_ = 0, minY_ = 0, maxY_ = 0;
    int shiftX_ = 0, shiftY_ = 0;
    uint64_t *leftUpTo_ = nullptr, *rightFrom_ = nullptr, *topUpTo_ = nullptr, *bottomFrom_ = nullptr,
             *noArea_ = nullptr;
};

// The work of one combining operation. While it holds few rects it inserts
// them with insertSorted; past that it keeps, beside the rects, their
// ascending tops and a count of their (left, right, bottom) keys, and finds
// each rect's place from those instead of a walk from the first rect. For the
// union, which looks up the gathered rects that meet a piece, it also keeps
// the running maximum of the bottoms then.
class Gather {
public:
    explicit Gather(bool searched) : work_(gwgxRectWorkStart()), searched_(searched) {}
    ~Gather() {
        if (indexed_)
            for (int32_t i = 0; i < work_.count; ++i) untrack(work_.rects[i]);
        gwgxRectWorkFree(&work_);
    }
    Gather(const Gather&) = delete;
    Gather& operator=(const Gather&) = delete;

    bool failed() const { return work_.failed; }
    void fail() { work_.failed = true; }
    const Rect* rects() const { return work_.rects; }
    int32_t count() const { return work_.count; }
    bool indexed() const { return indexed_; }
    const RectWork& work() const { return work_; }

    // Every gathered rect that meets rows top..bottom lies in [begin, end):
    // the ones before begin end at or above top, the ones from end start at
    // or below bottom.
    int32_t beginFor(int32_t top) const {
        return indexed_ ? firstAbove(g_Scratch.runningBottoms.items, work_.count, top) : 0;
    }
    int32_t endFor(int32_t bottom) const {
        if (indexed_) return firstAbove(g_Scratch.tops.items, work_.count, bottom - 1);
        int32_t end = 0;
        while (end < work_.count && work_.rects[end].top < bottom) ++end;
        return end;
    }

    void add(const Rect& r) {
        RectWork& w = work_;
        if (w.failed) return;
        if (w.count >= w.capacity && !grow()) {
            w.failed = true;
            return;
        }
        if (!indexed_) {
            insertSorted(w.rects, w.count, r, w.bounds);
            if (w.count > kWalked && !startIndex()) w.failed = true;
            return;
        }
        // Indexed, the work holds rects already.
        Rect* a = w.rects;
        const int32_t n = w.count;
        Rect& last = a[n - 1];
        if (last.top > r.top) {
            int32_t i = firstAbove(g_Scratch.tops.items, n, r.top - 1);
            // Only a rect above r can end where r starts.
            if (g_Scratch.keyCounts[keySlot(r.left, r.right, r.top)] != 0) {
                for (int32_t k = searched_ ? beginFor(r.top - 1) : 0; k < i; ++k)
                    if (a[k].left == r.left && a[k].right == r.right && a[k].bottom == r.top) {
                        extend(k, r);
                        return;
                    }
            }
            // The last rect starts below r, so this stops before the end.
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
            untrack(last);
            last = r;
            track(last);
            widen(w.bounds, r);
            if (searched_) raiseBottoms(n - 1, r.bottom);
            return;
        }
        if (equal(common, r)) return;
        store(n, r);
    }

private:
    static void track(const Rect& r) { ++g_Scratch.keyCounts[keySlot(r.left, r.right, r.bottom)]; }
    static void untrack(const Rect& r) { --g_Scratch.keyCounts[keySlot(r.left, r.right, r.bottom)]; }

    static constexpr int32_t kWalked = 32;

    bool reserveColumns(int32_t capacity) {
        return g_Scratch.tops.reserve(capacity) && (!searched_ || g_Scratch.runningBottoms.reserve(capacity));
    }

    bool grow() { return growWork(work_) && (!indexed_ || reserveColumns(work_.capacity)); }

    // Builds the tops, keys and running bottoms of the rects held so far.
    bool startIndex() {
        if (!reserveColumns(work_.capacity)) return false;
        int16_t* tops = g_Scratch.tops.items;
        int16_t* running = g_Scratch.runningBottoms.items;
        for (int32_t i = 0; i < work_.count; ++i) {
            const Rect& r = work_.rects[i];
            tops[i] = r.top;
            track(r);
            if (searched_) running[i] = i > 0 ? std::max(running[i - 1], r.bottom) : r.bottom;
        }
        indexed_ = true;
        return true;
    }

    // The running maxima from i on, once rect i's bottom is bottom.
    void raiseBottoms(int32_t i, int16_t bottom) {
        int16_t* running = g_Scratch.runningBottoms.items;
        running[i] = i > 0 ? std::max(running[i - 1], bottom) : bottom;
        for (int32_t k = i + 1; k < work_.count && running[k] < bottom; ++k) running[k] = bottom;
    }

    void store(int32_t at, const Rect& r) {
        RectWork& w = work_;
        int16_t* tops = g_Scratch.tops.items;
        const int32_t moved = w.count - at;
        if (moved > 0) {
            std::memmove(w.rects + at + 1, w.rects + at, size_t(moved) * sizeof(Rect));
            std::memmove(tops + at + 1, tops + at, size_t(moved) * sizeof(int16_t));
        }
        w.rects[at] = r;
        tops[at] = r.top;
        ++w.count;
        track(r);
        widen(w.bounds, r);
        if (searched_) {
            int16_t* running = g_Scratch.runningBottoms.items;
            if (moved > 0) std::memmove(running + at + 1, running + at, size_t(moved) * sizeof(int16_t));
            raiseBottoms(at, r.bottom);
        }
    }

    void extend(int32_t i, const Rect& r) {
        Rect& e = work_.rects[i];
        untrack(e);
        e.bottom = r.bottom;
        track(e);
        widen(work_.bounds, r);
        if (searched_) raiseBottoms(i, e.bottom);
    }

    RectWork work_;
    bool searched_;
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
    ScratchArray<Rect>& found = g_Scratch.cutters;
    found.count = 0;
    if (!g.indexed()) {
        // Few rects: cut against them where they lie, and add the parts once
        // the cutting is done.
        bool kept = true;
        if (!cutAway(piece, g.rects(), g.count(), true, [&](const Rect& part) { kept &= found.push(part); }) || !kept) {
            g.fail();
            return;
        }
        for (int32_t i = 0; i < found.count; ++i) g.add(found.items[i]);
        return;
    }
    const int32_t begin = g.beginFor(piece.top), end = g.endFor(piece.bottom);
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
            gwgxGrafFree(node);
            node = next;
        }
        gwgxGrafFree(list);
    }
    g_Regions = RegionState{};
    g_Scratch.cutters.release();
    g_Scratch.pending.release();
    g_Scratch.tops.release();
    g_Scratch.runningBottoms.release();
    g_Scratch.covered.release();
    g_Scratch.aBands.release();
    g_Scratch.bBands.release();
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
    Gather g(true);
    const int32_t na = gwgxRegionRectCount(a), nb = gwgxRegionRectCount(b);
    // What was gathered lies within the input rects that pieces came from: a
    // rect that meets none of them is added whole, without a search.
    RectFinder aIndex, bIndex;
    if (!aIndex.build(g_Scratch.aBands, a->first, na) || !bIndex.build(g_Scratch.bBands, b->first, nb)) g.fail();
    int32_t aUsed = 0, bUsed = 0;
    auto addWhole = [&](const Rect& r) {
        if (isEmpty(r) || g.failed()) return;
        // A short search of what was gathered costs less than the proof.
        if (!g.indexed() || aIndex.anyMeeting(r, aUsed) || bIndex.anyMeeting(r, bUsed))
            addUncovered(g, r);
        else
            g.add(r);
    };
    auto add = [&](const Rect& r) { addUncovered(g, r); };
    if (!meets(a->bounds, b->bounds)) {
        for (int32_t i = 0; i < na; ++i, aUsed = i) addWhole(a->first[i]);
        for (int32_t j = 0; j < nb; ++j, bUsed = j) addWhole(b->first[j]);
    } else {
        // Whether each input rect is known to lie in what was gathered: a
        // piece within such a rect would add nothing, so it is not looked at.
        ScratchArray<uint8_t>& bCovered = g_Scratch.covered;
        if (!bCovered.reserve(nb)) g.fail();
        if (nb > 0 && bCovered.items) std::memset(bCovered.items, 0, size_t(nb));
        int32_t uncoveredB = nb;
        // After the pair (ra, b[j]) both rects lie in what was gathered.
        auto covered = [&](int32_t i, int32_t j) {
            if (!bCovered.items[j]) --uncoveredB;
            bCovered.items[j] = 1;
            aUsed = i + 1;
            bUsed = std::max(bUsed, j + 1);
        };
        for (int32_t i = 0; i < na && !g.failed(); ++i) {
            const Rect& ra = a->first[i];
            bool aCovered = false;
            // Once ra and every rect of b lie in the result, no pair adds anything.
            for (int32_t j = 0; j < nb && !(aCovered && uncoveredB == 0); ++j) {
                const Rect& rb = b->first[j];
                const bool rbCovered = bCovered.items[j];
                if (!meets(ra, rb)) {
                    if (!aCovered) addWhole(ra);
                    aCovered = true;
                    aUsed = i + 1;
                    if (!rbCovered) addWhole(rb);
                    covered(i, j);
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
                covered(i, j);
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
    Gather g(false);
    const int32_t na = gwgxRegionRectCount(a), nb = gwgxRegionRectCount(b);
    RectFinder bIndex;
    if (!bIndex.build(g_Scratch.bBands, b->first, nb)) return nullptr;
    for (int32_t i = 0; i < na && !g.failed(); ++i) {
        const Rect& ra = a->first[i];
        // An empty rect has nothing in common with any other.
        if (isEmpty(ra)) continue;
        bIndex.forEachMeeting(ra, nb, [&](int32_t j) {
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
    Gather g(false);
    const int32_t na = gwgxRegionRectCount(a), nb = gwgxRegionRectCount(b);
    RectFinder bIndex;
    if (!bIndex.build(g_Scratch.bBands, b->first, nb)) return nullptr;
    ScratchArray<Rect>& cutters = g_Scratch.cutters;
    auto keep = [&](const Rect& part) { g.add(part); };
    for (int32_t i = 0; i < na && !g.failed(); ++i) {
        const Rect& ra = a->first[i];
        // Every piece of an empty rect is empty.
        if (isEmpty(ra)) continue;
        if (!bIndex.collectCutters(ra, cutters)) {
            g.fail();
            break;
        }
        if (cutters.count == 0)
            g.add(ra);
        else if (!cutAway(ra, cutters.items, cutters.count, false, keep))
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
