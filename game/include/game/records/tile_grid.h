// The stage's tile map as the collision and layout code reads it: the map
// record behind the map object's layer, the layer holder, the meaning of a
// tile code, the map cache, and the records of the tile-image builders.
#pragma once

#include "game/record.h"
#include "game/records/resource_record.h"

namespace game {

// The map (TileMapHeader) is reached from the map object (GameObject in
// slot 1 of the current object list) through its ObjGfx +0x1B0 (the
// MapLayer) and MapLayer::tile_map.

// The layer holder of the map object's display record (ObjGfx +0x1B0).
struct MapLayer {
    static constexpr Field<uint32_t> tile_images{0x0C};   // 256-byte 16 x 16 images, one per tile code
    static constexpr Field<uint32_t> source_tiles{0x1C};  // tile array laid out like the strip, for rectangle copies
    static constexpr Field<uint32_t> tile_map{0x20};      // TileMapHeader
};

// A u16 tile code: the high byte is the kind byte, its top five bits the
// kind class.
struct TileCode {
    static constexpr uint16_t kNone = 0xFFFF;  // no map, outside, negative cell, probe off
    static constexpr uint16_t kEmpty = 0;
    static constexpr uint16_t kClassBits = 0xF800;
    static constexpr uint8_t kClassMask = 0xF8;         // of the kind byte
    static constexpr uint8_t kSecondLayerClass = 0x28;  // seen by the second layer as code & kSecondLayerBits
    static constexpr uint16_t kSecondLayerBits = 0x07FF;
    static constexpr uint8_t kSlopeClassA = 0x38, kSlopeClassB = 0x40;
    static constexpr uint8_t kMediumClass = 0x10;
    static constexpr uint8_t kSolidUp = 0x01;    // kind byte bit: solid for the upward and sideways walks
    static constexpr uint8_t kSolidDown = 0x02;  // kind byte bit: solid for the downward walks
    static constexpr uint8_t kPickup = 0xC0;     // low byte at or above: a pick-up tile
    static constexpr uint32_t kInstanceBits = 0x3F;
    static constexpr uint32_t kPickupIdBase = 0x406F2000;  // ObjId of the pick-up with instance 0
    static constexpr uint32_t kWideInstance = 0x3C0;       // id bits of instance numbers 64 and up
    static constexpr uint16_t kAnimated = 0x8000;
};

// The collision code's cache of the map object (the pick-up count is
// GameGlobals::tallies[GameGlobals::kTallyPickups]).
struct TileMapGlobals {
    static constexpr Global<uint32_t> map_view{0x800A60D0};  // GameObject of the map, 0 not cached
    static constexpr uint32_t kSourceFile = 0x800B1040;      // file name of the tile grid's checks
};

// Records of the tile-image builders.
struct ImageSize {
    static constexpr Field<int16_t> width{0x0}, height{0x2};  // bytes per row, rows
};
// A base tile and up to four tiles drawn over it where opaque.
struct CompositeTile {
    static constexpr uint32_t kSize = 10;
    static constexpr uint16_t kOverlayEnd = 0x8000;
    static constexpr uint32_t kMaxOverlays = 4;
    static constexpr Field<uint16_t> base{0x0};
    static constexpr ArrayField<uint16_t, 4> overlays{0x2};
};
struct TileImages {
    static constexpr uint16_t kCodeLimit = 300;  // grid codes must lie below
    static constexpr uint16_t kOpaque = 1;       // palette entry bit
    static constexpr uint32_t kSourceFile = 0x800B1050;
};

}  // namespace game
