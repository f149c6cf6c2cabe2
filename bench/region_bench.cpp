// Region union, intersection and difference on window-like sets of rects,
// side by side with pixman's 32-bit regions doing the same work: the area
// that overlapping windows cover, and what a stack of them leaves visible of
// the screen below.
#include <pixman.h>

#include <algorithm>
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
        graphicsFree(region);
        graphicsFree(one);
        region = grown;
    }
    return region;
}

constexpr Rect kScreen{0, 0, 1024, 768};

// Our region of the screen that the rects leave visible, each taken away in turn.
Region* oursVisible(const std::vector<Rect>& rects) {
    Region* region = gwgxGlobalRectRegion(&kScreen);
    for (const Rect& r : rects) {
        Region* window = gwgxGlobalRectRegion(&r);
        Region* rest = gwgxSubtractRegion(region, window);
        graphicsFree(region);
        graphicsFree(window);
        region = rest;
    }
    return region;
}

void pixmanOf(const std::vector<Rect>& rects, pixman_region32_t* region) {
    pixman_region32_init(region);
    for (const Rect& r : rects)
        pixman_region32_union_rect(region, region, r.left, r.top, r.right - r.left, r.bottom - r.top);
}

void pixmanVisible(const std::vector<Rect>& rects, pixman_region32_t* region) {
    pixman_region32_init_rect(region, kScreen.left, kScreen.top, kScreen.right, kScreen.bottom);
    for (const Rect& r : rects) {
        pixman_region32_t window;
        pixman_region32_init_rect(&window, r.left, r.top, r.right - r.left, r.bottom - r.top);
        pixman_region32_subtract(region, region, &window);
        pixman_region32_fini(&window);
    }
}

enum Operation { unite, intersect, subtract };
// The operands: what count windows cover, or what they leave visible.
enum Inputs { covered, visible };

void Ours(benchmark::State& state, Operation op, int count, Inputs inputs) {
    static Library library;
    auto make = inputs == covered ? oursOf : oursVisible;
    Region* a = make(windows(count, 1));
    Region* b = make(windows(count, 2));
    int64_t rects = 0;
    for (auto _ : state) {
        Region* result = op == unite       ? gwgxUnionRegion(a, b)
                         : op == intersect ? gwgxIntersectRegion(a, b)
                                           : gwgxSubtractRegion(a, b);
        rects = gwgxRegionRectCount(result);
        graphicsFree(result);
    }
    state.counters["inputs"] = double(gwgxRegionRectCount(a) + gwgxRegionRectCount(b));
    state.counters["result"] = double(rects);
    graphicsFree(a);
    graphicsFree(b);
}

void Pixman(benchmark::State& state, Operation op, int count, Inputs inputs) {
    pixman_region32_t a, b, result;
    auto make = inputs == covered ? pixmanOf : pixmanVisible;
    make(windows(count, 1), &a);
    make(windows(count, 2), &b);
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

double fastest(const std::vector<double>& times) { return *std::min_element(times.begin(), times.end()); }

// Each case on both sides, one after the other, so that a change in the
// machine's load between them weighs little on the ratio; with repetitions
// the fastest run of each is reported too, as "<case>_min".
#define REGION_CASE(name, ...)                                                     \
    BENCHMARK_CAPTURE(Ours, name, __VA_ARGS__)->ComputeStatistics("min", fastest); \
    BENCHMARK_CAPTURE(Pixman, name, __VA_ARGS__)->ComputeStatistics("min", fastest)

REGION_CASE(union_8_windows, unite, 8, covered);
REGION_CASE(intersect_8_windows, intersect, 8, covered);
REGION_CASE(subtract_8_windows, subtract, 8, covered);
REGION_CASE(union_24_windows, unite, 24, covered);
REGION_CASE(intersect_24_windows, intersect, 24, covered);
REGION_CASE(subtract_24_windows, subtract, 24, covered);
REGION_CASE(union_8_visible, unite, 8, visible);
REGION_CASE(intersect_8_visible, intersect, 8, visible);
REGION_CASE(subtract_8_visible, subtract, 8, visible);
REGION_CASE(union_24_visible, unite, 24, visible);
REGION_CASE(intersect_24_visible, intersect, 24, visible);
REGION_CASE(subtract_24_visible, subtract, 24, visible);

}  // namespace

int main(int argc, char** argv) { return runWithRatios(argc, argv, "Pixman"); }
