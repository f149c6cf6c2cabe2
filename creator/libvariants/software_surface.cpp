/*
 * Allocates and frees blocks of 16-bit pixels and numbers textures so that they can be found
 * again. A number is kept both in the surface and in one shared table, and destruction drops the
 * table entry before the memory goes. Nothing here takes a lock, so calls must not overlap.
 */
#include "creator/libvariants/software_surface.h"

#include <new>
#include <unordered_map>

namespace {

// Device numbers of the textures that asked for one.
struct HandleTable {
    std::unordered_map<uint32_t, SoftwareSurface*> textures;
    uint32_t next = 1;
};

HandleTable g_Handles;

// Clearing the lowest set bit leaves 0 only for a power of two: 64 & 63 is 0, 96 & 95 is 64. Zero
// would pass that test, hence n > 0.
bool isPowerOfTwo(int32_t n) { return n > 0 && (n & (n - 1)) == 0; }

}  // namespace

SoftwareSurface* createSoftwareSurface(int32_t width, int32_t height, bool texture, bool videoMemoryAsked) {
    const int32_t maxSide = texture ? kMaxTextureSide : kMaxSurfaceSide;
    if (width <= 0 || height <= 0 || width > maxSide || height > maxSide) return nullptr;
    if (texture && (!isPowerOfTwo(width) || !isPowerOfTwo(height))) return nullptr;
    auto* surface = new (std::nothrow) SoftwareSurface{};
    if (!surface) return nullptr;
    // The sides are widened before multiplying, and the trailing () zeroes the pixels.
    surface->pixels = new (std::nothrow) uint16_t[size_t(width) * size_t(height)]();
    if (!surface->pixels) {
        delete surface;
        return nullptr;
    }
    surface->width = width;
    surface->height = height;
    surface->texture = texture;
    surface->videoMemoryAsked = videoMemoryAsked;
    return surface;
}

void destroySoftwareSurface(SoftwareSurface* surface) {
    if (!surface) return;
    if (surface->handle) g_Handles.textures.erase(surface->handle);
    delete[] surface->pixels;
    delete surface;
}

uint32_t textureHandleOf(SoftwareSurface* texture) {
    if (!texture || !texture->texture) return 0;
    if (texture->handle) return texture->handle;
    // Numbers are never 0 and never reused while their texture lives.
    while (g_Handles.next == 0 || g_Handles.textures.count(g_Handles.next)) ++g_Handles.next;
    texture->handle = g_Handles.next++;
    g_Handles.textures[texture->handle] = texture;
    return texture->handle;
}

SoftwareSurface* textureForHandle(uint32_t handle) {
    const auto found = g_Handles.textures.find(handle);
    return found == g_Handles.textures.end() ? nullptr : found->second;
}
