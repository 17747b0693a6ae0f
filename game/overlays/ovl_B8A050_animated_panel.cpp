// The animated texture panel: a 14-vertex mesh drawn by its own routine
// with the kind's colour-indexed texture at the frame of its pose, turned a
// degree a frame about two axes while the pad's turning buttons are held.
#define GAME_SECTION_ROM 0xB8A050u
#define GAME_SECTION_RAM 0x80429DD0u
#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/mesh_panel.h"
#include "game/records/pad.h"
#include "gfx/display_list.h"
#include "overlays/kind_routines.h"

using namespace game;
using namespace game::kinds;
using Data = AnimatedPanelOverlay;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

constexpr float kFullTurn = 360.0f;

// One degree up or down, kept within 0 to under 360.
void turn(const Frame& f, uint32_t o, uint32_t axis, float by) {
    float a = f.get(o, GameObject::local_rot[axis]) + by;
    if (a >= kFullTurn) a -= kFullTurn;
    if (a < 0.0f) a += kFullTurn;
    f.set(o, GameObject::local_rot[axis], a);
}

}  // namespace

// animated_panel_entry: entry (offset 0): the init for every kind code.
GAME_FUNC(0x80429DD0, 0x10, animated_panel_entry) {
    Frame f(rdram, ctx);
    f.ret(address_of<animated_panel_init>());
}

// animated_panel_init(object): init. An object that cannot have its mesh goes.
GAME_FUNC(0x80429DE0, 0x7C, animated_panel_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::kind_desc, U32(f.call<resource_set_kind_desc>(f.get(o, GameObject::kind_code))));
    if (f.call<animated_panel_work_init>(o) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.set(o, GameObject::work_release, address_of<animated_panel_work_release>());
    init_table_kind(f, o, overlay_base() + Data::kGfxRecord);
    f.call<animated_panel_set_state>(o, 1u, 1u, 0u);
}

// animated_panel_mesh_free(block): frees the position table and the three buffers.
GAME_FUNC(0x80429E5C, 0x58, animated_panel_mesh_free) {
    Frame f(rdram, ctx);
    mesh_panel_free_contents(f, f.arg_u32(0));
}

// animated_panel_mesh_alloc(block): the position table and the three vertex buffers.
GAME_FUNC(0x80429EB4, 0xD8, animated_panel_mesh_alloc) {
    Frame f(rdram, ctx);
    mesh_panel_allocate(f, f.arg_u32(0), Data::kMesh, overlay_base());
}

// animated_panel_set_motion: animated_panel_set_motion(object, motion index).
GAME_FUNC(0x80429F8C, 0x5C, animated_panel_set_motion) {
    Frame f(rdram, ctx);
    set_table_motion(f, overlay_base() + Data::kMotions);
}

// animated_panel_start_entry(object): the state entry and the pose of its step.
GAME_FUNC(0x80429FE8, 0x78, animated_panel_start_entry) {
    Frame f(rdram, ctx);
    start_and_show_table_entry(f, overlay_base() + Data::kEntries);
}

// animated_panel_work_release(work): the release of the work record frees the mesh block
// it holds.
GAME_FUNC(0x8042A060, 0x30, animated_panel_work_release) {
    Frame f(rdram, ctx);
    mesh_panel_release<animated_panel_mesh_free>(f);
}

// animated_panel_draw_commands(list holder, block, texture, palette): the render state,
// the palette, the 32x32 8-bit texture and the mesh with the vertices of
// the buffer filled last.
GAME_FUNC(0x8042A090, 0x194, animated_panel_draw_commands) {
    Frame f(rdram, ctx);
    const uint32_t holder = f.arg_u32(0), block = f.arg_u32(1), texture = f.arg_u32(2), palette = f.arg_u32(3);
    f.call<render_state_entry_second_half>(holder, gfx::gbi::kTlutRgba16, 0u);
    f.call<palette_load_for_ci>(holder, gfx::gbi::kFmtCi, 1u, palette);
    gfx::DisplayList dl(rdram, holder);
    dl.put(0xFD500000u, texture);
    dl.put(0xF5500000u, 0x07014050u);
    dl.load_sync();
    dl.put(0xF3000000u, 0x071FF200u);
    dl.pipe_sync();
    dl.put(0xF5480800u, 0x00014050u);
    dl.put(0xF2000000u, 0x0007C07Cu);
    dl.put(gfx::gbi::set_geometry_mode(0x2000));
    dl.put(gfx::gbi::vtx(static_cast<uint32_t>(Data::kMesh.count), 0, f.get(block, MeshPanelBlock::last_filled)));
    dl.put(gfx::gbi::display_list(overlay_base() + Data::kMeshList));
    dl.store();
}

// animated_panel_draw(draw context, object): the draw routine.
GAME_FUNC(0x8042A224, 0xC8, animated_panel_draw) {
    Frame f(rdram, ctx);
    mesh_panel_draw<animated_panel_draw_commands>(f);
}

// animated_panel_fill_buffer(object): fills the next vertex buffer.
GAME_FUNC(0x8042A2EC, 0xF4, animated_panel_fill_buffer) {
    Frame f(rdram, ctx);
    mesh_panel_fill(f, f.get(f.get(f.arg_u32(0), GameObject::work), AnimatedPanelWork::block));
}

// animated_panel_work_init(object): the work record, the mesh block in it, the first
// buffer filled and the draw routine; 1, or 0 when memory ran out (what
// was had is given back).
GAME_FUNC(0x8042A3E0, 0x64, animated_panel_work_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (mesh_panel_make<animated_panel_mesh_alloc, animated_panel_mesh_free>(f, o, AnimatedPanelWork::kSize) == 0)
        return f.ret(0);
    f.call<animated_panel_fill_buffer>(o);
    f.set(f.get(o, GameObject::gfx), ObjGfx::draw_b, address_of<animated_panel_draw>());
    f.ret(1);
}

// animated_panel_state_show(object): fills the next vertex buffer.
GAME_FUNC(0x8042A444, 0x20, animated_panel_state_show) {
    Frame f(rdram, ctx);
    f.call<animated_panel_fill_buffer>(f.arg_u32(0));
}

// animated_panel_state_turn_by_pad(object): per frame, the vertices, then a degree of turn
// for each held button pair (the increasing button wins).
GAME_FUNC(0x8042A464, 0x140, animated_panel_state_turn_by_pad) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<animated_panel_fill_buffer>(o);
    const uint16_t buttons = f.get(f.get(GameGlobals::kAddress, GameGlobals::pad_state), PadState::buttons);
    if (buttons & Data::kTurnUp) {
        turn(f, o, 1, 1.0f);
    } else if (buttons & Data::kTurnDown) {
        turn(f, o, 1, -1.0f);
    }
    if (buttons & Data::kTiltUp) {
        turn(f, o, 0, 1.0f);
    } else if (buttons & Data::kTiltDown) {
        turn(f, o, 0, -1.0f);
    }
}

// animated_panel_set_state: animated_panel_set_state(object, mode, sub-state, motion index).
GAME_FUNC(0x8042A5A4, 0x6C, animated_panel_set_state) {
    Frame f(rdram, ctx);
    set_table_state<animated_panel_set_motion, animated_panel_start_entry>(f, overlay_base() + Data::kRoutines,
                                                                           Data::kRoutineRow);
}
