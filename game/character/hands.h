#pragma once
// The two hands of the HUD: item pictures the player drags from (a drop
// sends the item's move), uses with the secondary button (the hand's
// discipline slot) and describes with a double click.
#include <cstdint>
#include <memory>

#include "game/items/drag_item.h"

class PixMap;
class PixMapWithMask;
class GwResourceFile;
struct dCharStat;
struct GwEvent;

class dHand : public DragItem {
public:
    // side 'L' (discipline slot 3, picture 2202) or 'R' (slot 4, picture
    // 2201); the background comes from `archive` when it holds it.
    dHand(char side, GwResourceFile* archive, bool largeLayout);
    ~dHand() override;

    void Draw(GwRect area) override;
    int32_t HandleEvent(GwEvent* event) override;
    void eraseBackground() override;

    // A different code is stored and shown; 0x2020 empties the hand.
    void setItem(uint16_t code);
    // Steps the item's animation; a new frame is drawn, or taken into the
    // carried picture while this hand is dragged.
    void tick(uint32_t now);

    char side() const { return handSide; }
    int32_t disciplineSlot() const { return handSide == 'L' ? 3 : 4; }
    uint16_t backPictureId() const { return handSide == 'L' ? 2202 : 2201; }

    dCharStat* record = nullptr;

private:
    // The secondary button: the discipline bound to the hand, or a plain use.
    void useDiscipline();
    // What a completed drop of the hand's item sends.
    void dropped(const ItemDrop& drop);
    void drawBackground();

    char handSide;
    bool large;
    std::unique_ptr<PixMapWithMask> maskedBack;
    std::unique_ptr<PixMap> plainBack;
};
