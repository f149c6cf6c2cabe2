#pragma once
// The server's map letters (T U W w X x I i A G V a g v o h 9) written into
// the map view's cell store. Nothing here draws: the letters store, mark
// cells dirty and raise the changed flags the end of the frame consumes.
#include "game/core/protocol/handlers.h"
#include "game/playarea/map_view_model.h"

// Wall pictures that join their neighbours; any other wall stands alone.
bool isAutotiledWallPicture(uint16_t picture);

// Fills the map letters' handlers of `handlers`; `map` must outlive them.
void installMapCommands(CommandHandlers& handlers, MapViewModel& map);
