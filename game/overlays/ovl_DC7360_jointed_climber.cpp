// The jointed climber: an undrawn body that climbs down and up along its
// parent's span, drawn by seven attached parts (two of a pair, five of a
// row) that it places, scales, turns and poses from keyframes at every
// step of its animation. At each end it turns, with its sound, and goes
// the other way once the animation's cycle is over.
#define GAME_SECTION_ROM 0xDC7360u
#define GAME_SECTION_RAM 0x806AABE0u
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/jointed_climber.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list_set.h"
#include "overlays/kind_routines.h"

using game::ClimberAnimation;
using game::ClimberPose;
using game::ClimberWork;
using game::GameObject;
using game::ObjGfx;
using game::work_of;
using Data = game::JointedClimberOverlay;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

void set_state(const game::Frame& f, uint32_t o, uint32_t sub, uint32_t side) {
    f.call<climber_set_state>(o, Data::kMode, sub, side);
}

uint32_t animation_of(const game::Frame& f, uint32_t o) {
    return overlay_base() + Data::kAnimations + ClimberAnimation::kSize * f.get(o, GameObject::sub_state);
}

void set_flag(const game::Frame& f, uint32_t w, uint16_t bit, bool on) {
    const uint16_t flags = f.get(w, ClimberWork::flags);
    f.set(w, ClimberWork::flags, static_cast<uint16_t>(on ? flags | bit : flags & ~bit));
}

// A part's place from its keyframe entry, mirrored with the body.
void place_part(const game::Frame& f, uint32_t part, uint32_t e, bool mirrored, float sx, float sy,
                uint16_t hidden_pose) {
    const float s = mirrored ? -1.0f : 1.0f;
    f.set(part, GameObject::local_pos[0], static_cast<float>(f.get(e, ClimberPose::x)) * s * sx);
    f.set(part, GameObject::local_pos[1], static_cast<float>(f.get(e, ClimberPose::y)) * sy);
    f.set(part, GameObject::local_scale[0], f.get(e, ClimberPose::scale_x) * sx);
    f.set(part, GameObject::local_scale[1], f.get(e, ClimberPose::scale_y) * sy);
    f.set(part, GameObject::local_rot[2], static_cast<float>(f.get(e, ClimberPose::angle)) * s);
    const auto pose = static_cast<uint16_t>(f.get(e, ClimberPose::pose));
    f.set(part, GameObject::frame_id, pose);
    f.set(part, GameObject::hidden, static_cast<uint8_t>(pose == hidden_pose ? 1 : 0));
    const uint32_t side = f.get(e, ClimberPose::side);
    f.call<climber_set_motion>(part, mirrored ? side ^ 1u : side);
}

// One part of a group made and attached, at its depth; 0 when no instance
// number or record was free.
uint32_t make_part(const game::Frame& f, uint32_t body, uint16_t kind, uint32_t id_low, float z) {
    const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(uint32_t{kind}));
    if (instance == game::ObjId::kNoInstance) return 0;
    const uint32_t part = U32(f.call<object_create>(static_cast<uint32_t>(kind) << 16 | id_low, 0u, 0u, 0u));
    if (part == 0) return 0;
    f.set(part, GameObject::id_low,
          static_cast<uint16_t>((f.get(part, GameObject::id_low) & game::ObjId::kClassMask) |
                                (instance & game::ObjId::kInstanceMask)));
    f.call<object_child_attach>(body, part);
    f.set(part, GameObject::attach_mode, Data::kPartAttach);
    f.call<climber_part_set_up>(part);
    f.set(part, GameObject::local_pos[2], z);
    return part;
}

// Climbing toward one end: held at the end of the span (or where the
// player stands, when the parent lets the player end it), and turned there
// once the animation's cycle ends.
void climb(const game::Frame& f, uint32_t o, bool up) {
    const uint32_t w = work_of(f, o), parent = f.get(o, GameObject::parent);
    const uint16_t reached = up ? ClimberWork::kTopReached : ClimberWork::kFootReached;
    const uint32_t held = parent != 0 ? work_of(f, parent) : 0;
    if (held != 0) {
        const float half = 0.5f * static_cast<float>(f.get(held, ClimberWork::span));
        const float end = up ? half - Data::kEndMargin : -half + Data::kEndMargin;
        const float y = f.get(o, GameObject::local_pos[1]);
        if (up ? y > end : y < end) {
            f.set(o, GameObject::local_pos[1], end);
            f.set(o, GameObject::velocity[1], 0.0f);
            set_flag(f, w, reached, true);
        }
        const uint32_t player = game::player(f);
        if (player != 0 && (f.get(held, ClimberWork::flags) & ClimberWork::kPlayerEnds) != 0) {
            const float mine = f.get(o, GameObject::local_pos[1]), theirs = f.get(player, GameObject::local_pos[1]);
            if (up ? theirs < mine : mine < theirs) set_flag(f, w, reached, true);
        }
    }
    if (f.call<climber_animate>(o) != 1 || (f.get(w, ClimberWork::flags) & reached) == 0) return;
    set_state(f, o, up ? Data::kTurnAtTop : Data::kTurnAtFoot, 0);
    f.set(o, GameObject::velocity[1], 0.0f);
    set_flag(f, w, reached, false);
    f.call<climber_sound>(o, Data::kTurnSound);
}

void turn(const game::Frame& f, uint32_t o, uint32_t next, uint32_t speed) {
    if (f.call<climber_animate>(o) != 1) return;
    set_state(f, o, next, 0);
    f.set(o, GameObject::velocity[1], overlay_f32(f, speed));
}

}  // namespace

// Entry: the one init for every code.
GAME_FUNC(0x806AABE0, 0x28, climber_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<climber_init>());
}

// Motion (object, side): the sub-state's descriptor for the side.
GAME_FUNC(0x806AAC08, 0x4C, climber_set_motion) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), side = f.arg_u32(1);
    f.set(o, GameObject::motion_index, static_cast<int32_t>(side));
    f.call<object_motion_params_load>(o, game::kinds::word_for_sub_state(f, overlay_base() + Data::kMotions, o) +
                                             game::MotionDescriptor::kSize * side);
}

// Sound (object, id) panned at the object.
GAME_FUNC(0x806AAC54, 0x38, climber_sound) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), id = f.arg_u32(1);
    const uint32_t args = U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    f.call<sound_request_effect>(id, args);
}

// Placing: every part that was made takes its entry of the step's pair or
// row keyframe, scaled with the body.
GAME_FUNC(0x806AAC8C, 0x350, climber_place_parts) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o), r = animation_of(f, o);
    const bool mirrored = f.call<object_mirror_flag>(o) != 0;
    const float sx = f.get(o, GameObject::local_scale[0]), sy = f.get(o, GameObject::local_scale[1]);
    const auto step = static_cast<uint32_t>(f.get(w, ClimberWork::step));
    const auto pair_key = static_cast<uint32_t>(f.rd<int16_t>(f.get(r, ClimberAnimation::pair_keys) + 2 * step));
    for (uint32_t j = 0; j < Data::kPairs; j++) {
        const uint32_t part = f.get(w, ClimberWork::pairs[j]);
        if (part == 0) continue;
        const uint32_t e = overlay_base() + Data::kPairKeys + ClimberPose::kSize * (Data::kPairs * pair_key + j);
        place_part(f, part, e, mirrored, sx, sy, Data::kPairHiddenPose);
    }
    const auto row_key = static_cast<uint32_t>(f.rd<int16_t>(f.get(r, ClimberAnimation::row_keys) + 2 * step));
    for (uint32_t j = 0; j < Data::kRows; j++) {
        const uint32_t part = f.get(w, ClimberWork::rows[j]);
        if (part == 0) continue;
        const uint32_t e = overlay_base() + Data::kRowKeys + ClimberPose::kSize * (Data::kRows * row_key + j);
        place_part(f, part, e, mirrored, sx, sy, Data::kRowHiddenPose);
    }
}

// Clock: r2 = 0 within a step, 1 at a new step, 2 once the last step has
// ended and the cycle starts again.
GAME_FUNC(0x806AAFDC, 0xC4, climber_clock) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o), r = animation_of(f, o);
    const auto frames = static_cast<int16_t>(f.get(w, ClimberWork::frames) + 1);
    f.set(w, ClimberWork::frames, frames);
    const int16_t step = f.get(w, ClimberWork::step);
    if (frames < f.rd<uint8_t>(f.get(r, ClimberAnimation::frames) + static_cast<uint32_t>(step)))
        return f.ret(Data::kWithinStep);
    f.set(w, ClimberWork::frames, int16_t{0});
    const auto next = static_cast<int16_t>(step + 1);
    if (next < f.get(r, ClimberAnimation::steps)) {
        f.set(w, ClimberWork::step, next);
        return f.ret(Data::kNewStep);
    }
    f.set(w, ClimberWork::step, int16_t{0});
    f.ret(Data::kCycleEnd);
}

// Animate: the parts placed at every new step; r2 = 1 when the cycle ended.
GAME_FUNC(0x806AB0A0, 0x60, climber_animate) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto clock = U32(f.call<climber_clock>(o));
    if (clock != Data::kWithinStep) f.call<climber_place_parts>(o);
    f.ret(clock == Data::kCycleEnd ? 1 : 0);
}

// Descending, to turn at the foot.
GAME_FUNC(0x806AB100, 0x144, climber_state_descend) {
    Frame f(rdram, ctx);
    climb(f, f.arg_u32(0), false);
}

// Turning at the foot, then climbing.
GAME_FUNC(0x806AB244, 0x48, climber_state_turn_at_foot) {
    Frame f(rdram, ctx);
    turn(f, f.arg_u32(0), Data::kClimb, Data::kClimbSpeed);
}

// Climbing, to turn at the top.
GAME_FUNC(0x806AB28C, 0x13C, climber_state_climb) {
    Frame f(rdram, ctx);
    climb(f, f.arg_u32(0), true);
}

// Turning at the top, then descending.
GAME_FUNC(0x806AB3C8, 0x48, climber_state_turn_at_top) {
    Frame f(rdram, ctx);
    turn(f, f.arg_u32(0), Data::kDescend, Data::kDescentSpeed);
}

// A part's state: the body moves it.
GAME_FUNC(0x806AB410, 0x8, climber_part_state) {}

// Out of play: not drawn.
GAME_FUNC(0x806AB418, 0xC, climber_hide) {
    Frame f(rdram, ctx);
    f.set(f.arg_u32(0), GameObject::hidden, uint8_t{1});
}

// Set-up of each of the seven drawn by the body: shown, still, without work
// of its own.
GAME_FUNC(0x806AB424, 0x4C, climber_part_set_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kGraphics);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::work, 0u);
    set_state(f, o, Data::kPart, 1);
    f.set(game::ObjectRun::change_flag, uint8_t{1});
}

// Making the parts: pairs first, then the row, each kept in the work;
// r2 = 1 when all seven were made.
GAME_FUNC(0x806AB470, 0x1D8, climber_make_parts) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const float depth = overlay_f32(f, Data::kPartDepth), step = overlay_f32(f, Data::kRowDepthStep);
    for (uint32_t i = 0; i < Data::kPairs; i++) {
        const uint32_t part = make_part(f, o, Data::kPairKind, Data::kPairIdLow, depth);
        if (part == 0) return f.ret(0);
        f.set(w, ClimberWork::pairs[i], part);
    }
    for (uint32_t i = 0; i < Data::kRows; i++) {
        const uint32_t part =
            make_part(f, o, Data::kRowKind, Data::kRowIdLow, depth + static_cast<float>(i + 1) * step);
        if (part == 0) return f.ret(0);
        f.set(w, ClimberWork::rows[i], part);
    }
    f.ret(1);
}

// Body set-up: full, undrawn itself, with its work.
GAME_FUNC(0x806AB648, 0x78, climber_body_set_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, uint8_t{1});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kGraphics);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.set(game::ObjectRun::change_flag, uint8_t{1});
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(o));
    const uint32_t w = U32(f.call<object_work_alloc>(o, ClimberWork::kSize));
    f.set(o, GameObject::work, w);
    if (w != 0) f.set(w, ClimberWork::flags, uint16_t{0});
}

// Init: the body and its parts, turning at the foot first; a body whose
// parts could not all be made goes with those it has.
GAME_FUNC(0x806AB6C0, 0x6C, climber_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<climber_body_set_up>(o);
    if (work_of(f, o) != 0 && f.call<climber_make_parts>(o) != 0) {
        set_state(f, o, Data::kTurnAtFoot, 0);
        return;
    }
    if (f.get(o, GameObject::parent) != 0) f.call<object_unparent>(o);
    f.call<object_tree_release>(o);
}

// Set state (object, mode, sub-state, side): the table's routine and the
// side's descriptor; a body starts the sub-state's animation and places
// its parts.
GAME_FUNC(0x806AB72C, 0x84, climber_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), sub = f.arg_u32(2), side = f.arg_u32(3);
    const auto mode = static_cast<uint8_t>(f.arg_u32(1));
    f.set(o, GameObject::sub_state, static_cast<uint8_t>(sub));
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::state_routine,
          f.rd<uint32_t>(overlay_base() + Data::kStateTable + Data::kStateRow * mode + 4 * (sub & 0xFF)));
    f.call<climber_set_motion>(o, side);
    const uint32_t w = work_of(f, o);
    if (w == 0) return;
    f.set(w, ClimberWork::step, int16_t{0});
    f.set(w, ClimberWork::frames, int16_t{0});
    f.call<climber_place_parts>(o);
}
