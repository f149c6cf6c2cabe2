#pragma once
// The test server's small demo world: a 20 x 20 map of meadow and earth with
// a walled house (an auto-tiled wall with a door, a carpet, a chest and a
// torch inside), a fountain, trees and boulders, a patch of mist and lights.
// The player sees the 9 x 9 cells around them; every view goes to the client
// as one update frame of map letters: 'R' round, 'T' floors, 'w'/'W' walls,
// 'o' the door, 'i'/'I' objects (the carpet among them), 'x'/'X' effects,
// 'a'/'A' animated pictures, '9' the light record, 'r'. After the first
// frame, which paints every cell, a frame carries only what changed, and
// the floor of the player's cell after every step: the client closes its
// ground list on that floor, which a step onto the same ground would not
// otherwise send.
//
// Creatures live in the world too: a merchant, a trainer, a grey wolf that
// fights and two alike villagers. Those in view fill the client's creature
// panel nearest first ('C' when one comes into view, 'M' as the view slides
// over them and rows trade places, 'C' with hex byte 0 when one leaves, 'm'
// for its id); the wolf's cell is flagged attackable ('h'). The first frame also
// carries the player's picture ('P'), the character fields ('F') and the
// discipline, effect and slot packets ('n' 20 to 23); the advisor's welcome
// ('1') follows the frame of the player's second step, and the fourth
// step's frame names the disciplines learned ('F' '.'). Walking into the wolf strikes it ('c' and its gauge);
// standing next to it, it strikes back ('c' and the player's health). Beaten,
// it shows its fall on its row and leaves the view and the panel in the same
// frame; its corpse stays on its cell with what it carried; a frame tells the
// client how many corpses lie within the player's reach ('O' 10) whenever
// that number changes.
// What the character carries is item_responder.h's `demoCarriedItems`; that
// responder, when the script turns it on, answers the item lines.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace test_server {

constexpr int32_t kViewSide = 9;
constexpr int32_t kViewCells = kViewSide * kViewSide;
// The auto-tile grids: the view and a one-cell border.
constexpr int32_t kGridSide = kViewSide + 2;
constexpr int32_t kGridCells = kGridSide * kGridSide;
constexpr int32_t kPlayerViewCell = 40;
// The ids of combat results: the player's and the creatures' own.
constexpr uint32_t kPlayerId = 1;

// A creature of the world and what its record tells the client.
struct WorldCreature {
    int32_t x = 0, y = 0;  // world cell
    uint16_t picture = 0;
    uint8_t status = 0;                                       // sent as the facing value: 0x04 attackable, 0x10 marked
    int32_t flag = 0;                                         // flag marker, 0 none
    int32_t health = 100;                                     // percent; 0 once beaten, gone from that frame on
    uint16_t itemA = 0x2020, itemB = 0x2020, itemC = 0x2020;  // 0x2020 empty
    uint8_t kind = 0;
    uint8_t sex = 'M';
    uint16_t flags = 0;
    uint32_t id = 0;
    const char* name = "";
    bool hostile = false;
    bool gone = false;
    std::vector<uint16_t> carried;  // what its corpse holds once it falls
};

// A beaten creature's corpse, where it fell, and what a search has not yet
// taken from it.
struct WorldCorpse {
    int32_t x = 0, y = 0;
    std::string name;  // the creature's, as its row showed it
    std::vector<uint16_t> carried;
};

// The player's character record as the world keeps it.
struct WorldCharacter {
    const char* name = "Wanderer";
    int32_t health = 40, maxHealth = 40;
    int32_t ep = 12, maxEP = 12;
    int32_t level = 3;
    int32_t experience = 1250;
};

// What the client is told about the view: by view cell (row * 9 + column)
// or by grid cell (row * 11 + column of the 11 x 11 grid).
struct MapView {
    std::array<uint16_t, kViewCells> floors{};
    std::array<uint16_t, kGridCells> walls{};  // the base picture the server names, 0 none
    std::array<int16_t, kViewCells> doors{};   // the door's wall value, -1 none
    std::array<std::vector<uint16_t>, kViewCells> objects;
    std::array<uint16_t, kGridCells> effects{};
    std::array<uint16_t, kViewCells> animated{};  // the first animated layer
    std::vector<uint8_t> light;                   // the '9' record
};

class MapWorld {
public:
    static constexpr int32_t kSide = 20;
    static constexpr int32_t kStartX = 8;
    static constexpr int32_t kStartY = 11;

    MapWorld();

    int32_t playerX() const { return x_; }
    int32_t playerY() const { return y_; }
    // Whether the world cell (x, y) holds a wall; cells off the world do.
    bool blocked(int32_t x, int32_t y) const;

    // Moved: the world answers with a frame, because the player stepped, or
    // struck the wolf or greeted a creature standing in the way (and stayed).
    enum class Step { Moved, Blocked, Stayed };
    // One step toward view cell (column, row), diagonals included: Stayed for
    // the player's own cell or one off the view, Blocked when a wall or the
    // world's edge is in the way.
    Step stepToward(int32_t column, int32_t row);

    const std::vector<WorldCreature>& creatures() const { return creatures_; }
    // Another creature, shown from the next frame on when in view.
    void addCreature(const WorldCreature& creature);
    // The creature in the client's panel row (as the last frame showed it), or null.
    const WorldCreature* creatureInRow(int32_t row) const;
    const WorldCharacter& character() const { return character_; }
    // The round of the last frame.
    uint32_t round() const { return round_; }
    // What the world cell (x, y) shows, in words: "a wall", "the open door",
    // "Merchant Olva on earth", "a tree and grass".
    std::string cellWords(int32_t x, int32_t y) const;
    // Whether the world cell holds the thing: the demo's chest, fountain or door.
    enum class Feature { None, Door, Chest, Fountain };
    Feature featureAt(int32_t x, int32_t y) const;
    // A living foe on a cell next to the player's, or null.
    const WorldCreature* foeBeside() const;
    // The player's health back to its maximum: its 'F' '!' command, or
    // nothing when it was full.
    std::vector<uint8_t> rest();
    // Ends the effect of the discipline on the player: its slot's packet 22
    // emptied into *out. False, nothing written, when no slot holds it.
    bool endDiscipline(uint32_t id, std::vector<uint8_t>* out);

    const std::vector<WorldCorpse>& corpses() const { return corpses_; }
    // The corpses on the player's cell and the eight around it, as indexes
    // into corpses(), in the order the client numbers them from 1.
    std::vector<size_t> corpsesInReach() const;
    // Takes what the corpse holds; empty once it has been searched.
    std::vector<uint16_t> searchCorpse(size_t index);
    // The view cell of world cell (x, y) with the player at (playerX, playerY),
    // -1 off the view.
    static int32_t viewCellOf(int32_t x, int32_t y, int32_t playerX, int32_t playerY);

    // What the view shows with the player at (x, y).
    MapView viewAt(int32_t x, int32_t y) const;
    // The payload of the next update frame: the whole view the first time,
    // then what changed since the frame before, the creatures and the fight
    // included; the first also carries the character.
    std::vector<uint8_t> nextFrame();
    // Commands that go into the next frame, after the world's own.
    void addToNextFrame(const std::vector<uint8_t>& commands) {
        pending_.insert(pending_.end(), commands.begin(), commands.end());
    }

private:
    struct Cell {
        uint16_t floor = 0;
        uint16_t wall = 0;
        int16_t door = -1;
        std::vector<uint16_t> objects;
        uint16_t effect = 0;
        uint16_t animated = 0;
        uint8_t ambient = 0;
    };
    struct Light {
        int32_t x, y;  // world cell
        uint16_t intensity, flicker;
    };
    // A wall that casts shadows, in world samples (8 to a cell).
    struct Segment {
        int32_t x1, y1, x2, y2;
    };

    const Cell* cellAt(int32_t x, int32_t y) const;
    Cell& cell(int32_t x, int32_t y) { return cells_[size_t(y * kSide + x)]; }
    std::vector<uint8_t> lightRecord(int32_t x, int32_t y) const;
    WorldCreature* creatureAt(int32_t x, int32_t y);
    void wolfStrikes(WorldCreature& wolf);
    void playerStrikes(WorldCreature& wolf);
    void creatureCommands(std::vector<uint8_t>& out);
    void characterCommands(std::vector<uint8_t>& out) const;

    std::array<Cell, kSide * kSide> cells_;
    std::vector<Light> lights_;
    std::vector<Segment> segments_;
    int32_t x_ = kStartX;
    int32_t y_ = kStartY;
    uint32_t round_ = 0;
    MapView shown_;
    bool anyShown_ = false;
    int32_t shownX_ = kStartX, shownY_ = kStartY;  // where the player stood in the last frame

    std::vector<WorldCreature> creatures_;
    // What the client was shown, by creature: its panel row and view cell
    // (-1 not shown) and its health.
    std::vector<int32_t> shownRows_;
    std::vector<int32_t> shownHexes_;
    std::vector<int32_t> shownHealth_;
    std::array<uint8_t, kViewCells> shownFlags_{};  // the cell flags ('h')
    std::vector<WorldCorpse> corpses_;
    size_t corpsesShown_ = 0;  // the number in reach the client was last told
    WorldCharacter character_;
    // The discipline in force in each slot of the effect packet, 0 none.
    std::vector<uint32_t> activeDisciplines_;
    std::vector<uint8_t> fight_;    // the next frame's blows, bites and greetings, before its creatures
    std::vector<uint8_t> pending_;  // commands for the next frame, after its creatures
    int32_t steps_ = 0;
    bool welcomed_ = false;
    bool learned_ = false;  // the known disciplines were sent
    bool bitten_ = false;   // the first bite also sends a notice
};

// How a line of text names the creature: "the grey wolf", but "Pilgrim Sef".
std::string creatureWords(const WorldCreature& creature);
// A foe beaten: gone from the view and the panel, its corpse on its cell.
inline bool liesBeaten(const WorldCreature& creature) { return creature.hostile && creature.health <= 0; }
// What every line says of a beaten creature aimed at: "The grey wolf lies
// beaten; only its corpse is left."
std::string beatenWords(const WorldCreature& creature);

// The name of a discipline the character knows, by its number; null for
// any other number.
const char* disciplineName(uint32_t id);

// The update frame that takes the client from `before` to `now`; with no
// `before` every floor is painted and everything else is added to an empty map.
// After a step the floor of the player's cell goes along even when unchanged.
std::vector<uint8_t> mapFrame(uint32_t round, const MapView* before, const MapView& now, bool stepped = false);

// A click's walk line "*M column row", or its attack line "*A column row n"
// (without the \r): true with the view cell when it is one. The world
// answers both alike: a step toward the cell, a blow when the foe is there.
bool parseMoveLine(std::string_view line, int32_t* column, int32_t* row);

}  // namespace test_server
