// The fading panel: a 22-vertex mesh drawn by its own routine, built like
// the animated texture panel, whose positions blend between two key shapes
// by a fade level that its fade states move between 0.0 and 1.0.
#define GAME_SECTION_ROM 0xB86890u
#define GAME_SECTION_RAM 0x80426600u
#include <bit>

#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/mesh_panel.h"
#include "gfx/display_list.h"
#include "overlays/kind_routines.h"

using namespace game;
using namespace game::kinds;
using Data = FadingPanelOverlay;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

// The vertices the two display lists draw: 0-9, then 8-21.
constexpr uint32_t kHeadVertices = 10, kTailFirst = 8, kTailVertices = 14;

uint32_t block_of(const Frame& f, uint32_t o) { return f.get(f.get(o, GameObject::work), FadingPanelWork::block); }

// A fade step: the shape update, then the level moved by the step at
// `step`; at the end of its way the fade stops there and state (1, 1)
// follows.
void fade(const Frame& f, uint32_t step, float sign) {
    const uint32_t o = f.arg_u32(0);
    f.call<fading_panel_update_shape>(o);
    const uint32_t w = f.get(o, GameObject::work);
    const float level = f.get(w, FadingPanelWork::fade) + sign * f.rd<float>(overlay_base() + step);
    f.set(w, FadingPanelWork::fade, level);
    const float end = sign > 0.0f ? 1.0f : 0.0f;
    if (sign > 0.0f ? level >= end : level <= end) {
        f.set(w, FadingPanelWork::fade, end);
        f.call<fading_panel_set_state>(o, 1u, 1u, 0u);
    }
}

}  // namespace

// fading_panel_entry: entry (offset 0): the init for every kind code.
GAME_FUNC(0x80426600, 0x10, fading_panel_entry) {
    Frame f(rdram, ctx);
    f.ret(address_of<fading_panel_init>());
}

// fading_panel_init(object): init. An object that cannot have its mesh goes.
GAME_FUNC(0x80426610, 0x7C, fading_panel_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::kind_desc, U32(f.call<resource_set_kind_desc>(f.get(o, GameObject::kind_code))));
    if (f.call<fading_panel_work_init>(o) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.set(o, GameObject::work_release, address_of<fading_panel_work_release>());
    init_table_kind(f, o, overlay_base() + Data::kGfxRecord);
    f.call<fading_panel_set_state>(o, 1u, 1u, 0u);
}

// fading_panel_blend_shapes(out, from, to, t as f32 bits, count): out[i] = from[i] +
// (to[i] - from[i]) x t, truncated, for count s16 values.
GAME_FUNC(0x8042668C, 0x324, fading_panel_blend_shapes) {
    Frame f(rdram, ctx);
    const uint32_t out = f.arg_u32(0), from = f.arg_u32(1), to = f.arg_u32(2);
    const float t = f.arg_word_f(3);
    const int32_t count = f.arg_s32(4);
    for (uint32_t i = 0; static_cast<int32_t>(i) < count; i++) {
        const int32_t a = f.rd<int16_t>(from + 2 * i), b = f.rd<int16_t>(to + 2 * i);
        const auto v = static_cast<int32_t>(static_cast<float>(a) + static_cast<float>(b - a) * t);
        f.wr<int16_t>(out + 2 * i, static_cast<int16_t>(v));
    }
}

// fading_panel_mesh_free(block): frees the position table and the three buffers.
GAME_FUNC(0x804269B0, 0x58, fading_panel_mesh_free) {
    Frame f(rdram, ctx);
    mesh_panel_free_contents(f, f.arg_u32(0));
}

// fading_panel_mesh_alloc(block): the position table and the three vertex buffers.
GAME_FUNC(0x80426A08, 0xD8, fading_panel_mesh_alloc) {
    Frame f(rdram, ctx);
    mesh_panel_allocate(f, f.arg_u32(0), Data::kMesh, overlay_base());
}

// fading_panel_set_motion: fading_panel_set_motion(object, motion index).
GAME_FUNC(0x80426AE0, 0x5C, fading_panel_set_motion) {
    Frame f(rdram, ctx);
    set_table_motion(f, overlay_base() + Data::kMotions);
}

// fading_panel_start_entry(object): the state entry and the pose of its step.
GAME_FUNC(0x80426B3C, 0x78, fading_panel_start_entry) {
    Frame f(rdram, ctx);
    start_and_show_table_entry(f, overlay_base() + Data::kEntries);
}

// fading_panel_work_release(work): the release of the work record frees the mesh block
// it holds.
GAME_FUNC(0x80426BB4, 0x30, fading_panel_work_release) {
    Frame f(rdram, ctx);
    mesh_panel_release<fading_panel_mesh_free>(f);
}

// fading_panel_draw_commands(list holder, block, texture, palette): the render state,
// the palette, the 48x42 8-bit texture and the mesh in two lists, each
// after the vertices it draws.
GAME_FUNC(0x80426BE4, 0x1A8, fading_panel_draw_commands) {
    Frame f(rdram, ctx);
    const uint32_t holder = f.arg_u32(0), block = f.arg_u32(1), texture = f.arg_u32(2), palette = f.arg_u32(3);
    f.call<render_state_entry_second_half>(holder, gfx::gbi::kTlutRgba16, 0u);
    f.call<palette_load_for_ci>(holder, gfx::gbi::kFmtCi, 1u, palette);
    const uint32_t vertices = f.get(block, MeshPanelBlock::last_filled);
    gfx::DisplayList dl(rdram, holder);
    dl.put(0xFD500000u, texture);
    dl.put(0xF5500000u, 0x07000000u);
    dl.load_sync();
    dl.put(0xF3000000u, 0x073EF156u);
    dl.pipe_sync();
    dl.put(0xF5480C00u, 0x00000000u);
    dl.put(0xF2000000u, 0x000BC0A4u);
    dl.put(gfx::gbi::vtx(kHeadVertices, 0, vertices));
    dl.put(gfx::gbi::display_list(overlay_base() + Data::kHeadList));
    dl.put(gfx::gbi::vtx(kTailVertices, 0, vertices + MeshPanelVertex::kSize * kTailFirst));
    dl.put(gfx::gbi::display_list(overlay_base() + Data::kTailList));
    dl.store();
}

// fading_panel_draw(draw context, object): the draw routine. It moves the
// buffer index on once more, so that with one fill and one draw a frame
// the buffer just drawn is never the next one filled.
GAME_FUNC(0x80426D8C, 0xC8, fading_panel_draw) {
    Frame f(rdram, ctx);
    mesh_panel_advance(f, mesh_panel_draw<fading_panel_draw_commands>(f));
}

// fading_panel_fill_buffer(object): fills the next vertex buffer.
GAME_FUNC(0x80426E54, 0xCC, fading_panel_fill_buffer) {
    Frame f(rdram, ctx);
    mesh_panel_fill(f, block_of(f, f.arg_u32(0)));
}

// fading_panel_work_init(object): the work record (fade 0.0, scales 1.0), the mesh
// block in it, the first buffer filled and the draw routine; 1, or 0 when
// memory ran out (what was had is given back).
GAME_FUNC(0x80426F20, 0xAC, fading_panel_work_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = mesh_panel_make<fading_panel_mesh_alloc, fading_panel_mesh_free>(f, o, FadingPanelWork::kSize);
    if (w == 0) return f.ret(0);
    f.set(w, FadingPanelWork::fade, 0.0f);
    for (uint32_t i = 0; i < FadingPanelWork::kScales; i++) f.set(w, FadingPanelWork::scales[i], 1.0f);
    f.call<fading_panel_fill_buffer>(o);
    f.set(f.get(o, GameObject::gfx), ObjGfx::draw_b, address_of<fading_panel_draw>());
    f.ret(1);
}

// fading_panel_update_shape(object): per frame, the vertices, then the positions
// blended between the key shapes by the fade level.
GAME_FUNC(0x80426FCC, 0x50, fading_panel_update_shape) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<fading_panel_fill_buffer>(o);
    const uint32_t w = f.get(o, GameObject::work), block = f.get(w, FadingPanelWork::block);
    f.call<fading_panel_blend_shapes>(
        f.get(block, MeshPanelBlock::positions), overlay_base() + Data::kShapeFrom, overlay_base() + Data::kShapeTo,
        std::bit_cast<uint32_t>(f.get(w, FadingPanelWork::fade)), U32(f.get(block, MeshPanelBlock::position_count)));
}

// fading_panel_state_rest(object): the resting state's per-frame routine.
GAME_FUNC(0x8042701C, 0x20, fading_panel_state_rest) {
    Frame f(rdram, ctx);
    f.call<fading_panel_update_shape>(f.arg_u32(0));
}

// fading_panel_state_fade_in(object): fades in.
GAME_FUNC(0x8042703C, 0x70, fading_panel_state_fade_in) {
    Frame f(rdram, ctx);
    fade(f, Data::kFadeInStep, 1.0f);
}

// fading_panel_state_fade_out(object): fades out.
GAME_FUNC(0x804270AC, 0x6C, fading_panel_state_fade_out) {
    Frame f(rdram, ctx);
    fade(f, Data::kFadeOutStep, -1.0f);
}

// fading_panel_set_state: fading_panel_set_state(object, mode, sub-state, motion index).
GAME_FUNC(0x80427118, 0x6C, fading_panel_set_state) {
    Frame f(rdram, ctx);
    set_table_state<fading_panel_set_motion, fading_panel_start_entry>(f, overlay_base() + Data::kRoutines,
                                                                       Data::kRoutineRow);
}
