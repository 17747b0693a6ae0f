// The mesh platform: a 2 x 2 grid mesh that others stand on. Its one state
// carries the objects on top and flips the mesh's vertex buffers; the
// default motion moves it.
#define GAME_SECTION_ROM 0xC002B0u
#define GAME_SECTION_RAM 0x804A0060u
#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/mesh_platform.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list_set.h"
#include "game/records/stage.h"
#include "game/records/step_block.h"
#include "overlays/kind_routines.h"

using game::GameGlobals;
using game::GameObject;
using game::MeshPlatformWork;
using game::ObjGfx;
using game::ObjStepBlock;
using Data = game::MeshPlatformOverlay;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

constexpr uint32_t kMeshColumns = 2, kMeshRows = 2, kMeshCell = 48, kMeshTexture = 41, kMeshLayers = 1;

}  // namespace

// mesh_platform_entry: entry (offset 0): the one init routine, whatever the kind.
GAME_FUNC(0x804A0060, 0x10, mesh_platform_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<mesh_platform_init>());
}

// mesh_platform_carry_riders: places the objects standing on it at twice its half size.
GAME_FUNC(0x804A0070, 0x2C, mesh_platform_carry_riders) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float offset = 2.0f * GameObject::base_scale.get(rdram, o, 1);
    f.call<carrier_riders_place_on_surface>(o, zadove_float_to_bits(offset));
}

// The one state: riders placed, then the mesh's buffers flipped.
GAME_FUNC(0x804A009C, 0x44, mesh_platform_state_carry) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<mesh_platform_carry_riders>(o);
    const uint32_t w = f.get(o, GameObject::work);
    if (w == 0) return;
    const uint32_t mesh = f.get(w, MeshPlatformWork::mesh);
    if (mesh != 0) f.call<grid_mesh_update>(mesh);
}

// Work release: the mesh record goes with the work.
GAME_FUNC(0x804A00E0, 0x20, mesh_platform_work_release) {
    Frame f(rdram, ctx);
    f.call<grid_mesh_free_held>(f.arg_u32(0));
}

// Init: the one state, the default motion, the work record and, where the
// stage draws meshes, the grid mesh with its draw routine.
GAME_FUNC(0x804A0100, 0x114, mesh_platform_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, 0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kDisplayTable);
    f.set(o, GameObject::kind_word, 0);
    f.call<mesh_platform_set_state>(o, 1, 0, 0);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.set(game::ObjectRun::change_flag, 1);
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(o));
    const uint32_t w = static_cast<uint32_t>(f.call<object_work_alloc>(o, MeshPlatformWork::kSize));
    f.set(o, GameObject::work, w);
    f.set(o, GameObject::work_release, game::address_of<mesh_platform_work_release>());
    f.set(w, MeshPlatformWork::mesh, 0);
    if (!game::kinds::meshes_enabled(f)) return;
    const uint32_t mesh = static_cast<uint32_t>(f.call<grid_mesh_alloc>());
    f.set(w, MeshPlatformWork::mesh, mesh);
    if (mesh == 0) return;
    f.call<object_draw_type_change>(o, 2);
    f.call<grid_mesh_setup>(mesh, kMeshColumns, kMeshRows, kMeshCell, kMeshTexture, kMeshLayers);
    f.set(f.get(o, GameObject::gfx), ObjGfx::draw_b, game::address_of<grid_mesh_draw_hook>());
}

// Enter a state: mode, sub-state and routine from the table, the motion,
// then the step entry.
GAME_FUNC(0x804A0214, 0x64, mesh_platform_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_table_state(f, overlay_base() + Data::kStateTable);
    f.call<mesh_platform_set_motion>(f.arg_u32(0), f.arg_u32(3));
    f.call<mesh_platform_start_entry>(f.arg_u32(0));
}

// mesh_platform_set_motion: motion n of the sub-state's list.
GAME_FUNC(0x804A0278, 0x4C, mesh_platform_set_motion) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), n = f.arg_u32(1);
    f.set(o, GameObject::motion_index, static_cast<int32_t>(n));
    f.call<object_motion_params_load>(o, game::kinds::word_for_sub_state(f, overlay_base() + Data::kMotionLists, o) +
                                             game::MotionDescriptor::kSize * n);
}

// mesh_platform_start_entry: the step entry of the state-entry index (one array for every sub-state);
// its start routine leaves the first step in the shown frame, which the
// entry's frame list then maps to a pose.
GAME_FUNC(0x804A02C4, 0x7C, mesh_platform_start_entry) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t entry = overlay_base() + Data::kStepEntries +
                           game::ObjStateEntry::kSize * static_cast<uint32_t>(f.get(o, GameObject::entry_variant));
    const uint32_t block = GameObject::step_block.at(o);
    f.set(block, ObjStepBlock::chain, entry);
    const uint32_t start = f.get(entry, game::ObjStateEntry::start_routine);
    if (start == 0) return;
    f.call_addr(start, o);
    const auto step = static_cast<int16_t>(f.get(o, GameObject::frame_id));
    f.set(block, ObjStepBlock::step, static_cast<int32_t>(step));
    f.set(o, GameObject::frame_id,
          f.rd<uint16_t>(f.get(entry, game::ObjStateEntry::frame_ids) +
                         2u * static_cast<uint32_t>(static_cast<int32_t>(step))));
}
