// The free camera of the lane views: the view read back every frame as
// yaw, pitch and distance about its target, turned by six held buttons
// within the lane's limits, or, after 300 idle frames, eased toward a
// slowly oscillating drift.
#define GAME_SECTION_ROM 0xBA4640u
#define GAME_SECTION_RAM 0x804443E0u
#include <cmath>

#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/pad.h"
#include "game/records/stage_controller.h"

using namespace game;

GAME_OVERLAY_ADDRESSES();

namespace {

// Each pair of opposite buttons is tested as if/else if, so with both held the first of the pair
// wins: up over down, yaw up over yaw down, closer over farther.
constexpr uint16_t kPitchUp = 0x0008, kPitchDown = 0x0004, kYawUp = 0x0001, kYawDown = 0x0002;
constexpr uint16_t kCloser = 0x0010, kFarther = 0x2000;
// This mask alone decides between manual control and drift. A button handled below but left out of
// it would count as idle when held by itself.
constexpr uint16_t kCameraButtons = kPitchUp | kPitchDown | kYawUp | kYawDown | kCloser | kFarther;
// A float, because the idle counter in the work record is a float too and is compared with it
// directly.
constexpr float kIdleFrames = 300.0f;
constexpr int32_t kLanesWithCamera = 6;  // lanes 1-6, K = 0-5

// StageCtlOverlay values are offsets from the overlay's load address, not addresses, so each read
// goes through overlay_base().
float data(const Frame& f, uint32_t offset) { return f.rd<float>(overlay_base() + offset); }
// Entry K of a six-float table of the overlay's data.
float lane_limit(const Frame& f, uint32_t table, int32_t k) { return data(f, table + 4 * static_cast<uint32_t>(k)); }

// Writes the position at yaw, pitch and distance about the target to `out`.
void place(const Frame& f, uint32_t out, uint32_t target, float yaw, float pitch, float distance) {
    // The pitch shortens the horizontal reach: h is the distance projected on the ground plane,
    // and yaw then splits it between x and z.
    const float h = f.call_f<angle_cosine>(pitch) * distance;
    const float x = f.call_f<angle_sine>(yaw) * h;
    const float y = f.call_f<angle_sine>(pitch) * distance;
    // The minus sign makes yaw 0 point along -z, matching the fatan2(dx, -dz) with which the free
    // camera reads yaw back. Changing one without the other would make the view jump on each
    // frame.
    const float z = -f.call_f<angle_cosine>(yaw) * h;
    f.wr<float>(out, f.rd<float>(target) + x);
    f.wr<float>(out + 4, f.rd<float>(target + 4) + y);
    f.wr<float>(out + 8, f.rd<float>(target + 8) + z);
}

// A drift step eased toward its target, cut to its limits.
float drift_step(const Frame& f, float target, float current, uint32_t limits) {
    // Only a fraction of the remaining way is taken each frame, so the movement slows as the view
    // nears its target.
    const float step = (target - current) * data(f, StageCtlOverlay::drift_easing);
    // The limits are two neighbouring floats, upper then lower. The lower one is returned as
    // stored, so it has to carry its own sign: with 0.5 and -0.5, a step of -2 becomes -0.5.
    const float positive = data(f, limits), negative = data(f, limits + 4);
    if (std::fabs(step) > positive) return step >= 0.0f ? positive : negative;
    return step;
}

}  // namespace

// stage_controller_camera_lane_index(lane): r2 = lane - 1, the free camera's table index.
GAME_FUNC(0x8044DED0, 0x8, stage_controller_camera_lane_index) {
    Frame f(rdram, ctx);
    f.ret(f.arg_s32(0) - 1);
}

// stage_controller_camera_drift: stage_controller_camera_drift(controller, K, distance, yaw, pitch, &target, angle
// word, view-angle word): the drift once the view has been idle long enough.
GAME_FUNC(0x8044DF2C, 0x3B8, stage_controller_camera_drift) {
    Frame f(rdram, ctx);
    const uint32_t work = f.get(f.arg_u32(0), GameObject::work);
    const int32_t k = f.arg_s32(1);
    // Distance, yaw and pitch arrive as raw float bits in argument words, in that order; the
    // caller must keep it.
    const float distance = f.arg_word_f(2), yaw = f.arg_word_f(3), pitch = f.arg_word_f(4);
    const uint32_t target = f.arg_u32(5), angle = f.arg_u32(6), view_angle = f.arg_u32(7);
    const float idle = f.get(work, StageCtlWork::camera_idle);
    // While counting, the view is left untouched. From 0, the counter reaches 301 after 301 calls
    // and the next call is the first to drift; it then stays there until a camera button sets it
    // back to 0.
    if (!(idle > kIdleFrames)) {
        f.set(work, StageCtlWork::camera_idle, idle + 1.0f);
        return;
    }
    float theta = f.get(work, StageCtlWork::drift_angle) + data(f, StageCtlOverlay::drift_angle_step);
    // The sweep restarts at exactly 0, dropping any overshoot. The targets use theta and 3 *
    // theta, which make one and three whole turns in 360 degrees, so they run on without a visible
    // jump.
    if (theta >= 360.0f) theta = 0.0f;
    f.set(work, StageCtlWork::drift_angle, theta);
    // Yaw and pitch swing three times for each swing of the distance. Cosine for yaw and sine for
    // pitch put them a quarter turn apart, so the aim point circles around its centre instead of
    // moving on a line.
    const float yaw_target =
        lane_limit(f, StageCtlOverlay::drift_yaw_centre, k) +
        lane_limit(f, StageCtlOverlay::drift_yaw_amplitude, k) * f.call_f<angle_cosine>(3.0f * theta);
    const float pitch_target =
        lane_limit(f, StageCtlOverlay::drift_pitch_centre, k) +
        lane_limit(f, StageCtlOverlay::drift_pitch_amplitude, k) * f.call_f<angle_sine>(3.0f * theta);
    const float distance_target =
        lane_limit(f, StageCtlOverlay::drift_distance_centre, k) +
        lane_limit(f, StageCtlOverlay::drift_distance_amplitude, k) * f.call_f<angle_cosine>(theta);
    const float yaw_step = drift_step(f, yaw_target, yaw, StageCtlOverlay::yaw_step_limits);
    const float pitch_step = drift_step(f, pitch_target, pitch, StageCtlOverlay::pitch_step_limits);
    const float distance_step = drift_step(f, distance_target, distance, StageCtlOverlay::distance_step_limits);
    // The steps are kept in the order yaw, pitch, distance; the free camera zeroes all three once
    // a button is used.
    f.set(work, StageCtlWork::drift_steps[0], yaw_step);
    f.set(work, StageCtlWork::drift_steps[1], pitch_step);
    f.set(work, StageCtlWork::drift_steps[2], distance_step);
    ZadoveStackFrame local(ctx, 16);
    const uint32_t position = local.addr();
    // The steps are added to the values measured this frame, so the drift starts from wherever the
    // view was left.
    place(f, position, target, yaw + yaw_step, pitch + pitch_step, distance + distance_step);
    f.call<view_look_set>(position, target, angle, view_angle);
}

// stage_controller_free_camera(controller): the frame of the free camera in lanes 1-6.
GAME_FUNC(0x8044E2E4, 0x3A0, stage_controller_free_camera) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    const uint32_t work = f.get(object, GameObject::work);
    // The cast back to signed matters: lane 0 gives -1, which the range check below has to see as
    // negative.
    const int32_t k =
        static_cast<int32_t>(f.call<stage_controller_camera_lane_index>(f.get(work, StageCtlWork::current_lane)));
    ZadoveStackFrame local(ctx, 48);
    // The 48 bytes hold position at 0, target at 12, the two angle words at 24 and 28, and the new
    // position at 32, each vector taking 12 bytes.
    const uint32_t position = local.addr(), target = local.addr(12), angle = local.addr(24),
                   view_angle = local.addr(28);
    const uint32_t next = local.addr(32);
    f.call<view_look_get>(position, target, angle, view_angle);
    // From here the view is turned back into polar form, the inverse of place(). With the target
    // at the origin and the position at (0, 3, -4), the horizontal length is 4, the distance 5 and
    // the yaw 0.
    const float dx = f.rd<float>(position) - f.rd<float>(target);
    const float dy = f.rd<float>(position + 4) - f.rd<float>(target + 4);
    const float dz = f.rd<float>(position + 8) - f.rd<float>(target + 8);
    float pitch = data(f, StageCtlOverlay::pitch_degrees) * f.call_f<fatan2>(dy, std::sqrt(dx * dx + dz * dz));
    float yaw = data(f, StageCtlOverlay::yaw_degrees) * f.call_f<fatan2>(dx, -dz);
    float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    // The limit tables have six entries, so this has to come before any lane_limit call. Outside
    // lanes 1-6 the view and the idle counter both stay as they are.
    if (k < 0 || k >= kLanesWithCamera) return;

    const uint16_t held = f.get(f.get(GameGlobals::kAddress, GameGlobals::pad_state), PadState::buttons);
    if ((held & kCameraButtons) == 0) {
        // The angle words are passed on as raw bits, unchanged, since only the position moves.
        f.call<stage_controller_camera_drift>(object, k, distance, yaw, pitch, target, f.rd<uint32_t>(angle),
                                              f.rd<uint32_t>(view_angle));
        return;
    }
    if (held & kCloser) {
        distance -= 1.0f;
    } else if (held & kFarther) {
        distance += 1.0f;
    }
    if (held & kPitchUp) {
        pitch += 1.0f;
    } else if (held & kPitchDown) {
        pitch -= 1.0f;
    }
    if (held & kYawUp) {
        yaw += 1.0f;
    } else if (held & kYawDown) {
        yaw -= 1.0f;
    }
    const auto clamp = [](float v, float low, float high) { return v < low ? low : (v > high ? high : v); };
    // All three values are clamped, not just the one whose button is held, so any camera button
    // also brings a view that lies outside the lane's limits back inside them.
    distance = clamp(distance, lane_limit(f, StageCtlOverlay::camera_distance_min, k),
                     lane_limit(f, StageCtlOverlay::camera_distance_max, k));
    pitch = clamp(pitch, lane_limit(f, StageCtlOverlay::camera_pitch_min, k),
                  lane_limit(f, StageCtlOverlay::camera_pitch_max, k));
    // One entry serves both sides: yaw is limited symmetrically about 0.
    const float yaw_limit = lane_limit(f, StageCtlOverlay::camera_yaw_limit, k);
    yaw = clamp(yaw, -yaw_limit, yaw_limit);
    place(f, next, target, yaw, pitch, distance);
    f.call<view_look_set>(next, target, f.rd<uint32_t>(angle), f.rd<uint32_t>(view_angle));
    // Manual control ends the idle period, so the drift has to wait through the full count again.
    // The drift angle is kept, and a later drift resumes its sweep from there.
    for (uint32_t i = 0; i < 3; i++) f.set(work, StageCtlWork::drift_steps[i], 0.0f);
    f.set(work, StageCtlWork::camera_idle, 0.0f);
}
