#pragma once
// Two process-wide pools of square textures, 128 and 256 pixels a side,
// handed out and taken back by slot.
#include <cstdint>

#include "creator/libvariants/software_surface.h"

struct TexturePool {
    int32_t count = 0;
    SoftwareSurface** surfaces = nullptr;  // count entries each, allocated together
    uint32_t* used = nullptr;
    uint32_t* handles = nullptr;
};

const TexturePool& texturePool128();
const TexturePool& texturePool256();

// Release each slot's texture and the arrays; count 0. 1 always.
int32_t releaseTexturePool128();
int32_t releaseTexturePool256();

extern "C" {

int32_t ZYNDDAllocateTextures128(int32_t count);
int32_t ZYNDDAllocateTextures256(int32_t count);
int32_t ZYNDDMarkTexture128Free(void* surface);
int32_t ZYNDDMarkTexture256Free(void* surface);
int32_t ZYNDDGetTexture128(void** surfaceOut, uint32_t* handleOut);
int32_t ZYNDDGetTexture256(void** surfaceOut, uint32_t* handleOut);

}  // extern "C"
