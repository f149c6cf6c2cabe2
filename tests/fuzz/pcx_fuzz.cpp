// Feeds arbitrary bytes to the PCX readers, from memory on ports of every
// depth (one moved on its bitmap and clipped to a region), and from a file.
//
// The first input byte picks how the rest is read: odd, the rest is the file
// as it is; even, the next five bytes choose a header that passes the checks
// (depth, size, bytes per line, planes, trailing palette) and what follows
// are the run-length codes, so that the decoder is reached quickly.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/pcx.h"
#include "graphics/ports.h"
#include "graphics/regions.h"
#include "platform/memory_files.h"
#include "tests/fuzz/fuzz_ports.h"

namespace {

constexpr char kInputFile[] = "pcx_fuzz_input.pcx";

// The 16-bit port is moved on its bitmap and clipped to a region.
FuzzTarget g_targets[3];

void setUpTargets() {
    static bool done = false;
    if (done) return;
    done = true;
    startFuzzPorts(g_targets, 48, 32, Point{40, 24}, Point{40, 24});
    const Rect pieces[2] = {Rect{0, 0, 10, 24}, Rect{20, 5, 40, 9}};
    g_targets[2].port.clipRegion = gwgxRectListToRegion(2, pieces);
    g_targets[2].port.position = Point{-7, 3};
    g_targets[2].port.flags |= kPortClipToRegion;
}

std::vector<uint8_t> pictureFrom(const uint8_t* data, size_t size) {
    if (size == 0) return {};
    if (data[0] & 1) return std::vector<uint8_t>(data + 1, data + size);
    if (size < 6) return {};
    const int bits[3] = {8, 16, 24};
    const int depth = bits[data[1] % 3];
    const int width = 1 + data[2] % 60, height = 1 + data[3] % 40;
    const int planes = 1 + (data[4] & 3);
    const int bytesPerLine = (width * depth + 7) / 8 + (data[4] >> 4);
    std::vector<uint8_t> picture(128, 0);
    picture[0] = 10;
    picture[1] = 5;
    picture[2] = 1;
    picture[3] = uint8_t(depth);
    picture[8] = uint8_t(width - 1);
    picture[10] = uint8_t(height - 1);
    picture[65] = uint8_t(planes);
    picture[66] = uint8_t(bytesPerLine);
    picture[67] = uint8_t(bytesPerLine >> 8);
    picture.insert(picture.end(), data + 6, data + size);
    if (data[5] & 1) {
        picture.push_back(12);
        for (int i = 0; i < 768; ++i) picture.push_back(uint8_t(i * 7));
    }
    return picture;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> picture = pictureFrom(data, size);
    const Point at{static_cast<int16_t>(int(size % 7) - 3), static_cast<int16_t>(int(size % 5) - 2)};
    uint8_t header[128];
    uint16_t palette[768];
    setUpTargets();
    gwgxReadPCXInfoFromBuffer(picture.data(), int32_t(picture.size()), header, palette);
    for (FuzzTarget& target : g_targets) {
        gwgxSetPort(&target.port);
        gwgxReadPCXFromBuffer(picture.data(), int32_t(picture.size()), 0, &at);
    }
    // The file readers read the picture from memory: no file per input.
    platform::test::SetMemoryFile(kInputFile, picture.data(), picture.size());
    gwgxReadPCXInfo(kInputFile, header, palette);
    // The file form differs from memory only on a 24-bit port, where it
    // expands 8-bit pictures through their palette.
    gwgxSetPort(&g_targets[0].port);
    gwgxReadPCX(kInputFile, 0, &at);
    return 0;
}
