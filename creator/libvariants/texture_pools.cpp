/*
 * Lends out square software textures from two process-wide pools, one of side 128 and one of side
 * 256. Allocating builds a whole pool up front, and after that getting and marking free only
 * change a slot's used flag, so lending creates and destroys nothing. The exported functions just
 * choose a pool for the shared helpers. A pool owns its surfaces throughout: what a caller gets is
 * borrowed and dies when that pool is next built or released.
 */
#include "creator/libvariants/texture_pools.h"

#include <cstdlib>

#include "creator/libvariants/direct3d_device.h"
#include "frontend/graphics_bringup.h"

namespace {

TexturePool g_Pool128;
TexturePool g_Pool256;

// Pixel memory one pool may hold; a count past it is refused before anything is allocated.
constexpr int64_t kMaxPoolBytes = int64_t(256) << 20;

// Slots still marked used are destroyed too, so surfaces lent earlier are dead afterwards. Empty
// slots are skipped, which lets buildPool call this on a half-filled pool, and a second call finds
// nothing to do.
int32_t releasePool(TexturePool& pool) {
    for (int32_t i = 0; i < pool.count; ++i) {
        if (SoftwareSurface* surface = pool.surfaces[i]) {
            surface->pooled = false;
            destroySoftwareSurface(surface);
        }
    }
    std::free(pool.surfaces);
    std::free(pool.used);
    std::free(pool.handles);
    pool = TexturePool{};
    return 1;
}

int32_t buildPool(TexturePool& pool, int32_t side, int32_t count) {
    releasePool(pool);
    // Two bytes a pixel: at side 256 a slot takes 131072 bytes, so 2048 slots just fit and 2049
    // are refused. The old pool is already gone by then.
    if (count < 0 || int64_t(count) * side * side * 2 > kMaxPoolBytes) return 0;
    // calloc of 0 may give null; one spare entry keeps "0 slots" a success.
    const size_t entries = size_t(count) + 1;
    pool.surfaces = static_cast<SoftwareSurface**>(std::calloc(entries, sizeof(SoftwareSurface*)));
    pool.used = static_cast<uint32_t*>(std::calloc(entries, sizeof(uint32_t)));
    pool.handles = static_cast<uint32_t*>(std::calloc(entries, sizeof(uint32_t)));
    if (!pool.surfaces || !pool.used || !pool.handles) {
        releasePool(pool);
        return 0;
    }
    // Set before the loop so that a failure part way releases the slots already made; the rest are
    // still null from calloc.
    pool.count = count;
    for (int32_t i = 0; i < count; ++i) {
        void* surface = nullptr;
        if (!ZYNDDCreateTexture(nullptr, side, side, &surface, &pool.handles[i], 1)) {
            releasePool(pool);
            return 0;
        }
        pool.surfaces[i] = static_cast<SoftwareSurface*>(surface);
        pool.surfaces[i]->pooled = true;
    }
    return 1;
}

int32_t markFree(TexturePool& pool, void* surface) {
    if (!surface) return 0;
    for (int32_t i = 0; i < pool.count; ++i) {
        if (pool.surfaces[i] == surface) {
            pool.used[i] = 0;
            return 1;
        }
    }
    return 0;
}

// Takes the lowest free slot. Either out pointer may be null and the slot is taken all the same;
// with no slot free, neither is written.
int32_t takeFirstFree(TexturePool& pool, void** surfaceOut, uint32_t* handleOut) {
    for (int32_t i = 0; i < pool.count; ++i) {
        if (pool.used[i]) continue;
        pool.used[i] = 1;
        if (surfaceOut) *surfaceOut = pool.surfaces[i];
        if (handleOut) *handleOut = pool.handles[i];
        return 1;
    }
    return 0;
}

}  // namespace

const TexturePool& texturePool128() { return g_Pool128; }
const TexturePool& texturePool256() { return g_Pool256; }

int32_t releaseTexturePool128() { return releasePool(g_Pool128); }
int32_t releaseTexturePool256() { return releasePool(g_Pool256); }

extern "C" {

int32_t ZYNDDAllocateTextures128(int32_t count) { return buildPool(g_Pool128, 128, count); }
int32_t ZYNDDAllocateTextures256(int32_t count) { return buildPool(g_Pool256, 256, count); }
int32_t ZYNDDMarkTexture128Free(void* surface) { return markFree(g_Pool128, surface); }
int32_t ZYNDDMarkTexture256Free(void* surface) { return markFree(g_Pool256, surface); }
int32_t ZYNDDGetTexture128(void** surfaceOut, uint32_t* handleOut) {
    return takeFirstFree(g_Pool128, surfaceOut, handleOut);
}
int32_t ZYNDDGetTexture256(void** surfaceOut, uint32_t* handleOut) {
    return takeFirstFree(g_Pool256, surfaceOut, handleOut);
}

// The creator's surfaces beyond the back buffer are the 256-pixel pool.
void ZYNDDReleaseSurfaces() { releaseTexturePool256(); }

}  // extern "C"
