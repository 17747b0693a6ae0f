// Where the stage controller points the game's view: the fixed title view,
// the pan between two fixed pairs, the camera tracks sampled by frame, the
// view of the current lane and, during a stretch change, the blend from the
// held view toward the lane the change approaches.
#define GAME_SECTION_ROM 0xBA4640u
#define GAME_SECTION_RAM 0x804443E0u
#include <algorithm>
#include <cmath>

#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/stage_controller.h"

using namespace game;

GAME_OVERLAY_ADDRESSES();

namespace {

constexpr float kViewAngle = 40.0f;
constexpr int32_t kLastIntroFrame = 179;

// The view set-up with a position and target in a console buffer.
void set_view(const Frame& f, uint32_t pair, uint32_t angle, uint32_t view_angle) {
    f.call<view_look_set>(pair, pair + 12, angle, view_angle);
}
uint32_t bits(float v) { return zadove_float_to_bits(v); }

// Samples the controller's camera track (+0 rest, +8 intro) at a frame
// and sets the view from the sample.
void track_view(const Frame& f, uint32_t object, uint32_t which, int32_t frame) {
    const uint32_t tracks = f.get(f.get(object, GameObject::work), StageCtlWork::camera_tracks);
    ZadoveStackFrame local(f.ctx, 32);
    const uint32_t sample = local.addr();
    f.call<stage_controller_sample_track>(sample, tracks + which, frame);
    set_view(f, sample, f.rd<uint32_t>(sample + 24), f.rd<uint32_t>(sample + 28));
}

}  // namespace

// stage_controller_lane_view(controller): the current lane's view, or the change blend.
GAME_FUNC(0x8044E684, 0x1F8, stage_controller_lane_view) {
    Frame f(rdram, ctx);
    const uint32_t work = f.get(f.arg_u32(0), GameObject::work);
    const uint32_t views = overlay_base() + StageCtlOverlay::lane_views;
    const int32_t current = f.get(work, StageCtlWork::current_lane);
    if (current != StageCtlWork::kNoLane) {
        set_view(f, views + StageCtlOverlay::kViewPairSize * static_cast<uint32_t>(current + 1), bits(0.0f),
                 bits(kViewAngle));
        return;
    }
    const int32_t next = f.get(work, StageCtlWork::next_lane), previous = f.get(work, StageCtlWork::previous_lane);
    const bool previous_leads = f.get(work, StageCtlWork::slot_direction[0]) == 3;
    const int32_t entry = previous_leads ? previous + 1 : next + 1;
    const float length = static_cast<float>(
        f.rd<int16_t>(overlay_base() + StageCtlOverlay::change_lengths + 2 * static_cast<uint32_t>(previous + 1)));
    int32_t value;
    if (previous < 0) {
        value = f.get(work, StageCtlWork::base_value);
    } else if (previous >= StageCtlWork::kLanes) {
        value = f.get(work, StageCtlWork::final_value);
    } else {
        value = f.get(work, StageCtlWork::lane_value[static_cast<uint32_t>(previous)]);
    }
    const float r = static_cast<float>(value);
    if (r >= length) return;
    const float ratio = entry == next + 1 ? (length - r) / length : r / length;
    const float w = std::sqrt(ratio);
    ZadoveStackFrame local(ctx, 24);
    const uint32_t pair = local.addr();
    const uint32_t target = views + StageCtlOverlay::kViewPairSize * static_cast<uint32_t>(entry);
    for (uint32_t k = 0; k < 6; k++) {
        const float held = f.rd<float>(StageCtlWork::view_position.at(work) + 4 * k);
        f.wr<float>(pair + 4 * k, held + (f.rd<float>(target + 4 * k) - held) * w);
    }
    set_view(f, pair, f.get(work, StageCtlWork::view_value), f.get(work, StageCtlWork::view_word));
}

// stage_controller_title_view(): the fixed title view.
GAME_FUNC(0x8044E87C, 0x34, stage_controller_title_view) {
    Frame f(rdram, ctx);
    set_view(f, overlay_base() + StageCtlOverlay::title_view, bits(0.0f), bits(kViewAngle));
}

// stage_controller_intro_track_view(controller, frame): the intro track, held at its last frame.
GAME_FUNC(0x8044E8B0, 0x5C, stage_controller_intro_track_view) {
    Frame f(rdram, ctx);
    const int32_t frame = f.arg_s32(1);
    track_view(f, f.arg_u32(0), 8, frame < kLastIntroFrame ? frame : kLastIntroFrame);
}

// stage_controller_pan_view(controller, counter bits): the pan, complete at 2000; a
// negative counter runs on past the start.
GAME_FUNC(0x8044E9C0, 0x120, stage_controller_pan_view) {
    Frame f(rdram, ctx);
    const float b = std::min(1.0f, f.arg_word_f(1) / 2000.0f);
    const uint32_t start = overlay_base() + StageCtlOverlay::pan_start, end = overlay_base() + StageCtlOverlay::pan_end;
    ZadoveStackFrame local(ctx, 24);
    const uint32_t pair = local.addr();
    for (uint32_t k = 0; k < 6; k++) {
        const float s = f.rd<float>(start + 4 * k);
        f.wr<float>(pair + 4 * k, s + (f.rd<float>(end + 4 * k) - s) * b);
    }
    set_view(f, pair, bits(0.0f), bits(kViewAngle));
}

// stage_controller_rest_track_view(controller): the rest track at frame 0.
GAME_FUNC(0x80450568, 0x48, stage_controller_rest_track_view) {
    Frame f(rdram, ctx);
    track_view(f, f.arg_u32(0), 0, 0);
}
