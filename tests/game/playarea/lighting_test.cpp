/*
 * Checks light levels on a sample grid by feeding the light map byte records and reading samples
 * back as fixed-point numbers, where 256 stands for one level. The usual path turns small structs
 * into record bytes, applies the record to set cell levels and load segments and lights, then adds
 * the lights in a separate pass. That order matters: the lights come from the record, and a sample
 * at level 0 takes no light. Further tests cover cut and oversized records, invalid maps, change
 * reporting and the timing of relights.
 */
#include "game/playarea/lighting.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace {

struct Segment {
    uint8_t x1, y1, x2, y2;
};

struct Light {
    uint8_t x, y;
    uint16_t intensity;
    uint16_t flicker;
};

// A light record as the server sends it: 81 cell levels, the segments, the lights.
std::vector<uint8_t> lightRecord(uint8_t level, const std::vector<Segment>& segments,
                                 const std::vector<Light>& lights) {
    // Counts are single bytes, so neither list may exceed 255 entries. A segment takes 4 bytes and
    // a light 6, with intensity and flicker low byte first: one of each gives 81 + 1 + 4 + 1 + 6 =
    // 93 bytes.
    std::vector<uint8_t> bytes(81, level);
    bytes.push_back(uint8_t(segments.size()));
    for (const Segment& s : segments) bytes.insert(bytes.end(), {s.x1, s.y1, s.x2, s.y2});
    bytes.push_back(uint8_t(lights.size()));
    for (const Light& l : lights)
        bytes.insert(bytes.end(), {l.x, l.y, uint8_t(l.intensity), uint8_t(l.intensity >> 8), uint8_t(l.flicker),
                                   uint8_t(l.flicker >> 8)});
    return bytes;
}

// Every sample at level 1, so any light that lands shows.
void light(LightMap& map, const std::vector<Segment>& segments, const std::vector<Light>& lights) {
    // Level 1 reads back as 256, so the tests take anything above 256 as lit. Each call also
    // brings a reused map back to this base, which lets one map serve many cases.
    map.ambient[3] = 1;
    map.fillAmbient();
    map.applyLightState(lightRecord(1, segments, lights));
    map.addAllLights();
}

// Callers name a sample as x, y, but the sample grid takes the row first, so the arguments swap
// here.
int32_t levelAt(const LightMap& map, int32_t x, int32_t y) { return map.samples->levelAt(y, x); }

TEST(LightReach, RadiusIsIntensityOverEightAndEndsWithTheDistanceTable) {
    struct Case {
        Light light;
        int32_t x, y;
        bool lit;
    };
    // Intensity 80 reaches 80 / 8 = 10 samples. The light at 255 has ample intensity, so only the
    // table stops it: sample 48 is 207 away and lit, while 40 and 47 are 215 and 208 away and
    // dark. In the wrap case 261.6 samples is about 66977 in 256ths; cut to 16 bits that leaves
    // 1441, or 5.6 samples, which would fall inside the 12.5 reach of intensity 100.
    const std::vector<Case> cases = {
        {{50, 50, 80, 0}, 60, 50, true},  // 10 samples: the edge of reach
        {{50, 50, 80, 0}, 50, 40, true},
        {{50, 50, 80, 0}, 57, 57, true},   // 9.9 samples
        {{50, 50, 80, 0}, 61, 50, false},  // 11 samples
        {{50, 50, 80, 0}, 58, 57, false},  // 10.6 samples
        // Far lights: the table covers 207 samples each way, farther is out of reach.
        {{255, 255, 65535, 0}, 87, 87, true},
        {{255, 255, 65535, 0}, 48, 48, true},
        {{255, 255, 65535, 0}, 40, 87, false},
        {{255, 255, 65535, 0}, 87, 47, false},
        // 261.6 samples away: a distance past 16 bits must not wrap into reach.
        {{255, 255, 100, 0}, 70, 70, false},
        // The outer 16 samples get no light.
        {{10, 10, 80, 0}, 10, 10, false},
        {{10, 10, 80, 0}, 16, 16, true},
    };
    LightMap map;
    // An invalid map takes no light, so the unlit cases would pass for the wrong reason; the test
    // stops here instead.
    ASSERT_TRUE(map.valid());
    for (const Case& c : cases) {
        light(map, {}, {c.light});
        EXPECT_EQ(levelAt(map, c.x, c.y) > 256, c.lit)
            << "light (" << int(c.light.x) << ", " << int(c.light.y) << ") sample (" << c.x << ", " << c.y << ")";
    }
}

TEST(LightReach, OnlySamplesWithALevelAreLit) {
    LightMap map;
    std::vector<uint8_t> record = lightRecord(1, {}, {{50, 50, 80, 0}});
    record[4 * 9 + 4] = 0;  // cell (4, 4): samples 48..55
    map.fillAmbient();
    map.applyLightState(record);
    map.addAllLights();
    // The light stands on this very sample, yet level 0 keeps it dark. Sample 56 is 6 away, in the
    // next cell with level 1, so it does light up.
    EXPECT_EQ(levelAt(map, 50, 50), 0);
    EXPECT_GT(levelAt(map, 56, 50), 256);
}

TEST(LightGain, ExactGainsAtTheLightAndBeside) {
    LightMap map;
    light(map, {}, {{50, 50, 80, 0}});
    // Away from the light the gain is (intensity << 16) divided by half the distance in 256ths.
    // One sample away that adds 5242880 / 128 = 40960, twice the 20480 added at the light itself,
    // so distance 0 needs its own rule.
    EXPECT_EQ(levelAt(map, 50, 50), 256 + (80 << 8));               // d = 0: intensity << 8
    EXPECT_EQ(levelAt(map, 51, 50), 256 + (80 << 16) / 128);        // d = 1.0, half 128
    EXPECT_EQ(levelAt(map, 50, 50 - 10), 256 + (80 << 16) / 1280);  // d = 10.0
    // A full-strength light does not overflow: it clamps to level 300.
    light(map, {}, {{50, 50, 65535, 0}});
    // At (80, 80) the light is 42.4 samples away, half of that is about 5430, and the gain near
    // 790000 still exceeds the ceiling of 76800. The product 65535 << 16 does not fit a signed
    // 32-bit integer.
    EXPECT_EQ(levelAt(map, 50, 50), 300 << 8);
    EXPECT_EQ(levelAt(map, 80, 80), 300 << 8);
}

TEST(LightGain, FlickerMovesTheIntensityByTwoDraws) {
    LightMap map;
    // The flicker value 10 is the modulus for both draws: the first is added and the second
    // subtracted. The final check for an empty queue shows that each light took exactly two.
    std::deque<uint32_t> draws = {13, 4, 9, 0};
    map.random = [&draws] {
        const uint32_t value = draws.front();
        draws.pop_front();
        return value;
    };
    light(map, {}, {{50, 50, 80, 10}});
    EXPECT_EQ(levelAt(map, 50, 50), 256 + (79 << 8));  // 13 % 10 - 4 % 10 = -1
    light(map, {}, {{50, 50, 80, 10}});
    EXPECT_EQ(levelAt(map, 50, 50), 256 + (89 << 8));  // 9 % 10 - 0 = 9
    EXPECT_TRUE(draws.empty());
}

// Angles count from the column axis toward growing rows.
TEST(LightGain, ADirectionalLightLightsItsArcAndItsOwnSpot) {
    LightMap map;
    map.ambient[3] = 1;
    map.fillAmbient();
    // The beam goes in directly because lights loaded from a record get an arc of 360. Samples
    // (56, 55) and (55, 56) lie on either side of the 45 degree line, where half of a 90 degree
    // arc ends.
    PointLight beam{PointLight::kEnabled, 50, 50, 0, 0, 90, 80, 0, 0, 0, 0};
    map.addLight(beam);
    EXPECT_GT(levelAt(map, 58, 50), 256);  // 0 degrees
    EXPECT_GT(levelAt(map, 56, 55), 256);  // 41 degrees
    EXPECT_EQ(levelAt(map, 55, 56), 256);  // 48 degrees
    EXPECT_EQ(levelAt(map, 42, 50), 256);  // 180 degrees
    EXPECT_EQ(levelAt(map, 49, 50), 256);
    EXPECT_EQ(levelAt(map, 50, 50), 256 + (80 << 8));  // its own spot, whatever the arc
}

TEST(LightShadow, SegmentsBetweenLightAndSample) {
    struct Case {
        std::string name;
        Light light;
        Segment segment;
        int32_t x, y;
        bool shadowed;
    };
    // When ray and segment have the same slope, overlapping bounding boxes alone decide. The
    // segment from (44, 40) to (50, 46) never touches the ray from (40, 40) to (50, 50), yet it
    // casts a shadow.
    const std::vector<Case> cases = {
        {"crossing", {40, 40, 200, 0}, {45, 35, 45, 45}, 50, 40, true},
        {"behind the light", {40, 40, 200, 0}, {45, 35, 45, 45}, 30, 40, false},
        {"short of the ray", {40, 40, 200, 0}, {45, 35, 45, 38}, 50, 40, false},
        {"parallel, boxes overlap", {40, 40, 200, 0}, {44, 40, 50, 46}, 50, 50, true},
        {"parallel, apart", {40, 40, 200, 0}, {52, 52, 55, 55}, 50, 50, false},
        {"both vertical, boxes overlap", {40, 30, 200, 0}, {40, 45, 40, 60}, 40, 50, true},
        {"both vertical, apart", {40, 30, 200, 0}, {42, 35, 42, 45}, 40, 50, false},
        // (40 - 41) * 256 / 255 truncates to -1: a real slope, not a vertical wall.
        {"slope -1 crossing a diagonal ray", {40, 30, 200, 0}, {0, 41, 255, 40}, 50, 50, true},
        {"slope -1 crossing a vertical ray", {40, 30, 200, 0}, {0, 41, 255, 40}, 40, 50, true},
        {"slope -1 above the ray", {40, 60, 200, 0}, {0, 41, 255, 40}, 50, 70, false},
    };
    LightMap map;
    for (const Case& c : cases) {
        light(map, {}, {c.light});
        // Intensity 200 reaches 25 samples. Checking the sample without the segment first shows
        // that darkness in the second pass comes from the segment and not from distance.
        ASSERT_GT(levelAt(map, c.x, c.y), 256) << c.name << ": the light must reach the sample";
        light(map, {c.segment}, {c.light});
        EXPECT_EQ(levelAt(map, c.x, c.y) == 256, c.shadowed) << c.name;
    }
}

TEST(LightRecord, LoadsSegmentsAndLightsAndSkipsThePastTheLimits) {
    std::vector<Segment> segments;
    // These segments are horizontal. The loader must step over all 120 of them, stored or not, or
    // it would take a segment byte for the light count and the light checks below would fail.
    for (int i = 0; i < 120; ++i) segments.push_back({uint8_t(i), uint8_t(i + 1), uint8_t(i + 2), uint8_t(i + 1)});
    segments[0] = {0, 41, 255, 40};
    segments[1] = {7, 9, 7, 3};
    std::vector<Light> lights(21, {1, 2, 3, 4});
    lights[0] = {200, 100, 0x1234, 0xABCD};
    LightMap map;
    map.applyLightState(lightRecord(7, segments, lights));

    for (const LightSegment& s : map.segments) {
        EXPECT_TRUE(s.flags & LightSegment::kEnabled);
        EXPECT_EQ(s.mark, 100);
    }
    const LightSegment& sloped = map.segments[0];
    EXPECT_FALSE(sloped.vertical);
    EXPECT_EQ(sloped.slope, -1);
    // With x1 = 0 the slope adds nothing, so the intercept is simply y1 in 256ths.
    EXPECT_EQ(sloped.intercept, 41 << 8);
    EXPECT_EQ((std::array{sloped.minX, sloped.minY, sloped.maxX, sloped.maxY}), (std::array{0, 40, 255, 41}));
    // This wall is given with its larger y first, 9 then 3; its box must still come out with the
    // minimum below the maximum.
    const LightSegment& wall = map.segments[1];
    EXPECT_TRUE(wall.vertical);
    EXPECT_EQ((std::array{wall.minX, wall.minY, wall.maxX, wall.maxY}), (std::array{7, 3, 7, 9}));
    EXPECT_EQ(map.segments[99].x1, 99);
    EXPECT_EQ(map.segments[99].slope, 0);

    for (const PointLight& l : map.lights) EXPECT_TRUE(l.flags & PointLight::kEnabled);
    const PointLight& first = map.lights[0];
    // 0xABCD has its top bit set, so a signed 16-bit read would turn it negative and fail here.
    EXPECT_EQ((std::array{first.x, first.y, first.intensity, first.flicker, first.arc}),
              (std::array{200, 100, 0x1234, 0xABCD, 360}));
    EXPECT_EQ(map.lights[19].intensity, 3);
    // Samples 16 and 87 are the corners of the lit area: 9 cells of 8 samples, starting at 16.
    EXPECT_EQ(levelAt(map, 16, 16), 7 << 8);
    EXPECT_EQ(levelAt(map, 87, 87), 7 << 8);

    // A later record replaces the earlier one; a cut record loads what it holds.
    std::vector<uint8_t> cut = lightRecord(9, {{1, 2, 3, 4}, {5, 6, 7, 8}}, {{50, 50, 80, 0}});
    // Six bytes after the segment count hold one whole segment and half of the next. The half one
    // is dropped, and the light count is never reached, so the earlier lights must be gone too.
    cut.resize(81 + 1 + 6);
    map.applyLightState(cut);
    EXPECT_TRUE(map.segments[0].flags & LightSegment::kEnabled);
    EXPECT_FALSE(map.segments[1].flags & LightSegment::kEnabled);
    for (const PointLight& l : map.lights) EXPECT_FALSE(l.flags & PointLight::kEnabled);
    EXPECT_EQ(levelAt(map, 50, 50), 9 << 8);
    // Forty bytes cover cells 0 to 39 only, so the last cell keeps level 9 from the record before.
    map.applyLightState(std::vector<uint8_t>(40, 3));
    EXPECT_EQ(levelAt(map, 16, 16), 3 << 8);
    EXPECT_EQ(levelAt(map, 87, 87), 9 << 8);
}

TEST(LightDrawing, ModeNoneAndAnInvalidMapLightNothing) {
    LightMap map;
    std::vector<uint8_t> record = lightRecord(100, {}, {});
    record[2 * 9 + 3] = 200;
    map.fillAmbient();
    map.applyLightState(record);
    map.addAllLights();

    EXPECT_FALSE(map.cellLevels(2, 3, kLightingNone).has_value());
    for (uint8_t mode : {kLightingStatic, kLightingDynamicLow, kLightingDynamicHigh}) {
        // Levels come back here in whole units, 200 and not 200 << 8. With no lights in the record
        // the three modes must agree.
        const auto levels = map.cellLevels(2, 3, mode);
        ASSERT_TRUE(levels.has_value());
        for (uint16_t level : *levels) EXPECT_EQ(level, 200);
    }
    EXPECT_EQ(map.cellLevels(0, 0, kLightingStatic)->front(), 100);
    EXPECT_FALSE(map.cellLevels(9, 0, kLightingStatic).has_value());
    EXPECT_EQ(map.scaled(200, 255), 200);
    // Scaling is level * factor / 255, rounded down and capped at 255: 200 * 100 / 255 = 78, while
    // 255 * 300 / 255 = 300 is cut to 255.
    EXPECT_EQ(map.scaled(200, 100), 78);
    EXPECT_EQ(map.scaled(200, 300), 235);
    EXPECT_EQ(map.scaled(255, 300), 255);

    // Once the flag is cleared, neither a light nor an ambient fill may touch the samples, so the
    // 100 from the record stays.
    map.flags &= ~LightMap::kValid;
    map.addLight({PointLight::kEnabled, 50, 50, 0, 0, 360, 80, 0, 0, 0, 0});
    map.fillAmbient();
    EXPECT_EQ(levelAt(map, 50, 50), 100 << 8);
    EXPECT_FALSE(map.cellLevels(2, 3, kLightingStatic).has_value());
    EXPECT_TRUE(map.relight(record).none());
}

TEST(LightRelight, ReportsTheCellsWhoseLevelChanged) {
    LightMap map;
    std::vector<uint8_t> record = lightRecord(100, {}, {});
    EXPECT_EQ(map.relight(record).count(), 81u);
    EXPECT_TRUE(map.relight(record).none());
    record[5] = 101;
    // The bit number is the cell's index in the record, and the comparison is with the levels of
    // the previous relight.
    const std::bitset<81> changed = map.relight(record);
    EXPECT_EQ(changed.count(), 1u);
    EXPECT_TRUE(changed.test(5));
}

TEST(LightSchedule, DynamicHighRelightsEvery250Milliseconds) {
    struct Step {
        uint8_t mode;
        uint32_t now;
        bool due;
    };
    // The elapsed time must exceed the interval: 250 after the stamp is not due, 251 is. In the
    // static run mode 0 moves the stamp to 1600, so 2000 is only 400 later; that refused call
    // leaves the stamp alone, and 2101 is due at 501. Across the wrap, unsigned subtraction gives
    // 0x110 = 272 milliseconds.
    const std::vector<std::pair<std::string, std::vector<Step>>> runs = {
        {"high", {{3, 1000, true}, {3, 1001, false}, {3, 1250, false}, {3, 1251, true}, {3, 1400, false}}},
        {"low", {{2, 1000, true}, {2, 1251, false}, {2, 1500, false}, {2, 1501, true}}},
        {"static and none move the stamp only",
         {{1, 1000, false}, {0, 1600, false}, {2, 2000, false}, {2, 2101, true}}},
        {"clock wrap", {{3, 0xFFFFFF00u, true}, {3, 0xFFFFFF10u, false}, {3, 0x00000010u, true}}},
    };
    for (const auto& [name, steps] : runs) {
        LightingSchedule schedule;
        for (const Step& step : steps)
            EXPECT_EQ(schedule.due(step.mode, step.now), step.due) << name << " at " << step.now;
    }
}

}  // namespace
