// Region union, intersection and difference on window-like sets of rects,
// side by side with pixman's 32-bit regions doing the same work.
#include <pixman.h>

#include <random>
#include <vector>

#include "frontend/graphics_bringup.h"
#include "graphics/ports.h"
#include "graphics/regions.h"
#include "ratio_reporter.h"

namespace {

// count overlapping windows of 80..400 x 60..300 on a 1024 x 768 screen.
std::vector<Rect> windows(int count, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> x(0, 900), y(0, 700), w(80, 400), h(60, 300);
    std::vector<Rect> rects;
    for (int i = 0; i < count; ++i) {
        const int left = x(random), top = y(random);
        rects.push_back(Rect{int16_t(left), int16_t(top), int16_t(std::min(left + w(random), 1024)),
                             int16_t(std::min(top + h(random), 768))});
    }
    return rects;
}

struct Library {
    Library() {
        resetGraphicsState();
        gwgxInitDisplay(768, 1024, 24, nullptr);
        gwgxInitGraphics();
    }
};

// Our region of the union of the rects.
Region* oursOf(const std::vector<Rect>& rects) {
    Region* region = gwgxGlobalRectRegion(&rects[0]);
    for (size_t i = 1; i < rects.size(); ++i) {
        Region* one = gwgxGlobalRectRegion(&rects[i]);
        Region* grown = gwgxUnionRegion(region, one);
        gwgxGrafFree(region);
        gwgxGrafFree(one);
        region = grown;
    }
    return region;
}

void pixmanOf(const std::vector<Rect>& rects, pixman_region32_t* region) {
    pixman_region32_init(region);
    for (const Rect& r : rects)
        pixman_region32_union_rect(region, region, r.left, r.top, r.right - r.left, r.bottom - r.top);
}

enum Operation { unite, intersect, subtract };

void Ours(benchmark::State& state, Operation op, int count) {
    static Library library;
    Region* a = oursOf(windows(count, 1));
    Region* b = oursOf(windows(count, 2));
    int64_t rects = 0;
    for (auto _ : state) {
        Region* result = op == unite       ? gwgxUnionRegion(a, b)
                         : op == intersect ? gwgxIntersectRegion(a, b)
                                           : gwgxSubtractRegion(a, b);
        rects = gwgxRegionRectCount(result);
        gwgxGrafFree(result);
    }
    state.counters["inputs"] = double(gwgxRegionRectCount(a) + gwgxRegionRectCount(b));
    state.counters["result"] = double(rects);
    gwgxGrafFree(a);
    gwgxGrafFree(b);
}

void Pixman(benchmark::State& state, Operation op, int count) {
    pixman_region32_t a, b, result;
    pixmanOf(windows(count, 1), &a);
    pixmanOf(windows(count, 2), &b);
    int rects = 0;
    for (auto _ : state) {
        pixman_region32_init(&result);
        if (op == unite) pixman_region32_union(&result, &a, &b);
        if (op == intersect) pixman_region32_intersect(&result, &a, &b);
        if (op == subtract) pixman_region32_subtract(&result, &a, &b);
        rects = pixman_region32_n_rects(&result);
        pixman_region32_fini(&result);
    }
    state.counters["inputs"] = double(pixman_region32_n_rects(&a) + pixman_region32_n_rects(&b));
    state.counters["result"] = double(rects);
    pixman_region32_fini(&a);
    pixman_region32_fini(&b);
}

#define REGION_CASES(side)                                        \
    BENCHMARK_CAPTURE(side, union_8_windows, unite, 8);           \
    BENCHMARK_CAPTURE(side, intersect_8_windows, intersect, 8);   \
    BENCHMARK_CAPTURE(side, subtract_8_windows, subtract, 8);     \
    BENCHMARK_CAPTURE(side, union_24_windows, unite, 24);         \
    BENCHMARK_CAPTURE(side, intersect_24_windows, intersect, 24); \
    BENCHMARK_CAPTURE(side, subtract_24_windows, subtract, 24)

REGION_CASES(Ours);
REGION_CASES(Pixman);

}  // namespace

int main(int argc, char** argv) { return runWithRatios(argc, argv, "Pixman"); }
