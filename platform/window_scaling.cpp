/*
 * Fits a picture of three-byte pixels into a window and keeps its proportions. Placement::of
 * settles the size and the centred position, toBuffer takes window points back to buffer pixels,
 * and windowArea turns a changed buffer area into the window pixels to redraw.
 * PictureScaler::scale then fills such an area, averaging when the picture is shown smaller and
 * repeating pixels otherwise. The scaler keeps its tables and sums in members between calls, so
 * one scaler serves one call at a time.
 */
#include "platform/window_scaling.h"

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

// The weights of one window pixel along one axis add up to this. Across both axes that makes 256 x
// 256 = 65536, which is why reduce ends with a shift by 16.
constexpr uint32_t kWholeShare = 256;

// Rounds down for negative values too, where plain division rounds towards zero: -1 by 3 gives -1,
// not 0. The divisor must be positive.
int64_t floorDivide(int64_t value, int64_t by) { return value >= 0 ? value / by : -((-value + by - 1) / by); }

// The window pixels from..to (exclusive) of one axis that show buffer pixels from..to.
int32_t windowStart(int32_t from, int32_t size, int32_t shown, int32_t offset) {
    // The start rounds down and windowEnd rounds up, so a window pixel that is only partly covered
    // is included. With 640 buffer pixels shown on 320, buffer pixels 1 to 4 (exclusive) give
    // window pixels 0 to 2.
    return offset + int32_t(int64_t(from) * shown / size);
}
int32_t windowEnd(int32_t to, int32_t size, int32_t shown, int32_t offset) {
    return offset + int32_t((int64_t(to) * shown + size - 1) / size);
}

}  // namespace

Placement Placement::of(int32_t windowWidth, int32_t windowHeight, int32_t bufferWidth, int32_t bufferHeight) {
    Placement p;
    // Sizes of 0 or less count as 1, which keeps the divisions below away from zero.
    p.bufferWidth = std::max(bufferWidth, 1);
    p.bufferHeight = std::max(bufferHeight, 1);
    windowWidth = std::max(windowWidth, 1);
    windowHeight = std::max(windowHeight, 1);
    if (windowWidth >= p.bufferWidth && windowHeight >= p.bufferHeight) {
        // Larger: only whole multiples keep every pixel the same size.
        const int32_t times = std::min(windowWidth / p.bufferWidth, windowHeight / p.bufferHeight);
        // A 640 x 480 buffer in a 1920 x 1080 window has room for 3 times across but 2 down, so it
        // is shown at 1280 x 960 from (320, 60).
        p.width = p.bufferWidth * times;
        p.height = p.bufferHeight * times;
    } else if (int64_t(windowWidth) * p.bufferHeight <= int64_t(windowHeight) * p.bufferWidth) {
        // The width is the tighter side here. For 640 x 480 in 500 x 400, 500 x 480 is less than
        // 400 x 640, so the picture becomes 500 x 375. The minimum of 1 keeps a very flat picture
        // from vanishing.
        p.width = windowWidth;
        p.height = std::max(1, int32_t(int64_t(windowWidth) * p.bufferHeight / p.bufferWidth));
    } else {
        p.height = windowHeight;
        p.width = std::max(1, int32_t(int64_t(windowHeight) * p.bufferWidth / p.bufferHeight));
    }
    p.x = (windowWidth - p.width) / 2;
    p.y = (windowHeight - p.height) / 2;
    return p;
}

// A point in the border gives a coordinate outside the buffer, which the caller has to expect.
// Rounding down matters just left of the picture: -1 x 640 / 1280 must give -1, since 0 would look
// like a hit on the first column.
POINT Placement::toBuffer(int32_t windowX, int32_t windowY) const {
    return POINT{int32_t(floorDivide(int64_t(windowX - x) * bufferWidth, width)),
                 int32_t(floorDivide(int64_t(windowY - y) * bufferHeight, height))};
}

RECT Placement::windowArea(RECT area) const {
    area.left = std::max<int32_t>(area.left, 0);
    area.top = std::max<int32_t>(area.top, 0);
    area.right = std::min<int32_t>(area.right, bufferWidth);
    area.bottom = std::min<int32_t>(area.bottom, bufferHeight);
    // An area wholly outside the buffer gives an empty rectangle, for which scale does nothing.
    if (area.left >= area.right || area.top >= area.bottom) return RECT{0, 0, 0, 0};
    return RECT{windowStart(area.left, bufferWidth, width, x), windowStart(area.top, bufferHeight, height, y),
                windowEnd(area.right, bufferWidth, width, x), windowEnd(area.bottom, bufferHeight, height, y)};
}

// Lists, for each window pixel counted from the picture's edge, the buffer pixels it covers and
// their weights. The weights of all pixels lie in one array, and offset says where each pixel's
// run begins.
void PictureScaler::Taps::build(int32_t from, int32_t to, int32_t shown, int32_t size) {
    first.clear(), count.clear(), offset.clear(), weight.clear();
    for (int32_t i = from; i < to; ++i) {
        // Window pixel i spans [i * size, (i + 1) * size) and buffer pixel j
        // spans [j * shown, (j + 1) * shown), both in 1/shown of a buffer pixel.
        const int64_t low = int64_t(i) * size, high = low + size;
        // The end is exclusive, hence high - 1: a buffer pixel that merely touches the edge is
        // left out.
        const int32_t j0 = int32_t(low / shown), j1 = int32_t((high - 1) / shown);
        first.push_back(j0);
        count.push_back(j1 - j0 + 1);
        offset.push_back(int32_t(weight.size()));
        uint32_t given = 0;
        for (int32_t j = j0; j <= j1; ++j) {
            const int64_t overlap = std::min(high, int64_t(j + 1) * shown) - std::max(low, int64_t(j) * shown);
            weight.push_back(uint32_t(overlap * kWholeShare / size));
            given += weight.back();
        }
        // What rounding lost goes to the pixel that covers most.
        const auto mine = weight.begin() + offset.back();
        // With 5 buffer pixels shown on 2, window pixel 0 gets 102, 102 and 51, which is 255; the
        // missing 1 makes the first 103. Without this a flat colour would come out slightly
        // darker.
        const auto largest = std::max_element(mine, weight.end());
        *largest += kWholeShare - given;
    }
}

// The first byte of out is the area's top left corner, not the window's, and pitch is the bytes
// from one output row to the next.
void PictureScaler::scale(const uint8_t* buffer, const Placement& place, const RECT& area, uint8_t* out,
                          size_t pitch) {
    if (area.right <= area.left || area.bottom <= area.top) return;
    // A picture at exactly the buffer's size goes to enlarge, which then copies it pixel for
    // pixel.
    if (place.width < place.bufferWidth || place.height < place.bufferHeight)
        reduce(buffer, place, area, out, pitch);
    else
        enlarge(buffer, place, area, out, pitch);
}

// The area must lie inside the placed picture, as windowArea's results do: unlike enlarge, this
// does not clamp the buffer pixels it reads.
void PictureScaler::reduce(const uint8_t* buffer, const Placement& place, const RECT& area, uint8_t* out,
                           size_t pitch) {
    const int32_t width = area.right - area.left;
    const size_t bufferPitch = size_t(place.bufferWidth) * 3;
    columns_.build(area.left - place.x, area.right - place.x, place.width, place.bufferWidth);
    rows_.build(area.top - place.y, area.bottom - place.y, place.height, place.bufferHeight);
    sums_.resize(size_t(width) * 3);
    for (int32_t r = 0; r < area.bottom - area.top; ++r) {
        std::fill(sums_.begin(), sums_.end(), 0u);
        const uint32_t* rowWeights = &rows_.weight[size_t(rows_.offset[size_t(r)])];
        for (int32_t t = 0; t < rows_.count[size_t(r)]; ++t) {
            const uint8_t* in = buffer + size_t(rows_.first[size_t(r)] + t) * bufferPitch;
            const uint32_t rowShare = rowWeights[t];
            uint32_t* sum = sums_.data();
            for (int32_t c = 0; c < width; ++c, sum += 3) {
                const uint8_t* p = in + size_t(columns_.first[size_t(c)]) * 3;
                const uint32_t* share = &columns_.weight[size_t(columns_.offset[size_t(c)])];
                uint32_t b = 0, g = 0, red = 0;
                for (int32_t k = 0; k < columns_.count[size_t(c)]; ++k, p += 3) {
                    b += p[0] * share[k];
                    g += p[1] * share[k];
                    red += p[2] * share[k];
                }
                // Each row is summed across first, so its row weight is multiplied in once per
                // colour. The largest total, 255 x 65536 plus the rounding half, fits easily in 32
                // bits.
                sum[0] += b * rowShare;
                sum[1] += g * rowShare;
                sum[2] += red * rowShare;
            }
        }
        uint8_t* line = out + size_t(r) * pitch;
        for (size_t k = 0; k < sums_.size(); ++k) line[k] = uint8_t((sums_[k] + kWholeShare * kWholeShare / 2) >> 16);
    }
}

void PictureScaler::enlarge(const uint8_t* buffer, const Placement& place, const RECT& area, uint8_t* out,
                            size_t pitch) {
    const int32_t width = area.right - area.left;
    const size_t bufferPitch = size_t(place.bufferWidth) * 3;
    sourceColumns_.resize(size_t(width));
    for (int32_t c = 0; c < width; ++c)
        sourceColumns_[size_t(c)] = std::clamp(
            int32_t(int64_t(area.left + c - place.x) * place.bufferWidth / place.width), 0, place.bufferWidth - 1);
    // No clamped row is -1, so the first row is always worked out and the copy below never reads
    // in front of out.
    int32_t lastRow = -1;
    for (int32_t r = 0; r < area.bottom - area.top; ++r) {
        const int32_t source = std::clamp(
            int32_t(int64_t(area.top + r - place.y) * place.bufferHeight / place.height), 0, place.bufferHeight - 1);
        uint8_t* line = out + size_t(r) * pitch;
        // A buffer row shown on several window rows is worked out once.
        if (source == lastRow) {
            std::memcpy(line, line - pitch, size_t(width) * 3);
            continue;
        }
        lastRow = source;
        const uint8_t* in = buffer + size_t(source) * bufferPitch;
        for (int32_t c = 0; c < width; ++c) std::memcpy(line + size_t(c) * 3, in + size_t(sourceColumns_[size_t(c)]) * 3, 3);
    }
}

}  // namespace platform
