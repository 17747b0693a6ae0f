// The cycling hoverers: one that bobs, one that drifts sideways while it
// hovers round its start height and turns at walls, one that swings up and
// down across its start height, and one that patrols across its start
// point. All run a 512-frame cycle: their picture and two probe codes
// change at four points of it, two of which play a sound, and they hum a
// table sound that tells the cycle's two halves apart. At most three hum at
// once.
#define GAME_SECTION_ROM 0xD0C490u
#define GAME_SECTION_RAM 0x805E4140u
#include "game/function.h"
#include "game/records/cycling_hoverer.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "game/records/sound_args.h"
#include "game/records/step_block.h"
#include "overlays/kind_routines.h"

using namespace game;
using Data = CyclingHovererOverlay;
using Work = CyclingHovererWork;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

uint32_t data(uint32_t offset) { return overlay_base() + offset; }

uint32_t timer_eighths(int32_t timer) { return (static_cast<uint32_t>(timer) >> 3) & 0x3F; }

float speed(const Frame& f, uint32_t o, uint32_t i) { return f.get(o, GameObject::velocity[i]); }

void set_sub_state(const Frame& f, uint32_t o, uint8_t sub, uint32_t index) {
    f.call<cycling_hoverer_set_mode>(o, uint32_t{Data::kMode}, uint32_t{sub}, index);
}

uint32_t same_index(const Frame& f, uint32_t o) { return static_cast<uint32_t>(f.get(o, GameObject::motion_index)); }

// The probe codes and the picture of a point of the cycle.
void set_cycle_look(const Frame& f, uint32_t o, int16_t edge_a, int16_t edge_b, uint32_t selector) {
    const uint32_t header = f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header);
    f.set(header, ProbeHeader::edge_a, edge_a);
    f.set(header, ProbeHeader::edge_b, edge_b);
    f.call<object_palette_select>(o, selector);
}

// The set-ups of the four kinds: the shared part, then the sub-state.
void set_up(const Frame& f, uint32_t o, uint8_t sub, uint32_t index) {
    f.call<cycling_hoverer_set_up>(o);
    set_sub_state(f, o, sub, index);
}

}  // namespace

// Entry: the set-up of the kind asked for; a kind it does not know bobs.
GAME_FUNC(0x805E4140, 0x6C, cycling_hoverer_entry) {
    Frame f(rdram, ctx);
    switch (f.rd<uint16_t>(f.arg_u32(0))) {
        case Data::kDrifterKind:
            return f.ret(address_of<cycling_hoverer_init_drifter>());
        case Data::kSwingerKind:
            return f.ret(address_of<cycling_hoverer_init_swinger>());
        case Data::kPatrolKind:
            return f.ret(address_of<cycling_hoverer_init_patrol>());
        default:
            return f.ret(address_of<cycling_hoverer_init_bobber>());
    }
}

// The hum stopped; no column held.
GAME_FUNC(0x805E41AC, 0x60, cycling_hoverer_stop_hum) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    f.call<sound_request_table_stop>(uint32_t{Data::kHumRow}, static_cast<int32_t>(f.get(w, Work::column)));
    f.set(w, Work::column, Data::kNoColumn);
}

// The hum, panned where the object is on screen and flagged by the half of
// the cycle: started in the first free column, kept up while it plays. Only
// the first three columns may hum; one past them is stopped again at once.
GAME_FUNC(0x805E420C, 0xE8, cycling_hoverer_hum) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    const uint32_t args = U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    f.set(args, SoundArgs::param, timer_eighths(f.get(o, GameObject::kind_word)) < Data::kCycleOpen ? 1 : 0);
    const int16_t column = f.get(w, Work::column);
    if (column == Data::kNoColumn) {
        const auto got = static_cast<int16_t>(f.call<sound_request_table_start_free>(uint32_t{Data::kHumRow}, args));
        f.set(w, Work::column, got);
        if (got >= Data::kHumColumns) f.call<cycling_hoverer_stop_hum>(o);
        return;
    }
    f.call<sound_request_table_update>(uint32_t{Data::kHumRow}, static_cast<int32_t>(column), args);
    if (column >= Data::kHumColumns) f.call<cycling_hoverer_stop_hum>(o);
}

// A one-shot sound (object, sound) panned where the object is on screen.
GAME_FUNC(0x805E42F4, 0x38, cycling_hoverer_sound) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), sound = f.arg_u32(1);
    f.call<sound_request_effect>(
        sound, U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y))));
}

// Motion (object, index): descriptor `index` of the sub-state's list.
GAME_FUNC(0x805E432C, 0x4C, cycling_hoverer_set_motion) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), index = f.arg_u32(1);
    f.set(o, GameObject::motion_index, static_cast<int32_t>(index));
    f.call<object_motion_params_load>(
        o, kinds::word_for_sub_state(f, data(Data::kMotions), o) + MotionDescriptor::kSize * index);
}

// Approach (speed vector, component): the step added while the target
// lies ahead by its sign; nothing holds the speed at the target.
GAME_FUNC(0x805E4378, 0x70, cycling_hoverer_approach) {
    Frame f(rdram, ctx);
    const uint32_t current = f.arg_u32(0) + 4 * f.arg_u32(1);
    const uint32_t target = current + (GameObject::target_velocity.offset - GameObject::velocity.offset);
    const uint32_t step = current + (GameObject::velocity_step.offset - GameObject::velocity.offset);
    const float c = f.rd<float>(current), t = f.rd<float>(target);
    if ((t < 0.0f && t < c) || (t >= 0.0f && t > c)) f.wr<float>(current, c + f.rd<float>(step));
}

// The sub-state's step entry chosen by the descriptor, its start routine.
GAME_FUNC(0x805E43E8, 0x78, cycling_hoverer_start_entry) {
    Frame f(rdram, ctx);
    kinds::start_table_entry(f, data(Data::kEntries));
}

// One step of the entry: the pose, the scale by pose while that is on,
// which every end of the entry switches; r2 = the step routine's answer.
GAME_FUNC(0x805E4460, 0xE8, cycling_hoverer_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t block = GameObject::step_block.at(o);
    const uint32_t routine = f.get(block, ObjStepBlock::routine);
    if (routine == 0) return f.ret(0);
    const auto r = U32(f.call_addr(routine, o));
    kinds::show_step_pose(f, o);
    const uint32_t w = work_of(f, o);
    const uint16_t flags = f.get(w, Work::flags);
    float sx = 1.0f, sy = 1.0f;
    if ((flags & Work::kScaleByPose) != 0) {
        const uint32_t pose = f.get(o, GameObject::frame_id);
        sx = f.rd<float>(data(Data::kPoseScaleX) + 4 * pose);
        sy = f.rd<float>(data(Data::kPoseScaleY) + 4 * pose);
    }
    f.set(o, GameObject::local_scale[0], sx);
    f.set(o, GameObject::local_scale[1], sy);
    if (r != 0) f.set(w, Work::flags, static_cast<uint16_t>(flags ^ Work::kScaleByPose));
    f.ret(r);
}

// The cycle, a frame on: every eighth frame, at four points, the probe
// codes and the picture change, two of them with a sound; 512 starts it
// again.
GAME_FUNC(0x805E4548, 0x12C, cycling_hoverer_cycle_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t timer = f.get(o, GameObject::kind_word) + 1;
    f.set(o, GameObject::kind_word, timer);
    if ((timer & 7) != 0) return;
    const uint32_t base = f.get(f.get(o, GameObject::kind_desc), ObjKindDesc::image_data);
    switch (timer_eighths(timer)) {
        case Data::kCycleStart:
            f.set(o, GameObject::kind_word, 0);
            set_cycle_look(f, o, Data::kClosedEdgeA, Data::kClosedEdgeB, base);
            break;
        case Data::kCycleRising:
            set_cycle_look(f, o, Data::kClosedEdgeA, Data::kClosedEdgeB, base + Data::kSelectorStep);
            f.call<cycling_hoverer_sound>(o, uint32_t{Data::kCycleRise});
            break;
        case Data::kCycleOpen:
            set_cycle_look(f, o, Data::kOpenEdgeA, Data::kOpenEdgeB, base + 2 * Data::kSelectorStep);
            break;
        case Data::kCycleFalling:
            f.call<cycling_hoverer_sound>(o, uint32_t{Data::kCycleFall});
            set_cycle_look(f, o, Data::kClosedEdgeA, Data::kClosedEdgeB, base + Data::kSelectorStep);
            break;
        default:
            break;
    }
}

// Tick: the hum, then the cycle.
GAME_FUNC(0x805E4674, 0x28, cycling_hoverer_tick) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<cycling_hoverer_hum>(o);
    f.call<cycling_hoverer_cycle_step>(o);
}

// Bobbing while it rises, until the speed turns downward.
GAME_FUNC(0x805E469C, 0x78, cycling_hoverer_state_bob_rising) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<cycling_hoverer_step>(o);
    f.call<cycling_hoverer_approach>(GameObject::velocity.at(o), 1u);
    if (speed(f, o, 1) > 0.0f) {
        f.set(o, GameObject::velocity[1], 0.0f);
        set_sub_state(f, o, Data::kBobSinking, same_index(f, o));
    }
    f.call<cycling_hoverer_tick>(o);
}

// Bobbing while it sinks, until the speed turns upward.
GAME_FUNC(0x805E4714, 0x78, cycling_hoverer_state_bob_sinking) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<cycling_hoverer_step>(o);
    f.call<cycling_hoverer_approach>(GameObject::velocity.at(o), 1u);
    if (speed(f, o, 1) < 0.0f) {
        f.set(o, GameObject::velocity[1], 0.0f);
        set_sub_state(f, o, Data::kBobRising, same_index(f, o));
    }
    f.call<cycling_hoverer_tick>(o);
}

// Hover: above its anchor the speed y grows toward one limit, from there
// down it falls toward the other; then a tick.
GAME_FUNC(0x805E478C, 0xA0, cycling_hoverer_hover) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float vy = speed(f, o, 1);
    if (f.get(o, GameObject::world_pos[1]) < f.get(work_of(f, o), Work::anchor_y)) {
        if (overlay_f32(f, Data::kRiseLimit) > vy)
            f.set(o, GameObject::velocity[1], vy + overlay_f32(f, Data::kRiseStep));
    } else if (vy > overlay_f32(f, Data::kSinkLimit)) {
        f.set(o, GameObject::velocity[1], vy - overlay_f32(f, Data::kSinkStep));
    }
    f.call<cycling_hoverer_tick>(o);
}

// Drifting until the holding probe is pushed out: a wall; it stops and
// turns, to drift on afterwards.
GAME_FUNC(0x805E482C, 0x88, cycling_hoverer_state_drift) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t entries = f.get(f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header), ProbeHeader::entries);
    if (f.get(entries + ProbeEntry::kSize * Data::kHoldProbe, ProbeEntry::valid) != 0) {
        f.set(o, GameObject::velocity[0], 0.0f);
        f.set(work_of(f, o), Work::return_sub, Data::kDrift);
        set_sub_state(f, o, Data::kTurn, same_index(f, o));
    }
    f.call<cycling_hoverer_approach>(GameObject::velocity.at(o), 0u);
    f.call<cycling_hoverer_hover>(o);
    f.call<cycling_hoverer_step>(o);
    f.call<cycling_hoverer_tick>(o);
}

// Turning until its entry ends, then turning back.
GAME_FUNC(0x805E48B4, 0x6C, cycling_hoverer_state_turn) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<cycling_hoverer_approach>(GameObject::velocity.at(o), 0u);
    f.call<cycling_hoverer_hover>(o);
    if (f.call<cycling_hoverer_step>(o) == 1) set_sub_state(f, o, Data::kTurnBack, same_index(f, o));
    f.call<cycling_hoverer_tick>(o);
}

// Turning back until its entry ends, then on as before the turn.
GAME_FUNC(0x805E4920, 0x78, cycling_hoverer_state_turn_back) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<cycling_hoverer_approach>(GameObject::velocity.at(o), 0u);
    f.call<cycling_hoverer_hover>(o);
    if (f.call<cycling_hoverer_step>(o) == 1)
        set_sub_state(f, o, f.get(work_of(f, o), Work::return_sub), same_index(f, o));
    f.call<cycling_hoverer_tick>(o);
}

// Swinging until it has passed above its anchor (y grows downward).
GAME_FUNC(0x805E4998, 0x78, cycling_hoverer_state_swing_to_above) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<cycling_hoverer_approach>(GameObject::velocity.at(o), 1u);
    f.call<cycling_hoverer_step>(o);
    if (f.get(o, GameObject::world_pos[1]) < f.get(work_of(f, o), Work::anchor_y))
        set_sub_state(f, o, Data::kSwingToBelow, 0);
    f.call<cycling_hoverer_tick>(o);
}

// Swinging until it has passed below its anchor.
GAME_FUNC(0x805E4A10, 0x78, cycling_hoverer_state_swing_to_below) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<cycling_hoverer_approach>(GameObject::velocity.at(o), 1u);
    f.call<cycling_hoverer_step>(o);
    if (f.get(o, GameObject::world_pos[1]) > f.get(work_of(f, o), Work::anchor_y))
        set_sub_state(f, o, Data::kSwingToAbove, 0);
    f.call<cycling_hoverer_tick>(o);
}

// Patrolling left until it has passed its anchor, then turning to patrol
// right.
GAME_FUNC(0x805E4A88, 0x84, cycling_hoverer_state_patrol_left) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<cycling_hoverer_approach>(GameObject::velocity.at(o), 0u);
    f.call<cycling_hoverer_step>(o);
    if (f.get(o, GameObject::world_pos[0]) < f.get(work_of(f, o), Work::anchor_x)) {
        f.set(work_of(f, o), Work::return_sub, Data::kPatrolRight);
        set_sub_state(f, o, Data::kTurn, 1);
    }
    f.call<cycling_hoverer_hover>(o);
    f.call<cycling_hoverer_tick>(o);
}

// Patrolling right until it has passed its anchor, then turning to patrol
// left.
GAME_FUNC(0x805E4B0C, 0x84, cycling_hoverer_state_patrol_right) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<cycling_hoverer_approach>(GameObject::velocity.at(o), 0u);
    f.call<cycling_hoverer_step>(o);
    if (f.get(o, GameObject::world_pos[0]) > f.get(work_of(f, o), Work::anchor_x)) {
        f.set(work_of(f, o), Work::return_sub, Data::kPatrolLeft);
        set_sub_state(f, o, Data::kTurn, 0);
    }
    f.call<cycling_hoverer_hover>(o);
    f.call<cycling_hoverer_tick>(o);
}

// Removal: the hum stopped, then the default release.
GAME_FUNC(0x805E4B90, 0x28, cycling_hoverer_removal) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<cycling_hoverer_stop_hum>(o);
    f.call<object_release_hook_default>(o);
}

// What the four set-ups share: the display data, shown, the cycle begun,
// the default motion, the work with no hum, and the removal that stops it.
GAME_FUNC(0x805E4BB8, 0x94, cycling_hoverer_set_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, data(Data::kGraphics));
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::kind_word, 0);
    f.call<cycling_hoverer_cycle_step>(o);
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    f.set(ObjectRun::change_flag, 1);
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(o));
    const uint32_t w = U32(f.call<object_work_alloc>(o, Work::kSize));
    f.set(o, GameObject::work, w);
    f.set(w, Work::column, Data::kNoColumn);
    f.set(w, Work::flags, uint16_t{0});
    f.set(o, GameObject::removal_routine, address_of<cycling_hoverer_removal>());
}

// Set-up of the bobber.
GAME_FUNC(0x805E4C4C, 0x34, cycling_hoverer_init_bobber) {
    Frame f(rdram, ctx);
    set_up(f, f.arg_u32(0), Data::kBobSinking, 0);
}

// Set-up of the drifter: it hovers round the height it starts at.
GAME_FUNC(0x805E4C80, 0x50, cycling_hoverer_init_drifter) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    set_up(f, o, Data::kDrift, 1);
    f.set(o, GameObject::velocity[1], overlay_f32(f, Data::kDrifterSpeedY));
    f.set(work_of(f, o), Work::anchor_y, f.get(o, GameObject::local_pos[1]));
}

// Set-up of the swinger: it swings across the height it starts at.
GAME_FUNC(0x805E4CD0, 0x50, cycling_hoverer_init_swinger) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    set_up(f, o, Data::kSwingToBelow, 0);
    f.set(o, GameObject::velocity[1], -1.0f);
    f.set(work_of(f, o), Work::anchor_y, f.get(o, GameObject::local_pos[1]));
}

// Set-up of the patroller: it patrols across the point it starts at.
GAME_FUNC(0x805E4D20, 0x58, cycling_hoverer_init_patrol) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    set_up(f, o, Data::kPatrolLeft, 0);
    f.set(o, GameObject::velocity[0], -1.0f);
    const uint32_t w = work_of(f, o);
    f.set(w, Work::anchor_x, f.get(o, GameObject::local_pos[0]));
    f.set(w, Work::anchor_y, f.get(o, GameObject::local_pos[1]));
}

// Set mode (object, mode, sub-state, descriptor index): the routine of the
// table's row and column, the descriptor and the step entry.
GAME_FUNC(0x805E4D78, 0x60, cycling_hoverer_set_mode) {
    Frame f(rdram, ctx);
    kinds::set_table_state<cycling_hoverer_set_motion, cycling_hoverer_start_entry>(f, data(Data::kStateTable),
                                                                                    Data::kStateRow);
}
