#include "graphics/zoom_blit.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "graphics/ports.h"
#include "graphics/wide_rect.h"

namespace {

// One step along an axis: the source span [source, sourceEnd) falls on the
// target span [target, targetEnd), counted from the rects' edges.
struct Step {
    int32_t source, sourceEnd, target, targetEnd;
};

// Shrinking, each step covers one target pixel and sn x 1000 / tn thousandths
// of source; growing, one source pixel and tn x 1000 / sn thousandths of
// target. The accumulator keeps rounding errors from adding up, and the last
// step reaches the end, so every target pixel is written.
std::vector<Step> axisSteps(int32_t sn, int32_t tn) {
    const int32_t count = std::min(sn, tn);
    std::vector<Step> steps(static_cast<size_t>(count));
    const bool shrinking = tn < sn;
    const int64_t ratio = shrinking ? int64_t{sn} * 1000 / tn : int64_t{tn} * 1000 / sn;
    int64_t accumulator = 0;
    int32_t previous = 0;
    for (int32_t i = 0; i < count; ++i) {
        accumulator += ratio;
        const bool last = i == count - 1;
        const int32_t next = last ? (shrinking ? sn : tn) : static_cast<int32_t>(accumulator / 1000);
        steps[static_cast<size_t>(i)] = shrinking ? Step{previous, next, i, i + 1} : Step{i, i + 1, previous, next};
        previous = next;
    }
    return steps;
}

// The vote of one source block, the lowest index winning a tie. Standings
// are compared without a branch on the pixels, whose values no predictor can
// learn: blocks of up to 2 x 2 pixels compare them in registers, blocks of up
// to 16 side by side, and larger ones count into counters that grow as
// pixels are counted, so that only the counted indices need clearing again.
class Vote {
public:
    uint8_t run(const Bitmap& bitmap, int32_t left, int32_t top, int32_t right, int32_t bottom, bool skip,
                uint8_t back) {
        const int32_t w = right - left, h = bottom - top;
        if (w <= 2 && h <= 2) return upToFour(bitmap, left, top, w == 2, h == 2, skip, back);
        if (w * h <= kSmallBlock) return small(bitmap, left, top, right, bottom, skip, back);
        uint64_t best = kNoVote;
        for (int32_t y = top; y < bottom; ++y) {
            const uint8_t* row = bitmap.rows[y];
            for (int32_t x = left; x < right; ++x) {
                const uint8_t v = row[x];
                if (skip && v == back) continue;
                best = std::max(best, standing(++counts_[v], v));
            }
        }
        for (int32_t y = top; y < bottom; ++y) {
            const uint8_t* row = bitmap.rows[y];
            for (int32_t x = left; x < right; ++x) counts_[row[x]] = 0;
        }
        return winner(best);
    }

private:
    static constexpr int32_t kSmallBlock = 16;
    // No votes at all: index 0.
    static constexpr uint64_t kNoVote = 255;

    // An index's standing after c votes: more votes first, then the lower index.
    static uint64_t standing(uint32_t c, uint32_t v) { return (uint64_t{c} << 8) | (255u - v); }
    static uint8_t winner(uint64_t best) { return static_cast<uint8_t>(255u - (best & 0xFF)); }

    // a b / c d; pixels outside the block (and skipped ones) do not vote.
    static uint8_t upToFour(const Bitmap& bitmap, int32_t left, int32_t top, bool wide, bool tall, bool skip,
                            uint8_t back) {
        const uint8_t* upper = bitmap.rows[top] + left;
        const uint8_t* lower = bitmap.rows[top + tall] + left;
        const uint32_t a = upper[0], b = upper[wide], c = lower[0], d = lower[wide];
        uint32_t va = 1, vb = wide, vc = tall, vd = wide & tall;
        if (skip) {
            va &= a != back;
            vb &= b != back;
            vc &= c != back;
            vd &= d != back;
        }
        const uint32_t ab = a == b, ac = a == c, ad = a == d, bc = b == c, bd = b == d, cd = c == d;
        const uint32_t ca = va * (1 + (ab & vb) + (ac & vc) + (ad & vd));
        const uint32_t cb = vb * (1 + (ab & va) + (bc & vc) + (bd & vd));
        const uint32_t cc = vc * (1 + (ac & va) + (bc & vb) + (cd & vd));
        const uint32_t cdd = vd * (1 + (ad & va) + (bd & vb) + (cd & vc));
        const uint64_t best = std::max({kNoVote, standing(ca, a), standing(cb, b), standing(cc, c), standing(cdd, d)});
        return winner(best);
    }

    // The block's voters side by side; each counts the voters equal to it.
    static uint8_t small(const Bitmap& bitmap, int32_t left, int32_t top, int32_t right, int32_t bottom, bool skip,
                         uint8_t back) {
        uint32_t voters[kSmallBlock];
        int32_t n = 0;
        for (int32_t y = top; y < bottom; ++y) {
            const uint8_t* row = bitmap.rows[y];
            for (int32_t x = left; x < right; ++x) {
                voters[n] = row[x];
                n += !(skip && row[x] == back);
            }
        }
        uint64_t best = kNoVote;
        for (int32_t i = 0; i < n; ++i) {
            uint32_t c = 0;
            for (int32_t j = 0; j < n; ++j) c += voters[j] == voters[i];
            best = std::max(best, standing(c, voters[i]));
        }
        return winner(best);
    }

    uint32_t counts_[256] = {};
};

}  // namespace

int32_t gwgxMajorityIndex(const uint32_t counts[256]) {
    int32_t best = 0;
    for (int32_t i = 1; i < 256; ++i)
        if (counts[i] > counts[best]) best = i;
    return best;
}

void gwgxZoomCore(const GrafPort* source, const GrafPort* target, const Rect* sourceRect, const Rect* targetRect,
                  const Rect* window) {
    if (!source || !target || !sourceRect || !targetRect || !window || !source->bitmap || !target->bitmap) return;
    const Bitmap& sb = *source->bitmap;
    const Bitmap& tb = *target->bitmap;
    if (sb.bitsPerPixel != 8 || tb.bitsPerPixel != 8 || !sb.rows || !tb.rows) return;
    const WideRect s = WideRect::of(*sourceRect), t = WideRect::of(*targetRect);
    const WideRect w = WideRect::of(*window).cut(t);
    if (s.empty() || w.empty()) return;

    const std::vector<Step> columns = axisSteps(s.width(), t.width());
    const std::vector<Step> rows = axisSteps(s.height(), t.height());
    const bool votes = t.width() < s.width() || t.height() < s.height();
    const bool skip = source->rasterOp == 0 || source->rasterOp == 16;
    const uint8_t back = static_cast<uint8_t>(source->backColor);
    // Only the steps whose target span meets the window.
    auto visible = [](const std::vector<Step>& steps, int32_t from, int32_t to) {
        auto first =
            std::partition_point(steps.begin(), steps.end(), [&](const Step& st) { return st.targetEnd <= from; });
        auto last = std::partition_point(first, steps.end(), [&](const Step& st) { return st.target < to; });
        return std::make_pair(first, last);
    };
    const auto [firstColumn, lastColumn] = visible(columns, w.left - t.left, w.right - t.left);
    const auto [firstRow, lastRow] = visible(rows, w.top - t.top, w.bottom - t.top);

    // Each row step fills its first target row and copies it to the others.
    const int32_t shown = w.width();
    std::vector<int32_t> sourceColumn;
    if (!votes) {
        // Every target pixel repeats one source pixel: which one, per column.
        sourceColumn.resize(static_cast<size_t>(shown));
        for (auto column = firstColumn; column != lastColumn; ++column)
            for (int32_t x = std::max(t.left + column->target, w.left);
                 x < std::min(t.left + column->targetEnd, w.right); ++x)
                sourceColumn[static_cast<size_t>(x - w.left)] = column->source;
    }
    const bool oneColumnEach = t.width() < s.width();
    Vote vote;
    for (auto row = firstRow; row != lastRow; ++row) {
        const int32_t top = std::max(t.top + row->target, w.top), bottom = std::min(t.top + row->targetEnd, w.bottom);
        uint8_t* out = tb.rows[top];
        if (!votes) {
            const uint8_t* in = sb.rows[s.top + row->source] + s.left;
            uint8_t* to = out + w.left;
            for (int32_t i = 0; i < shown; ++i) to[i] = in[sourceColumn[static_cast<size_t>(i)]];
        } else {
            for (auto column = firstColumn; column != lastColumn; ++column) {
                const uint8_t value = vote.run(sb, s.left + column->source, s.top + row->source,
                                               s.left + column->sourceEnd, s.top + row->sourceEnd, skip, back);
                if (oneColumnEach) {
                    out[t.left + column->target] = value;
                    continue;
                }
                const int32_t left = std::max(t.left + column->target, w.left);
                const int32_t right = std::min(t.left + column->targetEnd, w.right);
                std::memset(out + left, value, static_cast<size_t>(right - left));
            }
        }
        for (int32_t y = top + 1; y < bottom; ++y)
            std::memcpy(tb.rows[y] + w.left, out + w.left, static_cast<size_t>(shown));
    }
}

extern "C" {

void gwgxZoomBlit(GrafPort* source, GrafPort* target, const Rect* sourceRect, const Rect* targetRect) {
    if (!source || !target || !sourceRect || !targetRect) return;
    const WideRect requested = WideRect::of(*sourceRect);
    WideRect s = requested.cut(WideRect::of(source->clipRect));
    if (s.empty()) return;
    // Clipping the source moves each target edge as far as its source edge.
    WideRect t = WideRect::of(*targetRect);
    t = WideRect{t.left + s.left - requested.left, t.top + s.top - requested.top, t.right + s.right - requested.right,
                 t.bottom + s.bottom - requested.bottom};
    if (gwgxClipsToRegion(*target)) return;
    const WideRect shown = t.cut(WideRect::of(target->clipRect));
    if (shown.empty() || !source->bitmap || !target->bitmap || !source->bitmap->rows || !target->bitmap->rows) return;

    s = gwgxLocalToBitmapWide(*source, s);
    t = gwgxLocalToBitmapWide(*target, t);
    WideRect window = gwgxLocalToBitmapWide(*target, shown);
    if (s.left < 0 || s.top < 0 || window.left < 0 || window.top < 0) return;
    // A source reaching past its bitmap is cut there like a clipped one.
    const WideRect onSource = s.cut(gwgxBitmapBounds(*source));
    t.right -= s.right - onSource.right;
    t.bottom -= s.bottom - onSource.bottom;
    s = onSource;
    window = window.cut(t).cut(gwgxBitmapBounds(*target));
    if (s.empty() || t.empty() || window.empty()) return;

    const Rect sourceBox = s.rect(), targetBox = t.rect(), windowBox = window.rect();
    gwgxZoomCore(source, target, &sourceBox, &targetBox, &windowBox);
    gwgxReportPortRect(target, &windowBox);
}

}  // extern "C"
