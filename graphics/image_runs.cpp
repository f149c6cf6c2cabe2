/*
 * Records, for each row of a 24-bit image, the stretches of pixels that differ from a key colour,
 * then draws the image by copying those stretches. gwgxBuildImageRuns fills the caller's memory
 * with a header, a row index and the runs. gwgxWriteImageRuns checks that the header suits the
 * image and the current port, then hands writeRuns to gwgxWriteImagePieces, which calls it for
 * each clipped piece. A header with zero rows means no runs, and drawing falls back to
 * gwgxWriteImage.
 */
#include "graphics/image_runs.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "graphics/images.h"
#include "graphics/ports.h"
#include "graphics/raster_ops.h"

namespace {

constexpr int32_t kSeeThroughOp = 32;

// Copies a run's bytes (3 or more) without a call: sixteen at a time with
// the last block ending at the run's end, shorter runs in two overlapping
// moves. Nothing outside the run is read or written.
inline void copyRun(uint8_t* to, const uint8_t* from, size_t n) {
#if defined(__SSE2__)
    if (n >= 16) {
        const auto move = [&](size_t at) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at)));
        };
        // Stops short of the last block because the move after the loop covers it. For n = 40 the
        // loop moves at 0 and 16, then the final move at 24 rewrites bytes 24 to 31 with the same
        // values.
        for (size_t at = 0; at + 16 < n; at += 16) move(at);
        move(n - 16);
        return;
    }
#endif
    // For n = 6 the two four-byte words cover bytes 0 to 3 and 2 to 5. memcpy allows any
    // alignment.
    const auto twoMoves = [&](auto word) {
        decltype(word) head, tail;
        std::memcpy(&head, from, sizeof word);
        std::memcpy(&tail, from + n - sizeof word, sizeof word);
        std::memcpy(to, &head, sizeof word);
        std::memcpy(to + n - sizeof word, &tail, sizeof word);
    };
    if (n >= 8)
        twoMoves(uint64_t{});
    else if (n >= 4)
        twoMoves(uint32_t{});
    else
        twoMoves(uint16_t{});
}

// Copies the runs' parts that fall in the piece.
void writeRuns(const void* context, const GrafPort* port, const ImageBlock* image, int32_t sourceX, int32_t sourceY,
               const Rect& target) {
    const auto& runs = *static_cast<const ImageRuns*>(context);
    const Bitmap& bitmap = *port->bitmap;
    const int32_t w = target.right - target.left, h = target.bottom - target.top;
    const int32_t sourceRight = sourceX + w;
    const uint8_t* pixels = gwgxImageBits(image);
    const uint16_t* first = runs.rowFirst();
    const ImageRun* all = runs.runs();
    for (int32_t y = 0; y < h; ++y) {
        const int32_t row = sourceY + y;
        const uint8_t* in = pixels + size_t(row) * image->rowBytes;
        // Shifted so that image column x is written at out + x * 3, the same index as in the
        // source. With target.left 10 and sourceX 4, column 4 lands on bitmap column 10.
        uint8_t* out = bitmap.rows[target.top + y] + (target.left - sourceX) * 3;
        for (const ImageRun *run = all + first[row], *end = all + first[row + 1]; run < end; ++run) {
            // A run from 5 to 14 in a piece showing columns 8 to 11 is cut to those four pixels.
            const int32_t from = std::max<int32_t>(run->start, sourceX);
            const int32_t to = std::min<int32_t>(run->start + run->length, sourceRight);
            if (from < to) copyRun(out + from * 3, in + from * 3, size_t(to - from) * 3);
        }
    }
}

}  // namespace

// A room that isn't null must hold at least a whole header.
void gwgxClearImageRuns(void* room) {
    if (room) *static_cast<ImageRuns*>(room) = ImageRuns{0, 0, 0};
}

bool gwgxBuildImageRuns(const ImageBlock* image, uint32_t key, void* room, size_t bytes) {
    // Done first so that an early return leaves zero rows; the real header is written only once
    // the index and runs are complete.
    gwgxClearImageRuns(room);
    if (!image || !room || bytes < sizeof(ImageRuns) || image->bitsPerPixel != 24 || image->width == 0 ||
        image->width > kWidestRunsRow || image->height == 0 || image->rowBytes < image->width * 3)
        return false;
    key &= 0xFFFFFF;
    const int32_t width = image->width, height = image->height;
    const size_t indexBytes = sizeof(ImageRuns) + (size_t(height) + 1) * sizeof(uint16_t);
    if (indexBytes > bytes) return false;
    auto* header = static_cast<ImageRuns*>(room);
    auto* first = reinterpret_cast<uint16_t*>(header + 1);
    auto* runs = reinterpret_cast<ImageRun*>(first + height + 1);
    const size_t capacity = (bytes - indexBytes) / sizeof(ImageRun);
    size_t count = 0;
    for (int32_t y = 0; y < height; ++y) {
        // A row with no runs gets the same index as the row after it.
        first[y] = uint16_t(count);
        const uint8_t* row = gwgxImageBits(image) + size_t(y) * image->rowBytes;
        for (int32_t x = 0; x < width;) {
            while (x < width && Pixel24::load(row + x * 3) == key) ++x;
            const int32_t start = x;
            while (x < width && Pixel24::load(row + x * 3) != key) ++x;
            // Only key pixels were left in the row, so x has reached width and the loop ends.
            if (x == start) continue;
            // The index and runCount are 16-bit, so 65535 runs is the limit however large the
            // room.
            if (count == capacity || count == UINT16_MAX) return false;
            runs[count++] = ImageRun{uint8_t(start), uint8_t(x - start)};
        }
    }
    first[height] = uint16_t(count);
    *header = ImageRuns{key, uint16_t(height), uint16_t(count)};
    return true;
}

void gwgxWriteImageRuns(const Rect* rect, const ImageBlock* image, const ImageRuns* runs) {
    const GrafPort* port = g_Graphics.currentPort;
    // Only the height, depth and key are compared, not the pixels, so the runs must be rebuilt
    // whenever the image's pixels change.
    const bool fits = image && runs && runs->rows != 0 && runs->rows == image->height && image->bitsPerPixel == 24 &&
                      port && port->bitmap && port->bitmap->bitsPerPixel == 24 && port->rasterOp == kSeeThroughOp &&
                      (port->penMask & 0xFFFFFF) == runs->key;
    if (!fits) {
        gwgxWriteImage(rect, image);
        return;
    }
    gwgxWriteImagePieces(rect, image, writeRuns, runs);
}
