// game/include/game/records/image_resources.h
// Image resources: the holder an image id is loaded into, the tile list of
// a frame build, and the game data they read.
#pragma once

#include "game/record.h"

namespace game {

// 48 bytes per tile: a texture-tile record, then the object sprite.
struct SpriteTile {
    static constexpr uint32_t kSize = 48;
    static constexpr uint32_t kHeadSize = 24;  // in front of a frame record's tiles; its first word is -1
    static constexpr uint32_t kSprite = 24;    // the UObjSprite
};

// u8 count, then 20-byte entries from +4.
struct TileList {
    static constexpr Field<uint8_t> count{0x0};
    static constexpr uint32_t kEntries = 0x4, kEntrySize = 20;
    static constexpr Field<int32_t> x{0x0}, y{0x4};
    static constexpr Field<float> scale_x{0x8}, scale_y{0xC};
    static constexpr Field<int16_t> offset_index{0x10};
};

struct ImageHolder {
    static constexpr uint32_t kSet = 0x04;       // LoadedResourceSet
    static constexpr Field<uint8_t> kind{0x08};  // 1: the image is one of the strips from +0x10
    static constexpr Field<int16_t> tile_columns{0x0A};
    static constexpr Field<int16_t> map_value{0x0C};
    static constexpr Field<uint8_t> strip{0x0E};
    static constexpr Field<uint32_t> image{0x10};    // a ROM reference until loaded
    static constexpr Field<uint32_t> palette{0x18};  // a ROM reference until loaded
    static constexpr Field<uint32_t> tile_source{0x20};
    static constexpr Field<uint32_t> tile_table{0x24};
    static constexpr ArrayField<int16_t, 2> size{0x2C};        // width, height
    static constexpr ArrayField<int16_t, 2> strip_size{0x30};  // strip width, strip height
    static constexpr Field<int16_t> area{0x34};
    static constexpr Field<uint32_t> image_ram{0x38};
    static constexpr Field<uint32_t> frame{0x3C};  // SpriteImage
    static constexpr Field<uint32_t> palette_ram{0x40};
};

struct ImageData {
    static constexpr Global<float> scale_high{0x800B0C80}, scale_low{0x800B0C84};
    static constexpr GlobalArray<uint32_t, 256> value_handlers{0x800A616C};  // (record, key) by selector byte
};

}  // namespace game
