#pragma once
// Small services of the game: the pictures and palettes shown at start, the
// palette colour nearest to a colour, and the Base64 texts of the built-in
// tables.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "toolkit/gw_rect.h"

class GwShell;
struct GwEvent;

// Sets the 256 palette entries from the palette of "tile.pcx", the palette
// the game runs on (text colours index it). Nothing changes without the file.
void loadTilePalette();
// Draws the whole desktop again, over what the start showed.
void redrawDesktop();
// Draws "halvren.pcx" centred in a 640 x 480 area of the screen and takes
// its palette.
void showStartupPicture();

// The lowest palette entry nearest to the colour: the distance is the sum of
// the three differences divided by 3 (integer division).
int32_t nearestPaletteIndex(uint8_t blue, uint8_t green, uint8_t red);

// Decodes the zero-terminated Base64 text into `output` and terminates it:
// groups of four characters, line breaks between groups skipped, at most
// length / 4 groups (at least one). A character outside the alphabet counts
// as 0; in a group's second or third place it ends the text after one byte,
// in the fourth after two. Nothing past the terminator is read. The bytes
// written, without the terminator; `output` must hold 3 bytes for every 4
// characters, and one more.
size_t decodeBase64(char* output, const char* input, size_t length);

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
