#pragma once
// Small services of the game: the pictures and palettes shown at start, the
// window places and the menu and button actions.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/core/base64.h"
#include "game/core/palette_colours.h"
#include "toolkit/gw_rect.h"

class GwShell;
struct GwEvent;

// Before the main window exists: the layout MORROWFEN_TILE asks for (48 the
// small one, else the large) with the HUD's sizes, and the game's screen.
void chooseLayout();
// Sets the 256 palette entries from the palette of "tile.pcx", the palette
// the game runs on (text colours index it). Nothing changes without the file.
void loadTilePalette();
// Draws the whole desktop again, over what the start showed.
void redrawDesktop();
// Draws "halvren.pcx" centred in a 640 x 480 area of the screen and takes
// its palette.
void showStartupPicture();

// The event hook of the right-button preference: a press of the right
// button sends the command line. 1 when it took the event.
int32_t rightClickSends(GwEvent* event);
// Installs that hook when the preference is set, else no hook.
void applyRightClickPreference();

// Where "Clean up windows" puts a window: its top-left corner on the screen.
struct WindowPlace {
    GwShell* shell;  // null while the window is not there
    GwPoint at;
};
inline constexpr GwPoint kCommandWindowPlace{15, 400};
// The places of the item windows (the inventory at (418, 28), the other item
// and list windows at (0, 0)), the training window (centred on the main
// window) and the quester's (3, 35), the main window (-4, -22) and the
// command line's, in the order they are moved.
std::vector<WindowPlace> tidyWindowPlaces();

// Menu and button actions. Those of containers and dialogs do nothing until
// the containers exist.
void quitGame();
// Moves the open windows to their places below; the command line's window,
// when it is put away, comes back at its place.
void cleanUpWindows();
void cancelCommand();
void toggleCreatureLayout();
void createScenarioItem();
void showScenarioItems();
void cycleInventoryDialogs();
void openSackDialog();
void openPouchDialog();
void openBeltDialog();
void openBrewDialog();
void openLocker();
