/*
 * Stores clip limits in the port that g_Graphics names as current, doing nothing when there is
 * none, and tests a given port's origin for negative coordinates.
 */
#include "graphics/clipping.h"

#include <algorithm>

#include "graphics/ports.h"
#include "graphics/rects.h"

int32_t PointInPortRect(const GrafPort* port, const Rect* rect) {
    if (!port || !rect) return 0;
    return port->position.x + rect->left >= 0 && port->position.y + rect->top >= 0 && !gwgxEmptyRect(rect);
}

extern "C" {

void gwgxClipRect(const Rect* rect) {
    gwgxTrace("ClipRect Called (%X)", rect);
    GrafPort* port = g_Graphics.currentPort;
    if (!port) return;
    Rect clip = rect ? *rect : port->portRect;
    if (port->bitmap) {
        // Left and top stay as given: on a 640 x 480 bitmap (-5, 0, 700, 500) becomes (-5, 0, 640,
        // 480).
        if (clip.right > port->bitmap->width) clip.right = static_cast<int16_t>(port->bitmap->width);
        if (clip.bottom > port->bitmap->height) clip.bottom = static_cast<int16_t>(port->bitmap->height);
    }
    port->clipRect = clip;
}

void gwgxClipRegion(Region* region) {
    gwgxTrace("ClipRegion Called (%X)", region);
    GrafPort* port = g_Graphics.currentPort;
    if (!port) return;
    // Only the pointer is kept, so the region must outlive its use here.
    port->clipRegion = region;
    if (region)
        port->flags |= kPortClipToRegion;
    else
        port->flags &= static_cast<uint16_t>(~kPortClipToRegion);
}

}  // extern "C"
