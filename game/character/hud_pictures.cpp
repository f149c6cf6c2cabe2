/*
 * Looks up HUD pictures by asking a caller's list of archives in order, and gives callers the tile
 * size, a font with a fallback, and drawing that is skipped while a widget is not showing.
 */
#include "game/character/hud_pictures.h"

#include "game/core/game_state.h"
#include "game/items/drag_item.h"
#include "toolkit/gw_port.h"
#include "toolkit/resource_file.h"
#include "toolkit/screen_overlay.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/widget.h"

GwResourceFile* hudMainArchive() { return g_Toolkit.gameResources; }
GwResourceFile* hudDataArchive() { return g_Toolkit.resources24; }
GwResourceFile* hudUserArchive() {
    HalvrenGameState* app = runningGame();
    return app ? app->userArchive24 : nullptr;
}

bool archiveHasPicture(GwResourceFile* archive, const char* tag, int64_t id) {
    // The range test comes before the cast to uint16_t, which would wrap: 65537 would turn into 1
    // and find another picture. It also lets callers pass -1 for no picture.
    if (!archive || !archive->IsOpen() || id < 0 || id > 0xFFFF) return false;
    const int32_t section = archive->FindSection(tag);
    return section >= 0 && archive->ItemSize(uint16_t(id), section) > 0;
}

GwResourceFile* firstArchiveWith(std::initializer_list<GwResourceFile*> archives, const char* tag, int64_t id) {
    for (GwResourceFile* archive : archives)
        if (archiveHasPicture(archive, tag, id)) return archive;
    return nullptr;
}

int32_t hudTileSize() { return g_GameStart.tileSize; }

GwFont* hudSmallFont() {
    GwFont* font = gameSmallFont();
    return font ? font : defaultWidgetFont();
}

void drawShownWidget(GwWidget& widget, void (*draw)(GwWidget&, void*), void* data) {
    if (widget.IsShowing()) DrawShown(widget, draw, data);
}
