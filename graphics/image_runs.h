#pragma once
// The runs of a 24-bit image's pixels that differ from a key colour, row by
// row, worked out once for a picture that is drawn see-through again and
// again: a drawing then copies each run whole and never looks at a key pixel.
#include <cstddef>
#include <cstdint>

#include "graphics/graphics_types.h"

struct ImageRun {
    uint8_t start;
    uint8_t length;
};

// A header in memory the caller provides, followed by the index of each
// row's first run (rows + 1 entries, the last one the run count) and the runs.
struct ImageRuns {
    uint32_t key;
    uint16_t rows;  // 0: no runs
    uint16_t runCount;

    const uint16_t* rowFirst() const { return reinterpret_cast<const uint16_t*>(this + 1); }
    const ImageRun* runs() const { return reinterpret_cast<const ImageRun*>(rowFirst() + rows + 1); }
};

// The widest row that runs describe.
constexpr int32_t kWidestRunsRow = 255;

// Works out the runs of a 24-bit image of at most 255 pixels a row into the
// `bytes` at `room`, which is aligned for ImageRuns. False, leaving no runs,
// for another depth, a wider image, or runs that need more room.
bool gwgxBuildImageRuns(const ImageBlock* image, uint32_t key, void* room, size_t bytes);
// Leaves no runs in the room.
void gwgxClearImageRuns(void* room);

// gwgxWriteImage of the image the runs were worked out for: under op 32 with
// their key onto a 24-bit port it copies the runs, the same pixels the key
// test would draw; any other case goes through gwgxWriteImage.
void gwgxWriteImageRuns(const Rect* rect, const ImageBlock* image, const ImageRuns* runs);
