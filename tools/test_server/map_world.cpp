#include "tools/test_server/map_world.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>

#include "tools/data_maker/creature_pictures.h"
#include "tools/data_maker/item_pictures.h"
#include "tools/data_maker/map_pictures.h"
#include "tools/test_server/item_responder.h"
#include "tools/test_server/wire_bytes.h"
#include "tools/test_server/words.h"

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
uint8_t smallNumberByte(int32_t value) { return uint8_t(value + 0x20); }
uint8_t facingByte(uint8_t status) { return status == 0 ? uint8_t(0x20) : uint8_t(status + 64); }
uint8_t rowByte(size_t row) { return uint8_t(row + 0x21); }

int32_t sign(int32_t value) { return (value > 0) - (value < 0); }

// Indexes of the client's combat sound table: 3003 and 3000.
constexpr uint8_t kPlayerBlowSound = 12;
constexpr uint8_t kWolfBiteSound = 19;
constexpr uint8_t kFallResult = 7;
// A cell flag: what a left click attacks (and the pointer lights up).
constexpr uint8_t kAttackableCell = 0x60;  // the result frames the beaten wolf shows
constexpr int32_t kPlayerBlow = 34;  // of the wolf's health in percent
constexpr int32_t kWolfBite = 4;
constexpr int32_t kLowestHealth = 5;  // the demo's player never falls
constexpr int32_t kWolfExperience = 75;

// The creature record is always 52 bytes after the letter: the name fills
// bytes 18..51 (the client keeps 15), then one byte is read and dropped.
constexpr size_t kCreatureNameBytes = 34;

// Disciplines the character knows, one of them active; the advanced one is
// used from its macro button (its picture) and needs no target (flags 0).
struct Discipline {
    uint32_t id;
    uint16_t picture;
    uint32_t rechargeRounds;
    const char* name;
};
constexpr Discipline kDisciplines[] = {{101, 2610, 3, "Stoneskin"}, {102, 2640, 5, "Swift feet"}};
constexpr uint32_t kActiveDiscipline = 101;
constexpr uint32_t kActiveRounds = 12;
constexpr uint8_t kActiveEffectPacket = 22;
constexpr uint32_t kAdvancedDiscipline = 102;
// The advanced discipline is ready two rounds after it is learned.
constexpr uint32_t kAdvancedReadyRounds = 2;

// The disciplines the character has learned ('F' '.'), each a macro the game
// offers to put into a group: name, a number, flags (0x01 sends at once, 0
// waits for a target) and the discipline's number 0..127.
struct KnownDiscipline {
    const char* name;
    int32_t number;
    uint8_t flags;
    uint8_t discipline;
};
constexpr KnownDiscipline kKnownDisciplines[] = {{"Mend", 1, 0x01, 3}, {"Stonefist", 2, 0x00, 5}};
// They, and the advanced one, are learned on the player's fourth step: the
// advisor's questions about them take the keys while they are open, like its
// welcome.
constexpr int32_t kStepsBeforeLearning = 4;

// The advisor's welcome waits for the player's second step: its board takes
// every key until it closes, and a newcomer (or a test) types first.
constexpr int32_t kStepsBeforeWelcome = 2;
constexpr std::string_view kWelcome =
    "Welcome to the village, Wanderer. The merchant and the trainer in the panel answer a click; the grey "
    "wolf to the south-west bites when you come near, and walking into it strikes it. The house to the "
    "north keeps a carpet and a chest behind its door; the fountain in the square is the heart of the "
    "village, and the torches burn all night. Your lantern lights the way wherever you walk, and the "
    "mist to the east is only mist. A click on a cell of the map walks one step that way. A key or a "
    "click turns this board's pages and closes it after the last.";
// The notice on the small board at the wolf's first bite.
constexpr std::string_view kBiteNotice = "The grey wolf bites you! Walk into it to strike back.";

// The disciplines learned. 21: the advanced ones and the round each is
// ready. 'F' '.': "name-number:" then the flags and the discipline's number
// as 107 - n, each entry ended by 0xFF; a control byte ends the list.
void learnedDisciplines(std::vector<uint8_t>& out, uint32_t round) {
    out.insert(out.end(), {'n', 21});
    putLowFirst(out, 1);
    putLowFirst(out, kAdvancedDiscipline);
    putLowFirst(out, round + kAdvancedReadyRounds);
    out.insert(out.end(), {'F', '.'});
    for (const KnownDiscipline& k : kKnownDisciplines) {
        const std::string entry = std::string(k.name) + "-" + std::to_string(k.number) + ":";
        out.insert(out.end(), entry.begin(), entry.end());
        out.insert(out.end(), {k.flags, uint8_t(107 - k.discipline), 0xFF});
    }
    out.push_back(0);
}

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

std::vector<uint8_t> mapFrame(uint32_t round, const MapView* before, const MapView& now, bool stepped) {
    static const MapView empty = [] {
        MapView view;
        view.doors.fill(-1);
        return view;
    }();
    const MapView& was = before ? *before : empty;
    std::vector<uint8_t> out = {'R', uint8_t(round), uint8_t(round >> 8), uint8_t(round >> 16), uint8_t(round >> 24)};

    Groups floors;
    for (int32_t hex = 0; hex < kViewCells; ++hex)
        if (!before || was.floors[size_t(hex)] != now.floors[size_t(hex)] || (stepped && hex == kPlayerViewCell))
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

MapWorld::MapWorld() : activeDisciplines_{kActiveDiscipline} {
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

    // Off the paths the walks take, and never east of the start (the first
    // click of many a test walks there).
    const auto make = [](int32_t x, int32_t y, uint16_t picture, const char* name, uint32_t id) {
        WorldCreature c;
        c.x = x;
        c.y = y;
        c.picture = picture;
        c.name = name;
        c.id = id;
        return c;
    };
    WorldCreature merchant = make(11, 10, kCreatureMerchant, "Merchant Olva", 1001);
    merchant.kind = 18;
    merchant.sex = 'F';
    merchant.status = 0x10;
    merchant.flag = 3;
    merchant.itemA = kItemCoins;
    merchant.itemB = kItemPotion;
    WorldCreature trainer = make(6, 12, kCreatureTrainer, "Trainer Brann", 1002);
    trainer.kind = 50;
    trainer.flag = 7;
    // The low byte is the classes the trainer teaches: Fighters.
    trainer.flags = 0x0001;
    trainer.itemA = kItemSword;
    trainer.itemB = kItemShield;
    WorldCreature wolf = make(4, 14, kCreatureWolf, "Grey wolf", 1003);
    wolf.status = 0x04;
    wolf.flags = 0x0001;
    wolf.hostile = true;
    // A traveller's things the wolf carried off.
    wolf.carried = {kItemAmulet, kItemPotion};
    WorldCreature villager = make(11, 12, kCreatureGoblin, "Villager", 1004);
    villager.itemC = kItemPotion;
    WorldCreature neighbour = villager;
    neighbour.x = 12;
    neighbour.y = 13;
    neighbour.id = 1005;
    creatures_ = {merchant, trainer, wolf, villager, neighbour};
    shownRows_.assign(creatures_.size(), -1);
    shownHexes_.assign(creatures_.size(), -1);
    shownHealth_.assign(creatures_.size(), -1);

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

void MapWorld::addCreature(const WorldCreature& creature) {
    creatures_.push_back(creature);
    shownRows_.push_back(-1);
    shownHexes_.push_back(-1);
    shownHealth_.push_back(-1);
}

const WorldCreature* MapWorld::creatureInRow(int32_t row) const {
    if (row < 0) return nullptr;
    for (size_t i = 0; i < creatures_.size(); ++i)
        if (shownRows_[i] == row) return &creatures_[i];
    return nullptr;
}

const MapWorld::Cell* MapWorld::cellAt(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= kSide || y >= kSide) return nullptr;
    return &cells_[size_t(y * kSide + x)];
}

bool MapWorld::blocked(int32_t x, int32_t y) const {
    const Cell* c = cellAt(x, y);
    return !c || (c->wall != 0 && c->door < 0);
}

WorldCreature* MapWorld::creatureAt(int32_t x, int32_t y) {
    for (WorldCreature& c : creatures_)
        if (!c.gone && c.x == x && c.y == y) return &c;
    return nullptr;
}

int32_t MapWorld::viewCellOf(int32_t x, int32_t y, int32_t playerX, int32_t playerY) {
    const int32_t column = x - playerX + kViewSide / 2, row = y - playerY + kViewSide / 2;
    if (column < 0 || row < 0 || column >= kViewSide || row >= kViewSide) return -1;
    return row * kViewSide + column;
}

MapWorld::Step MapWorld::stepToward(int32_t column, int32_t row) {
    if (column < 0 || row < 0 || column >= kViewSide || row >= kViewSide) return Step::Stayed;
    const int32_t dx = sign(column - kViewSide / 2), dy = sign(row - kViewSide / 2);
    if (dx == 0 && dy == 0) return Step::Stayed;
    if (blocked(x_ + dx, y_ + dy)) return Step::Blocked;
    if (WorldCreature* c = creatureAt(x_ + dx, y_ + dy)) {
        if (c->hostile && c->health > 0) {
            playerStrikes(*c);
        } else if (!c->hostile) {
            fight_.push_back('D');
            putText(fight_, std::string(c->name) + " greets you.");
        }
        return Step::Moved;
    }
    x_ += dx;
    y_ += dy;
    ++steps_;
    for (WorldCreature& c : creatures_)
        if (c.hostile && c.health > 0 && std::abs(c.x - x_) <= 1 && std::abs(c.y - y_) <= 1) wolfStrikes(c);
    return Step::Moved;
}

// A bite: its sound, and the player's health falls (a number floats up).
void MapWorld::wolfStrikes(WorldCreature& wolf) {
    fight_.insert(fight_.end(), {'c', 1, kWolfBiteSound, 0, 0, kWolfBiteSound});
    putLowFirst(fight_, wolf.id);
    putLowFirst(fight_, kPlayerId);
    fight_.insert(fight_.end(), {0, 0, 0});
    character_.health = std::max(kLowestHealth, character_.health - kWolfBite);
    fight_.insert(fight_.end(), {'F', '!'});
    putText(fight_, std::to_string(character_.health));
    if (!bitten_) {
        bitten_ = true;
        fight_.push_back('5');
        fight_.push_back(uint8_t(kBiteNotice.size() >> 8));
        fight_.push_back(uint8_t(kBiteNotice.size()));
        fight_.insert(fight_.end(), kBiteNotice.begin(), kBiteNotice.end());
    }
}

// A blow: its sound and result frames over the wolf's row, its gauge drops;
// beaten, it shows its fall, the player gains experience, its corpse lies
// on its cell and the same frame takes it off the view and the panel.
// Otherwise it bites back.
void MapWorld::playerStrikes(WorldCreature& wolf) {
    fight_.insert(fight_.end(), {'c', 1, kPlayerBlowSound, 0, 0, kPlayerBlowSound});
    putLowFirst(fight_, kPlayerId);
    putLowFirst(fight_, wolf.id);
    fight_.insert(fight_.end(), {0, 0, 0});
    wolf.health = std::max(0, wolf.health - kPlayerBlow);
    if (wolf.health > 0) {
        wolfStrikes(wolf);
        return;
    }
    fight_.push_back('c');
    fight_.push_back(0);
    putLowFirst(fight_, wolf.id);
    fight_.push_back(kFallResult);
    corpses_.push_back({wolf.x, wolf.y, wolf.name, std::move(wolf.carried)});
    wolf.carried.clear();
    character_.experience += kWolfExperience;
    fight_.insert(fight_.end(), {'F', '('});
    putText(fight_, std::to_string(character_.experience));
    fight_.push_back('D');
    putText(fight_, "The grey wolf falls.");
}

std::string MapWorld::cellWords(int32_t x, int32_t y) const {
    const Cell* c = cellAt(x, y);
    if (!c) return "the edge of the world";
    if (c->door >= 0) return "the open door";
    if (c->wall) return "a wall";
    std::vector<std::string> things;
    for (const WorldCreature& creature : creatures_)
        if (!creature.gone && creature.x == x && creature.y == y) things.push_back(creatureWords(creature));
    for (const WorldCorpse& corpse : corpses_)
        if (corpse.x == x && corpse.y == y) things.push_back("a corpse");
    for (const uint16_t object : c->objects) {
        const char* name = object == kMapTree         ? "a tree"
                           : object == kMapBoulder    ? "a boulder"
                           : object == kMapChest      ? "a chest"
                           : object == kMapCarpetTile ? "a carpet"
                                                      : "something";
        if (std::find(things.begin(), things.end(), name) == things.end()) things.push_back(name);
    }
    if (c->animated == kMapFountain) things.push_back("the fountain");
    if (c->animated == kMapTorch) things.push_back("a torch");
    if (c->effect == kMapMistEffect) things.push_back("mist");
    std::string words;
    for (size_t i = 0; i < things.size(); ++i)
        words += (i == 0 ? "" : i + 1 == things.size() ? " and " : ", ") + things[i];
    const char* floor = c->floor == kMapFloorGrass        ? "grass"
                        : c->floor == kMapFloorEarth      ? "earth"
                        : c->floor == kMapFloorFlagstones ? "flagstones"
                                                          : "bare ground";
    return words.empty() ? floor : words + " on " + floor;
}

MapWorld::Feature MapWorld::featureAt(int32_t x, int32_t y) const {
    const Cell* c = cellAt(x, y);
    if (!c) return Feature::None;
    if (c->door >= 0) return Feature::Door;
    if (std::find(c->objects.begin(), c->objects.end(), kMapChest) != c->objects.end()) return Feature::Chest;
    if (c->animated == kMapFountain) return Feature::Fountain;
    return Feature::None;
}

const WorldCreature* MapWorld::foeBeside() const {
    for (const WorldCreature& c : creatures_)
        if (c.hostile && !c.gone && c.health > 0 && std::abs(c.x - x_) <= 1 && std::abs(c.y - y_) <= 1) return &c;
    return nullptr;
}

std::vector<uint8_t> MapWorld::rest() {
    if (character_.health >= character_.maxHealth) return {};
    character_.health = character_.maxHealth;
    std::vector<uint8_t> out = {'F', '!'};
    putText(out, std::to_string(character_.health));
    return out;
}

bool MapWorld::endDiscipline(uint32_t id, std::vector<uint8_t>* out) {
    const auto slot = std::find(activeDisciplines_.begin(), activeDisciplines_.end(), id);
    if (id == 0 || slot == activeDisciplines_.end()) return false;
    *slot = 0;
    out->insert(out->end(), {'n', kActiveEffectPacket, uint8_t(slot - activeDisciplines_.begin())});
    putLowFirst(*out, 0);
    putLowFirst(*out, 0);
    return true;
}

std::vector<size_t> MapWorld::corpsesInReach() const {
    std::vector<size_t> reach;
    for (size_t i = 0; i < corpses_.size(); ++i)
        if (std::abs(corpses_[i].x - x_) <= 1 && std::abs(corpses_[i].y - y_) <= 1) reach.push_back(i);
    return reach;
}

std::vector<uint16_t> MapWorld::searchCorpse(size_t index) {
    if (index >= corpses_.size()) return {};
    return std::exchange(corpses_[index].carried, {});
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

// The creatures against what the client was shown. The panel lists those in
// view nearest first (ties by their order in the world), so rows change as
// the player walks: those that left the view (or fell) leave their rows,
// those still in view move to their new rows in one batch (two trading rows
// swap), newcomers get their whole record and their id. The cells of living
// foes are flagged attackable, which also lights them under the pointer.
void MapWorld::creatureCommands(std::vector<uint8_t>& out) {
    std::vector<size_t> inView;
    for (size_t i = 0; i < creatures_.size(); ++i) {
        WorldCreature& c = creatures_[i];
        // A beaten foe leaves with the frame of its fall, which showed it
        // on its row first.
        if (liesBeaten(c)) c.gone = true;
        if (!c.gone && viewCellOf(c.x, c.y, x_, y_) >= 0) inView.push_back(i);
    }
    const auto distance = [this](size_t i) {
        return std::max(std::abs(creatures_[i].x - x_), std::abs(creatures_[i].y - y_));
    };
    std::stable_sort(inView.begin(), inView.end(), [&](size_t a, size_t b) { return distance(a) < distance(b); });
    std::vector<int32_t> rows(creatures_.size(), -1);
    for (size_t r = 0; r < inView.size(); ++r) rows[inView[r]] = int32_t(r);

    std::vector<uint8_t> moves, records, ids;
    for (size_t i = 0; i < creatures_.size(); ++i) {
        const WorldCreature& c = creatures_[i];
        const int32_t row = rows[i], shownRow = shownRows_[i];
        if (row < 0) {
            // Before the batch, which may move another creature into the row.
            if (shownRow >= 0) out.insert(out.end(), {'C', rowByte(size_t(shownRow)), 0});
            shownRows_[i] = -1;
            continue;
        }
        const int32_t hex = viewCellOf(c.x, c.y, x_, y_);
        if (shownRow < 0) {
            records.insert(records.end(), {'C', rowByte(size_t(row)), hexByte(hex)});
            putWord(records, c.picture);
            records.insert(records.end(), {facingByte(c.status), smallNumberByte(c.flag), smallNumberByte(c.health)});
            putWord(records, c.itemB);
            putWord(records, c.itemA);
            putWord(records, c.itemC);
            records.insert(records.end(), {c.kind, c.sex, uint8_t(c.flags >> 8 & 0x7F), uint8_t(c.flags)});
            const std::string_view name = std::string_view(c.name).substr(0, kCreatureNameBytes);
            records.insert(records.end(), name.begin(), name.end());
            records.resize(records.size() + kCreatureNameBytes - name.size() + 1, 0);
            ids.push_back(uint8_t(row));
            putLowFirst(ids, c.id);
        } else if (row != shownRow || hex != shownHexes_[i] || c.health != shownHealth_[i]) {
            moves.insert(moves.end(), {rowByte(size_t(shownRow)), rowByte(size_t(row)), hexByte(hex)});
            putWord(moves, c.picture);
            moves.insert(moves.end(), {smallNumberByte(c.flag), smallNumberByte(c.health), facingByte(c.status)});
        }
        shownRows_[i] = row;
        shownHexes_[i] = hex;
        shownHealth_[i] = c.health;
    }
    if (!moves.empty()) {
        out.push_back('M');
        out.insert(out.end(), moves.begin(), moves.end());
        out.push_back(0);  // a row byte below 0x21 ends the batch
    }
    out.insert(out.end(), records.begin(), records.end());
    if (!ids.empty()) {
        out.push_back('m');
        out.insert(out.end(), ids.begin(), ids.end());
        out.push_back(0xFF);
    }

    std::array<uint8_t, kViewCells> flags{};
    for (const size_t i : inView)
        if (creatures_[i].hostile && creatures_[i].health > 0)
            flags[size_t(viewCellOf(creatures_[i].x, creatures_[i].y, x_, y_))] = kAttackableCell;
    if (flags != shownFlags_) {
        out.push_back('h');
        out.insert(out.end(), flags.begin(), flags.end());
        shownFlags_ = flags;
    }
}

// The player's picture, the character fields and the discipline, effect
// and slot packets.
void MapWorld::characterCommands(std::vector<uint8_t>& out) const {
    out.push_back('P');
    putWord(out, kPlayerPicture);
    out.insert(out.end(), {'F', 'F'});
    const std::string_view name = std::string_view(character_.name).substr(0, 15);
    out.insert(out.end(), name.begin(), name.end());
    out.resize(out.size() + 15 - name.size(), 0);
    // Maxima before the values, so that no bar is ever over full.
    const std::pair<uint8_t, int32_t> numbers[] = {
        {',', character_.maxHealth}, {'!', character_.health}, {'-', character_.maxEP},
        {'*', character_.ep},        {'+', character_.level},  {'(', character_.experience},
    };
    for (const auto& [code, value] : numbers) {
        out.insert(out.end(), {'F', code});
        putText(out, std::to_string(value));
    }

    // 20: an id and five values (picture, second flags, recharge rounds,
    // spare, flags), a name; four zero bytes end the list.
    out.insert(out.end(), {'n', 20});
    for (const Discipline& d : kDisciplines) {
        for (const uint32_t value : {d.id, uint32_t(d.picture), 0u, d.rechargeRounds, 0u, 0u}) putLowFirst(out, value);
        putText(out, d.name);
    }
    putLowFirst(out, 0);
    // What the character carries: 'O' slot lists of the sack (1), belt (2)
    // and pouch (3) as slot + 1 and the item code, a 0 ending each; the sack's
    // coins (6); and the worn things ('F' '0'.. with the item code).
    const CarriedItems carried = demoCarriedItems();
    const auto slots = [&out](uint8_t kind, const auto& items) {
        out.insert(out.end(), {'O', kind});
        for (size_t slot = 0; slot < items.size(); ++slot) {
            if (items[slot] == kEmptyItem) continue;
            out.push_back(uint8_t(slot + 1));
            putWord(out, items[slot]);
        }
        out.push_back(0);
    };
    slots(1, carried.sack);
    slots(2, carried.belt);
    slots(3, carried.pouch);
    out.insert(out.end(), {'O', 6});
    putText(out, std::to_string(carried.coins));
    for (size_t slot = 0; slot < kWornFields; ++slot) {
        if (carried.worn[slot] == kEmptyItem) continue;
        out.insert(out.end(), {'F', uint8_t('0' + slot)});
        putWord(out, carried.worn[slot]);
    }
    // 22: effect 0 is the active discipline, for some rounds.
    for (size_t slot = 0; slot < activeDisciplines_.size(); ++slot) {
        if (activeDisciplines_[slot] == 0) continue;
        out.insert(out.end(), {'n', kActiveEffectPacket, uint8_t(slot)});
        putLowFirst(out, activeDisciplines_[slot]);
        putLowFirst(out, kActiveRounds);
    }
    // 23: the helm's slot marked (bit 0 of its fourth value), so that the
    // figure draws it lit; 0xFF ends.
    out.insert(out.end(), {'n', 23, uint8_t(wornSlotsOf(kItemHelm).front())});
    for (int i = 0; i < 3; ++i) putLowFirst(out, 0);
    out.insert(out.end(), {1, 0, 0xFF});
}

std::vector<uint8_t> MapWorld::nextFrame() {
    MapView view = viewAt(x_, y_);
    const bool first = !anyShown_;
    const bool stepped = x_ != shownX_ || y_ != shownY_;
    std::vector<uint8_t> frame = mapFrame(++round_, anyShown_ ? &shown_ : nullptr, view, stepped);
    shown_ = std::move(view);
    anyShown_ = true;
    shownX_ = x_;
    shownY_ = y_;
    // Everything else goes inside the frame, before its closing 'r'.
    frame.pop_back();
    if (first) characterCommands(frame);
    if (!learned_ && steps_ >= kStepsBeforeLearning) {
        learned_ = true;
        learnedDisciplines(frame, round_);
    }
    // The blows first, while the creature struck still has its row.
    frame.insert(frame.end(), fight_.begin(), fight_.end());
    fight_.clear();
    creatureCommands(frame);
    frame.insert(frame.end(), pending_.begin(), pending_.end());
    pending_.clear();
    // The corpses the client may search, as "search all" counts them.
    if (const size_t inReach = corpsesInReach().size(); inReach != corpsesShown_) {
        corpsesShown_ = inReach;
        frame.insert(frame.end(), {'O', 10});
        putText(frame, std::to_string(inReach));
    }
    frame.push_back('r');
    if (!welcomed_ && steps_ >= kStepsBeforeWelcome) {
        welcomed_ = true;
        frame.push_back('1');
        putText(frame, kWelcome);
    }
    return frame;
}

std::string creatureWords(const WorldCreature& creature) {
    std::string name = creature.name;
    if (creature.hostile && !name.empty()) name = "the " + std::string(1, char(name[0] | 0x20)) + name.substr(1);
    return name;
}

std::string beatenWords(const WorldCreature& creature) {
    return capitalised(creatureWords(creature)) + " lies beaten; only its corpse is left.";
}

const char* disciplineName(uint32_t id) {
    for (const Discipline& d : kDisciplines)
        if (d.id == id) return d.name;
    return nullptr;
}

bool parseMoveLine(std::string_view line, int32_t* column, int32_t* row) {
    const bool attack = line.substr(0, 3) == "*A ";
    if (!attack && line.substr(0, 3) != "*M ") return false;
    line.remove_prefix(3);
    // "*M column row", or "*A column row n" when the cell is flagged attackable.
    int32_t numbers[3] = {};
    const size_t count = attack ? 3 : 2;
    for (size_t i = 0; i < count; ++i) {
        const size_t blank = line.find(' ');
        if ((blank == std::string_view::npos) != (i + 1 == count)) return false;
        const std::string_view text = line.substr(0, blank);
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), numbers[i]);
        if (text.empty() || error != std::errc() || end != text.data() + text.size()) return false;
        line = blank == std::string_view::npos ? std::string_view() : line.substr(blank + 1);
    }
    *column = numbers[0];
    *row = numbers[1];
    return true;
}

}  // namespace test_server
