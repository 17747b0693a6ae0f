// A floating object, not drawn itself, that bobs about its start height and
// carries two part objects it places, scales, turns and mirrors from pose
// tables each animation frame. One kind swings to and fro about its start
// x, the other moves left until it meets something, waits a cycle and goes
// on.
#define GAME_SECTION_ROM 0xDA3C70u
#define GAME_SECTION_RAM 0x8067DEC0u
#include <bit>
#include <cmath>
#include <limits>

#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "game/records/twin_part_bobber.h"
#include "overlays/kind_routines.h"

using game::GameObject;
using game::ObjGfx;
using game::ObjProbeSet;
using game::ProbeEntry;
using game::ProbeHeader;
using game::TwinPartAnimation;
using game::TwinPartBobberWork;
using game::TwinPartPose;
using game::work_of;
using Data = game::TwinPartBobberOverlay;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

constexpr uint8_t kMode = 1;

void enter(const game::Frame& f, uint32_t o, uint32_t sub, uint32_t pose) {
    f.call<twin_bobber_set_mode>(o, kMode, sub, pose);
}
void enter_same(const game::Frame& f, uint32_t o, uint32_t sub) {
    enter(f, o, sub, static_cast<uint32_t>(f.get(o, GameObject::motion_index)));
}

void approach_x(const game::Frame& f, uint32_t o) { f.call<twin_bobber_approach>(GameObject::velocity.at(o), 0u); }
bool animate(const game::Frame& f, uint32_t o) { return f.call<twin_bobber_animate>(o) != 0; }
void turn_sound(const game::Frame& f, uint32_t o) { f.call<twin_bobber_sound>(o, Data::kTurnSound); }

// The console's float-to-word truncation: out of range gives the largest word.
int32_t truncated(float v) {
    if (std::isnan(v) || v >= 2147483648.0f || v < -2147483648.0f) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(v);
}

// A part of `kind` attached to the object, its id's instance bits set; 0
// when no instance number is left (`none`) or it could not be made.
uint32_t make_part(const game::Frame& f, uint32_t o, uint16_t kind, bool& none) {
    const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(kind));
    none = instance == game::ObjId::kNoInstance;
    if (none) return 0;
    const uint32_t id = static_cast<uint32_t>(kind) << 16 | Data::kChildIdLow;
    const auto part = static_cast<uint32_t>(f.call<object_create>(id, 0u, 0u, 0u, 0u));
    if (part == 0) return 0;
    const uint16_t low = f.get(part, GameObject::id_low);
    f.set(part, GameObject::id_low,
          static_cast<uint16_t>((low & ~game::ObjId::kInstanceMask) | (instance & game::ObjId::kInstanceMask)));
    f.call<object_child_attach>(o, part);
    f.set(part, GameObject::attach_mode, game::GameObject::kAttachOffset);
    f.call<twin_bobber_part_init>(part);
    return part;
}

// One part on the pose entry `e`; `flip_y` negates its vertical offset.
void place_part(const game::Frame& f, uint32_t o, uint32_t part, uint32_t e, bool mirrored, bool flip_y) {
    const float sign = mirrored ? -1.0f : 1.0f, y_sign = flip_y ? -1.0f : 1.0f;
    const float sx = f.get(o, GameObject::local_scale[0]), sy = f.get(o, GameObject::local_scale[1]);
    f.set(part, GameObject::local_pos[0], static_cast<float>(f.get(e, TwinPartPose::x)) * sign * sx);
    f.set(part, GameObject::local_pos[1], y_sign * static_cast<float>(f.get(e, TwinPartPose::y)) * sy);
    f.set(part, GameObject::local_scale[0], f.get(e, TwinPartPose::scale_x) * sx);
    f.set(part, GameObject::local_scale[1], f.get(e, TwinPartPose::scale_y) * sy);
    f.set(part, GameObject::local_rot[2], static_cast<float>(f.get(e, TwinPartPose::angle)) * sign);
    const auto display = f.get(e, TwinPartPose::display_frame);
    f.set(part, GameObject::frame_id, static_cast<uint16_t>(display));
    if (flip_y) f.set(part, GameObject::hidden, static_cast<uint8_t>(display == Data::kHiddenFrame ? 1 : 0));
    // Mirrored, the part's two poses change places.
    f.call<twin_bobber_apply_pose>(part, static_cast<uint32_t>((f.get(e, TwinPartPose::facing) != 0) != mirrored));
}

}  // namespace

// Entry: the moving kind's set-up for its code, the swinging kind's for
// every other.
GAME_FUNC(0x8067DEC0, 0x44, twin_bobber_entry) {
    Frame f(rdram, ctx);
    if (f.rd<uint16_t>(f.arg_u32(0)) == Data::kMovingKind) return f.ret(game::address_of<twin_bobber_init_moving>());
    f.ret(game::address_of<twin_bobber_init_swinging>());
}

// Pose n: its motion descriptor of the sub-state's array, and the facing.
GAME_FUNC(0x8067DF04, 0x90, twin_bobber_apply_pose) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), n = f.arg_u32(1);
    f.set(o, GameObject::motion_index, static_cast<int32_t>(n));
    const uint32_t sub = f.get(o, GameObject::sub_state);
    f.call<object_motion_params_load>(
        o, f.rd<uint32_t>(overlay_base() + Data::kMotions + 4 * sub) + game::MotionDescriptor::kSize * n);
    // The waits face the other way from their pose numbers.
    const bool waiting = sub == 1 || sub == 2;
    f.set(o, GameObject::pose, waiting ? (n == 0 ? 1 : 0) : static_cast<int32_t>(n));
}

// Speed approach (speed block, component): one step toward the target
// while short of it; the last step may pass it.
GAME_FUNC(0x8067DF94, 0x70, twin_bobber_approach) {
    Frame f(rdram, ctx);
    // The block is the object's speed vector, its targets and steps behind.
    const uint32_t o = f.arg_u32(0) - GameObject::velocity.at(0), c = f.arg_u32(1);
    const float speed = f.get(o, GameObject::velocity[c]), target = f.get(o, GameObject::target_velocity[c]);
    if (target < 0.0f ? target < speed : target > speed)
        f.set(o, GameObject::velocity[c], speed + f.get(o, GameObject::velocity_step[c]));
}

// The current frame's poses on the two parts, mirrored with the object;
// the second hangs below where the first stands above.
GAME_FUNC(0x8067E004, 0x328, twin_bobber_place_parts) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t a = overlay_base() + Data::kAnimations + TwinPartAnimation::kSize * f.get(o, GameObject::sub_state);
    const bool mirrored = (static_cast<uint32_t>(f.call<object_mirror_flag>(o)) & 0xFF) != 0;
    const auto frame = static_cast<uint32_t>(f.get(w, TwinPartBobberWork::frame));
    if (const uint32_t part = f.get(w, TwinPartBobberWork::first_part); part != 0) {
        const uint32_t p = f.rd<uint16_t>(f.get(a, TwinPartAnimation::first_poses) + 2 * frame);
        place_part(f, o, part, overlay_base() + Data::kFirstPoses + TwinPartPose::kSize * p, mirrored, false);
    }
    if (const uint32_t part = f.get(w, TwinPartBobberWork::second_part); part != 0) {
        const uint32_t p = f.rd<uint16_t>(f.get(a, TwinPartAnimation::second_poses) + 2 * frame);
        place_part(f, o, part, overlay_base() + Data::kSecondPoses + TwinPartPose::kSize * p, mirrored, true);
    }
}

// Animation clock: r2 = 0 no change, 1 the next frame, 2 back to frame 0.
GAME_FUNC(0x8067E32C, 0xBC, twin_bobber_clock) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t a = overlay_base() + Data::kAnimations + TwinPartAnimation::kSize * f.get(o, GameObject::sub_state);
    const int32_t ticks = f.get(w, TwinPartBobberWork::ticks) + 1;
    f.set(w, TwinPartBobberWork::ticks, ticks);
    const int32_t frame = f.get(w, TwinPartBobberWork::frame);
    if (ticks < f.rd<uint8_t>(f.get(a, TwinPartAnimation::durations) + static_cast<uint32_t>(frame))) return f.ret(0);
    f.set(w, TwinPartBobberWork::ticks, 0);
    if (frame + 1 >= f.get(a, TwinPartAnimation::frame_count)) {
        f.set(w, TwinPartBobberWork::frame, 0);
        return f.ret(2);
    }
    f.set(w, TwinPartBobberWork::frame, frame + 1);
    f.ret(1);
}

// Sound (object, id), panned by the object's place on screen.
GAME_FUNC(0x8067E3E8, 0x38, twin_bobber_sound) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), id = f.arg_u32(1);
    const auto args =
        static_cast<uint32_t>(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    f.call<sound_request_effect>(id, args);
}

// Animation step: the parts on a new frame; r2 = 1 when the animation wrapped.
GAME_FUNC(0x8067E420, 0x60, twin_bobber_animate) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto answer = static_cast<int32_t>(f.call<twin_bobber_clock>(o));
    if (answer == 0) return f.ret(0);
    f.call<twin_bobber_place_parts>(o);
    f.ret(answer == 2 ? 1 : 0);
}

// Bob: rises back toward the start height from below it, sinks from it.
GAME_FUNC(0x8067E480, 0x90, twin_bobber_bob) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float speed = f.get(o, GameObject::velocity[1]);
    if (f.get(o, GameObject::world_pos[1]) < f.get(work_of(f, o), TwinPartBobberWork::ref_y)) {
        if (speed < 0.5f) f.set(o, GameObject::velocity[1], speed + 1.0f / 256.0f);
    } else if (speed > -0.5f) {
        f.set(o, GameObject::velocity[1], speed - 1.0f / 256.0f);
    }
}

// Sub-state 0: moving, until its third probe meets something; then the wait.
GAME_FUNC(0x8067E510, 0x8C, twin_bobber_state_move) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t header = f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header);
    // A header without that probe never meets anything.
    if (f.get(header, ProbeHeader::count) > Data::kContactProbe &&
        f.get(f.get(header, ProbeHeader::entries) + ProbeEntry::kSize * Data::kContactProbe, ProbeEntry::valid) != 0) {
        f.set(o, GameObject::velocity[0], 0.0f);
        f.set(work_of(f, o), TwinPartBobberWork::return_sub_state, f.get(o, GameObject::sub_state));
        enter_same(f, o, 1);
        turn_sound(f, o);
    }
    approach_x(f, o);
    f.call<twin_bobber_bob>(o);
    animate(f, o);
}

// Sub-states 1 and 2: one animation cycle, then back where it came from.
GAME_FUNC(0x8067E59C, 0x6C, twin_bobber_state_wait) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    approach_x(f, o);
    f.call<twin_bobber_bob>(o);
    if (animate(f, o)) enter_same(f, o, f.get(work_of(f, o), TwinPartBobberWork::return_sub_state));
}

// Sub-state 3: swinging back, until left of its start; then the turn.
GAME_FUNC(0x8067E608, 0x88, twin_bobber_state_swing_back) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    approach_x(f, o);
    animate(f, o);
    if (f.get(o, GameObject::world_pos[0]) < f.get(work_of(f, o), TwinPartBobberWork::ref_x)) {
        f.set(work_of(f, o), TwinPartBobberWork::return_sub_state, uint8_t{4});
        enter(f, o, 2, 1);
        turn_sound(f, o);
    }
    f.call<twin_bobber_bob>(o);
}

// Sub-state 4: swinging forward, until right of its start; then the turn.
GAME_FUNC(0x8067E690, 0x88, twin_bobber_state_swing_forward) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    approach_x(f, o);
    animate(f, o);
    if (f.get(o, GameObject::world_pos[0]) > f.get(work_of(f, o), TwinPartBobberWork::ref_x)) {
        f.set(work_of(f, o), TwinPartBobberWork::return_sub_state, uint8_t{3});
        enter(f, o, 2, 0);
        turn_sound(f, o);
    }
    f.call<twin_bobber_bob>(o);
}

// Sub-state 5 (the parts'): nothing of their own.
GAME_FUNC(0x8067E718, 0x8, twin_bobber_state_still) {}

// The second part's routine once it is set up: nothing either.
GAME_FUNC(0x8067E720, 0x8, twin_bobber_part_idle) {}

// Left out of the drawing pass.
GAME_FUNC(0x8067E728, 0xC, twin_bobber_hide) {
    Frame f(rdram, ctx);
    f.set(f.arg_u32(0), GameObject::hidden, uint8_t{1});
}

// Part set-up: drawn, moved only by the object.
GAME_FUNC(0x8067E734, 0x4C, twin_bobber_part_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kGraphics);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::work, 0u);
    enter(f, o, Data::kPartSubState, 1);
    f.set(game::ObjectRun::change_flag, uint8_t{1});
}

// The two parts; one that could not be made leaves its slot 0, and with
// no instance number left nothing further is made or reset.
GAME_FUNC(0x8067E780, 0x1CC, twin_bobber_make_parts) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    bool none = false;
    const uint32_t first = make_part(f, o, Data::kFirstPartKind, none);
    if (none) return;
    if (first != 0)
        f.set(first, GameObject::local_pos[2],
              overlay_f32(f, Data::kFirstPartDepth) + 0.0f * overlay_f32(f, Data::kFirstPartDepthStep));
    f.set(w, TwinPartBobberWork::first_part, first);
    const uint32_t second = make_part(f, o, Data::kSecondPartKind, none);
    if (none) return;
    if (second != 0) f.set(second, GameObject::state_routine, game::address_of<twin_bobber_part_idle>());
    f.set(w, TwinPartBobberWork::second_part, second);
    f.set(w, TwinPartBobberWork::frame, 0);
    f.set(w, TwinPartBobberWork::ticks, 0);
}

// Common set-up: the object's fields, its work record and its parts; r2 =
// 1, or 0 when it destroyed itself for want of work.
GAME_FUNC(0x8067E94C, 0xC8, twin_bobber_init_common) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const bool odd = (truncated(f.get(o, GameObject::local_pos[0])) & 0x10) != 0;
    f.set(o, GameObject::local_pos[2], overlay_f32(f, odd ? Data::kDepthOdd : Data::kDepthEven));
    const uint32_t w =
        game::kinds::jointed_body_set_up(f, o, overlay_base() + Data::kGraphics, TwinPartBobberWork::kSize);
    if (w == 0) return f.ret(0);
    f.set(w, TwinPartBobberWork::cleared, int16_t{0});
    f.call<twin_bobber_make_parts>(o);
    f.ret(1);
}

// Set-up of the swinging kind.
GAME_FUNC(0x8067EA14, 0x68, twin_bobber_init_swinging) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<twin_bobber_init_common>(o) == 0) return;
    enter(f, o, 3, 0);
    f.set(o, GameObject::velocity[0], 1.5f);
    f.set(o, GameObject::velocity[1], 0.5f);
    const uint32_t w = work_of(f, o);
    f.set(w, TwinPartBobberWork::ref_x, f.get(o, GameObject::local_pos[0]));
    f.set(w, TwinPartBobberWork::ref_y, f.get(o, GameObject::local_pos[1]));
}

// Set-up of the moving kind.
GAME_FUNC(0x8067EA7C, 0x64, twin_bobber_init_moving) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<twin_bobber_init_common>(o) == 0) return;
    enter(f, o, 0, 1);
    f.set(o, GameObject::velocity[0], -1.5f);
    f.set(o, GameObject::velocity[1], 0.5f);
    f.set(work_of(f, o), TwinPartBobberWork::ref_y, f.get(o, GameObject::local_pos[1]));
    f.call<twin_bobber_hide>(o);
}

// Set-mode (object, mode, sub-state, pose): the state routine and pose; an
// object with work also restarts its animation and places its parts.
GAME_FUNC(0x8067EAE0, 0x80, twin_bobber_set_mode) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), n = f.arg_u32(3);
    game::kinds::set_table_mode(f, overlay_base() + Data::kStates, Data::kStateRow);
    f.call<twin_bobber_apply_pose>(o, n);
    const uint32_t w = work_of(f, o);
    if (w == 0) return;
    f.set(w, TwinPartBobberWork::frame, 0);
    f.set(w, TwinPartBobberWork::ticks, 0);
    f.call<twin_bobber_place_parts>(o);
}
