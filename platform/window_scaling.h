#pragma once
// Where the back buffer's picture lies in a window of another size, and the
// window pixels that show a changed part of it: at whole multiples (nearest
// neighbour) when the window is larger, averaged over each window pixel's
// area when it is smaller, so that thin lines and text stay readable; the
// rest of the window is a black border.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/platform.h"

namespace platform {

struct Placement {
    int32_t x = 0, y = 0, width = 1, height = 1;  // the picture, in window pixels
    int32_t bufferWidth = 1, bufferHeight = 1;

    static Placement of(int32_t windowWidth, int32_t windowHeight, int32_t bufferWidth, int32_t bufferHeight);
    bool scaled() const { return width != bufferWidth || height != bufferHeight; }
    // The buffer pixel under a window pixel (outside the picture too).
    POINT toBuffer(int32_t windowX, int32_t windowY) const;
    // The window pixels whose picture depends on the buffer pixels of `area`
    // (right and bottom exclusive); empty (right <= left) when none.
    RECT windowArea(RECT area) const;
};

// The window pixels of `area` (a windowArea result) as BGR rows of the
// area's width, `pitch` bytes apart, from the buffer's BGR rows.
class PictureScaler {
public:
    void scale(const uint8_t* buffer, const Placement& place, const RECT& area, uint8_t* out, size_t pitch);

private:
    // For each window pixel along one axis: the first buffer pixel it takes
    // and the share (of 256) of each buffer pixel from there on.
    struct Taps {
        std::vector<int32_t> first, count, offset;
        std::vector<uint32_t> weight;
        void build(int32_t from, int32_t to, int32_t shown, int32_t size);
    };
    void reduce(const uint8_t* buffer, const Placement& place, const RECT& area, uint8_t* out, size_t pitch);
    void enlarge(const uint8_t* buffer, const Placement& place, const RECT& area, uint8_t* out, size_t pitch);

    Taps columns_, rows_;
    std::vector<int32_t> sourceColumns_;
    std::vector<uint32_t> sums_;
};

}  // namespace platform
