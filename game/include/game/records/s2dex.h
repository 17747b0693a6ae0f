// game/include/game/records/s2dex.h
// The records the S2DEX microcode reads (texture loads, sprites, matrices,
// backgrounds), and the state of the game's CPU emulation of the
// background commands.
#pragma once

#include "game/record.h"

namespace game {

// uObjTxtr. Its load-block form (type kTypeBlock) and its palette form
// (type kTypeTlut) share the layout: for a palette, tmem is the palette's
// TMEM start and tsize the entry count field.
struct UObjTxtr {
    static constexpr uint32_t kSize = 24;
    static constexpr uint32_t kTypeBlock = 0x00001033, kTypeTlut = 0x00000030;
    static constexpr uint32_t kTypeTile = 0x00FC1034;
    static constexpr Field<uint32_t> type{0x00}, image{0x04};
    static constexpr Field<uint16_t> tmem{0x08};   // in 64-bit words
    static constexpr Field<uint16_t> tsize{0x0A};  // size in 64-bit words minus 1
    static constexpr Field<uint16_t> tline{0x0C};  // 2047 / row words + 1
    static constexpr Field<uint16_t> sid{0x0E};
    static constexpr Field<uint32_t> flag{0x10}, mask{0x14};
    static constexpr uint16_t kPaletteTmem = 256;
};

// uObjSprite.
struct UObjSprite {
    static constexpr uint32_t kSize = 24;
    static constexpr Field<int16_t> x{0x00};         // S10.2
    static constexpr Field<uint16_t> scale_x{0x02};  // U5.10
    static constexpr Field<int16_t> image_w{0x04};   // S10.5
    static constexpr Field<int16_t> y{0x08};
    static constexpr Field<uint16_t> scale_y{0x0A};
    static constexpr Field<int16_t> image_h{0x0C};
    static constexpr Field<uint16_t> stride{0x10};  // image stride in 64-bit words
    static constexpr Field<uint16_t> tmem{0x12};
    static constexpr Field<uint8_t> format{0x14}, size{0x15}, palette{0x16}, flags{0x17};
    static constexpr uint16_t kScaleOne = 1024;
};

// uObjMtx: the full 2D matrix.
struct UObjMtx {
    static constexpr uint32_t kSize = 24;
    static constexpr Field<int32_t> a{0x00}, b{0x04}, c{0x08}, d{0x0C};       // S15.16
    static constexpr Field<int16_t> x{0x10}, y{0x12};                         // S10.2
    static constexpr Field<uint16_t> base_scale_x{0x14}, base_scale_y{0x16};  // U5.10
};

// uObjSubMtx: position and base scale only.
struct UObjSubMtx {
    static constexpr uint32_t kSize = 8;
    static constexpr Field<int16_t> x{0x0}, y{0x2};
    static constexpr Field<uint16_t> base_scale_x{0x4}, base_scale_y{0x6};
};

// uObjScaleBg; G_BG_COPY reads the same record in its copy form, which
// keeps the first 0x1C bytes and holds six TMEM values from +0x1C.
struct UObjScaleBg {
    static constexpr uint32_t kSize = 40;
    static constexpr Field<uint16_t> image_x{0x00};  // U10.5
    static constexpr Field<uint16_t> image_w{0x02};  // U10.2
    static constexpr Field<int16_t> frame_x{0x04};   // S10.2
    static constexpr Field<uint16_t> frame_w{0x06};
    static constexpr Field<uint16_t> image_y{0x08}, image_h{0x0A};
    static constexpr Field<int16_t> frame_y{0x0C};
    static constexpr Field<uint16_t> frame_h{0x0E};
    static constexpr Field<uint32_t> image_ptr{0x10};
    static constexpr Field<uint16_t> image_load{0x14};
    static constexpr uint16_t kLoadBlock = 0x0033;
    static constexpr Field<uint8_t> image_fmt{0x16}, image_siz{0x17};
    static constexpr Field<uint16_t> image_pal{0x18}, image_flip{0x1A};
    static constexpr uint16_t kFlipS = 1;
    // Scaled form.
    static constexpr Field<uint16_t> scale_w{0x1C}, scale_h{0x1E};  // U5.10
    static constexpr Field<int32_t> image_y_orig{0x20};             // S20.5
    // Copy form.
    static constexpr Field<uint16_t> tmem_w{0x1C};  // 64-bit words per loaded row
    static constexpr Field<uint16_t> tmem_h{0x1E};  // rows x 4
    static constexpr Field<uint16_t> tmem_load_sh{0x20}, tmem_load_th{0x22};
    static constexpr Field<uint16_t> tmem_size_w{0x24}, tmem_size{0x26};
};

// The load state of the background emulation (game data).
struct S2dEmuState {
    static constexpr uint32_t kAddress = 0x8010F100;
    static constexpr Field<uint32_t> timg{0x00};     // the SETTIMG word of every band
    static constexpr Field<uint32_t> tile{0x04};     // the SETTILE word of the load tile
    static constexpr Field<uint16_t> slice_w{0x08};  // TMEM slice width in 64-bit words
    static constexpr Field<uint16_t> stride{0x0A};   // image row stride in bytes
    static constexpr Field<int16_t> split{0x0C};     // 0 or 1
    static constexpr Field<uint16_t> column{0x0E};   // byte offset of the first column
    static constexpr Field<uint32_t> top{0x10};      // the image's first line
    static constexpr Field<int16_t> height{0x14};    // in lines
};

// The background emulation's scissor (each value x 4, each in its own
// word) and slice tables (game data).
struct S2dEmu {
    static constexpr Global<uint16_t> scissor_ulx{0x800AABB0}, scissor_uly{0x800AABB4}, scissor_lrx{0x800AABB8},
        scissor_lry{0x800AABBC};
    static constexpr Global<uint8_t> scissor_flag{0x800AABC0};
    static constexpr GlobalArray<uint16_t, 8> tmem_room{0x800AABC4};  // T[format]
    static constexpr GlobalArray<uint16_t, 4> slice_add{0x800AABD0};  // A[size]
    static constexpr GlobalArray<uint16_t, 4> slice_div{0x800AABD8};  // D[size]
};

}  // namespace game
