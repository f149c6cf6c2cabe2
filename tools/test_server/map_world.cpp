#include "tools/test_server/map_world.h"

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <map>
#include <utility>

#include "tools/data_maker/map_pictures.h"

namespace test_server {

namespace {

using namespace datamaker;

constexpr uint16_t kBlankFloor = 9763;
constexpr int32_t kSamplesPerCell = 8;
// The light map's sample grid: the view and two cells around it.
constexpr int32_t kSampleBorderCells = 2;
constexpr int32_t kSampleSide = (kViewSide + 2 * kSampleBorderCells) * kSamplesPerCell;

constexpr uint8_t kOutdoorLevel = 150;
constexpr uint8_t kIndoorLevel = 90;
constexpr uint8_t kWallLevel = 120;

// Field bytes of the command language.
uint8_t hexByte(int32_t hex) { return uint8_t(hex + 0x21); }
uint8_t cellByte(int32_t cell) { return uint8_t(cell + 0x21); }
uint8_t wallValueHexByte(int32_t hex) { return uint8_t(hex + 0x20); }
void putWord(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(uint8_t(value >> 8));
    out.push_back(uint8_t(value));
}

int32_t sign(int32_t value) { return (value > 0) - (value < 0); }

// Cells grouped by the picture they get, in picture order, for the letters
// that name a picture once for many cells.
using Groups = std::map<uint16_t, std::vector<int32_t>>;

void floorLetter(std::vector<uint8_t>& out, const Groups& groups) {
    if (groups.empty()) return;
    out.push_back('T');
    bool first = true;
    for (const auto& [picture, hexes] : groups) {
        if (!first) out.push_back(0xFF);
        first = false;
        putWord(out, picture);
        for (const int32_t hex : hexes) out.push_back(hexByte(hex));
    }
    out.push_back(0);
}

// 'W' or 'X': a picture and its grid cells, one command a picture.
void addLetters(std::vector<uint8_t>& out, uint8_t letter, const Groups& groups) {
    for (const auto& [picture, cells] : groups) {
        out.push_back(letter);
        putWord(out, picture);
        for (const int32_t cell : cells) out.push_back(cellByte(cell));
        out.push_back(0);
    }
}

// 'w' or 'x': grid cells.
void removeLetter(std::vector<uint8_t>& out, uint8_t letter, const std::vector<int32_t>& cells) {
    if (cells.empty()) return;
    out.push_back(letter);
    for (const int32_t cell : cells) out.push_back(cellByte(cell));
    out.push_back(0);
}

int32_t gridCellOfHex(int32_t hex) { return hex + 2 * (hex / kViewSide) + kGridSide + 1; }

}  // namespace

std::vector<uint8_t> mapFrame(uint32_t round, const MapView* before, const MapView& now) {
    static const MapView empty = [] {
        MapView view;
        view.doors.fill(-1);
        return view;
    }();
    const MapView& was = before ? *before : empty;
    std::vector<uint8_t> out = {'R', uint8_t(round), uint8_t(round >> 8), uint8_t(round >> 16), uint8_t(round >> 24)};

    Groups floors;
    for (int32_t hex = 0; hex < kViewCells; ++hex)
        if (!before || was.floors[size_t(hex)] != now.floors[size_t(hex)])
            floors[now.floors[size_t(hex)]].push_back(hex);
    floorLetter(out, floors);

    // A wall sent again also clears its cell's door, so a cell whose door
    // went away gets its wall again.
    std::array<bool, kGridCells> doorGone{};
    for (int32_t hex = 0; hex < kViewCells; ++hex)
        doorGone[size_t(gridCellOfHex(hex))] = was.doors[size_t(hex)] >= 0 && now.doors[size_t(hex)] < 0;
    Groups walls;
    std::vector<int32_t> wallsGone;
    for (int32_t cell = 0; cell < kGridCells; ++cell) {
        const uint16_t old = was.walls[size_t(cell)], wall = now.walls[size_t(cell)];
        if (old == wall && !doorGone[size_t(cell)]) continue;
        if (wall)
            walls[wall].push_back(cell);
        else
            wallsGone.push_back(cell);
    }
    removeLetter(out, 'w', wallsGone);
    addLetters(out, 'W', walls);
    // Doors after the walls, which clear them; setting one again changes nothing.
    std::vector<uint8_t> doors;
    for (int32_t hex = 0; hex < kViewCells; ++hex) {
        if (now.doors[size_t(hex)] < 0) continue;
        doors.push_back(wallValueHexByte(hex));
        doors.push_back(uint8_t(now.doors[size_t(hex)]));
    }
    if (!doors.empty()) {
        out.push_back('o');
        out.insert(out.end(), doors.begin(), doors.end());
        out.push_back(0);
    }

    std::vector<uint8_t> removals;
    std::vector<uint8_t> additions;
    for (int32_t hex = 0; hex < kViewCells; ++hex) {
        const auto &old = was.objects[size_t(hex)], &objects = now.objects[size_t(hex)];
        if (old == objects) continue;
        for (const uint16_t object : old) {
            removals.push_back(hexByte(hex));
            putWord(removals, object);
        }
        if (objects.empty()) continue;
        additions.push_back('I');
        additions.push_back(hexByte(hex));
        for (const uint16_t object : objects) putWord(additions, object);
        additions.push_back(0);
    }
    if (!removals.empty()) {
        out.push_back('i');
        out.insert(out.end(), removals.begin(), removals.end());
        out.push_back(0);
    }
    out.insert(out.end(), additions.begin(), additions.end());

    Groups effects;
    std::vector<int32_t> effectsGone;
    for (int32_t cell = 0; cell < kGridCells; ++cell) {
        const uint16_t old = was.effects[size_t(cell)], effect = now.effects[size_t(cell)];
        if (old == effect) continue;
        if (effect)
            effects[effect].push_back(cell);
        else
            effectsGone.push_back(cell);
    }
    removeLetter(out, 'x', effectsGone);
    addLetters(out, 'X', effects);

    std::vector<uint8_t> stilled;
    for (int32_t hex = 0; hex < kViewCells; ++hex) {
        const uint16_t old = was.animated[size_t(hex)], picture = now.animated[size_t(hex)];
        if (old == picture) continue;
        if (picture == 0) {
            stilled.push_back(hexByte(hex));
            continue;
        }
        out.push_back('A');
        out.push_back(hexByte(hex));
        putWord(out, picture);
    }
    if (!stilled.empty()) {
        out.push_back('a');
        out.insert(out.end(), stilled.begin(), stilled.end());
        out.push_back(0);
    }

    out.push_back('9');
    out.insert(out.end(), now.light.begin(), now.light.end());
    out.push_back('r');
    return out;
}

MapWorld::MapWorld() {
    for (int32_t y = 0; y < kSide; ++y)
        for (int32_t x = 0; x < kSide; ++x) {
            cell(x, y).floor = kMapFloorGrass;
            cell(x, y).ambient = kOutdoorLevel;
        }
    // A path of earth from the south edge to the house, round the fountain.
    for (int32_t y = 10; y < kSide; ++y) cell(8, y).floor = kMapFloorEarth;
    for (int32_t y = 12; y <= 14; ++y)
        for (int32_t x = 7; x <= 9; ++x) cell(x, y).floor = kMapFloorEarth;

    // The house: flagstones inside a wall, a door in its south side, a wall
    // that parts its north half.
    constexpr int32_t left = 4, right = 12, top = 3, bottom = 9;
    for (int32_t y = top; y <= bottom; ++y)
        for (int32_t x = left; x <= right; ++x) {
            Cell& c = cell(x, y);
            c.floor = kMapFloorFlagstones;
            const bool edge = x == left || x == right || y == top || y == bottom;
            c.wall = edge ? kMapWallBase : 0;
            c.ambient = edge ? kWallLevel : kIndoorLevel;
        }
    for (int32_t y = top + 1; y <= 6; ++y) {
        cell(8, y).wall = kMapWallBase;
        cell(8, y).ambient = kWallLevel;
    }
    cell(8, bottom).door = kMapDoorValue;
    for (int32_t y = 6; y <= 8; ++y)
        for (int32_t x = 9; x <= 11; ++x) cell(x, y).objects.push_back(kMapCarpetTile);
    cell(11, 4).objects.push_back(kMapChest);
    cell(6, 4).animated = kMapTorch;
    cell(10, 10).animated = kMapTorch;
    cell(8, 13).animated = kMapFountain;

    using Places = std::initializer_list<std::pair<int32_t, int32_t>>;
    for (const auto& [x, y] : Places{{2, 2}, {15, 5}, {16, 12}, {2, 15}, {13, 17}, {17, 8}})
        cell(x, y).objects.push_back(kMapTree);
    for (const auto& [x, y] : Places{{17, 3}, {5, 13}}) cell(x, y).objects.push_back(kMapBoulder);
    for (const auto& [x, y] :
         Places{{14, 14}, {15, 14}, {14, 15}, {15, 15}, {16, 15}, {15, 16}, {16, 16}, {17, 16}, {16, 17}})
        cell(x, y).effect = kMapMistEffect;

    lights_ = {{6, 4, 180, 30}, {10, 10, 180, 30}};
    // The house's walls through their cells' middles, open at the door.
    const auto middle = [](int32_t cell) { return cell * kSamplesPerCell + kSamplesPerCell / 2; };
    const auto edge = [](int32_t cell) { return cell * kSamplesPerCell; };
    segments_ = {
        {middle(left), middle(top), middle(right), middle(top)},
        {middle(left), middle(top), middle(left), middle(bottom)},
        {middle(right), middle(top), middle(right), middle(bottom)},
        {middle(left), middle(bottom), edge(8), middle(bottom)},
        {edge(9), middle(bottom), middle(right), middle(bottom)},
        {middle(8), middle(top), middle(8), middle(6)},
    };
}

const MapWorld::Cell* MapWorld::cellAt(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= kSide || y >= kSide) return nullptr;
    return &cells_[size_t(y * kSide + x)];
}

bool MapWorld::blocked(int32_t x, int32_t y) const {
    const Cell* c = cellAt(x, y);
    return !c || (c->wall != 0 && c->door < 0);
}

MapWorld::Step MapWorld::stepToward(int32_t column, int32_t row) {
    if (column < 0 || row < 0 || column >= kViewSide || row >= kViewSide) return Step::Stayed;
    const int32_t dx = sign(column - kViewSide / 2), dy = sign(row - kViewSide / 2);
    if (dx == 0 && dy == 0) return Step::Stayed;
    if (blocked(x_ + dx, y_ + dy)) return Step::Blocked;
    x_ += dx;
    y_ += dy;
    return Step::Moved;
}

MapView MapWorld::viewAt(int32_t x, int32_t y) const {
    MapView view;
    view.doors.fill(-1);
    for (int32_t row = 0; row < kGridSide; ++row)
        for (int32_t column = 0; column < kGridSide; ++column) {
            const Cell* c = cellAt(x + column - kGridSide / 2, y + row - kGridSide / 2);
            const int32_t gridCell = row * kGridSide + column;
            view.walls[size_t(gridCell)] = c ? c->wall : 0;
            view.effects[size_t(gridCell)] = c ? c->effect : 0;
            if (row == 0 || column == 0 || row == kGridSide - 1 || column == kGridSide - 1) continue;
            const int32_t hex = (row - 1) * kViewSide + column - 1;
            view.floors[size_t(hex)] = c ? c->floor : kBlankFloor;
            if (!c) continue;
            view.doors[size_t(hex)] = c->door;
            view.objects[size_t(hex)] = c->objects;
            view.animated[size_t(hex)] = c->animated;
        }
    view.light = lightRecord(x, y);
    return view;
}

// Levels by view cell, then the walls that cast shadows and the lights that
// reach the sample grid, in its samples; off the world it is dark.
std::vector<uint8_t> MapWorld::lightRecord(int32_t x, int32_t y) const {
    std::vector<uint8_t> record;
    for (int32_t row = 0; row < kViewSide; ++row)
        for (int32_t column = 0; column < kViewSide; ++column) {
            const Cell* c = cellAt(x + column - kViewSide / 2, y + row - kViewSide / 2);
            record.push_back(c ? c->ambient : 0);
        }
    // World samples to the grid's: the grid starts two cells left of and
    // above the view.
    const int32_t originX = (x - kViewSide / 2 - kSampleBorderCells) * kSamplesPerCell;
    const int32_t originY = (y - kViewSide / 2 - kSampleBorderCells) * kSamplesPerCell;
    const auto inside = [](int32_t s) { return s >= 0 && s < kSampleSide; };

    std::vector<uint8_t> segments;
    for (const Segment& s : segments_) {
        // The walls run along a row or a column: clip the other way.
        int32_t x1 = s.x1 - originX, y1 = s.y1 - originY, x2 = s.x2 - originX, y2 = s.y2 - originY;
        if (y1 == y2) {
            if (!inside(y1)) continue;
            x1 = std::clamp(x1, 0, kSampleSide - 1);
            x2 = std::clamp(x2, 0, kSampleSide - 1);
            if (x1 == x2) continue;
        } else {
            if (!inside(x1)) continue;
            y1 = std::clamp(y1, 0, kSampleSide - 1);
            y2 = std::clamp(y2, 0, kSampleSide - 1);
            if (y1 == y2) continue;
        }
        segments.insert(segments.end(), {uint8_t(x1), uint8_t(y1), uint8_t(x2), uint8_t(y2)});
    }
    record.push_back(uint8_t(segments.size() / 4));
    record.insert(record.end(), segments.begin(), segments.end());

    // The player carries a lantern.
    std::vector<Light> shining = lights_;
    shining.push_back({x, y, 110, 0});
    std::vector<uint8_t> lights;
    for (const Light& l : shining) {
        const int32_t sx = l.x * kSamplesPerCell + kSamplesPerCell / 2 - originX;
        const int32_t sy = l.y * kSamplesPerCell + kSamplesPerCell / 2 - originY;
        if (!inside(sx) || !inside(sy)) continue;
        lights.insert(lights.end(), {uint8_t(sx), uint8_t(sy), uint8_t(l.intensity), uint8_t(l.intensity >> 8),
                                     uint8_t(l.flicker), uint8_t(l.flicker >> 8)});
    }
    record.push_back(uint8_t(lights.size() / 6));
    record.insert(record.end(), lights.begin(), lights.end());
    return record;
}

std::vector<uint8_t> MapWorld::nextFrame() {
    MapView view = viewAt(x_, y_);
    std::vector<uint8_t> frame = mapFrame(++round_, anyShown_ ? &shown_ : nullptr, view);
    shown_ = std::move(view);
    anyShown_ = true;
    return frame;
}

bool parseMoveLine(std::string_view line, int32_t* column, int32_t* row) {
    if (line.substr(0, 3) != "*M ") return false;
    line.remove_prefix(3);
    const size_t blank = line.find(' ');
    if (blank == std::string_view::npos) return false;
    const auto number = [](std::string_view text, int32_t* value) {
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
        return error == std::errc() && end == text.data() + text.size() && !text.empty();
    };
    return number(line.substr(0, blank), column) && number(line.substr(blank + 1), row);
}

}  // namespace test_server
