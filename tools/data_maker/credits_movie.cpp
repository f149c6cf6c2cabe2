/*
 * Draws a short night scene with a lantern crossing a hill and encodes it as a FLIC animation for
 * the archive. The encoder works from the inside out: lines become packets, packets a chunk,
 * chunks a frame, and the frames follow a fixed header. Sizes and counts stand before the data
 * they describe, so each level is built in its own buffer first. The first frame is stored whole;
 * later FLC frames hold only what changed, while FLI frames are all whole.
 */
#include "tools/data_maker/credits_movie.h"

#include <algorithm>
#include <cmath>

#include "tools/data_maker/archive_writer.h"
#include "tools/data_maker/byte_writer.h"
#include "tools/data_maker/demo_art.h"

namespace datamaker {

namespace {

constexpr uint16_t kFliMagic = 0xAF11;
constexpr uint16_t kFlcMagic = 0xAF12;
constexpr uint16_t kFrameType = 0xF1FA;
constexpr uint16_t kColor256 = 4;
constexpr uint16_t kDeltaFlc = 7;
constexpr uint16_t kByteRun = 15;
constexpr uint32_t kHeaderSize = 128;
// The header's speed: milliseconds for FLC, 1/70 s for FLI. Players of the
// game keep their own pace.
constexpr uint32_t kFlcSpeed = 100;
// 7/70 s is a tenth of a second, the same pace as the 100 ms above.
constexpr uint32_t kFliSpeed = 7;

std::vector<uint8_t> chunk(uint16_t type, const ByteWriter& body) {
    ByteWriter out;
    const size_t padded = body.size() + (body.size() & 1);
    // The stored size takes in the 6 header bytes and the padding to an even length: a body of 9
    // bytes gives 16.
    out.u32(uint32_t(6 + padded));
    out.u16(type);
    out.bytes(body.data().data(), body.size());
    out.zeros(padded - body.size());
    return out.data();
}

// One line of byte runs: repeats of two or more, literal stretches otherwise.
void byteRunLine(ByteWriter& out, const uint8_t* row, int32_t width) {
    ByteWriter packets;
    int32_t count = 0;
    for (int32_t x = 0; x < width;) {
        // Runs stop at 127, the largest count a signed byte can hold; a longer repeat continues in
        // the next packet.
        int32_t same = 1;
        while (x + same < width && same < 127 && row[x + same] == row[x]) ++same;
        if (same >= 2) {
            packets.u8(uint8_t(same));
            packets.u8(row[x]);
            x += same;
        } else {
            int32_t literal = 1;
            // The stretch ends where two equal pixels begin, leaving them to a run. The row 5 7 9
            // 9 9 becomes -2, 5, 7 and then 3, 9.
            while (x + literal < width && literal < 128 &&
                   !(x + literal + 1 < width && row[x + literal] == row[x + literal + 1]))
                ++literal;
            packets.u8(uint8_t(-literal));
            packets.bytes(row + x, size_t(literal));
            x += literal;
        }
        ++count;
    }
    // The count has one byte and stays at 255 for lines with more packets; the packets themselves
    // are all written and cover the full width.
    out.u8(uint8_t(std::min(count, 255)));
    out.bytes(packets.data().data(), packets.size());
}

// Low byte first, so writing the word with u16 puts the two pixels back in their order.
uint16_t wordAt(const std::vector<uint8_t>& pixels, size_t at) { return uint16_t(pixels[at] | pixels[at + 1] << 8); }

// The packets of one changed line: pixel-pair runs, each after a skip of
// unchanged pairs.
void deltaLine(ByteWriter& out, const std::vector<uint8_t>& before, const std::vector<uint8_t>& after, size_t start,
               int32_t pairs) {
    ByteWriter packets;
    uint16_t count = 0;
    int32_t skipped = 0;
    for (int32_t p = 0; p < pairs;) {
        const size_t at = start + size_t(p) * 2;
        if (wordAt(before, at) == wordAt(after, at)) {
            ++skipped;
            ++p;
            continue;
        }
        // A skip byte holds at most 255 pixels: longer skips take empty packets.
        while (skipped * 2 > 255) {
            // An empty packet skips 254 pixels, or 127 pairs. After 200 unchanged pairs one is
            // written, and the remaining 73 go into the next packet's skip as 146.
            packets.u8(254);
            packets.u8(0);
            skipped -= 127;
            ++count;
        }
        int32_t changed = 0;
        while (p + changed < pairs && changed < 127 &&
               wordAt(before, start + size_t(p + changed) * 2) != wordAt(after, start + size_t(p + changed) * 2))
            ++changed;
        // Only a repeat at the start of the changed stretch is looked for; one further in is
        // copied with the rest.
        int32_t same = 1;
        const uint16_t first = wordAt(after, at);
        while (same < changed && same < 128 && wordAt(after, start + size_t(p + same) * 2) == first) ++same;
        packets.u8(uint8_t(skipped * 2));
        // The signs are the reverse of the byte runs: negative repeats one pair, positive copies
        // pairs. A repeat of two is copied, since a separate packet's skip and count would use up
        // the two bytes saved.
        if (same >= 3) {
            packets.u8(uint8_t(-same));
            packets.u16(first);
            p += same;
        } else {
            packets.u8(uint8_t(changed));
            packets.bytes(after.data() + at, size_t(changed) * 2);
            p += changed;
        }
        skipped = 0;
        ++count;
    }
    // Unchanged pairs at the end of the line are not written, as the old pixels simply stay.
    out.u16(count);
    out.bytes(packets.data().data(), packets.size());
}

}  // namespace

std::vector<uint8_t> byteRunChunk(const std::vector<uint8_t>& pixels, int32_t width, int32_t height) {
    ByteWriter body;
    for (int32_t y = 0; y < height; ++y) byteRunLine(body, pixels.data() + size_t(y) * size_t(width), width);
    return chunk(kByteRun, body);
}

std::vector<uint8_t> deltaFlcChunk(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after,
                                   int32_t width, int32_t height) {
    ByteWriter lines;
    uint16_t lineCount = 0;
    int32_t skippedLines = 0;
    for (int32_t y = 0; y < height; ++y) {
        const size_t start = size_t(y) * size_t(width);
        if (std::equal(before.begin() + ptrdiff_t(start), before.begin() + ptrdiff_t(start + size_t(width)),
                       after.begin() + ptrdiff_t(start))) {
            // Three unchanged lines before a changed one become the word 0xFFFD. Those after the
            // last changed line write nothing.
            ++skippedLines;
            continue;
        }
        // A skip word: the two top bits set, the negated line count below.
        if (skippedLines > 0) lines.u16(uint16_t(-skippedLines));
        skippedLines = 0;
        // Works in pixel pairs, so an odd width would lose its last column; encodeFlic refuses odd
        // widths.
        deltaLine(lines, before, after, start, width / 2);
        ++lineCount;
    }
    ByteWriter body;
    // Counts the changed lines only, not the skip words. Two equal frames give a chunk with a
    // count of 0.
    body.u16(lineCount);
    body.bytes(lines.data().data(), lines.size());
    return chunk(kDeltaFlc, body);
}

std::vector<uint8_t> flicFrame(const std::vector<std::vector<uint8_t>>& chunks) {
    ByteWriter out;
    // The frame's own header: size, type, chunk count and 8 zero bytes make 16.
    size_t size = 16;
    for (const auto& c : chunks) size += c.size();
    out.u32(uint32_t(size));
    out.u16(kFrameType);
    out.u16(uint16_t(chunks.size()));
    out.zeros(8);
    for (const auto& c : chunks) out.bytes(c.data(), c.size());
    return out.data();
}

std::vector<uint8_t> encodeFlic(const FlicMovie& movie, FlicKind kind) {
    const int32_t w = movie.width, h = movie.height;
    // Width, height and frame count go into 16-bit header fields. An empty result is the only sign
    // of a refused movie, so callers must look for it.
    if (w < 1 || h < 1 || (w & 1) || w > 0xFFFF || h > 0xFFFF || movie.frames.empty() ||
        movie.frames.size() > 0xFFFF)
        return {};
    const size_t pixels = size_t(w) * size_t(h);
    // The line encoders index by width and height without checks, so each frame must have exactly
    // that many pixels.
    for (const auto& frame : movie.frames)
        if (frame.size() != pixels) return {};

    ByteWriter frames;
    for (size_t i = 0; i < movie.frames.size(); ++i) {
        std::vector<std::vector<uint8_t>> chunks;
        if (i == 0 && movie.palette) {
            ByteWriter colours;
            // One packet that skips no entries. With 768 colour bytes the body is 772 bytes and
            // the chunk 778.
            colours.u16(1);
            colours.u8(0);
            colours.u8(0);  // 0: all 256 entries
            colours.bytes(movie.palette->data(), movie.palette->size());
            chunks.push_back(chunk(kColor256, colours));
        }
        if (i == 0 || kind == FlicKind::fli)
            chunks.push_back(byteRunChunk(movie.frames[i], w, h));
        else
            chunks.push_back(deltaFlcChunk(movie.frames[i - 1], movie.frames[i], w, h));
        const std::vector<uint8_t> frame = flicFrame(chunks);
        frames.bytes(frame.data(), frame.size());
    }

    ByteWriter out;
    out.u32(uint32_t(kHeaderSize + frames.size()));
    out.u16(kind == FlicKind::flc ? kFlcMagic : kFliMagic);
    out.u16(uint16_t(movie.frames.size()));
    out.u16(uint16_t(w));
    out.u16(uint16_t(h));
    out.u16(8);  // depth
    out.u16(3);  // flags: written completely
    out.u32(kind == FlicKind::flc ? kFlcSpeed : kFliSpeed);
    // The fields so far take 20 bytes; the two frame offsets of an FLC belong at bytes 80 and 84.
    out.zeros(80 - out.size());
    if (kind == FlicKind::flc) {
        // The first frame, and the second behind it.
        const std::vector<uint8_t>& bytes = frames.data();
        out.u32(kHeaderSize);
        // The first four bytes are the first frame's size, low byte first, so adding the header
        // gives the second frame's place. The top byte is widened before its shift to keep it out
        // of the sign bit.
        out.u32(kHeaderSize + uint32_t(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | uint32_t(bytes[3]) << 24));
    }
    out.zeros(kHeaderSize - out.size());
    out.bytes(frames.data().data(), frames.size());
    return out.data();
}

FlicMovie creditsFrames() {
    FlicMovie movie;
    movie.width = kCreditsWidth;
    movie.height = kCreditsHeight;
    // Entries of the demo palette: night blues from the top down to the
    // horizon, greens for the hills.
    constexpr uint8_t kSky[] = {16, 149, 4, 159, 42, 92};
    constexpr uint8_t kFarHill = 152, kNearHill = 31, kGround = 18;
    constexpr uint8_t kStar = 255, kDimStar = 248, kMoon = 128, kMoonShade = 147;
    constexpr uint8_t kFlame = 140, kGlow = 13, kPole = 96;
    const double w = kCreditsWidth, h = kCreditsHeight;

    for (int32_t f = 0; f < kCreditsFrames; ++f) {
        std::vector<uint8_t> pixels(size_t(kCreditsWidth) * kCreditsHeight);
        const double t = double(f) / kCreditsFrames;
        // The lantern walks from left to right along the near hill.
        const double lanternX = 20 + t * (w - 40);
        for (int32_t y = 0; y < kCreditsHeight; ++y) {
            for (int32_t x = 0; x < kCreditsWidth; ++x) {
                const double u = x / w, v = y / h;
                // This ridge stays between 0.53 and 0.67 of the height and the near one between
                // 0.71 and 0.81, so they never cross.
                const double farHill = 0.60 + 0.07 * std::sin(u * 7.0 + 1.0);
                const double nearHill = 0.76 + 0.05 * std::sin(u * 11.0 + 2.5);
                // The bands of the sky are dithered into each other.
                const double band = std::clamp(v / 0.68, 0.0, 1.0) * 5.0 + (demoHash01(x, y, 5) - 0.5) * 0.8;
                // The dither can push the band below 0 or above 5, hence the second clamp before
                // it becomes an index.
                uint8_t c = kSky[size_t(std::clamp(band, 0.0, 5.0))];
                // The hash leaves out the frame number, so stars keep their places; about one sky
                // pixel in 173 is a star, bright in two frames of six.
                const uint32_t spark = demoHash(x, y, 77);
                // Each star brightens in its own frames.
                if (v < farHill && spark % 173 == 0) c = (spark / 173 + uint32_t(f)) % 6 < 2 ? kStar : kDimStar;
                const int32_t mx = x - 200, my = y - 30;
                if (mx * mx + my * my < 14 * 14) c = (mx + 5) * (mx + 5) + (my - 4) * (my - 4) < 40 ? kMoonShade : kMoon;
                // Later layers paint over earlier ones, so this order hides stars and moon behind
                // the hills.
                if (v >= farHill) c = kFarHill;
                if (v >= nearHill) c = v > 0.9 ? kGround : kNearHill;
                // The height is measured from the near ridge in the pixel's own column, so the
                // 14-pixel pole ends on the hill wherever the lantern is.
                const double dx = x - lanternX, dy = y - (nearHill * h - 14);
                if (std::abs(dx) < 1.5 && dy > 0 && dy < 14) c = kPole;
                // The glow's squared radius swings between 6 and 14 from frame to frame and so
                // always surrounds the flame's 4.
                if (dx * dx + dy * dy < 10 + 4 * std::sin(f * 1.3)) c = kGlow;
                if (dx * dx + dy * dy < 4) c = kFlame;
                pixels[size_t(y) * kCreditsWidth + size_t(x)] = c;
            }
        }
        movie.frames.push_back(std::move(pixels));
    }
    // The movie names colours the game does not take.
    std::array<uint8_t, 768> garish = demoPalette();
    // Only the stored colours are inverted; the pixels keep their demo palette indices.
    for (uint8_t& level : garish) level = uint8_t(255 - level);
    movie.palette = garish;
    return movie;
}

void addCreditsMovie(ArchiveWriter& archive8) {
    // encodeFlic returns no bytes for an odd width, so kCreditsWidth must stay even.
    archive8.AddItem("CRDT", kCreditsMovieId, encodeFlic(creditsFrames(), FlicKind::flc));
}

}  // namespace datamaker
