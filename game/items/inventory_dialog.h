#pragma once
// The character's figure with the equipment slots laid over it, in a framed
// shell. The dialog only borrows the slots from the inventory manager: they
// keep their items while it is closed.
#include <cstdint>

#include "graphics/graphics_types.h"

class ArdoShell;
class GwBulletinBoard;
class GwDrawnButton;
class GwResourceFile;
class InventoryManager;
class PixMap;

// The board's size: the large figure's.
constexpr int32_t kFigureWidth = 357;
constexpr int32_t kFigureHeight = 440;
constexpr uint16_t kInventoryCloseButton = 3001;

// Where a figure picture comes from.
struct FigureSource {
    GwResourceFile* archive = nullptr;
    int32_t section = -1;
    uint16_t number = 0;
    // A large figure (from a 24-bit archive) takes the large layout.
    bool large = false;
};
// Picture (15000 + figure) x 2 - male from the user's 24-bit archive, else
// the data's 24-bit one; else the small 30002 - male of the game archive.
uint16_t figurePictureNumber(uint8_t male, uint8_t figure);
FigureSource findFigure(uint8_t male, uint8_t figure);

// The equipment numbers the dialog shows, in the order they join the board.
constexpr int32_t kShownEquipment[12] = {0, 1, 2, 7, 12, 11, 6, 5, 10, 8, 9, 13};
// Where equipment slot k sits; false for the slots not shown.
bool equipmentPlace(int32_t k, bool large, int32_t tileSize, int16_t* x, int16_t* y);

class InventoryDialog {
public:
    // Builds the dialog, registers it with the manager and shows it at (x, y).
    InventoryDialog(InventoryManager& manager, int16_t x, int16_t y);
    InventoryDialog(const InventoryDialog&) = delete;
    InventoryDialog& operator=(const InventoryDialog&) = delete;

    // Saves the window's place, unregisters, gives the slots back and pops
    // down at once; the dialog is freed at the end of the event loop's pass
    // (its own close button may be calling).
    void close();
    // The figure for this sex and the character's figure number, drawn again.
    void updateFigure(uint8_t male);

    bool largeLayout() const { return large; }

    GwDrawnButton* closeButton = nullptr;
    GwBulletinBoard* board = nullptr;
    // Owned by the board as its background.
    PixMap* figure = nullptr;
    ArdoShell* shell = nullptr;

private:
    ~InventoryDialog();
    void drawSlots();

    InventoryManager& manager;
    bool large = false;
    bool closing = false;
};

// The figure of the last built or updated dialog; the slots copy their
// background from it. Null while no dialog is open.
extern PixMap* figurePicture;

// Opens the dialog at its saved place unless it is open.
void openInventoryDialog(InventoryManager& manager);
// The open dialog shows the figure for the sex again; nothing when closed.
void updateInventoryFigure(InventoryManager& manager, bool male);
// Equipment slot k (0..18) draws again when the open dialog shows it: its
// lit state or binding changed.
void redrawEquipmentSlot(InventoryManager& manager, int32_t k);
