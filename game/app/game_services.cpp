#include "game/app/game_services.h"

#include <cstdint>

#include "graphics/palette.h"
#include "graphics/pcx.h"
#include "toolkit/event_mgr.h"
#include "toolkit/gw_port.h"
#include "toolkit/toolkit_state.h"

namespace {

bool takePaletteOf(const char* path) {
    uint8_t header[kPcxHeaderSize] = {};
    uint16_t palette[256 * 3] = {};
    if (!gwgxReadPCXInfo(path, header, palette)) return false;
    gwgxWritePalette(0, 0, 255, palette);
    return true;
}

}  // namespace

void loadTilePalette() { takePaletteOf("tile.pcx"); }

void showStartupPicture() {
    GrafPort* screen = g_Toolkit.displayPort;
    if (!screen) return;
    SelectScreenPort();
    const Point corner{int16_t((GwPort::Width(screen) - 640) / 2), int16_t((GwPort::Height(screen) - 480) / 2)};
    if (!takePaletteOf("halvren.pcx")) return;
    gwgxReadPCX("halvren.pcx", 0, &corner);
}
