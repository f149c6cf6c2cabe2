/*
 * Connects the server's map commands to the cell store. Each handler holds a pointer to the model
 * and either calls one of its setters or writes a cell of an autotile grid. Walls, effects and
 * tiled objects go into the grids, while floors, animation layers, doors, flags and other objects
 * go into the records of the view's cells. Grid cells and view hexes are separate index ranges, so
 * each is checked by its own test.
 */
#include "game/playarea/map_commands.h"

#include <algorithm>
#include <array>

namespace {

// The object code of a tiled object: it goes into the object grid, not a list.
constexpr uint16_t kTiledObject = 12064;

// Only membership counts here, so the order is free. A wall that is not listed is stored with 0 as
// its last grid value instead of 1.
constexpr std::array<uint16_t, 27> kAutotiledWalls = {
    17377, 17317, 15649, 15829, 15669, 15137, 15393, 15573, 15905, 16085, 15925, 16673, 16929, 17185,
    16161, 16341, 16181, 16417, 16597, 13857, 14113, 14369, 14153, 14625, 14881, 15965, 256,
};

bool validGridCell(int32_t cell) { return cell >= 0 && cell < kAutotileCells; }

// The layers 'A', 'G' and 'V' and their clears.
void setLayer(MapViewModel& map, int32_t layer, int32_t hex, uint16_t picture) {
    // The setters ignore a hex outside the view, so no check is needed here. Picture 0 is what the
    // clear commands store.
    switch (layer) {
        case 0:
            map.setLayerAIcon(hex, picture);
            return;
        case 1:
            map.setLayerGIcon(hex, picture);
            return;
        default:
            map.setLayerVIcon(hex, picture);
            return;
    }
}

}  // namespace

bool isAutotiledWallPicture(uint16_t picture) {
    return std::find(kAutotiledWalls.begin(), kAutotiledWalls.end(), picture) != kAutotiledWalls.end();
}

void installMapCommands(CommandHandlers& handlers, MapViewModel& map) {
    MapViewModel* m = &map;

    handlers.floorRowsBegin = [m] { m->mapChanged = true; };
    handlers.floorIcon = [m](const HexPictureFields& f) { m->setFloorIcon(f.hex, f.picture); };
    handlers.secondLayerIcon = [m](const HexPictureFields& f) { m->setSecondLayerIcon(f.hex, f.picture); };

    handlers.wallGridChanged = [m] { m->autotile().walls.changed = 1; };
    handlers.addWall = [m](const WallFields& f) {
        // An invalid grid cell drops the whole command, the part for the view's hex included.
        if (!validGridCell(f.cell)) return;
        // A wall may have a valid grid cell but no hex on the view; then only the grid takes it.
        if (MapViewModel::validHex(f.hex)) {
            // A new wall cancels the door state the hex had before.
            m->setDoorState(f.hex, kNoDoor);
            m->setWallBase(f.hex, f.picture);
        }
        setAutotileCell(m->autotile().walls, f.cell, f.picture, isAutotiledWallPicture(f.picture) ? 1 : 0);
    };
    handlers.removeWall = [m](const WallFields& f) {
        if (!validGridCell(f.cell)) return;
        if (MapViewModel::validHex(f.hex)) m->setDoorState(f.hex, kNoDoor);
        setAutotileCell(m->autotile().walls, f.cell, 0, 0);
    };

    handlers.addEffect = [m](const EffectFields& f) {
        if (validGridCell(f.cell)) setAutotileCell(m->autotile().effects, f.cell, f.picture, 1);
    };
    handlers.removeEffect = [m](const EffectFields& f) {
        if (validGridCell(f.cell)) setAutotileCell(m->autotile().effects, f.cell, 0, 0);
    };

    handlers.addObject = [m](const HexPictureFields& f) {
        if (!MapViewModel::validHex(f.hex)) return;
        // The grid holds one tiled object per cell, so adding it twice changes nothing. Any other
        // object takes a pool node each time and needs one removal for each add.
        if (f.picture == kTiledObject)
            setAutotileCell(m->autotile().objectTiles, autotileCellOfHex(f.hex), kTiledObject, 1);
        else
            m->addObjectToHex(f.hex, f.picture);  // dropped when the pool is empty
    };
    handlers.removeObject = [m](const HexPictureFields& f) {
        if (!MapViewModel::validHex(f.hex)) return;
        if (f.picture == kTiledObject)
            setAutotileCell(m->autotile().objectTiles, autotileCellOfHex(f.hex), 0, 0);
        else
            m->removeObjectFromHex(f.hex, f.picture);
    };

    handlers.setFirstAnimation = [m](const HexPictureFields& f) { setLayer(*m, 0, f.hex, f.picture); };
    handlers.setSecondAnimation = [m](const HexPictureFields& f) { setLayer(*m, 1, f.hex, f.picture); };
    handlers.setThirdAnimation = [m](const HexPictureFields& f) { setLayer(*m, 2, f.hex, f.picture); };
    handlers.clearFirstAnimation = [m](const HexFields& f) { setLayer(*m, 0, f.hex, 0); };
    handlers.clearSecondAnimation = [m](const HexFields& f) { setLayer(*m, 1, f.hex, 0); };
    handlers.clearThirdAnimation = [m](const HexFields& f) { setLayer(*m, 2, f.hex, 0); };

    handlers.wallValue = [m](const WallValueFields& f) { m->setDoorState(f.hex, int16_t(f.value)); };
    handlers.hexFlags = [m](const HexFlagsFields& f) {
        // The command carries a flag byte for each hex of the view, so the whole view is refreshed
        // in one go.
        for (int32_t hex = 0; hex < kMapViewHexes; ++hex) {
            m->setHexCellFlags(hex, f.flags[size_t(hex)]);
            m->markHexDirty(hex, 1);  // every cell redraws, changed or not
        }
    };
    // Unlike the other handlers, this one recomputes at once: the model rebuilds its light samples
    // before the call returns.
    handlers.lightRecord = [m](const LightRecordFields& f) { m->loadLightRecord(f.record); };
}
