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

// func_8002ADE4(globals): the player camera, with the shake as its second
// handler.
GAME_FUNC(0x8002ADE4, 0x70) {
    Frame f(rdram, ctx);
    const uint32_t g = f.arg_u32(0);
    f.set(g, GameGlobals::after_input, function_address<func_80022E4C>);
    const uint32_t target = U32(f.call<func_8004700C>());
    const uint32_t cam = f.get(g, GameGlobals::camera);
    f.call<func_8005A994>(cam, target, function_address<func_8002ABD0>);
    f.set(cam, CameraRecord::second, function_address<func_8006920C>);
    f.set(cam, CameraRecord::vertical_state, 0);
    f.set(cam, CameraRecord::countdown, kStateCountdown);
}

// func_8002AFA0(): the player camera again; the freeze it held ends once a
// scene has signalled its end.
GAME_FUNC(0x8002AFA0, 0x3C) {
    Frame f(rdram, ctx);
    f.call<func_8002ADE4>(GameGlobals::kAddress);
    if (f.get(GameGlobals::kAddress, GameGlobals::transition_end) != 0) f.call<func_8002AF8C>();
}

// func_8002AE54(target): the fixed camera, without shake.
GAME_FUNC(0x8002AE54, 0x3C) {
    Frame f(rdram, ctx);
    const uint32_t cam = camera_record(f);
    f.call<func_8005A994>(cam, f.arg_u32(0), function_address<func_8002AD14>);
    f.set(cam, CameraRecord::second, 0u);
}

// func_8002AEE4(): the camera held still.
GAME_FUNC(0x8002AEE4, 0x58) {
    Frame f(rdram, ctx);
    const uint32_t cam = camera_record(f);
    f.call<func_8005A994>(cam, 0, function_address<func_80065284>);
    f.set(cam, CameraRecord::speed[1], 0.0f);
    f.set(cam, CameraRecord::speed[0], 0.0f);
    f.call<func_8006CA74>(0.0f, 0);
}

GAME_FUNC(0x8002AF3C, 0x18) {
    Frame f(rdram, ctx);
    f.set(GameGlobals::kAddress, GameGlobals::freeze_level, 1);
    f.set(GameGlobals::kAddress, GameGlobals::freeze_flag, 1);
}

GAME_FUNC(0x8002AF8C, 0x14) {
    Frame f(rdram, ctx);
    f.set(GameGlobals::kAddress, GameGlobals::freeze_level, 0);
    f.set(GameGlobals::kAddress, GameGlobals::freeze_flag, 0);
}

// func_8002AF54(): the hold: objects frozen and the camera still, once.
GAME_FUNC(0x8002AF54, 0x38) {
    Frame f(rdram, ctx);
    if (f.get(GameGlobals::kAddress, GameGlobals::freeze_level) != 0) return;
    f.call<func_8002AF3C>();
    f.call<func_8002AEE4>();
}

// The target's offset since the last update, by what it stands on or holds.
GAME_FUNC(0x80028504, 0x70) {
    Frame f(rdram, ctx);
    const uint32_t out = f.arg_u32(0), t = f.arg_u32(1), c = f.arg_u32(2), s = f.arg_u32(3);
    f.wr<float>(out, f.get(t, GameObject::world_pos[0]) - f.get(c, CameraRecord::target_pos[0]));
    const uint16_t kind = f.get(s, GameObject::kind_code);
    const bool flat = kind == kFlatSupportA || kind == kFlatSupportB || class_of(f, s) == kClassFlat;
    f.wr<float>(out + 4, flat ? 0.0f : f.get(t, GameObject::world_pos[1]) - f.get(c, CameraRecord::target_pos[1]));
}

GAME_FUNC(0x80028574, 0x44) {
    Frame f(rdram, ctx);
    const uint32_t out = f.arg_u32(0), t = f.arg_u32(1), l = f.arg_u32(2), c = f.arg_u32(3);
    f.wr<float>(out, (f.get(t, GameObject::world_pos[0]) - f.get(c, CameraRecord::target_pos[0])) +
                         (f.get(l, GameObject::world_pos[0]) - f.get(l, GameObject::prev_world_pos[0])));
    f.wr<float>(out + 4, (f.get(l, GameObject::world_pos[1]) - f.get(l, GameObject::prev_world_pos[1])) +
                             (f.get(t, GameObject::world_pos[1]) - f.get(c, CameraRecord::target_pos[1])));
}

GAME_FUNC(0x800285B8, 0x68) {
    Frame f(rdram, ctx);
    const uint32_t out = f.arg_u32(0), t = f.arg_u32(1), c = f.arg_u32(2);
    f.wr<float>(out, f.get(t, GameObject::world_pos[0]) - f.get(c, CameraRecord::target_pos[0]));
    f.wr<float>(out + 4, landing_frame(f, work_of(f, t))
                             ? 0.0f
                             : f.get(t, GameObject::world_pos[1]) - f.get(c, CameraRecord::target_pos[1]));
}

// func_80028620(offset, target, camera): the offset with its dead zones,
// which becomes the frame's motion.
GAME_FUNC(0x80028620, 0x154) {
    Frame f(rdram, ctx);
    const uint32_t out = f.arg_u32(0), t = f.arg_u32(1), c = f.arg_u32(2);
    const uint32_t w = work_of(f, t), s = object_support(f, t);
    if (s != 0) {
        f.call<func_80028504>(out, t, c, s);
    } else if (linked(f, w)) {
        f.call<func_80028574>(out, t, f.get(w, ObjWork::aim_marker), c);
    } else {
        f.call<func_800285B8>(out, t, c);
    }
    const float high = f.get(PlayerCameraData::offset_dead_high);
    if (in_range(f.rd<float>(out), f.get(PlayerCameraData::offset_dead_low_x), high)) f.wr<float>(out, 0.0f);
    if (in_range(f.rd<float>(out + 4), f.get(PlayerCameraData::offset_dead_low_y), high)) f.wr<float>(out + 4, 0.0f);
    f.call<func_80065490>(CameraRecord::target_pos.at(c), GameObject::world_pos.at(t));
    f.set(c, CameraRecord::speed[0], f.rd<float>(out));
    f.set(c, CameraRecord::speed[1], f.rd<float>(out + 4));
}

// func_80028774(target, work): the camera mode 0..5.
GAME_FUNC(0x80028774, 0x174) {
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
            const float lo = f.get(PlayerCameraData::support_speed_low), hi = f.get(PlayerCameraData::support_speed_high);
            const bool steady =
                in_range(f.get(s, GameObject::velocity[0]), lo, hi) && in_range(f.get(s, GameObject::velocity[1]), lo, hi);
            mode = steady && linked(f, w) ? 2 : 0;
        }
    }
    f.ret(mode);
}

// func_800288E8(camera, target, work, offset, mode): the vertical state,
// which follows the target's sub-state class with a delay.
GAME_FUNC(0x800288E8, 0x190) {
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

// func_80029C60(camera): the move, at most 15 units a frame on each axis.
GAME_FUNC(0x80029C60, 0x60) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0);
    f.call<func_8004F5A4>(CameraRecord::speed.at(c, 0));
    f.call<func_8004F5A4>(CameraRecord::speed.at(c, 1));
    for (uint32_t axis = 0; axis < 2; axis++) {
        f.set(c, CameraRecord::start[axis],
              f.call_f<func_80065388>(f.get(c, CameraRecord::start[axis]), f.get(c, CameraRecord::speed[axis])));
    }
    for (uint32_t axis = 0; axis < 3; axis++) f.set(c, CameraRecord::top_left[axis], f.get(c, CameraRecord::start[axis]));
}

// func_8002ABD0(camera): the player camera's update; 1 while it moves. A
// camera installed while there was no player has no target and stays.
GAME_FUNC(0x8002ABD0, 0x144) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), t = f.get(c, CameraRecord::target);
    if (t == 0) return f.ret(0);
    const uint32_t w = work_of(f, t);
    ZadoveStackFrame frame(ctx, 8);
    const uint32_t offset = frame.addr(0);
    f.call<func_80028620>(offset, t, c);
    const uint32_t mode = U32(f.call<func_80028774>(t, w));
    f.call<func_800288E8>(c, t, w, offset, mode);
    f.call_addr(f.get(PlayerCameraData::limit_routines[mode]), c, t, w);
    if (!(f.get(t, GameObject::mode) == kModeTakenOver && f.get(t, GameObject::sub_state) == kSubNoDrift)) {
        f.call_addr(f.get(PlayerCameraData::drift_routines[mode]), c, t, w);
    }
    f.call<func_8002A148>(c);
    f.call<func_8002AAF0>(c, t);
    f.call<func_80029C60>(c);
    f.call<func_80029FA4>(c, t);
    f.call<func_8002848C>(t);
    f.ret(f.get(c, CameraRecord::speed[0]) != 0.0f || f.get(c, CameraRecord::speed[1]) != 0.0f ? 1 : 0);
}

// func_8002848C(target): the ambient sound of the three stages that have one.
GAME_FUNC(0x8002848C, 0x78) {
    Frame f(rdram, ctx);
    const uint32_t t = f.arg_u32(0);
    switch (stage_code(f)) {
    case 27: f.call<func_8002835C>(t); break;
    case 52: f.call<func_800283C4>(t, zadove_float_to_bits(1928.0f)); break;
    case 158: f.call<func_800283C4>(t, zadove_float_to_bits(1688.0f)); break;
    default: break;
    }
}

// func_8002835C(target): one event below the line, the other above.
GAME_FUNC(0x8002835C, 0x68) {
    Frame f(rdram, ctx);
    f.call<func_800677F8>(f.get(f.arg_u32(0), GameObject::world_pos[1]) < 1056.0f ? 40 : 39);
}

// func_800283C4(target, level): the looping sound louder the lower the
// target stands.
GAME_FUNC(0x800283C4, 0xC8) {
    Frame f(rdram, ctx);
    const uint32_t t = f.arg_u32(0);
    const float level = f.arg_word_f(1);
    float v = (level - f.get(t, GameObject::world_pos[1])) * 127.0f / level;
    if (v < 0.0f) v = 0.0f;
    if (v > 127.0f) v = 127.0f;
    constexpr uint32_t kRow = 64;
    if (f.call<func_80067930>(kRow, 0) != 0) {
        f.call<func_800678F0>(kRow, 0, U32(f.call<func_80067D28>(static_cast<int32_t>(v))));
    } else {
        f.call<func_80067838>(kRow, 0, U32(f.call<func_80067D28>(static_cast<int32_t>(v))));
    }
}
