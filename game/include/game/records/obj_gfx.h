// game/include/game/records/obj_gfx.h
// ObjGfx, an object's display record (GameObject +0x16C): frame flags,
// blend mode and colours, culling, the draw-type slot and the words each
// draw type fills its draw record from. Layer objects (draw type 5) have a
// longer record of their own, LayerGfx (layer_canvas.h), with this prefix.
#pragma once

#include "game/record.h"

namespace game {

struct ObjGfx {
    static constexpr uint32_t kSize = 0x48;  // up to the last word a draw type reads
    // Frame-flags word table: word i belongs to frame i.
    static constexpr Field<uint32_t> frame_flags{0x00};
    static constexpr uint32_t kMirrorX = 1, kMirrorY = 2;
    static constexpr ArrayField<uint8_t, 3> base_colour{0x04};  // R, G, B
    // Raised when the palette (display) selector changes; the same byte as
    // base_colour[0], which the kinds that select palettes do not use.
    static constexpr Field<uint8_t> palette_changed{0x04};
    static constexpr Field<uint32_t> palette{0x08};             // also the display selector
    static constexpr Field<uint8_t> mode{0x0C};                 // blend mode index; 0 = no second colour
    static constexpr ArrayField<uint8_t, 4> prim_colour{0x0D};  // R, G, B, A
    static constexpr ArrayField<uint8_t, 4> env_colour{0x11};
    static constexpr ArrayField<float, 2> adjust_factors{0x18};
    static constexpr Field<uint32_t> adjust{0x20};     // one-shot adjustment routine, 0 = none
    static constexpr Field<uint8_t> field_pair{0x24};  // two 4-bit fields; the scaled starts set both to 1
    static constexpr Field<uint8_t> culled{0x25};
    static constexpr Field<int16_t> cull_w{0x26}, cull_h{0x28};  // half width and height
    static constexpr Field<int32_t> slot{0x2C};                  // draw-type record index, -1 = none
    // Words of the draw types: type 1 image, +0x44 its extra word; types 4
    // and 6 routine or list, and its argument; type 3 built-at address, then
    // the model list. The player's +0x38 is its own display-list buffer.
    static constexpr Field<uint32_t> draw_a{0x30}, draw_b{0x34}, draw_c{0x38}, extra{0x44};
    // Type 2: the call node's flags, the first byte of draw_a.
    static constexpr Field<uint8_t> node_flags{0x30};
    // A double-buffered sprite display: the byte that selects the buffer
    // drawn now (it changes every frame) and the two buffers.
    static constexpr Field<uint8_t> buffer_select{0x34};
    static constexpr ArrayField<uint32_t, 2> buffers{0x38};
    // A tiled sprite's two tables of SpriteTile entries (the first is draw_c).
    static constexpr ArrayField<uint32_t, 2> tile_tables{0x38};
};

}  // namespace game
