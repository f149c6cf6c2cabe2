#pragma once
// The creature panel beside the map: 26 rows the server fills and re-sorts,
// shown as two columns of large rows (10 with 64-pixel tiles, 8 with 48) or
// as a compact list of all 26, and the selected creature name the shop,
// trade and advisor code ask about. The rows are built once, in place: the
// map cells' creature lists and the result animations point at them.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "game/core/protocol/command_fields.h"
#include "game/playarea/creature.h"
#include "toolkit/geometry_managers.h"

struct HalvrenGameState;
class MapViewModel;

// What the rows reach outside the panel; unset parts do nothing.
struct CreatureContext {
    // Where the rows stand on the map.
    MapViewModel* map = nullptr;
    // Its connection says whether the game is online.
    HalvrenGameState* game = nullptr;
    // A left press on an ordinary row while a macro store is there: true
    // when an armed or selected macro took the click (it sent its command).
    std::function<bool(creature& row)> macroClick;
    // The macro waiting for a target, for the command line's use of it:
    // its command, or null when none is selected.
    std::function<const char*()> selectedMacroCommand;
    // The cursor over a row that a macro may aim at ("touch", "atkspell" or
    // "target"); empty: "target".
    std::function<const char*()> macroTargetCursor;
};

class creatureTable : public GwBulletinBoard {
public:
    static constexpr int32_t kRows = kCreatureRows;

    explicit creatureTable(int32_t tileSize);
    // The rows are members: they leave the board before the composite
    // would delete its children.
    ~creatureTable() override;

    void MoveBy(int16_t dx, int16_t dy) override;
    void MoveTo(int16_t x, int16_t y) override;
    // The rows' flags are placed before the walk over the children.
    void Draw(GwRect area) override;
    bool drawingChildren() const { return walking; }

    creature& row(int32_t index) { return rows[size_t(index)]; }
    const creature& row(int32_t index) const { return rows[size_t(index)]; }
    int32_t tileSize() const { return tile; }
    // Rows of the two-column layout.
    int32_t visibleCount() const { return tile == 64 ? 10 : 8; }
    bool compact() const { return rows[0].placed != 0; }
    // Where row i stands relative to the board in the current layout.
    GwPoint rowPosition(int32_t index) const;
    bool rowOnBoard(int32_t index) const { return rows[size_t(index)].parent == this; }

    void layoutCreaturePanel();
    void layoutCreatureRows();
    void refresh();
    void clear();
    // Row `number` (1 based) acts as if clicked, when it is shown.
    void activateRow(int32_t number);

    // --- The selected creature ---
    int32_t findSelectedCreature() const;
    int32_t findCreatureNamed() const;
    void selectCreatureName(const char* name);
    const std::string& selectedCreatureName() const { return selectedName; }
    // -1, 0 or 0 when none is selected.
    int32_t selectedCreatureRow() const { return findSelectedCreature(); }
    uint8_t selectedCreatureSex() const;
    uint8_t selectedCreatureKind() const;
    uint16_t selectedCreatureFlags() const;
    // The pictures of the selected shopkeeper or banker: the shop window's
    // portrait and the advisor's face; 0 until one was chosen.
    std::array<uint16_t, 2> advisorPictures{};

    // --- The server's commands ---
    void snapshotCreatureRows();
    void markCreatureFilled(int32_t index) { filled[size_t(index)] = 1; }
    void setCreatureId(int32_t index, uint32_t id);
    void removeCreatureRow(int32_t index);
    void fillCreatureRow(const CreatureFields& fields);
    void moveCreatureRow(const CreatureMoveFields& fields);
    int32_t nameOccurrence(int32_t index) const;
    // Starts the result frames over the row with the id; false when none.
    bool showResultAnim(uint32_t id, uint8_t kind);

    // The item animations step; rows with a changed frame are drawn.
    void tickCreatureAnimations(uint32_t now);
    void disableCreatureRows();
    void enableCreatureRows();
    // The server is ready again: greyed rows become sensitive.
    void wakeCreatureRows();

    bool changedMark(int32_t index) const { return changed[size_t(index)] != 0; }

    CreatureContext context;
    uint32_t animatingFlag = 0;

private:
    void placeRow(int32_t index);
    void takeOffBoard(int32_t index);
    void drawRow(int32_t index);

    std::array<creature, kRows> rows;
    std::array<CreatureState, kRows> placementCopy{};
    std::array<uint8_t, kRows> filled{};
    std::array<uint8_t, kRows> changed{};
    int32_t tile = 64;
    bool walking = false;
    std::string selectedName;
};

// The one panel; null before the main board made it and after it went.
creatureTable* creatureList();
void setCreatureList(creatureTable* table);

// The hook the ready letter calls, and the combat heartbeat's step, for
// whoever wires them; both do nothing without a panel.
void wakeCreatureRows();
void tickCreatureRows(uint32_t now);
// Questions of the advisor's canned advice about the selected creature.
const char* selectedCreatureName();
uint16_t selectedCreatureFlags();
