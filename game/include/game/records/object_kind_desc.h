// game/include/game/records/object_kind_desc.h
// The record through which an object kind of the current resource set
// finds its code and data, and the profile in game data it is built from.
#pragma once

#include "game/record.h"

namespace game {

struct MapLayer;

// 152 bytes from the heap, one per kind of the set (GameObject::kind_desc).
struct ObjKindDesc {
    static constexpr uint32_t kSize = 152;
    static constexpr uint16_t kNoKind = 0xFFFF;  // kind_id while the record has none
    static constexpr uint8_t kNoHeader = 7;      // kind_class of a kind without a header record
    static constexpr int16_t kTypeEmpty = 3;

    // The kind's 60-byte header record, read from the ROM.
    static constexpr ArrayField<uint8_t, 60> header{0x00};
    static constexpr Field<uint8_t> kind_class{0x00};
    static constexpr Field<uint8_t> draw_type{0x20};
    // ROM references in the ROM copy, replaced by the blocks they name: the
    // block the draw set-up is handed, and the kind's own parameter record,
    // laid out as the kind reads it (a layer's parallax, a spawner's list, a
    // panel's grid, a door's hand-over).
    static constexpr Field<uint32_t> draw_setup_block{0x30}, kind_params{0x34};
    static constexpr Field<uint16_t> kind_id{0x3C};
    static constexpr Field<uint8_t> code_in_overlay{0x3E};
    static constexpr Field<uint32_t> overlay_base{0x40};  // 0 when the code is in the main segment
    static constexpr Field<uint32_t> entry{0x44};         // the kind's entry routine
    // The 72-byte type record its type's initialiser fills; the words below
    // are the ones its draw set-up and the kinds read.
    static constexpr ArrayField<uint8_t, 72> type_record{0x48};
    static constexpr Field<int16_t> type{0x48};
    static constexpr Field<uint32_t> descriptor{0x4C};  // kind descriptor data (its +4 is the ObjKindProfile)
    // A layer kind's type record from here is its layer holder.
    static constexpr Embedded<MapLayer> map_layer{0x4C};
    static constexpr Field<uint32_t> animation{0x54};
    // A streamed kind's two stream bytes, from its KindData.
    static constexpr Field<uint8_t> stream_byte_a{0x58}, stream_byte_b{0x59};
    static constexpr Field<uint32_t> type_data{0x6C};
    // Three more arguments of the draw set-up.
    static constexpr Field<int16_t> draw_setup_first{0x74};
    static constexpr Field<int16_t> draw_setup_second{0x76};
    static constexpr Field<int16_t> draw_setup_third{0x7C};
    // Draw set-up arguments: images (masks, panels, cell bytes), the image
    // record the display draws and the kind's image data (frame base, cell
    // properties).
    static constexpr Field<uint32_t> images{0x80};
    static constexpr Field<uint32_t> image_record{0x84};
    static constexpr Field<uint32_t> image_data{0x88};
    static constexpr Field<uint32_t> type_data_copy{0x90};  // KindTypeData::copied_word, for type 0
    static constexpr Field<uint8_t> kept{0x94};             // mirrors GameObject::kept of its object
};

// The record ObjKindDesc::type_data points to.
struct KindTypeData {
    static constexpr Field<uint32_t> copied_word{0x24};  // into ObjKindDesc::type_data_copy for type 0
};

// Game data: whether the kind's code is in an overlay, and then the
// overlay's OvlDesc, else the kind's entry address in the main segment.
struct ObjKindProfile {
    static constexpr Field<uint8_t> code_in_overlay{0x0};
    static constexpr uint32_t kOvlDesc = 0x4;     // 16 bytes, when code_in_overlay
    static constexpr Field<uint32_t> entry{0x4};  // otherwise
};

// Routine tables of game data, one word per kind type or draw type.
struct KindTables {
    static constexpr uint32_t kLoaders = 0x800A5AC0;       // (ObjKindDesc, kind id) -> the kind's code address
    static constexpr uint32_t kFinalisers = 0x800A6150;    // (type record)
    static constexpr uint32_t kInitialisers = 0x800A615C;  // (type record, kind id) -> nonzero on success
    static constexpr uint32_t kDrawSetUps = 0x800A618C;    // by draw type
};

// An 8-byte header in front of a block's data in the ROM.
struct SizedRomBlock {
    static constexpr uint32_t kHeaderSize = 8;
    static constexpr Field<uint32_t> size{0x0};
};

}  // namespace game
