// A scenery mesh of twelve vertex-shaded, translucent vertices kept on the
// horizontal centre of the view; it has no probes, motion, sound or
// children.
#define GAME_SECTION_ROM 0xCAC000u
#define GAME_SECTION_RAM 0x80566060u
#include "game/function.h"
#include "game/records/camera.h"
#include "game/records/centred_mesh.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "gfx/display_list.h"
#include "overlays/kind_routines.h"

using namespace game;
using Data = CentredMeshOverlay;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

// The mesh's eight triangles: vertex slots times 2, one a byte.
constexpr uint32_t kTriangles[8] = {0x00000204, 0x00020A04, 0x0004060C, 0x00060E0C,
                                    0x00080A10, 0x000A1210, 0x000C1214, 0x00121614};

}  // namespace

// centred_mesh_entry: the one init, whatever the kind.
GAME_FUNC(0x80566060, 0x28, centred_mesh_entry) {
    Frame f(rdram, ctx);
    f.ret(address_of<centred_mesh_init>());
}

// centred_mesh_render_state: (list holder): untextured and translucent, the
// colours from the vertices, no depth.
GAME_FUNC(0x80566088, 0xFC, centred_mesh_render_state) {
    Frame f(rdram, ctx);
    game::kinds::put_shaded_strip_state(rdram, f.arg_u32(0), {.render_mode = 0x00504240u});
}

// centred_mesh_triangles: (list holder): the twelve vertices and the eight
// triangles.
GAME_FUNC(0x80566184, 0x10C, centred_mesh_triangles) {
    Frame f(rdram, ctx);
    gfx::DisplayList l(rdram, f.arg_u32(0));
    l.put(0x040030BFu, overlay_base() + Data::kVertices);
    for (uint32_t t : kTriangles) l.put(0xBF000000u, t);
    l.store();
}

// centred_mesh_draw: (draw pass, object): the render state and the mesh,
// then a pipe sync.
GAME_FUNC(0x80566290, 0x60, centred_mesh_draw) {
    Frame f(rdram, ctx);
    kinds::draw_with_pipe_sync(f, [&](uint32_t holder) {
        f.call<centred_mesh_render_state>(holder);
        f.call<centred_mesh_triangles>(holder);
    });
}

// centred_mesh_state_still: nothing to do.
GAME_FUNC(0x805662F0, 0x8, centred_mesh_state_still) {}

// centred_mesh_state_centre: x on the centre of the view.
GAME_FUNC(0x805662F8, 0x28, centred_mesh_state_centre) {
    Frame f(rdram, ctx);
    const uint32_t cam = f.get(GameGlobals::kAddress, GameGlobals::camera);
    f.set(f.arg_u32(0), GameObject::local_pos[0],
          (f.get(cam, CameraRecord::top_left[0]) + f.get(cam, CameraRecord::top_right[0])) * 0.5f);
}

// centred_mesh_init_done: the init's last step, empty.
GAME_FUNC(0x80566320, 0x8, centred_mesh_init_done) {}

// centred_mesh_init: the draw flags, no motion, mode 1 sub-state 1, shown
// with its draw routine, and its small work block.
GAME_FUNC(0x80566328, 0x78, centred_mesh_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t g = f.get(o, GameObject::gfx);
    f.set(g, ObjGfx::frame_flags, overlay_base() + Data::kDrawFlags);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(ObjectRun::change_flag, 1);
    f.call<centred_mesh_set_state>(o, static_cast<uint32_t>(Data::kMode), static_cast<uint32_t>(Data::kSubState));
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(g, ObjGfx::draw_b, address_of<centred_mesh_draw>());
    f.set(o, GameObject::work, U32(f.call<object_work_alloc>(o, Data::kWorkSize)));
    f.call<centred_mesh_init_done>(o);
}

// centred_mesh_set_state: (object, mode, sub-state): the state table's
// routine; speeds with no target made 0.
GAME_FUNC(0x805663A0, 0x60, centred_mesh_set_state) {
    Frame f(rdram, ctx);
    kinds::set_table_mode(f, overlay_base() + Data::kStateTable, Data::kStateRow);
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(f.arg_u32(0)));
}
