// Feeds arbitrary bytes through the command interpreter into the map's
// cells, as the server's frames reach them, in frames whose lengths the
// input chooses. At each end of an update frame the map is brought up to
// date as a redraw would: the auto-tile grids are composed, the animations
// ticked and the cells cleaned.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "game/core/game_state.h"
#include "game/core/protocol/interpreter.h"
#include "game/core/protocol/text_round_commands.h"
#include "game/playarea/map_commands.h"
#include "game/playarea/map_view_model.h"

namespace {

uint32_t g_clock = 0;

void bringUpToDate(MapViewModel& map) {
    AutotileState& grids = map.autotile();
    auto blank = [&map](int32_t hex) { return map.record(hex).floor == kBlankPicture; };
    composeWalls(grids.walls, blank, [&map](int32_t hex, uint16_t picture) { map.setWallIcon(hex, picture); });
    composeAutotile(grids.objectTiles,
                    [&map](int32_t hex, uint16_t picture) { map.setObjectTileIcon(hex, picture); });
    composeAutotile(grids.effects, [&map](int32_t hex, uint16_t picture) { map.setFxIcon(hex, picture); });
    g_clock += 97;
    map.tickHexAnimations(g_clock);
    for (int32_t hex = 0; hex < kMapViewHexes; ++hex) (void)map.objectsAt(hex);
    map.clearDirty();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static AutotileState grids;
    static MapViewModel* map = nullptr;
    static HalvrenGameState game;
    static CommandHandlers handlers;
    if (!map) {
        map = new MapViewModel(grids);
        installTextAndRoundCommands(handlers, game);
        installMapCommands(handlers, *map);
        game.hooks.clearTerrain = [] { map->clearTerrain(); };
        game.hooks.redrawTerrain = [](bool) { bringUpToDate(*map); };
    }
    map->clearTerrain();

    auto* interpreter = new StreamInterpreter(handlers);
    const std::span<const uint8_t> input(data, size);
    size_t at = 0;
    while (at < size) {
        const size_t length = std::min<size_t>(size - at, (data[at] & 31) + 1);
        interpreter->interpretBytes(input.subspan(at, length));
        at += length;
    }
    delete interpreter;
    bringUpToDate(*map);
    return 0;
}
