// Solid lines through the pen, thin and thick, side by side with a plain
// Bresenham that clips each pixel to the bitmap and writes it.
#include <cstring>
#include <random>
#include <vector>

#include "graphics/lines.h"
#include "graphics/pen.h"
#include "graphics/ports.h"
#include "ratio_reporter.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;

struct Segment {
    int x0, y0, x1, y1;
};

// Lines in every direction, some reaching past the bitmap's edges.
const std::vector<Segment>& segments() {
    static const std::vector<Segment> all = [] {
        std::mt19937 random(7);
        std::uniform_int_distribution<int> x(-100, kWidth + 100), y(-100, kHeight + 100);
        std::vector<Segment> s;
        for (int i = 0; i < 256; ++i) s.push_back({x(random), y(random), x(random), y(random)});
        return s;
    }();
    return all;
}

void startDisplay() {
    resetGraphicsState();
    gwgxInitDisplay(kHeight, kWidth, 24, nullptr);
    gwgxInitGraphics();
    gwgxPenNormal();
    gwgxPenColor(0xFFCC00);
}

// The baseline: Bresenham's line, each pixel tested against the bitmap and
// stored as three bytes.
void plainLine(uint8_t* pixels, int x0, int y0, int x1, int y1, uint32_t colour) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int error = dx + dy;
    for (;;) {
        if (unsigned(x0) < unsigned(kWidth) && unsigned(y0) < unsigned(kHeight)) {
            uint8_t* p = pixels + (size_t(y0) * kWidth + x0) * 3;
            p[0] = uint8_t(colour);
            p[1] = uint8_t(colour >> 8);
            p[2] = uint8_t(colour >> 16);
        }
        if (x0 == x1 && y0 == y1) break;
        const int e2 = 2 * error;
        if (e2 >= dy) {
            error += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            error += dx;
            y0 += sy;
        }
    }
}

void Ours(benchmark::State& state, int pen) {
    startDisplay();
    gwgxPenSize(pen, pen);
    for (auto _ : state) {
        for (const Segment& s : segments()) {
            gwgxMoveTo(s.x0, s.y0);
            gwgxLineTo(s.x1, s.y1);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(segments().size()));
}

// The same sweep as the pen's: 2h lines between the facing edges of the end
// squares (4h for a diagonal), each a plain Bresenham.
void Plain(benchmark::State& state, int pen) {
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 3);
    const int h = pen > 1 ? int(pen * 1.414) / 2 : 0;
    for (auto _ : state) {
        for (const Segment& s : segments()) {
            if (h == 0) {
                plainLine(pixels.data(), s.x0, s.y0, s.x1, s.y1, 0xFFCC00);
                continue;
            }
            const bool moveX = s.x1 != s.x0, moveY = s.y1 != s.y0;
            for (int k = 0; k < 2 * h; ++k) {
                if (moveX) plainLine(pixels.data(), s.x0 - h, s.y0 - h + k, s.x1 + h - 1, s.y1 - h + k, 0xFFCC00);
                if (moveY) plainLine(pixels.data(), s.x0 - h + k, s.y0 - h, s.x1 - h + k, s.y1 + h - 1, 0xFFCC00);
            }
        }
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(segments().size()));
}

BENCHMARK_CAPTURE(Ours, thin, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Ours, thick_5, 5)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Plain, thin, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Plain, thick_5, 5)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return runWithRatios(argc, argv, "Plain"); }
