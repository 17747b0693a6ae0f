// Which handler drives the camera (the player camera, the fixed camera or
// a hold with the objects frozen), the player camera's update, and the
// ambient sounds three stages take from the height of the camera's target.
#include "behaviour/behaviour.h"
#include "game/function.h"
#include "game/records/camera.h"
#include "game/records/player_camera.h"
#include "game/records/view.h"

using namespace game;
using namespace game::behaviour;

namespace {

constexpr int32_t kStateCountdown = 30;
constexpr uint8_t kNoLinkStageA = 78, kNoLinkStageB = 163;
constexpr uint16_t kFlatSupportA = 0x4038, kFlatSupportB = 0x4640, kPlatformKind = 0x407B, kLiftKind = 0x4039,
                   kDepthKind = 0x4128;
constexpr uint8_t kClassFlat = 3;
constexpr uint8_t kModeHeld = 8, kModeLayered = 104, kModeTakenOver = 10, kSubNoDrift = 29;
constexpr float kMaxMotion = 15.0f;

bool in_range(float v, float lo, float hi) { return v >= lo && v <= hi; }

// The target links the camera to the object it has in hand.
bool linked(const Frame& f, uint32_t w) {
    const uint8_t stage = stage_code(f);
    return f.get(w, ObjWork::alternate_flag) != 0 && f.get(w, ObjWork::aim_marker) != 0 && stage != kNoLinkStageA &&
           stage != kNoLinkStageB;
}

}  // namespace

// player_camera_install(globals): the player camera, with the shake as its second
// handler.
GAME_FUNC(0x8002ADE4, 0x70, player_camera_install) {
    Frame f(rdram, ctx);
    const uint32_t g = f.arg_u32(0);
    f.set(g, GameGlobals::after_input, function_address<stick_input_install>);
    const uint32_t target = U32(f.call<player_find>());
    const uint32_t cam = f.get(g, GameGlobals::camera);
    f.call<camera_attach>(cam, target, function_address<player_camera_update>);
    f.set(cam, CameraRecord::second, function_address<camera_shake_handler>);
    f.set(cam, CameraRecord::vertical_state, 0);
    f.set(cam, CameraRecord::countdown, kStateCountdown);
}

// player_camera_resume(): the player camera again, ending the hold: the freeze is
// tested and lifted on the level byte the hold set, so a hold and its resume
// pair up without anything else being signalled.
GAME_FUNC(0x8002AFA0, 0x3C, player_camera_resume) {
    Frame f(rdram, ctx);
    f.call<player_camera_install>(GameGlobals::kAddress);
    if (f.get(GameGlobals::kAddress, GameGlobals::freeze_level) != 0) f.call<freeze_objects_end>();
}

// player_camera_fixed_install(target): the fixed camera, without shake.
GAME_FUNC(0x8002AE54, 0x3C, player_camera_fixed_install) {
    Frame f(rdram, ctx);
    const uint32_t cam = camera_record(f);
    f.call<camera_attach>(cam, f.arg_u32(0), function_address<player_camera_fixed_step>);
    f.set(cam, CameraRecord::second, 0u);
}

// player_camera_still_install(): the camera held still.
GAME_FUNC(0x8002AEE4, 0x58, player_camera_still_install) {
    Frame f(rdram, ctx);
    const uint32_t cam = camera_record(f);
    f.call<camera_attach>(cam, 0, function_address<removal_routine_empty>);
    f.set(cam, CameraRecord::speed[1], 0.0f);
    f.set(cam, CameraRecord::speed[0], 0.0f);
    f.call<view_zoom_speed_set>(0.0f, 0);
}

GAME_FUNC(0x8002AF3C, 0x18, freeze_objects_begin) {
    Frame f(rdram, ctx);
    f.set(GameGlobals::kAddress, GameGlobals::freeze_level, 1);
    f.set(GameGlobals::kAddress, GameGlobals::freeze_flag, 1);
}

GAME_FUNC(0x8002AF8C, 0x14, freeze_objects_end) {
    Frame f(rdram, ctx);
    f.set(GameGlobals::kAddress, GameGlobals::freeze_level, 0);
    f.set(GameGlobals::kAddress, GameGlobals::freeze_flag, 0);
}

// player_camera_hold(): the hold: objects frozen and the camera still, once.
GAME_FUNC(0x8002AF54, 0x38, player_camera_hold) {
    Frame f(rdram, ctx);
    if (f.get(GameGlobals::kAddress, GameGlobals::freeze_level) != 0) return;
    f.call<freeze_objects_begin>();
    f.call<player_camera_still_install>();
}

// player_camera_offset_on_support: the target's offset since the last update, by what it stands on or holds.
GAME_FUNC(0x80028504, 0x70, player_camera_offset_on_support) {
    Frame f(rdram, ctx);
    const uint32_t out = f.arg_u32(0), t = f.arg_u32(1), c = f.arg_u32(2), s = f.arg_u32(3);
    f.wr<float>(out, f.get(t, GameObject::world_pos[0]) - f.get(c, CameraRecord::target_pos[0]));
    const uint16_t kind = f.get(s, GameObject::kind_code);
    const bool flat = kind == kFlatSupportA || kind == kFlatSupportB || class_of(f, s) == kClassFlat;
    f.wr<float>(out + 4, flat ? 0.0f : f.get(t, GameObject::world_pos[1]) - f.get(c, CameraRecord::target_pos[1]));
}

GAME_FUNC(0x80028574, 0x44, player_camera_offset_linked) {
    Frame f(rdram, ctx);
    const uint32_t out = f.arg_u32(0), t = f.arg_u32(1), l = f.arg_u32(2), c = f.arg_u32(3);
    f.wr<float>(out, (f.get(t, GameObject::world_pos[0]) - f.get(c, CameraRecord::target_pos[0])) +
                         (f.get(l, GameObject::world_pos[0]) - f.get(l, GameObject::prev_world_pos[0])));
    f.wr<float>(out + 4, (f.get(l, GameObject::world_pos[1]) - f.get(l, GameObject::prev_world_pos[1])) +
                             (f.get(t, GameObject::world_pos[1]) - f.get(c, CameraRecord::target_pos[1])));
}

GAME_FUNC(0x800285B8, 0x68, player_camera_offset_plain) {
    Frame f(rdram, ctx);
    const uint32_t out = f.arg_u32(0), t = f.arg_u32(1), c = f.arg_u32(2);
    f.wr<float>(out, f.get(t, GameObject::world_pos[0]) - f.get(c, CameraRecord::target_pos[0]));
    f.wr<float>(out + 4, landing_frame(f, work_of(f, t))
                             ? 0.0f
                             : f.get(t, GameObject::world_pos[1]) - f.get(c, CameraRecord::target_pos[1]));
}

// player_camera_motion_from_offset(offset, target, camera): the offset with its dead zones,
// which becomes the frame's motion.
GAME_FUNC(0x80028620, 0x154, player_camera_motion_from_offset) {
    Frame f(rdram, ctx);
    const uint32_t out = f.arg_u32(0), t = f.arg_u32(1), c = f.arg_u32(2);
    const uint32_t w = work_of(f, t), s = object_support(f, t);
    if (s != 0) {
        f.call<player_camera_offset_on_support>(out, t, c, s);
    } else if (linked(f, w)) {
        f.call<player_camera_offset_linked>(out, t, f.get(w, ObjWork::aim_marker), c);
    } else {
        f.call<player_camera_offset_plain>(out, t, c);
    }
    const float high = f.get(PlayerCameraData::offset_dead_high);
    if (in_range(f.rd<float>(out), f.get(PlayerCameraData::offset_dead_low_x), high)) f.wr<float>(out, 0.0f);
    if (in_range(f.rd<float>(out + 4), f.get(PlayerCameraData::offset_dead_low_y), high)) f.wr<float>(out + 4, 0.0f);
    f.call<vector_copy_3>(CameraRecord::target_pos.at(c), GameObject::world_pos.at(t));
    f.set(c, CameraRecord::speed[0], f.rd<float>(out));
    f.set(c, CameraRecord::speed[1], f.rd<float>(out + 4));
}

// player_camera_mode_select(target, work): the camera mode 0..5.
GAME_FUNC(0x80028774, 0x174, player_camera_mode_select) {
    Frame f(rdram, ctx);
    const uint32_t t = f.arg_u32(0), w = f.arg_u32(1);
    const uint32_t s = object_support(f, t);
    uint32_t mode;
    if (s == 0) {
        const uint8_t m = f.get(t, GameObject::mode);
        mode = (m == kModeHeld || m == kModeLayered) ? 1 : linked(f, w) ? 2 : 0;
    } else {
        const uint16_t kind = f.get(s, GameObject::kind_code);
        if (kind == kFlatSupportA || kind == kPlatformKind || kind == kFlatSupportB) {
            mode = 4;
        } else if (kind == kLiftKind) {
            mode = 5;
        } else if (kind == kDepthKind) {
            mode = 3;
        } else {
            const float lo = f.get(PlayerCameraData::support_speed_low),
                        hi = f.get(PlayerCameraData::support_speed_high);
            const bool steady = in_range(f.get(s, GameObject::velocity[0]), lo, hi) &&
                                in_range(f.get(s, GameObject::velocity[1]), lo, hi);
            mode = steady && linked(f, w) ? 2 : 0;
        }
    }
    f.ret(mode);
}

// player_camera_vertical_state_step(camera, target, work, offset, mode): the vertical state,
// which follows the target's sub-state class with a delay.
GAME_FUNC(0x800288E8, 0x190, player_camera_vertical_state_step) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), t = f.arg_u32(1), w = f.arg_u32(2), out = f.arg_u32(3), mode = f.arg_u32(4);
    const auto switch_to = [&](int32_t v) {
        f.set(c, CameraRecord::vertical_state, v);
        f.set(c, CameraRecord::countdown, kStateCountdown);
    };
    const auto count_down_to = [&](int32_t v) {
        const int32_t n = f.get(c, CameraRecord::countdown);
        if (n != 0) {
            f.set(c, CameraRecord::countdown, n - 1);
        } else {
            switch_to(v);
        }
    };
    if (mode == 1 || mode == 2 || mode == 5) return switch_to(0);
    const int32_t s = f.get(c, CameraRecord::vertical_state);
    const int32_t cls = f.get(w, ObjWork::sub_state_class);
    if (cls == s) return;
    const int32_t sy = f.get(t, GameObject::screen_y);
    if (s == 0) {
        count_down_to(cls);
    } else if (s == 1) {
        if (cls == 0) {
            if (sy > 170 && f.rd<float>(out + 4) > 0.0f) switch_to(0);
        } else if (cls == 2) {
            count_down_to(2);
        }
    } else if (s == 2) {
        const float lo = f.get(PlayerCameraData::state2_offset_low), hi = f.get(PlayerCameraData::state2_offset_high);
        if (sy > 58) {
            switch_to(cls);
        } else if (cls == 1) {
            switch_to(1);
        } else if (!in_range(f.rd<float>(out), lo, hi) || !in_range(f.rd<float>(out + 4), lo, hi)) {
            switch_to(cls);
        }
    }
}

// player_camera_move_clamped(camera): the move, at most 15 units a frame on each axis.
GAME_FUNC(0x80029C60, 0x60, player_camera_move_clamped) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0);
    f.call<layer_step_clamp>(CameraRecord::speed.at(c, 0));
    f.call<layer_step_clamp>(CameraRecord::speed.at(c, 1));
    for (uint32_t axis = 0; axis < 2; axis++) {
        f.set(
            c, CameraRecord::start[axis],
            f.call_f<float_sum_thousandths>(f.get(c, CameraRecord::start[axis]), f.get(c, CameraRecord::speed[axis])));
    }
    for (uint32_t axis = 0; axis < 3; axis++)
        f.set(c, CameraRecord::top_left[axis], f.get(c, CameraRecord::start[axis]));
}

// player_camera_update(camera): the player camera's update; 1 while it moves. A
// camera installed while there was no player has no target and stays.
GAME_FUNC(0x8002ABD0, 0x144, player_camera_update) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), t = f.get(c, CameraRecord::target);
    if (t == 0) return f.ret(0);
    const uint32_t w = work_of(f, t);
    ZadoveStackFrame frame(ctx, 8);
    const uint32_t offset = frame.addr(0);
    f.call<player_camera_motion_from_offset>(offset, t, c);
    const uint32_t mode = U32(f.call<player_camera_mode_select>(t, w));
    f.call<player_camera_vertical_state_step>(c, t, w, offset, mode);
    f.call_addr(f.get(PlayerCameraData::limit_routines[mode]), c, t, w);
    if (!(f.get(t, GameObject::mode) == kModeTakenOver && f.get(t, GameObject::sub_state) == kSubNoDrift)) {
        f.call_addr(f.get(PlayerCameraData::drift_routines[mode]), c, t, w);
    }
    f.call<player_camera_limit_x>(c);
    f.call<player_camera_limit_y_fall_out>(c, t);
    f.call<player_camera_move_clamped>(c);
    f.call<player_camera_depth_step_follow>(c, t);
    f.call<ambient_height_sound>(t);
    f.ret(f.get(c, CameraRecord::speed[0]) != 0.0f || f.get(c, CameraRecord::speed[1]) != 0.0f ? 1 : 0);
}

// ambient_height_sound(target): the ambient sound of the three stages that have one.
GAME_FUNC(0x8002848C, 0x78, ambient_height_sound) {
    Frame f(rdram, ctx);
    const uint32_t t = f.arg_u32(0);
    switch (stage_code(f)) {
        case 27:
            f.call<ambient_height_event>(t);
            break;
        case 52:
            f.call<ambient_height_loop>(t, zadove_float_to_bits(1928.0f));
            break;
        case 158:
            f.call<ambient_height_loop>(t, zadove_float_to_bits(1688.0f));
            break;
        default:
            break;
    }
}

// ambient_height_event(target): one event below the line, the other above.
GAME_FUNC(0x8002835C, 0x68, ambient_height_event) {
    Frame f(rdram, ctx);
    f.call<sound_request_event>(f.get(f.arg_u32(0), GameObject::world_pos[1]) < 1056.0f ? 40 : 39);
}

// ambient_height_loop(target, level): the looping sound louder the lower the
// target stands.
GAME_FUNC(0x800283C4, 0xC8, ambient_height_loop) {
    Frame f(rdram, ctx);
    const uint32_t t = f.arg_u32(0);
    const float level = f.arg_word_f(1);
    float v = (level - f.get(t, GameObject::world_pos[1])) * 127.0f / level;
    if (v < 0.0f) v = 0.0f;
    if (v > 127.0f) v = 127.0f;
    constexpr uint32_t kRow = 64;
    if (f.call<sound_request_table_busy>(kRow, 0) != 0) {
        f.call<sound_request_table_update>(kRow, 0, U32(f.call<sound_args_param_set>(static_cast<int32_t>(v))));
    } else {
        f.call<sound_request_table_start>(kRow, 0, U32(f.call<sound_args_param_set>(static_cast<int32_t>(v))));
    }
}
