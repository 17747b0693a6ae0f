// The scripted views: the two camera paths of the stage's fixed data
// overlay played at a frame, and the current view copied into the work
// record.
#define GAME_SECTION_ROM 0xBA4640u
#define GAME_SECTION_RAM 0x804443E0u
#include <algorithm>

#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/stage_controller.h"

using namespace game;

GAME_OVERLAY_ADDRESSES();

namespace {

constexpr uint32_t kSecondPath = 16;  // the second path record of the block
constexpr int32_t kFirstPathLast = 141, kSecondPathLast = 344;

// Frames past the path's end hold its last frame.
void play_path(const Frame& f, uint32_t path_offset, int32_t last) {
    const uint32_t work = f.get(f.arg_u32(0), GameObject::work);
    const int32_t frame = std::min(f.arg_s32(1), last);
    ZadoveStackFrame stack(f.ctx, 0x18 + CameraPathSample::kSize);
    const uint32_t sample = stack.addr(0x18);
    f.call<stage_controller_sample_track>(sample, f.get(work, StageCtlWork::camera_tracks) + path_offset,
                                          static_cast<uint32_t>(frame));
    f.call<view_look_set>(CameraPathSample::eye.at(sample), CameraPathSample::target.at(sample),
                          f.get(sample, CameraPathSample::roll), f.get(sample, CameraPathSample::field_of_view));
}

}  // namespace

// stage_controller_save_view: the current view into the work record.
GAME_FUNC(0x8044DED8, 0x54, stage_controller_save_view) {
    Frame f(rdram, ctx);
    const uint32_t work = f.get(f.arg_u32(0), GameObject::work);
    f.call<view_look_get>(StageCtlWork::view_position.at(work), StageCtlWork::view_target.at(work),
                          StageCtlWork::view_value.at(work), StageCtlWork::view_word.at(work));
}

GAME_FUNC(0x8044E90C, 0x58, stage_controller_play_first_path) { play_path(Frame(rdram, ctx), 0, kFirstPathLast); }
GAME_FUNC(0x8044E964, 0x5C, stage_controller_play_second_path) {
    play_path(Frame(rdram, ctx), kSecondPath, kSecondPathLast);
}
