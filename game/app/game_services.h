#pragma once
// Small services of the game: the pictures and palettes shown at start.

// Sets the 256 palette entries from the palette of "tile.pcx", the palette
// the game runs on (text colours index it). Nothing changes without the file.
void loadTilePalette();
// Draws "halvren.pcx" centred in a 640 x 480 area of the screen and takes
// its palette.
void showStartupPicture();
