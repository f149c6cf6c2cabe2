#include "toolkit/region.h"

#include <algorithm>

#include "graphics/clipping.h"
#include "graphics/kernel_seam.h"
#include "graphics/ports.h"
#include "graphics/regions.h"
#include "toolkit/gw_port.h"
#include "toolkit/toolkit_state.h"

namespace {

void freeRegion(Region* region) {
    if (region) graphicsFree(region);
}

// The part of a rect of the current port that lies on the screen, as a
// one-rect region of the port's bitmap.
Region* onScreenRegion(GwRect r) {
    r.LocalToGlobal();
    r.left = std::max<int16_t>(r.left, 0);
    r.top = std::max<int16_t>(r.top, 0);
    // Without a display yet there is no screen edge to hold the rect to.
    if (g_Toolkit.displayPort) {
        GwRect screen;
        GwPort::Bounds(g_Toolkit.displayPort, &screen);
        r.right = std::min(r.right, screen.right);
        r.bottom = std::min(r.bottom, screen.bottom);
    }
    r.GlobalToLocal();
    Rect exclusive = r.ToRect();
    if (const GrafPort* port = g_Graphics.currentPort) {
        const int32_t dx = port->position.x - port->portRect.left;
        const int32_t dy = port->position.y - port->portRect.top;
        exclusive = Rect{int16_t(exclusive.left + dx), int16_t(exclusive.top + dy), int16_t(exclusive.right + dx),
                         int16_t(exclusive.bottom + dy)};
    }
    return gwgxGlobalRectRegion(&exclusive);
}

}  // namespace

GwRegion::GwRegion(GwRect rect) : region(onScreenRegion(rect)) {}

GwRegion::~GwRegion() { freeRegion(region); }

GwRegion& GwRegion::operator=(GwRegion&& other) noexcept {
    if (this != &other) {
        freeRegion(region);
        region = other.region;
        other.region = nullptr;
    }
    return *this;
}

void GwRegion::Clip() const { gwgxClipRegion(region); }

GwRegion* GwRegion::Intersect(const GwRegion& other) const {
    auto* result = new GwRegion;
    result->region = region ? gwgxIntersectRegion(region, other.region) : gwgxDupRegion(other.region);
    return result;
}

void GwRegion::UnionWith(const GwRegion& other) { UnionRegion(other.region); }

void GwRegion::UnionRegion(const Region* other) {
    if (!region) {
        region = gwgxDupRegion(other);
        return;
    }
    // When the union can't be built (no memory, or nothing to unite with) the
    // region keeps what it held rather than losing it.
    if (Region* united = gwgxUnionRegion(region, other)) Adopt(united);
}

void GwRegion::UnionRect(GwRect rect) {
    const GwRegion piece(rect);
    UnionWith(piece);
}

void GwRegion::Subtract(const GwRegion& other) {
    if (!region || !other.region) return;
    if (Region* rest = gwgxSubtractRegion(region, other.region)) Adopt(rest);
}

void GwRegion::SubtractRect(GwRect rect) {
    const GwRegion piece(rect);
    Subtract(piece);
}

bool GwRegion::IsEmpty() const { return gwgxEmptyRegion(region) != 0; }

void GwRegion::Clear() { Adopt(nullptr); }

void GwRegion::BoundingRect(GwRect* out) const { *out = IsEmpty() ? nullRect : GwRect::FromRect(region->bounds); }

void GwRegion::Adopt(Region* newRegion) {
    if (newRegion == region) return;
    freeRegion(region);
    region = newRegion;
}
