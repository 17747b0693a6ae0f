// What the drawing and collision code (and their tests) still read of the
// camera stretch by the old names; every name is the record field it stands
// for. Goes away once those folders read the records themselves.
#pragma once

#include "game/function.h"
#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/object_list_set.h"
#include "game/records/screen_draw_state.h"
#include "game/records/stage.h"
#include "game/records/view.h"

namespace game::coll_camera {

constexpr uint32_t kCameraPtr = GameGlobals::camera.at(GameGlobals::kAddress);
constexpr uint32_t kViewPtr = GameGlobals::view.at(GameGlobals::kAddress);
constexpr uint32_t kStagePtr = StageDescSet::current.at(GameGlobals::stage_descs.at(GameGlobals::kAddress));
constexpr uint32_t kChangeFlag = ObjectRun::change_flag.addr;

namespace cam {
constexpr uint32_t kScreenW = CameraRecord::screen_width.offset, kScreenH = CameraRecord::screen_height.offset;
constexpr uint32_t kStage = CameraRecord::stage_desc.offset;
}  // namespace cam

namespace view {
constexpr uint32_t kScale = ViewRecord::tan_half_fov.offset, kOrigin = ViewRecord::eye[2].offset;
constexpr uint32_t kOffsetX = ViewRecord::last_eye[0].offset, kOffsetY = ViewRecord::last_eye[1].offset;
constexpr uint32_t kDepthSpan = ViewRecord::zoom_target.offset;
}  // namespace view

namespace stage {
constexpr uint32_t kFlags = StageDesc::flags.offset;
}  // namespace stage

namespace draw_state {
constexpr uint32_t kPtr = GameGlobals::screen_draw_state.at(GameGlobals::kAddress);
constexpr uint32_t kOverlayRoutine = ScreenDrawState::overlay_routine.offset;
constexpr uint32_t kOverlayOn = ScreenDrawState::overlay_on.offset, kOverlayLevel = ScreenDrawState::overlay_level.offset;
constexpr uint32_t kOverlayX = ScreenDrawState::overlay_x.offset, kOverlayY = ScreenDrawState::overlay_y.offset;
constexpr uint32_t kSlots = ScreenDrawState::slots.offset;
constexpr int kSlotCount = ScreenDrawState::kSlotCount;
constexpr uint32_t kColours = ScreenDrawState::kColours, kSpareColour = ScreenDrawState::kSpareColour;
constexpr int kOverlayVertices = ScreenDrawState::kOverlayVertices;
constexpr uint32_t kVertexOffset = ScreenDrawState::kVertexOffset;
}  // namespace draw_state

}  // namespace game::coll_camera
