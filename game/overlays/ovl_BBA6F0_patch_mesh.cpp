// The patch mesh renderer: it keeps up to 50 patches of 3 x 3 vertices that
// other code writes through its work record, follows the object named by
// the shared follow record, and draws every patch flagged for drawing.
#define GAME_SECTION_ROM 0xBBA6F0u
#define GAME_SECTION_RAM 0x8045A490u
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/patch_mesh.h"
#include "gfx/display_list.h"
#include "overlays/kind_routines.h"

using game::GameObject;
using game::ObjGfx;
using game::PatchMeshOverlay;
using game::PatchMeshWork;
namespace gbi = game::gfx::gbi;

GAME_OVERLAY_SECTION(PatchMeshOverlay::kCodeSize);

// First routine: the overlay's first routine is the kind's init.
GAME_FUNC(0x8045A490, 0x20, patch_mesh_entry) {
    Frame f(rdram, ctx);
    f.call<patch_mesh_init>(f.arg_u32(0));
}

// patch_mesh_render_state(cursor holder): the render state of the patches.
GAME_FUNC(0x8045A4B0, 0xFC, patch_mesh_render_state) {
    Frame f(rdram, ctx);
    game::gfx::DisplayList l(f.rdram, f.arg_u32(0));
    l.put(gbi::clear_geometry_mode(0x001F3205));
    l.pipe_sync();
    l.put(gbi::other_mode_h(gbi::kOtherModeHAll, 0x00002C80));
    l.other_mode_l(0x00504240);
    l.put(gbi::set_combine(0xFFFFFF, 0xFFFE793C));
    l.put(gbi::set_geometry_mode(0x00000204));
    l.put(gbi::texture(0x8000, 0x8000, 0, 0, 0));
    l.store();
}

// patch_mesh_draw_patches(cursor holder, object): each flagged patch as eight triangles
// over its 3 x 3 vertices.
GAME_FUNC(0x8045A5AC, 0x19C, patch_mesh_draw_patches) {
    Frame f(rdram, ctx);
    const uint32_t w = f.get(f.arg_u32(1), GameObject::work);
    const uint32_t vertices = f.get(w, PatchMeshWork::vertices), flags = f.get(w, PatchMeshWork::flags);
    static constexpr uint8_t kTriangles[8][3] = {{0, 1, 4}, {0, 4, 3}, {1, 2, 4}, {2, 5, 4},
                                                 {3, 4, 6}, {4, 7, 6}, {4, 5, 8}, {4, 8, 7}};
    game::gfx::DisplayList l(f.rdram, f.arg_u32(0));
    for (uint32_t i = 0; i < PatchMeshWork::kPatches; i++) {
        if ((f.rd<uint16_t>(flags + 2 * i) & PatchMeshWork::kFlagDraw) == 0) continue;
        l.put(gbi::vtx(PatchMeshWork::kPatchVertices, 0, vertices + PatchMeshWork::kPatchSize * i));
        for (const auto& t : kTriangles) l.put(gbi::tri1(t[0], t[1], t[2]));
    }
    l.store();
}

// patch_mesh_draw(display-list record, object): the draw hook.
GAME_FUNC(0x8045A748, 0x60, patch_mesh_draw) {
    Frame f(rdram, ctx);
    const uint32_t holder = game::GfxBuffer::cursor.at(f.arg_u32(0));
    f.call<patch_mesh_render_state>(holder);
    f.call<patch_mesh_draw_patches>(holder, f.arg_u32(1));
}

// patch_mesh_follow(object): to the followed object's position and angle, when
// there is one.
GAME_FUNC(0x8045A7A8, 0x38, patch_mesh_follow) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t p = f.rd<uint32_t>(f.get(PatchMeshOverlay::followed_record) + PatchMeshOverlay::kFollowedObject);
    if (p == 0) return;
    const uint32_t pw = f.get(p, GameObject::work);
    f.set(o, GameObject::local_pos[0], f.rd<float>(pw + PatchMeshOverlay::kFollowedX));
    f.set(o, GameObject::local_pos[1], f.rd<float>(pw + PatchMeshOverlay::kFollowedY));
    f.set(o, GameObject::local_rot[2], f.get(p, GameObject::local_rot[2]));
}

// patch_mesh_frame(object): the per-frame routine.
GAME_FUNC(0x8045A7E0, 0x20, patch_mesh_frame) {
    Frame f(rdram, ctx);
    f.call<patch_mesh_follow>(f.arg_u32(0));
}

// patch_mesh_work_release(work): the work release; frees both buffers. The
// object core hands a release routine the work record, not its object.
GAME_FUNC(0x8045A800, 0x30, patch_mesh_work_release) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    f.call<heap_release>(f.get(w, PatchMeshWork::vertices));
    f.call<heap_release>(f.get(w, PatchMeshWork::flags));
}

// patch_mesh_init(object): init. Without its work or either buffer the mesh
// has nowhere to keep its patches, so it is destroyed (the work release
// frees the buffer it did get).
GAME_FUNC(0x8045A830, 0x114, patch_mesh_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::fullness, 0);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::kind_word, 0);
    f.call<patch_mesh_set_state>(o, 1, 0);
    f.set(o, GameObject::motion_routine, 0);
    f.set(game::ObjectRun::change_flag, 1);
    const uint32_t gfx = f.get(o, GameObject::gfx);
    f.set(gfx, ObjGfx::draw_b, game::address_of<patch_mesh_draw>());
    f.set(gfx, ObjGfx::frame_flags, overlay_base() + PatchMeshOverlay::kGfxRecord);
    const uint32_t w = U32(f.call<object_work_alloc>(o, PatchMeshWork::kSize));
    f.set(o, GameObject::work, w);
    if (w == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.set(o, GameObject::work_release, game::address_of<patch_mesh_work_release>());
    const uint32_t vertices = U32(f.call<heap_alloc>(PatchMeshWork::kVerticesSize));
    f.set(w, PatchMeshWork::vertices, vertices);
    const uint32_t flags = U32(f.call<heap_alloc>(PatchMeshWork::kFlagsSize));
    f.set(w, PatchMeshWork::flags, flags);
    if (vertices == 0 || flags == 0) {
        f.call<object_destroy>(o);
        return;
    }
    for (uint32_t i = 0; i < PatchMeshWork::kPatches; i++) f.wr<uint16_t>(flags + 2 * i, 0);
    f.set(w, PatchMeshWork::spare_a, 0);
    f.set(w, PatchMeshWork::spare_b, 0);
    for (uint32_t k = 0; k < 3; k++) f.set(o, GameObject::local_scale[k], 1.0f);
}

// patch_mesh_set_state(object, mode, sub-state): the per-frame routine of the pair.
GAME_FUNC(0x8045A944, 0x3C, patch_mesh_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_table_state(f, overlay_base() + PatchMeshOverlay::kRoutines);
}
