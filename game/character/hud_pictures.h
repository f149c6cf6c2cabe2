#pragma once
// Where the HUD finds its pictures and fonts. The player's own archive
// comes first where the HUD allows it, then the 24-bit data archive, then
// the game's main archive; a picture none of them holds draws nothing.
#include <cstdint>
#include <initializer_list>

class GwFont;
class GwResourceFile;

// The three archives; each may be null (tests, or no player archive).
GwResourceFile* hudMainArchive();
GwResourceFile* hudDataArchive();
GwResourceFile* hudUserArchive();

// True when the archive is open and holds a non-empty item `id` in `tag`.
bool archiveHasPicture(GwResourceFile* archive, const char* tag, int64_t id);
// The first of the archives that holds the picture; null when none does.
// An id outside 0..65535 is in none of them.
GwResourceFile* firstArchiveWith(std::initializer_list<GwResourceFile*> archives, const char* tag, int64_t id);

int32_t hudTileSize();
// The application's small font; the toolkit's widget font without one.
GwFont* hudSmallFont();

class GwWidget;
// Runs `draw` with the widget's port current when its shell is on screen,
// with a carried item picture taken off the widget's rect around it.
void drawShownWidget(GwWidget& widget, void (*draw)(GwWidget&, void*), void* data);
template <typename Draw>
void drawShown(GwWidget& widget, Draw&& draw) {
    drawShownWidget(
        widget, [](GwWidget&, void* d) { (*static_cast<Draw*>(d))(); }, &draw);
}
