#pragma once
// Another player's figure with the equipment the server describes, in a
// framed window. Read-only: its slots neither drag nor answer clicks. The
// first description opens it, later ones refresh it in place.
#include <array>
#include <cstdint>

#include "game/items/drag_item.h"

class ArdoShell;
class GwBulletinBoard;
class GwDrawnButton;
class InventoryManager;
class PixMap;
class ViewPlayerDialog;
struct ViewedPlayer;

// One equipment slot of the viewed player: the figure under it, its item on top.
class ViewPlayerItem : public ContainerItem {
public:
    void Draw(GwRect area) override;
    // Every event ends here: no drag, no use.
    int32_t HandleEvent(GwEvent*) override { return 0; }

    ViewPlayerDialog* owner = nullptr;
};

class ViewPlayerDialog {
public:
    static constexpr int32_t kSlots = 19;
    static constexpr uint16_t kFirstFigure = 30002;
    static constexpr uint16_t kCloseButton = 3001;
    static constexpr uint16_t kBoardWidth = 358;
    static constexpr uint16_t kBoardHeight = 400;
    static constexpr int16_t kShellX = 320;
    static constexpr int16_t kShellY = 200;
    // The name's bytes in the description.
    static constexpr size_t kNameBytes = 15;

    // Built, registered with the manager and shown; null when the 24-bit
    // archive lacks the first figure (nothing is shown then).
    static ViewPlayerDialog* create(InventoryManager& manager);
    ViewPlayerDialog(const ViewPlayerDialog&) = delete;
    ViewPlayerDialog& operator=(const ViewPlayerDialog&) = delete;

    // Stores the description, gives the slots their items and shows the figure.
    void describe(const ViewedPlayer& player);
    // Loads the figure for the stored body and sex and draws the window again.
    void setFigure();
    // Unregisters and pops down at once; freed after the outermost loop's pass.
    void closeClicked();

    // (15000 + figure) x 2 - male, as 16 bits.
    uint16_t figureId() const;

    GwDrawnButton* closeButton = nullptr;
    GwBulletinBoard* board = nullptr;
    PixMap* figure = nullptr;  // the board's backdrop, owned by it
    ArdoShell* shell = nullptr;
    std::array<ViewPlayerItem, kSlots> items;
    char name[32] = {};
    int32_t figureNumber = 0;
    uint32_t secondValue = 0;
    int32_t isMale = 0;
    uint32_t firstValue = 0;

private:
    explicit ViewPlayerDialog(InventoryManager& manager);
    ~ViewPlayerDialog();
    void unregister();

    InventoryManager& manager;
    bool closing = false;
};

// Packet 24 arrived: the open dialog, or a new one, shows the player.
void showViewedPlayer(InventoryManager& manager, const ViewedPlayer& player);
