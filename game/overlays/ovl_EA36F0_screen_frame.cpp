// The screen frame: an object that does not move and draws a border round
// the screen of thirty quads kept in its work record, full-width strips
// across the top and bottom and columns of 64-wide tiles down the sides,
// in coordinates centred on the screen. Each group of quads takes its own
// frame of the kind's colour-indexed texture.
#define GAME_SECTION_ROM 0xEA36F0u
#define GAME_SECTION_RAM 0x807ABA50u
#include <algorithm>

#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list_set.h"
#include "game/records/screen_frame.h"
#include "gfx/display_list.h"
#include "overlays/kind_routines.h"
#include "overlays/object_helpers.h"

using namespace game;
using D = ScreenFrameOverlay;
using W = ScreenFrameWork;
namespace gbi = gfx::gbi;

GAME_OVERLAY_SECTION(D::kCodeSize);

namespace {

// The four template vertices at `templates` copied into the quad, placed
// at (x, y), (x + w, y), (x, y + h) and (x + w, y + h).
void write_quad(const Frame& f, uint32_t quad, uint32_t templates, int32_t x, int32_t y, int32_t w, int32_t h) {
    for (uint32_t i = 0; i < 4 * Vtx::kSize; i += 4) f.wr<uint32_t>(quad + i, f.rd<uint32_t>(templates + i));
    for (uint32_t v = 0; v < 4; v++) {
        const uint32_t at = quad + Vtx::kSize * v;
        f.set(at, Vtx::x, static_cast<int16_t>(x + ((v & 1) != 0 ? w : 0)));
        f.set(at, Vtx::y, static_cast<int16_t>(y + ((v & 2) != 0 ? h : 0)));
    }
}

void strip(const Frame& f, uint32_t w, uint32_t k, int32_t x, int32_t y, int32_t width) {
    f.call<screen_frame_write_strip>(W::quad(w, k), x, y, width, D::kQuadHeight, D::kStripTexelsS, D::kStripTexelsT);
}

void tile(const Frame& f, uint32_t w, uint32_t k, int32_t x, int32_t y, int32_t width) {
    f.call<screen_frame_write_tile>(W::quad(w, k), x, y, width, D::kQuadHeight);
}

// The kind's texture frame `frame` loaded as one block and described as
// the render tile.
void load_texture_frame(const Frame& f, uint32_t holder, uint32_t o, uint32_t frame) {
    const uint32_t width = U32(f.call<object_kind_value>(o, 0u)) & 0xFFF;
    const uint32_t height = U32(f.call<object_kind_value>(o, 1u)) & 0xFFF;
    const uint32_t image = f.get(f.get(o, GameObject::kind_desc), ObjKindDesc::images) + frame * width * height;
    const uint32_t w = std::max(width, 1u), h = std::max(height, 1u);
    gfx::DisplayList l(f.rdram, holder);
    l.put(gbi::set_texture_image(gbi::kFmtCi, gbi::kSiz16b, 1, image));
    l.put(gbi::set_tile(gbi::kFmtCi, gbi::kSiz16b, 0, 0, gbi::kTxLoadTile));
    l.load_sync();
    l.put(gbi::kLoadBlock, kinds::ribbon_load_block_word(width, height));
    l.pipe_sync();
    l.put(gbi::set_tile(gbi::kFmtCi, gbi::kSiz8b, (width + 7) / 8, 0, gbi::kTxRenderTile));
    l.put(gbi::set_tile_size(gbi::kTxRenderTile, 0, 0, (w - 1) << 2, (h - 1) << 2));
    l.store();
}

}  // namespace

// Entry: the one init, whatever the kind code.
GAME_FUNC(0x807ABA50, 0x28, screen_frame_entry) {
    Frame f(rdram, ctx);
    f.ret(address_of<screen_frame_init>());
}

// screen_frame_render_state(list holder): geometry off, one cycle with the
// palette, translucent surfaces, the texture modulated by the vertex
// colours, smooth shading, the texture on at full scale.
GAME_FUNC(0x807ABA78, 0x100, screen_frame_render_state) {
    Frame f(rdram, ctx);
    gfx::DisplayList l(f.rdram, f.arg_u32(0));
    l.put(gbi::clear_geometry_mode(gbi::kGeometryModeAll));
    l.pipe_sync();
    l.put(gbi::other_mode_h(gbi::kCycleType, 0));
    l.put(gbi::other_mode_h(gbi::kTextLut, gbi::kTlutRgba16));
    l.put(gbi::other_mode_l(gbi::kRenderMode, 0x00504240u));
    l.put(gbi::set_combine(0x121824u, 0xFF33FFFFu));
    l.put(gbi::set_geometry_mode(gbi::kShadeSmooth));
    l.put(gbi::texture(0x8000, 0x8000, 0, 0, 1));
    l.store();
}

// screen_frame_draw_quads(list holder, object): the palette and, group by
// group, the group's texture frame and its quads, two triangles each, their
// vertices loaded as many as the vertex buffer holds at a time.
GAME_FUNC(0x807ABB78, 0x408, screen_frame_draw_quads) {
    Frame f(rdram, ctx);
    const uint32_t holder = f.arg_u32(0), o = f.arg_u32(1);
    const uint32_t w = work_of(f, o);
    f.call<palette_load_for_ci>(holder, gbi::kFmtCi, 1u,
                                f.get(f.get(o, GameObject::kind_desc), ObjKindDesc::image_data));
    uint32_t k = 0;
    for (uint32_t g = 0; g < W::kGroups; g++) {
        // An end past the record's quads stops at its last.
        const auto end = static_cast<uint32_t>(std::clamp(f.get(w, W::group_ends[g]), 0, int32_t{W::kQuads}));
        load_texture_frame(f, holder, o, g);
        gfx::DisplayList l(f.rdram, holder);
        while (k < end) {
            const uint32_t n = std::min(end - k, D::kQuadsPerLoad);
            l.put(gbi::vtx(4 * n, 0, W::quad(w, k)));
            for (uint32_t q = 0; q < n; q++) {
                l.put(gbi::tri1(4 * q, 4 * q + 1, 4 * q + 2));
                l.put(gbi::tri1(4 * q + 2, 4 * q + 1, 4 * q + 3));
            }
            k += n;
        }
        l.store();
    }
}

// Draw (context, object): the render state and the quads, then a pipe sync.
GAME_FUNC(0x807ABF80, 0x60, screen_frame_draw) {
    Frame f(rdram, ctx);
    kinds::draw_set_up_and_body<screen_frame_render_state, screen_frame_draw_quads>(f);
}

// Does nothing.
GAME_FUNC(0x807ABFE0, 0x8, screen_frame_idle) {}

// screen_frame_write_tile(quad, x, y, w, h): a plain tile from its templates.
GAME_FUNC(0x807ABFE8, 0xD0, screen_frame_write_tile) {
    Frame f(rdram, ctx);
    write_quad(f, f.arg_u32(0), overlay_base() + D::kTileVertices, f.arg_s32(1), f.arg_s32(2), f.arg_s32(3),
               f.arg_s32(4));
}

// screen_frame_write_strip(quad, x, y, w, h, s, t): a textured strip whose
// corners map s x t texels.
GAME_FUNC(0x807AC0B8, 0xF0, screen_frame_write_strip) {
    Frame f(rdram, ctx);
    const uint32_t quad = f.arg_u32(0);
    const int32_t x = f.arg_s32(1), y = f.arg_s32(2), width = f.arg_s32(3), height = f.arg_s32(4);
    const auto s = static_cast<int16_t>(f.arg_s32(5) << D::kTextureShift);
    const auto t = static_cast<int16_t>(f.arg_s32(6) << D::kTextureShift);
    const uint32_t v = overlay_base() + D::kStripVertices;
    f.set(v, Vtx::t, t);
    f.set(v + Vtx::kSize, Vtx::s, s);
    f.set(v + Vtx::kSize, Vtx::t, t);
    f.set(v + 3 * Vtx::kSize, Vtx::s, s);
    write_quad(f, quad, v, x, y, width, height);
}

// screen_frame_build(object): the group ends and the thirty quads: five
// strips, the corner tiles, six rows of side tiles and five of mirrored
// ones between them, and the last strip.
GAME_FUNC(0x807AC1A8, 0x26C, screen_frame_build) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    for (uint32_t g = 0; g < W::kGroups; g++) f.set(w, W::group_ends[g], W::kGroupEnds[g]);
    strip(f, w, 0, D::kLeft, 256, D::kStripWidth);
    strip(f, w, 1, D::kRight, 288, -D::kStripWidth);
    strip(f, w, 2, D::kLeft, 320, D::kStripWidth);
    strip(f, w, 3, D::kLeft, -224, D::kStripWidth);
    strip(f, w, 4, D::kLeft, 224, D::kStripWidth);
    const int32_t right_tile = D::kLeft + 576;
    tile(f, w, 5, D::kLeft, 192, D::kTileWidth);
    tile(f, w, 6, right_tile, 192, D::kTileWidth);
    uint32_t k = 7;
    for (int32_t y = 160, i = 0; i < 6; i++, y -= 64) {
        tile(f, w, k++, D::kLeft, y, D::kTileWidth);
        tile(f, w, k++, right_tile, y, D::kTileWidth);
    }
    for (int32_t y = 128, i = 0; i < 5; i++, y -= 64) {
        tile(f, w, k++, D::kLeft + D::kTileWidth, y, -D::kTileWidth);
        tile(f, w, k++, D::kRight, y, -D::kTileWidth);
    }
    strip(f, w, 29, D::kLeft, -192, D::kStripWidth);
}

// screen_frame_set_up(object): full and shown, its display data, no motion,
// its work built; r2 = 0, the object destroyed, when there was no memory
// for the work (the console built into a null record).
GAME_FUNC(0x807AC414, 0x74, screen_frame_set_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + D::kGraphics);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(ObjectRun::change_flag, uint8_t{1});
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(o));
    const uint32_t w = kinds::make_work(f, o, W::kSize);
    if (w == 0) {
        f.call<object_destroy>(o);
        return f.ret(0);
    }
    f.set(w, W::spare, int16_t{0});
    f.call<screen_frame_build>(o);
    f.ret(1);
}

// Init: the set-up, mode 1 and the kind's own draw routine.
GAME_FUNC(0x807AC488, 0x44, screen_frame_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<screen_frame_set_up>(o) == 0) return;
    f.call<screen_frame_set_state>(o, uint32_t{D::kMode}, 0u);
    f.set(f.get(o, GameObject::gfx), ObjGfx::draw_b, address_of<screen_frame_draw>());
}

// (object, mode, sub-state): the routine of the sub-state's word.
GAME_FUNC(0x807AC4CC, 0x34, screen_frame_set_state) {
    Frame f(rdram, ctx);
    kinds::set_table_mode(f, overlay_base() + D::kStateTable, 0);
}
