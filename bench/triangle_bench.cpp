// Full-screen triangles through the creator's software 3-D device, against
// SDL2's software renderer drawing the same geometry into a 24-bit surface
// of the same size: two triangles covering 640 x 480, Gouraud-coloured,
// with and without a 256 x 256 texture wrapped twice, one texel in 64 keyed.
// 1/w is 1 at every vertex, so the perspective-correct fetch and SDL's affine
// one pick the same texels.
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "bench/ratio_reporter.h"
#include "creator/libvariants/direct3d_device.h"
#include "frontend/frame_buffer.h"
#include "frontend/kernel_globals.h"

int32_t AppMain(int32_t, char**) { return 0; }

namespace {

constexpr int kSide = 256;
constexpr float kWrap = 2.0f;
const uint32_t kCorners[4] = {0xFFFFFFFF, 0xFFFF8040, 0xFF40FF80, 0xFF8040FF};

std::vector<uint16_t> texels() {
    std::mt19937 random(7);
    std::vector<uint16_t> pixels(size_t(kSide) * kSide);
    for (uint16_t& pixel : pixels) pixel = uint16_t(random() & 0x7FFF);
    for (size_t i = 0; i < pixels.size(); i += 64) pixels[i] = kWhite555;
    return pixels;
}

// Corners clockwise from the top-left, as two triangles.
std::vector<ZYNTLVertex> ourGeometry() {
    const float x[4] = {0, 640, 640, 0}, y[4] = {0, 0, 480, 480}, u[4] = {0, kWrap, kWrap, 0},
                v[4] = {0, 0, kWrap, kWrap};
    std::vector<ZYNTLVertex> corners;
    for (int i = 0; i < 4; ++i) corners.push_back(ZYNTLVertex{x[i], y[i], 0.5f, 1.0f, kCorners[i], 0, u[i], v[i]});
    return {corners[0], corners[1], corners[2], corners[0], corners[2], corners[3]};
}

std::vector<SDL_Vertex> sdlGeometry() {
    std::vector<SDL_Vertex> vertices;
    for (const ZYNTLVertex& ours : ourGeometry()) {
        const SDL_Color colour{uint8_t(ours.colour >> 16), uint8_t(ours.colour >> 8), uint8_t(ours.colour),
                               uint8_t(ours.colour >> 24)};
        // SDL clamps texture coordinates rather than wrapping, so it is told 0..1 over a texture of the repeats.
        vertices.push_back(SDL_Vertex{SDL_FPoint{ours.x, ours.y}, colour, SDL_FPoint{ours.u / kWrap, ours.v / kWrap}});
    }
    return vertices;
}

void Ours(benchmark::State& state, bool textured) {
    std::vector<uint8_t> screen(size_t(640) * 480 * 3);
    g_DIBBits = screen.data();
    g_ScreenWidth = 640;
    g_ScreenHeight = 480;
    ZYNDDSetupDevice();
    const std::vector<uint16_t> pixels = texels();
    void* texture = nullptr;
    uint32_t handle = 0;
    ZYNDDCreateTexture(pixels.data(), kSide, kSide, &texture, &handle, 0);
    ZYNDDSetTexture(textured ? handle : 0);
    const std::vector<ZYNTLVertex> vertices = ourGeometry();
    for (auto _ : state) {
        ZYNDDBeginScene();
        ZYNDDDrawTriangles(vertices.data(), 2);
        ZYNDDEndScene();
        resetFrameBuffer();
        benchmark::DoNotOptimize(screen.data());
    }
    ZYNDDDeleteTexture(texture);
    shutDownDirect3D();
    g_DIBBits = nullptr;
    state.SetItemsProcessed(state.iterations() * 640 * 480);
}

void Sdl(benchmark::State& state, bool textured) {
    SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 24, SDL_PIXELFORMAT_BGR24);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(screen);
    // The texture laid out twice each way, keyed on white as ours.
    const std::vector<uint16_t> pixels = texels();
    SDL_Surface* tiles = SDL_CreateRGBSurfaceWithFormat(0, kSide * 2, kSide * 2, 16, SDL_PIXELFORMAT_RGB555);
    for (int y = 0; y < kSide * 2; ++y)
        for (int x = 0; x < kSide * 2; ++x)
            reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(tiles->pixels) + y * tiles->pitch)[x] =
                pixels[size_t(y % kSide) * kSide + size_t(x % kSide)];
    SDL_SetColorKey(tiles, SDL_TRUE, kWhite555);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, tiles);
    const std::vector<SDL_Vertex> vertices = sdlGeometry();
    for (auto _ : state) {
        SDL_RenderGeometry(renderer, textured ? texture : nullptr, vertices.data(), int(vertices.size()), nullptr, 0);
        SDL_RenderFlush(renderer);
        benchmark::DoNotOptimize(screen->pixels);
    }
    SDL_DestroyTexture(texture);
    SDL_FreeSurface(tiles);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(screen);
    state.SetItemsProcessed(state.iterations() * 640 * 480);
}

BENCHMARK_CAPTURE(Ours, textured, true);
BENCHMARK_CAPTURE(Sdl, textured, true);
BENCHMARK_CAPTURE(Ours, gouraud, false);
BENCHMARK_CAPTURE(Sdl, gouraud, false);

}  // namespace

int main(int argc, char** argv) { return runWithRatios(argc, argv, "Sdl"); }
