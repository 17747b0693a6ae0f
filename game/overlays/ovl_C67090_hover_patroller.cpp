// The hovering patroller: it drifts left and right, bobbing, counts the
// cycles of its animation, stops once a leg to fire forward and turns after
// ten cycles. Its hum is a table sound panned by where it is on screen.
#define GAME_SECTION_ROM 0xC67090u
#define GAME_SECTION_RAM 0x8051A520u
#include "game/function.h"
#include "game/records/behaviour_data.h"
#include "game/records/game_object.h"
#include "game/records/hovering_patroller.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list_set.h"
#include "game/records/step_block.h"
#include "overlays/kind_routines.h"

using game::GameObject;
using game::ObjGfx;
using game::ObjStepBlock;
using Data = game::HoveringPatrollerOverlay;
using Work = game::HoveringPatrollerWork;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

uint32_t facing_of(const game::Frame& f, uint32_t o) { return static_cast<uint32_t>(f.get(o, GameObject::pose)); }

int32_t step_index(const game::Frame& f, uint32_t o) { return f.get(GameObject::step_block.at(o), ObjStepBlock::step); }

uint32_t sound_args(const game::Frame& f, uint32_t o) {
    return static_cast<uint32_t>(
        f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
}

}  // namespace

// hover_patroller_entry: entry (offset 0): the one init routine, whatever the kind.
GAME_FUNC(0x8051A520, 0x10, hover_patroller_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<hover_patroller_init>());
}

// hover_patroller_mesh_flip: the mesh's vertex buffers flipped, when it has one.
GAME_FUNC(0x8051A530, 0x38, hover_patroller_mesh_flip) {
    Frame f(rdram, ctx);
    const uint32_t w = f.get(f.arg_u32(0), GameObject::work);
    if (w == 0) return;
    const uint32_t mesh = f.get(w, Work::mesh);
    if (mesh != 0) f.call<grid_mesh_update>(mesh);
}

// The hum: started in a free column (tried again next frame while all are
// busy), then panned while it plays. A column that fell free is kept.
GAME_FUNC(0x8051A568, 0xD8, hover_patroller_keep_hum) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int16_t column = f.get(o, GameObject::sound_column);
    if (column == Data::kNoColumn) {
        const auto got =
            static_cast<uint32_t>(f.call<sound_request_table_start_free>(Data::kTableSound, sound_args(f, o)));
        if (got == Data::kNoFreeColumn) return;
        f.set(o, GameObject::sound_column, static_cast<int16_t>(got));
        f.call<sound_request_table_start>(Data::kTableSound, got, sound_args(f, o));
        return;
    }
    const auto col = static_cast<uint32_t>(static_cast<int32_t>(column));
    if (f.call<sound_request_table_busy>(Data::kTableSound, col) != 0)
        f.call<sound_request_table_update>(Data::kTableSound, col, sound_args(f, o));
}

// hover_patroller_stop_hum: the hum stopped.
GAME_FUNC(0x8051A640, 0x40, hover_patroller_stop_hum) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int16_t column = f.get(o, GameObject::sound_column);
    if (column == Data::kNoColumn) return;
    f.call<sound_request_table_stop>(Data::kTableSound, static_cast<uint32_t>(static_cast<int32_t>(column)));
    f.set(o, GameObject::sound_column, Data::kNoColumn);
}

// Removal: the hum stopped, then the default removal.
GAME_FUNC(0x8051A680, 0x28, hover_patroller_removal) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<hover_patroller_stop_hum>(o);
    f.call<object_release_hook_default>(o);
}

// Init: patrolling to the right, bobbing down first, and a grid mesh where
// the stage draws them.
GAME_FUNC(0x8051A6A8, 0x158, hover_patroller_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kGraphics);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::fullness, 255);
    const auto w = static_cast<uint32_t>(f.call<object_work_alloc>(o, Work::kSize));
    f.set(o, GameObject::work, w);
    f.set(o, GameObject::work_release, game::address_of<hover_patroller_work_release>());
    f.set(w, Work::shots, 0);
    f.call<hover_patroller_set_state>(o, Data::kModePlay, Data::kPatrol, 1u);
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(o));
    GameObject::target_velocity.set(rdram, o, 1, Data::kBob);
    GameObject::velocity.set(rdram, o, 1, -Data::kBob);
    f.set(game::ObjectRun::change_flag, 1);
    uint32_t mesh = 0;
    if (game::kinds::meshes_enabled(f)) mesh = static_cast<uint32_t>(f.call<grid_mesh_alloc>());
    f.set(w, Work::mesh, mesh);
    if (mesh != 0) {
        f.call<object_draw_type_change>(o, 2);
        f.call<grid_mesh_setup>(mesh, 2, 2, 48, 41, 1);
        f.set(f.get(o, GameObject::gfx), ObjGfx::draw_b, game::address_of<grid_mesh_draw_hook>());
    }
    f.set(o, GameObject::removal_routine, game::address_of<hover_patroller_removal>());
    f.set(o, GameObject::sound_column, Data::kNoColumn);
}

// hover_patroller_work_release: work release (r4 = work): the mesh goes with it.
GAME_FUNC(0x8051A800, 0x20, hover_patroller_work_release) {
    Frame f(rdram, ctx);
    f.call<grid_mesh_free_held>(f.arg_u32(0));
}

// hover_patroller_step_scale_angle: the scale and angle of the playing sequence's current step.
GAME_FUNC(0x8051A820, 0x38, hover_patroller_step_scale_angle) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t step =
        f.get(f.get(o, GameObject::work), Work::steps) + Data::kStepSize * static_cast<uint32_t>(step_index(f, o));
    GameObject::local_scale.set(rdram, o, 0, f.rd<float>(step));
    GameObject::local_scale.set(rdram, o, 1, f.rd<float>(step + 4));
    GameObject::local_rot.set(rdram, o, 2, f.rd<float>(step + 8));
}

// hover_patroller_start_sequence: the sequence of the sequence index: its entry started, its pose and its
// step table.
GAME_FUNC(0x8051A858, 0x88, hover_patroller_start_sequence) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto sequence = static_cast<uint32_t>(f.get(o, GameObject::entry_variant));
    const uint32_t entry = overlay_base() + Data::kSequences + game::ObjStateEntry::kSize * sequence;
    f.set(GameObject::step_block.at(o), ObjStepBlock::chain, entry);
    const uint32_t start = f.get(entry, game::ObjStateEntry::start_routine);
    if (start != 0) f.call_addr(start, o);
    game::kinds::show_step_pose(f, o);
    f.set(f.get(o, GameObject::work), Work::steps, f.rd<uint32_t>(overlay_base() + Data::kStepTables + 4 * sequence));
}

// hover_patroller_sequence_step: one step of the sequence; r2 = 1 when the step routine says a cycle is
// complete.
GAME_FUNC(0x8051A8E0, 0x7C, hover_patroller_sequence_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t routine = f.get(GameObject::step_block.at(o), ObjStepBlock::routine);
    if (routine == 0) return f.ret(0);
    const bool cycled = static_cast<int32_t>(f.call_addr(routine, o)) == 1;
    game::kinds::show_step_pose(f, o);
    f.call<hover_patroller_step_scale_angle>(o);
    f.ret(cycled ? 1 : 0);
}

// hover_patroller_ease_speeds: the speeds eased; the vertical target turns over each time it is reached.
GAME_FUNC(0x8051A95C, 0x50, hover_patroller_ease_speeds) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 0u);
    if (f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u) == 1)
        GameObject::target_velocity.set(rdram, o, 1, -GameObject::target_velocity.get(rdram, o, 1));
}

// Patrolling: the turn at the tenth cycle, the stop to fire from the eighth
// while this leg has not fired.
GAME_FUNC(0x8051A9AC, 0xA8, hover_patroller_state_patrol) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<hover_patroller_mesh_flip>(o);
    if (f.call<hover_patroller_sequence_step>(o) == 1) {
        f.set(o, GameObject::kind_word, f.get(o, GameObject::kind_word) + 1);
        if (f.get(o, GameObject::kind_word) >= Data::kTurnCycle)
            f.call<hover_patroller_set_state>(o, Data::kModePlay, Data::kTurnFirst, facing_of(f, o));
        if (f.get(o, GameObject::kind_word) >= Data::kStopCycle &&
            f.get(f.get(o, GameObject::work), Work::shots) == 0) {
            f.set(o, GameObject::motion_routine, 0u);
            f.call<hover_patroller_set_state>(o, Data::kModePlay, Data::kFire, facing_of(f, o));
        }
    }
    f.call<hover_patroller_ease_speeds>(o);
    f.call<hover_patroller_keep_hum>(o);
}

// Turning: the first sequence ends in the turn, the second in a new leg.
GAME_FUNC(0x8051AA54, 0x98, hover_patroller_state_turn) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<hover_patroller_mesh_flip>(o);
    if (f.call<hover_patroller_sequence_step>(o) == 1) {
        if (f.get(o, GameObject::sub_state) == Data::kTurnSecond) {
            f.set(f.get(o, GameObject::work), Work::shots, 0);
            f.set(o, GameObject::kind_word, 0);
            f.call<hover_patroller_set_state>(o, Data::kModePlay, Data::kPatrol, facing_of(f, o));
        } else {
            const uint32_t facing = facing_of(f, o) ^ 1u;
            f.set(o, GameObject::pose, static_cast<int32_t>(facing));
            f.call<hover_patroller_set_state>(o, Data::kModePlay, Data::kTurnSecond, facing);
        }
    }
    f.call<hover_patroller_ease_speeds>(o);
    f.call<hover_patroller_keep_hum>(o);
}

// hover_patroller_make_shot: f12 = x, f14 = y, r6 = z: r2 = the object the shot service made there
// (0 without the service).
GAME_FUNC(0x8051AAEC, 0x5C, hover_patroller_make_shot) {
    Frame f(rdram, ctx);
    ZadoveStackFrame locals(f.ctx, 16);
    const uint32_t at = locals.addr(0);
    f.wr<float>(at, f.arg_f(0));
    f.wr<float>(at + 4, f.arg_f(1));
    f.wr<uint32_t>(at + 8, f.arg_u32(2));
    f.ret(game::kinds::call_service(f, Data::kShotSlot, at));
}

// Fires forward: a burst, a shot that flies the way it faces, the shot's
// sound.
GAME_FUNC(0x8051AB48, 0x11C, hover_patroller_fire) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const bool left = facing_of(f, o) == 0;
    const float d = left ? -Data::kMuzzleX : Data::kMuzzleX;
    const float x = GameObject::local_pos.get(rdram, o, 0) + d,
                y = GameObject::local_pos.get(rdram, o, 1) + Data::kMuzzleY;
    const float z = GameObject::local_pos.get(rdram, o, 2);
    using game::EffectArgs;
    ZadoveStackFrame locals(f.ctx, EffectArgs::kSize);
    const uint32_t request = locals.addr(0);
    const float speed = overlay_f32(f, Data::kBurstSpeed);
    f.set(request, EffectArgs::flags, 0u);
    f.set(request, EffectArgs::x, x);
    f.set(request, EffectArgs::y, y);
    f.set(request, EffectArgs::z, z - overlay_f32(f, Data::kBurstDepth));
    f.set(request, EffectArgs::scale_x, Data::kBurstSize);
    f.set(request, EffectArgs::scale_y, Data::kBurstSize);
    f.set(request, EffectArgs::vel_x, left ? -speed : speed);
    f.wr<uint32_t>(request + EffectArgs::vel_y.offset, 0u);
    f.wr<uint32_t>(request + EffectArgs::param1.offset, 0u);
    f.wr<uint32_t>(request + EffectArgs::param2.offset, 0u);
    game::kinds::call_service(f, Data::kBurstSlot, request);
    // No shot made (service absent or out of objects): nothing to face.
    const auto shot = static_cast<uint32_t>(f.call<hover_patroller_make_shot>(x, y, z));
    if (shot != 0) f.set(shot, GameObject::pose, f.get(o, GameObject::pose));
    f.call<sound_request_effect>(Data::kShotSound, sound_args(f, o));
}

// Stopped: the sequence ends with motion back and a new patrol; the shot
// goes on every frame of step 21.
GAME_FUNC(0x8051AC64, 0x84, hover_patroller_state_stopped) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<hover_patroller_mesh_flip>(o);
    if (f.call<hover_patroller_sequence_step>(o) == 1) {
        const uint32_t w = f.get(o, GameObject::work);
        f.set(w, Work::shots, f.get(w, Work::shots) + 1);
        f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
        f.call<hover_patroller_set_state>(o, Data::kModePlay, Data::kPatrol, facing_of(f, o));
    }
    if (step_index(f, o) == Data::kFireStep) f.call<hover_patroller_fire>(o);
    f.call<hover_patroller_keep_hum>(o);
}

// Removal state: silent, hidden, released, and the drop made where it was.
GAME_FUNC(0x8051ACE8, 0x68, hover_patroller_state_removal) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<hover_patroller_mesh_flip>(o);
    f.call<hover_patroller_stop_hum>(o);
    f.set(o, GameObject::hidden, uint8_t{1});
    f.call<object_tree_release>(o);
    game::kinds::call_service(f, Data::kDropSlot, GameObject::local_pos.at(o), overlay_base() + Data::kDropParams,
                              Data::kDroppedKind);
}

// hover_patroller_set_motion: r5 = facing: the sub-mode's sequence and the motion of that facing.
GAME_FUNC(0x8051AD50, 0x70, hover_patroller_set_motion) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), facing = f.arg_u32(1);
    const uint32_t sub = f.get(o, GameObject::sub_state);
    f.set(o, GameObject::pose, static_cast<int32_t>(facing));
    f.set(o, GameObject::entry_variant, f.rd<int32_t>(overlay_base() + Data::kSubModeSequence + 4 * sub));
    const uint32_t motion = f.rd<uint32_t>(overlay_base() + Data::kMotionTables + 4 * sub) + Data::kMotionSize * facing;
    GameObject::target_velocity.set(rdram, o, 0, f.rd<float>(motion));
    GameObject::velocity_step.set(rdram, o, 0, f.rd<float>(motion + 4));
    GameObject::velocity_step.set(rdram, o, 1, f.rd<float>(motion + 8));
    GameObject::target_velocity.set(rdram, o, 2, 0.0f);
    f.set(o, GameObject::motion_index, static_cast<int32_t>(facing));
    GameObject::velocity_step.set(rdram, o, 2, 0.0f);
    for (uint32_t i = 0; i < 3; i++) GameObject::motion_params.set(rdram, o, i, 0u);
}

// hover_patroller_set_state: r5 = mode, r6 = sub-mode, r7 = facing: the state routine, the motion and
// the sequence. The vertical target keeps its bobbing phase.
GAME_FUNC(0x8051ADC0, 0x70, hover_patroller_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), facing = f.arg_u32(3);
    const auto mode = static_cast<uint8_t>(f.arg_u32(1)), sub = static_cast<uint8_t>(f.arg_u32(2));
    f.set(o, GameObject::sub_state, sub);
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::state_routine,
          f.rd<uint32_t>(overlay_base() + Data::kStateTable + Data::kStateRow * mode + 4u * sub));
    f.call<hover_patroller_set_motion>(o, facing);
    f.call<hover_patroller_start_sequence>(o);
}
