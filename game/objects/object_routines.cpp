// The calls of an object's own routines with their guards, the default
// motion step and motion helpers, and frame sequences.
#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_math.h"
#include "game/records/object_stops.h"
#include "game/records/probes.h"
#include "game/records/step_block.h"
#include "objects/object_core.h"

using namespace game;
using namespace game::objects;

namespace game::objects {
namespace {

// The 112-byte motion record is plain memory to these routines.
constexpr uint32_t kMotionRecordSize = 112;
constexpr uint32_t kMotionRecordLastWord = 0x6C;

bool frozen(const Frame& f, uint32_t o) {
    return f.get(o, GameObject::run_level) < f.get(GameGlobals::kAddress, GameGlobals::freeze_level);
}

// An unset routine word has nothing to run: it reads as "no override".
gpr call_override(const Frame& f, uint32_t o) {
    const uint32_t routine = f.get(o, GameObject::override_routine);
    if (routine == 0) return 0;
    return f.call_addr(routine, o);
}

// The object's own step block and the chain it plays.
uint32_t steps(uint32_t o) { return GameObject::step_block.at(o); }
uint32_t chain(const Frame& f, uint32_t o) { return f.get(steps(o), ObjStepBlock::chain); }
uint32_t chain_length(const Frame& f, uint32_t o) { return f.get(chain(f, o), StepChain::step_count); }
uint32_t chain_ticks(const Frame& f, uint32_t o) { return f.get(chain(f, o), StepChain::ticks_per_step); }
int32_t step_of(const Frame& f, uint32_t o) { return f.get(steps(o), ObjStepBlock::step); }
void set_step(const Frame& f, uint32_t o, int32_t step) { f.set(steps(o), ObjStepBlock::step, step); }

// One tick; true when the step's time is up (ticks restart).
bool tick(const Frame& f, uint32_t o) {
    const uint32_t ticks = f.get(steps(o), ObjStepBlock::tick) + 1;
    if (ticks < chain_ticks(f, o)) {
        f.set(steps(o), ObjStepBlock::tick, ticks);
        return false;
    }
    f.set(steps(o), ObjStepBlock::tick, 0);
    return true;
}

uint32_t step_forward(const Frame& f, uint32_t o) {
    if (!tick(f, o)) return 0;
    const int32_t index = step_of(f, o) + 1;
    if (static_cast<uint32_t>(index) >= chain_length(f, o)) {
        set_step(f, o, 0);
        return 1;
    }
    set_step(f, o, index);
    return 0;
}

uint32_t step_backward(const Frame& f, uint32_t o) {
    if (!tick(f, o)) return 0;
    const int32_t index = step_of(f, o);
    if (index == 0) {
        set_step(f, o, static_cast<int32_t>(chain_length(f, o)) - 1);
        return 2;
    }
    set_step(f, o, index - 1);
    return 0;
}

// Unsigned division as the console code does it: a zero divisor reaches the
// compiler's break rather than the host's arithmetic trap.
uint32_t divu(uint32_t a, uint32_t b, uint32_t vram) {
    if (b == 0) do_break(vram);
    return a / b;
}
uint32_t remu(uint32_t a, uint32_t b, uint32_t vram) {
    if (b == 0) do_break(vram);
    return a % b;
}

void start_steps(const Frame& f, uint32_t o, int32_t index, uint32_t routine) {
    set_step(f, o, index);
    f.set(steps(o), ObjStepBlock::routine, routine);
    f.ret(1);
}

// Half a size, scaled, less the half: how far a scaled edge moves.
float scaled_edge(const Frame& f, uint32_t size, uint32_t scale) {
    const int32_t half = f.rd<int16_t>(size) / 2;
    return static_cast<float>(half) * f.rd<float>(scale) - static_cast<float>(half);
}

// (position, sizes, scales): component `Axis` of the position moves by the
// scaled edge of that axis.
template <uint32_t Axis, int Sign>
void shift_position(const Frame& f) {
    const uint32_t pos = f.arg_u32(0) + 4 * Axis;
    const float d = scaled_edge(f, f.arg_u32(1) + 2 * Axis, f.arg_u32(2) + 4 * Axis);
    f.wr<float>(pos, f.rd<float>(pos) + static_cast<float>(Sign) * d);
}

}  // namespace
}  // namespace game::objects

// ---------------------------------------------------------------------------
// Routine calls
// ---------------------------------------------------------------------------

// object_is_frozen(object): 1 when its run level is below the freeze level.
GAME_FUNC(0x800489BC, 0x14, object_is_frozen) {
    Frame f(rdram, ctx);
    f.ret(frozen(f, f.arg_u32(0)) ? 1 : 0);
}

// object_parent_override_call(object): 1 when frozen, else the parent's override with
// (parent, object), 0 without a parent.
GAME_FUNC(0x800489D0, 0x60, object_parent_override_call) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (frozen(f, o)) return f.ret(1);
    const uint32_t parent = f.get(o, GameObject::parent);
    const uint32_t routine = parent != 0 ? f.get(parent, GameObject::override_routine) : 0;
    f.ret(routine != 0 ? f.call_addr(routine, parent, o) : 0);
}

// object_state_step(object): the probe handler, then the state routine.
GAME_FUNC(0x80048A30, 0x54, object_state_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(o, GameObject::state_routine) == 0) stop(f, ObjRoutineStops::kNoState);
    f.call<probe_primary_handler_call>(o);
    f.call_addr(f.get(o, GameObject::state_routine), o);
}

// object_state_step_guarded(object): the state step unless the override takes the frame.
GAME_FUNC(0x80048A84, 0x5C, object_state_step_guarded) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(o, GameObject::state_routine) == 0) stop(f, ObjRoutineStops::kNoStateOverride);
    if (call_override(f, o) == 0) f.call<object_state_step>(o);
}

// object_motion_step(object): the motion routine, unless frozen or unset.
GAME_FUNC(0x80048AE0, 0x44, object_motion_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (frozen(f, o)) return;
    const uint32_t motion = f.get(o, GameObject::motion_routine);
    if (motion != 0) f.call_addr(motion, o);
}

// object_motion_step_guarded(object): the motion step unless the override takes it.
GAME_FUNC(0x80048B24, 0x38, object_motion_step_guarded) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (call_override(f, o) == 0) f.call<object_motion_step>(o);
}

// object_removal_call(object): the removal routine's result.
GAME_FUNC(0x80048B5C, 0x44, object_removal_call) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t removal = f.get(o, GameObject::removal_routine);
    if (removal == 0) stop(f, ObjRoutineStops::kNoRemoval);
    f.ret(f.call_addr(removal, o));
}

// object_tree_removal_call(object): removal routines of the subtree, children first.
GAME_FUNC(0x80048BA0, 0x38, object_tree_removal_call) {
    Frame f(rdram, ctx);
    f.call<object_tree_walk_post>(f.arg_u32(0), function_address<object_removal_call>);
}

// ---------------------------------------------------------------------------
// Motion
// ---------------------------------------------------------------------------

// object_motion_default(object): the default motion step.
GAME_FUNC(0x800483B8, 0xD8, object_motion_default) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    float step = f.get(o, GameObject::velocity[0]) * f.get(o, GameObject::velocity_factor[0]) +
                 f.get(o, GameObject::displacement[0]);
    const uint32_t probe = f.get(o, GameObject::probe_set);
    bool blocked = false;
    if (probe != 0) {
        // Side contacts block: bits 4-7 moving left, bits 0-3 moving right.
        const uint32_t contact = f.get(probe, ObjProbeSet::contact);
        blocked = (step < 0.0f && (contact & ObjProbeSet::kSideAContact) != 0) ||
                  (step > 0.0f && (contact & ObjProbeSet::kSideBContact) != 0);
    }
    if (blocked) {
        step = 0.0f;
    } else {
        f.set(o, GameObject::local_pos[0], f.get(o, GameObject::local_pos[0]) + step);
    }
    const float dy = f.get(o, GameObject::velocity[1]) * f.get(o, GameObject::velocity_factor[1]) +
                     f.get(o, GameObject::displacement[1]);
    f.set(o, GameObject::local_pos[1], f.get(o, GameObject::local_pos[1]) + dy);
    f.set(o, GameObject::local_pos[2], f.get(o, GameObject::local_pos[2]) + f.get(o, GameObject::velocity[2]));
    f.set(o, GameObject::last_step_x, step);
    for (uint32_t i = 0; i < 3; i++) f.set(o, GameObject::velocity_factor[i], 1.0f);
    for (uint32_t i = 0; i < 2; i++) f.set(o, GameObject::displacement[i], 0.0f);
}

// object_motion_params_load(object, descriptor of 11 words): the motion parameters.
GAME_FUNC(0x80048490, 0x5C, object_motion_params_load) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), d = f.arg_u32(1);
    f.set(o, GameObject::entry_variant, f.rd<int32_t>(d));
    f.set(o, GameObject::pose, f.rd<int32_t>(d + 4));
    // Words 2-10 land word for word from the target velocity on.
    for (uint32_t i = 0; i < 9; i++) {
        f.wr<uint32_t>(GameObject::target_velocity.at(o) + 4 * i, f.rd<uint32_t>(d + 8 + 4 * i));
    }
}

// motion_record_copy(destination, source): copies a 112-byte motion record.
GAME_FUNC(0x800484EC, 0x5C, motion_record_copy) {
    Frame f(rdram, ctx);
    const uint32_t dst = f.arg_u32(0), src = f.arg_u32(1);
    if (dst == 0) stop(f, ObjRoutineStops::kCopyNoDest);
    if (src == 0) stop(f, ObjRoutineStops::kCopyNoSource);
    f.call<memory_copy_halves>(dst, src, kMotionRecordSize);
}

// motion_record_clear(record): clears a 112-byte motion record.
GAME_FUNC(0x80048348, 0x30, motion_record_clear) {
    Frame f(rdram, ctx);
    const uint32_t rec = f.arg_u32(0);
    f.call<memory_fill_halves>(rec, kMotionRecordSize, 0);
    f.wr<uint32_t>(rec + kMotionRecordLastWord, 0);
}

// object_is_moving(object): 1 when the object moves.
GAME_FUNC(0x80048548, 0x70, object_is_moving) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const bool moves = f.get(o, GameObject::velocity[0]) != 0.0f || f.get(o, GameObject::velocity[1]) != 0.0f ||
                       f.get(o, GameObject::velocity[2]) != 0.0f;
    f.ret(moves ? 1 : 0);
}

// object_velocity_save(object): saves the velocity.
GAME_FUNC(0x80048EDC, 0x20, object_velocity_save) {
    Frame f(rdram, ctx);
    f.call<vector_save_copy>(GameObject::velocity.at(f.arg_u32(0)));
}

// vector_save_copy(6-word vector): words 0-2 into words 3-5.
GAME_FUNC(0x80048320, 0x28, vector_save_copy) {
    Frame f(rdram, ctx);
    const uint32_t v = f.arg_u32(0);
    if (v == 0) return;
    for (uint32_t i = 0; i < 3; i++) f.wr<uint32_t>(v + 12 + 4 * i, f.rd<uint32_t>(v + 4 * i));
}

// vector_zero_sign_clear(3-float vector): zeros become +0.0.
GAME_FUNC(0x80048378, 0x40, vector_zero_sign_clear) {
    Frame f(rdram, ctx);
    const uint32_t v = f.arg_u32(0);
    for (uint32_t i = 0; i < 3; i++) {
        if (f.rd<float>(v + 4 * i) == 0.0f) f.wr<float>(v + 4 * i, 0.0f);
    }
}

// velocity_component_approach(base, component): moves component i toward its target by
// its step; 1 when it arrived on this call.
GAME_FUNC(0x80048F84, 0x94, velocity_component_approach) {
    Frame f(rdram, ctx);
    const uint32_t i = f.arg_u32(1);
    // The base is a velocity: the targets lie 0x18 bytes and the steps 0x24
    // bytes beyond it, as in the object.
    const uint32_t cur = f.arg_u32(0) + 4 * i;
    const uint32_t tgt = cur + (GameObject::target_velocity.offset - GameObject::velocity.offset);
    const uint32_t stp = cur + (GameObject::velocity_step.offset - GameObject::velocity.offset);
    float value = f.rd<float>(cur);
    const float target = f.rd<float>(tgt), step = f.rd<float>(stp);
    f.ret(0);
    if (value == target) return;
    bool arrived;
    if (value < target) {
        value += step;
        arrived = value >= target;
    } else {
        value -= step;
        arrived = value <= target;
    }
    f.wr<float>(cur, arrived ? target : value);
    f.ret(arrived ? 1 : 0);
}

// size_scaled_edge(s16 size pointer, f32 scale pointer): half * scale - half.
GAME_FUNC(0x800490A8, 0x30, size_scaled_edge) {
    Frame f(rdram, ctx);
    f.ret_f(scaled_edge(f, f.arg_u32(0), f.arg_u32(1)));
}

// position_x_shift_plus: position shifts by a scaled edge: x plus, x minus, y plus, y minus.
GAME_FUNC(0x800490D8, 0x38, position_x_shift_plus) {
    Frame f(rdram, ctx);
    shift_position<0, 1>(f);
}
GAME_FUNC(0x80049110, 0x38, position_x_shift_minus) {
    Frame f(rdram, ctx);
    shift_position<0, -1>(f);
}
GAME_FUNC(0x80049148, 0x38, position_y_shift_plus) {
    Frame f(rdram, ctx);
    shift_position<1, 1>(f);
}
GAME_FUNC(0x80049180, 0x38, position_y_shift_minus) {
    Frame f(rdram, ctx);
    shift_position<1, -1>(f);
}

// object_kind_value(object, key): the kind's resource value for the object's
// draw type.
GAME_FUNC(0x8004921C, 0x30, object_kind_value) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), key = f.arg_u32(1);
    const uint32_t record = ObjKindDesc::type_record.at(f.get(o, GameObject::kind_desc));
    f.ret(f.call<image_value_handler_call>(record, static_cast<uint32_t>(f.get(o, GameObject::draw_type)), key, o));
}

// object_size_from_image(object): pixel size from the kind's image size and the scale.
GAME_FUNC(0x8004924C, 0x74, object_size_from_image) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int16_t w = static_cast<int16_t>(f.call<object_kind_value>(o, 0));
    f.set(o, GameObject::width,
          static_cast<int16_t>(static_cast<int32_t>(static_cast<float>(w) * f.get(o, GameObject::local_scale[0]))));
    const int16_t h = static_cast<int16_t>(f.call<object_kind_value>(o, 1));
    f.set(o, GameObject::height,
          static_cast<int16_t>(static_cast<int32_t>(static_cast<float>(h) * f.get(o, GameObject::local_scale[1]))));
}

// object_draw_adjust_set(object, a, b, c): three words of a type 1 or 3 display
// record: its adjustment routine and the two factors it reads.
GAME_FUNC(0x800491B8, 0x64, object_draw_adjust_set) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint8_t type = f.get(o, GameObject::draw_type);
    if (type != 1 && type != 3) stop(f, ObjRoutineStops::kDrawType);
    const uint32_t draw = f.get(o, GameObject::gfx);
    f.wr<uint32_t>(ObjGfx::adjust_factors.at(draw, 0), f.arg_u32(2));
    f.wr<uint32_t>(ObjGfx::adjust_factors.at(draw, 1), f.arg_u32(3));
    f.set(draw, ObjGfx::adjust, f.arg_u32(1));
}

// object_mirror_byte(object): the byte for the current pose's mirror bit.
GAME_FUNC(0x80049830, 0x34, object_mirror_byte) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t poses = f.get(f.get(o, GameObject::gfx), ObjGfx::frame_flags);
    const uint32_t mirror = f.rd<uint32_t>(poses + 4u * static_cast<uint32_t>(f.get(o, GameObject::pose))) & 1;
    f.ret(ObjectScreenData::mirror_bytes.get(rdram, mirror));
}

// ---------------------------------------------------------------------------
// Frame sequences
// ---------------------------------------------------------------------------

GAME_FUNC(0x80048680, 0x10, object_steps_stop) {
    Frame f(rdram, ctx);
    start_steps(f, f.arg_u32(0), 0, 0);
}
GAME_FUNC(0x800486F4, 0x18, object_steps_start_forward) {
    Frame f(rdram, ctx);
    start_steps(f, f.arg_u32(0), 0, function_address<object_steps_forward>);
}

// object_steps_continue_forward(object): forward from the current index.
GAME_FUNC(0x8004870C, 0x14, object_steps_continue_forward) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    start_steps(f, o, step_of(f, o), function_address<object_steps_forward>);
}

GAME_FUNC(0x80048780, 0x24, object_steps_start_backward) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    start_steps(f, o, static_cast<int32_t>(chain_length(f, o)) - 1, function_address<object_steps_backward>);
}

GAME_FUNC(0x8004884C, 0x28, object_steps_start_ping_pong) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(steps(o), ObjStepBlock::counter, ObjStepBlock::kForward);
    f.set(steps(o), ObjStepBlock::prev_step, -1);
    start_steps(f, o, 0, function_address<object_steps_ping_pong>);
}

// object_steps_start_clock(object): locked to the frame clock, so every object on one
// chain shows the same step.
GAME_FUNC(0x800488F8, 0x54, object_steps_start_clock) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t clock = static_cast<uint32_t>(f.get(GameGlobals::kAddress, GameGlobals::frame_counter));
    const uint32_t frames = divu(clock, chain_ticks(f, o), function_address<object_steps_start_clock>);
    start_steps(f, o,
                static_cast<int32_t>(remu(frames, chain_length(f, o), function_address<object_steps_start_clock>)),
                function_address<object_steps_clock>);
}

// object_steps_forward(object): forward step; 1 when a lap ended.
GAME_FUNC(0x80048690, 0x64, object_steps_forward) {
    Frame f(rdram, ctx);
    f.ret(step_forward(f, f.arg_u32(0)));
}

// object_steps_backward(object): backward step; 2 when it wrapped to the end.
GAME_FUNC(0x80048720, 0x60, object_steps_backward) {
    Frame f(rdram, ctx);
    f.ret(step_backward(f, f.arg_u32(0)));
}

// object_steps_ping_pong(object): ping-pong step; the end entries are not repeated.
GAME_FUNC(0x800487A4, 0xA8, object_steps_ping_pong) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t before = step_of(f, o);
    f.set(steps(o), ObjStepBlock::prev_step, before);
    f.ret(0);
    switch (f.get(steps(o), ObjStepBlock::counter)) {
        case ObjStepBlock::kForward:
            if (step_forward(f, o) == 1) {
                f.set(steps(o), ObjStepBlock::counter, ObjStepBlock::kBackward);
                set_step(f, o, before - 1);
                f.ret(2);
            }
            break;
        case ObjStepBlock::kBackward:
            if (step_backward(f, o) == 2) {
                f.set(steps(o), ObjStepBlock::counter, ObjStepBlock::kForward);
                set_step(f, o, before + 1);
                f.ret(1);
            }
            break;
        default:
            break;
    }
}

// object_steps_clock(object): clock-locked step; 1 when it shows entry 0 anew.
GAME_FUNC(0x80048874, 0x84, object_steps_clock) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t clock = static_cast<uint32_t>(f.get(GameGlobals::kAddress, GameGlobals::frame_counter));
    const uint32_t ticks = chain_ticks(f, o);
    f.ret(0);
    if (remu(clock, ticks, function_address<object_steps_clock>) != 0) return;
    const uint32_t index = remu(clock / ticks, chain_length(f, o), function_address<object_steps_clock>);
    set_step(f, o, static_cast<int32_t>(index));
    f.ret(index == 0 ? 1 : 0);
}

// object_steps_frame_value(object): the current frame value.
GAME_FUNC(0x8004894C, 0x1C, object_steps_frame_value) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t values = f.get(chain(f, o), StepChain::pose_numbers);
    f.ret(static_cast<int32_t>(f.rd<int16_t>(values + 2u * static_cast<uint32_t>(step_of(f, o)))));
}
