#include "graphics/zoom_blit.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
        return fourVote(upper[0], upper[wide], lower[0], lower[wide], 1, wide, tall, wide & tall, skip, back);
    }

public:
    // The vote of a b / c d, each voting where its flag is 1 and it is not
    // the skipped back colour.
    static uint8_t fourVote(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t va, uint32_t vb, uint32_t vc,
                            uint32_t vd, bool skip, uint8_t back) {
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

private:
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

// One target row of a halving both ways: target pixel i is the vote of
// source pixels 2i and 2i + 1 of the upper and the lower row.
void halveRow(uint8_t* out, const uint8_t* upper, const uint8_t* lower, int32_t count, bool skip, uint8_t back) {
    int32_t i = 0;
#if defined(__SSE2__)
    // Sixteen target pixels at a time, each lane holding one block: a vote's
    // count is one plus the equal voters beside it, and a pixel takes a
    // candidate with more votes, or as many and a lower index.
    const __m128i ones = _mm_set1_epi8(1), all = _mm_set1_epi8(-1), lowBytes = _mm_set1_epi16(0x00FF);
    const __m128i backs = _mm_set1_epi8(char(back));
    const auto evens = [&](__m128i first, __m128i second) {
        return _mm_packus_epi16(_mm_and_si128(first, lowBytes), _mm_and_si128(second, lowBytes));
    };
    const auto odds = [](__m128i first, __m128i second) {
        return _mm_packus_epi16(_mm_srli_epi16(first, 8), _mm_srli_epi16(second, 8));
    };
    const auto voting = [&](__m128i v) { return skip ? _mm_andnot_si128(_mm_cmpeq_epi8(v, backs), all) : all; };
    const auto load = [](const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    for (; i + 16 <= count; i += 16) {
        const __m128i u0 = load(upper + 2 * i), u1 = load(upper + 2 * i + 16);
        const __m128i l0 = load(lower + 2 * i), l1 = load(lower + 2 * i + 16);
        const __m128i a = evens(u0, u1), b = odds(u0, u1), c = evens(l0, l1), d = odds(l0, l1);
        const __m128i va = voting(a), vb = voting(b), vc = voting(c), vd = voting(d);
        const __m128i va1 = _mm_and_si128(va, ones), vb1 = _mm_and_si128(vb, ones);
        const __m128i vc1 = _mm_and_si128(vc, ones), vd1 = _mm_and_si128(vd, ones);
        const __m128i ab = _mm_cmpeq_epi8(a, b), ac = _mm_cmpeq_epi8(a, c), ad = _mm_cmpeq_epi8(a, d);
        const __m128i bc = _mm_cmpeq_epi8(b, c), bd = _mm_cmpeq_epi8(b, d), cd = _mm_cmpeq_epi8(c, d);
        const auto count3 = [&](__m128i voter, __m128i e1, __m128i v1, __m128i e2, __m128i v2, __m128i e3, __m128i v3) {
            const __m128i others =
                _mm_add_epi8(_mm_add_epi8(_mm_and_si128(e1, v1), _mm_and_si128(e2, v2)), _mm_and_si128(e3, v3));
            return _mm_and_si128(voter, _mm_add_epi8(ones, others));
        };
        const __m128i ca = count3(va, ab, vb1, ac, vc1, ad, vd1), cb = count3(vb, ab, va1, bc, vc1, bd, vd1);
        const __m128i cc = count3(vc, ac, va1, bc, vb1, cd, vd1), cdd = count3(vd, ad, va1, bd, vb1, cd, vc1);
        __m128i best = _mm_setzero_si128(), bestCount = _mm_setzero_si128();
        const auto consider = [&](__m128i value, __m128i votes) {
            const __m128i more = _mm_cmpgt_epi8(votes, bestCount);
            const __m128i lower =
                _mm_andnot_si128(_mm_cmpeq_epi8(value, best), _mm_cmpeq_epi8(_mm_min_epu8(value, best), value));
            const __m128i take = _mm_or_si128(more, _mm_and_si128(_mm_cmpeq_epi8(votes, bestCount), lower));
            best = _mm_or_si128(_mm_and_si128(take, value), _mm_andnot_si128(take, best));
            bestCount = _mm_or_si128(_mm_and_si128(take, votes), _mm_andnot_si128(take, bestCount));
        };
        consider(a, ca);
        consider(b, cb);
        consider(c, cc);
        consider(d, cdd);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), best);
    }
#endif
    for (; i < count; ++i)
        out[i] = Vote::fourVote(upper[2 * i], upper[2 * i + 1], lower[2 * i], lower[2 * i + 1], 1, 1, 1, 1, skip, back);
}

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
    // Halving both ways: every step covers two source pixels.
    const bool halving = s.width() == 2 * t.width() && s.height() == 2 * t.height();
    Vote vote;
    for (auto row = firstRow; row != lastRow; ++row) {
        const int32_t top = std::max(t.top + row->target, w.top), bottom = std::min(t.top + row->targetEnd, w.bottom);
        uint8_t* out = tb.rows[top];
        if (halving) {
            if (firstColumn != lastColumn) {
                const int32_t from = s.left + firstColumn->source;
                halveRow(out + t.left + firstColumn->target, sb.rows[s.top + row->source] + from,
                         sb.rows[s.top + row->source + 1] + from, int32_t(lastColumn - firstColumn), skip, back);
            }
        } else if (!votes) {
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
