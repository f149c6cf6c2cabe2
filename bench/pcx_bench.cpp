// Decoding a screen-sized PCX picture into the display, side by side with a
// plain run-length decode of the same bytes into one buffer (the work of
// reading the codes alone).
#include <cstring>
#include <string>
#include <vector>

#include "frontend/graphics_bringup.h"
#include "graphics/pcx.h"
#include "graphics/ports.h"
#include "platform/file_streams.h"
#include "ratio_reporter.h"

namespace {

// Times gwgxReadPCXFromBuffer against a hand-written decode loop, both fed from picture(), which
// builds a PCX file once per depth and keeps its bytes for later calls. Building a picture sets up
// the library's display again, so Ours fetches the bytes first and brings up its own display
// afterwards. Cases registered under the same name for Ours and Decode are paired by the ratio
// reporter that main starts.
constexpr int kWidth = 1024, kHeight = 768;

void startDisplay(int depth) {
    resetGraphicsState();
    // Height goes before width in this call.
    gwgxInitDisplay(kHeight, kWidth, depth, nullptr);
    gwgxInitGraphics();
}

// A picture like a game background: bands of flat colour with noisy detail,
// written by the library itself from a display of the given depth.
const std::vector<uint8_t>& picture(int depth) {
    // Indexed directly by depth, so 24 is the highest depth that fits.
    static std::vector<uint8_t> pictures[25];
    std::vector<uint8_t>& bytes = pictures[depth];
    if (!bytes.empty()) return bytes;
    startDisplay(depth);
    GrafPort* port = g_Graphics.currentPort;
    uint32_t noise = 12345;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // The generator steps on flat pixels too, so the noise at a pixel depends on its
            // position alone.
            noise = noise * 1103515245 + 12345;
            // Cells are 64 x 48 and one in three is noisy: cell (0,0) gives 0 % 3 = 0, noise,
            // while (1,0) gives 1, flat.
            const bool flat = ((x / 64) + (y / 48)) % 3 != 0;
            const uint32_t value = flat ? uint32_t((x / 64) * 0x102030 + (y / 48) * 0x030201) : (noise >> 8);
            gwgxPortSetPixel(port, x, y, value);
        }
    std::vector<uint16_t> palette(768);
    // The largest entry is 767 * 85 = 65195, which still fits 16 bits.
    for (int i = 0; i < 768; ++i) palette[i] = uint16_t(i * 85);
    const std::string path = "pcx_bench_picture.pcx";
    const Rect all{0, 0, kWidth, kHeight};
    gwgxWritePCX(path.c_str(), &all, palette.data());
    platform::FileStream* file = platform::FileStreamOpen(path.c_str(), platform::FileAccess::read);
    bytes.resize(size_t(platform::FileStreamSize(file)));
    platform::FileStreamRead(file, bytes.data(), bytes.size());
    platform::FileStreamClose(file);
    return bytes;
}

void Ours(benchmark::State& state, int pictureDepth, int displayDepth) {
    const std::vector<uint8_t>& bytes = picture(pictureDepth);
    // Must follow picture(), which may have left a display of pictureDepth behind.
    startDisplay(displayDepth);
    const Point origin{0, 0};
    for (auto _ : state) {
        gwgxReadPCXFromBuffer(bytes.data(), int32_t(bytes.size()), 0, &origin);
        benchmark::ClobberMemory();
    }
    // Counted in display bytes, not file bytes: at depth 24 that is 1024 * 768 * 3 = 2359296 per
    // iteration. Decode uses the same figure, so the two rates compare.
    state.SetBytesProcessed(state.iterations() * int64_t(kWidth) * kHeight * (displayDepth / 8));
}

// The codes decoded into one block, no drawing.
void Decode(benchmark::State& state, int pictureDepth, int displayDepth) {
    const std::vector<uint8_t>& bytes = picture(pictureDepth);
    // Bytes per line, low byte first: 0 and 4 give 1024.
    const size_t lineBytes = size_t(bytes[66] | bytes[67] << 8);
    std::vector<uint8_t> out(lineBytes * kHeight);
    for (auto _ : state) {
        const uint8_t* p = bytes.data() + 128;
        const uint8_t* end = bytes.data() + bytes.size() - 769;
        for (int y = 0; y < kHeight; ++y) {
            uint8_t* line = out.data() + y * lineBytes;
            size_t i = 0;
            while (i < lineBytes && p < end) {
                const uint8_t b = *p++;
                if (b < 192) {
                    line[i++] = b;
                } else {
                    // The low six bits are the run length, so 197 repeats the next byte 5 times.
                    // The clamp keeps a run from writing past the line.
                    const size_t n = std::min<size_t>(b & 63, lineBytes - i);
                    std::memset(line + i, *p++, n);
                    i += n;
                }
            }
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(kWidth) * kHeight * (displayDepth / 8));
}

BENCHMARK_CAPTURE(Ours, 8bit_on_24bit, 8, 24)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ours, 24bit_on_24bit, 24, 24)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ours, 8bit_on_8bit, 8, 8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Decode, 8bit_on_24bit, 8, 24)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Decode, 24bit_on_24bit, 24, 24)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Decode, 8bit_on_8bit, 8, 8)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return runWithRatios(argc, argv, "Decode"); }
