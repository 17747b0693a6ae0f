// The per-lane layout presets: each routine writes the layout values of
// one lane (or one of the two extra words) at the controller's set-up.
#define GAME_SECTION_ROM 0xBA4640u
#define GAME_SECTION_RAM 0x804443E0u
#include "game/function.h"
#include "scene_frames.h"

using namespace game;
using namespace game::stage_scenes;

GAME_OVERLAY_ADDRESSES();

namespace {

constexpr int32_t kKeep = -1;  // the entry is left as it was
constexpr ArrayField<int32_t, 12> kArrays[] = {StageCtlWork::lane_value,  StageCtlWork::lane_low,
                                               StageCtlWork::lane_high,   StageCtlWork::lane_lower2,
                                               StageCtlWork::lane_upper2, StageCtlWork::lane_top};

// Values A to F of one lane.
void preset(const Frame& f, uint32_t lane, const int32_t (&values)[6]) {
    const uint32_t work = work_of(f, f.arg_u32(0));
    for (size_t i = 0; i < 6; i++) {
        if (values[i] != kKeep) f.set(work, kArrays[i][lane], values[i]);
    }
}

constexpr int32_t kOpenLane[6] = {0x3C0, 0x3C0, 0x1B6C, 0x3C0, 0x1B6C, 0x1EF0};
constexpr int32_t kEndLane[6] = {0x3C0, 0x3C0, kKeep, kKeep, kKeep, 0x1EF0};

}  // namespace

GAME_FUNC(0x804544DC, 0x1C, stage_controller_lane_0_preset) { preset(Frame(rdram, ctx), 0, kEndLane); }
GAME_FUNC(0x804544F8, 0x2C, stage_controller_lane_1_preset) { preset(Frame(rdram, ctx), 1, kOpenLane); }
GAME_FUNC(0x80454524, 0x2C, stage_controller_lane_2_preset) { preset(Frame(rdram, ctx), 2, kOpenLane); }
GAME_FUNC(0x8045457C, 0x2C, stage_controller_lane_3_preset) { preset(Frame(rdram, ctx), 3, kOpenLane); }
GAME_FUNC(0x80454550, 0x2C, stage_controller_lane_4_preset) { preset(Frame(rdram, ctx), 4, kOpenLane); }
// stage_controller_lane_5_preset: lane 5 also sets the first part time of its layer 0.
GAME_FUNC(0x804545A8, 0x30, stage_controller_lane_5_preset) {
    Frame f(rdram, ctx);
    preset(f, 5, kOpenLane);
    f.wr<int32_t>(StageCtlWork::part_model_time(work_of(f, f.arg_u32(0)), 0, 5, 0), 0x3C0);
}
GAME_FUNC(0x804545D8, 0x2C, stage_controller_lane_6_preset) { preset(Frame(rdram, ctx), 6, kOpenLane); }
GAME_FUNC(0x80454604, 0x2C, stage_controller_lane_7_preset) {
    preset(Frame(rdram, ctx), 7, {0x3C0, 0x3C0, 0x744, 0x744, 0x744, 0xAC8});
}
GAME_FUNC(0x80454630, 0x1C, stage_controller_lane_11_preset) {
    preset(Frame(rdram, ctx), 11, {0x3C0, 0x3C0, kKeep, kKeep, kKeep, 0xAC8});
}
GAME_FUNC(0x804544C8, 0x14, stage_controller_preset_final_value) {
    Frame f(rdram, ctx);
    f.set(work_of(f, f.arg_u32(0)), StageCtlWork::final_value, 0);
}
GAME_FUNC(0x8045464C, 0x18, stage_controller_preset_base_value) {
    Frame f(rdram, ctx);
    f.set(work_of(f, f.arg_u32(0)), StageCtlWork::base_value, 0x3C0);
}
