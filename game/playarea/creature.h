#pragma once
// One row of the creature panel: a creature near the player with its
// picture, name, health gauge, three carried items, a flag marker and the
// result of the last blow. The same row stands in its map cell's creature
// list (through its `MapCreature`), and turns clicks into server commands:
// look at a player, prices, training, discussion, or a target for the
// command line or a macro.
#include <array>
#include <cstdint>

#include "game/playarea/animation.h"
#include "game/playarea/map_view_model.h"
#include "toolkit/callbacks.h"
#include "toolkit/widget.h"

class creature;
class creatureTable;

// The server's side of a row: what `C` fills, `M` moves between rows and a
// result animation shows frozen while it runs.
struct CreatureState {
    static constexpr uint16_t kNoItem = 0x2020;
    int32_t hex = -1;  // -1: an empty row
    uint32_t picture = 0;
    uint32_t id = 0;
    uint32_t flagIndex = 0;  // flag marker picture, 0 none
    int32_t health = 0;      // percent, drawn as a gauge
    uint16_t flags = 0;      // read by the advice command
    // The facing byte's value as bits: 0x01 picture 1801, 0x02 the
    // alternate gauge set, 0x04 attackable, 0x10 marker picture 1901.
    uint8_t status = 0;
    uint32_t itemA = kNoItem;
    uint32_t itemB = kNoItem;
    uint32_t itemC = kNoItem;
    uint8_t kind = 0;  // 10 shopkeeper, 15 banker, 50 trainer, 18 merchant with discussion
    uint8_t sex = 0;   // 'F' female
    std::array<char, 16> name{};
};

// The flag marker beside a row's name; drawn only with an index.
class creatureFlag : public GwWidget {
public:
    creatureFlag();
    void Draw(GwRect area) override;
    uint32_t pictureIndex = 0;
};

// Three frames of the combat result over the row, 250 ms apart.
class resultAnim : public GwWorkCallBack {
public:
    static constexpr uint32_t kStepMilliseconds = 250;
    static constexpr uint16_t kSteps = 3;
    void Run() override;
    uint32_t refreshWhenDone = 0;
    creature* row = nullptr;
    uint32_t startTime = 0;
    uint16_t stepCount = 0;
    bool running = false;
};

class creature : public GwWidget {
public:
    static constexpr uint8_t kAttackable = 0x04;
    static constexpr uint8_t kPicture1801 = 0x01;
    static constexpr uint8_t kAlternateGauge = 0x02;
    static constexpr uint8_t kMarker1901 = 0x10;
    static constexpr uint32_t kHighIds = 2000000000u;

    creature();
    // Leaves the work list while a result still animates.
    ~creature() override;

    // Called once by the panel that holds it.
    void attach(creatureTable* table, int32_t index, int32_t tileSize);

    void reset();
    void restartAnimations();
    bool isAttackable() const { return (live.status & kAttackable) != 0; }
    // The map's view of the row follows its live fields.
    void syncMapCreature();
    // Steps the item animations; true when one changed a frame.
    bool tickItems(uint32_t now);

    // The flag marker stands beside the name while the shown state has one:
    // on the board, or off it.
    void placeFlag();
    void Draw(GwRect area) override;
    int32_t HandleEvent(GwEvent* event) override;
    // What a left press on the row does; a press that sent something
    // closes every row until the server is ready again.
    void activate();
    void MouseEnter() override;
    void MouseLeave() override;
    void MoveBy(int16_t dx, int16_t dy) override;
    void MoveTo(int16_t x, int16_t y) override;

    int32_t index() const { return rowIndex; }
    bool animating() const { return anim.running; }
    // The fields drawn: the snapshot while a result animates.
    const CreatureState& shownState() const { return anim.running ? shown : live; }

    uint8_t placed = 0;  // 1 in the compact layout
    // The hover highlight: 255 over an attackable row or with a spell armed.
    uint8_t frameColour = 0;
    CreatureState live;
    CreatureState shown;
    MapCreature mapCreature;
    creatureFlag flagWidget;
    // name, gauge and the three item rects, moved with the widget.
    GwRect nameRect, gaugeRect;
    std::array<GwRect, 3> itemRects{};
    // Of items A, C and B.
    std::array<IconAnimation, 3> itemAnims{};
    uint16_t resultFrame = 0;
    resultAnim anim;
    creatureTable* table = nullptr;

private:
    void targetClick();
    void sendShopCommands();
    int32_t rowIndex = 0;
};

// The shared pictures of the rows, loaded once when the first row draws.
void loadCreaturePictures();
// Forgets them, for tests that change the archives.
void unloadCreaturePictures();
