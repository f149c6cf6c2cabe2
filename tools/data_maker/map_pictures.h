#pragma once
// The demo set's map pictures, the ones the test server's demo world names:
// floors, an auto-tiled wall with its pieces, doors and edge masks, the blob
// variants of the tiled object and of an effect, an animated torch and
// fountain, and the markers of targeting and of the current cell. Like the
// other game pictures they lie at 48 x 48 in the 8-bit archive and at
// 64 x 64 in the 24-bit one ("HV64", "OAN2" and "OAN3" scrambled).
//
// Only constants here besides the one writer, so that the test server can
// name the same pictures without linking the maker.
#include <cstdint>

namespace datamaker {

class ArchiveWriter;

// Floors, opaque. Each item's first word names the floor's edge picture,
// the picture a wall between two floors blends from: each floor its own.
constexpr uint16_t kMapFloorEarth = 13145;  // also what the map shows before the server paints it
constexpr uint16_t kMapFloorGrass = 13146;
constexpr uint16_t kMapFloorFlagstones = 13147;

// An auto-tiled wall: the server names the base, the client adds the piece
// 0..15 that joins the neighbours (0 alone, 1 all four sides, 2..5 three
// sides, 6..9 corners, 10..13 ends, 14 north-south, 15 west-east). The door
// pass draws a door cell from its wall picture + 1 to + 9; the demo's door
// stands in a west-east run, so its pictures follow piece 15.
constexpr uint16_t kMapWallBase = 15649;
constexpr int32_t kMapWallPieces = 16;
constexpr uint16_t kMapDoorFirst = kMapWallBase + kMapWallPieces;  // piece 15 + 1
constexpr int32_t kMapDoorPictures = 9;
// A door of kind 2 shown by its own cell, orientation 1: the door picture
// and the one after it, drawn over it.
constexpr uint8_t kMapDoorValue = 0x12;

// Blob variants: the base + 1 .. base + 47 (the variant the neighbours pick).
constexpr int32_t kMapBlobVariants = 47;
constexpr uint16_t kMapCarpetTile = 12064;  // the tiled object
constexpr uint16_t kMapMistEffect = 14000;

// Animated pictures: the torch animates 6 frames a second through "HV48",
// "OAN1", "OAN2"; the fountain 4 a second through "HV48" and "OAN1" to "OAN3".
constexpr uint16_t kMapTorch = 300;
constexpr uint16_t kMapFountain = 10080;

// Objects of the demo world (icon_pictures.h draws them).
constexpr uint16_t kMapTree = 2000;
constexpr uint16_t kMapBoulder = 2001;
constexpr uint16_t kMapChest = 2002;

// "DOBS" of the 8-bit archive, 48 x 48: the target markers, 24 frames for
// each target mode that marks cells (0 foot steps, 1..14 the commands, 16
// the direction keys; the door's mode 15 marks none), at (mode + 125) * 24 +
// frame. The map shows frame d for a step in direction d (N, NE, ... NW);
// the frames from 8 on repeat the directions. Then the current cell's
// marker, three frames.
constexpr int32_t kMapTargetMarkerFrames = 24;
constexpr int32_t kMapTargetModes = 17;
constexpr int32_t kMapDoorTargetMode = 15;
constexpr uint16_t mapTargetMarker(int32_t mode, int32_t frame) {
    return uint16_t((mode + 125) * kMapTargetMarkerFrames + frame);
}
constexpr uint16_t kMapTargetMarkerFirst = mapTargetMarker(0, 0);
constexpr uint16_t kMapHexMarkerFirst = 10001;
constexpr int32_t kMapHexMarkerFrames = 3;

// Adds the pictures to the two archives, whose sections must be there.
void addMapPictures(ArchiveWriter& pictures8, ArchiveWriter& pictures24);

}  // namespace datamaker
