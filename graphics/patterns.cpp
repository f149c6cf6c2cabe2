#include "graphics/patterns.h"

#include "graphics/builtins.h"
#include "graphics/kernel_seam.h"
#include "graphics/pen.h"
#include "graphics/ports.h"

namespace {

constexpr int32_t kFirstDefinable = 8;
// A private table takes the built-ins up to this slot and the caller's after it.
constexpr int32_t kFirstCopiedSlot = 9;

bool validIndex(int32_t n) { return n >= 0 && n < kPatternCount; }

bool isBuiltin(const Pattern* pattern) {
    const Pattern* first = builtinPattern(0);
    return pattern >= first && pattern < first + kPatternCount;
}

bool isPrivate(const PatternTable* table) { return table && table != g_Graphics.sharedPatterns; }

// An 8x8 pattern of one byte a row from a 1-bit image: pixel (x, y) is the
// image's pixel (x mod width, y mod height); bit 0 of a row byte is its
// leftmost pixel. Null for other images or when memory runs out.
Pattern* normalisedCopy(const ImageBlock& image) {
    if (image.bitsPerPixel != 1 || image.width == 0 || image.height == 0 || image.rowBytes == 0 ||
        image.rowBytes * 8 < image.width)
        return nullptr;
    auto* pattern = static_cast<Pattern*>(graphicsAlloc(sizeof(Pattern)));
    if (!pattern) return nullptr;
    pattern->header = ImageBlockHeader{8, 8, 0, 1, 1, 1};
    const uint8_t* bits = gwgxImageBits(&image);
    for (int y = 0; y < 8; ++y) {
        const uint8_t* row = bits + static_cast<size_t>(y % image.height) * image.rowBytes;
        uint8_t out = 0;
        for (int x = 0; x < 8; ++x) {
            const int column = x % image.width;
            if ((row[column >> 3] >> (column & 7)) & 1) out |= static_cast<uint8_t>(1 << x);
        }
        pattern->rows[y] = out;
    }
    return pattern;
}

// Puts a pattern (a copy of the image, or the built-in for null) into slot n
// of the table; false when the image is refused or memory runs out, leaving
// the slot as it was.
bool install(PatternTable* table, int32_t n, const ImageBlock* image) {
    Pattern* pattern = builtinPattern(n);
    if (image) {
        pattern = normalisedCopy(*image);
        if (!pattern) return false;
    }
    Pattern* previous = table->entries[n];
    table->entries[n] = pattern;
    if (previous && previous != pattern && !isBuiltin(previous)) graphicsFree(previous);
    return true;
}

void freePrivateTable(PatternTable* table) {
    gwgxFreeDefinedPatterns(table);
    graphicsFree(table);
}

}  // namespace

const Pattern* gwgxPortPatternAt(const GrafPort* port, int32_t index) {
    if (!validIndex(index)) return nullptr;
    const PatternTable* table = port ? port->patterns : nullptr;
    if (table && table->entries[index]) return table->entries[index];
    return builtinPattern(index);
}

void gwgxFreeDefinedPatterns(PatternTable* table) {
    if (!table) return;
    for (int32_t n = 0; n < kPatternCount; ++n) {
        if (table->entries[n] && !isBuiltin(table->entries[n])) graphicsFree(table->entries[n]);
        table->entries[n] = builtinPattern(n);
    }
}

extern "C" {

void gwgxPenPattern(int32_t n) {
    GrafPort* port = g_Graphics.currentPort;
    if (!port || !validIndex(n)) return;
    port->penPattern = static_cast<uint16_t>(n);
    if (n < 2)
        port->penFlags &= static_cast<uint16_t>(~kPenPatterned);
    else
        port->penFlags |= kPenPatterned;
}

void gwgxBackPattern(int32_t n) {
    GrafPort* port = g_Graphics.currentPort;
    if (port && validIndex(n)) port->backPattern = static_cast<uint16_t>(n);
}

void gwgxAlignPattern(int32_t n, int32_t x, int32_t y) {
    GrafPort* port = g_Graphics.currentPort;
    if (!port || !port->patterns || !validIndex(n)) return;
    port->patterns->alignX[n] = static_cast<uint8_t>(x);
    port->patterns->alignY[n] = static_cast<uint8_t>(y);
}

void gwgxDefinePattern(int32_t n, const ImageBlock* image) {
    GrafPort* port = g_Graphics.currentPort;
    if (!port || !port->patterns || n < kFirstDefinable || n >= kPatternCount) return;
    install(port->patterns, n, image);
}

void gwgxPortPattern(const PatternTable* table) {
    GrafPort* port = g_Graphics.currentPort;
    if (!port) return;
    PatternTable* previous = port->patterns;
    if (!table) {
        port->patterns = g_Graphics.sharedPatterns;
        if (isPrivate(previous)) freePrivateTable(previous);
        return;
    }
    auto* fresh = static_cast<PatternTable*>(graphicsAlloc(sizeof(PatternTable)));
    if (!fresh) return;
    for (int32_t n = 0; n < kPatternCount; ++n) fresh->entries[n] = builtinPattern(n);
    for (int32_t n = kFirstCopiedSlot; n < kPatternCount; ++n) {
        fresh->alignX[n] = table->alignX[n];
        fresh->alignY[n] = table->alignY[n];
        Pattern* source = table->entries[n];
        if (source && isBuiltin(source)) {
            fresh->entries[n] = source;
        } else if (source && !install(fresh, n, &source->header)) {
            freePrivateTable(fresh);
            return;
        }
    }
    port->patterns = fresh;
    if (isPrivate(previous)) freePrivateTable(previous);
}

}  // extern "C"
