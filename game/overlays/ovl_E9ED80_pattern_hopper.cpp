// The pattern hopper: it crouches, rises, tops out and falls in the frames
// of each sub-state's list, lands with a slide, pauses, and then either
// jumps again (high or low, in place or travelling, as the byte of its
// kind's three-jump pattern says) or turns round first: toward the player
// before a jump in place, away from a side it met before a travelling one.
// A partner's strike bounces it; a pusher's touch slides it away.
#define GAME_SECTION_ROM 0xE9ED80u
#define GAME_SECTION_RAM 0x807A0F40u
#include <iterator>

#include "collision/probe_access.h"
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/pattern_hopper.h"
#include "game/records/probes.h"
#include "overlays/kind_routines.h"
#include "overlays/object_helpers.h"

using namespace game;
using D = PatternHopperOverlay;
using W = PatternHopperWork;

GAME_OVERLAY_SECTION(D::kCodeSize);

namespace {

// Whether the probe's push-out holds this frame; a probe the kind's probe
// set does not have holds none.
bool probe_holds(const Frame& f, uint32_t o, uint32_t probe) {
    const uint32_t set = f.get(o, GameObject::probe_set);
    if (set == 0) return false;
    const uint32_t header = f.get(set, ObjProbeSet::header);
    if (header == 0 || probe >= f.get(header, ProbeHeader::count)) return false;
    return f.get(collision::entry_at(f.rdram, header, probe), ProbeEntry::valid) != 0;
}

int32_t facing_of(const Frame& f, uint32_t o) { return f.get(o, GameObject::motion_index); }

void enter(const Frame& f, uint32_t o, uint8_t sub, int32_t facing) {
    f.call<pattern_hopper_set_state>(o, uint32_t{D::kMode}, uint32_t{sub}, static_cast<uint32_t>(facing));
}

// The vertical speed toward its target and the push timer down, as every
// airborne sub-state and the turns begin.
void air_step(const Frame& f, uint32_t o) {
    f.call<pattern_hopper_speed_step>(GameObject::velocity.at(o), 1u);
    const int32_t push = f.get(o, GameObject::kind_word);
    if (push > 0) f.set(o, GameObject::kind_word, push - 1);
}

bool wrapped(const Frame& f, uint32_t o) { return f.call<pattern_hopper_animate>(o) == D::kWrapped; }

// The horizontal speed slides on by the factor while a push lasts, else stops.
void slide(const Frame& f, uint32_t o, uint32_t factor) {
    const float speed =
        f.get(o, GameObject::kind_word) != 0 ? f.get(o, GameObject::velocity[0]) * overlay_f32(f, factor) : 0.0f;
    f.set(o, GameObject::velocity[0], speed);
}

// A turn's frame: the slide of `factor`, and at the list's end the next
// sub-state with the facing reversed or kept.
void turn_step(const Frame& f, uint32_t factor, uint8_t next, bool reverse) {
    const uint32_t o = f.arg_u32(0);
    air_step(f, o);
    slide(f, o, factor);
    if (!wrapped(f, o)) return;
    const int32_t facing = facing_of(f, o);
    enter(f, o, next, reverse ? (facing != 0 ? D::kTowardMinusX : D::kTowardPlusX) : facing);
}

}  // namespace

// Entry: every kind code is served by the one init.
GAME_FUNC(0x807A0F40, 0x38, pattern_hopper_entry) {
    Frame f(rdram, ctx);
    f.ret(address_of<pattern_hopper_init>());
}

// pattern_hopper_sound(object, sound): the sound panned where the object
// stands on the screen.
GAME_FUNC(0x807A0F78, 0x38, pattern_hopper_sound) {
    Frame f(rdram, ctx);
    kinds::panned_sound(f, f.arg_u32(0), f.arg_u32(1));
}

// pattern_hopper_set_motion(object, facing): the facing and its motion
// descriptor of the sub-state's list.
GAME_FUNC(0x807A0FB0, 0x4C, pattern_hopper_set_motion) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), facing = f.arg_u32(1);
    kinds::load_sub_state_motion(f, o, overlay_base() + D::kMotions, facing);
}

// pattern_hopper_speed_step(speed vector, axis): the component moves by its
// step while it has not passed its target on the target's side of zero.
GAME_FUNC(0x807A0FFC, 0x70, pattern_hopper_speed_step) {
    Frame f(rdram, ctx);
    const uint32_t at = f.arg_u32(0) + 4 * f.arg_u32(1);
    const float v = f.rd<float>(at);
    const float target = f.rd<float>(at + (GameObject::target_velocity.at(0) - GameObject::velocity.at(0)));
    const float step = f.rd<float>(at + (GameObject::velocity_step.at(0) - GameObject::velocity.at(0)));
    if ((target < 0.0f && target < v) || (target >= 0.0f && target > v)) f.wr<float>(at, v + step);
}

// pattern_hopper_show_frame(object): the pose and both scales of the frame
// the animation stands at.
GAME_FUNC(0x807A106C, 0x60, pattern_hopper_show_frame) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t list = kinds::word_for_sub_state(f, overlay_base() + D::kFrameLists, o);
    const uint32_t p = f.rd<uint8_t>(list + static_cast<uint32_t>(f.get(work_of(f, o), W::frame)));
    f.set(o, GameObject::frame_id, f.rd<uint16_t>(overlay_base() + D::kPoses + 2 * p));
    f.set(o, GameObject::local_scale[0], overlay_f32(f, D::kScaleX + 4 * p));
    f.set(o, GameObject::local_scale[1], overlay_f32(f, D::kScaleY + 4 * p));
}

// pattern_hopper_animate(object): a frame every second tick; r2 = 2 on the
// tick the list starts over, else 0.
GAME_FUNC(0x807A10CC, 0x78, pattern_hopper_animate) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    const int32_t tick = f.get(w, W::tick) + 1;
    f.set(w, W::tick, tick);
    if (tick < D::kTicksPerFrame) return f.ret(0);
    f.set(w, W::tick, 0);
    const int32_t frame = f.get(w, W::frame) + 1;
    const int32_t count = f.rd<uint8_t>(overlay_base() + D::kFrameCounts + f.get(o, GameObject::sub_state));
    const bool wrap = frame >= count;
    f.set(w, W::frame, wrap ? 0 : frame);
    f.call<pattern_hopper_show_frame>(o);
    f.ret(wrap ? D::kWrapped : 0u);
}

// pattern_hopper_restart_animation(object): frame 0, shown.
GAME_FUNC(0x807A1144, 0x28, pattern_hopper_restart_animation) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    f.set(w, W::tick, 0);
    f.set(w, W::frame, 0);
    f.call<pattern_hopper_show_frame>(o);
}

// Start (sub-state 0): the kind's pattern from its first jump, turned toward
// the player and risen at once. A kind the table does not list takes the
// first kind's pattern.
GAME_FUNC(0x807A116C, 0x130, pattern_hopper_start) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    const uint16_t kind = f.get(o, GameObject::kind_code);
    uint32_t row = 0;
    for (uint32_t i = 0; i < std::size(D::kPatternKinds); i++)
        if (D::kPatternKinds[i] == kind) row = i;
    f.set(w, W::pattern, overlay_base() + D::kPatterns + D::kPatternSize * row);
    f.set(w, W::jump, uint8_t{0});
    int32_t facing = facing_of(f, o);
    const uint32_t p = player(f);
    if (p != 0)
        facing = f.get(p, GameObject::world_pos[0]) > f.get(o, GameObject::world_pos[0]) ? D::kTowardPlusX
                                                                                         : D::kTowardMinusX;
    enter(f, o, D::kRise, facing);
    f.set(o, GameObject::velocity[1], D::kJumpSpeed);
}

// Crouch (sub-state 1): its frames, then the rise.
GAME_FUNC(0x807A129C, 0x68, pattern_hopper_crouch) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    air_step(f, o);
    if (wrapped(f, o)) enter(f, o, D::kRise, facing_of(f, o));
}

// Rise (sub-state 2): until the vertical speed turns downward.
GAME_FUNC(0x807A1304, 0x7C, pattern_hopper_rise) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    air_step(f, o);
    f.call<pattern_hopper_animate>(o);
    if (f.get(o, GameObject::velocity[1]) > 0.0f) enter(f, o, D::kApex, facing_of(f, o));
}

// Apex (sub-state 3): its frames, then the fall, marked for one landing sound.
GAME_FUNC(0x807A1380, 0x70, pattern_hopper_apex) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    air_step(f, o);
    if (!wrapped(f, o)) return;
    f.set(o, GameObject::kind_timer, 1);
    enter(f, o, D::kFall, facing_of(f, o));
}

// Fall (sub-state 4): a side met is remembered for the next travelling
// jump; on the ground the landing sound (once), the slide and the landing
// frames, then the pause.
GAME_FUNC(0x807A13F0, 0xFC, pattern_hopper_fall) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    air_step(f, o);
    if (probe_holds(f, o, D::kSideProbe)) f.set(w, W::flags, static_cast<uint16_t>(f.get(w, W::flags) | W::kSideMet));
    if (!probe_holds(f, o, D::kGroundProbe)) return;
    if (f.get(o, GameObject::kind_timer) != 0) {
        f.call<pattern_hopper_sound>(o, D::kLandingSound);
        f.set(o, GameObject::kind_timer, 0);
    }
    slide(f, o, D::kLandingSlide);
    if (!wrapped(f, o)) return;
    f.set(o, GameObject::kind_timer, 0);
    enter(f, o, D::kPause, facing_of(f, o));
}

// Pause (sub-state 8): eleven ticks on the ground.
GAME_FUNC(0x807A14EC, 0x60, pattern_hopper_pause) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<pattern_hopper_speed_step>(GameObject::velocity.at(o), 1u);
    const int32_t ticks = f.get(o, GameObject::kind_timer) + 1;
    f.set(o, GameObject::kind_timer, ticks);
    if (ticks > D::kPauseTicks) enter(f, o, D::kDecide, facing_of(f, o));
}

// Decide (sub-state 5), once on the ground: a jump in place first turns to
// a player behind it, a travelling one first turns from a side it met;
// otherwise the pattern's next jump, with its sound.
GAME_FUNC(0x807A154C, 0x258, pattern_hopper_decide) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!probe_holds(f, o, D::kGroundProbe)) return;
    const uint32_t w = work_of(f, o);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::velocity[0], 0.0f);
    const int32_t facing = facing_of(f, o);
    const uint8_t jump = f.get(w, W::jump);
    const uint8_t b = f.rd<uint8_t>(f.get(w, W::pattern) + jump);
    const bool travelling = (b & D::kTravellingJump) != 0;
    if (!travelling) {
        const uint32_t p = player(f);
        if (p != 0) {
            const float px = f.get(p, GameObject::world_pos[0]), x = f.get(o, GameObject::world_pos[0]);
            if ((facing == D::kTowardPlusX && px < x) || (facing == D::kTowardMinusX && x < px))
                return enter(f, o, D::kTurn, facing);
        }
    } else if ((f.get(w, W::flags) & W::kSideMet) != 0) {
        f.set(w, W::flags, static_cast<uint16_t>(f.get(w, W::flags) & ~W::kSideMet));
        return enter(f, o, D::kTurn, facing != 0 ? D::kTowardPlusX : D::kTowardMinusX);
    }
    enter(f, o, D::kCrouch, facing);
    f.call<pattern_hopper_sound>(o, D::kJumpSound);
    f.set(o, GameObject::velocity[1], (b & D::kHighJump) != 0 ? overlay_f32(f, D::kHighJumpSpeed) : D::kJumpSpeed);
    f.set(o, GameObject::velocity[0], !travelling ? 0.0f : (facing_of(f, o) != 0 ? D::kTravelSpeed : -D::kTravelSpeed));
    const uint8_t next = static_cast<uint8_t>(jump + 1);
    f.set(w, W::jump, next >= D::kJumpsInPattern ? uint8_t{0} : next);
}

// Turn (sub-state 6): its frames with the turn's slide, then the turn's
// end facing the other way.
GAME_FUNC(0x807A17A4, 0xC4, pattern_hopper_turn) {
    Frame f(rdram, ctx);
    turn_step(f, D::kTurnSlide, D::kTurnEnd, true);
}

// Turn end (sub-state 7): its frames with their slide, then the decision.
GAME_FUNC(0x807A1868, 0x98, pattern_hopper_turn_end) {
    Frame f(rdram, ctx);
    turn_step(f, D::kTurnEndSlide, D::kDecide, false);
}

// Contact (object, toucher): a partner striking bounces it with the strike's
// sound; a pusher slides it away from itself for a while.
GAME_FUNC(0x807A1900, 0x124, pattern_hopper_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    const uint16_t kind = f.get(other, GameObject::kind_code);
    if (kind == ObjId::kPartnerKind && f.get(other, GameObject::mode) == D::kStrikeMode) {
        f.call<pattern_hopper_sound>(o, D::kStrikeSound);
        f.set(o, GameObject::velocity[1], overlay_f32(f, D::kStrikeBounce));
    } else if (kind == D::kPusherKind) {
        const bool right_of = f.get(o, GameObject::world_pos[0]) >= f.get(other, GameObject::world_pos[0]);
        f.set(o, GameObject::velocity[0], right_of ? D::kPushSpeed : -D::kPushSpeed);
        f.set(o, GameObject::kind_word, D::kPushFrames);
    }
}

// pattern_hopper_set_up(object): full, shown, its display data, the default
// motion, its contact routine, the speed's sign cleared and its work.
GAME_FUNC(0x807A1A24, 0x8C, pattern_hopper_set_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::fullness, 255);
    kinds::init_table_kind(f, o, overlay_base() + D::kGraphics);
    const uint32_t set = f.get(o, GameObject::probe_set);
    if (set != 0)
        f.set(f.get(set, ObjProbeSet::header), ProbeHeader::contact_routine, address_of<pattern_hopper_contact>());
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(o));
    f.call<object_work_alloc>(o, W::kSize);  // inline: cannot fail
    f.set(ObjectRun::change_flag, uint8_t{1});
}

// Init: the set-up, then the start facing toward decreasing x.
GAME_FUNC(0x807A1AB0, 0x34, pattern_hopper_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<pattern_hopper_set_up>(o);
    enter(f, o, D::kStart, D::kTowardMinusX);
}

// pattern_hopper_set_state(object, state, sub-state, facing): the
// sub-state's routine, its motion for the facing, the animation from frame 0.
GAME_FUNC(0x807A1AE4, 0x5C, pattern_hopper_set_state) {
    Frame f(rdram, ctx);
    kinds::set_table_state<pattern_hopper_set_motion, pattern_hopper_restart_animation>(
        f, overlay_base() + D::kStateTable, 0);
}
