// What the mesh drawers share: the image of an object's current frame,
// writing an F3DEX vertex, reading an RGBA colour kept as four bytes, and
// loading an 8-bit texture into TMEM as one
// block of 16-bit words before setting it up as the render tile.
#pragma once

#include <cstdint>

#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/meshes.h"
#include "game/records/object_kind_desc.h"
#include "gfx/display_list.h"
#include "zadove/translated.h"

namespace game::gfx {

// The current frame's image of an object whose kind keeps its frames one
// after another (w x h bytes each, the size from the kind's values 0 and 1).
struct FrameImage {
    uint32_t image;
    int32_t width, height;
};
inline FrameImage object_frame_image(uint8_t* rdram, zadove_context* ctx, uint32_t object) {
    const int32_t w = static_cast<int16_t>(game::call<object_kind_value>(rdram, ctx, object, 0));
    const int32_t h = static_cast<int32_t>(game::call<object_kind_value>(rdram, ctx, object, 1));
    const uint32_t frames = ObjKindDesc::images.get(rdram, GameObject::kind_desc.get(rdram, object));
    const int32_t frame = static_cast<int16_t>(GameObject::frame_id.get(rdram, object));
    return {frames + static_cast<uint32_t>(frame * w * h), w, h};
}

inline void put_vertex(uint8_t* rdram, uint32_t v, int16_t x, int16_t y, uint16_t flag, int16_t s, int16_t t,
                       uint32_t rgba) {
    Vtx::x.set(rdram, v, x);
    Vtx::y.set(rdram, v, y);
    Vtx::z.set(rdram, v, 0);
    Vtx::flag.set(rdram, v, flag);
    Vtx::s.set(rdram, v, s);
    Vtx::t.set(rdram, v, t);
    Vtx::rgba.set(rdram, v, rgba);
}

// Four colour bytes at any address (the records keep them unaligned).
inline uint32_t rgba_at(uint8_t* rdram, uint32_t at) {
    uint32_t c = 0;
    for (uint32_t i = 0; i < 4; i++) c = c << 8 | rd<uint8_t>(rdram, at + i);
    return c;
}

// The start of a palette-textured mesh: no geometry modes, one cycle with
// the palette on, then the mesh's render mode and combiner.
inline void begin_palette_mesh(DisplayList& dl, uint32_t render_mode, Command combine) {
    dl.put(gbi::clear_geometry_mode(gbi::kGeometryModeAll));
    dl.pipe_sync();
    dl.put(gbi::other_mode_h(gbi::kOtherModeHAll, 0x0000AC80));
    dl.other_mode_l(render_mode);
    dl.put(combine);
}

// LOADBLOCK's last 16-bit word for `texels` 8-bit texels; the microcode
// loads at most 2048 words.
inline uint32_t block_last_word(int32_t texels) {
    const int32_t last = ((texels + 1) >> 1) - 1;
    return static_cast<uint32_t>(last > 0x7FF ? 0x7FF : last);
}
// LOADBLOCK's line step for rows of `width` texels; a row narrower than one
// 64-bit word gets the step of one word instead of a division by zero.
inline uint32_t block_line_step(int32_t width) {
    int32_t words = width >> 3;
    if (words < 1) words = 1;
    return static_cast<uint32_t>((0x7FF + words) / words);
}

// The texture at `image` (rows of `width` 8-bit texels, `texels` in all)
// loaded through the load tile and set up as the render tile; the caller
// sets the tile size.
inline void load_block_texture(DisplayList& dl, uint32_t fmt, uint32_t image, int32_t width, int32_t texels) {
    dl.put(gbi::set_texture_image(fmt, gbi::kSiz16b, 1, image));
    dl.put(gbi::set_tile(fmt, gbi::kSiz16b, 0, 0, gbi::kTxLoadTile));
    dl.load_sync();
    dl.put(gbi::load_block(gbi::kTxLoadTile, 0, 0, block_last_word(texels), block_line_step(width)));
    dl.pipe_sync();
    dl.put(gbi::set_tile(fmt, gbi::kSiz8b, static_cast<uint32_t>((width + 7) >> 3), 0, gbi::kTxRenderTile));
}

}  // namespace game::gfx
