// Copies, fills, zooms and text of the graphics library side by side with
// the physical limit (row memcpy) and with SDL2 and pixman doing the same
// work on the same pixel layouts: 24-bit blue, green, red (SDL's BGR24,
// pixman's r8g8b8) and 8-bit palette indices.
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <pixman.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "graphics/copy_blit.h"
#include "graphics/pen.h"
#include "graphics/ports.h"
#include "graphics/shapes.h"
#include "graphics/text.h"
#include "graphics/zoom_blit.h"
#include "ratio_reporter.h"

namespace {

// Builds its surfaces before each timed loop, then repeats one operation per library inside it.
// Both surface types take their pixels from the same seeded noise, SdlSurface by copying the rows
// of a temporary OurSurface, so equal size, depth and seed give equal pictures. Making an
// OurSurface also starts the graphics library, which must happen before a port is used. Cases are
// registered as side/case, and main passes the reference sides to runWithRatios.
constexpr int kWidth = 800, kHeight = 600, kTile = 64;
// Red and blue are both 0xFF, so the key reads the same in either channel order.
constexpr uint32_t kKey = 0xFF00FF;

// The static initialiser runs its body on the first call and not again, so surfaces made later do
// not reset the state under earlier ports.
void startLibrary() {
    static bool started = [] {
        resetGraphicsState();
        gwgxInitDisplay(kHeight, kWidth, 24, nullptr);
        gwgxInitGraphics();
        return true;
    }();
    (void)started;
}

// Noise with a third of the pixels in the key colour (24 bits) or index 0.
uint32_t noise(std::mt19937& random, int bits) {
    // One draw serves as both the test and the colour: 9 divides by three and becomes the key or
    // index 0, while 10 becomes index 10 or colour 0x00000A.
    const uint32_t v = random();
    if (v % 3 == 0) return bits == 8 ? 0 : kKey;
    return bits == 8 ? v % 256 : v & 0xFFFFFF;
}

// An off-screen bitmap with a port over it, filled with noise.
struct OurSurface {
    // The port holds the address of this member and the destructor closes it, so a surface must
    // stay where it was built and must not be copied.
    Bitmap bitmap{};
    GrafPort port{};

    OurSurface(int width, int height, int bits, unsigned seed = 1) {
        startLibrary();
        bitmap.width = uint16_t(width);
        bitmap.height = uint16_t(height);
        bitmap.bitsPerPixel = uint16_t(bits);
        gwgxInitBitmap(0, &bitmap);
        gwgxInitPort(&port);
        port.bitmap = &bitmap;
        port.portRect = port.clipRect = port.virtualRect = Rect{0, 0, int16_t(width), int16_t(height)};
        std::mt19937 random(seed);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) gwgxPortSetPixel(&port, x, y, noise(random, bits));
    }
    ~OurSurface() { gwgxCloseBitmap(&bitmap); }
    uint8_t* row(int y) { return bitmap.rows[y]; }
};

// The same pixels in an SDL surface.
struct SdlSurface {
    SDL_Surface* surface;

    SdlSurface(int width, int height, int bits, unsigned seed = 1) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, bits,
                                                 bits == 8 ? SDL_PIXELFORMAT_INDEX8 : SDL_PIXELFORMAT_BGR24);
        // Blits from 8 to 24 bits go through this palette. The byte casts wrap: index 100 becomes
        // red 100, green 300 - 256 = 44 and blue 700 - 512 = 188.
        if (bits == 8) {
            SDL_Color colours[256];
            for (int i = 0; i < 256; ++i) colours[i] = SDL_Color{uint8_t(i), uint8_t(i * 3), uint8_t(i * 7), 255};
            SDL_SetPaletteColors(surface->format->palette, colours, 0, 256);
        }
        OurSurface ours(width, height, bits, seed);
        // SDL may pad its rows, so the pitch, not the width in bytes, leads to the next one.
        for (int y = 0; y < height; ++y)
            std::memcpy(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch, ours.row(y),
                        size_t(width) * (bits / 8));
    }
    ~SdlSurface() { SDL_FreeSurface(surface); }
};

const Rect kScreen{0, 0, kWidth, kHeight};

// Tile positions on the screen, 100 per pass.
std::vector<SDL_Point> tilePlaces() {
    std::mt19937 random(3);
    // Both ends are inclusive: x reaches 736 and y 536, where a 64-pixel tile just touches the
    // right or bottom edge.
    std::uniform_int_distribution<int> x(0, kWidth - kTile), y(0, kHeight - kTile);
    std::vector<SDL_Point> places;
    // Braces evaluate left to right, so x is drawn before y; a call with parentheses would leave
    // the order open.
    for (int i = 0; i < 100; ++i) places.push_back(SDL_Point{x(random), y(random)});
    return places;
}

// Copies: op 0, key colour (op 32), and 8-bit indices onto 24 bits.
void Ours_copy(benchmark::State& state, int sourceBits, int16_t op, bool tiles) {
    OurSurface source(kWidth, kHeight, sourceBits), target(kWidth, kHeight, 24, 2);
    target.port.rasterOp = op;
    target.port.penMask = kKey;
    const std::vector<SDL_Point> places = tilePlaces();
    for (auto _ : state) {
        if (!tiles) {
            gwgxCopyBlitGFX(&source.port, &target.port, &kScreen, &kScreen);
        } else {
            for (const SDL_Point& p : places) {
                const Rect from{int16_t(p.x), int16_t(p.y), int16_t(p.x + kTile), int16_t(p.y + kTile)};
                // The axes are swapped: place (700, 100) lands at left 100, top 700 % 536 = 164.
                // Left is at most 536 and top at most 535, so a tile stays inside the target.
                const Rect to{int16_t(p.y), int16_t(p.x % (kHeight - kTile)), 0, 0};
                gwgxCopyBlitGFX(&source.port, &target.port, &from, &to);
            }
        }
        benchmark::ClobberMemory();
    }
}

void Memcpy_copy(benchmark::State& state, bool tiles) {
    OurSurface source(kWidth, kHeight, 24), target(kWidth, kHeight, 24, 2);
    const std::vector<SDL_Point> places = tilePlaces();
    for (auto _ : state) {
        if (!tiles) {
            for (int y = 0; y < kHeight; ++y) std::memcpy(target.row(y), source.row(y), kWidth * 3);
        } else {
            // A tile is 64 rows of 192 bytes, so a pass moves 1,228,800 bytes against 1,440,000
            // for the whole screen. The destination corner is swapped as in Ours_copy.
            for (const SDL_Point& p : places)
                for (int y = 0; y < kTile; ++y)
                    std::memcpy(target.row(p.x % (kHeight - kTile) + y) + p.y * 3, source.row(p.y + y) + p.x * 3,
                                kTile * 3);
        }
        // Makes the compiler treat the written pixels as read, so that it cannot drop the copies.
        benchmark::ClobberMemory();
    }
}

void SDL_copy(benchmark::State& state, int sourceBits, bool keyed, bool tiles) {
    SdlSurface source(kWidth, kHeight, sourceBits), target(kWidth, kHeight, 24, 2);
    if (keyed) SDL_SetColorKey(source.surface, SDL_TRUE, SDL_MapRGB(source.surface->format, 0xFF, 0x00, 0xFF));
    const std::vector<SDL_Point> places = tilePlaces();
    for (auto _ : state) {
        if (!tiles) {
            SDL_BlitSurface(source.surface, nullptr, target.surface, nullptr);
        } else {
            for (const SDL_Point& p : places) {
                // SDL rectangles hold width and height where Rect holds right and bottom.
                // SDL_BlitSurface writes the clipped result back into the destination rectangle,
                // so each tile gets a fresh one.
                SDL_Rect from{p.x, p.y, kTile, kTile}, to{p.y, p.x % (kHeight - kTile), kTile, kTile};
                SDL_BlitSurface(source.surface, &from, target.surface, &to);
            }
        }
        benchmark::ClobberMemory();
    }
}

BENCHMARK_CAPTURE(Ours_copy, copy24_800x600, 24, 0, false)->Name("Ours/copy24_800x600");
BENCHMARK_CAPTURE(Memcpy_copy, copy24_800x600, false)->Name("Memcpy/copy24_800x600");
BENCHMARK_CAPTURE(SDL_copy, copy24_800x600, 24, false, false)->Name("SDL/copy24_800x600");
BENCHMARK_CAPTURE(Ours_copy, copy24_64x64_tiles, 24, 0, true)->Name("Ours/copy24_100_tiles_64x64");
BENCHMARK_CAPTURE(Memcpy_copy, copy24_64x64_tiles, true)->Name("Memcpy/copy24_100_tiles_64x64");
BENCHMARK_CAPTURE(SDL_copy, copy24_64x64_tiles, 24, false, true)->Name("SDL/copy24_100_tiles_64x64");
BENCHMARK_CAPTURE(Ours_copy, key24_800x600, 24, 32, false)->Name("Ours/key_colour24_800x600");
BENCHMARK_CAPTURE(SDL_copy, key24_800x600, 24, true, false)->Name("SDL/key_colour24_800x600");
BENCHMARK_CAPTURE(Ours_copy, palette8to24_800x600, 8, 0, false)->Name("Ours/palette8_to_24_800x600");
BENCHMARK_CAPTURE(SDL_copy, palette8to24_800x600, 8, false, false)->Name("SDL/palette8_to_24_800x600");

// Fills: one colour, and the checkerboard pattern in pen and back colours.
void Ours_fill(benchmark::State& state, bool patterned) {
    OurSurface target(kWidth, kHeight, 24);
    // The fill calls take no port and draw in the current one, so this has to come before them.
    gwgxSetPort(&target.port);
    target.port.penColor = 0x336699;
    target.port.backColor = 0xCC8844;
    for (auto _ : state) {
        if (patterned)
            gwgxFillRect(&kScreen, 3);
        else
            gwgxEraseRect(&kScreen);
        benchmark::ClobberMemory();
    }
}

void SDL_fill(benchmark::State& state) {
    SdlSurface target(kWidth, kHeight, 24);
    const Uint32 colour = SDL_MapRGB(target.surface->format, 0xCC, 0x88, 0x44);
    for (auto _ : state) {
        SDL_FillRect(target.surface, nullptr, colour);
        benchmark::ClobberMemory();
    }
}

void Pixman_fill(benchmark::State& state, bool patterned) {
    OurSurface target(kWidth, kHeight, 24);
    // Pixman draws straight into the library's bitmap. This relies on the rows following row 0 in
    // memory without gaps, 2400 bytes apart.
    pixman_image_t* image = pixman_image_create_bits(PIXMAN_r8g8b8, kWidth, kHeight,
                                                     reinterpret_cast<uint32_t*>(target.row(0)), kWidth * 3);
    uint32_t checker[64];
    // Row plus column picks the colour: i = 8 is row 1, column 0, an odd sum and the pen colour; i
    // = 9 is row 1, column 1, an even sum and the back colour. The pattern image keeps pointing at
    // this array, which must outlive it.
    for (int i = 0; i < 64; ++i) checker[i] = ((i / 8 + i % 8) & 1) ? 0xFF336699 : 0xFFCC8844;
    pixman_image_t* pattern = pixman_image_create_bits(PIXMAN_a8r8g8b8, 8, 8, checker, 8 * 4);
    // Without repetition everything outside the 8 x 8 square would count as transparent, and only
    // one corner would show the pattern.
    pixman_image_set_repeat(pattern, PIXMAN_REPEAT_NORMAL);
    const pixman_color_t colour{0xCCCC, 0x8888, 0x4444, 0xFFFF};
    const pixman_rectangle16_t all{0, 0, kWidth, kHeight};
    for (auto _ : state) {
        if (patterned)
            pixman_image_composite32(PIXMAN_OP_SRC, pattern, nullptr, image, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
        else
            pixman_image_fill_rectangles(PIXMAN_OP_SRC, image, &colour, 1, &all);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(pattern);
    pixman_image_unref(image);
}

BENCHMARK_CAPTURE(Ours_fill, solid, false)->Name("Ours/fill_solid_800x600");
BENCHMARK(SDL_fill)->Name("SDL/fill_solid_800x600");
BENCHMARK_CAPTURE(Pixman_fill, solid, false)->Name("Pixman/fill_solid_800x600");
BENCHMARK_CAPTURE(Ours_fill, pattern, true)->Name("Ours/fill_pattern_800x600");
BENCHMARK_CAPTURE(Pixman_fill, pattern, true)->Name("Pixman/fill_pattern_800x600");

// Zoom of 8-bit pictures: halving 800 x 600 and doubling 400 x 300.
void Ours_zoom(benchmark::State& state, bool shrink) {
    const int sw = shrink ? kWidth : kWidth / 2, sh = shrink ? kHeight : kHeight / 2;
    OurSurface source(sw, sh, 8), target(shrink ? kWidth / 2 : kWidth, shrink ? kHeight / 2 : kHeight, 8);
    source.port.rasterOp = 2;  // every source pixel votes
    const Rect from{0, 0, int16_t(sw), int16_t(sh)};
    const Rect to{0, 0, int16_t(target.bitmap.width), int16_t(target.bitmap.height)};
    for (auto _ : state) {
        gwgxZoomBlit(&source.port, &target.port, &from, &to);
        benchmark::ClobberMemory();
    }
}

void SDL_zoom(benchmark::State& state, bool shrink) {
    const int sw = shrink ? kWidth : kWidth / 2, sh = shrink ? kHeight : kHeight / 2;
    SdlSurface source(sw, sh, 8), target(shrink ? kWidth / 2 : kWidth, shrink ? kHeight / 2 : kHeight, 8);
    for (auto _ : state) {
        // Takes the nearest source pixel for each target pixel, so halving does less work here
        // than a vote over all of them. Both surfaces must share a format.
        SDL_SoftStretch(source.surface, nullptr, target.surface, nullptr);
        benchmark::ClobberMemory();
    }
}

BENCHMARK_CAPTURE(Ours_zoom, shrink, true)->Name("Ours/zoom8_halve_800x600");
BENCHMARK_CAPTURE(SDL_zoom, shrink, true)->Name("SDL/zoom8_halve_800x600");
BENCHMARK_CAPTURE(Ours_zoom, grow, false)->Name("Ours/zoom8_double_400x300");
BENCHMARK_CAPTURE(SDL_zoom, grow, false)->Name("SDL/zoom8_double_400x300");

// A screen of text in the built-in 5 x 8 font: 75 lines of 160 characters,
// ink only. SDL draws each character as a blit of a colour-keyed glyph
// surface made from the same font.
constexpr int kColumns = kWidth / 5, kLines = kHeight / 8;

std::string lineOfText(int line) {
    std::string text;
    for (int i = 0; i < kColumns; ++i) text += char(32 + (line * 13 + i * 7) % 95);
    return text;
}

void Ours_text(benchmark::State& state) {
    OurSurface target(kWidth, kHeight, 24);
    gwgxSetPort(&target.port);
    gwgxRasterOp(16);
    gwgxPenColor(0xFFFFFF);
    std::vector<std::string> lines;
    for (int line = 0; line < kLines; ++line) lines.push_back(lineOfText(line));
    for (auto _ : state) {
        for (int line = 0; line < kLines; ++line) {
            gwgxMoveTo(0, line * 8 + 7);
            gwgxDrawText(lines[line].c_str(), 0, kColumns);
        }
        benchmark::ClobberMemory();
    }
}

void SDL_text(benchmark::State& state) {
    startLibrary();
    SdlSurface target(kWidth, kHeight, 24);
    // One BGR24 glyph surface per character, ink white on the key colour black.
    const FontHeader* font = g_Graphics.defaultFont;
    const auto* base = reinterpret_cast<const uint8_t*>(font);
    std::vector<SDL_Surface*> glyphs(256, nullptr);
    for (int c = font->firstChar; c <= font->lastChar; ++c) {
        SDL_Surface* glyph = SDL_CreateRGBSurfaceWithFormat(0, 5, 8, 24, SDL_PIXELFORMAT_BGR24);
        uint32_t offset;
        // The table has one 4-byte entry per character from firstChar on; memcpy reads it whatever
        // its alignment.
        std::memcpy(&offset, base + font->glyphOffsetTableOffset + (c - font->firstChar) * 4, 4);
        const uint8_t* rows = base + font->glyphBitsOffset + offset;
        // Each glyph row is one byte with the leftmost pixel in the top bit: 0x90 inks x = 0 and x
        // = 3.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 5; ++x)
                std::memset(static_cast<uint8_t*>(glyph->pixels) + y * glyph->pitch + x * 3,
                            (rows[y] << x) & 0x80 ? 0xFF : 0, 3);
        SDL_SetColorKey(glyph, SDL_TRUE, 0);
        glyphs[c] = glyph;
    }
    std::vector<std::string> lines;
    for (int line = 0; line < kLines; ++line) lines.push_back(lineOfText(line));
    for (auto _ : state) {
        for (int line = 0; line < kLines; ++line)
            for (int i = 0; i < kColumns; ++i) {
                SDL_Rect at{i * 5, line * 8, 5, 8};
                SDL_BlitSurface(glyphs[uint8_t(lines[line][i])], nullptr, target.surface, &at);
            }
        benchmark::ClobberMemory();
    }
    // Codes outside the font left null entries, which SDL_FreeSurface accepts.
    for (SDL_Surface* glyph : glyphs) SDL_FreeSurface(glyph);
}

BENCHMARK(Ours_text)->Name("Ours/text_screen_800x600");
BENCHMARK(SDL_text)->Name("SDL/text_screen_800x600");

}  // namespace

// No SDL_Init comes first, since software surfaces work without it.
int main(int argc, char** argv) { return runWithRatios(argc, argv, {"Memcpy", "SDL", "Pixman"}); }
