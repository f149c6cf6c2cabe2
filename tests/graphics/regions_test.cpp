/*
 * Checks the region operations in stages: hit tests on a hand-built region, fixed examples of
 * union, intersection and difference, random regions, then creation, recording and sorted
 * insertion. The random work is done in two ways, once by asking about single pixels and once by
 * comparing rect lists with the simple algorithms in plain. Many regions come from regionOf, which
 * converts rects with the current port, so a test that sets up its own port sees shifted
 * coordinates. The operations return newly allocated regions, which Owned frees at the end of its
 * scope or expression.
 */
#include "graphics/regions.h"

#include <random>
#include <vector>

#include "frontend/graphics_bringup.h"
#include "graphics/ports.h"
#include "graphics/rects.h"
#include "graphics_fixture.h"

namespace {

using RegionsTest = GraphicsTest;

// Two rects, (2,2)-(6,6) and (8,8)-(12,12), in bitmap coordinates.
struct TwoRectRegion {
    // The rects have to follow the header directly: first is taken from gwgxRegionRects(&header),
    // while the values are written through the rects member.
    Region header{};
    Rect rects[2]{};

    TwoRectRegion() {
        // The size counts the header and both rects as one block, the same sum that sizeFor gives
        // for built regions.
        header.allocatedSize = header.size = sizeof *this;
        header.kind = 1;
        header.bounds = Rect{2, 2, 12, 12};
        header.first = gwgxRegionRects(&header);
        // last is inclusive: with two rects it points at the second one, not past it.
        header.last = header.first + 1;
        rects[0] = Rect{2, 2, 6, 6};
        rects[1] = Rect{8, 8, 12, 12};
    }
};

// Edges are half-open: x = 5 is the last column of the first rect, so (5,5) hits and (6,5) misses,
// and (12,12) already lies outside the bounds.
TEST_F(RegionsTest, PtInRegion) {
    startDisplay(40, 40);
    TwoRectRegion region;
    struct Case {
        int32_t x, y, width, height, hit;
    };
    const Case cases[] = {
        {2, 2, 1, 1, 1},   {5, 5, 1, 1, 1},   {6, 5, 1, 1, 0},
        {11, 11, 1, 1, 1}, {7, 7, 1, 1, 0},  // inside the bounds, between the rects
        {7, 7, 3, 3, 1},                     // the box reaches the second rect
        {0, 0, 1, 1, 0},   {12, 12, 1, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gwgxPtInRegion(gwgxPackPoint(c.x, c.y), &region.header, c.width, c.height), c.hit)
            << c.x << "," << c.y << " box " << c.width << "x" << c.height;
    EXPECT_EQ(gwgxPtInRegion(gwgxPackPoint(3, 3), nullptr, 1, 1), 0);
}

TEST_F(RegionsTest, PtInRegionTakesLocalPointsOfTheCurrentPort) {
    startDisplay(40, 40);
    TwoRectRegion region;
    GrafPort port;
    gwgxInitPort(&port);
    // Local (100,100) is bitmap (0,0) here, so local (102,102) becomes (2,2), the first pixel of
    // the first rect. Local (2,2) becomes (-98,-98) and misses, although the unconverted numbers
    // would hit. No gwgxSetPort is called, so the test counts on gwgxInitPort to leave the port
    // current.
    port.portRect = Rect{100, 100, 140, 140};
    port.position = Point{0, 0};
    EXPECT_EQ(gwgxPtInRegion(gwgxPackPoint(102, 102), &region.header, 1, 1), 1);
    EXPECT_EQ(gwgxPtInRegion(gwgxPackPoint(2, 2), &region.header, 1, 1), 0);
}

// The bounds are a filter in front of the rects: a point has to pass both. That is why emptying
// the bounds hides (3,3) while the rect holding it is still in the list.
TEST_F(RegionsTest, RegionHoldsPointNeedsBounds) {
    TwoRectRegion region;
    EXPECT_EQ(gwgxRegionHoldsPoint(&region.header, 3, 3), 1);
    EXPECT_EQ(gwgxRegionHoldsPoint(&region.header, 6, 6), 0);
    region.header.bounds = Rect{0, 0, 0, 0};
    EXPECT_EQ(gwgxRegionHoldsPoint(&region.header, 3, 3), 0);
    region.header.bounds = Rect{2, 2, 12, 12};
    // With last equal to first the count drops to one. (9,9) is inside the restored bounds and the
    // second rect, yet that rect is no longer part of the region.
    region.header.last = region.header.first;
    EXPECT_EQ(gwgxRegionHoldsPoint(&region.header, 9, 9), 0) << "only rects up to last count";
    EXPECT_EQ(gwgxRegionHoldsPoint(nullptr, 3, 3), 0);
}

}  // namespace

namespace {

// Copies the rects out, so the result can still be compared after the region is freed. A count of
// zero gives an empty vector.
std::vector<Rect> rectsOf(const Region* region) {
    return std::vector<Rect>(region->first, region->first + gwgxRegionRectCount(region));
}

// A region of the rects in the order given (bitmap coordinates while no port
// is current or the screen port is).
Region* regionOf(const std::vector<Rect>& rects) { return gwgxRectListToRegion(int32_t(rects.size()), rects.data()); }

// Sole owner of a region, released with graphicsFree. Copying is deleted because two owners would
// free the same block twice. A temporary Owned lives to the end of the full expression, which is
// long enough for a call such as expectRegion(Owned(...).get(), ...).
struct Owned {
    Region* region;
    explicit Owned(Region* r) : region(r) {}
    ~Owned() { graphicsFree(region); }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    Region* operator->() const { return region; }
    Region* get() const { return region; }
};

// Bytes of a region with exactly this many rects and no spare room.
uint32_t sizeFor(size_t rects) { return uint32_t(sizeof(Region) + rects * sizeof(Rect)); }

// Holds for regions an operation has just built: no spare room, kind 1, and first pointing into
// the region's own block. ASSERT_NE leaves this helper alone, not the calling test, but it does
// keep the lines below from reading through null.
void expectRegion(const Region* region, const std::vector<Rect>& rects, const Rect& bounds) {
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(rectsOf(region), rects);
    EXPECT_EQ(region->bounds, bounds);
    EXPECT_EQ(region->allocatedSize, sizeFor(rects.size()));
    EXPECT_EQ(region->size, region->allocatedSize);
    EXPECT_EQ(region->kind, 1u);
    EXPECT_EQ(region->first, gwgxRegionRects(const_cast<Region*>(region)));
}

TEST_F(RegionsTest, UnionResults) {
    startDisplay(40, 40);
    Owned a(regionOf({Rect{0, 10, 5, 15}})), b(regionOf({Rect{20, 0, 25, 5}}));
    // Disjoint: both rects, the upper one first.
    expectRegion(Owned(gwgxUnionRegion(a.get(), b.get())).get(), {Rect{20, 0, 25, 5}, Rect{0, 10, 5, 15}},
                 Rect{0, 0, 25, 15});
    Owned c(regionOf({Rect{0, 0, 10, 10}})), d(regionOf({Rect{5, 5, 15, 15}}));
    // The two squares become three bands. Rows 0 to 5 belong to c alone, rows 5 to 10 hold both
    // and are joined from x = 0 to 15, and rows 10 to 15 belong to d alone.
    expectRegion(Owned(gwgxUnionRegion(c.get(), d.get())).get(),
                 {Rect{0, 0, 10, 5}, Rect{0, 5, 15, 10}, Rect{5, 10, 15, 15}}, Rect{0, 0, 15, 15});
    // Pieces the pairs would lay over each other are inserted only where
    // nothing covers them yet.
    Owned e(regionOf({Rect{0, 0, 10, 5}, Rect{0, 5, 10, 10}})), f(regionOf({Rect{5, 0, 15, 10}}));
    // The first pair gives (0,0)-(15,5) and (5,5)-(15,10). The second pair's middle band
    // (0,5)-(15,10) is then cut by what is there, leaving (0,5)-(5,10). It ends up last despite
    // its smaller left, since a rect with the same top as the last one is appended without
    // comparing lefts.
    expectRegion(Owned(gwgxUnionRegion(e.get(), f.get())).get(),
                 {Rect{0, 0, 15, 5}, Rect{5, 5, 15, 10}, Rect{0, 5, 5, 10}}, Rect{0, 0, 15, 10});
    EXPECT_EQ(gwgxUnionRegion(a.get(), nullptr), nullptr);
    // Nothing in either: one all-zero rect.
    Owned empty(gwgxCreateRegion(8));
    expectRegion(Owned(gwgxUnionRegion(empty.get(), empty.get())).get(), {Rect{0, 0, 0, 0}}, Rect{0, 0, 0, 0});
}

TEST_F(RegionsTest, IntersectionResults) {
    startDisplay(40, 40);
    Owned a(regionOf({Rect{0, 0, 10, 10}, Rect{20, 0, 30, 10}})), b(regionOf({Rect{5, 5, 25, 15}}));
    // Rows 5 to 10 are common to both sides. The columns 5 to 25 of b cut the first rect to 5..10
    // and the second to 20..25, one result rect per meeting pair.
    expectRegion(Owned(gwgxIntersectRegion(a.get(), b.get())).get(), {Rect{5, 5, 10, 10}, Rect{20, 5, 25, 10}},
                 Rect{5, 5, 25, 10});
    // Bounds that do not meet: a copy of a with empty bounds.
    Owned far(regionOf({Rect{100, 100, 110, 110}}));
    Owned none(gwgxIntersectRegion(a.get(), far.get()));
    // The rects are still in the list, so a caller has to ask gwgxEmptyRegion; the rect count does
    // not tell that nothing was common.
    EXPECT_EQ(gwgxEmptyRegion(none.get()), 1);
    EXPECT_EQ(rectsOf(none.get()), rectsOf(a.get()));
    // Bounds that meet while no pair of rects does: the same.
    Owned between(regionOf({Rect{12, 2, 18, 8}}));
    EXPECT_EQ(gwgxEmptyRegion(Owned(gwgxIntersectRegion(a.get(), between.get())).get()), 1);
    // An empty input comes back as a copy of itself.
    Owned empty(gwgxCreateRegion(0));
    Owned copy(gwgxIntersectRegion(empty.get(), a.get()));
    ASSERT_NE(copy.get(), nullptr);
    EXPECT_EQ(copy->allocatedSize, sizeof(Region));
    EXPECT_EQ(gwgxRegionRectCount(copy.get()), 0);
    EXPECT_EQ(gwgxIntersectRegion(nullptr, a.get()), nullptr);
}

TEST_F(RegionsTest, SubtractionResults) {
    startDisplay(40, 40);
    Owned a(regionOf({Rect{0, 0, 10, 10}})), hole(regionOf({Rect{2, 2, 4, 4}}));
    // Cutting a hole leaves up to four pieces: a full-width strip above, the parts to the left and
    // right in the hole's rows, and a full-width strip below. Here their areas are 20 + 4 + 12 +
    // 60 = 96, which is 100 less the 4 pixels of the hole.
    expectRegion(Owned(gwgxSubtractRegion(a.get(), hole.get())).get(),
                 {Rect{0, 0, 10, 2}, Rect{0, 2, 2, 4}, Rect{4, 2, 10, 4}, Rect{0, 4, 10, 10}}, Rect{0, 0, 10, 10});
    // Nothing remains, and the result is again one zero rect instead of a region without rects.
    expectRegion(Owned(gwgxSubtractRegion(a.get(), a.get())).get(), {Rect{0, 0, 0, 0}}, Rect{0, 0, 0, 0});
    // A rect b misses stays whole.
    Owned two(regionOf({Rect{0, 0, 10, 10}, Rect{20, 20, 30, 30}}));
    expectRegion(Owned(gwgxSubtractRegion(two.get(), hole.get())).get(),
                 {Rect{0, 0, 10, 2}, Rect{0, 2, 2, 4}, Rect{4, 2, 10, 4}, Rect{0, 4, 10, 10}, Rect{20, 20, 30, 30}},
                 Rect{0, 0, 30, 30});
    EXPECT_EQ(gwgxSubtractRegion(a.get(), nullptr), nullptr);
    Rect out[4];
    // The cut covers the upper rows 5 to 7 of r, so there is no strip above it. Left, right and
    // lower pieces are expected in the first three slots, and the fourth is a zero rect that users
    // of the pieces skip as having no area.
    const Rect r{0, 5, 10, 10}, cut{2, 0, 4, 7};
    gwgxSplitRect(&r, &cut, out);
    EXPECT_EQ(out[0], (Rect{0, 5, 2, 7}));
    EXPECT_EQ(out[1], (Rect{4, 5, 10, 7}));
    EXPECT_EQ(out[2], (Rect{0, 7, 10, 10}));
    EXPECT_EQ(out[3], (Rect{0, 0, 0, 0}));
}

// Small random regions: union, intersection and difference hold exactly the
// pixels they should, and a union's rects never overlap.
TEST_F(RegionsTest, CombiningPropertiesOnRandomRegions) {
    startDisplay(64, 64);
    // A fixed seed makes each run draw the same numbers with a given standard library, so a
    // failing round can be repeated.
    std::mt19937 random(12345);
    // Grows a region by uniting one to six single rects, so its list has been through the sorted
    // insertion before it is used as an operand.
    auto randomRegion = [&]() {
        std::uniform_int_distribution<int> coordinate(0, 30), size(1, 12), count(1, 6);
        Region* region = nullptr;
        for (int i = count(random); i > 0; --i) {
            const int x = coordinate(random), y = coordinate(random);
            Owned one(regionOf({Rect{int16_t(x), int16_t(y), int16_t(x + size(random)), int16_t(y + size(random))}}));
            if (!region) {
                // one frees its region when the iteration ends, so the first rect has to be kept
                // as a duplicate.
                region = gwgxDupRegion(one.get());
                continue;
            }
            // The union is a new block and leaves its operands alone, so the old region is freed
            // before the pointer is replaced.
            Region* grown = gwgxUnionRegion(region, one.get());
            graphicsFree(region);
            region = grown;
        }
        return region;
    };
    // A region with empty bounds holds nothing, whatever rects it keeps.
    auto holds = [](const Region* region, int x, int y) { return gwgxRegionHoldsPoint(region, x, y) == 1; };
    for (int round = 0; round < 150; ++round) {
        Owned a(randomRegion()), b(randomRegion());
        Owned u(gwgxUnionRegion(a.get(), b.get())), i(gwgxIntersectRegion(a.get(), b.get()));
        Owned s(gwgxSubtractRegion(a.get(), b.get()));
        const std::vector<Rect> rects = rectsOf(u.get());
        for (size_t p = 0; p < rects.size(); ++p)
            for (size_t q = p + 1; q < rects.size(); ++q) {
                Rect common;
                ASSERT_EQ(gwgxInceptRect(&rects[p], &rects[q], &common), 0) << rects[p] << " and " << rects[q];
            }
        // Rects start at 30 at the latest and are at most 12 long, so no edge passes 42; 45 pixels
        // each way cover them with a margin.
        for (int y = 0; y < 45; ++y)
            for (int x = 0; x < 45; ++x) {
                // The operands' own hit tests serve as the truth for the three results, which
                // makes this check independent of how the results are split into rects.
                const bool inA = holds(a.get(), x, y), inB = holds(b.get(), x, y);
                ASSERT_EQ(holds(u.get(), x, y), inA || inB) << "union at " << x << "," << y;
                ASSERT_EQ(holds(i.get(), x, y), inA && inB) << "intersection at " << x << "," << y;
                ASSERT_EQ(holds(s.get(), x, y), inA && !inB) << "difference at " << x << "," << y;
            }
    }
}

// The combining operations in their plainest form, on vectors: every pair
// of rects in turn, each piece cut against everything gathered before it, and
// the sorted insertion walking from the first rect. The region operations
// must give the same rects in the same order.
namespace plain {

using Rects = std::vector<Rect>;

// Rects whose edges are reversed count as empty as well as those of zero width or height.
bool empty(const Rect& r) { return r.left >= r.right || r.top >= r.bottom; }

// The comparisons are strict, so rects that share just an edge do not meet: (0,0)-(5,5) and
// (5,0)-(9,5) fail at 5 > 5. A rect of zero width lying strictly inside another does pass, so
// callers still have to test the common part with empty.
bool meet(const Rect& a, const Rect& b) {
    return a.right > b.left && a.top < b.bottom && a.left < b.right && a.bottom > b.top;
}

// The zero rect stands for nothing in common. It cannot be mistaken for a match in add, because
// unite, intersect and subtract pass on no rect without area.
Rect common(const Rect& a, const Rect& b) {
    if (!meet(a, b)) return Rect{0, 0, 0, 0};
    return Rect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

struct Result {
    Rects rects;
    // The minima start at the largest int16_t and the maxima at 0, so right and bottom never go
    // below 0. A single rect (-10,-10)-(-4,-4) gives the bounds (-10,-10)-(0,0), and the
    // operations are held to the same result.
    Rect bounds{32767, 32767, 0, 0};

    void store(size_t at, const Rect& r) {
        rects.insert(rects.begin() + ptrdiff_t(at), r);
        widen(r);
    }
    // The bounds can only grow. That is enough, since a rect is replaced solely by one that covers
    // it.
    void widen(const Rect& r) {
        bounds = Rect{std::min(bounds.left, r.left), std::min(bounds.top, r.top), std::max(bounds.right, r.right),
                      std::max(bounds.bottom, r.bottom)};
    }

    // Inserts a rect with area into the list, ordered roughly by top, then left. A rect above the
    // last one is placed by a walk from the front; otherwise it is compared with the last one
    // alone. Partial overlaps are not resolved here, so unite cuts its pieces beforehand.
    void add(const Rect& r) {
        if (rects.empty()) return store(0, r);
        Rect& last = rects.back();
        if (last.top > r.top) {
            // The last entry lies below r, so the walk finds a place there at the latest.
            for (size_t i = 0; i < rects.size(); ++i) {
                Rect& e = rects[i];
                // Same columns, and e ends where r starts: e is extended downwards. The walk stops
                // there, so the grown rect is not joined with one that it now touches below.
                if (e.left == r.left && e.right == r.right && e.bottom == r.top) {
                    e.bottom = r.bottom;
                    return widen(r);
                }
                // The first entry that comes after r in top and left order marks the place, and r
                // goes in front of it.
                if (e.top > r.top || (e.top == r.top && e.left > r.left)) return store(i, r);
                if (e == r) return;
            }
            return store(rects.size(), r);
        }
        if (last.left == r.left && last.right == r.right && last.bottom == r.top) {
            last.bottom = r.bottom;
            return widen(r);
        }
        const Rect c = common(last, r);
        // The common part equals the last rect, so r covers it and takes its place. If it equals r
        // instead, r adds nothing and is dropped.
        if (c == last) {
            last = r;
            return widen(r);
        }
        if (c == r) return;
        store(rects.size(), r);
    }
};

// False when r meets no rect of cutters from start on; otherwise the parts
// that none of them meets go to keep, depth first.
template <typename Keep>
bool cut(const Rect& r, size_t start, const Rects& cutters, Keep keep) {
    // Cutters before start need no second look: they did not meet the rect this piece came from,
    // so they cannot meet a part of it.
    for (size_t i = start; i < cutters.size(); ++i) {
        if (!meet(r, cutters[i])) continue;
        Rect pieces[4];
        gwgxSplitRect(&r, &cutters[i], pieces);
        // The recursion starts at i again, which is harmless because the pieces no longer meet
        // cutters[i]. A return of false means no later cutter touches the piece, and it is kept
        // whole.
        for (const Rect& piece : pieces)
            if (!empty(piece) && !cut(piece, i, cutters, keep)) keep(piece);
        // True even when no piece was kept, which means r is fully covered. Callers add r whole on
        // false alone.
        return true;
    }
    return false;
}

void addUncovered(Result& result, const Rect& piece) {
    if (empty(piece)) return;
    // The parts are gathered first because cut reads result.rects, while add inserts into and
    // changes that same vector.
    Rects parts;
    if (!cut(piece, 0, result.rects, [&](const Rect& part) { parts.push_back(part); })) parts.push_back(piece);
    for (const Rect& part : parts) result.add(part);
}

// Union of two lists that may themselves overlap. Each candidate goes through addUncovered, so
// what an earlier candidate already covers is not stored again. When the bounds do not meet,
// pairing is skipped and a's rects are followed by b's.
Result unite(const Rects& a, const Rect& aBounds, const Rects& b, const Rect& bBounds) {
    Result result;
    if (!meet(aBounds, bBounds)) {
        for (const Rect& r : a) addUncovered(result, r);
        for (const Rect& r : b) addUncovered(result, r);
        return result;
    }
    for (const Rect& ra : a) {
        bool addedA = false;
        for (const Rect& rb : b) {
            if (!meet(ra, rb)) {
                // ra is offered once for the rects it misses, while rb is offered for each ra it
                // misses; repeats fall away as covered.
                if (!addedA) addUncovered(result, ra);
                addedA = true;
                addUncovered(result, rb);
                continue;
            }
            // Upper band: the rows that just the higher of the two rects has, in that rect's own
            // width. Equal tops give a band of no height, which addUncovered discards.
            addUncovered(result, rb.top < ra.top ? Rect{rb.left, rb.top, rb.right, ra.top}
                                                 : Rect{ra.left, ra.top, ra.right, rb.top});
            // Middle band: the shared rows. Since the two rects meet, their columns join without a
            // gap and one rect from the smaller left to the larger right is exact.
            addUncovered(result, Rect{std::min(ra.left, rb.left), std::max(ra.top, rb.top),
                                      std::max(ra.right, rb.right), std::min(ra.bottom, rb.bottom)});
            // Lower band: the rows below the rect that ends first, in the width of the one that
            // goes on.
            addUncovered(result, ra.bottom < rb.bottom ? Rect{rb.left, ra.bottom, rb.right, rb.bottom}
                                                       : Rect{ra.left, rb.bottom, ra.right, ra.bottom});
        }
    }
    return result;
}

// Operands with overlapping rects can give overlapping results, as the common parts are added
// without being cut against each other.
Result intersect(const Rects& a, const Rects& b) {
    Result result;
    for (const Rect& ra : a)
        for (const Rect& rb : b)
            if (const Rect c = common(ra, rb); !empty(c)) result.add(c);
    return result;
}

// Here the parts can go straight into the result while cut is running, because the cutters are b
// and not the list being filled.
Result subtract(const Rects& a, const Rects& b) {
    Result result;
    for (const Rect& ra : a)
        if (!cut(ra, 0, b, [&](const Rect& part) { result.add(part); }) && !empty(ra)) result.add(ra);
    return result;
}

}  // namespace plain

// What a combining operation must return: its header and its rects.
struct Expected {
    std::vector<Rect> rects;
    Rect bounds;
    uint32_t allocatedSize;
    uint32_t kind;
};

// An empty list still becomes one zero rect with room for one. Otherwise the block is sized
// exactly for its rects.
Expected built(const plain::Result& result) {
    if (result.rects.empty()) return Expected{{Rect{0, 0, 0, 0}}, Rect{0, 0, 0, 0}, sizeFor(1), 1};
    return Expected{result.rects, result.bounds, sizeFor(result.rects.size()), 1};
}

// A copied region keeps the source's allocated size and kind, which need not be those of a newly
// built one, so both are taken from the source.
Expected copyOf(const Region* region, bool withoutBounds) {
    return Expected{rectsOf(region), withoutBounds ? Rect{0, 0, 0, 0} : region->bounds, region->allocatedSize,
                    region->kind};
}

// The messages carry the operation and round, which together with the fixed seed identify the
// failing operands.
void expectResult(const Region* got, const Expected& want, const char* operation, int round) {
    ASSERT_NE(got, nullptr) << operation << " round " << round;
    EXPECT_EQ(rectsOf(got), want.rects) << operation << " round " << round;
    EXPECT_EQ(got->bounds, want.bounds) << operation << " round " << round;
    EXPECT_EQ(got->allocatedSize, want.allocatedSize) << operation << " round " << round;
    EXPECT_EQ(got->size, want.allocatedSize) << operation << " round " << round;
    EXPECT_EQ(got->kind, want.kind) << operation << " round " << round;
    EXPECT_EQ(got->first, gwgxRegionRects(const_cast<Region*>(got))) << operation << " round " << round;
}

// Random regions of every shape the operations meet: windows stacked into
// one area, a screen with windows taken away, and plain lists of rects that
// overlap, come in any order or have no area; some with emptied bounds.
TEST_F(RegionsTest, CombiningMatchesThePlainPairwiseAlgorithm) {
    startDisplay(64, 64);
    std::mt19937 random(20240611);
    auto number = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    // The corner can lie up to 10 pixels left of or above the origin. A negative smallest size
    // allows reversed edges, hence rects without area.
    auto window = [&](int span, int smallest, int largest) {
        const int x = number(-10, span), y = number(-10, span);
        return Rect{int16_t(x), int16_t(y), int16_t(x + number(smallest, largest)),
                    int16_t(y + number(smallest, largest))};
    };
    // Takes over region: it is freed once the new one exists, and the caller owns the returned
    // one.
    auto combine = [](Region* region, const Rect& r, Region* (*operation)(const Region*, const Region*)) {
        Owned one(regionOf({r}));
        Region* combined = operation(region, one.get());
        graphicsFree(region);
        return combined;
    };
    auto randomRegion = [&](int shape) -> Region* {
        // Shapes 3 and 4 both make unsorted lists; shape 4 keeps them to at most three rects,
        // while the others go up to 40.
        const int count = number(1, shape == 4 ? 3 : 40);
        std::vector<Rect> rects;
        switch (shape) {
            case 0: {  // windows stacked into one area
                Region* region = regionOf({window(60, 4, 30)});
                for (int i = 1; i < count; ++i) region = combine(region, window(60, 4, 30), gwgxUnionRegion);
                return region;
            }
            case 1: {  // a screen with windows taken away
                Region* region = regionOf({Rect{0, 0, 64, 64}});
                // Between 0 and 13 windows are taken away, so an untouched screen occurs too.
                for (int i = 0; i < count / 3; ++i) region = combine(region, window(60, 4, 30), gwgxSubtractRegion);
                return region;
            }
            case 2:  // overlapping rects sorted by top
                for (int i = 0; i < count; ++i) rects.push_back(window(60, 1, 20));
                // Sorted by top alone; the stable sort keeps rects of equal top in the order
                // drawn, so their lefts may run backwards.
                std::stable_sort(rects.begin(), rects.end(),
                                 [](const Rect& p, const Rect& q) { return p.top < q.top; });
                break;
            default:  // any order, some without area
                for (int i = 0; i < count; ++i) rects.push_back(window(40, -6, 14));
                break;
        }
        return regionOf(rects);
    };
    for (int round = 0; round < 300; ++round) {
        Owned a(randomRegion(number(0, 4)));
        // About one round in ten combines a region with its own duplicate, where the rects of both
        // sides coincide.
        Owned b(number(0, 9) == 0 ? gwgxDupRegion(a.get()) : randomRegion(number(0, 4)));
        ASSERT_NE(a.get(), nullptr);
        ASSERT_NE(b.get(), nullptr);
        // About one round in twelve empties the bounds of one operand. Its rects stay, so ra and
        // rb below still list them, and union and difference are expected to use them.
        if (number(0, 11) == 0) gwgxNullRegion(number(0, 1) ? a.get() : b.get());
        const std::vector<Rect> ra = rectsOf(a.get()), rb = rectsOf(b.get());

        expectResult(Owned(gwgxUnionRegion(a.get(), b.get())).get(), built(plain::unite(ra, a->bounds, rb, b->bounds)),
                     "union", round);
        expectResult(Owned(gwgxSubtractRegion(a.get(), b.get())).get(), built(plain::subtract(ra, rb)), "difference",
                     round);
        // The cases are tried in this order: an operand with empty bounds is returned as an exact
        // copy, a before b. If the bounds or the rects do not meet, a comes back with zero bounds.
        // Otherwise the common rects are built into a new region.
        Expected common;
        if (plain::empty(a->bounds))
            common = copyOf(a.get(), false);
        else if (plain::empty(b->bounds))
            common = copyOf(b.get(), false);
        else if (const plain::Result found = plain::intersect(ra, rb);
                 !plain::meet(a->bounds, b->bounds) || found.rects.empty())
            common = copyOf(a.get(), true);
        else
            common = built(found);
        expectResult(Owned(gwgxIntersectRegion(a.get(), b.get())).get(), common, "intersection", round);
    }
}

TEST_F(RegionsTest, WorkSpaceGrowsPastThePool) {
    startDisplay(40, 40);
    std::vector<Rect> columns, rows;
    for (int16_t i = 0; i < 80; ++i) {
        // Stripes one pixel wide with one-pixel gaps, 80 in each direction, cross in 80 * 80 =
        // 6400 single pixels. The gaps also keep cells of one column from being joined downwards.
        columns.push_back(Rect{int16_t(2 * i), 0, int16_t(2 * i + 1), 160});
        rows.push_back(Rect{0, int16_t(2 * i), 160, int16_t(2 * i + 1)});
    }
    Owned a(regionOf(columns)), b(regionOf(rows));
    Owned grid(gwgxIntersectRegion(a.get(), b.get()));
    ASSERT_NE(grid.get(), nullptr);
    ASSERT_EQ(gwgxRegionRectCount(grid.get()), 80 * 80) << "more than the pool of 5000 holds";
    // For a rect with area, width plus height equals 2 only if it is one pixel.
    for (const Rect& r : rectsOf(grid.get())) ASSERT_EQ(r.right - r.left + r.bottom - r.top, 2) << r;
    Owned block(regionOf({Rect{0, 0, 160, 160}}));
    Owned holes(gwgxSubtractRegion(block.get(), grid.get()));
    ASSERT_NE(holes.get(), nullptr);
    int64_t area = 0;
    for (const Rect& r : rectsOf(holes.get())) area += int64_t(r.right - r.left) * (r.bottom - r.top);
    // 25600 - 6400 = 19200. Overlapping pieces would make the sum larger and lost ones smaller.
    EXPECT_EQ(area, 160 * 160 - 80 * 80);
}

TEST_F(RegionsTest, MadeRegionsAndTheirHeaders) {
    EXPECT_EQ(gwgxCreateRegion(-1), nullptr);
    EXPECT_EQ(gwgxCreateRegion(-28), nullptr);
    // The argument is the room for rects in bytes: 16 bytes hold two. The new region has kind 0,
    // no rects and empty bounds, and negative sizes give null.
    Owned created(gwgxCreateRegion(16));
    ASSERT_NE(created.get(), nullptr);
    EXPECT_EQ(created->allocatedSize, sizeFor(2));
    EXPECT_EQ(created->size, sizeFor(2));
    EXPECT_EQ(created->kind, 0u);
    EXPECT_EQ(gwgxRegionRectCount(created.get()), 0);
    EXPECT_EQ(gwgxEmptyRegion(created.get()), 1);
    // Room for two rects: a third is refused.
    const Rect r1{3, 3, 5, 5}, r2{6, 1, 8, 2};
    EXPECT_EQ(gwgxRegionAddRect(created.get(), &r1), 1);
    EXPECT_EQ(gwgxRegionAddRect(created.get(), &r2), 1);
    EXPECT_EQ(gwgxRegionAddRect(created.get(), &r1), 0);
    EXPECT_EQ(gwgxRegionAddRect(nullptr, &r1), 0);
    EXPECT_EQ(rectsOf(created.get()), (std::vector<Rect>{r1, r2}));
    // Right is the 8 of r2 and bottom the 5 of r1, while left and top stay at the 0 they started
    // from.
    EXPECT_EQ(created->bounds, (Rect{0, 0, 8, 5})) << "widened from the zero bounds";
    // Made with room for exactly one rect, so there is no space for another.
    Owned full(gwgxGlobalRectRegion(&r1));
    EXPECT_EQ(gwgxRegionAddRect(full.get(), &r2), 0);

    // A copy's pointers lie in the copy.
    Owned copy(gwgxDupRegion(created.get()));
    ASSERT_NE(copy.get(), nullptr);
    EXPECT_EQ(copy->first, gwgxRegionRects(copy.get()));
    EXPECT_EQ(copy->last, copy->first + 1);
    EXPECT_EQ(rectsOf(copy.get()), rectsOf(created.get()));
    EXPECT_EQ(copy->allocatedSize, created->allocatedSize);
    EXPECT_EQ(gwgxDupRegion(nullptr), nullptr);

    // Rects and bounds move together, or hit tests that ask the bounds first would miss the moved
    // rects.
    gwgxOffsetRegion(copy.get(), 10, -1);
    EXPECT_EQ(rectsOf(copy.get()), (std::vector<Rect>{Rect{13, 2, 15, 4}, Rect{16, 0, 18, 1}}));
    EXPECT_EQ(copy->bounds, (Rect{10, -1, 18, 4}));
    gwgxNullRegion(copy.get());
    EXPECT_EQ(gwgxEmptyRegion(copy.get()), 1);
    EXPECT_EQ(gwgxRegionRectCount(copy.get()), 2) << "the rects stay";
    EXPECT_EQ(gwgxEmptyRegion(nullptr), 1);

    EXPECT_EQ(gwgxRectListToRegion(0, &r1), nullptr);
    EXPECT_EQ(gwgxRectListToRegion(1, nullptr), nullptr);
    EXPECT_EQ(gwgxGlobalRectRegion(nullptr), nullptr);
    EXPECT_EQ(gwgxRectRegion(nullptr), nullptr);
}

TEST_F(RegionsTest, LocalRectsAreConvertedWithTheCurrentPort) {
    startDisplay(40, 40);
    GrafPort port;
    gwgxInitPort(&port);
    port.portRect = Rect{100, 100, 140, 140};
    // Local (100,100) lies at bitmap (5,0), so x shifts by -95 and y by -100: (100,100)-(110,104)
    // becomes (5,0)-(15,4).
    port.position = Point{5, 0};
    const Rect local{100, 100, 110, 104};
    Owned one(gwgxRectRegion(&local));
    expectRegion(one.get(), {Rect{5, 0, 15, 4}}, Rect{5, 0, 15, 4});
    const Rect list[2] = {Rect{102, 102, 103, 103}, Rect{100, 100, 101, 101}};
    // The list's bounds again grow from zero, giving (0,0)-(8,3), whereas the region made from one
    // rect has tight bounds.
    expectRegion(Owned(gwgxRectListToRegion(2, list)).get(), {Rect{7, 2, 8, 3}, Rect{5, 0, 6, 1}}, Rect{0, 0, 8, 3});
    EXPECT_EQ(gwgxRectInRegion(&local, one.get()), 1);
    // Converted, this starts at x = 15, the exclusive right edge of the region's rect, so the two
    // touch without sharing a pixel.
    const Rect beside{110, 100, 120, 104};
    EXPECT_EQ(gwgxRectInRegion(&beside, one.get()), 0);
}

TEST_F(RegionsTest, RectInRegionStopsBelowTheQuery) {
    startDisplay(40, 40);
    Owned sorted(regionOf({Rect{0, 0, 5, 5}, Rect{10, 10, 15, 15}}));
    const Rect second{12, 12, 13, 13}, gap{6, 6, 9, 9};
    EXPECT_EQ(gwgxRectInRegion(&second, sorted.get()), 1);
    EXPECT_EQ(gwgxRectInRegion(&gap, sorted.get()), 0);
    EXPECT_EQ(gwgxRectInRegion(&gap, nullptr), 0);
    // Rects out of top order are not looked at past the first one below.
    Owned unsorted(regionOf({Rect{10, 10, 15, 15}, Rect{0, 0, 5, 5}}));
    // The query ends at y = 2 and the first rect in the list starts at y = 10, so the search stops
    // before the second rect, which does contain it. The list has to be in top order for a correct
    // answer.
    const Rect first{1, 1, 2, 2};
    EXPECT_EQ(gwgxRectInRegion(&first, unsorted.get()), 0);
}

TEST_F(RegionsTest, Recording) {
    startDisplay(40, 40);
    EXPECT_EQ(gwgxCloseRegion(), nullptr);
    const Rect r{1, 2, 3, 4};
    EXPECT_EQ(gwgxRecordRect(&r), 0) << "no recording open";

    gwgxOpenRegion();
    Owned nothing(gwgxCloseRegion());
    ASSERT_NE(nothing.get(), nullptr);
    EXPECT_EQ(gwgxEmptyRegion(nothing.get()), 1);

    GrafPort port;
    gwgxInitPort(&port);
    port.portRect = Rect{10, 10, 50, 50};
    port.position = Point{3, 4};
    gwgxOpenRegion();
    Owned origin(gwgxCloseRegion());
    EXPECT_EQ(rectsOf(origin.get()), (std::vector<Rect>{Rect{3, 4, 3, 4}})) << "the port's origin on the bitmap";

    gwgxOpenRegion();
    // With this port local (10,10) is bitmap (3,4), so x shifts by -7 and y by -6, which turns a
    // into (13,14)-(23,24).
    const Rect a{20, 20, 30, 30}, b{10, 10, 12, 12};
    EXPECT_EQ(gwgxRecordRect(&a), 1);
    gwgxOpenRegion();  // already open: the recording goes on
    EXPECT_EQ(gwgxRecordRect(&b), 1);
    EXPECT_EQ(gwgxRecordRect(nullptr), 0);
    Owned recorded(gwgxCloseRegion());
    // In the order given, converted with the port current at the close.
    expectRegion(recorded.get(), {Rect{13, 14, 23, 24}, Rect{3, 4, 5, 6}}, Rect{0, 0, 23, 24});
    EXPECT_EQ(gwgxCloseRegion(), nullptr);

    gwgxOpenRegion();
    gwgxRecordRect(&a);  // left open: the reset frees it
}

TEST(RegionLists, SortedInsertion) {
    struct Case {
        std::vector<Rect> before;
        Rect added;
        std::vector<Rect> after;
    };
    // Each case is the list before, the rect added and the list after. In the case adding
    // (0,5)-(5,10), the rect extends the one above to y = 10 and the insertion ends, so the rect
    // starting at 10 stays separate although they now touch.
    const std::vector<Case> cases = {
        {{}, Rect{0, 0, 5, 5}, {Rect{0, 0, 5, 5}}},
        {{Rect{0, 0, 5, 5}}, Rect{0, 5, 5, 8}, {Rect{0, 0, 5, 8}}},  // continues the last one down
        {{Rect{0, 10, 5, 15}}, Rect{0, 0, 5, 5}, {Rect{0, 0, 5, 5}, Rect{0, 10, 5, 15}}},
        {{Rect{0, 0, 5, 5}, Rect{0, 10, 5, 15}},
         Rect{6, 0, 9, 5},
         {Rect{0, 0, 5, 5}, Rect{6, 0, 9, 5}, Rect{0, 10, 5, 15}}},
        {{Rect{6, 0, 9, 5}, Rect{0, 10, 5, 15}},
         Rect{0, 0, 5, 5},
         {Rect{0, 0, 5, 5}, Rect{6, 0, 9, 5}, Rect{0, 10, 5, 15}}},  // same top, smaller left
        {{Rect{0, 0, 5, 5}, Rect{0, 10, 5, 15}}, Rect{0, 0, 5, 5}, {Rect{0, 0, 5, 5}, Rect{0, 10, 5, 15}}},
        {{Rect{0, 0, 5, 5}, Rect{0, 10, 5, 15}}, Rect{0, 5, 5, 10}, {Rect{0, 0, 5, 10}, Rect{0, 10, 5, 15}}},
        {{Rect{2, 2, 4, 4}}, Rect{0, 2, 10, 10}, {Rect{0, 2, 10, 10}}},  // covers the last one
        {{Rect{0, 2, 10, 10}}, Rect{2, 3, 4, 4}, {Rect{0, 2, 10, 10}}},  // already covered
        {{Rect{0, 0, 5, 5}}, Rect{6, 0, 9, 5}, {Rect{0, 0, 5, 5}, Rect{6, 0, 9, 5}}},
    };
    for (size_t n = 0; n < cases.size(); ++n) {
        const Case& c = cases[n];
        // Into an array.
        std::vector<Rect> array = c.before;
        // One spare slot, because an insertion can lengthen the array by one at most.
        array.resize(c.before.size() + 1);
        int32_t count = int32_t(c.before.size());
        Rect bounds{32767, 32767, 0, 0};
        // The result is 1 also when the rect was already covered and the count did not change.
        EXPECT_EQ(gwgxRectArrayAdd(array.data(), &c.added, &count, &bounds), 1);
        array.resize(size_t(count));
        EXPECT_EQ(array, c.after) << "array case " << n;
        // The same into a list.
        RectList* list = gwgxNewRectList();
        // Adding the rects one by one reproduces before, as they are in order and none continues
        // or covers its predecessor.
        for (const Rect& r : c.before) ASSERT_EQ(gwgxRectListAdd(list, &r), 1);
        EXPECT_EQ(gwgxRectListAdd(list, &c.added), 1);
        Rect* out = nullptr;
        int32_t listCount = -1;
        gwgxRectListToArray(list, &out, &listCount);
        EXPECT_EQ(std::vector<Rect>(out, out + listCount), c.after) << "list case " << n;
        graphicsFree(out);
    }
    // A marker that is never read through; being neither null nor a real array, it tells a pointer
    // left alone from one set to null.
    Rect* untouched = reinterpret_cast<Rect*>(0x1);
    int32_t count = -1;
    gwgxRectListToArray(gwgxNewRectList(), &untouched, &count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(untouched, reinterpret_cast<Rect*>(0x1)) << "an empty list leaves the array alone";
    gwgxRectListToArray(nullptr, &untouched, &count);
    EXPECT_EQ(untouched, nullptr);
}

}  // namespace
