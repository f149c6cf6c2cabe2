#pragma once
// The toolkit's owner of one graphics-library region, in the coordinates of
// the screen bitmap, and the four arrow fills.
#include <cstdint>

#include "graphics/graphics_types.h"
#include "toolkit/gw_rect.h"

class GwRegion {
public:
    GwRegion() = default;
    // The part of the rect (in the current port's coordinates) that lies on the screen.
    explicit GwRegion(GwRect rect);
    ~GwRegion();
    GwRegion(const GwRegion&) = delete;
    GwRegion& operator=(const GwRegion&) = delete;
    GwRegion(GwRegion&& other) noexcept : region(other.region) { other.region = nullptr; }
    GwRegion& operator=(GwRegion&& other) noexcept;

    // Makes the region the current port's clip region (none when null).
    void Clip() const;
    // A new region: this one intersected with the other, or a copy of the other when this one is null.
    GwRegion* Intersect(const GwRegion& other) const;
    void UnionWith(const GwRegion& other);
    void UnionRegion(const Region* other);
    void UnionRect(GwRect rect);
    // A null region stays null.
    void Subtract(const GwRegion& other);
    void SubtractRect(GwRect rect);
    bool IsEmpty() const;
    void Clear();
    // Inclusive bounds; nullRect when empty.
    void BoundingRect(GwRect* out) const;
    // Takes ownership of a graphics region, freeing the one held.
    void Adopt(Region* newRegion);

    Region* region = nullptr;
};
