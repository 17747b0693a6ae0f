// A stationary object drawn as a textured mesh: animation A five times,
// then animation B once, and over again, for as long as it lives.
#define GAME_SECTION_ROM 0xC2F110u
#define GAME_SECTION_RAM 0x804D8CD0u
#include "game/function.h"
#include "game/records/cycling_mesh.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "overlays/kind_routines.h"

using game::CyclingMeshOverlay;
using game::CyclingMeshWork;
using game::GameObject;
using game::GfxBuffer;
using game::ObjGfx;
using game::ObjKindDesc;
using game::SpriteMesh;

GAME_OVERLAY_SECTION(CyclingMeshOverlay::kCodeSize);

namespace {

// The frame of the running animation its counter names.
void show_frame(const game::Frame& f, uint32_t w) {
    f.set(w, SpriteMesh::key,
          f.get(w, CyclingMeshWork::first_frame) +
              CyclingMeshOverlay::kFrameRecordSize * static_cast<uint32_t>(f.get(w, CyclingMeshWork::counter)));
}

void start_animation(const game::Frame& f, uint32_t w, uint32_t frames) {
    f.set(w, CyclingMeshWork::counter, 0);
    f.set(w, CyclingMeshWork::first_frame, overlay_base() + frames);
    f.set(w, SpriteMesh::key, overlay_base() + frames);
}

}  // namespace

// Entry: the one init, whatever the kind.
GAME_FUNC(0x804D8CD0, 0x10, cycling_mesh_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<cycling_mesh_init>());
}

// Init: without its work and mesh blocks the object goes at once.
GAME_FUNC(0x804D8CE0, 0x88, cycling_mesh_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<cycling_mesh_work_alloc>(o) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.call<cycling_mesh_work_init>(o);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(o, GameObject::hidden, 0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + CyclingMeshOverlay::kGraphics);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    f.call<cycling_mesh_set_state>(o, 1, CyclingMeshOverlay::kStateA, 0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::draw_b, game::address_of<cycling_mesh_draw>());
}

// cycling_mesh_work_release: work release (work): the vertex and offset blocks, those that exist.
GAME_FUNC(0x804D8D68, 0x30, cycling_mesh_work_release) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    f.call<heap_release>(f.get(w, SpriteMesh::vertices));
    f.call<heap_release>(f.get(w, SpriteMesh::band_offsets));
}

// cycling_mesh_work_alloc: the work and its two heap blocks; r2 = 1 when all were had. A block not
// had is left 0 for the release.
GAME_FUNC(0x804D8D98, 0x9C, cycling_mesh_work_alloc) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto w = static_cast<uint32_t>(f.call<object_work_alloc>(o, CyclingMeshOverlay::kWorkSize));
    f.set(o, GameObject::work, w);
    if (w == 0) return f.ret(0);
    f.set(o, GameObject::work_release, game::address_of<cycling_mesh_work_release>());
    f.set(w, SpriteMesh::triangles, CyclingMeshOverlay::kTriangles);
    const auto vertices = static_cast<uint32_t>(f.call<heap_alloc>(CyclingMeshOverlay::kVertexBytes));
    f.set(w, SpriteMesh::vertices, vertices);
    if (vertices == 0) {
        f.set(w, SpriteMesh::band_offsets, 0u);
        return f.ret(0);
    }
    f.set(w, CyclingMeshWork::offset_count, CyclingMeshOverlay::kOffsetCount);
    const auto offsets = static_cast<uint32_t>(f.call<heap_alloc>(2u * CyclingMeshOverlay::kOffsetCount));
    f.set(w, SpriteMesh::band_offsets, offsets);
    f.ret(offsets != 0 ? 1 : 0);
}

// Fills the work: five loops of A ahead, the texture's size and offsets.
GAME_FUNC(0x804D8E34, 0x74, cycling_mesh_work_init) {
    Frame f(rdram, ctx);
    const uint32_t w = f.get(f.arg_u32(0), GameObject::work);
    f.set(w, CyclingMeshWork::loops_left, CyclingMeshOverlay::kLoopsA);
    f.set(w, SpriteMesh::band_w, CyclingMeshOverlay::kTextureWidth);
    f.set(w, SpriteMesh::band_h, CyclingMeshOverlay::kTextureRows);
    const uint32_t offsets = f.get(w, SpriteMesh::band_offsets);
    for (uint32_t i = 0; i < CyclingMeshOverlay::kOffsetCount; i++)
        f.wr<uint16_t>(offsets + 2 * i, f.rd<uint16_t>(overlay_base() + CyclingMeshOverlay::kTextureOffsets + 2 * i));
    f.call<cycling_mesh_start_animation_a>(w);
}

// cycling_mesh_start_entry: the state's step entry; the pose of its step only when it has a start.
GAME_FUNC(0x804D8EA8, 0x78, cycling_mesh_start_entry) {
    Frame f(rdram, ctx);
    if (game::kinds::start_table_entry(f, overlay_base() + CyclingMeshOverlay::kPoseTables))
        game::kinds::show_step_pose(f, f.arg_u32(0));
}

// cycling_mesh_draw: draw hook (draw context, object): the mesh with the pose's texture frame.
GAME_FUNC(0x804D8F20, 0xA4, cycling_mesh_draw) {
    Frame f(rdram, ctx);
    const uint32_t dc = f.arg_u32(0), o = f.arg_u32(1);
    const uint32_t w = static_cast<uint32_t>(f.call<object_kind_value>(o, 0u)) & 0xFF;
    const auto h = static_cast<uint32_t>(f.call<object_kind_value>(o, 1u));
    const uint32_t kind = f.get(o, GameObject::kind_desc);
    const uint32_t texture = f.get(kind, ObjKindDesc::images) + (f.get(o, GameObject::frame_id) & 0xFFu) * (w * h);
    ZadoveStackFrame locals(f.ctx, 8);
    const uint32_t holder = locals.addr(0);
    f.wr<uint32_t>(holder, f.get(dc, GfxBuffer::cursor));
    f.call<sprite_mesh_draw_ci8>(holder, texture, f.get(kind, ObjKindDesc::image_data), f.get(o, GameObject::work));
    f.set(dc, GfxBuffer::cursor, f.rd<uint32_t>(holder));
}

GAME_FUNC(0x804D8FC4, 0x18, cycling_mesh_start_animation_a) {
    Frame f(rdram, ctx);
    start_animation(f, f.arg_u32(0), CyclingMeshOverlay::kFramesA);
}

GAME_FUNC(0x804D8FDC, 0x18, cycling_mesh_start_animation_b) {
    Frame f(rdram, ctx);
    start_animation(f, f.arg_u32(0), CyclingMeshOverlay::kFramesB);
}

// State 1: animation A; the end of a loop keeps its last frame one more
// frame, the fifth end starts B.
GAME_FUNC(0x804D8FF4, 0x94, cycling_mesh_state_animation_a) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.get(o, GameObject::work);
    const int32_t counter = f.get(w, CyclingMeshWork::counter) + 1;
    f.set(w, CyclingMeshWork::counter, counter);
    if (counter < CyclingMeshOverlay::kFrameCountA) return show_frame(f, w);
    int32_t loops = f.get(w, CyclingMeshWork::loops_left);
    if (loops > 0) f.set(w, CyclingMeshWork::loops_left, --loops);
    if (loops != 0) {
        f.set(w, CyclingMeshWork::counter, 0);
        return;
    }
    f.call<cycling_mesh_start_animation_b>(w);
    f.call<cycling_mesh_set_state>(o, 1, CyclingMeshOverlay::kStateB, f.get(o, GameObject::pose));
}

// State 2: animation B once, then A again with five loops.
GAME_FUNC(0x804D9088, 0x80, cycling_mesh_state_animation_b) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.get(o, GameObject::work);
    const int32_t counter = f.get(w, CyclingMeshWork::counter) + 1;
    f.set(w, CyclingMeshWork::counter, counter);
    if (counter < CyclingMeshOverlay::kFrameCountB) return show_frame(f, w);
    f.call<cycling_mesh_start_animation_a>(w);
    f.set(w, CyclingMeshWork::loops_left, CyclingMeshOverlay::kLoopsA);
    f.call<cycling_mesh_set_state>(o, 1, CyclingMeshOverlay::kStateA, f.get(o, GameObject::pose));
}

// cycling_mesh_set_state: set mode (object, mode, state, facing): the routine and the state's entry.
GAME_FUNC(0x804D9108, 0x68, cycling_mesh_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_table_state_and_entry<cycling_mesh_start_entry>(
        f, overlay_base() + CyclingMeshOverlay::kStateTable, CyclingMeshOverlay::kStateRow);
}
