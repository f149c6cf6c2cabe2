#pragma once
// The map view's light: one level per view cell, the point lights of the area
// and the walls that shadow them, turned into a grid of light samples (8 x 8
// per cell over the 9 x 9 view and a two-cell border). Drawing scales each
// cell's pixels by the levels of `LightMap::cellLevels`; this unit draws
// nothing.
#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

// Values of the "Lighting" preference byte.
enum : uint8_t {
    kLightingNone = 0,
    kLightingStatic = 1,
    kLightingDynamicLow = 2,
    kLightingDynamicHigh = 3,
};

struct PointLight {
    static constexpr uint32_t kEnabled = 1;
    static constexpr uint32_t kColoured = 2;

    uint32_t flags = 0;
    int32_t x = 0;  // sample column
    int32_t y = 0;  // sample row
    int32_t spare = 0;
    int32_t direction = 0;  // degrees
    int32_t arc = 0;        // degrees; 360 lights all around
    int32_t intensity = 0;
    int32_t red = 0;
    int32_t green = 0;
    int32_t blue = 0;
    int32_t flicker = 0;
};

// A wall that blocks light, in sample units. The line is y * 256 = slope * x
// + intercept (8.8 fixed point); a vertical segment has no such line, so it
// says so with its own flag rather than with a slope value.
struct LightSegment {
    static constexpr uint32_t kEnabled = 1;

    uint32_t flags = 0;
    int32_t mark = 0;  // 100 for every segment the server sent
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool vertical = false;
    int32_t slope = 0;
    int32_t intercept = 0;
};

// The sample grid: four planes in 1/256 units and the distance table.
struct LightSamples {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<int32_t> level, red, green, blue;  // width * height each
    // (2 * width) x (2 * height): entry [dy][dx] = distance * 256, saturated
    // at 0xFFFF (distances past 256 samples do not fit 16 bits).
    std::vector<uint16_t> distance;

    int32_t& levelAt(int32_t row, int32_t column) { return level[size_t(row) * size_t(width) + size_t(column)]; }
    int32_t levelAt(int32_t row, int32_t column) const { return level[size_t(row) * size_t(width) + size_t(column)]; }
};

// Light levels (0..300, 255 leaves a pixel unchanged) of a cell's 8 x 8
// samples, row by row; each covers 8 x 8 pixels of the cell's 64 x 64.
using CellLightLevels = std::array<uint16_t, 64>;

class LightMap {
public:
    static constexpr uint32_t kValid = 1;
    static constexpr uint32_t kColoured = 2;
    static constexpr int32_t kViewCells = 9;
    static constexpr int32_t kBorderCells = 2;
    static constexpr int32_t kSamplesPerCell = 8;
    static constexpr int32_t kSide = (kViewCells + 2 * kBorderCells) * kSamplesPerCell;  // 104
    static constexpr int32_t kMaxLights = 20;
    static constexpr int32_t kMaxSegments = 100;
    static constexpr int32_t kMaxSampleValue = 300 << 8;

    // Leaves the map invalid (no planes) when its tables cannot be allocated.
    LightMap();
    LightMap(const LightMap&) = delete;
    LightMap& operator=(const LightMap&) = delete;

    bool valid() const { return (flags & kValid) && samples && scaleTable; }

    // Every sample takes the ambient level (and colour when coloured).
    void fillAmbient();
    // Loads a light record: 81 cell levels, a segment count and 4 bytes a
    // segment, a light count and 6 bytes a light. Segments past 100 and
    // lights past 20 are skipped; a short record loads what it holds.
    void applyLightState(std::span<const uint8_t> block);
    // Adds every enabled light, then clamps every sample to level 300.
    void addAllLights();
    void addLight(const PointLight& light);
    // The 8 x 8 samples of view cell (row, column) take `level`.
    void setCellLevel(int32_t row, int32_t column, uint8_t level);

    // The periodic relighting: fillAmbient, applyLightState and addAllLights
    // again (flickering lights move), reporting the view cells whose level
    // byte changed in any sample.
    std::bitset<81> relight(std::span<const uint8_t> block);

    // What drawing applies to view cell (row, column): nothing with the
    // "Lighting" preference None or an invalid map.
    std::optional<CellLightLevels> cellLevels(int32_t row, int32_t column, uint8_t lightingMode) const;
    // A pixel byte scaled by a level 0..511: min(255, round(p * level / 255)).
    uint8_t scaled(uint8_t pixel, uint32_t level) const { return scaleRow(level)[pixel]; }
    // The 256 scaled values of one level, for scaling many bytes alike.
    const uint8_t* scaleRow(uint32_t level) const { return &scaleTable[size_t(level & 511) * 256]; }

    // Draws 0..32767 for the flicker; tests replace it.
    std::function<uint32_t()> random;

    uint32_t flags = 0;
    std::array<uint8_t, 4> ambient{0, 0, 0, 128};  // red, green, blue, level
    std::array<PointLight, kMaxLights> lights{};
    uint32_t lightCount = kMaxLights;
    std::unique_ptr<uint8_t[]> scaleTable;  // [level 0..511][pixel 0..255]
    std::unique_ptr<LightSamples> samples;
    uint32_t samplesPerCell = kSamplesPerCell;
    uint32_t spare = 0;
    uint32_t segmentCount = kMaxSegments;
    std::array<LightSegment, kMaxSegments> segments{};

private:
    bool shadowed(int64_t lightX, int64_t lightY, int64_t x, int64_t y) const;
};

// When the dynamic light is recomputed: at most every 500 ms, and every
// 250 ms with "Dynamic (high)". With None or Static only the time stamp moves.
struct LightingSchedule {
    uint32_t last = 0;

    bool due(uint8_t lightingMode, uint32_t now);
    bool due(uint8_t lightingMode);  // on the toolkit clock
    // The first clock value at which the next step is due.
    uint32_t nextDue() const { return last + kPeriod + 1; }

    static constexpr uint32_t kPeriod = 500;
};
