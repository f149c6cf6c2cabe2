#pragma once
// The credits movie of the About box, "CRDT" 1000 of the 8-bit archive: an
// FLC of our own frames, and the FLIC writer that makes it. The writer
// stores the first frame as byte runs and each later one as the line
// changes from the one before (DELTA_FLC), or as byte runs again for FLI.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace datamaker {

class ArchiveWriter;

constexpr uint16_t kCreditsMovieId = 1000;
constexpr int32_t kCreditsWidth = 256;
constexpr int32_t kCreditsHeight = 160;
constexpr int32_t kCreditsFrames = 24;

enum class FlicKind { fli, flc };

struct FlicMovie {
    int32_t width = 0;   // even: the line changes are packed as pixel pairs
    int32_t height = 0;
    // width x height palette indices each, row by row.
    std::vector<std::vector<uint8_t>> frames;
    // When set, the first frame carries it as a COLOR_256 chunk; players of
    // the game pass over it.
    std::optional<std::array<uint8_t, 768>> palette;
};

// A whole FLIC file: the 128-byte header, then one frame after another, no
// ring frame. Empty for an odd width, a size below 1 or a frame of the
// wrong size.
std::vector<uint8_t> encodeFlic(const FlicMovie& movie, FlicKind kind);
// One frame: its 16-byte header (size, 0xF1FA, chunk count) and the chunks.
std::vector<uint8_t> flicFrame(const std::vector<std::vector<uint8_t>>& chunks);
// Chunks with their 6-byte headers, padded to an even size.
std::vector<uint8_t> byteRunChunk(const std::vector<uint8_t>& pixels, int32_t width, int32_t height);
std::vector<uint8_t> deltaFlcChunk(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after,
                                   int32_t width, int32_t height);

// The demo's frames: a night sky over hills where the stars twinkle and a
// lantern crosses the picture.
FlicMovie creditsFrames();
void addCreditsMovie(ArchiveWriter& archive8);

}  // namespace datamaker
