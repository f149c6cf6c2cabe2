/*
 * Computes the light falling on the map view as a grid of samples in 1/256 units. A pass has a
 * fixed order: fillAmbient() resets the planes, applyLightState() overwrites the cell levels and
 * loads walls and lights from the record, and addAllLights() adds the enabled lights where no wall
 * shadows them and then caps the sums. relight() wraps such a pass and reports which view cells
 * changed, while cellLevels() hands one cell's result to drawing. LightingSchedule is separate and
 * only decides when a new pass is due.
 */
#include "game/playarea/lighting.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "toolkit/widget.h"

namespace {

constexpr int32_t kEdge = LightMap::kBorderCells * LightMap::kSamplesPerCell;  // unlit border, 16 samples
constexpr size_t kCellLevelBytes = 81;
constexpr double kPi = 3.14159265358979323846;

// The classic 15-bit linear congruential generator, seeded as at start-up.
std::function<uint32_t()> defaultRandom() {
    // The state lives in the closure, so each map draws its own sequence from the same seed. The
    // first value is (214013 + 2531011) >> 16 = 41.
    return [state = uint32_t(1)]() mutable {
        state = state * 214013u + 2531011u;
        return (state >> 16) & 0x7FFFu;
    };
}

// 8.8 to whole units, rounding half-way values toward zero on both sides.
int64_t roundFixed(int64_t value) { return (value + (value < 0 ? -127 : 127)) / 256; }

// Sample planes add in 64 bits and keep within 32 (a near light divides a
// 48-bit intensity by 1); the final clamp is addAllLights'.
void addSaturated(int32_t& sample, int64_t gain) {
    const int64_t sum = int64_t(sample) + gain;
    sample =
        int32_t(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// A line in 8.8 fixed point, y * 256 = slope * x + intercept, or x = a
// constant when vertical.
struct Line {
    bool vertical = false;
    int64_t slope = 0;
    int64_t intercept = 0;
    int64_t x = 0;
};

Line lineThrough(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    Line line;
    line.x = x1;
    // A single point also lands here, which keeps the division below from a zero divisor. The
    // slope and intercept stored for a vertical line are placeholders: shadowed() tests the
    // vertical flag before it uses them.
    if (x1 == x2) {
        line.vertical = true;
        line.slope = -1;
        line.intercept = (y1 << 8) + x1;
        return line;
    }
    // From (2, 1) to (6, 3) the slope is 2 * 256 / 4 = 128 and the intercept is 256 - 2 * 128 = 0,
    // so x = 4 gives 512, which is y = 2.
    line.slope = (y2 - y1) * 256 / (x2 - x1);
    line.intercept = (y1 << 8) - x1 * line.slope;
    return line;
}

std::unique_ptr<uint8_t[]> makeScaleTable() {
    // A failed allocation gives null instead of throwing, and the constructor then leaves the map
    // invalid.
    std::unique_ptr<uint8_t[]> table(new (std::nothrow) uint8_t[256 * 512]);
    if (!table) return table;
    // Level 255 maps each byte to itself. Level 300 turns pixel 100 into (30000 + 127) / 255 =
    // 118, and results past 255 are capped so that they do not wrap.
    for (uint32_t l = 0; l < 512; ++l)
        for (uint32_t p = 0; p < 256; ++p) table[l * 256 + p] = uint8_t(std::min<uint32_t>(255, (l * p + 127) / 255));
    return table;
}

std::unique_ptr<LightSamples> makeSamples(int32_t side) {
    try {
        auto samples = std::make_unique<LightSamples>();
        samples->width = side;
        samples->height = side;
        const size_t count = size_t(side) * size_t(side);
        samples->level.assign(count, 0);
        samples->red.assign(count, 0);
        samples->green.assign(count, 0);
        samples->blue.assign(count, 0);
        const int32_t tableWidth = 2 * side;
        const int32_t tableHeight = 2 * side;
        // The table is twice the grid's side because a light may lie outside the grid, which makes
        // offsets larger than the side possible. addLight() skips offsets that reach past it.
        samples->distance.resize(size_t(tableWidth) * size_t(tableHeight));
        for (int32_t dy = 0; dy < tableHeight; ++dy)
            for (int32_t dx = 0; dx < tableWidth; ++dx) {
                // An offset of 3 and 4 samples gives 5 * 256 = 1280. The far corner, 207 by 207,
                // would give about 74900 and is stored as 65535.
                const double d = std::sqrt(double(dx * dx + dy * dy)) * 256.0;
                samples->distance[size_t(dy) * size_t(tableWidth) + size_t(dx)] = uint16_t(std::min(d, 65535.0));
            }
        return samples;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace

LightMap::LightMap() : random(defaultRandom()) {
    scaleTable = makeScaleTable();
    samples = makeSamples(kSide);
    if (!scaleTable || !samples) {
        // Both tables are dropped when either is missing, so no half-built map remains.
        scaleTable.reset();
        samples.reset();
        return;
    }
    flags |= kValid;
}

void LightMap::fillAmbient() {
    if (!valid()) return;
    std::fill(samples->level.begin(), samples->level.end(), int32_t(ambient[3]) << 8);
    // Without the map's colour flag the colour planes are left alone, and addLight() does not add
    // to them either.
    if (!(flags & kColoured)) return;
    std::fill(samples->red.begin(), samples->red.end(), int32_t(ambient[0]) << 8);
    std::fill(samples->green.begin(), samples->green.end(), int32_t(ambient[1]) << 8);
    std::fill(samples->blue.begin(), samples->blue.end(), int32_t(ambient[2]) << 8);
}

void LightMap::setCellLevel(int32_t row, int32_t column, uint8_t level) {
    if (!valid() || row < 0 || row >= kViewCells || column < 0 || column >= kViewCells) return;
    // The border shifts view cells inward: cell (0, 0) covers sample rows and columns 16 to 23.
    const int32_t top = (row + kBorderCells) * kSamplesPerCell;
    const int32_t left = (column + kBorderCells) * kSamplesPerCell;
    // The level replaces the ambient value instead of adding to it, so this has to come after
    // fillAmbient() and before the lights.
    for (int32_t y = top; y < top + kSamplesPerCell; ++y)
        std::fill_n(&samples->levelAt(y, left), kSamplesPerCell, int32_t(level) << 8);
}

void LightMap::applyLightState(std::span<const uint8_t> block) {
    // Everything is switched off first, so a record with fewer walls or lights than the last one
    // leaves no old ones active.
    for (PointLight& light : lights) light.flags &= ~PointLight::kEnabled;
    for (LightSegment& segment : segments) segment.flags &= ~LightSegment::kEnabled;

    const size_t levels = std::min(block.size(), kCellLevelBytes);
    for (size_t cell = 0; cell < levels; ++cell)
        setCellLevel(int32_t(cell / kViewCells), int32_t(cell % kViewCells), block[cell]);

    // The record is walked with one running offset. With two segments and one light it is 81 + 1 +
    // 8 + 1 + 6 = 97 bytes long.
    size_t at = kCellLevelBytes;
    if (at >= block.size()) return;
    const size_t segmentRecords = block[at++];
    for (size_t i = 0; i < segmentRecords; ++i, at += 4) {
        // Skipped segments still advance the offset, because the light count follows the last
        // segment sent, not the last one kept. The light loop below can simply stop, as nothing
        // after it is read.
        if (i >= size_t(kMaxSegments) || at + 4 > block.size()) continue;
        LightSegment& s = segments[i];
        s.x1 = block[at];
        s.y1 = block[at + 1];
        s.x2 = block[at + 2];
        s.y2 = block[at + 3];
        // The line and its box are worked out once per record, since shadowed() needs them for
        // many samples.
        const Line line = lineThrough(s.x1, s.y1, s.x2, s.y2);
        s.vertical = line.vertical;
        s.slope = int32_t(line.slope);
        s.intercept = int32_t(line.intercept);
        s.minX = std::min(s.x1, s.x2);
        s.maxX = std::max(s.x1, s.x2);
        s.minY = std::min(s.y1, s.y2);
        s.maxY = std::max(s.y1, s.y2);
        s.mark = 100;
        s.flags |= LightSegment::kEnabled;
    }

    if (at >= block.size()) return;
    const size_t lightRecords = block[at++];
    for (size_t i = 0; i < lightRecords && i < size_t(kMaxLights); ++i, at += 6) {
        if (at + 6 > block.size()) break;
        PointLight& light = lights[i];
        light.x = block[at];
        light.y = block[at + 1];
        // Intensity and flicker are 16-bit values with the low byte first: bytes 44 and 1 give 44
        // + 256 = 300.
        light.intensity = block[at + 2] | (block[at + 3] << 8);
        light.flicker = block[at + 4] | (block[at + 5] << 8);
        // The record carries no arc, so its lights shine all around and addLight() skips the angle
        // test.
        light.arc = 360;
        light.spare = 0;
        light.flags |= PointLight::kEnabled;
    }
}

void LightMap::addAllLights() {
    if (!valid()) return;
    for (const PointLight& light : lights)
        if (light.flags & PointLight::kEnabled) addLight(light);
    // The cap comes after the last light, so overlapping lights are summed in full first. It is
    // 300 * 256 = 76800 in sample units.
    for (std::vector<int32_t>* plane : {&samples->level, &samples->red, &samples->green, &samples->blue})
        for (int32_t& sample : *plane) sample = std::min(sample, kMaxSampleValue);
}

// A segment shadows the sample when it crosses the ray from the light, or
// runs parallel to it with overlapping boxes.
bool LightMap::shadowed(int64_t lightX, int64_t lightY, int64_t x, int64_t y) const {
    const int64_t boxMinX = std::min(lightX, x), boxMaxX = std::max(lightX, x);
    const int64_t boxMinY = std::min(lightY, y), boxMaxY = std::max(lightY, y);
    const Line ray = lineThrough(lightX, lightY, x, y);
    for (const LightSegment& s : segments) {
        if (!(s.flags & LightSegment::kEnabled)) continue;
        // Boxes that do not overlap cannot cross, so most of the arithmetic is spared. The
        // parallel tests below also rely on this check, since they compare direction only.
        if (s.maxX < boxMinX || s.minX > boxMaxX || s.maxY < boxMinY || s.minY > boxMaxY) continue;
        if (ray.vertical && s.vertical) return true;
        // Returning here for equal slopes also keeps the divisor of the general case from being
        // zero.
        if (!ray.vertical && !s.vertical && ray.slope == s.slope) return true;
        int64_t crossX8 = 0;
        int64_t crossY8 = 0;
        if (ray.vertical) {
            crossX8 = ray.x << 8;
            crossY8 = int64_t(s.slope) * ray.x + s.intercept;
        } else if (s.vertical) {
            crossX8 = int64_t(s.x1) << 8;
            crossY8 = ray.slope * s.x1 + ray.intercept;
        } else {
            // A ray y = x (slope 256, intercept 0) and a wall y = 10 - x (slope -256, intercept
            // 2560) give -2560 * 256 / -512 = 1280, which is x = 5, and then y = 5.
            crossX8 = (ray.intercept - s.intercept) * 256 / (int64_t(s.slope) - ray.slope);
            crossY8 = int64_t(s.slope) * crossX8 / 256 + s.intercept;
        }
        const int64_t crossX = roundFixed(crossX8);
        const int64_t crossY = roundFixed(crossY8);
        // A crossing of the endless lines counts only if it lies on both the wall and the ray. The
        // bounds are inclusive, so a wall that just touches the light or the sample shadows it.
        const bool onSegment = crossX >= s.minX && crossX <= s.maxX && crossY >= s.minY && crossY <= s.maxY;
        const bool onRay = crossX >= boxMinX && crossX <= boxMaxX && crossY >= boxMinY && crossY <= boxMaxY;
        if (onSegment && onRay) return true;
    }
    return false;
}

void LightMap::addLight(const PointLight& light) {
    if (!valid()) return;
    LightSamples& grid = *samples;
    const bool coloured = (light.flags & PointLight::kColoured) && (flags & kColoured);
    const int64_t start = int64_t(light.direction) - light.arc / 2 + 360;
    // 16 bits of intensity shifted by 16 do not fit 32.
    int64_t intensity = int64_t(light.intensity) * 65536;
    if (light.flicker != 0) {
        // The difference of two draws is centred on zero: a flicker of 10 moves the intensity by
        // -9 to 9. Each call draws anew, which is why repeated passes differ.
        const int64_t up = int64_t(random()) % light.flicker;
        const int64_t down = int64_t(random()) % light.flicker;
        intensity += (up - down) * 65536;
    }
    // Reach is in the distance table's units and comes to intensity / 8 samples: intensity 64
    // gives 2048, or 8 samples. At that distance the gain is 64 * 65536 / 1024 = 4096, which is 16
    // levels, so the light ends there with a step.
    const int64_t reach = intensity >> 11;
    if (reach < 0) return;
    const bool allAround = light.arc == 360;
    const int64_t tableWidth = 2 * int64_t(grid.width);
    const int64_t tableHeight = 2 * int64_t(grid.height);

    // Only the samples of the view are lit; the border is skipped.
    for (int32_t y = kEdge; y < grid.height - kEdge; ++y) {
        const int64_t rowOffset = int64_t(y) - light.y;
        const int64_t dy = rowOffset < 0 ? -rowOffset : rowOffset;
        if (dy >= tableHeight) continue;  // past the table is past any reach
        for (int32_t x = kEdge; x < grid.width - kEdge; ++x) {
            const size_t index = size_t(y) * size_t(grid.width) + size_t(x);
            // A sample at level 0 stays dark however strong the light, so a cell sent with level 0
            // is closed to point lights.
            if (grid.level[index] == 0) continue;
            const int64_t columnOffset = int64_t(x) - light.x;
            const int64_t dx = columnOffset < 0 ? -columnOffset : columnOffset;
            if (dx >= tableWidth) continue;
            const int64_t d = grid.distance[size_t(dy * tableWidth + dx)];
            if (d > reach) continue;
            const int64_t half = d >> 1;
            // The shadow test walks the segments, so it comes after the cheap distance checks.
            if (shadowed(light.x, light.y, x, y)) continue;
            if (!allAround && half >= 2) {
                int64_t angle = int64_t(std::atan2(double(rowOffset), double(columnOffset)) * 180.0 / kPi);
                if (angle < 0) angle += 360;
                if (angle + 360 < start || angle + 360 > start + light.arc) continue;
            }
            // Only the light's own sample has half equal to 0, as the next one is at 256. It gets
            // a fixed gain, because the other branch would divide by zero.
            if (half == 0) {
                addSaturated(grid.level[index], intensity >> 8);
                if (coloured) {
                    addSaturated(grid.red[index], int64_t(light.red) * 256);
                    addSaturated(grid.green[index], int64_t(light.green) * 256);
                    addSaturated(grid.blue[index], int64_t(light.blue) * 256);
                }
            } else {
                addSaturated(grid.level[index], intensity / half);
                if (coloured) {
                    addSaturated(grid.red[index], int64_t(light.red) * 65536 / half);
                    addSaturated(grid.green[index], int64_t(light.green) * 65536 / half);
                    addSaturated(grid.blue[index], int64_t(light.blue) * 65536 / half);
                }
            }
        }
    }
}

std::bitset<81> LightMap::relight(std::span<const uint8_t> block) {
    std::bitset<81> changed;
    if (!valid()) return changed;
    constexpr int32_t kView = kViewCells * kSamplesPerCell;
    std::array<uint8_t, size_t(kView) * kView> before{};
    // The old levels must be saved before fillAmbient(), which overwrites the samples in place.
    for (int32_t y = 0; y < kView; ++y)
        for (int32_t x = 0; x < kView; ++x)
            before[size_t(y) * kView + size_t(x)] = uint8_t(samples->levelAt(kEdge + y, kEdge + x) >> 8);
    fillAmbient();
    applyLightState(block);
    addAllLights();
    // A changed sample marks its whole cell: sample row 10, column 20 belongs to cell 1 * 9 + 2 =
    // 11.
    for (int32_t y = 0; y < kView; ++y)
        for (int32_t x = 0; x < kView; ++x)
            if (before[size_t(y) * kView + size_t(x)] != uint8_t(samples->levelAt(kEdge + y, kEdge + x) >> 8))
                changed.set(size_t((y / kSamplesPerCell) * kViewCells + x / kSamplesPerCell));
    return changed;
}

// The levels are returned as a copy, so a later pass does not alter what the caller holds.
std::optional<CellLightLevels> LightMap::cellLevels(int32_t row, int32_t column, uint8_t lightingMode) const {
    if (lightingMode == kLightingNone || !valid()) return std::nullopt;
    if (row < 0 || row >= kViewCells || column < 0 || column >= kViewCells) return std::nullopt;
    CellLightLevels levels{};
    const int32_t top = (row + kBorderCells) * kSamplesPerCell;
    const int32_t left = (column + kBorderCells) * kSamplesPerCell;
    for (int32_t y = 0; y < kSamplesPerCell; ++y)
        for (int32_t x = 0; x < kSamplesPerCell; ++x) {
            // Levels stay within 0..300 after addAllLights; clamp what came before it.
            const int32_t level = std::clamp(samples->levelAt(top + y, left + x) >> 8, 0, 511);
            levels[size_t(y * kSamplesPerCell + x)] = uint16_t(level);
        }
    return levels;
}

bool LightingSchedule::due(uint8_t lightingMode, uint32_t now) {
    // The unsigned difference stays right when the clock wraps: from 0xFFFFFF00 to 0x100 it is
    // 512, which is due.
    if (now - last <= kPeriod) return false;
    last = now;
    if (lightingMode != kLightingDynamicLow && lightingMode != kLightingDynamicHigh) return false;
    // The next step 250 ms on; a stamp in the future would wrap the unsigned
    // difference and relight on every pass.
    if (lightingMode == kLightingDynamicHigh) last = now - 250;
    return true;
}

bool LightingSchedule::due(uint8_t lightingMode) { return due(lightingMode, toolkitMilliseconds()); }
