/*
 * Scans a polygon part row by row, pairing sorted edge crossings into spans and merging equal
 * spans of neighbouring rows into one pending rect. Finished rects gather in a vector, because
 * their number is known only at the end, and are then copied into a single block for the caller.
 * The outputs are cleared first, so a failure after that leaves null and 0.
 */
#include "graphics/polygon_fill.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "graphics/kernel_seam.h"
#include "graphics/points.h"

namespace {

constexpr int kMaxCrossings = 10;

int16_t clamped(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }

}  // namespace

int32_t gwgxFillPoly(const PolyPart* part, const uint32_t* vertices, Rect** rects, int32_t* count) {
    if (!rects || !count) return 0;
    *rects = nullptr;
    *count = 0;
    if (!part || !vertices || part->lastVertex < part->firstVertex) return 1;

    std::vector<Rect> list;
    Rect pending{};
    bool hasPending = false;
    for (int32_t y = part->bounds.top; y <= part->bounds.bottom; ++y) {
        int64_t crossings[kMaxCrossings];
        int n = 0;
        for (int32_t v = part->firstVertex; v <= part->lastVertex && n < kMaxCrossings; ++v) {
            const Point a = gwgxUnpackPoint(vertices[v]);
            const Point b = gwgxUnpackPoint(vertices[v == part->lastVertex ? part->firstVertex : v + 1]);
            // An edge covers its top row but not its bottom one: from y 2 to 5 it counts on rows
            // 2, 3 and 4. Edges meeting at a vertex thus don't both count when one continues below
            // the other, and horizontal edges never reach gwgxEdgeCrossingX, which would divide by
            // zero.
            if (y < std::min(a.y, b.y) || y >= std::max(a.y, b.y)) continue;
            crossings[n++] = a.x == b.x ? a.x : gwgxEdgeCrossingX(a.x, a.y, b.x, b.y, y);
        }
        // Ascending, as repeatedly taking the smallest would give them.
        for (int i = 1; i < n; ++i)
            for (int k = i; k > 0 && crossings[k - 1] > crossings[k]; --k) std::swap(crossings[k - 1], crossings[k]);
        for (int i = 0; i + 1 < n; i += 2) {
            const int16_t left = clamped(crossings[i]), right = clamped(crossings[i + 1]);
            // Only the latest span can grow. A square from (0, 0) to (4, 3) gives [0, 4) on rows 0
            // to 2 and ends as one rect.
            if (hasPending && pending.left == left && pending.right == right && pending.bottom == y) {
                pending.bottom = clamped(y + 1);
                continue;
            }
            if (hasPending) list.push_back(pending);
            pending = Rect{left, clamped(y), right, clamped(y + 1)};
            hasPending = true;
        }
    }
    if (hasPending) list.push_back(pending);
    if (list.empty()) return 1;

    const int64_t bytes = static_cast<int64_t>(list.size()) * sizeof(Rect);
    if (bytes > INT32_MAX) return 0;
    auto* array = static_cast<Rect*>(graphicsAlloc(static_cast<int32_t>(bytes)));
    if (!array) return 0;
    std::memcpy(array, list.data(), static_cast<size_t>(bytes));
    *rects = array;
    *count = static_cast<int32_t>(list.size());
    return 1;
}
