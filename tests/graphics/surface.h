#pragma once
// An off-screen bitmap with a port over it, and pictures of its pixels as
// rows of characters for comparing small shapes.
#include <functional>
#include <string>
#include <vector>

#include "graphics/ports.h"
#include "graphics_fixture.h"

struct Surface {
    OwnedBitmap owned;
    GrafPort port{};

    // Needs a started display: the port is a copy of the template.
    Surface(uint16_t width, uint16_t height, uint16_t depth) : owned(width, height, depth) {
        GrafPort* previous = g_Graphics.currentPort;
        gwgxInitPort(&port);
        gwgxSetPort(previous);
        port.bitmap = &owned.bitmap;
        const Rect whole{0, 0, int16_t(width), int16_t(height)};
        port.portRect = port.virtualRect = port.clipRect = whole;
    }

    int width() const { return owned.bitmap.width; }
    int height() const { return owned.bitmap.height; }
    uint32_t at(int x, int y) const { return gwgxPortGetPixel(&port, x, y); }
    void set(int x, int y, uint32_t v) { gwgxPortSetPixel(&port, x, y, v); }

    void fill(const std::function<uint32_t(int, int)>& value) {
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < width(); ++x) set(x, y, value(x, y));
    }

    std::vector<uint32_t> pixels() const {
        std::vector<uint32_t> all;
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < width(); ++x) all.push_back(at(x, y));
        return all;
    }

    // One string a row: '#' where the pixel is `ink`, '.' elsewhere.
    std::vector<std::string> picture(uint32_t ink) const {
        std::vector<std::string> rows;
        for (int y = 0; y < height(); ++y) {
            std::string row;
            for (int x = 0; x < width(); ++x) row += at(x, y) == ink ? '#' : '.';
            rows.push_back(row);
        }
        return rows;
    }
};
