// Four items that gather round a target: a service gives a target its
// four, which rise from below the screen, steer onto the target and are
// caught by its box, slide to their slots round it, wait for each other,
// play their sequence and join the target again. The items share one
// count of placements and joinings (GameGlobals::sequence_level).
#define GAME_SECTION_ROM 0xCB2CB0u
#define GAME_SECTION_RAM 0x8057BB10u
#include <bit>

#include "game/function.h"
#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/gathering_items.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/step_block.h"
#include "game/records/view.h"
#include "overlays/kind_routines.h"

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjProbeSet;
using game::ObjStepBlock;
using game::ProbeHeader;
using game::StepChain;
using Data = game::GatheringItemOverlay;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

constexpr float kRiseSpeed = 7.0f;
constexpr float kBelowTarget = 30.0f;  // the rise ends this far below the target; the start lies above the camera
constexpr float kSteerLimitX = 3.0f, kSteerLimitY = 4.0f;
constexpr float kSteerStep = 0.5f;
constexpr float kSlotStep = 1.0f;

float facing_sign(const game::Frame& f, uint32_t o) {
    return overlay_f32(f, Data::kFacingSigns + 4u * static_cast<uint32_t>(f.get(o, GameObject::pose)));
}

float table_f32(const game::Frame& f, uint32_t table, uint32_t i) { return overlay_f32(f, table + 4u * i); }

uint32_t item_index(const game::Frame& f, uint32_t o) { return static_cast<uint32_t>(f.get(o, GameObject::kind_word)); }

void set_facing(const game::Frame& f, uint32_t o, int32_t facing) {
    f.set(o, GameObject::motion_index, facing);
    f.set(o, GameObject::entry_variant, facing);
    f.set(o, GameObject::pose, facing);
}

uint32_t box_of(const game::Frame& f, uint32_t o) {
    return f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header);
}

// The item's offset from its parent as it stands in the world, and the
// state two on.
void follow_parent(const game::Frame& f, uint32_t o, uint32_t parent) {
    f.set(o, GameObject::attach_mode, GameObject::kAttachOffset);
    for (uint32_t k = 0; k < 3; k++)
        f.set(o, GameObject::local_pos[k],
              f.get(o, GameObject::world_pos[k]) - f.get(parent, GameObject::world_pos[k]));
}

void next_but_one_state(const game::Frame& f, uint32_t o) {
    f.call<gathering_item_set_state>(o, static_cast<uint8_t>(f.get(o, GameObject::sub_state) + 2));
}

void count_one(const game::Frame& f) {
    f.set(GameGlobals::kAddress, GameGlobals::sequence_level,
          f.get(GameGlobals::kAddress, GameGlobals::sequence_level) + 1);
}

}  // namespace

// Entry: the pool, the spawner in slot 12 and the count from 0; every kind
// id gets the one init.
GAME_FUNC(0x8057BB10, 0x58, gathering_item_entry) {
    Frame f(rdram, ctx);
    game::kinds::set_up_pooled_service_in_slot(
        f, overlay_base() + Data::kPool, overlay_base() + Data::kPoolStorage, Data::kItems, Data::kServiceSlot,
        game::address_of<gathering_item_service_spawn>(), game::address_of<gathering_item_init>());
    f.set(GameGlobals::kAddress, GameGlobals::sequence_level, 0);
}

// Sound upkeep: the item's sound started in the first free column once
// (tried again each frame while all are busy), then its pan kept on the
// item while it plays. A target that is the player gives silent items.
GAME_FUNC(0x8057BB68, 0xE0, gathering_item_sound_upkeep) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(o, GameObject::kind_timer) == 0) return;
    const auto pan = [&] {
        return U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    };
    const int16_t column = f.get(o, GameObject::sound_column);
    if (column == Data::kNoColumn) {
        f.set(o, GameObject::sound_column,
              static_cast<int16_t>(f.call<sound_request_table_start_free>(Data::kSoundRow, pan())));
        return;
    }
    if (f.call<sound_request_table_busy>(Data::kSoundRow, static_cast<int32_t>(column)) == 0) return;
    f.call<sound_request_table_update>(Data::kSoundRow, static_cast<int32_t>(column), pan());
}

// Sound stop: the item's sound stopped and its column given up.
GAME_FUNC(0x8057BC48, 0x40, gathering_item_sound_stop) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int16_t column = f.get(o, GameObject::sound_column);
    if (column == Data::kNoColumn) return;
    f.call<sound_request_table_stop>(Data::kSoundRow, static_cast<int32_t>(column));
    f.set(o, GameObject::sound_column, Data::kNoColumn);
}

// Sequence tick: r2 = 3 once the steps are used up, else 0; the last step
// keeps its index and tick.
GAME_FUNC(0x8057BC88, 0x6C, gathering_item_sequence_tick) {
    Frame f(rdram, ctx);
    const uint32_t block = GameObject::step_block.at(f.arg_u32(0));
    constexpr int32_t kFinished = 3;
    const uint8_t left = f.get(block, ObjStepBlock::counter);
    if (left == 0) return f.ret(kFinished);
    const uint32_t tick = f.get(block, ObjStepBlock::tick) + 1;
    f.set(block, ObjStepBlock::tick, tick);
    if (tick < f.get(f.get(block, ObjStepBlock::chain), StepChain::ticks_per_step)) return f.ret(0);
    const auto now = static_cast<uint8_t>(left - 1);
    f.set(block, ObjStepBlock::counter, now);
    if (now == 0) return f.ret(kFinished);
    f.set(block, ObjStepBlock::tick, 0u);
    f.set(block, ObjStepBlock::step, f.get(block, ObjStepBlock::step) + 1);
    f.ret(0);
}

// Sequence start: from step 0 with the chain's steps, ticked each frame.
GAME_FUNC(0x8057BCF4, 0x28, gathering_item_sequence_start) {
    Frame f(rdram, ctx);
    const uint32_t block = GameObject::step_block.at(f.arg_u32(0));
    f.set(block, ObjStepBlock::step, 0);
    f.set(block, ObjStepBlock::tick, 0u);
    f.set(block, ObjStepBlock::routine, game::address_of<gathering_item_sequence_tick>());
    f.set(block, ObjStepBlock::counter,
          static_cast<uint8_t>(f.get(f.get(block, ObjStepBlock::chain), StepChain::step_count)));
    f.ret(1);
}

// Sequence choice: r5 = state number; its chain played, started by its own
// routine when it names one.
GAME_FUNC(0x8057BD1C, 0x68, gathering_item_choose_sequence) {
    Frame f(rdram, ctx);
    const auto n = static_cast<uint8_t>(f.arg_u32(1));
    game::kinds::start_entry_and_pose(f, f.arg_u32(0), f.rd<uint32_t>(overlay_base() + Data::kSequences + 4u * n));
}

// Sequence step: the step routine and the pose it reached; r2 its result,
// 0 with none.
GAME_FUNC(0x8057BD84, 0x54, gathering_item_sequence_step) {
    Frame f(rdram, ctx);
    game::kinds::run_table_step(f);
}

// Speed approach: r5 = axis; the speed moves toward its target by its step
// and takes the target once within a step of it.
GAME_FUNC(0x8057BDD8, 0x80, gathering_item_speed_approach) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), k = f.arg_u32(1);
    const float v = f.get(o, GameObject::velocity[k]), t = f.get(o, GameObject::target_velocity[k]);
    const float d = f.get(o, GameObject::velocity_step[k]);
    float next = t;
    if (v + d < t)
        next = v + d;
    else if (t < v - d)
        next = v - d;
    f.set(o, GameObject::velocity[k], next);
}

// Both speeds: x, then y.
GAME_FUNC(0x8057BE58, 0x30, gathering_item_speeds_approach) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<gathering_item_speed_approach>(o, 0u);
    f.call<gathering_item_speed_approach>(o, 1u);
}

// Catch test: an item that comes down on its parent's box (edges touching
// count) is caught: it follows the parent at the offset it has now, stops
// moving by itself and goes two states on.
GAME_FUNC(0x8057BE88, 0x160, gathering_item_catch_test) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t p = f.get(o, GameObject::parent);
    if (p == 0) return;
    const uint32_t pbox = box_of(f, p), box = box_of(f, o);
    const float centre_x = f.get(p, GameObject::world_pos[0]) +
                           facing_sign(f, p) * static_cast<float>(f.get(pbox, ProbeHeader::box_centre[0]));
    const float dx = f.call_f<float_absolute>(centre_x - f.get(o, GameObject::world_pos[0]));
    if (dx > static_cast<float>(f.get(pbox, ProbeHeader::box_half[0]) + f.get(box, ProbeHeader::box_half[0]))) return;
    const float centre_y =
        f.get(p, GameObject::world_pos[1]) + static_cast<float>(f.get(pbox, ProbeHeader::box_centre[1]));
    const float dy = f.call_f<float_absolute>(centre_y - f.get(o, GameObject::world_pos[1]));
    if (dy > static_cast<float>(f.get(pbox, ProbeHeader::box_half[1]) + f.get(box, ProbeHeader::box_half[1]))) return;
    follow_parent(f, o, p);
    f.set(o, GameObject::motion_routine, 0u);
    next_but_one_state(f, o);
}

// Target speeds: toward the parent, at most 3 across and 4 up or down;
// falling, the vertical step is the overlay's fall step.
GAME_FUNC(0x8057BFE8, 0xD4, gathering_item_target_speeds) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t p = f.get(o, GameObject::parent);
    if (p == 0) return;
    const auto clamp = [](float v, float limit) { return v < -limit ? -limit : (v > limit ? limit : v); };
    f.set(o, GameObject::target_velocity[0],
          clamp(f.get(p, GameObject::world_pos[0]) - f.get(o, GameObject::world_pos[0]), kSteerLimitX));
    f.set(o, GameObject::target_velocity[1],
          clamp(f.get(p, GameObject::world_pos[1]) - f.get(o, GameObject::world_pos[1]), kSteerLimitY));
    if (f.get(o, GameObject::velocity[1]) < 0.0f)
        f.set(o, GameObject::velocity_step[1], overlay_f32(f, Data::kFallStep));
}

// Rise: up to 30 below the parent, then two states on with steps of a half
// for the steering.
GAME_FUNC(0x8057C0BC, 0x8C, gathering_item_state_rise) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<gathering_item_sound_upkeep>(o);
    const uint32_t p = f.get(o, GameObject::parent);
    if (p != 0 && f.get(o, GameObject::world_pos[1]) > f.get(p, GameObject::world_pos[1]) - kBelowTarget) {
        next_but_one_state(f, o);
        f.set(o, GameObject::velocity_step[1], kSteerStep);
        f.set(o, GameObject::velocity_step[0], kSteerStep);
    }
    f.call<gathering_item_sequence_step>(o);
}

// Steer: toward the parent; caught only on the way down.
GAME_FUNC(0x8057C148, 0x64, gathering_item_state_steer) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<gathering_item_sound_upkeep>(o);
    f.call<gathering_item_target_speeds>(o);
    f.call<gathering_item_sequence_step>(o);
    f.call<gathering_item_speeds_approach>(o);
    if (f.get(o, GameObject::velocity[1]) < 0.0f) f.call<gathering_item_catch_test>(o);
}

// Slot move: the offset a unit nearer the item's slot on each axis (the
// slot mirrored by the parent's facing and scaled by its scale), the item
// facing the way it lies; r2 = 1 once at the slot.
GAME_FUNC(0x8057C1AC, 0x19C, gathering_item_slot_move) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t p = f.get(o, GameObject::parent), i = item_index(f, o);
    const float slot[2] = {
        facing_sign(f, p) * table_f32(f, Data::kSlotX, i) * f.get(p, GameObject::local_scale[0]),
        table_f32(f, Data::kSlotY, i) * f.get(p, GameObject::local_scale[1]),
    };
    bool there = true;
    for (uint32_t k = 0; k < 2; k++) {
        const float at = f.get(o, GameObject::local_pos[k]);
        float next = slot[k];
        if (f.call_f<float_absolute>(slot[k] - at) > kSlotStep) {
            next = slot[k] > at ? at + kSlotStep : at - kSlotStep;
            there = false;
        }
        f.set(o, GameObject::local_pos[k], next);
    }
    const float x = f.get(o, GameObject::local_pos[0]);
    if (x > 0.0f) set_facing(f, o, 0);
    if (x < 0.0f) set_facing(f, o, 1);
    f.ret(there ? 1 : 0);
}

namespace {

// At the slot: the state given, the item on its own at the place it has
// reached, and one more placement counted.
void move_to_slot(const game::Frame& f, uint8_t placed) {
    const uint32_t o = f.arg_u32(0);
    f.call<gathering_item_sound_upkeep>(o);
    if (f.call<gathering_item_slot_move>(o) == 0) return;
    f.call<gathering_item_set_state>(o, placed);
    f.set(o, GameObject::attach_mode, GameObject::kAttachFree);
    f.call<vector_copy_3>(GameObject::local_pos.at(o), GameObject::world_pos.at(o));
    count_one(f);
}

// Until every item is placed; then the state given.
void wait_for_all(const game::Frame& f, uint8_t gathered) {
    const uint32_t o = f.arg_u32(0);
    f.call<gathering_item_sound_upkeep>(o);
    if (f.get(GameGlobals::kAddress, GameGlobals::sequence_level) >= Data::kAllPlaced)
        f.call<gathering_item_set_state>(o, gathered);
    f.call<gathering_item_sequence_step>(o);
}

}  // namespace

// To slot: then state 6.
GAME_FUNC(0x8057C348, 0x68, gathering_item_state_to_slot_6) {
    Frame f(rdram, ctx);
    move_to_slot(f, Data::kPlacedA);
}

// To slot: then state 7.
GAME_FUNC(0x8057C3B0, 0x68, gathering_item_state_to_slot_7) {
    Frame f(rdram, ctx);
    move_to_slot(f, Data::kPlacedB);
}

// Wait for all four: then state 10.
GAME_FUNC(0x8057C418, 0x48, gathering_item_state_wait_to_10) {
    Frame f(rdram, ctx);
    wait_for_all(f, Data::kGatheredA);
}

// Wait for all four: then state 9.
GAME_FUNC(0x8057C460, 0x48, gathering_item_state_wait_to_9) {
    Frame f(rdram, ctx);
    wait_for_all(f, Data::kGatheredB);
}

// Perform: the state's sequence to its end, then state 11.
GAME_FUNC(0x8057C4A8, 0x38, gathering_item_state_perform) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<gathering_item_sound_upkeep>(o);
    if (f.call<gathering_item_sequence_step>(o) != 0) f.call<gathering_item_set_state>(o, Data::kPerformed);
}

// Join: back to following the target, counted, two states on; a player
// target is joined only while it takes items back (its work word +0x78).
GAME_FUNC(0x8057C4E0, 0xB0, gathering_item_state_join) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<gathering_item_sound_upkeep>(o);
    const uint32_t p = f.get(o, GameObject::parent);
    if (f.get(p, GameObject::kind_code) == game::ObjId::kPlayerKind &&
        f.get(game::work_of(f, p), game::ObjWork::step_result) == 0)
        return;
    follow_parent(f, o, p);
    count_one(f);
    next_but_one_state(f, o);
}

// Idle: the sequence plays on.
GAME_FUNC(0x8057C590, 0x28, gathering_item_state_idle) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<gathering_item_sound_upkeep>(o);
    f.call<gathering_item_sequence_step>(o);
}

// Contact routine: the item's probe header answers contacts with nothing.
GAME_FUNC(0x8057C5B8, 0x18, gathering_item_quiet_contacts) {
    Frame f(rdram, ctx);
    f.set(box_of(f, f.arg_u32(0)), ProbeHeader::contact_routine, game::address_of<removal_routine_empty>());
}

// Removal: the sound stopped, then the default release.
GAME_FUNC(0x8057C5D0, 0x28, gathering_item_remove) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<gathering_item_sound_stop>(o);
    f.call<object_release_hook_default>(o);
}

// Init, shared by both: shown, no sound yet, moved by the default motion.
GAME_FUNC(0x8057C5F8, 0x60, gathering_item_init_common) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::fullness, 255);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kDrawFlags);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::removal_routine, game::address_of<gathering_item_remove>());
    f.set(o, GameObject::sound_column, Data::kNoColumn);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.call<gathering_item_quiet_contacts>(o);
    f.set(game::ObjectRun::change_flag, 1);
}

// Init: state 0.
GAME_FUNC(0x8057C658, 0x2C, gathering_item_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<gathering_item_set_state>(o, 0u);
    f.call<gathering_item_init_common>(o);
}

// Init: state 1.
GAME_FUNC(0x8057C684, 0x2C, gathering_item_init_state_1) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<gathering_item_set_state>(o, 1u);
    f.call<gathering_item_init_common>(o);
}

// State setter: r5 = state number (a byte); its routine and its sequence.
GAME_FUNC(0x8057C6B0, 0x3C, gathering_item_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto n = static_cast<uint8_t>(f.arg_u32(1));
    f.set(o, GameObject::sub_state, n);
    f.set(o, GameObject::state_routine, f.rd<uint32_t>(overlay_base() + Data::kStateRoutines + 4u * n));
    f.call<gathering_item_choose_sequence>(o, n);
}

// Creation: r2 = a new item in the pool at the origin, or 0.
GAME_FUNC(0x8057C6EC, 0x3C, gathering_item_create) {
    Frame f(rdram, ctx);
    f.ret(U32(f.call<pool_object_create>(overlay_base() + Data::kPool, Data::kId, 0u, 0u, 0u)));
}

// Launcher: r4 = target, r5 = item index, r6 = base position (three f32),
// r7 = facing sign, stack word 0x10 = the height the rise ends at (f32
// bits). The item starts below the view's lower edge at its depth, climbs
// at 7 a frame and drifts sideways so that it arrives by the time it has
// risen; r2 = 1, or 0 when the pool had no record.
GAME_FUNC(0x8057C728, 0x1A8, gathering_item_launch) {
    Frame f(rdram, ctx);
    const uint32_t t = f.arg_u32(0), i = f.arg_u32(1), base = f.arg_u32(2);
    const float sign = f.arg_word_f(3), height = f.arg_word_f(4);
    const uint32_t o = U32(f.call<gathering_item_create>());
    if (o == 0) return f.ret(0);
    f.set(o, GameObject::kind_word, static_cast<int32_t>(i));
    const float start_x = table_f32(f, Data::kStartX, i);
    f.set(o, GameObject::local_pos[0], start_x * sign + f.rd<float>(base));
    const float z = table_f32(f, Data::kDepthOffset, i) + f.rd<float>(base + 8);
    const uint32_t view = f.get(GameGlobals::kAddress, GameGlobals::view);
    const float scale = f.get(view, game::ViewRecord::tan_half_fov);
    const float extent = (120.0f / scale + f.call_f<Math_FFloorF>(z) - f.get(view, game::ViewRecord::eye[2])) * scale;
    const float y = f.rd<float>(base + 4) - extent * 2.0f * 0.5f;
    f.set(o, GameObject::local_pos[1], y);
    f.set(o, GameObject::local_pos[2], z);
    f.set(o, GameObject::state_routine, f.rd<uint32_t>(overlay_base() + Data::kFirstRoutines + 4u * i));
    f.call<object_child_attach>(t, o);
    f.set(o, GameObject::attach_mode, GameObject::kAttachFree);
    f.set(o, GameObject::velocity[1], kRiseSpeed);
    f.set(o, GameObject::velocity[0],
          kRiseSpeed / (height - f.get(o, GameObject::local_pos[1])) * (start_x * overlay_f32(f, Data::kSpeedFactor)));
    set_facing(f, o, f.rd<int32_t>(overlay_base() + Data::kFacings + 4u * i));
    f.set(o, GameObject::kind_timer, f.get(t, GameObject::kind_code) == game::ObjId::kPlayerKind ? 0 : 1);
    f.set(o, GameObject::offscreen_routine, 0u);
    f.ret(1);
}

// Spawner (slot 12): r4 = target; its four items, launched 30 above the
// camera's y at the target's x and depth to rise to 30 below the target,
// until the pool runs out.
GAME_FUNC(0x8057C8D0, 0xD0, gathering_item_service_spawn) {
    Frame f(rdram, ctx);
    const uint32_t t = f.arg_u32(0);
    ZadoveStackFrame locals(f.ctx, 16);
    const uint32_t base = locals.addr(0);
    const uint32_t camera = f.get(GameGlobals::kAddress, GameGlobals::camera);
    f.wr<float>(base, f.get(t, GameObject::world_pos[0]));
    f.wr<float>(base + 4, f.get(camera, game::CameraRecord::top_left[1]) + kBelowTarget);
    f.wr<float>(base + 8, f.get(t, GameObject::world_pos[2]));
    const uint32_t sign = std::bit_cast<uint32_t>(facing_sign(f, t));
    const uint32_t height = std::bit_cast<uint32_t>(f.get(t, GameObject::world_pos[1]) - kBelowTarget);
    for (uint32_t i = 0; i < Data::kItems; i++)
        if (f.call<gathering_item_launch>(t, i, base, sign, height) == 0) break;
}
