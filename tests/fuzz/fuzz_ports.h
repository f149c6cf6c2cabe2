#pragma once
// The ports the fuzz targets draw on: the display (24 bits) and two
// off-screen bitmaps of 8 and 16 bits. Each target then moves and clips the
// 16-bit port its own way.
#include "graphics/ports.h"

struct FuzzTarget {
    Bitmap bitmap{};
    GrafPort port{};
};

inline void startFuzzPorts(FuzzTarget (&targets)[3], int32_t displayWidth, int32_t displayHeight, Point size8,
                           Point size16) {
    gwgxInitDisplay(displayHeight, displayWidth, 24, nullptr);
    gwgxInitGraphics();
    targets[0].port = *g_Graphics.screenPort;
    for (int i = 1; i < 3; ++i) {
        FuzzTarget& t = targets[i];
        const Point size = i == 1 ? size8 : size16;
        t.bitmap.width = uint16_t(size.x);
        t.bitmap.height = uint16_t(size.y);
        t.bitmap.bitsPerPixel = i == 1 ? 8 : 16;
        gwgxInitBitmap(0, &t.bitmap);
        gwgxInitPort(&t.port);
        t.port.bitmap = &t.bitmap;
    }
}
