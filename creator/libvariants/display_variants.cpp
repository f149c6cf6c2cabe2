// The creator's display calls: its texture pools and software device go
// when the pools are released or DirectDraw shuts down.
#include "creator/libvariants/direct3d_device.h"
#include "creator/libvariants/texture_pools.h"
#include "frontend/graphics_bringup.h"

int32_t ZYNDDReleaseTextures128() { return releaseTexturePool128(); }

void ZYNDDShutdown() { shutDownDirect3D(); }
