#pragma once
// The game's main window: the titled shell over the main board, the
// command-line window with its mode buttons, the hiding menu bar and the
// "Scenario Item List" window.
#include <cstdint>

#include "toolkit/shell.h"

class HalvrenApp;
struct GwEvent;

class HalvrenShell : public GwApplicationShell {
public:
    // Escape ends the top grab through the widget holding it and lets go of
    // a macro waiting for its target;
    // every key then goes to the command line. 0 when the event was taken.
    int32_t HandleEvent(GwEvent* event) override;
};

// Where the main window's pieces sit: the large layout with 64-pixel map
// tiles, the small one with 48.
struct MainWindowLayout {
    int16_t boardWidth, boardHeight;
    int16_t textX, textY;
    int16_t layoutButtonX, layoutButtonY;
    int16_t sackX, sackY, pouchX, pouchY, beltX, beltY, inventoryX, inventoryY;
    int16_t creaturesX, creaturesY;
    int16_t paletteX, paletteY;
};
const MainWindowLayout& mainWindowLayout();

constexpr uint16_t kTextWindowBackground = 2317;
// Key of the 24-bit container pictures' transparent parts: palette entry 228.
constexpr uint8_t kTransparentIndex = 228;

// The default line modes of the three mode buttons.
void setTalkMode();
void setYellMode();
void setCommandMode();
// Puts the command-line window where the preferences say and applies the saved mode.
void restoreCommandWindow();
// The windows the player left open, as the game starts: the command-line
// window first, so that an item window reopened over it stands above it,
// yet the active one, taking the keys.
void restoreGameWindows(HalvrenApp& app);
