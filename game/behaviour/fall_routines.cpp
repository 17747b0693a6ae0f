// Per-frame routines of the mode-10 takeovers: a fall that lasts while the
// object stays on screen, a lift and fly-off toward the camera, a shrink
// that ends hidden, a squash that waits on a timer, and a timed release of
// followers.
#include "behaviour/behaviour.h"
#include "game/records/camera.h"
#include "game/records/sound_args.h"
#include "game/records/state_handler_data.h"

using namespace game;
using namespace game::behaviour;

namespace game::behaviour {
namespace {

constexpr int32_t kLiftLevel = 3, kFlyLevel = 8;
constexpr uint8_t kMaxFollowers = 6;

void frame_service(const Frame& f, uint32_t o, uint32_t w) { f.call<pose_loop_sounds>(o, w); }
uint32_t step_refresh(const Frame& f, uint32_t o) { return U32(f.call<step_chain_rerun>(o)); }

void fall_toward_target(const Frame& f, uint32_t o) {
    const float vy =
        f.call_f<float_sum_capped>(f.get(o, GameObject::velocity[1]), f.get(o, GameObject::velocity_step[1]),
                                   f.get(o, GameObject::target_velocity[1]));
    f.set(o, GameObject::velocity[1], vy);
}

bool on_screen(const Frame& f, uint32_t o) { return f.call<object_on_screen_or_fixed>(o) != 0; }

int32_t sequence_level(const Frame& f) { return f.get(GameGlobals::kAddress, GameGlobals::sequence_level); }

}  // namespace
}  // namespace game::behaviour

// takeover_fall_frame(object): the fall; landing at the chain's end rests, off
// screen the lift.
GAME_FUNC(0x8003033C, 0xC0, takeover_fall_frame) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<behaviour_step_shared>(o);
    frame_service(f, o, w);
    if (f.get(w, ObjWork::step_result) != 0 && work_standing(f, w)) {
        f.call<takeover_fall_landed>(o);
        return;
    }
    if (!on_screen(f, o)) {
        f.call<takeover_fly_off>(o);
        return;
    }
    f.call<speed_approach>(o);
    f.set(w, ObjWork::step_result, step_refresh(f, o));
    facing_turn(f, o);
}

// takeover_fall_rest_frame(object): at rest after the fall, until its chain is done.
GAME_FUNC(0x800303FC, 0x90, takeover_fall_rest_frame) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<behaviour_step_shared>(o);
    frame_service(f, o, w);
    if (f.get(w, ObjWork::step_result) != 0) {
        f.call<takeover_fly_off>(o);
        return;
    }
    f.set(w, ObjWork::step_result, step_refresh(f, o));
    facing_turn(f, o);
}

// takeover_knock_back_frame(object): the fall without collision while on screen.
GAME_FUNC(0x8003048C, 0x94, takeover_knock_back_frame) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    frame_service(f, o, w);
    if (!on_screen(f, o)) {
        f.call<takeover_fly_off>(o);
        return;
    }
    fall_toward_target(f, o);
    step_refresh(f, o);
    facing_turn(f, o);
    f.call<trail_effect_emit>(o);
}

// takeover_lift_wait(object): waits for the sequence to pass level 3, then
// starts the lift.
GAME_FUNC(0x80030520, 0xB0, takeover_lift_wait) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (sequence_level(f) > kLiftLevel) {
        f.set(o, GameObject::state_routine, function_address<takeover_lift_frame>);
        f.set(o, GameObject::velocity_step[1], f.get(FallData::lift_step_y));
        f.set(o, GameObject::target_velocity[1], 4.5f);
        f.set(o, GameObject::velocity[1], f.get(FallData::lift_speed_y));
        const uint32_t header = probe_header_of(f, o);
        if (f.get(header, ProbeHeader::in_list[1]) != 0) f.call<object_leave_targets>(o);
        if (f.get(header, ProbeHeader::in_list[3]) != 0) f.call<object_leave_riders>(o);
        // The sound layer takes the argument block as the last request
        // left it.
        f.call<sound_request_effect>(519u, U32(SoundArgs::kAddress));
    }
    step_refresh(f, o);
}

// takeover_lift_frame(object): lifted until the sequence reaches level 8.
GAME_FUNC(0x800305D0, 0x6C, takeover_lift_frame) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (sequence_level(f) == kFlyLevel) {
        f.set(o, GameObject::state_routine, function_address<takeover_fly_off_frame>);
        f.set(w, ObjWork::created, 0);
        return;
    }
    fall_toward_target(f, o);
    f.set(w, ObjWork::step_result, step_refresh(f, o));
}

// takeover_fly_off_frame(object): the fly-off toward the camera's centre; above the
// screen the scene change.
GAME_FUNC(0x8003063C, 0x198, takeover_fly_off_frame) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t camera = f.get(GameGlobals::kAddress, GameGlobals::camera);
    float h = (f.get(camera, CameraRecord::centre[0]) - f.get(o, GameObject::world_pos[0])) * f.get(FallData::fly_pull);
    if (h > 6.0f) h = 6.0f;
    if (h < -6.0f) h = -6.0f;
    const float s = 0.125f * f.call_f<float_absolute>(h);
    const float vx = f.get(o, GameObject::velocity[0]);
    if (f.call_f<float_absolute>(h - vx) >= s) {
        f.set(o, GameObject::velocity[0], h - vx < 0.0f ? vx - s : vx + s);
    } else {
        f.set(o, GameObject::velocity[0], h);
    }
    const float vy = f.get(o, GameObject::velocity[1]) - 0.5f;
    f.set(o, GameObject::velocity[1], vy < -7.0f ? -7.0f : vy);
    const int32_t y = f.get(o, GameObject::screen_y);
    if (y < -40) {
        f.call<scene_change>(o);
    } else if (y <= 239) {
        const float vz = f.get(o, GameObject::velocity[2]) - f.get(FallData::fly_depth_step);
        f.set(o, GameObject::velocity[2], vz > -1.0f ? -1.0f : vz);
    }
}

// takeover_shrink_frame(object): the shrink, until a request takes the object.
GAME_FUNC(0x8003085C, 0x74, takeover_shrink_frame) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (f.call<shared_state_run_pending>(o, w) != 1) return;
    frame_service(f, o, w);
    f.call<takeover_shrink_step>(o);
    step_refresh(f, o);
    facing_turn(f, o);
}

// takeover_shrink_step(object): the shrink step; at the floor on both axes the
// object and its children are hidden.
GAME_FUNC(0x800307D4, 0x88, takeover_shrink_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float floor = f.get(FallData::shrink_floor), m = f.get(FallData::shrink_factor);
    const float x0 = f.get(o, GameObject::local_scale[0]) * m, y0 = f.get(o, GameObject::local_scale[1]) * m;
    const float x = floor > x0 ? floor : x0, y = floor > y0 ? floor : y0;
    f.set(o, GameObject::local_scale[0], x);
    f.set(o, GameObject::local_scale[1], y);
    if (x == floor && y == floor) {
        f.set(o, GameObject::hidden, 1);
        f.call<hidden_flag_set_subtree>(o, 1u);
    }
}

// takeover_squash_frame(object): the squash; once both parts are at their limits
// the timer runs, and the lift starts when it runs out. A timer already at
// 0 or below starts the lift at once rather than wrapping round.
GAME_FUNC(0x800308D0, 0xE8, takeover_squash_frame) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    int moving = 2;
    frame_service(f, o, w);
    float g = f.get(w, ObjWork::oscillation_offset);
    const float limit = f.get(FallData::squash_limit);
    if (g >= limit) {
        g = limit;
        moving--;
    } else {
        g = g + f.get(FallData::squash_gain) * f.get(o, GameObject::base_scale[0]);
    }
    f.set(w, ObjWork::oscillation_offset, g);
    float sy = f.get(o, GameObject::local_scale[1]);
    const float floor_y = f.get(FallData::squash_floor_y);
    if (floor_y >= sy) {
        sy = floor_y;
        moving--;
    } else {
        sy = sy - f.get(FallData::squash_rate_y) * f.get(o, GameObject::base_scale[1]);
    }
    f.set(o, GameObject::local_scale[1], sy);
    if (moving != 0) return;
    f.call<player_camera_hold>();
    const int32_t t = f.get(w, ObjWork::block_timer) - 1;
    if (t > 0) {
        f.set(w, ObjWork::block_timer, t);
        return;
    }
    f.set(w, ObjWork::block_timer, 0);
    f.call<takeover_fly_off>(o);
}

// interrupt_check_empty(object): v0 = 0.
GAME_FUNC(0x800309B8, 0xC, interrupt_check_empty) {
    Frame f(rdram, ctx);
    f.ret(0);
}

// takeover_follower_release_step(object): a follower every 40 frames until the line holds
// six; the line's ring has room for eight, so a full line ends the state
// whatever brought it past six.
GAME_FUNC(0x800309C4, 0xA0, takeover_follower_release_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const int32_t t = f.get(w, ObjWork::release_timer);
    if (t != 0) {
        f.set(w, ObjWork::release_timer, t - 1);
        return;
    }
    if (f.get(w, ObjWork::follower_count) >= kMaxFollowers) {
        f.call<hit_state_end>(o);
        return;
    }
    const float k = f.get(FallData::follower_scale);
    ZadoveStackFrame frame(ctx, WorldPosition::kSize);
    f.set(frame.addr(), WorldPosition::x, f.get(o, GameObject::local_scale[0]) * k);
    f.set(frame.addr(), WorldPosition::y, f.get(o, GameObject::local_scale[1]) * k);
    f.set(frame.addr(), WorldPosition::z, f.get(o, GameObject::local_scale[2]) * k);
    f.call<follower_spawn_new>(o, GameObject::world_pos.at(o), frame.addr());
    f.set(w, ObjWork::release_timer, 40);
}

// takeover_follower_release_frame(object): the timed release of followers.
GAME_FUNC(0x80030A64, 0x34, takeover_follower_release_frame) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    frame_service(f, o, w);
    f.call<follow_ring_frame>(o);
    f.call<takeover_follower_release_step>(o);
}
