/*
 * Draws one frame of an FLI/FLC animation into an 8-bit buffer. The frame decoder walks the
 * sub-chunks by their stated sizes and gives each one a reader confined to its own bytes; the
 * sub-chunk type picks the decoder that turns packets into spans. Spans pass one clipping step
 * before memory is written, so the decoders advance through data and coordinates without regard to
 * the target's edges. A delta changes only the pixels it names, so frames must be drawn in
 * sequence over the same buffer. Colours go a separate way, through a callback.
 */
#include "toolkit/flic.h"

#include <algorithm>
#include <cstring>

namespace {

// Builds the value byte by byte, so neither the host's byte order nor the address's alignment
// matters: 34 12 gives 0x1234.
uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t le32(const uint8_t* p) { return uint32_t(le16(p)) | uint32_t(le16(p + 2)) << 16; }

// Reads a sub-chunk's data front to back; every read fails once the bytes
// it asks for are not all there.
class ChunkReader {
public:
    explicit ChunkReader(std::span<const uint8_t> bytes) : bytes(bytes) {}

    bool u8(uint8_t& out) {
        // The cursor never passes the size, so this unsigned subtraction cannot wrap; a failed
        // read moves nothing.
        if (bytes.size() - at < 1) return false;
        out = bytes[at++];
        return true;
    }
    bool i8(int8_t& out) {
        uint8_t b;
        if (!u8(b)) return false;
        out = int8_t(b);
        return true;
    }
    bool u16(uint16_t& out) {
        if (bytes.size() - at < 2) return false;
        out = le16(bytes.data() + at);
        at += 2;
        return true;
    }
    // The next n bytes, in place.
    bool take(size_t n, const uint8_t*& out) {
        // Comparing n with what is left, not at + n with the size, cannot overflow for a large n.
        if (bytes.size() - at < n) return false;
        out = bytes.data() + at;
        at += n;
        return true;
    }

private:
    std::span<const uint8_t> bytes;
    size_t at = 0;
};

// The animation's area in the target. Coordinates are kept wide: skips and
// counts from the file add up past 32 bits before they are cut to the target.
struct Area {
    int64_t x, y, width, height;
};

Area areaOf(const FlicAnimation& animation) {
    return Area{animation.x, animation.y, FlicAnimationWidth(animation), FlicAnimationHeight(animation)};
}

// Cuts a span to the target; `skipped` is how many of its first pixels fell
// off the left edge.
bool clipSpan(const FlicTarget& target, int64_t& x, int64_t y, int64_t& length, int64_t& skipped) {
    skipped = 0;
    if (!target.pixels || length <= 0 || y < 0 || y >= target.height) return false;
    // At x = -3 and length 10, three pixels are dropped: skipped is 3, x is 0 and length is 7.
    // Copies add skipped to their source position.
    if (x < 0) {
        skipped = -x;
        length -= skipped;
        x = 0;
    }
    if (length <= 0 || x >= target.width) return false;
    length = std::min<int64_t>(length, target.width - x);
    return true;
}

uint8_t* pixelAt(const FlicTarget& target, int64_t x, int64_t y) {
    return target.pixels + size_t(y) * size_t(target.width) + size_t(x);
}

void putPixel(const FlicTarget& target, int64_t x, int64_t y, uint8_t value) {
    if (!target.pixels || x < 0 || y < 0 || x >= target.width || y >= target.height) return;
    *pixelAt(target, x, y) = value;
}

void copySpan(const FlicTarget& target, int64_t x, int64_t y, const uint8_t* source, int64_t length) {
    int64_t skipped;
    if (!clipSpan(target, x, y, length, skipped)) return;
    std::memcpy(pixelAt(target, x, y), source + skipped, size_t(length));
}

void fillSpan(const FlicTarget& target, int64_t x, int64_t y, uint8_t value, int64_t length) {
    int64_t skipped;
    if (!clipSpan(target, x, y, length, skipped)) return;
    std::memset(pixelAt(target, x, y), value, size_t(length));
}

// The word's bytes alternate from the span's own start, wherever the cut falls.
void fillWordSpan(const FlicTarget& target, int64_t x, int64_t y, uint16_t word, int64_t count) {
    int64_t length = 2 * count, skipped;
    if (!clipSpan(target, x, y, length, skipped)) return;
    const uint8_t bytes[2] = {uint8_t(word), uint8_t(word >> 8)};
    uint8_t* out = pixelAt(target, x, y);
    // At x = -3 with word 0x1234, skipped is 3, so the first visible pixel takes bytes[1], 0x12,
    // as it would have uncut.
    for (int64_t i = 0; i < length; ++i) out[i] = bytes[(skipped + i) & 1];
}

// Lines of packets of 16-bit words, with line skips and a last-column byte.
bool decodeDeltaFlc(ChunkReader& in, const Area& area, const FlicTarget& target) {
    uint16_t lines;
    if (!in.u16(lines)) return false;
    int64_t y = area.y;
    for (uint32_t line = 0; line < lines; ++line) {
        uint16_t word;
        for (;;) {
            if (!in.u16(word)) return false;
            if ((word & 0xC000) == 0xC000) {
                // The skip is stored as a negative number: 0xFFFE is -2, so y grows by 2.
                y -= int16_t(word);
            } else if (word & 0x8000) {
                // The low byte is one pixel for the area's last column; y stays, since the packets
                // of the same line are still to come.
                putPixel(target, area.x + area.width - 1, y, uint8_t(word));
            } else {
                break;
            }
        }
        int64_t x = area.x;
        for (uint32_t packet = 0; packet < word; ++packet) {
            uint8_t skip;
            int8_t count;
            if (!in.u8(skip) || !in.i8(count)) return false;
            x += skip;
            // Counts are in words: 3 copies 6 bytes, -3 repeats one word over 6 pixels. x advances
            // by the full width even when the span was cut, so later packets keep their place.
            if (count >= 0) {
                const uint8_t* words;
                if (!in.take(2 * size_t(count), words)) return false;
                copySpan(target, x, y, words, 2 * int64_t(count));
                x += 2 * int64_t(count);
            } else {
                uint16_t repeated;
                if (!in.u16(repeated)) return false;
                fillWordSpan(target, x, y, repeated, -int64_t(count));
                x += -2 * int64_t(count);
            }
        }
        ++y;
    }
    return true;
}

// Lines of byte packets from a first line on.
bool decodeDeltaFli(ChunkReader& in, const Area& area, const FlicTarget& target) {
    uint16_t first, lines;
    if (!in.u16(first) || !in.u16(lines)) return false;
    int64_t y = area.y + first;
    for (uint32_t line = 0; line < lines; ++line, ++y) {
        uint8_t packets;
        if (!in.u8(packets)) return false;
        int64_t x = area.x;
        for (uint32_t packet = 0; packet < packets; ++packet) {
            uint8_t skip;
            int8_t size;
            if (!in.u8(skip) || !in.i8(size)) return false;
            x += skip;
            if (size >= 0) {
                const uint8_t* bytes;
                if (!in.take(size_t(size), bytes)) return false;
                copySpan(target, x, y, bytes, size);
                x += size;
            } else {
                uint8_t value;
                if (!in.u8(value)) return false;
                fillSpan(target, x, y, value, -int64_t(size));
                x += -int64_t(size);
            }
        }
    }
    return true;
}

void clearArea(const Area& area, const FlicTarget& target) {
    // Rows are cut here so that a tall area costs no loop turns outside the target; columns are
    // cut by fillSpan.
    const int64_t top = std::max<int64_t>(area.y, 0);
    const int64_t bottom = std::min<int64_t>(area.y + area.height, target.height);
    for (int64_t y = top; y < bottom; ++y) fillSpan(target, area.x, y, 0, area.width);
}

// Each row: a packet count that is not read, then runs until the row is
// full; the run that reaches or passes the row's end is its last.
bool decodeByteRun(ChunkReader& in, const Area& area, const FlicTarget& target) {
    for (int64_t row = 0; row < area.height; ++row) {
        const int64_t y = area.y + row;
        uint8_t unused;
        if (!in.u8(unused)) return false;
        const int64_t end = area.x + area.width;
        for (int64_t x = area.x; x < end;) {
            int8_t count;
            if (!in.i8(count)) return false;
            // The signs are the reverse of the deltas': 5 repeats one byte, -5 copies 5. A count
            // of 0 draws nothing but still uses up its value byte, so the loop ends when the data
            // does.
            if (count >= 0) {
                uint8_t value;
                if (!in.u8(value)) return false;
                fillSpan(target, x, y, value, count);
                x += count;
            } else {
                const uint8_t* bytes;
                if (!in.take(size_t(-int32_t(count)), bytes)) return false;
                copySpan(target, x, y, bytes, -int64_t(count));
                x += -int64_t(count);
            }
        }
    }
    return true;
}

bool decodeCopy(ChunkReader& in, const Area& area, const FlicTarget& target) {
    for (int64_t row = 0; row < area.height; ++row) {
        const uint8_t* bytes;
        // Taken even where the row lies outside the target, so that the next row starts at its own
        // bytes.
        if (!in.take(size_t(area.width), bytes)) return false;
        copySpan(target, area.x, area.y + row, bytes, area.width);
    }
    return true;
}

// False when the chunk's data ran out: the frame ends there.
bool decodeChunk(uint16_t type, ChunkReader& in, const Area& area, const FlicTarget& target) {
    switch (type) {
        case kFlicDeltaFlc:
            return decodeDeltaFlc(in, area, target);
        case kFlicDeltaFli:
            return decodeDeltaFli(in, area, target);
        case kFlicBlack:
            clearArea(area, target);
            return true;
        case kFlicByteRun:
            return decodeByteRun(in, area, target);
        case kFlicCopy:
            return decodeCopy(in, area, target);
        default:
            // Colour chunks end up here too and count as handled, so the frame goes on with the
            // next sub-chunk.
            return true;
    }
}

}  // namespace

int32_t FlicAnimationWidth(const FlicAnimation& animation) { return le16(animation.header + 8); }
int32_t FlicAnimationHeight(const FlicAnimation& animation) { return le16(animation.header + 10); }

bool FlicTargetInit(FlicTarget& target, uint8_t* pixels, int32_t width, int32_t height) {
    // Emptied first, so a failure leaves null pixels, which the span and pixel checks refuse.
    target = FlicTarget{};
    if (!pixels || width < 1 || height < 1) return false;
    target.pixels = pixels;
    target.width = width;
    target.height = height;
    return true;
}

bool FlicTargetInit(FlicTarget& target, uint8_t* pixels, size_t bufferBytes) {
    if (bufferBytes < size_t(kFlicScreenWidth) * kFlicScreenHeight) {
        target = FlicTarget{};
        return false;
    }
    return FlicTargetInit(target, pixels, kFlicScreenWidth, kFlicScreenHeight);
}

int32_t FlicDecodeFrame(const FlicAnimation& animation, std::span<const uint8_t> frame, const FlicTarget& target) {
    if (frame.size() < kFlicFrameHeaderSize) return 0;
    const size_t end = std::min<size_t>(le32(frame.data()), frame.size());
    const uint16_t chunks = le16(frame.data() + 6);
    const Area area = areaOf(animation);
    size_t at = kFlicFrameHeaderSize;
    for (uint32_t i = 0; i < chunks; ++i) {
        // A stated frame size below 16 puts at past end; testing that first keeps end - at from
        // wrapping.
        if (at > end || end - at < kFlicChunkHeaderSize) break;
        const uint32_t size = le32(frame.data() + at);
        // A size below 6 would wrap the reader's length, and 0 would repeat the same sub-chunk.
        if (size < kFlicChunkHeaderSize || size > end - at) break;
        const uint16_t type = le16(frame.data() + at + 4);
        ChunkReader in(frame.subspan(at + kFlicChunkHeaderSize, size - kFlicChunkHeaderSize));
        if (!decodeChunk(type, in, area, target)) break;
        // Steps by the stated size, not by the bytes the decoder used, so padding at a sub-chunk's
        // end is passed over.
        at += size;
    }
    return 0;
}

// Each packet's skip counts from where the previous one ended, so index runs on over the whole
// chunk.
void FlicDecodeColor256(std::span<const uint8_t> data, void* context, FlicColourCallback callback) {
    ChunkReader in(data);
    uint16_t packets;
    if (!in.u16(packets)) return;
    int32_t index = 0;
    for (uint32_t packet = 0; packet < packets; ++packet) {
        uint8_t skip, stored;
        if (!in.u8(skip) || !in.u8(stored)) return;
        // A byte cannot hold 256, so 0 stands for a full palette.
        const int32_t count = stored ? stored : 256;
        const uint8_t* triples;
        if (!in.take(3 * size_t(count), triples)) return;
        index += skip;
        if (index >= 256) return;
        // At index 250 with 10 triples the callback gets 6. The pointer leads into data, so
        // colours wanted after data is gone must be copied.
        if (callback) callback(context, index, triples, std::min(count, 256 - index));
        index += count;
    }
}

int32_t FlicClearFrame(const FlicAnimation& animation, const FlicTarget& target) {
    clearArea(areaOf(animation), target);
    return 0;
}

int32_t FlicDecodeCopy(const FlicAnimation& animation, std::span<const uint8_t> data, const FlicTarget& target) {
    ChunkReader in(data);
    // The result is dropped: short data leaves the rows already drawn and still returns 0.
    decodeCopy(in, areaOf(animation), target);
    return 0;
}

void FlicPutPixel(const FlicTarget& target, int32_t x, int32_t y, uint8_t value) { putPixel(target, x, y, value); }

int32_t FlicClipSpan(const FlicTarget& target, int32_t* x, int32_t y, int32_t* length) {
    if (!x || !length) return 0;
    int64_t wideX = *x, wideLength = *length, skipped;
    // Works on wide copies, so a 0 result leaves the caller's x and length unchanged; on success
    // both fit in 32 bits because they lie within the target.
    if (!clipSpan(target, wideX, y, wideLength, skipped)) return 0;
    *x = int32_t(wideX);
    *length = int32_t(wideLength);
    return 1;
}

void FlicCopySpan(const FlicTarget& target, int32_t x, int32_t y, const uint8_t* source, int32_t length) {
    if (source) copySpan(target, x, y, source, length);
}

void FlicFillSpan(const FlicTarget& target, int32_t x, int32_t y, uint8_t value, int32_t length) {
    fillSpan(target, x, y, value, length);
}

void FlicFillWordSpan(const FlicTarget& target, int32_t x, int32_t y, uint16_t word, int32_t count) {
    fillWordSpan(target, x, y, word, count);
}

int32_t FlicTargetWidth(const FlicTarget& target) { return target.width; }
int32_t FlicTargetHeight(const FlicTarget& target) { return target.height; }
