// The camera's map-edge limits (the view never shows space outside the
// stage's tile map), the fall-out of a target below them, and the depth
// step of the following and of the fixed camera.
#include <algorithm>

#include "behaviour/behaviour.h"
#include "game/function.h"
#include "game/records/camera.h"
#include "game/records/object_list_set.h"
#include "game/records/player_camera.h"
#include "game/records/tile_grid.h"
#include "game/records/view.h"

using namespace game;
using namespace game::behaviour;
using Data = PlayerCameraData;

namespace {

constexpr float kTile = 16.0f;
constexpr float kHalfViewX = 160.0f, kHalfViewY = 120.0f;
constexpr float kEdgeInset = 10.0f;
constexpr int32_t kFallLimit = 240;
constexpr uint32_t kFallSound = 2;
constexpr uint8_t kNoFallSub = 12;
constexpr uint16_t kDepthKind = 0x4128;
constexpr float kDepthKindGoal = 500.0f;

bool in_range(float v, float lo, float hi) { return v >= lo && v <= hi; }

uint32_t view_record(const Frame& f) { return f.get(GameGlobals::kAddress, GameGlobals::view); }

float floor_of(const Frame& f, float v) { return f.call_f<Math_FFloorF>(v); }

bool outside_map(const Frame& f, float x, float y) { return f.call<tile_map_read_point>(x, y) == TileCode::kNone; }

// World units per screen unit at the map plane (or, without a map view,
// at the camera's depth).
float view_scale(const Frame& f, uint32_t c) {
    const uint32_t v = view_record(f);
    const float back = 120.0f / f.get(v, ViewRecord::tan_half_fov);
    ZadoveStackFrame frame(f.ctx, 4);
    const uint32_t r = frame.addr(0);
    f.wr<float>(r, (floor_of(f, f.get(c, CameraRecord::centre[2])) - f.get(v, ViewRecord::eye[2]) + back) / back);
    f.call<player_camera_map_view_scale>(r);
    return f.rd<float>(r);
}

// Outside probes before the first map tile along a line, in world units.
float run_length(const Frame& f, float x, float y, float dx, float dy, int32_t n) {
    return f.call_f<player_camera_edge_run_length>(x, y, zadove_float_to_bits(dx), zadove_float_to_bits(dy),
                                                   zadove_float_to_bits(0.0f), n);
}

// How far past a view edge the map begins, toward +axis (`ahead` false:
// from the low edge) or toward -axis (`ahead` true: from the high edge).
// 0 when the edge point lies in the map.
float edge_distance(const Frame& f, float px, float py, bool along_x, bool ahead, int32_t n, float extra) {
    if (!outside_map(f, px, py)) return 0.0f;
    const float e = along_x ? px : py;
    const int32_t te = static_cast<int32_t>(e);
    const float sign = ahead ? -kTile : kTile;
    const float sx = along_x ? px + sign : px, sy = along_x ? py : py + sign;
    const float run = run_length(f, sx, sy, along_x ? sign : 0.0f, along_x ? 0.0f : sign, n);
    if (!ahead) return run + static_cast<float>((-te) & 15) - (e - static_cast<float>(te));
    return run + (e - static_cast<float>(te)) + static_cast<float>(te & 15) + extra;
}

int32_t search_length(float motion) {
    const int32_t tiles = static_cast<int32_t>(motion) / 16;
    return tiles < 0 ? -tiles : tiles;
}

// The limit of one axis: pull the motion back when exactly one side of the
// view would leave the map.
bool edge_limit(const Frame& f, uint32_t c, uint32_t axis, float extra, Global<float> low_a_lo, Global<float> low_b_lo,
                Global<float> low_hi, Global<float> high_lo, Global<float> high_hi) {
    const float r = view_scale(f, c);
    const float half_x = kHalfViewX * r, half_y = kHalfViewY * r;
    const float m = f.get(c, CameraRecord::speed[axis]);
    const int32_t n = search_length(m);
    const float cx = f.get(c, CameraRecord::centre[0]), cy = f.get(c, CameraRecord::centre[1]);
    const bool along_x = axis == 0;
    // The two probe lines across the moving axis.
    const float across_a = along_x ? floor_of(f, cy - half_y + kEdgeInset) : floor_of(f, cx - half_x + kEdgeInset);
    const float across_b = along_x ? floor_of(f, cy + half_y - kEdgeInset) : floor_of(f, cx + half_x - kEdgeInset);
    const float centre = along_x ? cx : cy, half = along_x ? half_x : half_y;
    const float low_edge = centre - half + m, high_edge = centre + half - r + m;
    const auto point = [&](float edge, float across, bool ahead) {
        return along_x ? edge_distance(f, edge, across, true, ahead, n, extra)
                       : edge_distance(f, across, edge, false, ahead, n, extra);
    };
    const float la = point(low_edge, across_a, false), lb = point(low_edge, across_b, false);
    const float ha = point(high_edge, across_a, true), hb = point(high_edge, across_b, true);
    const bool low_out = !in_range(la, f.get(low_a_lo), f.get(low_hi)) || !in_range(lb, f.get(low_b_lo), f.get(low_hi));
    const bool high_out =
        !in_range(ha, f.get(high_lo), f.get(high_hi)) || !in_range(hb, f.get(high_lo), f.get(high_hi));
    if (low_out == high_out) return false;
    f.set(c, CameraRecord::speed[axis], low_out ? m + std::max(la, lb) - extra : m - std::max(ha, hb) + extra);
    return true;
}

bool settled(const Frame& f, uint32_t depth) {
    return (f.get(f.get(depth, DepthStep::view), ViewRecord::flags) & ViewRecord::kZooming) == 0;
}

uint32_t depth_work(const Frame& f, uint32_t depth) { return f.get(depth, DepthStep::work); }

}  // namespace

// player_camera_map_view_scale(scale): the view scale at the map plane, when the stage has
// a map view; the value is left as it is otherwise.
GAME_FUNC(0x8002A0D0, 0x78, player_camera_map_view_scale) {
    Frame f(rdram, ctx);
    const uint32_t out = f.arg_u32(0);
    const uint32_t list = f.get(ObjListSet::kAddress, ObjListSet::current);
    const uint32_t slots = list != 0 ? f.get(list, ObjList::slots) : 0;
    const uint32_t map = slots != 0 ? f.rd<uint32_t>(slots + 4 * ObjListSet::kMapSlot) : 0;
    if (map == 0) return;
    const uint32_t v = view_record(f);
    const float back = 120.0f / f.get(v, ViewRecord::tan_half_fov);
    f.wr<float>(out, (floor_of(f, f.get(map, GameObject::world_pos[2])) - f.get(v, ViewRecord::eye[2]) + back) / back);
}

// player_camera_edge_run_length(x, y, dx, dy, acc, count): 16 per outside probe before the
// first map tile, at most count of them.
GAME_FUNC(0x8002A034, 0x9C, player_camera_edge_run_length) {
    Frame f(rdram, ctx);
    float x = f.arg_f(0), y = f.arg_f(1);
    const float dx = f.arg_word_f(2), dy = f.arg_word_f(3);
    float acc = f.arg_word_f(4);
    int32_t count = f.arg_s32(5);
    while (count != 0 && outside_map(f, x, y)) {
        x += dx;
        y += dy;
        acc += kTile;
        count--;
    }
    f.ret_f(acc);
}

// player_camera_limit_x(camera): the x limit; 1 when it changed the motion.
GAME_FUNC(0x8002A148, 0x4E8, player_camera_limit_x) {
    Frame f(rdram, ctx);
    f.ret(edge_limit(f, f.arg_u32(0), 0, 1.0f, Data::edge_left_bottom_low, Data::edge_left_top_low,
                     Data::edge_left_high, Data::edge_right_low, Data::edge_right_high)
              ? 1
              : 0);
}

// player_camera_limit_y(camera): the y limit, without the extra unit of the x limit.
GAME_FUNC(0x8002A630, 0x4C0, player_camera_limit_y) {
    Frame f(rdram, ctx);
    f.ret(edge_limit(f, f.arg_u32(0), 1, 0.0f, Data::edge_bottom_left_low, Data::edge_bottom_right_low,
                     Data::edge_bottom_high, Data::edge_top_low, Data::edge_top_high)
              ? 1
              : 0);
}

// player_camera_limit_y_fall_out(camera, target): the y limit; a target it leaves below the
// screen falls out.
GAME_FUNC(0x8002AAF0, 0xE0, player_camera_limit_y_fall_out) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), t = f.arg_u32(1);
    const uint8_t mode = f.get(t, GameObject::mode);
    const bool shared = mode == 5 || mode == 6 || mode == 7 || mode >= 10;
    if (shared && f.get(t, GameObject::sub_state) == kNoFallSub) return;
    if (f.call<player_camera_limit_y>(c) == 0) return;
    const int32_t g = f.get(f.get(t, GameObject::probe_set), ObjProbeSet::in_medium) != 0
                          ? f.get(t, GameObject::height) >> 1
                          : f.get(t, GameObject::view_half_h);
    if (f.call<object_bottom_edge_test>(t, GameObject::velocity.at(t), g + kFallLimit) != 0) {
        f.call<sound_request_event>(kFallSound);
        f.call<shared_state_request_fly_off>(t);
    }
}

// player_camera_depth_begin: parts of the depth step, each (depth step record, ...).
GAME_FUNC(0x80029CC0, 0x3C, player_camera_depth_begin) {
    Frame f(rdram, ctx);
    const uint32_t d = f.arg_u32(0), speeds = f.arg_u32(1);
    const int32_t i = f.get(depth_work(f, d), ObjWork::depth_setting);
    f.set(d, DepthStep::setting, i);
    f.set(d, DepthStep::goal, f.get(Data::depth_goals[static_cast<uint32_t>(i)]));
    f.set(d, DepthStep::current, f.get(f.get(d, DepthStep::view), ViewRecord::eye[2]));
    f.set(d, DepthStep::largest, f.rd<float>(speeds + 4 * static_cast<uint32_t>(i)));
}

GAME_FUNC(0x80029CFC, 0x88, player_camera_depth_goal_cap) {
    Frame f(rdram, ctx);
    const uint32_t d = f.arg_u32(0);
    const uint32_t cap = std::min<uint32_t>(f.get(depth_work(f, d), ObjWork::depth_cap_index), Data::kLastDepthCap);
    const float limit = f.get(Data::depth_caps[cap]);
    if (f.get(d, DepthStep::goal) > limit) f.set(d, DepthStep::goal, limit);
    if (settled(f, d)) f.set(d, DepthStep::velocity, 0.0f);
}

// player_camera_depth_support_cap: standing on kind 0x4128 the view comes no further out than 500.
GAME_FUNC(0x80029D84, 0x64, player_camera_depth_support_cap) {
    Frame f(rdram, ctx);
    const uint32_t d = f.arg_u32(0), t = f.arg_u32(1);
    const uint32_t s = object_support(f, t);
    if (s == 0 || f.get(s, GameObject::kind_code) != kDepthKind || !(f.get(d, DepthStep::goal) > kDepthKindGoal))
        return;
    f.set(d, DepthStep::goal, kDepthKindGoal);
    if (settled(f, d)) f.set(d, DepthStep::velocity, 0.0f);
}

GAME_FUNC(0x80029DE8, 0x78, player_camera_depth_range_stop) {
    Frame f(rdram, ctx);
    const uint32_t d = f.arg_u32(0);
    const float current = f.get(d, DepthStep::current), v = f.get(d, DepthStep::velocity);
    if (current > f.get(Data::depth_goals[0]) && v > 0.0f) f.set(d, DepthStep::velocity, 0.0f);
    if (current < f.get(Data::depth_goals[1]) && f.get(d, DepthStep::velocity) < 0.0f) {
        f.set(d, DepthStep::velocity, 0.0f);
    }
}

// player_camera_depth_approach: the velocity toward the goal, then goal and velocity to the view.
GAME_FUNC(0x80029E60, 0x110, player_camera_depth_approach) {
    Frame f(rdram, ctx);
    const uint32_t d = f.arg_u32(0), c = f.arg_u32(1), accels = f.arg_u32(2);
    const float a = f.rd<float>(accels + 4 * static_cast<uint32_t>(f.get(d, DepthStep::setting)));
    float v = f.get(d, DepthStep::velocity), largest = f.get(d, DepthStep::largest);
    if (f.get(d, DepthStep::current) > f.get(d, DepthStep::goal)) {
        v -= a;
        if (!(v < 0.0f)) v = 0.0f;
        if (v < -largest) v = -largest;
    } else {
        const float k = f.get(Data::depth_rise_factor);
        v += a * k;
        largest = largest * k;
        if (v > largest) v = largest;
    }
    f.set(d, DepthStep::velocity, v);
    f.set(d, DepthStep::largest, largest);
    f.call<view_zoom_start>(f.get(d, DepthStep::goal), 0);
    f.call<view_zoom_speed_set>(v, 0);
    f.set(c, CameraRecord::depth_speed, v);
}

GAME_FUNC(0x80029F70, 0x34, player_camera_depth_settle_note) {
    Frame f(rdram, ctx);
    const uint32_t d = f.arg_u32(0), w = depth_work(f, d);
    if (settled(f, d) && f.get(w, ObjWork::view_settled) == 0) f.set(w, ObjWork::view_settled, 1);
}

namespace {

// The depth step's record for the camera and its target.
uint32_t start_depth_step(const Frame& f, const ZadoveStackFrame& frame, uint32_t c, uint32_t t) {
    const uint32_t d = frame.addr(0);
    f.set(d, DepthStep::view, view_record(f));
    f.set(d, DepthStep::velocity, f.get(c, CameraRecord::depth_speed));
    f.set(d, DepthStep::work, work_of(f, t));
    return d;
}

}  // namespace

// player_camera_depth_step_follow(camera, target): the depth step of the following camera.
GAME_FUNC(0x80029FA4, 0x90, player_camera_depth_step_follow) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), t = f.arg_u32(1);
    ZadoveStackFrame frame(ctx, DepthStep::kSize);
    const uint32_t d = start_depth_step(f, frame, c, t);
    f.call<player_camera_depth_begin>(d, Data::depth_speeds.addr);
    f.call<player_camera_depth_goal_cap>(d);
    f.call<player_camera_depth_support_cap>(d, t);
    f.call<player_camera_depth_range_stop>(d);
    f.call<player_camera_depth_approach>(d, c, Data::depth_accels.addr);
    f.call<player_camera_depth_settle_note>(d);
}

// player_camera_fixed_step(camera): the fixed camera: still, except where the map
// edges force a move, with its own depth speeds and no goal caps.
GAME_FUNC(0x8002AD14, 0xD0, player_camera_fixed_step) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), t = f.get(c, CameraRecord::target);
    f.set(c, CameraRecord::speed[0], 0.0f);
    f.set(c, CameraRecord::speed[1], 0.0f);
    f.call<player_camera_limit_x>(c);
    f.call<player_camera_limit_y_fall_out>(c, t);
    for (uint32_t axis = 0; axis < 2; axis++) {
        f.set(
            c, CameraRecord::start[axis],
            f.call_f<float_sum_thousandths>(f.get(c, CameraRecord::start[axis]), f.get(c, CameraRecord::speed[axis])));
    }
    for (uint32_t axis = 0; axis < 3; axis++)
        f.set(c, CameraRecord::top_left[axis], f.get(c, CameraRecord::start[axis]));
    {
        ZadoveStackFrame frame(ctx, DepthStep::kSize);
        const uint32_t d = start_depth_step(f, frame, c, t);
        f.call<player_camera_depth_begin>(d, Data::fixed_depth_speeds.addr);
        f.call<player_camera_depth_range_stop>(d);
        f.call<player_camera_depth_approach>(d, c, Data::fixed_depth_accels.addr);
        f.call<player_camera_depth_settle_note>(d);
    }
    f.call<camera_derive>(c);
    f.ret(1);
}
